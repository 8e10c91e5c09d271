/*
 * Compares the picture converter's SIMD paths, pixel by pixel, with a palette lookup and with the
 * plain path. One seeded generator fills the pictures and another the palettes, so a failure
 * repeats on the next run. Paths the processor cannot run are reported and skipped, and a last
 * test checks that the overload without a path argument agrees with the plain one.
 */
#include "platform/picture/convert.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/picture/display.hpp"

namespace {

struct Lcg {
    std::uint32_t state;
    std::uint32_t next() { return state = state * 1664525u + 1013904223u; }
};

using Picture = std::vector<unsigned char>;

// Random pictures, one that walks every index in turn (each 64-pixel step
// sees every half and quarter of the palette) and flat ones at the extremes.
std::vector<Picture> pictures()
{
    std::vector<Picture> all;
    Lcg lcg{7};
    for (int n = 0; n < 4; ++n) {
        Picture p(platform::PICTURE_BYTES);
        // Takes the top byte, because the low bits of a generator modulo 2^32 repeat after short
        // cycles.
        for (auto& v : p) v = static_cast<unsigned char>(lcg.next() >> 24);
        all.push_back(p);
    }
    Picture ramp(platform::PICTURE_BYTES);
    // 37 is odd, so 256 consecutive pixels hit every index once: 0, 37, 74 and so on, with pixel 7
    // wrapping from 259 to 3.
    for (int i = 0; i < platform::PICTURE_BYTES; ++i)
        ramp[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i * 37);
    all.push_back(ramp);
    all.emplace_back(platform::PICTURE_BYTES, 0);
    all.emplace_back(platform::PICTURE_BYTES, 255);
    return all;
}

TEST(ConvertPicture, EveryPathGivesThePixelsOfThePlainCode)
{
    Lcg lcg{12345};
    const std::vector<Picture> all = pictures();
    for (platform::SimdPath path : platform::ALL_SIMD_PATHS) {
        if (!platform::simdPathRuns(path)) {
            std::printf("skipped: this processor cannot run the %s path\n", platform::simdPathName(path));
            continue;
        }
        SCOPED_TRACE(platform::simdPathName(path));
        for (int trial = 0; trial < 3; ++trial) {
            // Every byte of every colour differs, alpha included.
            std::uint32_t palette[256];
            for (auto& c : palette) c = lcg.next();
            for (const Picture& picture : all) {
                // The buffers start out different, so a pixel that neither call writes cannot pass
                // as equal.
                std::vector<std::uint32_t> expected(platform::PICTURE_BYTES, 1), got(platform::PICTURE_BYTES, 2);
                platform::convertPicture(platform::SimdPath::plain, picture.data(), palette, expected.data());
                platform::convertPicture(path, picture.data(), palette, got.data());
                for (int i = 0; i < platform::PICTURE_BYTES; ++i)
                    ASSERT_EQ(got[static_cast<std::size_t>(i)], palette[picture[static_cast<std::size_t>(i)]])
                        << "pixel " << i;
                ASSERT_EQ(got, expected);
            }
        }
    }
}

// What the window shows goes through the fastest path; it is one of the above.
TEST(ConvertPicture, TheDefaultIsTheBestPathThatRuns)
{
    EXPECT_TRUE(platform::simdPathRuns(platform::bestSimdPath()));
    std::uint32_t palette[256];
    // The low byte is i * 5 modulo 256 and 5 is odd, so each index gets its own colour; index 2
    // gives 0xFF02060A.
    for (int i = 0; i < 256; ++i) palette[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010305);
    const Picture picture = pictures()[0];
    std::vector<std::uint32_t> best(platform::PICTURE_BYTES), plain(platform::PICTURE_BYTES);
    platform::convertPicture(picture.data(), palette, best.data());
    platform::convertPicture(platform::SimdPath::plain, picture.data(), palette, plain.data());
    EXPECT_EQ(best, plain);
}

}  // namespace
