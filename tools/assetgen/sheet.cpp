/*
 * Loads the game's pictures into one collection, packs them onto a single labelled canvas of
 * palette indices, and writes that canvas once for each palette, so the same picture can be
 * compared under them all. The title picture gets a PNG of its own under the intro palette, and
 * each easy and hard level is drawn from its map in its own palette. Colour enters only at the
 * last step, when the PNG writer looks each index up. A failed PNG does not stop the rest; it only
 * turns the final result false.
 */
#include "sheet.hpp"

#include <png.h>

#include <cstdio>
#include <vector>

#include "canvas.hpp"
#include "display/palette.hpp"
#include "foundation/general.hpp"
#include "glyphs.hpp"
#include "graphics/makespri.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spriteset.hpp"
#include "levels/levelinfo.hpp"
#include "levels/levelsetupseasy.hpp"
#include "levels/levelsetupshard.hpp"
#include "loaded.hpp"
#include "platform/platform.hpp"
#include "roles.hpp"

namespace art {
namespace {

// Enlarges by repeating pixels and returns false when the file cannot be opened or libpng reports
// an error.
bool writePng(const std::string& path, const Canvas& image, const Palette& palette, int scale)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A later libpng error jumps back to this setjmp with a nonzero value, so every failure after
    // the open shares this cleanup. The null tests come first because png_jmpbuf needs a valid
    // png.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    const int w = image.width() * scale, h = image.height() * scale;
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Integer division repeats pixels: at scale 2, output columns 6 and 7 both read canvas
            // column 3.
            const RGBColor c = palette.getRGBColor(image.get(x / scale, y / scale));
            row[static_cast<std::size_t>(x) * 3] = platform::widenDac(c.getRed());
            row[static_cast<std::size_t>(x) * 3 + 1] = platform::widenDac(c.getGreen());
            row[static_cast<std::size_t>(x) * 3 + 2] = platform::widenDac(c.getBlue());
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

const char* const SINGLE_SPRITES[] = {"title",    "soulbox", "laserpic", "storppic", "heatmpic", "bombpic",  "mtorppic",
                                      "flamepic", "bbpic",   "enBullet", "enLaser",  "pLaser",   "flameT",   "frag",
                                      "smaball",  "bigball", "fbomb",    "redball",  "bossSup",  "bossEnd",  "fire1",
                                      "fire2",    "fire3",   "bossmain", "Bighouse", "house1",   "house2",   "house3",
                                      "house4",   "fortup",  "fortdown", "fortdsup", "support",  "support2", "support3",
                                      "gate64b",  "weapbl",  "weappu",   "weapde",   "weappi",   "specialx", "weapye"};

void loadAll(Loaded& l)
{
    pathToReal();
    for (const char* name : SINGLE_SPRITES)
        if (std::string(name) != "title") l.addSprite(name);  // the title has a sheet of its own
    for (const char* name : {"sTorp", "mTorp", "bomb", "font", "walls"}) l.addSpriteSet(name);
    for (int i = 0; i < NUM_ANIMATION_FILES; ++i)
        if (SAVEANIMATION[i]) l.addAnimation(NAMEANM[i].charString());
    for (int i = 0; i < NUM_ANIMATIONSETS; ++i) l.addAnimationSet(NAMEAST[i].charString());
}

// Packs entries left to right in rows, each row as tall as its tallest entry, label included.
Canvas layout(const Loaded& l)
{
    constexpr int width = 640, gap = 4, labelH = 8;
    // First pass finds the height, the second draws.
    auto pass = [&](Canvas* c) {
        int x = gap, y = gap, rowH = 0;
        for (const Entry& e : l.entries()) {
            // Frames wider together than the sheet wrap onto rows of their own.
            int w = 0, h = 0, lineW = 0, lineH = 0;
            for (const Sprite* s : e.frames) {
                if (!s) continue;
                // The test on lineW lets a frame wider than the sheet still take a row, with no
                // empty row before it. The limit is 632: six frames of 100 use 612, and a seventh
                // would reach 714, so it wraps.
                if (lineW > 0 && lineW + s->xGetSize() + 2 > width - 2 * gap) {
                    h += lineH + 2;
                    lineW = lineH = 0;
                }
                lineW += s->xGetSize() + 2;
                lineH = std::max<int>(lineH, s->yGetSize());
                w = std::max(w, lineW);
            }
            // The loop adds a row's height only when it wraps, so the last row is added here.
            h += lineH;
            w = std::max<int>(w, static_cast<int>(e.name.size()) * 5);
            if (x + w > width - gap) {
                x = gap;
                y += rowH + gap;
                rowH = 0;
            }
            if (c) {
                drawLabel(*c, e.name, x, y, UI_WHITE);
                int fx = x, fy = y + labelH, tallest = 0;
                for (const Sprite* s : e.frames) {
                    if (!s) continue;
                    // Must wrap exactly where the measuring loop does, since fx - x equals lineW
                    // there; otherwise frames would run outside the space reserved for them.
                    if (fx > x && fx + s->xGetSize() + 2 > x + width - 2 * gap) {
                        fx = x;
                        fy += tallest + 2;
                        tallest = 0;
                    }
                    c->blit(Canvas::fromSprite(*s), fx, fy);
                    fx += s->xGetSize() + 2;
                    tallest = std::max<int>(tallest, s->yGetSize());
                }
            }
            x += w + gap * 2;
            rowH = std::max(rowH, h + labelH);
        }
        return y + rowH + gap;
    };
    Canvas c(width, pass(nullptr), HEAT.first);
    pass(&c);
    return c;
}

// A level's rock and buildings at 1x, as the map places them.
Canvas levelPicture(const LevelInfo& level, const SpriteSet& walls)
{
    Canvas c(level.xSize, level.ySize, HEAT.first);
    const int cols = level.xSize / 32;
    for (int r = 0; r < level.ySize / 32; ++r)
        for (int k = 0; k < cols; ++k) {
            // Cell values count from one, with 0 as open space, so value 5 draws walls sprite 4.
            // In a level 640 wide, row 2, column 3 is map[43], drawn at (96, 64).
            const int t = level.map[static_cast<std::size_t>(r * cols + k)];
            const Sprite* s = t > 0 ? walls.getSpritePtr(t - 1) : nullptr;
            if (s) c.blit(Canvas::fromSprite(*s), k * 32, r * 32);
        }
    return c;
}

}  // namespace

bool writeContactSheets(const std::string& outDir)
{
    Loaded l;
    loadAll(l);
    const Canvas sheet = layout(l);
    pathToReal();
    Sprite title(String("title"));
    const Canvas titleCanvas = Canvas::fromSprite(title);
    bool ok = true;
    for (const char* name : {"intro", "link", "game1", "game2", "game3", "game4", "game5", "pause"}) {
        Palette p(String{name});
        // The call stands left of && so that it still runs after an earlier failure.
        ok = writePng(outDir + "/sheet-" + name + ".png", sheet, p, 2) && ok;
    }
    ok = writePng(outDir + "/title.png", titleCanvas, Palette(String("intro")), 2) && ok;
    SpriteSet walls(String("walls"));
    int n = 1;
    auto level = [&](const LevelInfo* info) {
        // The level's palette counts from zero, the names from one: 0 gives "game1".
        const std::string pal = "game" + std::to_string(info->palette + 1);
        // The counter runs on from the easy levels into the hard ones, so no file name repeats.
        ok = writePng(outDir + "/level" + std::to_string(n++) + ".png", levelPicture(*info, walls),
                      Palette(String(pal.c_str())), 1) &&
             ok;
    };
    for (const LevelInfo* info : EASY_LEVELS) level(info);
    for (const LevelInfo* info : HARD_LEVELS) level(info);
    return ok;
}

}  // namespace art
