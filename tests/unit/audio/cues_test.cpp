// The game's sound from cue to WAV file, through the headless platform.
#include "audio/cues.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/picture/display.hpp"
#include "platform/sound/sound.hpp"
#include "platform/startup.hpp"

namespace {

using audio::Sound;

// 48000 samples do not divide evenly by 70 frames, as each would need about 685.7. A second is
// therefore made of 50 frames of 686 and 20 of 685, or 34300 + 13700 = 48000. The sum must hold
// for a run of 70 starting anywhere, including at frame numbers beyond 32 bits.
TEST(SoundFrames, SeventyFramesHoldExactlyOneSecondWhereverTheyStart)
{
    for (std::uint64_t first : {0ull, 1ull, 69ull, 12345ull, 1ull << 40}) {
        SCOPED_TRACE(first);
        int total = 0;
        for (std::uint64_t f = first; f < first + 70; ++f) {
            const int n = platform::soundFramesOf(f);
            EXPECT_TRUE(n == 685 || n == 686) << n;
            total += n;
        }
        EXPECT_EQ(total, 48000);
    }
}

// A default Wav has zero fields and no samples, which is also what readWav() returns for a file it
// does not accept.
struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::uint32_t riffBytes = 0, dataBytes = 0;
    std::vector<std::int16_t> samples;  // interleaved
    // Two samples make one frame, so this and the two accessors below hold for stereo data.
    std::size_t frames() const { return samples.size() / 2; }
    std::int16_t left(std::size_t i) const { return samples[2 * i]; }
    std::int16_t right(std::size_t i) const { return samples[2 * i + 1]; }
};

// Reads n bytes as a little-endian number, starting from the last and most significant byte. The
// bytes 80 BB 00 00 become 0xBB80, which is 48000. The cast to unsigned char keeps bytes of 0x80
// and above from being sign-extended over the others.
std::uint32_t le(const std::string& b, std::size_t at, int n)
{
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

Wav readWav(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav w;
    // The fixed offsets below need the plain 44-byte header, with the format chunk first and the
    // data right after it. The size test comes first, so that none of the reads can run past the
    // end.
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0) return w;
    w.riffBytes = le(b, 4, 4);
    w.channels = static_cast<int>(le(b, 22, 2));
    w.rate = static_cast<int>(le(b, 24, 4));
    w.bits = static_cast<int>(le(b, 34, 2));
    w.dataBytes = le(b, 40, 4);
    // The sample count comes from the size of the file and not from dataBytes, so the tests can
    // compare the header with what is really there.
    w.samples.resize((b.size() - 44) / 2);
    for (std::size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = static_cast<std::int16_t>(le(b, 44 + 2 * i, 2));
    return w;
}

class GameSound : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time from writing to one file.
        path = std::filesystem::temp_directory_path() / ("sr_sound_" + std::to_string(getpid()) + ".wav");
    }
    // Also runs after a test that has already called end(), so stopping and shutting down a second
    // time must do no harm. It is needed for tests that leave early on a failed assertion.
    void TearDown() override
    {
        audio::stop();
        platform::shutdown();
        std::filesystem::remove(path);
    }
    // A headless run writing its sound; the game's sound at `volume`, or none.
    void begin(int volume = 100, bool withSound = true)
    {
        platform::Options o;
        o.backend = platform::Backend::Headless;
        o.soundCapture = path.string();
        ASSERT_TRUE(platform::init(o));
        ASSERT_TRUE(platform::startSoundCapture());
        ASSERT_TRUE(platform::soundHeard());
        if (withSound) audio::start(volume);
    }
    void present(int frames = 1)
    {
        // The picture is blank because only the passing of frames matters: each one presented adds
        // its 685 or 686 sample frames to the capture.
        std::vector<unsigned char> picture(platform::PICTURE_BYTES, 0);
        for (int i = 0; i < frames; ++i) platform::presentPicture(picture.data());
    }
    // Shuts the platform down before reading, so that the capture is finished when readWav() opens
    // it.
    Wav end()
    {
        audio::stop();
        platform::shutdown();
        return readWav(path.string());
    }
    std::filesystem::path path;
};

// Gives the index of the first frame that is not silent on either side, or frames() if there is
// none.
std::size_t firstSound(const Wav& w)
{
    for (std::size_t i = 0; i < w.frames(); ++i)
        if (w.left(i) != 0 || w.right(i) != 0) return i;
    return w.frames();
}

int loudest(const Wav& w, bool leftSide)
{
    int m = 0;
    for (std::size_t i = 0; i < w.frames(); ++i) m = std::max(m, std::abs(leftSide ? w.left(i) : w.right(i)));
    return m;
}

TEST_F(GameSound, ACueSoundsFromTheStartOfTheNextFrameAndTheFileSaysWhatItHolds)
{
    begin();
    present(3);
    audio::cue(Sound::ShotLaser, 160, 100);
    present(67);
    const Wav w = end();
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.rate, 48000);
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.frames(), 48000u);
    EXPECT_EQ(w.dataBytes, 48000u * 4);
    // The RIFF size leaves out its own first 8 bytes, so of the 44-byte header 36 are counted.
    EXPECT_EQ(w.riffBytes, 48000u * 4 + 36);
    // Three frames have passed before the cue, which is 144000 / 70 = 2057 sample frames. The
    // effect may take up to 48 more, one millisecond, to rise above zero.
    const std::size_t blockOfFrame3 = 3 * 48000 / 70;
    const std::size_t first = firstSound(w);
    EXPECT_GE(first, blockOfFrame3);
    EXPECT_LT(first, blockOfFrame3 + 48);
}

// Each side's loudness as a share of the loudest one side gets (the sound at
// the left edge, on the left): panned at equal power across the screen,
// held at the side it is on beyond an edge, and faded out over 160 pixels
// off the screen in any direction.
TEST_F(GameSound, ACueIsPannedByItsPlaceOnTheScreenAndFadesOffIt)
{
    struct Case {
        float x, y;
        double left, right;
    };
    const Case cases[] = {
        {0, 100, 1, 0},
        {320, 100, 0, 1},
        {160, 100, 0.7071, 0.7071},
        {160, -80, 0.3536, 0.3536},  // half-way out of hearing above
        {-80, 100, 0.5, 0},          // and beside the screen
        {400, 100, 0, 0.5},
        {472, 100, 0, 0.05},  // far off the right edge, all but faded
        {480, 100, 0, 0},
        {-400, 100, 0, 0},
        {160, 700, 0, 0},
    };
    auto heard = [this](float x, float y) {
        begin();
        audio::cue(Sound::ExplosionMedium, x, y);
        present(60);
        return end();
    };
    const int full = loudest(heard(0, 100), true);
    ASSERT_GT(full, 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const Wav w = heard(c.x, c.y);
        EXPECT_NEAR(loudest(w, true), c.left * full, full / 100.0 + 1);
        EXPECT_NEAR(loudest(w, false), c.right * full, full / 100.0 + 1);
    }
}

TEST_F(GameSound, TheSameEffectTwiceInAFrameIsOneVoiceAndTheVolumeScalesAll)
{
    begin();
    audio::cue(Sound::BonusPoints);
    present(40);
    const Wav once = end();
    begin();
    audio::cue(Sound::BonusPoints);
    audio::cue(Sound::BonusPoints);
    present(40);
    const Wav twice = end();
    // If the second cue had started a voice of its own, the samples would be larger than those of
    // a single cue.
    EXPECT_EQ(once.samples, twice.samples);
    begin(50);
    audio::cue(Sound::BonusPoints);
    present(40);
    const Wav half = end();
    EXPECT_NEAR(loudest(half, true), loudest(once, true) / 2, 2);
    begin(0);
    audio::cue(Sound::BonusPoints);
    present(40);
    EXPECT_EQ(loudest(end(), true), 0);
}

// An effect cued again sooner than its gap after it started is not heard a
// second time; at the gap exactly, it starts again.
TEST_F(GameSound, AnEffectStartsAgainFromItsGapOn)
{
    const int gap = audio::effectInfo(Sound::BonusPoints).gapFrames;
    ASSERT_GT(gap, 1);
    auto cuedAt = [this](int again) {
        begin();
        audio::cue(Sound::BonusPoints);
        present(again);
        if (again > 0) audio::cue(Sound::BonusPoints);
        present(40 - again);
        return end().samples;
    };
    const std::vector<std::int16_t> once = cuedAt(0);
    EXPECT_EQ(cuedAt(gap - 1), once) << "within the gap";
    EXPECT_NE(cuedAt(gap), once) << "at the gap";
}

// A frame keeps its first 64 cues: one more, however loud, is not heard.
TEST_F(GameSound, AFrameKeepsItsFirstSixtyFourCues)
{
    auto frameOf = [this](int cues, bool oneMore) {
        begin();
        for (int i = 0; i < cues; ++i) audio::cue(Sound::BonusPoints, static_cast<float>(i), 100);
        if (oneMore) audio::cue(Sound::GameOver);
        present(40);
        return end().samples;
    };
    const std::vector<std::int16_t> full = frameOf(64, false);
    EXPECT_EQ(frameOf(64, true), full);
    EXPECT_NE(frameOf(63, true), frameOf(63, false)) << "the 64th is heard";
}

TEST_F(GameSound, WithoutTheGamesSoundCuesDoNothingAndTheFileHoldsSilence)
{
    begin(100, false);
    EXPECT_FALSE(audio::running());
    audio::cue(Sound::ExplosionLarge);
    present(70);
    const Wav w = end();
    EXPECT_EQ(w.frames(), 48000u);
    // firstSound() returns the frame count only when every sample is zero.
    EXPECT_EQ(firstSound(w), w.frames());
}

TEST_F(GameSound, MuteSilencesTheDeviceButNotTheFile)
{
    begin();
    // Muting comes before the cue, so the whole effect is mixed while mute is on.
    platform::toggleMute();
    EXPECT_TRUE(platform::soundMuted());
    audio::cue(Sound::MenuStart);
    present(30);
    EXPECT_GT(loudest(end(), true), 0);
    EXPECT_FALSE(platform::soundMuted());  // a new start is not muted
}

}  // namespace

// The effects are made on a thread of their own; its failure must come back
// as a line, never as an exception thrown again where they are awaited (the
// destructor among others), which would end the program.
TEST_F(GameSound, ASynthesisFailureIsOneLineAndTheGamePlaysOnSilent)
{
    struct Case {
        const char* name;
        bool cueFirst;  // awaited by the first cue, else only when the sound stops
    };
    for (const Case c : {Case{"awaited by a cue", true}, Case{"awaited only at stop", false}}) {
        SCOPED_TRACE(c.name);
        audio::failNextStartForTest("out of memory");
        begin();
        audio::failNextStartForTest("");
        present(3);
        if (c.cueFirst) {
            audio::cue(Sound::ShotLaser, 160, 100);
            present(10);
            EXPECT_TRUE(audio::samplesOf(Sound::ShotLaser).empty());
        }
        const Wav w = end();
        EXPECT_EQ(audio::failure(), "the sound effects could not be made: out of memory");
        EXPECT_GT(w.frames(), 0u);
        EXPECT_EQ(firstSound(w), w.frames());
    }
    // The next start is clean again.
    begin();
    EXPECT_EQ(audio::failure(), "");
    EXPECT_FALSE(audio::samplesOf(Sound::ShotLaser).empty());
}
