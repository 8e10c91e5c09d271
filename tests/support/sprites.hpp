// Sprites made in memory, for the tests and benchmarks that need pictures
// without the asset tree.
#pragma once

#include <deque>

#include "graphics/sprite.hpp"

namespace support {

// Gives `s` a w x h picture whose pixel (x, y) is pixelAt(x, y).
template <typename PixelAt>
void paintSprite(Sprite& s, int w, int h, PixelAt pixelAt)
{
    s.newSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.pixel(x, y) = static_cast<unsigned char>(pixelAt(x, y));
}

inline void fillSprite(Sprite& s, int w, int h, unsigned char value)
{
    paintSprite(s, w, h, [value](int, int) { return value; });
}

// A new sprite for an owner (a sprite set, a unique_ptr).
template <typename PixelAt>
Sprite* newPaintedSprite(int w, int h, PixelAt pixelAt)
{
    auto* s = new Sprite();
    paintSprite(*s, w, h, pixelAt);
    return s;
}

inline Sprite* newSolidSprite(int w, int h, unsigned char value)
{
    auto* s = new Sprite();
    fillSprite(*s, w, h, value);
    return s;
}

// Sprites that live for the whole program, for prototypes that only point.
inline Sprite& keptSprite()
{
    static std::deque<Sprite> store;
    return store.emplace_back();
}

inline const Sprite* solidSprite(int w, int h, unsigned char value = 1)
{
    Sprite& s = keptSprite();
    fillSprite(s, w, h, value);
    return &s;
}

// Pixels of colour 1 where mask(x, y) holds, transparent elsewhere.
template <typename Mask>
const Sprite* maskedSprite(int w, int h, Mask mask)
{
    Sprite& s = keptSprite();
    paintSprite(s, w, h, [&mask](int x, int y) { return mask(x, y) ? 1 : 0; });
    return &s;
}

}  // namespace support
