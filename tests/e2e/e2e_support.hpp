// Running the game binary and reading the pictures it writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

struct GameRun {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs the game (or another build of it) with these arguments (and extra
// environment entries "NAME=value", in directory cwd if given); waits for it
// to end.
GameRun runGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                const std::string& cwd = "", const std::string& program = SR_GAME);

// The same for any program (argv[0] a path).
GameRun runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                   const std::string& cwd = "");

// A started process that runs on while the test does other things.
struct Process {
    int pid = -1;
    // Waits for the end; returns the exit status or -1.
    int wait();
    // Waits at most this long; on a timeout kills it and returns -2.
    int waitFor(double seconds);
    void signal(int signo);
    void kill();
};
// Standard error goes to errFile, when given.
Process spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
              const std::string& outFile = "/dev/null", const std::string& errFile = "");

// A unique empty directory that is removed at the end of its scope.
struct TempDir {
    TempDir();
    ~TempDir();
    std::filesystem::path path;
    std::string file(const std::string& name) const { return (path / name).string(); }
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row-major
    std::uint32_t at(int x, int y) const { return rgb[y * width + x]; }
};
bool readPng(const std::string& path, Picture* picture);
std::string readBytes(const std::string& path);
void writeText(const std::string& path, const std::string& text);

// Share of pixels that are pure black (0..1).
double blackShare(const Picture& p);
// Number of distinct colours.
int colourCount(const Picture& p);
// Pixels that differ between two pictures of the same size.
int differingPixels(const Picture& a, const Picture& b);

// Standard error of a run whose only failures are screenshots of frames it
// never showed: at least one line, each such a report.
bool onlyUnshownScreenshots(const std::string& err);

// Polls every few milliseconds until done() holds; false when `seconds` have
// passed first. For a process or server that runs on its own: a bound to fail
// by, generous for a busy machine, never a time to sleep through.
bool waitUntil(double seconds, const std::function<bool()>& done);
// Waits, reading the file again every few milliseconds, until it holds this
// text; false when `seconds` have passed first.
bool waitForText(const std::string& file, const std::string& text, double seconds);
// The frame of the last whole "hash N ..." line a game (--hash-every) has
// written to this file, -1 before the first.
long long lastHashFrame(const std::string& file);
// Waits until the game's hash lines in the file have reached this frame:
// the game's own time, however slowly a busy machine runs it.
bool waitForFrame(const std::string& file, long long frame, double seconds);

bool haveProgram(const std::string& name);
// Where PATH finds a program, "" if nowhere.
std::string programPath(const std::string& name);
// Runs a helper program to its end; returns its exit status and stdout.
int command(const std::vector<std::string>& argv, const std::vector<std::string>& env, std::string* out);

}  // namespace e2e
