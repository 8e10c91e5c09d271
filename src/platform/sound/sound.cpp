// Each presented frame's samples, from the game's sound source to the
// device and the capture.
#include "platform/sound/sound.hpp"

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/internal.hpp"
#include "platform/output/output_file.hpp"
#include "platform/realisation.hpp"
#include "platform/replay/inspection.hpp"

namespace platform {
namespace {

constexpr int WAV_HEADER_BYTES = 44;
// A RIFF file counts its bytes in 32 bits: about six hours of stereo sound.
constexpr std::uint64_t WAV_MAX_DATA = 0xFFFFFFFFull - WAV_HEADER_BYTES;

// The capture pointer stays set from the start of a capture until finishSoundCapture, even when
// writing fails in between; whether it still takes samples is asked of isOpen. dataBytes counts
// sample bytes alone, without the header.
struct Sound {
    SoundSource* source = nullptr;
    std::uint64_t frames = 0;  // sound frames made so far
    bool muted = false;
    std::unique_ptr<OutputFile> capture;
    std::uint64_t dataBytes = 0;
};

Sound& sound()
{
    static Sound s;
    return s;
}

// Writes the low byte first whatever the machine's own order: 48000, which is 0xBB80, becomes 80
// BB 00 00 in four bytes. Four is the most it can take, as a shift by 32 would be undefined.
void putLe(unsigned char* at, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

void wavHeader(unsigned char out[WAV_HEADER_BYTES], std::uint32_t dataBytes)
{
    std::memcpy(out, "RIFF", 4);
    // The RIFF size leaves out the file's first eight bytes, so it is the data plus 36.
    putLe(out + 4, dataBytes + WAV_HEADER_BYTES - 8, 4);
    std::memcpy(out + 8, "WAVEfmt ", 8);
    putLe(out + 16, 16, 4);  // the format chunk's size
    putLe(out + 20, 1, 2);   // integer samples
    putLe(out + 22, 2, 2);   // channels
    putLe(out + 24, SOUND_RATE, 4);
    putLe(out + 28, SOUND_RATE * 4, 4);  // bytes per second
    putLe(out + 32, 4, 2);               // bytes per stereo frame
    putLe(out + 34, 16, 2);              // bits per sample
    std::memcpy(out + 36, "data", 4);
    putLe(out + 40, dataBytes, 4);
}

void captureFailed(OutputFile& file)
{
    std::string line = file.error();
    file.abandon(false);
    reportOutputFailure(line);
}

void capture(const std::int16_t* stereo, int frames)
{
    Sound& s = sound();
    if (!s.capture || !s.capture->isOpen()) return;
    const std::uint64_t bytes = static_cast<std::uint64_t>(frames) * 4;
    // Checked before writing, so data and header together fit in 32 bits and the cast in
    // finishSoundCapture loses nothing.
    if (s.dataBytes + bytes > WAV_MAX_DATA) {
        s.capture->markFailed("the run is longer than a WAV file can hold");
        captureFailed(*s.capture);
        return;
    }
    unsigned char le[SOUND_MAX_FRAME * 4];
    for (int i = 0; i < 2 * frames; ++i) putLe(le + 2 * i, static_cast<std::uint16_t>(stereo[i]), 2);
    if (std::fwrite(le, 1, bytes, s.capture->stream()) != bytes) {
        s.capture->markFailed(std::strerror(errno));
        captureFailed(*s.capture);
        return;
    }
    s.dataBytes += bytes;
}

}  // namespace

int soundFramesOf(std::uint64_t frame)
{
    // floor((n + 1) r / 70) - floor(n r / 70), with n reduced modulo 70 so
    // that no product can overflow.
    const std::uint64_t n = frame % SOUND_FRAME_RATE;
    // Frame 0 gets 685 - 0 = 685 stereo frames and frame 1 gets 1371 - 685 = 686. Seventy frames
    // make exactly 48000, so the pattern repeats and the reduction changes no result.
    return static_cast<int>((n + 1) * SOUND_RATE / SOUND_FRAME_RATE - n * SOUND_RATE / SOUND_FRAME_RATE);
}

void setSoundSource(SoundSource* source)
{
    sound().source = source;
}

bool soundHeard()
{
    const Sound& s = sound();
    return realisation().hasSoundDevice() || (s.capture && s.capture->isOpen());
}

bool startSoundCapture()
{
    Sound& s = sound();
    const std::string& path = currentOptions().soundCapture;
    if (path.empty() || s.capture) return true;
    s.capture = std::make_unique<OutputFile>();
    unsigned char header[WAV_HEADER_BYTES];
    wavHeader(header, 0);
    if (!s.capture->open(path, "sound file") ||
        std::fwrite(header, 1, WAV_HEADER_BYTES, s.capture->stream()) != WAV_HEADER_BYTES) {
        if (s.capture->isOpen()) s.capture->markFailed(std::strerror(errno));
        captureFailed(*s.capture);
        return false;
    }
    s.dataBytes = 0;
    return true;
}

void toggleMute()
{
    sound().muted = !sound().muted;
}

bool soundMuted()
{
    return sound().muted;
}

void produceSound()
{
    Sound& s = sound();
    // With no listener, neither the frame counter nor the source moves on.
    if (!soundHeard()) return;
    std::int16_t stereo[2 * SOUND_MAX_FRAME];
    const int frames = soundFramesOf(s.frames++);
    if (s.source)
        s.source->render(stereo, frames);
    else
        std::memset(stereo, 0, sizeof(stereo));
    // The capture takes the samples before muting blanks them. The source is rendered even when
    // muted, so it keeps its place.
    capture(stereo, frames);
    if (s.muted) std::memset(stereo, 0, sizeof(stereo));
    realisation().playSound(stereo, frames);
}

void finishSoundCapture()
{
    Sound& s = sound();
    if (s.capture && s.capture->isOpen()) {
        // A pipe keeps the sizes of the header written first; a file gets its own.
        std::FILE* f = s.capture->stream();
        unsigned char header[WAV_HEADER_BYTES];
        wavHeader(header, static_cast<std::uint32_t>(s.dataBytes));
        // Where the stream cannot seek, the first test fails and the header is left alone without
        // an error. After 70 frames the data size is 192000 and the RIFF size 192036.
        if (std::fseek(f, 0, SEEK_SET) == 0 && std::fwrite(header, 1, WAV_HEADER_BYTES, f) != WAV_HEADER_BYTES)
            s.capture->markFailed(std::strerror(errno));
        if (!s.capture->commit()) captureFailed(*s.capture);
    }
    s.capture.reset();
}

void resetSound()
{
    // This comes first, while the state still holds the byte count the header needs. The fresh
    // Sound also drops the source and the mute, so a source has to be set after init, which passes
    // through here.
    finishSoundCapture();
    sound() = Sound();
}

}  // namespace platform
