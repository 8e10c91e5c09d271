#ifdef __EMSCRIPTEN__

#include "platform/web/web_realisation.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/controls/key_bindings.hpp"
#include "platform/picture/display.hpp"
#include "platform/replay/inspection.hpp"
#include "platform/settings/settings.hpp"
#include "platform/sound/sound.hpp"
#include "platform/time/page_step_clock.hpp"
#include "platform/web/dom_keys.hpp"
#include "platform/web/pads.hpp"

// The page's side (page.js): Module.srWaitRefresh, srDraw, srPaced,
// srToggleFullscreen, srScreenshot, srReport, srSoundOn and srPlaySound.
EM_JS(void, sr_web_wait_refresh, (), { Asyncify.handleSleep(function(wakeUp) { Module.srWaitRefresh(wakeUp); }); });
EM_JS(void, sr_web_draw, (const unsigned char* rgba), { Module.srDraw(rgba); });
EM_JS(int, sr_web_paced, (), { return Module.srPaced ? 1 : 0; });
EM_JS(void, sr_web_toggle_fullscreen, (), { Module.srToggleFullscreen(); });
EM_JS(void, sr_web_screenshot, (), { Module.srScreenshot(); });
EM_JS(int, sr_web_sound_on, (), { return Module.srSoundOn() ? 1 : 0; });
EM_JS(void, sr_web_play_sound, (const std::int16_t* stereo, int frames, double dueMs),
      { Module.srPlaySound(stereo, frames, dueMs); });
EM_JS(void, sr_web_report, (double steps, double dropped, double refreshes),
      { Module.srReport(steps, dropped, refreshes); });

namespace platform::web {
namespace {

constexpr const char* CANVAS = "#canvas";
// Unpaced (a replay in the page), the game runs this long between yields.
constexpr double UNPACED_SLICE_MS = 12;

class Page;
Page* PAGE = nullptr;

// Time as the game sees it is virtual, as headless: a step is 1/70 s and
// the retrace polls move it, so a seed and a script replay the same
// pictures here as anywhere. Only the pacing follows the browser's clock.
class PageClock final : public Clock {
  public:
    PageClock(bool paced, Page* page) : paced_(paced), page_(page) {}
    void present() override;
    bool pollRetrace() override { return game_.pollRetrace(); }
    std::uint32_t milliseconds() const override { return game_.milliseconds(); }
    // When the frame being presented was due (unpaced: now).
    double dueMs() const { return paced_ ? steps_.lastStepDueMs() : emscripten_get_now(); }

  private:
    void waitRefresh();

    bool paced_;
    Page* page_;
    VirtualClock game_;
    PageStepClock steps_;
    double lastYieldMs_ = emscripten_get_now();
    double refreshes_ = 0;
};

class Page final : public Realisation {
  public:
    Page(bool paced, bool sound)
        : clock_(paced, this),
          sound_(sound && sr_web_sound_on() != 0),
          padsOn_(settings().flag("pad.enabled")),
          pads_(padDeadZone()),
          bindings_(settings())
    {
        std::memset(rgba_, 0, sizeof rgba_);
        PAGE = this;
        emscripten_set_keydown_callback(CANVAS, this, true, &Page::onKey);
        emscripten_set_keyup_callback(CANVAS, this, true, &Page::onKey);
        emscripten_set_blur_callback(CANVAS, this, true, &Page::onBlur);
    }
    ~Page() override
    {
        emscripten_set_keydown_callback(CANVAS, nullptr, true, nullptr);
        emscripten_set_keyup_callback(CANVAS, nullptr, true, nullptr);
        emscripten_set_blur_callback(CANVAS, nullptr, true, nullptr);
        PAGE = nullptr;
    }

    Backend backend() const override { return Backend::Web; }
    bool setVideoMode(int, std::string*) override { return true; }

    void show(const unsigned char* picture) override
    {
        std::uint32_t argb[256], abgr[256];
        paletteArgb(argb);
        // The canvas takes bytes R, G, B, A: little-endian 0xAABBGGRR.
        for (int i = 0; i < 256; ++i)
            abgr[i] = (argb[i] & 0xFF00FF00u) | ((argb[i] >> 16) & 0xFFu) | ((argb[i] & 0xFFu) << 16);
        convertPicture(picture, abgr, rgba_);
    }

    void draw() { sr_web_draw(reinterpret_cast<const unsigned char*>(rgba_)); }

    void pump(std::vector<KeyEvent>* keys, bool* quit) override
    {
        (void)quit;
        keys->insert(keys->end(), queued_.begin(), queued_.end());
        queued_.clear();
        samplePads(keys);
    }

    Clock& clock() override { return clock_; }
    // The page's audio path; before the player's first click or key the
    // browser allows no sound and the page drops what comes.
    bool hasSoundDevice() const override { return sound_; }
    void playSound(const std::int16_t* stereo, int frames) override
    {
        if (sound_) sr_web_play_sound(stereo, frames, clock_.dueMs());
    }
    // The last picture stays on the canvas once the game has ended.
    void stop() override { draw(); }

  private:
    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* self)
    {
        return static_cast<Page*>(self)->key(type == EMSCRIPTEN_EVENT_KEYDOWN, *e);
    }

    static EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* self)
    {
        static_cast<Page*>(self)->releaseHeld();
        return false;
    }

    EM_BOOL key(bool down, const EmscriptenKeyboardEvent& e)
    {
        if (down && !e.repeat && e.altKey &&
            (std::strcmp(e.code, "Enter") == 0 || std::strcmp(e.code, "NumpadEnter") == 0))
            sr_web_toggle_fullscreen();
        // The page's own keys: the game never sees them.
        if (std::strcmp(e.code, "KeyM") == 0) {
            if (down && !e.repeat) toggleMute();
            return true;
        }
        if (std::strcmp(e.code, "F12") == 0) {
            if (down && !e.repeat) sr_web_screenshot();
            return true;
        }
        KeyCode key;
        if (!translateDomCode(e.code, &key)) return false;
        if (down) {
            held_.insert(e.code);
        } else if (held_.erase(e.code) == 0) {
            // A release of a key pressed before the game had the focus.
            return true;
        }
        send(key, down);
        // Held back from the page: arrows and Space would scroll it, F-keys,
        // Tab and the rest act on the browser.
        return true;
    }

    // The game's keys a key of the keyboard sends, through the player's bindings.
    void send(KeyCode key, bool down)
    {
        for (KeyCode sent : bindings_.translate(key)) queued_.push_back(KeyEvent{sent, down});
    }

    void releaseHeld()
    {
        for (const std::string& code : held_) {
            KeyCode key;
            if (translateDomCode(code, &key)) send(key, false);
        }
        held_.clear();
        pads_.releaseAll(&queued_);
    }

    void samplePads(std::vector<KeyEvent>* keys)
    {
        if (!padsOn_ || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
        const int count = emscripten_get_num_gamepads();
        std::vector<PadState> pads(count > 0 ? static_cast<std::size_t>(count) : 0);
        for (int i = 0; i < count; ++i) {
            EmscriptenGamepadEvent g;
            if (emscripten_get_gamepad_status(i, &g) != EMSCRIPTEN_RESULT_SUCCESS || !g.connected) continue;
            PadState& s = pads[i];
            s.connected = true;
            for (int a = 0; a < 4 && a < g.numAxes; ++a) s.axes[a] = g.axis[a];
            for (int b = 0; b < 17 && b < g.numButtons; ++b) s.buttons[b] = g.digitalButton[b] != 0;
        }
        pads_.sample(pads, keys);
    }

    PageClock clock_;
    std::uint32_t rgba_[PICTURE_BYTES];
    std::vector<KeyEvent> queued_;
    std::set<std::string> held_;
    bool sound_;
    bool padsOn_;
    PagePads pads_;
    KeyBindings bindings_;
};

void PageClock::present()
{
    game_.present();
    if (!paced_) {
        if (emscripten_get_now() - lastYieldMs_ > UNPACED_SLICE_MS) waitRefresh();
        return;
    }
    while (!steps_.takeStep()) waitRefresh();
}

void PageClock::waitRefresh()
{
    // The latest finished picture is what this refresh shows.
    page_->draw();
    sr_web_report(static_cast<double>(steps_.stepsTaken()), static_cast<double>(steps_.stepsDropped()), refreshes_);
    sr_web_wait_refresh();
    ++refreshes_;
    lastYieldMs_ = emscripten_get_now();
    steps_.refresh(lastYieldMs_);
}

}  // namespace

std::unique_ptr<Realisation> startRealisation(const Options& options, std::string*)
{
    return std::make_unique<Page>(sr_web_paced() != 0, options.sound);
}

}  // namespace platform::web

// For the page's tests: the colours the canvas is drawn in (256 x 3 six-bit values).
extern "C" EMSCRIPTEN_KEEPALIVE const unsigned char* sr_web_dac()
{
    return platform::currentDac().data();
}

#endif
