/*
 * Opens the path, checks what was opened, then reads it in chunks up to the limit. The reason text
 * also steers the flow: the first one set ends the read loop, and an empty one at the end means
 * success. A failed read hands back empty text, never a part of the file.
 */
#include "platform/files/bounded_read.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

std::string largerThan(std::uint64_t limit)
{
    // Only exact multiples use the larger unit: 1048576 gives 1 MB, while 1536 gives 1536 bytes.
    if (limit >= 1024 * 1024 && limit % (1024 * 1024) == 0) return "larger than " + std::to_string(limit >> 20) + " MB";
    if (limit >= 1024 && limit % 1024 == 0) return "larger than " + std::to_string(limit >> 10) + " KB";
    return "larger than " + std::to_string(limit) + " bytes";
}

BoundedRead readBoundedFile(const std::string& path, std::uint64_t limit, const char* what, std::string* text)
{
    BoundedRead r;
    text->clear();
    // O_NONBLOCK: opening a FIFO without a writer would wait for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        r.missing = errno == ENOENT;
        r.why = std::strerror(errno);
        return r;
    }
    // Asks the open descriptor, not the path, so the file checked is the file read.
    if (fstat(fd, &r.st) != 0)
        r.why = std::strerror(errno);
    else if (S_ISDIR(r.st.st_mode))
        r.why = std::string("a directory, not a ") + what;
    else if (!S_ISREG(r.st.st_mode))
        r.why = "not a regular file";
    else if (static_cast<std::uint64_t>(r.st.st_size) > limit)
        r.why = largerThan(limit);
    char buffer[65536];
    while (r.why.empty()) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        // An interrupted read sets no reason, so the loop tries again.
        if (got < 0 && errno != EINTR) r.why = std::strerror(errno);
        if (got <= 0) continue;
        // Also when it grows while being read.
        if (text->size() + static_cast<std::size_t>(got) > limit)
            r.why = largerThan(limit);
        else
            text->append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    r.ok = r.why.empty();
    if (!r.ok) text->clear();
    return r;
}

}  // namespace platform
