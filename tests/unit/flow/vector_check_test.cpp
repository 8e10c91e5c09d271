// The page's check of its vector paths, run here on the machine's best path.
#include "flow/vector_check.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/picture/simd.hpp"

TEST(VectorCheck, EveryKernelOfTheBestPathMatchesThePlainCode)
{
    const std::string said = flow::vectorCheck();
    EXPECT_EQ(said, std::string(platform::simdPathName(platform::bestSimdPath())) +
                        ": fire heat ok, fire draw ok, conversion ok, mixer ok");
    EXPECT_STREQ(sr_vector_check(), said.c_str());
}
