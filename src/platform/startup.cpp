// Start-up and shutdown: the one place that chooses the realisation.
#include "platform/startup.hpp"

#include <memory>

#include "platform/headless/headless.hpp"
#include "platform/internal.hpp"
#include "platform/net/net.hpp"
#include "platform/realisation.hpp"
#include "platform/replay/replay.hpp"
#include "platform/sdl/sdl_realisation.hpp"
#include "platform/web/web_realisation.hpp"

namespace platform {
namespace {

struct Session {
    std::unique_ptr<Realisation> realisation = headless::makeRealisation();
    Options options;
    std::string error;
    // The window the last shutdown closed, kept for the settings file.
    bool windowClosed = false;
    WindowState closedWindow;
};

Session& session()
{
    static Session s;
    return s;
}

// The window where the game is shown: the desktop's, or the page's in the
// WebAssembly build.
std::unique_ptr<Realisation> startWindow(const Options& options, std::string* error)
{
#ifdef __EMSCRIPTEN__
    return web::startRealisation(options, error);
#else
    return sdl::startRealisation(options, error);
#endif
}

}  // namespace

const char* rendererName(Renderer renderer)
{
    switch (renderer) {
        case Renderer::Gpu:
            return "gpu";
        case Renderer::Cpu:
            return "cpu";
        case Renderer::Auto:
            break;
    }
    return "auto";
}

bool parseRenderer(const std::string& text, Renderer* renderer)
{
    // Compares with the names rendererName gives, so the two cannot drift apart; a new renderer
    // has to be added to this list as well. Unknown text leaves the caller's value untouched.
    for (Renderer r : {Renderer::Auto, Renderer::Gpu, Renderer::Cpu}) {
        if (text == rendererName(r)) {
            *renderer = r;
            return true;
        }
    }
    return false;
}

Realisation& realisation()
{
    return *session().realisation;
}

const Options& currentOptions()
{
    return session().options;
}

void setLastError(const std::string& error)
{
    session().error = error;
}

bool init(const Options& options)
{
    shutdown();
    Session& s = session();
    s.options = options;
    clearOutputFailure();
    if (!options.inputScript.empty()) {
        std::string error;
        if (!loadInputScript(options.inputScript, &error)) {
            s.error = error;
            return false;
        }
    }
    if (options.backend == Backend::Window) {
        std::string error;
        std::unique_ptr<Realisation> window = startWindow(options, &error);
        if (!window) {
            s.error = error;
            return false;
        }
        s.realisation = std::move(window);
    }
    return true;
}

void shutdown()
{
    Session& s = session();
    // The other side is told first; the recording then holds every frame stepped.
    net::finish();
    finishRecord();
    resetSound();
    s.realisation->stop();
    s.closedWindow = WindowState();
    s.windowClosed = s.realisation->closedWindowState(&s.closedWindow);
    s.realisation = headless::makeRealisation();
    s.options = Options();
    // The last error and an output failure outlive the run they ended.
    resetDisplay();
    resetInput();
    resetScript();
    resetInspection();
}

bool closedWindowState(WindowState* state)
{
    if (session().windowClosed) *state = session().closedWindow;
    return session().windowClosed;
}

Backend backend()
{
    // Asks the realisation and not the options: after a failed start the options still say Sdl
    // while the headless one runs.
    return realisation().backend();
}

const std::string& lastError()
{
    return session().error;
}

}  // namespace platform
