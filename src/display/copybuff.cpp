/*
 * Copies one whole picture between buffers that must not overlap.
 */
#include "display/copybuff.hpp"

#include <cstring>

#include "platform/platform.hpp"

void copyBuffer(const unsigned char* source, unsigned char* destination)
{
    std::memcpy(destination, source, platform::PICTURE_BYTES);
}
