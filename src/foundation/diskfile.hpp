#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <type_traits>

#include "foundation/enums.hpp"
#include "foundation/string.hpp"

enum AccessType { accessRead = 0, accessWrite = 1, accessReadWrite = 2 };

// The one gateway to binary files: little-endian byte, short (2 bytes) and
// int (4 bytes, 16 bits of information) primitives. Names with backslashes
// are mapped to this system's separator when opened.
class DiskFile {
  public:
    DiskFile() = default;
    ~DiskFile();
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    // On failure reports "DISK ERROR LOADING <name>" / "PRESS ANY KEY",
    // waits for a key (not without a terminal) and returns FALSE. A file
    // opened to be read is read whole, without blocking: it must be a
    // regular file of at most MAX_DATA_FILE_BYTES (a FIFO, a device or a
    // folder in its place is such a failure, not a wait or an endless read).
    Bool open(const String& name, AccessType access);
    static constexpr std::uint64_t MAX_DATA_FILE_BYTES = 16ull * 1024 * 1024;

    // The first read past the end stores 255; later ones leave the target.
    Bool read(unsigned char& byte);
    Bool write(unsigned char byte);
    Bool readShort(unsigned short& value);
    Bool writeShort(unsigned short value);
    // Stores the 16-bit value of bytes 0 and 1; bytes 2 and 3 are ignored.
    Bool readInt(unsigned int& value);
    // Low byte, high byte, then two bytes of the sign of bit 15.
    Bool writeInt(unsigned int value);
    void close();

    // The body every loader and writer shares: opens name, hands the open
    // file to use and closes it again. FALSE when it cannot be opened (after
    // open's report), otherwise what use returns (TRUE if it returns nothing).
    template <typename Use>
    static Bool withFile(const String& name, AccessType access, Use&& use);

    // The name as this system opens it: '\' to '/', a relative path folded
    // to lower case (the names were case-blind).
    static std::string mapPath(const char* name);

  private:
    std::fstream stream;  // written files
    // A file opened to be read: its bytes, the next one, and whether a read
    // has gone past the end (every later read then fails).
    std::string bytes_;
    std::size_t next_ = 0;
    bool reading_ = false, pastEnd_ = false;
};

template <typename Use>
Bool DiskFile::withFile(const String& name, AccessType access, Use&& use)
{
    DiskFile file;
    if (!file.open(name, access)) return FALSE;
    Bool ok = TRUE;
    if constexpr (std::is_void_v<std::invoke_result_t<Use&, DiskFile&>>)
        use(file);
    else
        ok = use(file);
    file.close();
    return ok;
}
