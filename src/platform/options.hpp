// The options the platform starts with, and the window's state it hands back
// when the window closes: plain values for start-up and the realisations.
#pragma once

#include <string>

#include "platform/backend.hpp"
#include "platform/picture/scaler.hpp"
#include "platform/time/pacing.hpp"

namespace platform {

// How the window draws: through the GPU's textures, or on the CPU straight
// into the window (auto: the CPU where the only renderer is a software one).
enum class Renderer { Auto, Gpu, Cpu };
const char* rendererName(Renderer renderer);
bool parseRenderer(const std::string& text, Renderer* renderer);

struct Options {
    Backend backend = Backend::Window;
    bool fullscreen = false;
    int scale = 0;             // 0: 4x or the largest integer scale that fits
    bool paced = true;         // window only: false presents as fast as it can; headless is never paced
    std::string inputScript;   // key events to replay from this file ("" = none)
    std::string recordScript;  // write the keys delivered to this file (see startRecording)
    bool sound = true;         // window only: open the audio device
    std::string soundCapture;  // write the sound into this WAV file (see startSoundCapture)
    // The window's presentation; none of these changes a picture or a rule.
    PacingMode pacing = PacingMode::Auto;
    Renderer renderer = Renderer::Auto;
    Aspect aspect = Aspect::FourThree;
    Scaling scaling = Scaling::Integer;
    bool refresh70 = false;  // fullscreen asks for a 70 Hz mode of the desktop's size
};

// The window as it was when it closed. scale is 0 unless the player resized
// the window to another scale.
struct WindowState {
    bool fullscreen = false;
    int scale = 0;
};

}  // namespace platform
