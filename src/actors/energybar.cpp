#include "actors/energybar.hpp"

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
    if (shown < energy && shown + xSpeed_ <= energy)
        shown = static_cast<std::int16_t>(shown + xSpeed_);
    else if (shown > energy && shown - xSpeed_ >= energy)
        shown = static_cast<std::int16_t>(shown - xSpeed_);
}

void EnergyBar::draw() const
{
    if (SCREEN == nullptr) return;
    float length = static_cast<float>(shown) * xSizeRatio_;
    for (int i = 0; i < ySize_; ++i) {
        unsigned char* row = SCREEN->getPixelPtr(x, y + i);
        for (int j = 0; static_cast<float>(j) < length; ++j) row[j] = static_cast<unsigned char>(color);
    }
}
