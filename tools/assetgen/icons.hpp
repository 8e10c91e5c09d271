// The program's icon for desktops and for the window: the first player's
// ship over the flames, drawn at each size a desktop theme asks for.
#pragma once

#include <string>
#include <vector>

namespace art {

inline constexpr int ICON_SIZES[] = {32, 48, 64, 128, 256};

// icons/soulrescue-SIZE.png below the data directory, SIZE as above.
std::string iconFile(int size);
// One RGBA picture, size x size, row-major, 4 bytes a pixel.
std::vector<unsigned char> iconPixels(int size);
// Writes every size below `dataDir`; false if one cannot be written.
bool writeIcons(const std::string& dataDir);

}  // namespace art
