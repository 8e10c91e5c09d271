// Files the game reads whole (settings, pad mappings, the data manifest,
// input scripts): opened without blocking, so a FIFO or a device named in
// their place never hangs the start, taken only when they are regular files,
// and never read past their limit, however they grow while being read.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace platform {

struct BoundedRead {
    bool ok = false;
    bool missing = false;  // no such file (ENOENT): the one failure some readers keep quiet about
    std::string why;       // the reason when not ok: "a directory, not a WHAT", "larger than 1 MB", strerror
    struct stat st {};     // of the file read (ok only)
};

// The whole file at path into *text, at most limit bytes; what names the
// file in the reasons ("script", "settings file").
BoundedRead readBoundedFile(const std::string& path, std::uint64_t limit, const char* what, std::string* text);

// "larger than N MB" (or KB, or bytes), as the reasons above say it.
std::string largerThan(std::uint64_t limit);

}  // namespace platform
