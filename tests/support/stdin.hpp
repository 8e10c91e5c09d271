// Standard input read from elsewhere for one scope: from /dev/null, so that
// a wait for a key returns at once even when the tests run in a terminal,
// or from a descriptor the test feeds.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace support {

class ScopedStdin {
  public:
    ScopedStdin() : saved_(::dup(STDIN_FILENO))
    {
        const int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, STDIN_FILENO);
        ::close(devNull);
    }
    explicit ScopedStdin(int fd) : saved_(::dup(STDIN_FILENO)) { ::dup2(fd, STDIN_FILENO); }
    ~ScopedStdin()
    {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }
    ScopedStdin(const ScopedStdin&) = delete;
    ScopedStdin& operator=(const ScopedStdin&) = delete;

  private:
    int saved_;
};

}  // namespace support
