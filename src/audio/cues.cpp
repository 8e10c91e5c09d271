#include "audio/cues.hpp"

#include <algorithm>
#include <exception>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>

#include "audio/mixer.hpp"
#include "platform/picture/display.hpp"
#include "platform/sound/sound.hpp"

namespace audio {
namespace {

constexpr int MAX_CUES = 64;  // per frame; a frame with more keeps the first
// Pixels beyond the edge of the screen over which a sound fades out.
constexpr float OFFSCREEN_FADE = 160.0f;
// Every voice's share of full scale: room for a few loud ones at once
// before the sum saturates.
constexpr float VOICE_LEVEL = 0.7f;

// Set by a test: the next start's synthesis fails with this reason.
std::string& injectedFailure()
{
    static std::string why;
    return why;
}

// The first failure of a start, kept after stop() for the line at exit.
std::string& failureLine()
{
    static std::string line;
    return line;
}

struct Cue {
    Sound sound;
    float x, y;
};

class GameSound final : public platform::SoundSource {
  public:
    explicit GameSound(int volume)
    {
        // Making the effects takes tens of milliseconds; the first picture
        // need not wait for them, only the first sound does. The page has
        // no threads.
#ifdef __EMSCRIPTEN__
        failure_ = makeEffects(injectedFailure());
#else
        made_ = std::async(std::launch::async, [this, fault = injectedFailure()] { return makeEffects(fault); });
#endif
        mixer_.setVolume(static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f);
        std::fill(std::begin(lastFrame_), std::end(lastFrame_), NEVER);
    }

    void post(const Cue& c)
    {
        if (queued_ < MAX_CUES) queue_[queued_++] = c;
    }

    ~GameSound() override
    {
        waitForEffects();
    }
    GameSound(const GameSound&) = delete;
    GameSound& operator=(const GameSound&) = delete;

    void render(std::int16_t* stereo, int frames) override
    {
        if (queued_ > 0) waitForEffects();
        // Without its effects the game plays on silent; the failure is told at exit.
        if (failure_.empty())
            for (int i = 0; i < queued_; ++i) startVoice(queue_[i]);
        queued_ = 0;
        mixer_.mix(stereo, frames);
        ++frame_;
    }

    const std::vector<float>& samples(Sound s)
    {
        waitForEffects();
        static const std::vector<float> none;
        return failure_.empty() ? buffers_[static_cast<int>(s)] : none;
    }

  private:
    static constexpr std::int64_t NEVER = -1000000;

    // "" when made, else why not. Nothing escapes: an exception carried out
    // of the thread would be thrown again where the effects are awaited, in
    // the destructor among others, and end the program.
    std::string makeEffects(const std::string& fault) noexcept
    {
        try {
            if (!fault.empty()) throw std::runtime_error(fault);
            for (int s = 0; s < NUM_SOUNDS; ++s) {
                buffers_[s] = audio::render(effectInfo(static_cast<Sound>(s)).recipe);
                clips_[s] = Clip(buffers_[s]);
            }
            return "";
        } catch (const std::exception& e) {
            return e.what()[0] ? e.what() : "unknown error";
        } catch (...) {
            return "unknown error";
        }
    }

    void waitForEffects()
    {
        if (made_.valid()) failure_ = made_.get();
        if (!failure_.empty() && failureLine().empty())
            failureLine() = "the sound effects could not be made: " + failure_;
    }

    void startVoice(const Cue& c)
    {
        const int s = static_cast<int>(c.sound);
        const EffectInfo& info = effectInfo(c.sound);
        if (frame_ - lastFrame_[s] < info.gapFrames) return;
        const float w = static_cast<float>(platform::PICTURE_WIDTH);
        const float h = static_cast<float>(platform::PICTURE_HEIGHT);
        const float outside = std::max({-c.x, c.x - w, -c.y, c.y - h, 0.0f});
        const float gain = 1.0f - outside / OFFSCREEN_FADE;
        if (gain <= 0.0f) return;
        if (mixer_.play(clips_[s], info.priority, gain * VOICE_LEVEL, c.x / w, s)) lastFrame_[s] = frame_;
    }

    std::future<std::string> made_;
    std::string failure_;
    std::vector<float> buffers_[NUM_SOUNDS];
    Clip clips_[NUM_SOUNDS];  // the same, as the mixer reads them
    Mixer mixer_;
    Cue queue_[MAX_CUES];
    int queued_ = 0;
    std::int64_t frame_ = 0;
    std::int64_t lastFrame_[NUM_SOUNDS];
};

std::unique_ptr<GameSound>& game()
{
    static std::unique_ptr<GameSound> g;
    return g;
}

}  // namespace

void cue(Sound sound, float x, float y)
{
    if (GameSound* g = game().get()) g->post(Cue{sound, x, y});
}

void start(int volume)
{
    stop();
    failureLine().clear();
    game() = std::make_unique<GameSound>(volume);
    platform::setSoundSource(game().get());
}

void stop()
{
    platform::setSoundSource(nullptr);
    game().reset();
}

const std::string& failure()
{
    return failureLine();
}

void failNextStartForTest(const std::string& why)
{
    injectedFailure() = why;
}

bool running()
{
    return game() != nullptr;
}

const std::vector<float>& samplesOf(Sound sound)
{
    static const std::vector<float> none;
    return game() ? game()->samples(sound) : none;
}

}  // namespace audio
