#include "platform/sdl/sdl_realisation.hpp"

#include <cstdint>
#include <cstdio>

#include "platform/picture/display.hpp"
#include "platform/sdl/sdl_audio.hpp"
#include "platform/sdl/sdl_display.hpp"

namespace platform::sdl {
namespace {

class WindowRealisation final : public Realisation {
  public:
    explicit WindowRealisation(const Options& options)
        : fullscreen_(options.fullscreen), scale_(options.scale), soundWanted_(options.sound), clock_(options.paced)
    {
        Presentation p;
        // Unpaced runs present every picture at once.
        p.pacing = options.paced ? options.pacing : PacingMode::Exact;
        p.renderer = options.renderer;
        p.aspect = options.aspect;
        p.scaling = options.scaling;
        p.refresh70 = options.refresh70;
        p.pacer = options.paced ? &clock_.pacer() : nullptr;
        setPresentation(p);
    }

    Backend backend() const override { return Backend::Window; }

    bool setVideoMode(int biosMode, std::string* error) override
    {
        if (biosMode == 0x13) return openWindow(fullscreen_, scale_, error);
        closeWindow();
        return true;
    }

    void show(const unsigned char* picture) override
    {
        std::uint32_t palette[256];
        paletteArgb(palette);
        sdl::show(picture, palette);
        if (soundWanted_ && !soundTried_) openSound();
    }

    void pump(std::vector<KeyEvent>* keys, bool* quit) override { sdl::pump(keys, quit); }
    Clock& clock() override { return clock_; }
    // Until the device is tried the sound is made as if it will be heard.
    bool hasSoundDevice() const override { return audioOpen() || (soundWanted_ && !soundTried_); }
    void playSound(const std::int16_t* stereo, int frames) override { queueAudio(stereo, frames); }
    void stop() override
    {
        closeAudio();
        sdl::stop();
    }
    bool closedWindowState(WindowState* state) const override
    {
        return lastWindowState(&state->fullscreen, &state->scale);
    }

  private:
    // Looking for a device can take a tenth of a second where there is no
    // sound card, so it waits until the first picture is on the screen. A
    // machine without sound still plays, silently.
    void openSound()
    {
        soundTried_ = true;
        std::string why;
        if (!openAudio(&why)) std::fprintf(stderr, "sound: off (%s)\n", why.c_str());
    }

    bool fullscreen_;
    int scale_;
    bool soundWanted_;
    bool soundTried_ = false;
    RealClock clock_;
};

}  // namespace

std::unique_ptr<Realisation> startRealisation(const Options& options, std::string* error)
{
    if (!start(error)) return nullptr;
    // The clock counts from here, once the display answered.
    return std::make_unique<WindowRealisation>(options);
}

}  // namespace platform::sdl
