// Small pixel-art toolkit for the art generator: an indexed-colour canvas
// with outlined and shaded shapes, and a seeded generator so every build
// draws the same pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Sprite;

namespace art {

// Our own little generator: the same numbers on every machine and build.
class Rng {
  public:
    explicit Rng(std::uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    std::uint32_t next();
    // 0 .. n - 1 (0 for n <= 0).
    int below(int n);

  private:
    std::uint32_t state;
};

// Smooth value noise with the given period in both axes, so tiles of that
// size join: noise(x, y) == noise(x + period, y) == noise(x, y + period).
float periodicNoise(float x, float y, int period, int cells, std::uint32_t seed);

// A run of palette entries from dark (first) to light (first + count - 1).
struct Ramp {
    int first;
    int count;
    // t in 0..1 from darkest to lightest; clamped.
    unsigned char at(float t) const;
};

class Canvas {
  public:
    Canvas() = default;
    Canvas(int width, int height, unsigned char fill = 0);

    int width() const { return w; }
    int height() const { return h; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    // Out-of-range reads give 0, writes are ignored.
    unsigned char get(int x, int y) const;
    void set(int x, int y, unsigned char c);

    void fillRect(int x, int y, int width, int height, unsigned char c);
    void fillEllipse(float cx, float cy, float rx, float ry, unsigned char c);
    void line(int x0, int y0, int x1, int y1, unsigned char c);
    void fillPolygon(const std::vector<float>& xy, unsigned char c);
    // A ball lit from the upper left, coloured along the ramp.
    void shadedEllipse(float cx, float cy, float rx, float ry, const Ramp& ramp, float bias = 0.0f);
    // Every empty pixel next to a filled one (4-neighbours) becomes c.
    void outline(unsigned char c);
    // Filled pixels on the border of the shape (next to an empty one) become c.
    void outlineInside(unsigned char c);
    // Clears every filled pixel that lies in no filled 2 x 2 square: no
    // specks, no one-pixel threads.
    void dropSpecks();
    void flipX();
    // Other's non-zero pixels drawn over this with other's top left at (x, y).
    void blit(const Canvas& other, int x, int y);

    void toSprite(Sprite& sprite) const;
    static Canvas fromSprite(const Sprite& sprite);

  private:
    int w = 0;
    int h = 0;
    std::vector<unsigned char> px;
};

}  // namespace art
