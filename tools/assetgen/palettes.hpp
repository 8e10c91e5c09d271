#pragma once

#include <string>
#include <vector>

#include "display/palette.hpp"

namespace art {

struct NamedPalette {
    std::string name;
    Palette palette;
};

// "intro", "link", "game1" .. "game5", "pause", in that order.
std::vector<NamedPalette> buildPalettes();

}  // namespace art
