#pragma once

#include <fstream>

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

    // The name as this system opens it: '\' to '/', a relative path folded
    // to lower case (the names were case-blind).
    static std::string mapPath(const char* name);

  private:
    std::fstream stream;
};
