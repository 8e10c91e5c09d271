// Review sheets: every picture of the game tree at 2x with its name, one
// PNG per palette, and each level's rock drawn from its map.
#pragma once

#include <string>

namespace art {

// Reads the game tree below the current directory; writes into outDir.
// Returns false when a PNG cannot be written.
bool writeContactSheets(const std::string& outDir);

}  // namespace art
