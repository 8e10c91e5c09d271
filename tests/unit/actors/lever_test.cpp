/*
 * Switches a Lever through its constructor, change(), on() and off(), checking isOn() after each
 * step; a second off() leaves it off.
 */
#include "actors/lever.hpp"

#include <gtest/gtest.h>

namespace {

TEST(LeverTest, SwitchesAndChangesBothWays)
{
    Lever lever(TRUE);
    EXPECT_TRUE(lever.isOn());
    lever.change();
    EXPECT_FALSE(lever.isOn());
    lever.change();
    EXPECT_TRUE(lever.isOn());
    lever.off();
    EXPECT_FALSE(lever.isOn());
    lever.off();
    EXPECT_FALSE(lever.isOn());
    lever.on();
    EXPECT_TRUE(lever.isOn());
    EXPECT_FALSE(Lever(FALSE).isOn());
}

}  // namespace
