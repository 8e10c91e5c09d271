// Writes the manifest of the game's data files (see flow/manifest.hpp).
//   data-manifest DATA_DIR OUT_FILE
#include <cstdio>
#include <fstream>
#include <string>

#include "flow/manifest.hpp"

// Writes the manifest of a data directory, returning 2 for wrong usage and 1 for an empty scan or
// a failed write.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: data-manifest DATA_DIR OUT_FILE\n");
        return 2;
    }
    const std::vector<ManifestEntry> entries = scanDataTree(argv[1]);
    if (entries.empty()) {
        std::fprintf(stderr, "data-manifest: no game data files below %s\n", argv[1]);
        return 1;
    }
    // The inner block closes this neighbour of the target before the rename, so an older manifest
    // stays whole until the new one takes its place.
    const std::string part = std::string(argv[2]) + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << formatManifest(entries);
        if (!out.flush()) {
            std::fprintf(stderr, "data-manifest: cannot write %s\n", part.c_str());
            return 1;
        }
    }
    if (std::rename(part.c_str(), argv[2]) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
