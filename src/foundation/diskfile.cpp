/*
 * Gives byte, short and int access to a file in one of two ways: a file opened to be read is held
 * in memory and served from there, while the other modes go through the stream. The short and int
 * methods are built on the single-byte read and write, so they share their handling of the end and
 * of failures. An object holds one file at a time, and close() resets both ways so that it can be
 * opened again.
 */
#include "foundation/diskfile.hpp"

#include <cctype>
#include <string>

#include "foundation/general.hpp"
#include "platform/files/bounded_read.hpp"
#include "platform/platform.hpp"

namespace {

// Shows the name as the caller gave it, not the mapped path.
void reportFailedOpen(const String& name)
{
    platform::consoleLine((String("DISK ERROR LOADING ") + name).charString());
    platform::consoleLine("PRESS ANY KEY");
    platform::consoleWaitKey();
}

}  // namespace

// A path that starts with a slash after the replacement keeps its case: "GFX\A.PAL" becomes
// "gfx/a.pal", but "\GFX\A.PAL" becomes "/GFX/A.PAL".
std::string DiskFile::mapPath(const char* name)
{
    std::string path(name);
    for (char& c : path)
        if (c == '\\') c = '/';
    if (!path.empty() && path[0] == '/') return path;
    for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return path;
}

DiskFile::~DiskFile()
{
    close();
}

Bool DiskFile::open(const String& name, AccessType access)
{
    // A second open without close() fails and leaves the file already open as it was.
    if (stream.is_open() || reading_) {
        reportFailedOpen(name);
        return FALSE;
    }
    const std::string path = mapPath(name.charString());
    const auto binary = std::ios::binary;
    stream.clear();
    switch (access) {
        case accessRead:
            if (!platform::readBoundedFile(path, MAX_DATA_FILE_BYTES, "data file", &bytes_).ok) {
                reportFailedOpen(name);
                return FALSE;
            }
            // The stream stays closed in this mode, so this flag alone marks the file as open.
            reading_ = true;
            next_ = 0;
            pastEnd_ = false;
            return TRUE;
        case accessWrite:
            stream.open(path, std::ios::out | std::ios::trunc | binary);
            break;
        default:
            // This mode keeps the contents of an existing file but does not create a missing one,
            // hence the second attempt.
            stream.open(path, std::ios::in | std::ios::out | binary);
            if (!stream.is_open()) {
                // Create it, then open it both ways without truncating.
                stream.clear();
                stream.open(path, std::ios::out | binary);
                stream.close();
                stream.clear();
                stream.open(path, std::ios::in | std::ios::out | binary);
            }
            break;
    }
    if (!stream.is_open()) {
        stream.clear();
        reportFailedOpen(name);
        return FALSE;
    }
    return TRUE;
}

Bool DiskFile::read(unsigned char& byte)
{
    if (reading_) {
        if (pastEnd_) return FALSE;
        if (next_ < bytes_.size()) {
            byte = static_cast<unsigned char>(bytes_[next_++]);
            return TRUE;
        }
        byte = 255;
        // Reading the last byte does not set this; only a try beyond it does.
        pastEnd_ = true;
        return FALSE;
    }
    // A failed get() leaves the stream no longer good, so later reads stop here and keep the
    // target, as in the memory case.
    if (!stream.is_open() || !stream.good()) return FALSE;
    char c;
    if (!stream.get(c)) {
        byte = 255;
        return FALSE;
    }
    byte = static_cast<unsigned char>(c);
    return TRUE;
}

Bool DiskFile::write(unsigned char byte)
{
    // A file opened to be read takes no bytes, and reads no more after the try.
    if (reading_) return pastEnd_ = true, FALSE;
    if (!stream.is_open()) return FALSE;
    stream.put(static_cast<char>(byte));
    return stream.good() ? TRUE : FALSE;
}

Bool DiskFile::readShort(unsigned short& value)
{
    unsigned char b0, b1;
    // value changes only when both bytes arrive: 0x34 then 0x12 gives 52 + 256 * 18 = 4660.
    if (!read(b0) || !read(b1)) return FALSE;
    value = static_cast<unsigned short>(b0 + 256 * b1);
    return TRUE;
}

Bool DiskFile::writeShort(unsigned short value)
{
    if (!write(convertToByte(value, 0))) return FALSE;
    return write(convertToByte(value, 1));
}

Bool DiskFile::readInt(unsigned int& value)
{
    unsigned char b[4];
    if (!read(b[0]) || !read(b[1]) || !read(b[2]) || !read(b[3])) return FALSE;
    // The cast drops the sign, so bytes 0 and 1 of 255 give 65535, not -1.
    value = static_cast<std::uint16_t>(convertToInt(b[0], b[1], b[2], b[3]));
    return TRUE;
}

Bool DiskFile::writeInt(unsigned int value)
{
    // The game's int is 16 bits: the upper two bytes carry the sign of bit 15.
    const int v = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    // 40000 becomes -25536 as a 16-bit value and is written as 0x40, 0x9C, 0xFF, 0xFF; readInt
    // gives 40000 again.
    for (int i = 0; i < 4; ++i)
        if (!write(convertToByte(v, i))) return FALSE;
    return TRUE;
}

void DiskFile::close()
{
    if (stream.is_open()) stream.close();
    stream.clear();
    reading_ = false;
    pastEnd_ = false;
    next_ = 0;
    // Swapping with a temporary releases the file's memory, where clear() could keep the capacity.
    std::string().swap(bytes_);
}
