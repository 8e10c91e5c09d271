#include "flow/title_legend.hpp"

#include <algorithm>
#include <utility>

#include "platform/platform.hpp"

namespace {

// Roles of the title's palette: player 1's and player 2's brightest, the
// words, the gold of the commands, and the near-black edge that is no hole.
constexpr unsigned char P1_KEYS = 127, P2_KEYS = 159, WORDS = 1, COMMANDS = 12, EDGE = 8;

constexpr int GLYPH_BYTES = 8, GLYPH_ROWS = 6, GLYPHS = 128, SPACE_ADVANCE = 4;

std::string first(platform::Action action)
{
    std::vector<std::string> names = platform::actionKeyNames(action);
    return names.empty() ? std::string() : names.front();
}

std::string shortened(const std::string& name, std::size_t longest)
{
    if (name.empty()) return "-";
    return name.substr(0, longest);
}

// A ship's line: the fly keys, each with its arrow (or the cursor keys in
// two words), then the fire key.
std::vector<TitleLegend::Piece> shipPieces(const std::string (&keys)[5], unsigned char colour, std::size_t longest,
                                           bool fly)
{
    std::vector<TitleLegend::Piece> pieces;
    if (keys[0] == "UP" && keys[1] == "DOWN" && keys[2] == "LEFT" && keys[3] == "RIGHT") {
        pieces.push_back({"CURSOR KEYS", colour});
    } else {
        const char arrows[4] = {TitleLegend::up_, TitleLegend::down_, TitleLegend::left_, TitleLegend::right_};
        for (int i = 0; i < 4; ++i) {
            std::string key(i ? 1 : 0, ' ');
            key += shortened(keys[i], longest);
            pieces.push_back({key, colour});
            pieces.push_back({std::string(1, arrows[i]), WORDS});
        }
    }
    if (fly || pieces.size() == 1) pieces.push_back({" FLY", WORDS});
    std::string fire(3, ' ');
    fire += shortened(keys[4], longest);
    pieces.push_back({fire, colour});
    pieces.push_back({" FIRE", WORDS});
    return pieces;
}

}  // namespace

TitleLegend::Keys TitleLegend::boundKeys()
{
    using platform::Action;
    Keys k;
    const Action p1[5] = {Action::P1Up, Action::P1Down, Action::P1Left, Action::P1Right, Action::P1Fire};
    const Action p2[5] = {Action::P2Up, Action::P2Down, Action::P2Left, Action::P2Right, Action::P2Fire};
    for (int i = 0; i < 5; ++i) {
        k.p1[i] = first(p1[i]);
        k.p2[i] = first(p2[i]);
    }
    k.pause = first(Action::Pause);
    k.back = first(Action::Back);
    return k;
}

int TitleLegend::advance(char c) const
{
    const int g = static_cast<unsigned char>(c);
    if (!glyphs_ || g >= GLYPHS) return SPACE_ADVANCE;
    int rightmost = -1;
    for (int r = 0; r < GLYPH_ROWS; ++r)
        for (int k = 0; k < 8; ++k)
            if (glyphs_[g * GLYPH_BYTES + r] & (0x80 >> k)) rightmost = std::max(rightmost, k);
    // A letter and one column of space; a character without a shape, as wide as a space.
    return rightmost < 0 ? SPACE_ADVANCE : rightmost + 2;
}

int TitleLegend::width(const std::string& text) const
{
    int w = 0;
    for (char c : text) w += advance(c);
    return w;
}

TitleLegend::Line TitleLegend::line(int x, int y, std::vector<Piece> pieces) const
{
    Line l{x, y, std::move(pieces), 0};
    for (const Piece& p : l.pieces) l.width += width(p.text);
    return l;
}

std::vector<TitleLegend::Line> TitleLegend::lines(const Keys& keys) const
{
    auto longestOf = [](const std::string(&names)[5]) {
        std::size_t n = 0;
        for (const std::string& name : names) n = std::max(n, name.size());
        return n;
    };
    // The longest name of each ship's line and of the commands, as drawn.
    std::size_t cut[3] = {longestOf(keys.p1), longestOf(keys.p2), std::max(keys.pause.size(), keys.back.size())};
    // Where the lines do not fit, the arrows alone say that the keys fly;
    // then the line with the longest name that is in the way loses a letter
    // of its longest names, until they fit.
    for (bool fly = true;;) {
        Line one = line(shipsX_, 48, shipPieces(keys.p1, P1_KEYS, cut[0], fly));
        Line two = line(shipsX_, 66, shipPieces(keys.p2, P2_KEYS, cut[1], fly));
        // The commands' column moves right for ships' lines that need the room.
        const int x = std::max<int>(commandsX_, std::max(one.x + one.width, two.x + two.width) + gap_);
        Line pause = line(x, 48, {{shortened(keys.pause, cut[2]), COMMANDS}, {" PAUSE", WORDS}});
        Line back = line(x, 66, {{shortened(keys.back, cut[2]), COMMANDS}, {" BACK", WORDS}});
        if (x + std::max(pause.width, back.width) <= commandsEnd_) return {one, two, pause, back};
        if (fly) {
            fly = false;
            continue;
        }
        int worst = 2;
        for (int i = 0; i < 2; ++i) {
            const Line& ship = i == 0 ? one : two;
            if (ship.x + ship.width + gap_ > commandsX_ && cut[i] > cut[worst]) worst = i;
        }
        if (cut[worst] <= 1) return {one, two, pause, back};
        --cut[worst];
    }
}

void TitleLegend::draw(const std::vector<Line>& lines, unsigned char* picture) const
{
    if (!glyphs_) return;
    constexpr int W = 320, H = 200, BAND = GLYPH_ROWS + 2;
    for (const Line& line : lines) {
        // The letters into a band one row taller each way, then the edge
        // around them, then onto the picture wherever the band is not empty.
        unsigned char band[BAND][W] = {};
        int pen = line.x;
        for (const Piece& p : line.pieces)
            for (char c : p.text) {
                const int g = static_cast<unsigned char>(c);
                for (int r = 0; r < GLYPH_ROWS && g < GLYPHS; ++r)
                    for (int k = 0; k < 8; ++k)
                        if ((glyphs_[g * GLYPH_BYTES + r] & (0x80 >> k)) && pen + k >= 0 && pen + k < W)
                            band[1 + r][pen + k] = p.colour;
                pen += advance(c);
            }
        unsigned char edged[BAND][W];
        std::copy(&band[0][0], &band[0][0] + BAND * W, &edged[0][0]);
        for (int y = 0; y < BAND; ++y)
            for (int x = 0; x < W; ++x)
                if (!band[y][x] && ((x > 0 && band[y][x - 1]) || (x + 1 < W && band[y][x + 1]) ||
                                    (y > 0 && band[y - 1][x]) || (y + 1 < BAND && band[y + 1][x])))
                    edged[y][x] = EDGE;
        for (int y = 0; y < BAND; ++y) {
            const int py = line.y - 1 + y;
            if (py < 0 || py >= H) continue;
            for (int x = 0; x < W; ++x)
                if (edged[y][x]) picture[py * W + x] = edged[y][x];
        }
    }
}
