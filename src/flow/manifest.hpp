// The manifest of the game's data files, written by the build beside the
// data tree: name, size and hash of every file below the folders the game
// reads. At start the game compares the tree it found with it, so that a
// damaged or incomplete tree is told apart from the one that was built
// (modified data is allowed: a difference is a warning), and a folder that
// holds none of the game's files is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where the build writes it, relative to the directory of the executable;
// an install puts it into the data folder.
inline constexpr const char* MANIFEST_FILE = "data.manifest";

struct ManifestEntry {
    std::string name;  // relative to the data tree, '/' separated, as the game maps it
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
};

// Size and hash (64-bit FNV-1a) of a regular file; false if it cannot be read.
bool hashFile(const std::string& path, std::uint64_t* size, std::uint64_t* hash);

// Every file below the game's folders of the tree at `root`, sorted by name.
std::vector<ManifestEntry> scanDataTree(const std::string& root);

// A manifest is small: a larger file is not read (a warning).
inline constexpr std::uint64_t MAX_MANIFEST_BYTES = 1024 * 1024;

// One line per file, "SIZE HASH NAME", after a heading line.
std::string formatManifest(const std::vector<ManifestEntry>& entries);
// A name the manifest may give: a relative path below one of the game's data
// folders, of printable characters, with no empty, "." or ".." part.
bool dataFileName(const std::string& name);
// False with a one-line reason for text that is not a manifest (no heading).
// A line that is no "SIZE HASH NAME", or whose name is no dataFileName, is
// left out, one line naming it (quoted, escaped) in *badLines.
bool parseManifest(const std::string& text, std::vector<ManifestEntry>* entries, std::string* error,
                   std::vector<std::string>* badLines = nullptr);

struct DataDifference {
    std::string name;
    std::string how;  // "32002 bytes, not 64004", ...
};
struct DataComparison {
    std::vector<std::string> missing;
    std::vector<std::string> outside;  // links that lead out of the tree: never opened
    std::vector<DataDifference> differing;
    std::size_t present = 0;  // files of the manifest found, alike or not
};
// The tree at `root` against the manifest; a quit request ends it early.
DataComparison compareDataTree(const std::vector<ManifestEntry>& manifest, const std::string& root);

// The manifest the start-up check reads: beside the executable in exeDir
// when there is one, else the one in the data folder.
std::string manifestPath(const std::string& exeDir, const std::string& dataDir);

// The start-up check of the working directory against the manifest beside
// the executable in `exeDir`, else the one in the working directory itself
// (where an install keeps it): one warning line on standard error per file
// missing or different. False, with the reason in *error, when none of the
// manifest's files is there. With no readable manifest there is nothing to
// compare against and the check passes. A quit signal during the check ends
// it at once: false with *error empty.
bool checkGameData(const std::string& exeDir, std::string* error);
