/*
 * Checks the countdown clock by stepping it one update() per frame and comparing the text it
 * shows. Most checks record the text after setup and after each update until isEnd(), then count
 * how many states showed a given time.
 */
#include "actors/timer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string clock(const Timer& t)
{
    return t.text().charString();
}

// Does not stop at isEnd(), so it can also drive a timer whose time is already up.
void run(Timer& t, int frames)
{
    for (int i = 0; i < frames; ++i) t.update();
}

TEST(TimerTest, SetupSplitsMinutesAndSeconds)
{
    Timer t;
    t.setup(10, 20, 40);
    EXPECT_EQ(clock(t), "0:40");
    t.setup(10, 20, 60);
    EXPECT_EQ(clock(t), "1:00");
    // 65 seconds give 1 minute and 5 left over, and the seconds are padded to two digits.
    t.setup(10, 20, 65);
    EXPECT_EQ(clock(t), "1:05");
    t.setup(10, 20, 100);
    EXPECT_EQ(t.getTimeLeft(), 100);
    EXPECT_EQ(t.x, 10);
    EXPECT_EQ(t.y, 20);
    EXPECT_FALSE(t.isEnd());
}

TEST(TimerTest, ASecondLastsSixtyFrames)
{
    Timer t;
    t.setup(0, 0, 60);
    // The 59th update still shows 1:00 and the 60th changes it.
    run(t, 59);
    EXPECT_EQ(clock(t), "1:00");
    run(t, 1);
    EXPECT_EQ(clock(t), "0:59");
    run(t, 60);
    EXPECT_EQ(clock(t), "0:58");
}

// Every state the clock passes through, one per frame, from setup to the
// frame in which time is up (included: that frame still shows 0:00).
std::vector<std::string> playUntilTimeIsUp(Timer& t)
{
    // The state after setup goes in first, so the list is one entry longer than the number of
    // updates.
    std::vector<std::string> shown{clock(t)};
    // The frame limit keeps a timer that never ends from hanging the test; the counts then fail
    // instead.
    for (int frame = 0; frame < 100000 && !t.isEnd(); ++frame) {
        t.update();
        shown.push_back(clock(t));
    }
    return shown;
}

int framesShowing(const std::vector<std::string>& shown, const std::string& text)
{
    int n = 0;
    for (const std::string& s : shown) n += s == text;
    return n;
}

TEST(TimerTest, ZeroLastsThreeSecondsLonger)
{
    Timer t;
    t.setup(0, 0, 1);
    std::vector<std::string> shown = playUntilTimeIsUp(t);
    EXPECT_EQ(framesShowing(shown, "0:01"), 60);
    // The first 0:00 is followed by 180 more updates, three times 60, and the last of them ends
    // the timer.
    EXPECT_EQ(framesShowing(shown, "0:00"), 181);
    EXPECT_EQ(shown.back(), "0:00");
    run(t, 500);  // time up stays up
    EXPECT_TRUE(t.isEnd());
    EXPECT_EQ(t.getMinutes(), 0);
    EXPECT_EQ(t.getSeconds(), 0);
    EXPECT_EQ(t.getFramesLeft(), 0);
}

TEST(TimerTest, ZeroSecondsEndsAfterSixtyFrames)
{
    Timer t;
    t.setup(0, 0, 0);
    // With the setup state counted, time is up on the 59th update. The three extra seconds are not
    // added when the clock starts at zero.
    EXPECT_EQ(playUntilTimeIsUp(t).size(), 60u);
}

TEST(TimerTest, AMinuteBoundaryBorrowsFromTheMinutes)
{
    Timer t;
    t.setup(0, 0, 61);
    std::vector<std::string> shown = playUntilTimeIsUp(t);
    EXPECT_EQ(framesShowing(shown, "1:01"), 60);
    EXPECT_EQ(framesShowing(shown, "1:00"), 60);
    EXPECT_EQ(framesShowing(shown, "0:59"), 60);
    EXPECT_EQ(framesShowing(shown, "0:00"), 181);
    // The 61 values from 1:01 down to 0:01 take 60 states each, which is 3660, and 0:00 adds 181,
    // for 3841 in all.
    EXPECT_EQ(shown.size(), 61u * 60u + 181u);
}

}  // namespace
