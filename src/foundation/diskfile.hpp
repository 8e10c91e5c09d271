#pragma once

#include <fstream>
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
    // waits for a key (not without a terminal) and returns FALSE.
    Bool open(const String& name, AccessType access);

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
    std::fstream stream;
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
