// Indexed pictures into 0xAARRGGBB pixels, one function per instruction set.
// convertPicture (display.hpp) runs the active path (platform/simd.hpp).
#pragma once

#include <cstdint>

#include "platform/picture/simd.hpp"

namespace platform {

// The conversion with the code of `path`, or of the widest path below it that
// this build has and the processor runs; every path gives the same pixels.
void convertPicture(SimdPath path, const unsigned char* picture, const std::uint32_t palette[256], std::uint32_t* out);

// The per-set code (x86 builds only); each needs its instruction set.
void convertPictureAvx2(const unsigned char* picture, const std::uint32_t palette[256], std::uint32_t* out);
void convertPictureAvx512vbmi(const unsigned char* picture, const std::uint32_t palette[256], std::uint32_t* out);

}  // namespace platform
