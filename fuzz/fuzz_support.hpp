// Set-up shared by the loader fuzz targets: a private directory below the
// temporary one that holds the one input file, and a screen to draw what was
// loaded into.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "display/screen.hpp"
#include "foundation/general.hpp"
#include "foundation/string.hpp"
#include "graphics/sprite.hpp"

namespace fuzzing {

inline std::filesystem::path& workDir() {
    static std::filesystem::path dir;
    return dir;
}

inline void removeWorkDir() {
    std::error_code ignored;
    std::filesystem::remove_all(workDir(), ignored);
}

// Creates temp/sr-fuzz-TAG-PID/SUBDIR, removed when the fuzzer exits, and
// returns the path of the input file NAME inside it. The loaders reach it
// through an absolute prefix (see prefixFor), never by changing directory, so
// the fuzzer's own corpus paths may stay relative. Absolute names keep their
// case, so SUBDIR and NAME are spelled as the loaders build them.
inline std::filesystem::path makeInputFile(const char* tag, const char* subdir, const char* name) {
    workDir() = std::filesystem::temp_directory_path() /
                ("sr-fuzz-" + std::string(tag) + "-" + std::to_string(::getpid()));
    std::atexit(removeWorkDir);
    std::filesystem::create_directories(workDir() / subdir);
    return workDir() / subdir / name;
}

// The work directory as a path prefix for the loaders ("dir/").
inline String workPrefix() {
    return String((workDir().string() + "/").c_str());
}

inline void openScreen() {
    SCREEN = new Screen(MODE_320X200X256);
    SCREEN->cameraToMatchScreen();
    X_CAMERA_MIN = 0;
    Y_CAMERA_MIN = 0;
}

inline void allocateSwirl() {
    SWIRL_BUFFER = new unsigned char[SWIRL_BUFFER_BYTES];
    SWIRL_LUT = new unsigned char[SWIRL_LUT_BYTES];
    buildSwirlLut(SWIRL_LUT);
}

inline void writeInput(const std::filesystem::path& path, const std::uint8_t* data,
                       std::size_t size) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

}  // namespace fuzzing
