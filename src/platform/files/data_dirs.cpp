/*
 * Finds the data directory in three steps. The environment is first copied into a DataSearch,
 * which dataCandidates turns into an ordered list by working on path text alone. Only
 * findDataDirectory, through holdsGameData, then looks at the disk and stops at the first match.
 */
#include "platform/files/data_dirs.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr const char* GAME_NAME = "soulrescue";
constexpr const char* DEFAULT_DATA_DIRS = "/usr/local/share:/usr/share";

std::string environment(const char* name)
{
    const char* v = std::getenv(name);
    // A std::string cannot be built from the null pointer getenv returns for an unset variable.
    return v ? v : "";
}

bool absolute(const std::string& path)
{
    return !path.empty() && path.front() == '/';
}

std::vector<std::string> splitPathList(const std::string& list)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    // The comparison includes the end so that a trailing colon yields a last empty part; after the
    // final part, from is size + 1 and the loop stops.
    while (from <= list.size()) {
        std::size_t colon = list.find(':', from);
        if (colon == std::string::npos) colon = list.size();
        out.push_back(list.substr(from, colon - from));
        from = colon + 1;
    }
    return out;
}

// Normalised before comparing, so /usr/bin/../share/soulrescue is dropped when
// /usr/share/soulrescue is already listed. Symbolic links are not resolved.
void add(std::vector<std::string>* out, const fs::path& dir)
{
    const std::string text = dir.lexically_normal().string();
    if (std::find(out->begin(), out->end(), text) == out->end()) out->push_back(text);
}

}  // namespace

DataSearch dataSearchFromEnvironment(const std::string& executableDir, const std::string& startDir)
{
    DataSearch s;
    s.executableDir = executableDir;
    s.home = environment("HOME");
    s.xdgDataHome = environment("XDG_DATA_HOME");
    s.xdgDataDirs = environment("XDG_DATA_DIRS");
    s.startDir = startDir;
    return s;
}

std::vector<std::string> dataCandidates(const DataSearch& s)
{
    std::vector<std::string> out;
    if (absolute(s.executableDir)) add(&out, fs::path(s.executableDir) / "data");
    // HOME counts only when XDG_DATA_HOME is empty or relative.
    if (absolute(s.xdgDataHome))
        add(&out, fs::path(s.xdgDataHome) / GAME_NAME);
    else if (absolute(s.home))
        add(&out, fs::path(s.home) / ".local" / "share" / GAME_NAME);
    // The defaults replace an empty list only, not one whose entries are all relative.
    const std::string dirs = s.xdgDataDirs.empty() ? DEFAULT_DATA_DIRS : s.xdgDataDirs;
    for (const std::string& dir : splitPathList(dirs))
        if (absolute(dir)) add(&out, fs::path(dir) / GAME_NAME);
    // <prefix>/bin/soulrescue reads <prefix>/share/soulrescue.
    if (absolute(s.executableDir)) add(&out, fs::path(s.executableDir) / ".." / "share" / GAME_NAME);
    if (absolute(s.startDir)) add(&out, fs::path(s.startDir));
    return out;
}

bool holdsGameData(const std::string& dir)
{
    std::error_code ec;
    // With an error code passed, a folder that cannot be examined counts as absent instead of
    // throwing.
    for (const char* folder : GAME_DATA_FOLDERS)
        if (fs::is_directory(fs::path(dir) / folder, ec)) return true;
    return false;
}

std::string findDataDirectory(const DataSearch& search)
{
    for (const std::string& dir : dataCandidates(search))
        if (holdsGameData(dir)) return dir;
    return "";
}

}  // namespace platform
