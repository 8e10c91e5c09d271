/*
 * Draws text from a bitmap font with one byte per glyph row, straight into the pixels of SCREEN. A
 * font reads its glyph table once, when constructed, and copies of it own separate tables.
 * loadStatics creates the shared font and hooks the frame rate display into Screen; freeStatics
 * undoes both.
 */
#include "graphics/textsmall.hpp"

#include <algorithm>

#include "display/screen.hpp"
#include "foundation/diskfile.hpp"
#include "foundation/general.hpp"

TextSmall* TEXT_SMALL = nullptr;

namespace {

// Clamping before the cast keeps 40000 at 32767 instead of letting it wrap to a negative size.
std::int16_t nonNegative(int n)
{
    return static_cast<std::int16_t>(std::clamp(n, 0, 32767));
}

unsigned char* allocateGlyphs(int bytes)
{
    // The empty parentheses zero the bytes, and a zero bit draws nothing, so glyphs that were not
    // read stay blank.
    return bytes > 0 ? new unsigned char[bytes]() : nullptr;
}

}  // namespace

TextSmall::TextSmall() : bytesPerChar(0), charHeight(0), numChars(0), glyphs(nullptr) {}

TextSmall::TextSmall(const String& name, int bytesPer, int height, int count)
    : bytesPerChar(nonNegative(bytesPer)),
      charHeight(nonNegative(height)),
      numChars(nonNegative(count)),
      glyphs(nullptr)
{
    // A table beyond 16 MB is no font: leave it empty rather than allocate it.
    if (static_cast<long>(numChars) * bytesPerChar > 1L << 24) numChars = bytesPerChar = 0;
    glyphs = allocateGlyphs(glyphBytes());
    // A font that cannot be opened keeps its blank glyphs.
    DiskFile::withFile(RESOURCE_PATH + name + ".FNT", accessRead, [this](DiskFile& file) {
        const int bytes = glyphBytes();
        for (int i = 0; i < bytes; ++i) file.read(glyphs[i]);
    });
}

TextSmall::TextSmall(const TextSmall& other)
    : bytesPerChar(other.bytesPerChar),
      charHeight(other.charHeight),
      numChars(other.numChars),
      glyphs(allocateGlyphs(other.glyphBytes()))
{
    std::copy(other.glyphs, other.glyphs + glyphBytes(), glyphs);
}

TextSmall& TextSmall::operator=(const TextSmall& other)
{
    if (this == &other) return *this;
    // Allocating before the delete means that a throwing new leaves this font unchanged.
    unsigned char* fresh = allocateGlyphs(other.glyphBytes());
    std::copy(other.glyphs, other.glyphs + other.glyphBytes(), fresh);
    delete[] glyphs;
    glyphs = fresh;
    bytesPerChar = other.bytesPerChar;
    charHeight = other.charHeight;
    numChars = other.numChars;
    return *this;
}

TextSmall::~TextSmall()
{
    delete[] glyphs;
}

void TextSmall::draw(const String& text, int x, int y, int color) const
{
    if (SCREEN == nullptr || glyphs == nullptr) return;
    // A glyph never shows rows it does not store.
    const int rows = std::min<int>(charHeight, bytesPerChar);
    // The screen window, kept inside the buffer the screen really has.
    const int xLimit = std::min<int>(X_CAMERA_SIZE, SCREEN->xGetSize());
    const int yLimit = std::min<int>(Y_CAMERA_SIZE, SCREEN->yGetSize());
    const int length = text.size();
    for (int i = 0; i < length; ++i, x += cellWidth_) {
        // Without the cast a character above 127 could become a negative index. A character
        // without a glyph is skipped, but x still advances by one cell.
        const int g = static_cast<unsigned char>(text[i]);
        if (g >= numChars) continue;
        // With 8 bytes per glyph, character 65 starts at byte 520.
        const unsigned char* glyph = glyphs + g * bytesPerChar;
        for (int r = 0; r < rows; ++r) {
            for (int k = 0; k < cellWidth_; ++k) {
                // The highest bit is the leftmost pixel: 0xA0 sets k = 0 and k = 2. Clear bits
                // leave the background as it is.
                if ((glyph[r] & (0x80 >> k)) == 0) continue;
                const int px = x + k;
                const int py = y + r;
                // Clipping by pixel lets text that is partly outside show its visible part.
                if (px < 0 || px >= xLimit || py < 0 || py >= yLimit) continue;
                *SCREEN->getPixelPtr(px, py) = static_cast<unsigned char>(color);
            }
        }
    }
}

void TextSmall::loadStatics()
{
    // Frees an earlier font first, so a repeated call does not leak it.
    freeStatics();
    TEXT_SMALL = new TextSmall(String("squash"), 8, 6, 128);
    Screen::setFrameRateText(&TextSmall::drawFrameRate);
}

void TextSmall::freeStatics()
{
    // Unhooks only its own callback, leaving one that other code has installed since.
    if (Screen::frameRateText() == &TextSmall::drawFrameRate) Screen::setFrameRateText(nullptr);
    delete TEXT_SMALL;
    // The null lets freeStatics run twice and makes drawFrameRate do nothing.
    TEXT_SMALL = nullptr;
}

void TextSmall::drawFrameRate(const Screen& screen)
{
    if (TEXT_SMALL) TEXT_SMALL->draw(String(screen.getFPS()), 1, 1, 3);
}
