/*
 * Turns text into sprites one character at a time. Drawing and measuring both take the advance
 * from glyph, so a centred text is measured by the same widths it is drawn with.
 */
#include "graphics/alphabet.hpp"

#include "graphics/spriteset.hpp"

Alphabet* ABC = nullptr;

Alphabet::Alphabet() : letters(new SpriteSet()) {}

Alphabet::Alphabet(const String& name) : Alphabet()
{
    load(name);
}

Alphabet::~Alphabet()
{
    delete letters;
}

Bool Alphabet::load(const String& name)
{
    return letters->load(name);
}

// Digits and capitals map by subtraction from their character codes: "A" is 65 - 55 = 10 and "Z"
// is 90 - 55 = 35. Lower-case letters get -1.
int Alphabet::letterIndex(unsigned char c)
{
    if (c >= '0' && c <= '9') return c - 48;
    if (c >= 'A' && c <= 'Z') return c - 55;
    if (c == ':') return 36;
    return -1;
}

const Sprite* Alphabet::glyph(unsigned char c, int& advance) const
{
    if (c == ' ') {
        advance = spaceWidth_;
        return nullptr;
    }
    const Sprite* letter = letters->getSpritePtr(letterIndex(c));
    // A character without a picture takes no room.
    advance = letter != nullptr ? letter->xGetSize() : 0;
    return letter;
}

void Alphabet::draw(const String& text, int x, int y, DrawType type, Bool centred) const
{
    // Half the width is rounded down: a text 7 wide centred on 100 starts at 97.
    if (centred) x -= findDrawLength(text) >> 1;
    const int length = text.size();
    for (int i = 0; i < length; ++i) {
        int advance = 0;
        if (const Sprite* letter = glyph(static_cast<unsigned char>(text[i]), advance)) letter->draw(x, y, type);
        x += advance;
    }
}

int Alphabet::findDrawLength(const String& text) const
{
    int width = 0;
    const int length = text.size();
    for (int i = 0; i < length; ++i) {
        int advance = 0;
        glyph(static_cast<unsigned char>(text[i]), advance);
        width += advance;
    }
    return width;
}
