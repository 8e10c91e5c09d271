// Frame hashes for replay checks: two builds that present the same pictures
// in the same colours print the same lines.
#include <cinttypes>
#include <cstdio>

#include "platform/console/console.hpp"
#include "platform/picture/display.hpp"
#include "platform/replay/inspection.hpp"
#include "platform/replay/replay.hpp"

namespace platform {
namespace {

constexpr std::uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr std::uint64_t FNV_PRIME = 1099511628211ull;
constexpr int DAC_BYTES = 768;

std::uint64_t every = 0;

std::uint64_t fnv1a(std::uint64_t h, const unsigned char* bytes, int count)
{
    for (int i = 0; i < count; ++i) {
        h ^= bytes[i];
        h *= FNV_PRIME;
    }
    return h;
}

}  // namespace

void setHashEvery(std::uint64_t n)
{
    every = n;
}

std::uint64_t hashEvery()
{
    return every;
}

std::uint64_t frameHash(const unsigned char* picture, const unsigned char* dac, unsigned char pelMask)
{
    std::uint64_t h = fnv1a(FNV_OFFSET, picture, PICTURE_BYTES);
    h = fnv1a(h, dac, DAC_BYTES);
    return fnv1a(h, &pelMask, 1);
}

std::string hashLine(std::uint64_t frame, std::uint64_t hash)
{
    char text[64];
    std::snprintf(text, sizeof text, "hash %" PRIu64 " %016" PRIx64, frame, hash);
    return text;
}

void hashPresentedFrame(std::uint64_t frame)
{
    if (every == 0 || frame % every != 0) return;
    // The DAC holds six-bit values already: writeDacEntries keeps no more.
    const std::uint64_t h = frameHash(lastPicture().data(), currentDac().data(), currentPelMask());
    // Flushed at once: a watchdog reads these lines to see the frames advance.
    consoleLine(hashLine(frame, h).c_str());
}

}  // namespace platform
