#ifdef __EMSCRIPTEN__

#include "platform/web/web_realisation.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "platform/inspection.hpp"
#include "platform/web/dom_keys.hpp"
#include "platform/web/pads.hpp"
#include "platform/web/step_clock.hpp"

// The page's side (page.js): Module.srWaitRefresh, srDraw, srPaced,
// srToggleFullscreen and srReport.
EM_JS(void, sr_web_wait_refresh, (), { Asyncify.handleSleep(function(wakeUp) { Module.srWaitRefresh(wakeUp); }); });
EM_JS(void, sr_web_draw, (const unsigned char* rgba), { Module.srDraw(rgba); });
EM_JS(int, sr_web_paced, (), { return Module.srPaced ? 1 : 0; });
EM_JS(void, sr_web_toggle_fullscreen, (), { Module.srToggleFullscreen(); });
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

  private:
    void waitRefresh();

    bool paced_;
    Page* page_;
    VirtualClock game_;
    StepClock steps_;
    double lastYieldMs_ = emscripten_get_now();
    double refreshes_ = 0;
};

class Page final : public Realisation {
  public:
    explicit Page(bool paced) : clock_(paced, this), pads_{PadKeys(0), PadKeys(1)}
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
        KeyCode key;
        if (!translateDomCode(e.code, &key)) return false;
        if (down) {
            held_.insert(e.code);
        } else if (held_.erase(e.code) == 0) {
            // A release of a key pressed before the game had the focus.
            return true;
        }
        queued_.push_back(KeyEvent{key, down});
        // Held back from the page: arrows and Space would scroll it, F-keys,
        // Tab and the rest act on the browser.
        return true;
    }

    void releaseHeld()
    {
        for (const std::string& code : held_) {
            KeyCode key;
            if (translateDomCode(code, &key)) queued_.push_back(KeyEvent{key, false});
        }
        held_.clear();
        for (PadKeys& p : pads_) p.releaseAll(&queued_);
    }

    void samplePads(std::vector<KeyEvent>* keys)
    {
        if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
        const int count = emscripten_get_num_gamepads();
        // The first two connected pads, in the browser's order.
        int player = 0;
        for (int i = 0; i < count && player < PLAYER_PADS; ++i) {
            EmscriptenGamepadEvent g;
            if (emscripten_get_gamepad_status(i, &g) != EMSCRIPTEN_RESULT_SUCCESS || !g.connected) continue;
            PadState s;
            s.connected = true;
            for (int a = 0; a < 4 && a < g.numAxes; ++a) s.axes[a] = g.axis[a];
            for (int b = 0; b < 17 && b < g.numButtons; ++b) s.buttons[b] = g.digitalButton[b] != 0;
            pads_[player++].sample(s, keys);
        }
        for (; player < PLAYER_PADS; ++player) pads_[player].sample(PadState(), keys);
    }

    PageClock clock_;
    std::uint32_t rgba_[PICTURE_BYTES];
    std::vector<KeyEvent> queued_;
    std::set<std::string> held_;
    PadKeys pads_[PLAYER_PADS];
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

std::unique_ptr<Realisation> startRealisation(const Options&, std::string*)
{
    return std::make_unique<Page>(sr_web_paced() != 0);
}

}  // namespace platform::web

// For the page's tests: the colours the canvas is drawn in (256 x 3 six-bit values).
extern "C" EMSCRIPTEN_KEEPALIVE const unsigned char* sr_web_dac()
{
    return platform::currentDac().data();
}

#endif
