// Set-up shared by the loader fuzz targets: a private directory that holds
// the one input file, and a screen to draw what was loaded into.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "display/screen.hpp"
#include "foundation/general.hpp"
#include "foundation/string.hpp"
#include "graphics/sprite.hpp"
#include "support/screen.hpp"

namespace fuzzing {

inline std::filesystem::path& workDir()
{
    static std::filesystem::path dir;
    return dir;
}

inline void removeWorkDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(workDir(), ignored);
}

// The loaders open their input by name, as in the game, once per input: in
// memory (tmpfs) that costs a few microseconds, on a disk it was most of the
// run.
inline std::filesystem::path memoryBackedTemp()
{
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    if (std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0) return shm;
    return std::filesystem::temp_directory_path();
}

// Work directories of fuzzers that were killed (a timeout, a crash under
// -fork) are left behind; any whose process is gone is removed.
inline void removeStaleWorkDirs(const std::filesystem::path& base, const std::string& tag)
{
    std::error_code ec;
    const std::string prefix = "sr-fuzz-" + tag + "-";
    for (const auto& e : std::filesystem::directory_iterator(base, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(e.path(), ec);
    }
}

// The one input file, rewritten in place for every input.
class InputFile {
  public:
    // Creates BASE/sr-fuzz-TAG-PID/SUBDIR/NAME, removed when the fuzzer exits.
    // The loaders reach it through an absolute prefix (see workPrefix), never
    // by changing directory, so the fuzzer's own corpus paths may stay
    // relative. Absolute names keep their case, so SUBDIR and NAME are
    // spelled as the loaders build them.
    void create(const char* tag, const char* subdir, const char* name)
    {
        const std::filesystem::path base = memoryBackedTemp();
        removeStaleWorkDirs(base, tag);
        workDir() = base / ("sr-fuzz-" + std::string(tag) + "-" + std::to_string(::getpid()));
        std::atexit(removeWorkDir);
        std::filesystem::create_directories(workDir() / subdir);
        path = workDir() / subdir / name;
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
            std::perror(path.c_str());
            std::abort();
        }
    }

    void write(const std::uint8_t* data, std::size_t size) const
    {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0) {
                std::perror(path.c_str());
                std::abort();
            }
            done += static_cast<std::size_t>(n);
        }
        if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
            std::perror(path.c_str());
            std::abort();
        }
    }

  private:
    std::filesystem::path path;
    int fd = -1;
};

// The work directory as a path prefix for the loaders ("dir/").
inline String workPrefix()
{
    return String((workDir().string() + "/").c_str());
}

// The screen the loaders draw on, for the life of the fuzzer.
inline void openScreen()
{
    static support::ScopedScreen screen;
    SCREEN->cameraToMatchScreen();
}

// A broken promise of the code under test: says which, then stops the fuzzer
// with the input saved.
[[noreturn]] inline void broken(const char* what, const std::string& detail = "")
{
    std::fprintf(stderr, "broken: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    std::abort();
}

// A refusal a user reads: one line, printable, short whatever the input was.
inline bool isOneShortLine(const std::string& text)
{
    if (text.empty() || text.size() > 400) return false;
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
    return true;
}

// Reads a sprite's size and its first and last pixel, so that a pointer to a
// sprite that is not there is caught without the cost of a whole draw.
inline int touch(const Sprite* s)
{
    const unsigned char* p = s->getPixels();
    const int count = s->xGetSize() * s->yGetSize();
    return p != nullptr && count > 0 ? p[0] + p[count - 1] : 0;
}

inline void allocateSwirl()
{
    SWIRL_BUFFER = new unsigned char[SWIRL_BUFFER_BYTES];
    SWIRL_LUT = new unsigned char[SWIRL_LUT_BYTES];
    buildSwirlLut(SWIRL_LUT);
}

// The set-up a loader's target needs once, at its first input: the file the
// loader reads, the path global it builds names from pointed at it, and what
// the drawing of the loaded data needs.
class LoaderTarget {
  public:
    LoaderTarget(const char* tag, const char* subdir, const char* name, String& prefix, bool screen, bool swirl)
        : tag(tag), subdir(subdir), name(name), prefix(prefix), screen(screen), swirl(swirl)
    {
    }

    // Puts the input where the loader looks for it.
    void take(const std::uint8_t* data, std::size_t size)
    {
        if (!ready) {
            ready = true;
            file.create(tag, subdir, name);
            prefix = workPrefix();
            if (screen) openScreen();
            if (swirl) allocateSwirl();
        }
        file.write(data, size);
    }

  private:
    const char* tag;
    const char* subdir;
    const char* name;
    String& prefix;
    bool screen;
    bool swirl;
    InputFile file;
    bool ready = false;
};

// Every draw of a loaded picture, placed by the input's first byte, and the
// pixel test against a copy of it.
inline void drawEveryWay(Sprite& s, const std::uint8_t* data, std::size_t size)
{
    const int shift = size > 0 ? data[0] % 64 : 0;
    s.draw(-shift, -shift, DRAW_ONTO);
    s.draw(320 - shift, 200 - shift, DRAW_OVER);
    s.drawSemi(shift, shift, DRAW_ONTO, 7);
    s.drawSwirl(-shift, 180, DRAW_ONTO);
    s.grabScreen(300, -shift);
    const Sprite copy(s);
    s.pixelTest(&copy, shift - 32, 32 - shift);
}

}  // namespace fuzzing
