#include "flow/manifest.hpp"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/data_dirs.hpp"

namespace fs = std::filesystem;

namespace {

const char* const HEADING = "# soulrescue data manifest: size, 64-bit FNV-1a hash, name";

constexpr std::uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr std::uint64_t FNV_PRIME = 1099511628211ull;

std::string hex(std::uint64_t v)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, v);
    return text;
}

}  // namespace

bool hashFile(const std::string& path, std::uint64_t* size, std::uint64_t* hash)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::uint64_t h = FNV_OFFSET, n = 0;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        const std::streamsize got = in.gcount();
        for (std::streamsize i = 0; i < got; ++i) {
            h ^= static_cast<unsigned char>(buffer[i]);
            h *= FNV_PRIME;
        }
        n += static_cast<std::uint64_t>(got);
    }
    if (in.bad()) return false;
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
        for (auto it = fs::recursive_directory_iterator(top, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            ManifestEntry e;
            e.name = fs::relative(it->path(), root, ec).generic_string();
            if (!ec && hashFile(it->path().string(), &e.size, &e.hash)) entries.push_back(e);
        }
    }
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

bool parseManifest(const std::string& text, std::vector<ManifestEntry>* entries, std::string* error)
{
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != HEADING) {
        *error = "it does not begin with the manifest heading";
        return false;
    }
    std::vector<ManifestEntry> out;
    for (int number = 2; std::getline(in, line); ++number) {
        ManifestEntry e;
        char hash[17] = {};
        int used = 0;
        unsigned long long size = 0;
        // The name is the rest of the line and never empty.
        if (std::sscanf(line.c_str(), "%llu %16[0-9a-f] %n", &size, hash, &used) != 2 || used == 0 ||
            static_cast<std::size_t>(used) >= line.size() || std::char_traits<char>::length(hash) != 16) {
            *error = "line " + std::to_string(number) + " is not 'SIZE HASH NAME'";
            return false;
        }
        e.size = size;
        e.hash = std::strtoull(hash, nullptr, 16);
        e.name = line.substr(static_cast<std::size_t>(used));
        out.push_back(e);
    }
    *entries = std::move(out);
    return true;
}

DataComparison compareDataTree(const std::vector<ManifestEntry>& manifest, const std::string& root)
{
    DataComparison c;
    for (const ManifestEntry& want : manifest) {
        const fs::path path = fs::path(root) / want.name;
        std::error_code ec;
        if (!fs::exists(path, ec)) {
            c.missing.push_back(want.name);
            continue;
        }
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
    if (!exeDir.empty() && fs::is_regular_file(fs::path(exeDir) / MANIFEST_FILE, ec))
        return (fs::path(exeDir) / MANIFEST_FILE).string();
    return (fs::path(dataDir) / MANIFEST_FILE).string();
}

bool checkGameData(const std::string& exeDir, std::string* error)
{
    std::error_code ec;
    const fs::path manifestPath = ::manifestPath(exeDir, fs::current_path(ec).string());
    if (!fs::is_regular_file(manifestPath, ec)) return true;
    std::ifstream in(manifestPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<ManifestEntry> manifest;
    std::string why;
    if (!parseManifest(text.str(), &manifest, &why)) {
        std::fprintf(stderr, "soulrescue: warning: the data is not checked: %s is no data manifest: %s\n",
                     manifestPath.c_str(), why.c_str());
        return true;
    }
    const fs::path here = fs::current_path(ec);
    const DataComparison c = compareDataTree(manifest, here.string());
    if (c.present == 0 && !manifest.empty()) {
        *error = "no game data in " + here.string() + ": none of the game's " + std::to_string(manifest.size()) +
                 " data files is there (--data DIR names the folder that holds palettes/, resource/ and sprites/)";
        return false;
    }
    for (const std::string& name : c.missing)
        std::fprintf(stderr, "soulrescue: warning: data file %s is missing\n", name.c_str());
    for (const DataDifference& d : c.differing)
        std::fprintf(stderr, "soulrescue: warning: data file %s differs from the one built: %s\n", d.name.c_str(),
                     d.how.c_str());
    return true;
}
