/*
 * Starts programs as child processes with their output sent to files, then reads back those files
 * and the PNG pictures the tests examine. Blocking runs go through startProcess, wait for the exit
 * status and read the output from a TempDir before that directory is removed. A spawned Process
 * instead hands its pid to the test, which follows progress by polling the output file through
 * waitUntil. The children inherit the caller's environment, with the named entries replaced.
 */
#include "e2e_support.hpp"

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

extern char** environ;

namespace e2e {

namespace {

// The result points into the strings of v, so v must outlive it and stay unchanged. execve needs
// the closing null pointer to find the end of the list.
std::vector<char*> cStrings(std::vector<std::string>& v)
{
    std::vector<char*> out;
    for (std::string& s : v) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

std::vector<std::string> environmentWith(const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        // Both sides are cut just after the '=', so whole names are compared: "DISPLAY=" replaces
        // "DISPLAY=:0" but leaves "WAYLAND_DISPLAY=..." alone.
        for (const std::string& x : extra)
            if (entry.substr(0, entry.find('=') + 1) == x.substr(0, x.find('=') + 1)) replaced = true;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

int startProcess(std::vector<std::string> argv, const std::vector<std::string>& extraEnv, const std::string& outFile,
                 const std::string& errFile, const std::string& cwd = "")
{
    // The argument and environment arrays are built before the fork, so the child has nothing left
    // to allocate before execve.
    std::vector<std::string> env = environmentWith(extraEnv);
    std::vector<char*> a = cStrings(argv);
    std::vector<char*> e = cStrings(env);
    const int pid = fork();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        // Opened before the chdir, so a relative output path is resolved against the caller's
        // directory and not against cwd.
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        // execve does no PATH search, so argv[0] must be a path; a relative one is resolved after
        // the chdir.
        execve(a[0], a.data(), e.data());
        // Reached only when execve fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent, which would otherwise run or be flushed twice.
        _exit(127);
    }
    return pid;
}

int waitFor(int pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

GameRun runGame(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& cwd,
                const std::string& program)
{
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, env, cwd);
}

GameRun runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& cwd)
{
    TempDir dir;
    const int pid = startProcess(argv, env, dir.file("out"), dir.file("err"), cwd);
    GameRun run;
    run.status = waitFor(pid);
    run.out = readBytes(dir.file("out"));
    run.err = readBytes(dir.file("err"));
    return run;
}

Process spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& outFile,
              const std::string& errFile)
{
    Process p;
    p.pid = startProcess(argv, env, outFile, errFile.empty() ? outFile : errFile);
    return p;
}

int Process::wait()
{
    if (pid <= 0) return -1;
    const int status = waitFor(pid);
    pid = -1;
    return status;
}

int Process::waitFor(double seconds)
{
    if (pid <= 0) return -1;
    // Time is counted in polls of 10 ms, 100 to the second: 60 seconds allow 6000 polls. The
    // sleeps alone are counted, so a busy machine may take longer.
    for (int waited = 0; waited < seconds * 100; ++waited) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // Once reaped, the number may be given to another process, so it is forgotten and
            // later calls do nothing.
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        usleep(10000);
    }
    kill();
    return -2;
}

void Process::signal(int signo)
{
    // kill(2) takes 0 or a negative number as a group of processes, so a Process without a child
    // must not get that far.
    if (pid > 0) ::kill(pid, signo);
}

void Process::kill()
{
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    waitFor(pid);
    pid = -1;
}

TempDir::TempDir()
{
    std::random_device rd;
    for (;;) {
        path = std::filesystem::temp_directory_path() /
               ("soulrescue-e2e-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        // create_directory returns false when the directory already exists, and then another
        // random name is tried; other failures throw.
        if (std::filesystem::create_directory(path)) break;
    }
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path, ec);
}

bool readPng(const std::string& path, Picture* picture)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format must be set before PNG_IMAGE_SIZE, which works out the buffer from it: three
    // bytes a pixel here, whatever the file holds.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    picture->rgb.resize(static_cast<std::size_t>(picture->width) * picture->height);
    for (std::size_t i = 0; i < picture->rgb.size(); ++i)
        picture->rgb[i] =
            (std::uint32_t(bytes[3 * i]) << 16) | (std::uint32_t(bytes[3 * i + 1]) << 8) | bytes[3 * i + 2];
    return true;
}

// A file that cannot be opened reads as "", so the polling functions can start before the file
// exists.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

double blackShare(const Picture& p)
{
    if (p.rgb.empty()) return 0;
    std::size_t black = 0;
    for (std::uint32_t c : p.rgb) black += (c == 0);
    return double(black) / double(p.rgb.size());
}

int colourCount(const Picture& p)
{
    std::set<std::uint32_t> colours(p.rgb.begin(), p.rgb.end());
    return static_cast<int>(colours.size());
}

int differingPixels(const Picture& a, const Picture& b)
{
    // Pictures with unequal pixel counts give -1, which keeps them apart from 0, no difference.
    if (a.rgb.size() != b.rgb.size()) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) n += (a.rgb[i] != b.rgb[i]);
    return n;
}

int command(const std::vector<std::string>& argv, const std::vector<std::string>& env, std::string* out)
{
    TempDir dir;
    const int pid = startProcess(argv, env, dir.file("out"), dir.file("err"));
    const int status = waitFor(pid);
    if (out) *out = readBytes(dir.file("out"));
    return status;
}

std::string programPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    return "";
}

bool onlyUnshownScreenshots(const std::string& err)
{
    std::istringstream in(err);
    // Counts the lines accepted, so that empty text, with no report in it, gives false.
    int reports = 0;
    for (std::string line; std::getline(in, line); ++reports)
        if (line.rfind("soulrescue: cannot write the screenshot ", 0) != 0 ||
            line.find(" was never shown (the run ended ") == std::string::npos)
            return false;
    return reports > 0;
}

bool waitUntil(double seconds, const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // Tested before the clock, so done() is called at least once, even with 0 seconds.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        usleep(10000);
    }
}

bool waitForText(const std::string& file, const std::string& text, double seconds)
{
    return waitUntil(seconds, [&] { return readBytes(file).find(text) != std::string::npos; });
}

long long lastHashFrame(const std::string& file)
{
    const std::string text = readBytes(file);
    // Only lines that have their end: the last may be half-written.
    std::size_t end = text.rfind('\n');
    // Walks back line by line from the last newline. With "hash 500 a\nfoo\nhash 10", the
    // unfinished "hash 10" is left out, "foo" does not match, and the first line gives 500, as
    // atoll stops at the space.
    while (end != std::string::npos && end > 0) {
        const std::size_t start = text.rfind('\n', end - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        if (text.compare(from, 5, "hash ") == 0) return std::atoll(text.c_str() + from + 5);
        if (start == std::string::npos) break;
        end = start;
    }
    return -1;
}

bool waitForFrame(const std::string& file, long long frame, double seconds)
{
    return waitUntil(seconds, [&] { return lastHashFrame(file) >= frame; });
}

bool haveProgram(const std::string& name)
{
    return !programPath(name).empty();
}

}  // namespace e2e
