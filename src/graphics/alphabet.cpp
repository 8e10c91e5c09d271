#include "graphics/alphabet.hpp"

#include "graphics/spriteset.hpp"

Alphabet* ABC = nullptr;

Alphabet::Alphabet() : letters(new SpriteSet()) {}

Alphabet::Alphabet(const String& name) : Alphabet() { load(name); }

Alphabet::~Alphabet() { delete letters; }

Bool Alphabet::load(const String& name) { return letters->load(name); }

int Alphabet::letterIndex(unsigned char c) {
    if (c >= '0' && c <= '9') return c - 48;
    if (c >= 'A' && c <= 'Z') return c - 55;
    if (c == ':') return 36;
    return -1;
}

void Alphabet::draw(const String& text, int x, int y, DrawType type, Bool centred) const {
    if (centred) x -= findDrawLength(text) >> 1;
    const int length = text.size();
    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ') {
            x += spaceWidth_;
            continue;
        }
        const Sprite* letter = letters->getSpritePtr(letterIndex(c));
        if (letter == nullptr) continue;
        letter->draw(x, y, type);
        x += letter->xGetSize();
    }
}

int Alphabet::findDrawLength(const String& text) const {
    int width = 0;
    const int length = text.size();
    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ') {
            width += spaceWidth_;
            continue;
        }
        const Sprite* letter = letters->getSpritePtr(letterIndex(c));
        if (letter != nullptr) width += letter->xGetSize();
    }
    return width;
}
