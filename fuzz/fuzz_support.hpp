// Set-up shared by the loader fuzz targets: a private working tree below the
// temporary directory that holds the one input file, and a screen to draw
// what was loaded into.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "display/screen.hpp"
#include "foundation/general.hpp"

namespace fuzzing {

// Creates temp/sr-fuzz-TAG-PID/SUBDIR and makes the tree the working
// directory, so the loaders' relative names land there. Corpus paths given to
// the fuzzer must therefore be absolute.
inline void enterWorkTree(const char* tag, const char* subdir) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("sr-fuzz-" + std::string(tag) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / subdir);
    std::filesystem::current_path(dir);
}

inline void openScreen() {
    SCREEN = new Screen(MODE_320X200X256);
    SCREEN->cameraToMatchScreen();
    X_CAMERA_MIN = 0;
    Y_CAMERA_MIN = 0;
}

inline void writeInput(const char* path, const std::uint8_t* data, std::size_t size) {
    if (FILE* f = std::fopen(path, "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

}  // namespace fuzzing
