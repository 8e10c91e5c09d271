#include "platform/sdl/sdl_audio.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/sdl/sdl_leaks.hpp"
#include "platform/sound/sound.hpp"

namespace platform::sdl {
namespace {

// Device buffer, stereo frames: 10.7 ms, so a sound starts well within the
// two frames after the picture that shows its cause.
constexpr int DEVICE_FRAMES = 512;
// Frames the ring may hold beyond what one callback takes. More than that
// (the game ran ahead of the device's clock) is skipped, so the delay stays
// short: at most DEVICE_FRAMES + MAX_BACKLOG, 26.7 ms, under two frames.
constexpr std::uint32_t MAX_BACKLOG = 768;
static_assert(DEVICE_FRAMES + MAX_BACKLOG < 2 * SOUND_RATE / SOUND_FRAME_RATE);
constexpr std::uint32_t RING_FRAMES = 8192;  // a power of two
static_assert((RING_FRAMES & (RING_FRAMES - 1)) == 0);

struct Ring {
    std::int16_t samples[2 * RING_FRAMES] = {};
    // Frames written and read so far; each side writes only its own.
    std::atomic<std::uint32_t> written{0};
    std::atomic<std::uint32_t> read{0};
};

Ring R;
SDL_AudioDeviceID DEVICE = 0;

void copyFrames(std::int16_t* to, const std::int16_t* from, std::uint32_t start, std::uint32_t frames, bool intoRing)
{
    for (std::uint32_t i = 0; i < frames; ++i) {
        const std::uint32_t at = 2 * ((start + i) & (RING_FRAMES - 1));
        if (intoRing) {
            to[at] = from[2 * i];
            to[at + 1] = from[2 * i + 1];
        } else {
            to[2 * i] = from[at];
            to[2 * i + 1] = from[at + 1];
        }
    }
}

// On the device's thread: takes what is there, silence for the rest. No
// lock, no allocation, no wait.
void SDLCALL pull(void*, Uint8* stream, int len)
{
    const std::uint32_t frames = static_cast<std::uint32_t>(len) / 4;
    const std::uint32_t written = R.written.load(std::memory_order_acquire);
    std::uint32_t read = R.read.load(std::memory_order_relaxed);
    if (written - read > frames + MAX_BACKLOG) read = written - (frames + MAX_BACKLOG);
    const std::uint32_t n = std::min(frames, written - read);
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    copyFrames(out, R.samples, read, n, false);
    std::memset(out + 2 * n, 0, static_cast<std::size_t>(frames - n) * 4);
    R.read.store(read + n, std::memory_order_release);
}

// The sound libraries below SDL write their own complaints on standard
// error while a device is looked for (eight lines where there is no sound
// card); the player is told once, in our words, so they are not shown.
class QuietStandardError {
  public:
    QuietStandardError() : saved_(dup(STDERR_FILENO))
    {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStandardError()
    {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_;
};

}  // namespace

bool openAudio(std::string* error)
{
    if (DEVICE != 0) return true;
    LeakChecksOffForSdl sdlOwnCaches;
    QuietStandardError libraryNoise;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = SOUND_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = DEVICE_FRAMES;
    want.callback = pull;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device really takes.
    DEVICE = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (DEVICE == 0) {
        if (error) *error = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    R.written.store(0);
    R.read.store(0);
    SDL_PauseAudioDevice(DEVICE, 0);
    return true;
}

void closeAudio()
{
    if (DEVICE == 0) return;
    LeakChecksOffForSdl sdlOwnCaches;
    SDL_CloseAudioDevice(DEVICE);
    DEVICE = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool audioOpen()
{
    return DEVICE != 0;
}

void queueAudio(const std::int16_t* stereo, int frames)
{
    if (DEVICE == 0 || frames <= 0) return;
    const std::uint32_t read = R.read.load(std::memory_order_acquire);
    const std::uint32_t written = R.written.load(std::memory_order_relaxed);
    const std::uint32_t room = RING_FRAMES - (written - read);
    const std::uint32_t n = std::min(room, static_cast<std::uint32_t>(frames));
    copyFrames(R.samples, stereo, written, n, true);
    R.written.store(written + n, std::memory_order_release);
}

int queuedAudio()
{
    return static_cast<int>(R.written.load() - R.read.load());
}

}  // namespace platform::sdl
