// Screenshots: the last presented picture through the palette, as PNG.
#include "platform/output/png.hpp"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/output/output_file.hpp"
#include "platform/picture/display.hpp"
#include "platform/replay/inspection.hpp"

namespace platform {
namespace {

// The caller reports a failure in one line of its own.
[[noreturn]] void quietError(png_structp png, png_const_charp)
{
    // libpng requires that its error handler never returns, so this jumps back to the setjmp in
    // encodePng, which frees the write structs and returns false.
    png_longjmp(png, 1);
}

// Passing a handler that does nothing keeps libpng from printing its warnings to standard error,
// as its default handler would.
void quietWarning(png_structp, png_const_charp) {}

// Every write of libpng is checked by libpng itself (a short write ends the
// image with an error); the flush and the close are checked by the file.
bool encodePng(std::FILE* file, int width, int height, std::vector<png_bytep>& rows)
{
    // Cleared so that writePng can tell the causes apart after a failure: a non-zero errno is put
    // into words with strerror, and 0 selects the fixed text about encoding.
    errno = 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // An error in one of the libpng calls below comes back here with a non-zero value. png and
    // info are not assigned after this point, so they still hold their values after the jump, and
    // the row vector belongs to the caller, so the jump skips no destructor.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool encodeRgbPng(std::FILE* file, int width, int height, const unsigned char* rgb)
{
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    // The cast only satisfies libpng's non-const row type; encoding reads the rows. With a width
    // of 320, row 2 starts at byte 2 * 320 * 3 = 1920.
    for (int y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(rgb + static_cast<std::size_t>(y) * width * 3);
    return encodePng(file, width, height, rows);
}

bool readRgbaPng(const std::string& path, int maxSide, int* width, int* height, std::vector<unsigned char>* rgba)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Only the header has been read here, so an oversized picture is refused before its pixels are
    // allocated. A maxSide of 256 limits the buffer below to 256 * 256 * 4 = 262144 bytes.
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(maxSide) ||
        image.height > static_cast<png_uint_32>(maxSide)) {
        png_image_free(&image);
        return false;
    }
    // Must be set before PNG_IMAGE_SIZE, which computes the buffer size from it; libpng then
    // converts whatever layout the file has to four bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    // The caller's width, height and pixels are assigned only after this succeeds, so a failed
    // read leaves them as they were.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    *rgba = std::move(pixels);
    return true;
}

bool writePng(const std::string& path, std::string* error)
{
    std::uint32_t palette[256];
    paletteArgb(palette);
    std::vector<std::uint32_t> argb(PICTURE_BYTES);
    convertPicture(lastPicture().data(), palette, argb.data());
    std::vector<png_byte> rgb(PICTURE_BYTES * 3);
    for (int i = 0; i < PICTURE_BYTES; ++i) {
        // The narrowing casts keep the low byte of each shift: 0xFF102030 becomes 0x10, 0x20,
        // 0x30, and the alpha is dropped.
        rgb[i * 3] = static_cast<png_byte>(argb[i] >> 16);
        rgb[i * 3 + 1] = static_cast<png_byte>(argb[i] >> 8);
        rgb[i * 3 + 2] = static_cast<png_byte>(argb[i]);
    }

    std::vector<png_bytep> rows(PICTURE_HEIGHT);
    for (int y = 0; y < PICTURE_HEIGHT; ++y) rows[y] = rgb.data() + y * PICTURE_WIDTH * 3;

    OutputFile file;
    bool ok = file.open(path, "screenshot");
    if (ok && !encodePng(file.stream(), PICTURE_WIDTH, PICTURE_HEIGHT, rows)) {
        // libpng stops at the first short write, which left its reason in errno.
        file.markFailed(errno != 0 ? std::strerror(errno) : "the image could not be encoded");
        ok = false;
    }
    // Reached with ok still true only after a complete encoding; a commit that fails takes the
    // same way out below as a failed open or encoding.
    if (ok) ok = file.commit();
    if (!ok) {
        // The reason is copied out before the file is abandoned.
        if (error) *error = file.error();
        file.abandon(false);
    }
    return ok;
}

}  // namespace platform
