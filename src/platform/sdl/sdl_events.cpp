// The window's events: the keyboard through the player's bindings, the
// window's own keys (which the game never sees), focus and the pointer.
#include <SDL.h>

#include "platform/input/scancodes.hpp"
#include "platform/output/window_screenshot.hpp"
#include "platform/picture/display.hpp"
#include "platform/picture/scene.hpp"
#include "platform/replay/inspection.hpp"
#include "platform/sdl/sdl_pads.hpp"
#include "platform/sdl/sdl_window.hpp"
#include "platform/sound/sound.hpp"

// The shared key table speaks in USB usages, which SDL's scancodes are.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_ESCAPE == 41 && SDL_SCANCODE_LCTRL == 224 &&
              SDL_SCANCODE_RGUI == 231 && SDL_SCANCODE_KP_ENTER == 88 && SDL_SCANCODE_PAUSE == 72 &&
              SDL_SCANCODE_APPLICATION == 101);

namespace platform::sdl {

// The game's keys a key of the keyboard sends, through the player's bindings.
void GameWindow::sendKey(int code, bool down, std::vector<KeyEvent>* keys)
{
    KeyCode key;
    if (!translateScancode(code, &key)) return;
    for (KeyCode sent : bindings_.translate(key)) keys->push_back(KeyEvent{sent, down});
}

void GameWindow::keyEvent(const SDL_KeyboardEvent& e, std::vector<KeyEvent>* keys)
{
    int code = e.keysym.scancode;
    bool down = e.type == SDL_KEYDOWN;
    // The window's own keys: the game never sees them.
    if (code == SDL_SCANCODE_F12) {
        if (down && !e.repeat) saveWindowScreenshot(lastFrame_.data(), scale());
        return;
    }
    if (code == SDL_SCANCODE_M) {
        if (down && !e.repeat) toggleMute();
        return;
    }
    if (code == SDL_SCANCODE_F11) {
        if (down && !e.repeat) toggleMeter();
        return;
    }
    if (down && !e.repeat && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
        (e.keysym.mod & KMOD_ALT))
        toggleFullscreen();
    if (!translateScancode(code, nullptr)) return;
    if (down) {
        held_.insert(code);
    } else {
        // A release of a key pressed before the window had the focus.
        if (held_.erase(code) == 0) return;
    }
    sendKey(code, down, keys);
}

void GameWindow::releaseHeld(std::vector<KeyEvent>* keys)
{
    for (int code : held_) sendKey(code, false, keys);
    held_.clear();
}

// A level left in play while the player is away pauses itself, as P would.
void GameWindow::focusLost(std::vector<KeyEvent>* keys)
{
    releaseHeld(keys);
    pads_.release(keys);
    const FocusPause when = pauseOnFocusLoss_;
    if (currentScene() != Scene::Level || when == FocusPause::Off || (when == FocusPause::Auto && scenePlayers() != 1))
        return;
    const KeyCode pause = gameKey("keys.pause");
    keys->push_back(KeyEvent{pause, true});
    keys->push_back(KeyEvent{pause, false});
}

// No pointer over the picture while a level plays, nor in fullscreen.
void GameWindow::showCursorWhenIdle()
{
    const Scene scene = currentScene();
    const bool hide = window_ && (scene == Scene::Level || scene == Scene::Paused || fullscreen());
    if (hide == cursorHidden_) return;
    SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
    cursorHidden_ = hide;
}

void GameWindow::pump(std::vector<KeyEvent>* keys, bool* quit)
{
    if (PadDriver drive = padDriver()) drive(framesPresented());
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                *quit = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                keyEvent(e.key, keys);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) *quit = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focusLost(keys);
                if (window_ &&
                    (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
                    exposed_ = true;
                    render();
                    presentRendered();
                }
                break;
            default:
                pads_.event(e, keys);
                break;
        }
    }
    pads_.update(keys);
    showCursorWhenIdle();
}

}  // namespace platform::sdl
