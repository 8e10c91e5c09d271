/*
 * Writes under a temporary name and renames it over the target at the end, or writes straight into
 * a target that exists and is not a regular file. open picks the path and the mode, data goes
 * through writeLine or the raw stream, then commit or abandon ends it. The first failure stays in
 * error_ until the next open; while it is set, writeLine refuses and commit does not rename.
 */
#include "platform/output/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace platform {

OutputFile::~OutputFile()
{
    abandon(true);
}

bool OutputFile::fail(const std::string& reason)
{
    if (error_.empty()) error_ = std::string("cannot write the ") + what_ + " " + target_ + ": " + reason;
    return false;
}

bool OutputFile::open(const std::string& target, const char* what)
{
    abandon(true);
    target_ = target;
    // Only the pointer is kept, so the text must outlive its use in fail; a string literal does.
    what_ = what;
    error_.clear();
    // Through a symbolic link the file it names is replaced, not the link.
    struct stat st {};
    std::string real = target;
    if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(target.c_str(), resolved)) real = resolved;
    }
    const bool exists = stat(real.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return fail(std::strerror(EISDIR));
    direct_ = exists && !S_ISREG(st.st_mode);
    temp_ = direct_ ? real : real + ".part";
    if (direct_) {
        file_ = std::fopen(temp_.c_str(), "w");
    } else {
        // A fresh file of our own: never through a link left in its place.
        std::remove(temp_.c_str());
        // O_EXCL makes this fail if the name exists again after the remove.
        const int fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            file_ = fdopen(fd, "w");
            if (!file_) {
                ::close(fd);
                std::remove(temp_.c_str());
            }
        }
    }
    if (!file_) {
        const int why = errno;
        temp_.clear();
        return fail(std::strerror(why));
    }
    // Set only on success: commit then renames over the resolved path, while an error from open
    // names the path as given.
    target_ = real;
    return true;
}

bool OutputFile::writeLine(const std::string& line)
{
    if (!file_ || failed()) return false;
    if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF || std::fflush(file_) != 0)
        return fail(std::strerror(errno));
    return true;
}

bool OutputFile::commit()
{
    if (!file_) return !failed();
    const bool flushed = std::fflush(file_) == 0 && !std::ferror(file_);
    // Saved before fclose, which may change errno.
    const int flushErrno = errno;
    const bool closed = std::fclose(file_) == 0;
    const int closeErrno = errno;
    file_ = nullptr;
    if (!flushed) fail(std::strerror(flushErrno));
    if (!closed) fail(std::strerror(closeErrno));
    if (!failed() && !direct_ && std::rename(temp_.c_str(), target_.c_str()) != 0) fail(std::strerror(errno));
    // After a failure temp_ is kept, so that a following abandon(false) can still find the file
    // and remove it.
    if (!failed()) temp_.clear();
    return !failed();
}

void OutputFile::abandon(bool keep)
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!keep && !direct_ && !temp_.empty()) std::remove(temp_.c_str());
    temp_.clear();
}

std::string writeWholeFile(const std::string& target, const std::string& bytes, const char* what)
{
    OutputFile out;
    if (out.open(target, what)) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), out.stream()) != bytes.size())
            out.markFailed(std::strerror(errno));
        out.commit();
    }
    out.abandon(false);
    return out.error();
}

}  // namespace platform
