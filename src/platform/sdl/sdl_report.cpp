// What the window tells: the pacer of the display the pictures go to, the
// SR_PACING_REPORT lines, and its shape and path for tests and screenshots.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/picture/display.hpp"
#include "platform/sdl/sdl_window.hpp"

namespace platform::sdl {
namespace {

double reportedRefreshHz(SDL_Window* window)
{
    SDL_DisplayMode mode;
    int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (SDL_GetCurrentDisplayMode(std::max(index, 0), &mode) != 0) return 0;
    return mode.refresh_rate;
}

// SR_PACING_REPORT=1: when the first picture was shown (wall clock, for a
// start-up measurement from outside) and, at the end, what the pacer did.
bool reportAsked()
{
    const char* v = SDL_getenv("SR_PACING_REPORT");
    return v && *v && SDL_strcmp(v, "0") != 0;
}

}  // namespace

// The pacer learns of the display the pictures now go to.
void GameWindow::tellPacer()
{
    if (!presentation_.pacer) return;
    presentation_.pacer->setDisplay(presentation_.pacing, reportedRefreshHz(window_), vsync_);
}

void GameWindow::reportFirstPicture()
{
    if (firstShown_ || !reportAsked()) return;
    firstShown_ = true;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    long long us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    std::fprintf(stderr, "pacing: first picture at %lld.%06lld s, drawn %s\n", us / 1000000, us % 1000000,
                 cpu_ ? "on the cpu" : "through textures");
}

void GameWindow::reportPacing() const
{
    Pacer* pacer = presentation_.pacer;
    if (!window_ || !pacer || !reportAsked()) return;
    PacingStats s = pacer->lastSecond();
    std::fprintf(
        stderr,
        "pacing: %s, refresh %.2f Hz, %llu steps and %llu presents in all; last second: %d steps, "
        "%d presents, %d late, %d dropped, %d repeated\n",
        nameOf(PRESENT_PATHS, pacer->path()), pacer->refreshHz(), static_cast<unsigned long long>(pacer->stepsTaken()),
        static_cast<unsigned long long>(pacer->presentsMade()), s.steps, s.presents, s.late, s.dropped, s.repeated);
}

void GameWindow::size(int* width, int* height) const
{
    *width = 0;
    *height = 0;
    if (window_) SDL_GetWindowSize(window_, width, height);
}

void GameWindow::resize(int width, int height)
{
    if (window_) SDL_SetWindowSize(window_, width, height);
}

int GameWindow::scale() const
{
    if (!window_) return 0;
    int w = 0, h = 0;
    outputSize(&w, &h);
    return pictureRect(w, h, presentation_.aspect, Scaling::Integer).w / PICTURE_WIDTH;
}

bool GameWindow::drawsOnCpu() const
{
    return window_ && cpu_;
}

bool GameWindow::presentsWithVsync() const
{
    return window_ && vsync_;
}

void GameWindow::pacingCounts(std::uint64_t* steps, std::uint64_t* presents, PresentPath* path) const
{
    const Pacer* pacer = presentation_.pacer;
    *steps = pacer ? pacer->stepsTaken() : 0;
    *presents = pacer ? pacer->presentsMade() : 0;
    *path = pacer ? pacer->path() : PresentPath::Own;
}

bool GameWindow::pacingMeasuring() const
{
    const Pacer* pacer = presentation_.pacer;
    return pacer && pacer->measuring();
}

}  // namespace platform::sdl
