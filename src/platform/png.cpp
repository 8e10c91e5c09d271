// Screenshots: the last presented picture through the palette, as PNG.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/platform.hpp"

namespace platform {
namespace {

// Closes the file on each way out of writePng, as libpng leaves a FILE given to png_init_io to its
// caller.
struct File {
    std::FILE* f;
    ~File()
    {
        if (f) std::fclose(f);
    }
};

}  // namespace

bool writePng(const std::string& path)
{
    std::uint32_t palette[256];
    paletteArgb(palette);
    std::vector<std::uint32_t> argb(PICTURE_BYTES);
    convertPicture(lastPicture().data(), palette, argb.data());
    std::vector<png_byte> rgb(PICTURE_BYTES * 3);
    for (int i = 0; i < PICTURE_BYTES; ++i) {
        // The shifts drop the alpha byte and do not depend on the machine's byte order: 0xFF102030
        // is stored as 0x10, 0x20, 0x30.
        rgb[i * 3] = static_cast<png_byte>(argb[i] >> 16);
        rgb[i * 3 + 1] = static_cast<png_byte>(argb[i] >> 8);
        rgb[i * 3 + 2] = static_cast<png_byte>(argb[i]);
    }

    File file{std::fopen(path.c_str(), "wb")};
    if (!file.f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_bytep> rows(PICTURE_HEIGHT);
    for (int y = 0; y < PICTURE_HEIGHT; ++y) rows[y] = rgb.data() + y * PICTURE_WIDTH * 3;
    // libpng reports an error in the calls below by jumping back here with a nonzero value. The
    // vectors and the file are set up before this point, so the jump skips no destructor and the
    // return releases them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.f);
    png_set_IHDR(png, info, PICTURE_WIDTH, PICTURE_HEIGHT, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    // Pushes out the buffered bytes while a failure, such as a full disk, can still be returned; a
    // destructor has no result to give.
    return std::fflush(file.f) == 0;
}

}  // namespace platform
