// The title's legend of the controls, beside the two ships of the title
// picture: which keys fly each ship which way and fire, and which pause and
// go back, as the player has bound them. Drawn in the label font ("label",
// the label shapes of the asset tool) with a dark edge, so it reads on the sky.
#pragma once

#include <string>
#include <vector>

class TitleLegend {
  public:
    // Character codes of the label font's arrows.
    static constexpr char up_ = 1, down_ = 2, left_ = 3, right_ = 4;

    // The first key of each action; "" for an action with none.
    struct Keys {
        std::string p1[5], p2[5];  // up, down, left, right, fire
        std::string pause, back;
    };
    // The keys as the platform has them bound.
    static Keys boundKeys();

    // A run of text in one colour (spaces draw nothing), the runs of a line
    // set one after the other.
    struct Piece {
        std::string text;
        unsigned char colour;
    };
    struct Line {
        int x, y;  // the top left of the letters
        std::vector<Piece> pieces;
        int width;
    };

    // glyphs: 128 glyphs of 8 row bytes, bit 7 the leftmost pixel; null
    // draws nothing (a font that is missing).
    explicit TitleLegend(const unsigned char* glyphs) : glyphs_(glyphs) {}

    // The four lines: the ships', then the commands'. Long names move the
    // commands' column right, then drop the word FLY beside the arrows, and
    // only then are cut short.
    std::vector<Line> lines(const Keys& keys) const;
    // How far the pen moves over the text.
    int width(const std::string& text) const;
    // Onto a 320 x 200 picture of palette indices.
    void draw(const std::vector<Line>& lines, unsigned char* picture) const;

    // Where the lines start, and how far they may reach: the commands'
    // column starts at least gap_ after the ships' lines and ends before
    // the cave wall.
    static constexpr int shipsX_ = 66, commandsX_ = 232, commandsEnd_ = 306, gap_ = 8;

  private:
    int advance(char c) const;
    Line line(int x, int y, std::vector<Piece> pieces) const;

    const unsigned char* glyphs_;
};
