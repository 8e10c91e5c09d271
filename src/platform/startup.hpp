// Starting and ending the platform, for the game's entry, tests and tools:
// which realisation runs, with what options, and the signals that end it.
#pragma once

#include <string>

#include "platform/controls.hpp"
#include "platform/enum_names.hpp"
#include "platform/pacing.hpp"
#include "platform/scaler.hpp"

namespace platform {

// Sdl: the window (the page's canvas in the WebAssembly build, which reports Web).
enum class Backend { Sdl, Headless, Web };

// How the window draws: through the GPU's textures, or on the CPU straight
// into the window (auto: the CPU where the only renderer is a software one).
enum class Renderer { Auto, Gpu, Cpu };
// The words of the setting and the option, the first the default.
inline constexpr Named<Renderer> RENDERERS[] = {
    {Renderer::Auto, "auto"}, {Renderer::Gpu, "gpu"}, {Renderer::Cpu, "cpu"}};

struct Options {
    Backend backend = Backend::Sdl;
    bool fullscreen = false;
    int scale = 0;             // 0: 4x or the largest integer scale that fits
    bool paced = true;         // window only: false presents as fast as it can; headless is never paced
    std::string inputScript;   // key events to replay from this file ("" = none)
    std::string recordScript;  // write the keys delivered to this file (see recordSeed)
    bool sound = true;         // window only: open the audio device
    std::string soundCapture;  // write the sound into this WAV file (see startSoundCapture)
    // The window's presentation; none of these changes a picture or a rule.
    PacingMode pacing = PacingMode::Auto;
    Renderer renderer = Renderer::Auto;
    Aspect aspect = Aspect::FourThree;
    Scaling scaling = Scaling::Integer;
    bool refresh70 = false;  // fullscreen asks for a 70 Hz mode of the desktop's size
    Controls controls = {};  // the keys' bindings and the pads, as the settings say
};

// Chooses the realisation. Must be called before any other operation; the
// game's entry calls it once. Without a call the headless realisation is used,
// so tests run with no set-up. Returns false (and sets lastError) if the
// chosen realisation cannot start, e.g. no display or a bad input script.
// Calling it again starts afresh: frame count, clock, palette, script and
// key handler are all reset (tests use this between cases).
bool init(const Options& options);
// Closes the window, ends recording and returns to a fresh headless state.
void shutdown();
Backend backend();
// One line, no trailing newline, describing the last failure.
const std::string& lastError();
// The state of the window the last run closed: whether it was fullscreen,
// and the scale the player resized it to (else 0). False when no window run
// has closed one since.
bool lastWindowState(bool* fullscreen, int* scale);

// From here on SIGINT and SIGTERM are quit requests (the game then ends as F10
// would); the handler only notes the signal. The game's entry calls it once
// its platform is up. Either call forgets a signal caught before it.
void catchQuitSignals();
void releaseQuitSignals();  // back to the default: the signal ends the process
// The number of the signal that asked to quit, 0 if none did.
int quitSignal();

}  // namespace platform
