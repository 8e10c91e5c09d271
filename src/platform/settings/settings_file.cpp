// The settings file on disk: read at start, written whole by --write-config,
// and rewritten at exit with the window's state when it has not changed since.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/files/bounded_read.hpp"
#include "platform/output/output_file.hpp"
#include "platform/settings/settings.hpp"

namespace platform {
namespace {

// The file as it was read at start, which the rewrite at exit must find
// again before it changes anything.
struct StartingFile {
    std::string path;
    bool read = false;     // its text is below
    bool missing = false;  // there was none: the rewrite may make it
    std::string text;
};

StartingFile& startingFile()
{
    static StartingFile f;
    return f;
}

}  // namespace

void loadSettings(const std::string& path, bool mustExist, std::vector<std::string>* warnings)
{
    resetSettings();
    StartingFile& start = startingFile();
    start = StartingFile{path, false, false, {}};
    if (path.empty()) return;
    const BoundedRead r = readBoundedFile(path, MAX_SETTINGS_BYTES, "settings file", &start.text);
    if (!r.ok) {
        start.missing = r.missing;
        if ((mustExist || !r.missing) && warnings)
            warnings->push_back(path + ": cannot read the settings: " + r.why + "; using the defaults");
        return;
    }
    start.read = true;
    settings().read(start.text, path, warnings);
}

bool writeSettingsFile(const std::string& path, const std::string& text, std::string* error, void (*beforeRename)(),
                       const struct stat* keep)
{
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    OutputFile out;
    bool ok = out.open(path, "settings file");
    // Byte for byte: NUL bytes and line ends as they are.
    if (ok && !text.empty() && std::fwrite(text.data(), 1, text.size(), out.stream()) != text.size()) {
        out.markFailed(std::strerror(errno));
        ok = false;
    }
    if (ok && keep) {
        // The new file takes the place of the old with its mode and owner.
        const int fd = fileno(out.stream());
        struct stat now {};
        if (fchmod(fd, keep->st_mode & 07777) != 0 || fstat(fd, &now) != 0 ||
            ((now.st_uid != keep->st_uid || now.st_gid != keep->st_gid) &&
             fchown(fd, keep->st_uid, keep->st_gid) != 0)) {
            out.markFailed(std::string("cannot keep its mode and owner: ") + std::strerror(errno));
            ok = false;
        }
    }
    if (ok && beforeRename) beforeRename();
    if (ok) ok = out.commit();
    if (!ok) {
        if (error) *error = out.error();
        out.abandon(false);
    }
    return ok;
}

bool writeDefaultSettings(const std::string& path, std::string* error)
{
    std::error_code ec;
    if (path.empty()) return *error = "no settings directory: HOME and XDG_CONFIG_HOME are not set", false;
    if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found)
        return *error = path + " already exists; it is left as it is", false;
    return writeSettingsFile(path, defaultSettingsText(), error);
}

bool rewriteSettings(const std::string& path, const std::vector<std::pair<std::string, std::string>>& changes,
                     std::string* warning)
{
    const StartingFile& start = startingFile();
    auto refuse = [&](const std::string& why) {
        return *warning = path + ": " + why + "; it is left as it was", false;
    };
    if (start.path != path || (!start.read && !start.missing)) return refuse("it was not read at the start");
    std::string text;
    const BoundedRead now = readBoundedFile(path, MAX_SETTINGS_BYTES, "settings file", &text);
    if (!now.ok && !(now.missing && start.missing)) return refuse("cannot read it again: " + now.why);
    if (now.ok && text != start.text) {
        // Edited during the game: the edit is kept, and followed unless it
        // touched a value to be written.
        Settings before, after;
        before.read(start.text, "", nullptr);
        after.read(text, "", nullptr);
        for (const auto& change : changes)
            if (before.word(change.first) != after.word(change.first) ||
                (before.line(change.first) > 0) != (after.line(change.first) > 0))
                return refuse(change.first + " was changed in the file during the game");
    }
    for (const auto& change : changes) {
        std::string changed;
        if (!withSetting(text, change.first, change.second, &changed))
            return refuse("the line of " + change.first + " would grow too long");
        text.swap(changed);
    }
    std::string error;
    if (!writeSettingsFile(path, text, &error, nullptr, now.ok ? &now.st : nullptr)) return *warning = error, false;
    return true;
}

void rememberWindowState(const std::string& path, const WindowState& closed, std::vector<std::string>* warnings)
{
    const bool fullscreen = closed.fullscreen;
    const int scale = closed.scale;
    if (path.empty()) return;
    const Settings& s = settings();
    std::vector<std::pair<std::string, std::string>> changes;
    if (fullscreen != s.flag("window.fullscreen"))
        changes.emplace_back("window.fullscreen", fullscreen ? "true" : "false");
    if (scale != 0 && scale != s.number("window.scale")) changes.emplace_back("window.scale", std::to_string(scale));
    if (changes.empty()) return;
    std::string warning;
    if (!rewriteSettings(path, changes, &warning) && warnings)
        warnings->push_back(warning + " (the window state is not remembered)");
}

}  // namespace platform
