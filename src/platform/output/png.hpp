// PNG files of any size, for the window's screenshots and icon.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// Writes an RGB picture (3 bytes a pixel, row-major) to an open file.
bool encodeRgbPng(std::FILE* file, int width, int height, const unsigned char* rgb);
// Reads a PNG as RGBA (4 bytes a pixel); false for a file that is not one
// or whose sides exceed maxSide.
bool readRgbaPng(const std::string& path, int maxSide, int* width, int* height, std::vector<unsigned char>* rgba);

}  // namespace platform
