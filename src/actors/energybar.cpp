/*
 * Moves the shown value towards the real energy in fixed steps and paints it as equal rows of one
 * colour.
 */
#include "actors/energybar.hpp"

#include <cstring>

#include "display/screen.hpp"

float EnergyBar::xSizeRatio_ = 0.9f;  // one or two players
int EnergyBar::ySize_ = 7;
int EnergyBar::xSpeed_ = 2;

EnergyBar::EnergyBar(int x, int y, int color)
    : x(static_cast<std::int16_t>(x)),
      y(static_cast<std::int16_t>(y)),
      color(static_cast<std::int16_t>(color)),
      energy(0),
      shown(0)
{
}

void EnergyBar::update()
{
    // A step that would overshoot is not taken: at speed 2, shown 4 and energy 7 give 6, and the
    // bar rests there.
    if (shown < energy && shown + xSpeed_ <= energy)
        shown = static_cast<std::int16_t>(shown + xSpeed_);
    else if (shown > energy && shown - xSpeed_ >= energy)
        shown = static_cast<std::int16_t>(shown - xSpeed_);
}

void EnergyBar::draw() const
{
    if (SCREEN == nullptr) return;
    // Shown 5 at ratio 0.9 gives 4.5, which the count below rounds up to 5 pixels.
    float length = static_cast<float>(shown) * xSizeRatio_;
    // Every row is as long: the pixels j with j < length, counted once.
    int pixels = 0;
    while (static_cast<float>(pixels) < length) ++pixels;
    for (int i = 0; i < ySize_; ++i)
        std::memset(SCREEN->getPixelPtr(x, y + i), static_cast<unsigned char>(color), static_cast<std::size_t>(pixels));
}
