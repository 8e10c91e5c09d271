/*
 * Checks which key names actionKeyNames reports for an action, first with the settings reset, then
 * after an ini text has been read into them. The settings are shared by the whole process, so the
 * fixture resets them after each test and no chosen key reaches the next one.
 */
#include "platform/controls/actions.hpp"

#include <gtest/gtest.h>

#include "platform/settings/settings.hpp"

using platform::Action;
using platform::actionKeyNames;

namespace {

using Names = std::vector<std::string>;

struct ChosenKeys : ::testing::Test {
    void TearDown() override { platform::resetSettings(); }
    static void choose(const std::string& text)
    {
        std::vector<std::string> warnings;
        platform::settings().read(text, "test.ini", &warnings);
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    }
};

}  // namespace

TEST_F(ChosenKeys, TheDefaultsAreTheKeysOfTheTable)
{
    platform::resetSettings();
    EXPECT_EQ(actionKeyNames(Action::P1Up), Names{"UP"});
    EXPECT_EQ(actionKeyNames(Action::P2Up), Names{"F"});
    EXPECT_EQ(actionKeyNames(Action::P2Right), Names{"X"});
    EXPECT_EQ(actionKeyNames(Action::P1Fire), Names{"CTRL"});
    EXPECT_EQ(actionKeyNames(Action::Back), Names{"ESC"});
    EXPECT_EQ(actionKeyNames(Action::Pause), Names{"P"});
    EXPECT_EQ(actionKeyNames(Action::Quit), Names{"F10"});
}

// Names as the player wrote them come back in their canonical spelling, in
// the order written; an action whose keys were all taken away has none.
TEST_F(ChosenKeys, TheFileChoosesAndNamesComeBackCanonical)
{
    choose("[keys]\np2_up = w kp_8\np1_fire = escape\nback = BACKSPACE\npause = none\n");
    // The parentheses keep the macro from splitting its argument at the comma between the names.
    EXPECT_EQ(actionKeyNames(Action::P2Up), (Names{"W", "KP_8"}));
    EXPECT_EQ(actionKeyNames(Action::P1Fire), Names{"ESC"});
    EXPECT_EQ(actionKeyNames(Action::Back), Names{"BACKSPACE"});
    EXPECT_EQ(actionKeyNames(Action::Pause), Names{});
    EXPECT_EQ(actionKeyNames(Action::P2Down), Names{"C"}) << "a key left alone";
}
