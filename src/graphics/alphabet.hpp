#pragma once

#include "foundation/enums.hpp"
#include "foundation/string.hpp"
#include "graphics/sprite.hpp"

class SpriteSet;

// The large font: one sprite of its own width per character, from a sprite
// set ("0".."9" at 0..9, "A".."Z" at 10..35, ":" at 36). A space advances
// 5 pixels; every other character neither draws nor advances.
class Alphabet {
  public:
    static constexpr int spaceWidth_ = 5;

    Alphabet();
    explicit Alphabet(const String& name);
    ~Alphabet();
    Alphabet(const Alphabet&) = delete;
    Alphabet& operator=(const Alphabet&) = delete;

    // FALSE when the SST file cannot be opened.
    Bool load(const String& name);
    // Letter tops on row y; centred: x is the middle of the text (an odd
    // width leaves the extra pixel on the right). Characters whose sprite
    // is missing (an empty or short font) draw nothing and do not advance.
    void draw(const String& text, int x, int y, DrawType type, Bool centred) const;
    int findDrawLength(const String& text) const;

    // The sprite index of a character, -1 when it has none (space included).
    static int letterIndex(unsigned char c);
    SpriteSet* getLetters() const { return letters; }

  private:
    // The picture of one character (null for a space or a missing one) and
    // how far the text moves on after it.
    const Sprite* glyph(unsigned char c, int& advance) const;

    SpriteSet* letters;
};

// The large font, created by the program entry from the set "font".
extern Alphabet* ABC;
