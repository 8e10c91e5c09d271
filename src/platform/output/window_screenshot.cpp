/*
 * Saves the current picture as a pair of PNG files, one at its own size and one scaled to the
 * window's shape, in a folder below the user's pictures. saveWindowScreenshot works out the folder
 * from the environment and the name from the clock, then hands both to saveScreenshotPair and
 * prints its message. That function asks the rule on outputs before it creates anything, scales
 * the picture, and tries numbered names until both files can be created. Files are created
 * exclusively, and a half-finished pair is removed, so the two always share one base name.
 */
#include "platform/output/window_screenshot.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/output/png.hpp"
#include "platform/output/run_files.hpp"
#include "platform/picture/display.hpp"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr int WINDOW_ROWS = 240;  // the 200 rows on a 4:3 monitor
// At this limit the scaled picture is 20480 x 15360, so the sizes and row sums in scalePicture
// stay well within an int.
constexpr int MAX_SCALE = 64;
constexpr int MAX_TRIES = 1000;

std::string environment(const char* name)
{
    // An unset variable and an empty one are treated alike from here on.
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Relative values are rejected because they would depend on the directory the program was started
// in.
bool absolute(const std::string& path)
{
    return !path.empty() && path.front() == '/';
}

// XDG_PICTURES_DIR="$HOME/Pictures" in the file that the desktop's user
// folders tool writes; only "$HOME/..." and absolute values are valid there.
std::string picturesFromUserDirs(const std::string& home, const std::string& configHome)
{
    // Without an absolute configHome or home there is no file to look in. A file that cannot be
    // opened simply yields no lines, and the result is "" as well.
    const std::string config = absolute(configHome) ? configHome : absolute(home) ? home + "/.config" : "";
    if (config.empty()) return "";
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        // The length test makes sure that the final quote is not the opening one: the key is 18
        // characters long and ends in a quote, so a line cut off right after it is skipped.
        if (line.compare(0, key.size(), key) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // The five characters of $HOME are replaced by home: with /home/me, "$HOME/Bilder" becomes
        // /home/me/Bilder. Without an absolute home the value stays relative and is passed over
        // below.
        if (value.compare(0, 5, "$HOME") == 0 && absolute(home)) value = home + value.substr(5);
        if (absolute(value)) return value;
    }
    return "";
}

std::vector<unsigned char> toRgb(const std::uint32_t* argb, std::size_t count)
{
    std::vector<unsigned char> rgb(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        rgb[i * 3] = static_cast<unsigned char>(argb[i] >> 16);
        rgb[i * 3 + 1] = static_cast<unsigned char>(argb[i] >> 8);
        rgb[i * 3 + 2] = static_cast<unsigned char>(argb[i]);
    }
    return rgb;
}

// Taken lets the caller go on to the next number, while Failed ends the attempt with a reason.
enum class Written { Ok, Taken, Failed };

// Created afresh or not at all, so that nothing the user has is replaced.
Written writeNew(const std::string& path, int width, int height, const std::vector<std::uint32_t>& argb,
                 std::string* why)
{
    // O_EXCL makes the existence check and the creation one step, so a file that another process
    // creates at the same moment is not overwritten. The umask narrows the mode 0666.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST) return Written::Taken;
        *why = "cannot write the screenshot " + path + ": " + std::strerror(errno);
        return Written::Failed;
    }
    // From here the stream owns the descriptor and fclose closes it; only when fdopen fails must
    // it be closed by hand.
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        ::unlink(path.c_str());
        *why = "cannot write the screenshot " + path + ": " + std::strerror(errno);
        return Written::Failed;
    }
    const std::vector<unsigned char> rgb = toRgb(argb.data(), argb.size());
    errno = 0;
    bool ok = encodeRgbPng(file, width, height, rgb.data());
    // Copied at once, since the flush and the close may change errno.
    const int encodeErrno = errno;
    // The call stands before ok so that it runs even after a failed encoding; the same order below
    // makes sure that the stream is closed.
    ok = std::fflush(file) == 0 && ok;
    const int flushErrno = errno;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        ::unlink(path.c_str());
        const int e = encodeErrno ? encodeErrno : flushErrno ? flushErrno : errno;
        *why = "cannot write the screenshot " + path + ": " + (e ? std::strerror(e) : "the image could not be encoded");
        return Written::Failed;
    }
    return Written::Ok;
}

}  // namespace

std::string screenshotFolder(const std::string& home, const std::string& xdgPictures, const std::string& configHome)
{
    // An absolute value in the environment wins, and the user-dirs file is not read then.
    std::string pictures = absolute(xdgPictures) ? xdgPictures : picturesFromUserDirs(home, configHome);
    if (pictures.empty() && absolute(home)) pictures = home + "/Pictures";
    if (pictures.empty()) return "";
    return (fs::path(pictures) / "soulrescue").lexically_normal().string();
}

std::string screenshotFolderFromEnvironment()
{
    return screenshotFolder(environment("HOME"), environment("XDG_PICTURES_DIR"), environment("XDG_CONFIG_HOME"));
}

std::vector<std::uint32_t> scalePicture(const std::uint32_t* picture, int scale, int* width, int* height)
{
    // A scale of 0 or less counts as 1, which also keeps the divisions below away from zero.
    scale = scale < 1 ? 1 : scale > MAX_SCALE ? MAX_SCALE : scale;
    const int w = PICTURE_WIDTH * scale, h = WINDOW_ROWS * scale;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
    // Each 5 source rows fill 6 rows per scale step. At scale 1, output rows 0 to 5 take source
    // rows 0, 1, 2, 2, 3, 4, and the last row, 239, takes 479 * 200 / 480 = 199, so the index
    // stays inside the picture.
    for (int y = 0; y < h; ++y) {
        // The source row under the middle of this one.
        const int sy = ((2 * y + 1) * PICTURE_HEIGHT) / (2 * h);
        const std::uint32_t* row = picture + static_cast<std::size_t>(sy) * PICTURE_WIDTH;
        std::uint32_t* dst = out.data() + static_cast<std::size_t>(y) * w;
        // The division repeats each source pixel scale times: at scale 3, columns 0 to 2 show
        // pixel 0.
        for (int x = 0; x < w; ++x) dst[x] = row[x / scale];
    }
    *width = w;
    *height = h;
    return out;
}

std::string screenshotName(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    // The name changes only once a second, so two screenshots within one second get the same name
    // and rely on the numbering in saveScreenshotPair.
    std::strftime(text, sizeof text, "soulrescue-%Y-%m-%d-%H-%M-%S", &local);
    return text;
}

bool saveScreenshotPair(const std::string& folder, const std::string& name, const std::uint32_t* picture, int scale,
                        std::string* message)
{
    if (folder.empty()) {
        *message = "cannot save a screenshot: no pictures folder (HOME is not set)";
        return false;
    }
    // Never into the game's data, nor over a file the run reads.
    const std::string clash = laterOutputClash({"the screenshot folder", folder, ""});
    if (!clash.empty()) {
        *message = "cannot save a screenshot: " + clash;
        return false;
    }
    std::error_code ec;
    // Comes after the clash check, so that no folder is made in a place the rule refuses. A folder
    // that already exists is not an error.
    fs::create_directories(folder, ec);
    if (ec) {
        *message = "cannot save a screenshot: cannot make the folder " + folder + ": " + ec.message();
        return false;
    }
    const std::vector<std::uint32_t> plain(picture, picture + PICTURE_BYTES);
    int sw = 0, sh = 0;
    const std::vector<std::uint32_t> scaled = scalePicture(picture, scale, &sw, &sh);
    char scaleTag[16];
    // Taken from the resulting width and not from the argument, so the tag shows the limited
    // scale: a request for 100 gives "-64x".
    std::snprintf(scaleTag, sizeof scaleTag, "-%dx", sw / PICTURE_WIDTH);
    for (int n = 1; n <= MAX_TRIES; ++n) {
        char number[16] = "";
        // The first try has no number. The second, at scale 3, uses NAME-2.png and NAME-2-3x.png.
        if (n > 1) std::snprintf(number, sizeof number, "-%d", n);
        const std::string base = (fs::path(folder) / name).string() + number;
        const std::string first = base + ".png", second = base + scaleTag + ".png";
        // Both names free, or the next number: a pair keeps one name.
        if (fs::exists(second, ec)) continue;
        std::string why;
        const Written a = writeNew(first, PICTURE_WIDTH, PICTURE_HEIGHT, plain, &why);
        if (a == Written::Taken) continue;
        if (a == Written::Failed) {
            *message = why;
            return false;
        }
        // The second name was free a moment ago but may have been created since. In that case the
        // first file is removed again and the next number is tried, so no single file is left
        // behind.
        const Written b = writeNew(second, sw, sh, scaled, &why);
        if (b != Written::Ok) {
            ::unlink(first.c_str());
            if (b == Written::Taken) continue;
            *message = why;
            return false;
        }
        *message = "screenshot saved: " + first + " (" + std::to_string(PICTURE_WIDTH) + " x " +
                   std::to_string(PICTURE_HEIGHT) + ") and " + second + " (" + std::to_string(sw) + " x " +
                   std::to_string(sh) + ")";
        return true;
    }
    *message = "cannot save a screenshot: every name for " + name + " in " + folder + " is taken";
    return false;
}

void saveWindowScreenshot(const std::uint32_t* picture, int scale)
{
    std::string message;
    if (saveScreenshotPair(screenshotFolderFromEnvironment(), screenshotName(std::time(nullptr)), picture, scale,
                           &message)) {
        std::printf("soulrescue: %s\n", message.c_str());
        // Output to a pipe or file is buffered, so without the flush the line could appear much
        // later.
        std::fflush(stdout);
    } else {
        std::fprintf(stderr, "soulrescue: %s\n", message.c_str());
    }
}

}  // namespace platform
