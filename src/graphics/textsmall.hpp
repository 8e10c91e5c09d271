#pragma once

#include <cstdint>

#include "foundation/string.hpp"

class Screen;

// The small fixed-pitch font: numChars glyphs of bytesPerChar row bytes
// (bit 7 the leftmost pixel), charHeight rows drawn, cells 8 pixels wide,
// drawn transparently in one colour and clipped pixel by pixel to the screen
// window. FNT file: the glyph bytes, no header.
class TextSmall {
  public:
    static constexpr int cellWidth_ = 8;

    // An empty font: draws nothing.
    TextSmall();
    // A font that cannot be opened has blank glyphs. Negative numbers count
    // as 0.
    TextSmall(const String& name, int bytesPerChar, int charHeight, int numChars);
    TextSmall(const TextSmall& other);
    TextSmall& operator=(const TextSmall& other);
    ~TextSmall();

    // Character codes at or past numChars draw nothing but still advance.
    void draw(const String& text, int x, int y, int color) const;

    int getBytesPerChar() const { return bytesPerChar; }
    int getCharHeight() const { return charHeight; }
    int getNumChars() const { return numChars; }
    const unsigned char* getGlyphs() const { return glyphs; }

    // Creates TEXT_SMALL from "squash" (8 x 6, 128 glyphs), replacing an
    // earlier one, and has the screen show its frame rate in it;
    // freeStatics deletes it and takes the frame rate's text away.
    static void loadStatics();
    static void freeStatics();

    // The screen's frame rate at (1, 1) in colour 3, in TEXT_SMALL (nothing
    // while it is null): the screen's frame-rate text.
    static void drawFrameRate(const Screen& screen);

  private:
    int glyphBytes() const { return numChars * bytesPerChar; }

    std::int16_t bytesPerChar;
    std::int16_t charHeight;
    std::int16_t numChars;
    unsigned char* glyphs;
};

// The small font; null until TextSmall::loadStatics has run.
extern TextSmall* TEXT_SMALL;
