// Palette index roles, the same in every palette so that one picture reads
// well under each of them.
#pragma once

#include "canvas.hpp"

namespace art {

// Interface and text.
constexpr unsigned char UI_WHITE = 1;
constexpr unsigned char UI_LIGHT = 2;
constexpr unsigned char UI_FPS = 3;  // the frame-rate text: bright
constexpr unsigned char UI_CYAN = 4;
constexpr unsigned char UI_ORANGE = 5;
constexpr unsigned char UI_MID = 6;
constexpr unsigned char UI_DARK = 7;
constexpr unsigned char UI_BLACK = 8;    // near-black outline that is not transparent
constexpr Ramp FONT{9, 5};               // large font body, 9 darkest .. 13 brightest
constexpr unsigned char FONT_EDGE = 14;  // large font outline
constexpr unsigned char FONT_GLINT = 15;

// Rock, recoloured by every level theme.
constexpr Ramp ROCK{16, 16};
constexpr Ramp ACCENT{32, 16};
constexpr Ramp DEEP{48, 16};

// Actors: ramps of eight, darkest first.
constexpr Ramp STEEL{64, 8};
constexpr Ramp GREEN{72, 8};
constexpr Ramp PURPLE{80, 8};
constexpr Ramp RED{88, 8};
constexpr Ramp BLUE{96, 8};
constexpr Ramp FLAME{104, 8};  // dark red, orange, yellow, white
constexpr Ramp SKIN{112, 8};
constexpr Ramp P1{120, 8};  // 125 its message, 127 its bar
constexpr Ramp WOOD{128, 8};
constexpr Ramp ROSE{136, 8};
constexpr Ramp GOLD{144, 8};
constexpr Ramp P2{152, 8};  // 157 its message, 159 its bar
constexpr Ramp GLASS{160, 8};
constexpr Ramp BONE{168, 8};
constexpr Ramp GHOST{176, 8};
constexpr Ramp SHADOW{184, 8};
constexpr unsigned char INK = 184;  // outline of actors

// The flame gradient behind every level: 192 cold, 255 hottest.
constexpr Ramp HEAT{192, 64};

}  // namespace art
