/*
 * Makes the list of data files and checks a data tree against it. For writing, scanDataTree()
 * walks and hashes the folders and formatManifest() turns the entries into text. For checking,
 * checkGameData() finds the list with manifestPath(), reads it with a size limit, and passes it
 * through parseManifest() and compareDataTree(), whose result becomes warnings or a refusal. Both
 * directions share the heading, the line layout and hashFile(), so a change to one of these makes
 * manifests already written unreadable or different.
 */
#include "flow/manifest.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/files/bounded_read.hpp"
#include "platform/files/data_dirs.hpp"
#include "platform/input/keys.hpp"
#include "platform/replay/replay.hpp"

namespace fs = std::filesystem;

namespace {

// parseManifest() compares the whole first line with this text, so any edit here makes it reject
// existing manifests and the data then goes unchecked.
const char* const HEADING = "# soulrescue data manifest: size, 64-bit FNV-1a hash, name";

constexpr std::uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr std::uint64_t FNV_PRIME = 1099511628211ull;

std::string hex(std::uint64_t v)
{
    // Sixteen digits and the terminating null. The zero padding matters because parseManifest()
    // accepts exactly 16 digits: 255 becomes 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, v);
    return text;
}

}  // namespace

// Reads the file in pieces and carries the hash from one to the next, so the result does not
// depend on how the reads are split. *size and *hash are written only on success.
bool hashFile(const std::string& path, std::uint64_t* size, std::uint64_t* hash)
{
    // Without blocking: a FIFO in the tree is no file to hash.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    // Asks about the open descriptor and not the path, so the file tested is the one that is read.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::uint64_t h = FNV_OFFSET, n = 0;
    char buffer[65536];
    while (ok) {
        // A quit signal ends a long hash at once.
        if (platform::quitRequested()) ok = false;
        // After a quit request this yields 0 without reading; the loop breaks with ok false and
        // the function fails.
        const ssize_t got = ok ? ::read(fd, buffer, sizeof buffer) : 0;
        if (got == 0) break;
        if (got < 0) {
            // An interrupted read is tried again; any other error clears ok, which ends the loop.
            ok = errno == EINTR;
            continue;
        }
        for (ssize_t i = 0; i < got; ++i) {
            // The cast keeps bytes from 0x80 up from being sign-extended where char is signed:
            // 0xFF must change only the low eight bits, not all 64. The XOR comes before the
            // multiplication, as FNV-1a requires.
            h ^= static_cast<unsigned char>(buffer[i]);
            h *= FNV_PRIME;
        }
        n += static_cast<std::uint64_t>(got);
    }
    ::close(fd);
    if (!ok) return false;
    *size = n;
    *hash = h;
    return true;
}

std::vector<ManifestEntry> scanDataTree(const std::string& root)
{
    std::vector<ManifestEntry> entries;
    for (const char* folder : platform::GAME_DATA_FOLDERS) {
        std::error_code ec;
        const fs::path top = fs::path(root) / folder;
        // With the error_code overloads a missing folder adds no entries instead of throwing.
        // increment() sets ec afresh, so an error on one file skips only that file.
        for (auto it = fs::recursive_directory_iterator(top, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            ManifestEntry e;
            e.name = fs::relative(it->path(), root, ec).generic_string();
            if (!ec && hashFile(it->path().string(), &e.size, &e.hash)) entries.push_back(e);
        }
    }
    // Directory order is unspecified; sorting gives the same text for the same tree.
    std::sort(entries.begin(), entries.end(),
              [](const ManifestEntry& a, const ManifestEntry& b) { return a.name < b.name; });
    return entries;
}

std::string formatManifest(const std::vector<ManifestEntry>& entries)
{
    std::string text = std::string(HEADING) + "\n";
    for (const ManifestEntry& e : entries) text += std::to_string(e.size) + " " + hex(e.hash) + " " + e.name + "\n";
    return text;
}

namespace {

bool allDigits(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool lowerHex(const std::string& s)
{
    // Unlike allDigits() this accepts an empty string; the caller's test for 16 characters rules
    // that out.
    return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

bool dataFileName(const std::string& name)
{
    // Printable, '/' separated, below one of the game's folders, never up.
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    // Bytes from 0x80 up are refused whether char is signed or not: as negative values they fall
    // under the first test, otherwise under the second.
    for (char c : name)
        if (c <= 0x20 || c >= 0x7F || c == '\\') return false;
    std::size_t from = 0;
    bool first = true;
    // Walks the parts between slashes. For "a/b" it takes "a" from 0 to 1 and "b" from 2 to 3,
    // then from is 4 and the loop ends. In "a//b" the second part is empty, so the name is
    // refused.
    while (from <= name.size()) {
        const std::size_t slash = std::min(name.find('/', from), name.size());
        const std::string part = name.substr(from, slash - from);
        if (part.empty() || part == "." || part == "..") return false;
        if (first && std::none_of(std::begin(platform::GAME_DATA_FOLDERS), std::end(platform::GAME_DATA_FOLDERS),
                                  [&](const char* folder) { return part == folder; }))
            return false;
        first = false;
        from = slash + 1;
    }
    return true;
}

bool parseManifest(const std::string& text, std::vector<ManifestEntry>* entries, std::string* error,
                   std::vector<std::string>* badLines)
{
    std::size_t at = 0;
    // Gives the next line without its newline. A last line lacking a newline still counts, and a
    // final newline adds no empty line.
    auto nextLine = [&](std::string* line) {
        if (at >= text.size()) return false;
        const std::size_t end = std::min(text.find('\n', at), text.size());
        *line = text.substr(at, end - at);
        at = end + 1;
        return true;
    };
    std::string line;
    if (!nextLine(&line) || line != HEADING) {
        *error = "it does not begin with the manifest heading";
        return false;
    }
    std::vector<ManifestEntry> out;
    for (int number = 2; nextLine(&line); ++number) {
        // SIZE, one space, 16 hex digits, one space, the name (the rest).
        const std::size_t one = line.find(' '), two = one == std::string::npos ? one : line.find(' ', one + 1);
        // In "12 00000000000000ff a/b" the spaces are at 2 and 19, so the size is "12" and the
        // hash is the 16 characters from 3 on.
        const std::string size = line.substr(0, one);
        const std::string hash = one == std::string::npos ? "" : line.substr(one + 1, two - one - 1);
        ManifestEntry e;
        // At most 19 digits keeps the size below 2^64, so strtoull() below cannot overflow.
        if (two == std::string::npos || !allDigits(size) || size.size() > 19 || hash.size() != 16 || !lowerHex(hash)) {
            if (badLines)
                badLines->push_back("line " + std::to_string(number) +
                                    " is not 'SIZE HASH NAME': " + platform::quotedText(line));
            continue;
        }
        e.name = line.substr(two + 1);
        if (!dataFileName(e.name)) {
            if (badLines)
                badLines->push_back("line " + std::to_string(number) +
                                    " names no file of the data folder: " + platform::quotedText(e.name));
            continue;
        }
        e.size = std::strtoull(size.c_str(), nullptr, 10);
        e.hash = std::strtoull(hash.c_str(), nullptr, 16);
        out.push_back(e);
    }
    *entries = std::move(out);
    return true;
}

namespace {

// The folder's own real path and a file's, so that a link out of it is seen
// without the file it leads to ever being opened.
std::string realPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? resolved : "";
}

// The character after the prefix must be a slash: for the root "/data", "/data/x" is inside but
// "/database/x" is not. An empty path, which realPath() returns on failure, is never inside.
bool inside(const std::string& real, const std::string& realRoot)
{
    return !real.empty() && !realRoot.empty() && real.size() > realRoot.size() &&
           real.compare(0, realRoot.size(), realRoot) == 0 && (realRoot == "/" || real[realRoot.size()] == '/');
}

}  // namespace

// Each entry handled is either missing, outside or counted in present, and a present one may also
// be in differing. After a quit request the result is partial, so the caller must test for that
// before using it.
DataComparison compareDataTree(const std::vector<ManifestEntry>& manifest, const std::string& root)
{
    DataComparison c;
    const std::string realRoot = realPath(root);
    for (const ManifestEntry& want : manifest) {
        if (platform::quitRequested()) break;
        const fs::path path = fs::path(root) / want.name;
        std::error_code ec;
        // symlink_status() looks at the link itself; the second test makes a link whose target
        // does not exist count as missing.
        if (!fs::exists(fs::symlink_status(path, ec)) ||
            (fs::is_symlink(fs::symlink_status(path, ec)) && !fs::exists(path, ec))) {
            c.missing.push_back(want.name);
            continue;
        }
        // Must come before hashFile(), whose open() would follow the link.
        if (!inside(realPath(path.string()), realRoot)) {
            c.outside.push_back(want.name);
            continue;
        }
        // Counted before the contents are compared, so even damaged files show that this folder
        // holds game data.
        ++c.present;
        std::uint64_t size = 0, hash = 0;
        if (!hashFile(path.string(), &size, &hash))
            c.differing.push_back({want.name, "it cannot be read as a file"});
        else if (size != want.size)
            c.differing.push_back({want.name, std::to_string(size) + " bytes, not " + std::to_string(want.size)});
        else if (hash != want.hash)
            c.differing.push_back({want.name, "other bytes of the same size"});
    }
    return c;
}

std::string manifestPath(const std::string& exeDir, const std::string& dataDir)
{
    // Beside the program in the build tree; an install keeps it in its data folder.
    std::error_code ec;
    // One that is there but no regular file is the one in use, and warned about.
    if (!exeDir.empty() && fs::exists(fs::symlink_status(fs::path(exeDir) / MANIFEST_FILE, ec)))
        return (fs::path(exeDir) / MANIFEST_FILE).string();
    return (fs::path(dataDir) / MANIFEST_FILE).string();
}

bool checkGameData(const std::string& exeDir, std::string* error)
{
    error->clear();
    std::error_code ec;
    const std::string manifestPath = ::manifestPath(exeDir, fs::current_path(ec).string());
    std::string text;
    const platform::BoundedRead r = platform::readBoundedFile(manifestPath, MAX_MANIFEST_BYTES, "data manifest", &text);
    // No manifest at all passes silently; one that is there but cannot be read passes with a
    // warning.
    if (!r.ok) {
        if (!r.missing)
            std::fprintf(stderr, "soulrescue: warning: the data is not checked: %s: %s\n", manifestPath.c_str(),
                         r.why.c_str());
        return true;
    }
    std::vector<ManifestEntry> manifest;
    std::vector<std::string> badLines;
    std::string why;
    if (!parseManifest(text, &manifest, &why, &badLines)) {
        std::fprintf(stderr, "soulrescue: warning: the data is not checked: %s is no data manifest: %s\n",
                     manifestPath.c_str(), why.c_str());
        return true;
    }
    for (const std::string& bad : badLines)
        std::fprintf(stderr, "soulrescue: warning: %s: %s; the line is left out\n", manifestPath.c_str(), bad.c_str());
    const fs::path here = fs::current_path(ec);
    const DataComparison c = compareDataTree(manifest, here.string());
    // Must precede the test of c.present: a comparison cut short may have found nothing yet and
    // would be reported as a folder without game data.
    if (platform::quitRequested()) return false;  // *error empty: the caller ends as a signal asks
    // A single file found is enough to go on with warnings. A manifest without usable lines
    // refuses nothing, since there was nothing to find.
    if (c.present == 0 && !manifest.empty()) {
        *error = "no game data in " + here.string() + ": none of the game's " + std::to_string(manifest.size()) +
                 " data files is there (--data DIR names the folder that holds palettes/, resource/ and sprites/)";
        return false;
    }
    for (const std::string& name : c.missing)
        std::fprintf(stderr, "soulrescue: warning: data file %s is missing\n", name.c_str());
    for (const std::string& name : c.outside)
        std::fprintf(stderr, "soulrescue: warning: data file %s leads out of the data folder; it is not read\n",
                     name.c_str());
    for (const DataDifference& d : c.differing)
        std::fprintf(stderr, "soulrescue: warning: data file %s differs from the one built: %s\n", d.name.c_str(),
                     d.how.c_str());
    return true;
}
