/*
 * Paints the program's icon as a small indexed canvas, then colours and enlarges it into RGBA and
 * writes one PNG per size. iconPixels does the picture work: it picks a block size, has drawIcon
 * paint flames and ship at 32 or 48 pixels, and looks the indices up in the game1 palette.
 * writeIcons creates the directory first and then runs every entry of ICON_SIZES through that
 * path.
 */
#include "icons.hpp"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "art.hpp"
#include "palettes.hpp"
#include "platform/platform.hpp"
#include "roles.hpp"

namespace art {
namespace {

constexpr int SHIP_WIDTH = 28;

// Pixel art stays crisp: the icon is drawn at 32 (or 48) pixels and each of
// its pixels becomes a square block at the larger sizes.
int blockSize(int size)
{
    // 256 gives blocks of 8 over a 32-pixel drawing; 48 is no multiple of 32, so it is drawn at
    // its own size with blocks of 1.
    return size % 32 == 0 ? size / 32 : 1;
}

Canvas drawIcon(int n)
{
    Canvas c(n, n);
    const float fn = static_cast<float>(n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            // Tongues of flame rise from the bottom edge.
            const float tongue =
                0.3f * periodicNoise(fx, fy * 0.5f, n, 4, 7u) + 0.12f * periodicNoise(fx, fy, n, 8, 8u);
            // Without the noise this rises from -0.15 in the top row to 1.15 in the bottom row;
            // HEAT.at clamps both ends.
            const float heat = std::pow(fy / (fn - 1.0f), 1.3f) * 1.3f - 0.15f + tongue;
            c.set(x, y, HEAT.at(heat));
        }
    Canvas ship = shipPicture(0, 1.0f);
    c.blit(ship, (n - SHIP_WIDTH) / 2, n / 2 - ship.height() / 2 - n / 10);
    return c;
}

// Rounded corners, so that the square of flame sits well among other icons.
bool insideRoundedSquare(int x, int y, int n)
{
    const float r = static_cast<float>(n) / 6.0f;
    // Moves the pixel's centre to the nearest point of the inner square, inset by r. Along the
    // straight sides the distance stays below r; only corners can exceed it. With n = 32, r
    // squared is about 28.4: pixel (0, 0) gives 46.7 and is cut, (0, 16) gives 23.4 and stays.
    const float cx = std::clamp(static_cast<float>(x) + 0.5f, r, static_cast<float>(n) - r);
    const float cy = std::clamp(static_cast<float>(y) + 0.5f, r, static_cast<float>(n) - r);
    const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
    return dx * dx + dy * dy <= r * r;
}

bool writeRgbaPng(const std::string& path, int size, const std::vector<unsigned char>& rgba)
{
    // libpng's simplified API expects the structure zeroed, with the version set, before use.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

}  // namespace

std::string iconFile(int size)
{
    return "icons/soulrescue-" + std::to_string(size) + ".png";
}

std::vector<unsigned char> iconPixels(int size)
{
    const int block = blockSize(size);
    const int n = size / block;
    const Canvas art = drawIcon(n);
    Palette palette;
    for (const NamedPalette& p : buildPalettes())
        if (p.name == "game1") palette = p.palette;
    std::vector<unsigned char> rgba(static_cast<std::size_t>(size) * size * 4, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int ax = x / block, ay = y / block;
            // Skipped pixels keep their zero bytes and are fully transparent. Testing drawing
            // pixels, not output pixels, gives the corners the same blocks as the picture.
            if (!insideRoundedSquare(ax, ay, n)) continue;
            const RGBColor colour = palette.getRGBColor(art.get(ax, ay));
            unsigned char* px = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            px[0] = platform::widenDac(colour.getRed());
            px[1] = platform::widenDac(colour.getGreen());
            px[2] = platform::widenDac(colour.getBlue());
            px[3] = 255;
        }
    return rgba;
}

bool writeIcons(const std::string& dataDir)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(dataDir) / "icons", ec);
    bool ok = !ec;
    // The write stands before "&& ok" so that one failed size doesn't keep the others from being
    // written.
    for (int size : ICON_SIZES)
        ok = writeRgbaPng((std::filesystem::path(dataDir) / iconFile(size)).string(), size, iconPixels(size)) && ok;
    return ok;
}

}  // namespace art
