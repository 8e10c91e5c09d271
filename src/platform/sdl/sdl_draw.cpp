// The window's drawing paths: on the CPU into the window's own surface, or
// through a texture (with a whole-factor stage first for fill scaling), and
// the pacing meter over either.
#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/net/net.hpp"
#include "platform/picture/display.hpp"
#include "platform/sdl/sdl_window.hpp"
#include "platform/time/meter.hpp"

namespace platform::sdl {
namespace {

int meterScale(int outW)
{
    return outW >= 640 ? 2 : 1;
}

// Top right, clear of the frame-rate figure the game draws at the top left.
SDL_Rect meterRect(const std::vector<std::string>& lines, int outW)
{
    int scale = meterScale(outW);
    SDL_Rect r;
    meterSize(lines, scale, &r.w, &r.h);
    r.x = std::max(0, outW - r.w - 4 * scale);
    r.y = 4 * scale;
    return r;
}

}  // namespace

void GameWindow::outputSize(int* w, int* h) const
{
    *w = *h = 0;
    if (renderer_) {
        SDL_GetRendererOutputSize(renderer_, w, h);
    } else if (window_) {
        SDL_GetWindowSizeInPixels(window_, w, h);
    }
}

// The meter's lines and, in a network game, its own figures; the note of a
// long wait for the other player is shown even without the meter.
bool GameWindow::overlay() const
{
    return meter_ || !net::note().empty();
}

std::vector<std::string> GameWindow::meterText() const
{
    std::vector<std::string> lines;
    if (meter_) {
        PacingStats stats;
        if (presentation_.pacer) stats = presentation_.pacer->lastSecond();
        lines = meterLines(stats);
        for (const std::string& l : net::meterLines()) lines.push_back(l);
    }
    if (!net::note().empty()) lines.push_back(net::note());
    return lines;
}

void GameWindow::renderCpu()
{
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    const int pitch = surface->pitch / 4;
    scaler_.setOutput(surface->w, surface->h, presentation_.aspect, presentation_.scaling);
    // The surface keeps what was drawn into it, unless it is a new one (the
    // window was resized), the desktop lost it (exposed) or the meter was over it.
    const bool whole = surface != drawnSurface_ || exposed_ || overlay() || meterDrawn_;
    scaler_.draw(lastFrame_.data(), pixels, pitch, whole);
    drawnSurface_ = surface;
    exposed_ = false;
    meterDrawn_ = overlay();
    if (overlay()) {
        std::vector<std::string> lines = meterText();
        SDL_Rect r = meterRect(lines, surface->w);
        drawMeter(lines, meterScale(surface->w), pixels, surface->w, surface->h, pitch, r.x, r.y);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void GameWindow::drawMeterGpu(int outW)
{
    std::vector<std::string> lines = meterText();
    SDL_Rect r = meterRect(lines, outW);
    if (!meterTexture_ || meterW_ != r.w || meterH_ != r.h) {
        if (meterTexture_) SDL_DestroyTexture(meterTexture_);
        meterTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, r.w, r.h);
        meterW_ = r.w;
        meterH_ = r.h;
        if (!meterTexture_) return;
    }
    meterPixels_.assign(static_cast<std::size_t>(r.w) * r.h, 0);
    drawMeter(lines, meterScale(outW), meterPixels_.data(), r.w, r.h, r.w, 0, 0);
    SDL_UpdateTexture(meterTexture_, nullptr, meterPixels_.data(), r.w * 4);
    SDL_RenderCopy(renderer_, meterTexture_, nullptr, &r);
}

// Sharp bilinear on the GPU: nearest neighbour to the whole factor in a
// texture of its own, then the last fraction filtered on the way out.
bool GameWindow::renderPrescaled(const Rect& shown)
{
    const SDL_Rect dst{shown.x, shown.y, shown.w, shown.h};
    int w = PICTURE_WIDTH * prescaleFactor(PICTURE_WIDTH, dst.w);
    int h = PICTURE_HEIGHT * prescaleFactor(PICTURE_HEIGHT, dst.h);
    if (!prescaled_ || prescaledW_ != w || prescaledH_ != h) {
        if (prescaled_) SDL_DestroyTexture(prescaled_);
        prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        prescaledW_ = w;
        prescaledH_ = h;
        if (!prescaled_) return false;
        SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
    }
    if (SDL_SetRenderTarget(renderer_, prescaled_) != 0) return false;
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    return SDL_RenderCopy(renderer_, prescaled_, nullptr, &dst) == 0;
}

void GameWindow::renderGpu()
{
    SDL_UpdateTexture(texture_, nullptr, lastFrame_.data(), PICTURE_WIDTH * 4);
    int w = 0, h = 0;
    outputSize(&w, &h);
    Rect r = pictureRect(w, h, presentation_.aspect, presentation_.scaling);
    SDL_Rect dst{r.x, r.y, r.w, r.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (presentation_.scaling != Scaling::Fill || !renderPrescaled(r))
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    if (overlay()) drawMeterGpu(w);
}

void GameWindow::render()
{
    if (cpu_)
        renderCpu();
    else
        renderGpu();
}

void GameWindow::presentRendered()
{
    if (cpu_)
        SDL_UpdateWindowSurface(window_);
    else
        SDL_RenderPresent(renderer_);
}

void GameWindow::show(const unsigned char* picture, const std::uint32_t palette[256])
{
    // Straight into the frame kept for redraws on expose and resize.
    convertPicture(picture, palette, lastFrame_.data());
    if (!window_) return;
    Pacer* pacer = presentation_.pacer;
    if (pacer && !pacer->shouldPresent()) return;
    const std::uint64_t submitted = pacer ? pacer->time().nowMicros() : 0;
    render();
    presentRendered();
    if (!pacer) return;
    reportFirstPicture();
    pacer->presented(submitted);
    // Auto found no refresh to wait for: presents need not try.
    if (vsync_ && !pacer->wantsVsync() && SDL_RenderSetVSync(renderer_, 0) == 0) vsync_ = false;
    std::string warning = pacer->takeWarning();
    if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
}

}  // namespace platform::sdl
