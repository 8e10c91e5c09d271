/*
 * Drives Fade through setupFade, fade and finished, and checks its results against the colour
 * table that the platform holds for the display. A setup must come first and writes nothing; each
 * later call to fade moves the colours one step and puts them on the display. The tests count
 * these calls, because the end colours can be visible one call before finished turns true. The
 * display table is shared by all tests, so several first paint it in a colour that the fade does
 * not use.
 */
#include "display/fade.hpp"

#include <gtest/gtest.h>

#include "display/palette.hpp"
#include "platform/replay/inspection.hpp"

namespace {

// The table holds three bytes per entry in the order red, green, blue, so entry 128 starts at byte
// 384.
RGBColor dacEntry(int index)
{
    const auto& dac = platform::currentDac();
    return RGBColor(dac[index * 3], dac[index * 3 + 1], dac[index * 3 + 2]);
}

const RGBColor BLACK(0, 0, 0);
const RGBColor WHITE(63, 63, 63);

// Calls fade() until finished(), returning the number of calls and the
// first call after which the display held the end colours.
struct Timing {
    // Stays 0 if the end colours were not seen, which no expected value in the cases matches.
    int callsUntilFinished = 0;
    int callsUntilShown = 0;
};
Timing runFade(const Palette& from, const Palette& to, int steps)
{
    Fade f;
    f.setupFade(from, to, steps);
    Timing t;
    // The limit of 1000 calls turns a fade that does not finish into a wrong count instead of a
    // hang.
    while (!f.finished() && t.callsUntilFinished < 1000) {
        f.fade();
        ++t.callsUntilFinished;
        // Two entries are enough, since the cases use palettes of a single colour.
        if (t.callsUntilShown == 0 && dacEntry(0) == to.getRGBColor(0) && dacEntry(255) == to.getRGBColor(255))
            t.callsUntilShown = t.callsUntilFinished;
    }
    return t;
}

TEST(Fade, NewFadeIsDone)
{
    const Fade f;
    EXPECT_TRUE(f.finished());
    EXPECT_EQ(f.getCurrent(), Palette());
    EXPECT_EQ(f.getTarget(), Palette());
}

TEST(Fade, SetupWritesNothingToTheDisplay)
{
    Palette(RGBColor(5, 5, 5)).makeScreenPalette();
    Fade f;
    f.setupFade(Palette(WHITE), Palette(BLACK), 1);
    EXPECT_FALSE(f.finished());
    EXPECT_EQ(dacEntry(0), RGBColor(5, 5, 5));
}

TEST(Fade, TimingOfCallsUntilFinishedAndUntilShown)
{
    struct Case {
        const char* what;
        RGBColor from, to;
        int steps, finishedAfter, shownAfter;
    };
    // D is the largest distance: shown after ceil(D / s) calls, finished in
    // that call unless D is a multiple of s, then in the next.
    const Case cases[] = {
        {"black to white, 1", BLACK, WHITE, 1, 64, 63},
        {"black to white, 3", BLACK, WHITE, 3, 22, 21},
        {"white to black, 3", WHITE, BLACK, 3, 22, 21},
        {"red to black, 1", RGBColor(63, 0, 0), BLACK, 1, 64, 63},
        {"distance 62, 3", RGBColor(1, 1, 1), WHITE, 3, 21, 21},
        {"distance 10, 4", RGBColor(20, 20, 20), RGBColor(30, 25, 20), 4, 3, 3},
        {"same, 1", WHITE, WHITE, 1, 1, 1},
    };
    // For distance 10 and step 4, red goes 20, 24, 28, 30: the third call moves less than a full
    // step and finishes. For distance 63 and step 3, call 21 is still a full step, so call 22 is
    // needed.
    for (const Case& c : cases) {
        Palette(RGBColor(33, 33, 33)).makeScreenPalette();
        const Timing t = runFade(Palette(c.from), Palette(c.to), c.steps);
        EXPECT_EQ(t.callsUntilFinished, c.finishedAfter) << c.what;
        EXPECT_EQ(t.callsUntilShown, c.shownAfter) << c.what;
    }
}

TEST(Fade, TwentyFirstCallOfAStepThreeFadeShowsTheEndButIsNotFinished)
{
    Fade f;
    f.setupFade(Palette(BLACK), Palette(WHITE), 3);
    for (int i = 0; i < 21; ++i) f.fade();
    EXPECT_EQ(dacEntry(128), WHITE);
    EXPECT_EQ(f.getCurrent(), Palette(WHITE));
    EXPECT_FALSE(f.finished());
    f.fade();
    EXPECT_TRUE(f.finished());
}

TEST(Fade, EachCallShowsTheSteppedTableAndNeverOvershoots)
{
    Palette from, to;
    // Red and green run in opposite directions, and blue is just 1 away, less than the step of 2.
    for (int i = 0; i < 256; ++i) {
        from.setRGBColor(i, RGBColor(i % 64, 63 - i % 64, 40));
        to.setRGBColor(i, RGBColor(63 - i % 64, i % 64, 41));
    }
    Fade f;
    f.setupFade(from, to, 2);
    for (int call = 1; !f.finished(); ++call) {
        // The largest distance is 63, which takes 32 calls at step 2, so 40 leaves room and still
        // stops an endless loop.
        ASSERT_LE(call, 40);
        f.fade();
        for (int i = 0; i < 256; i += 17) {
            const int r0 = i % 64, r1 = 63 - i % 64;
            const int lo = std::min(r0, r1), hi = std::max(r0, r1);
            const RGBColor shown = dacEntry(i);
            EXPECT_EQ(shown, f.getCurrent().getRGBColor(i));
            EXPECT_GE(shown.getRed(), lo);
            EXPECT_LE(shown.getRed(), hi);
            // Entry 17 goes from 17 to 46: 19 after one call, and after 15 calls 47 is cut back to
            // 46.
            const int expectRed = r0 < r1 ? std::min(r0 + 2 * call, r1) : std::max(r0 - 2 * call, r1);
            EXPECT_EQ(shown.getRed(), expectRed) << "entry " << i << " call " << call;
            EXPECT_EQ(shown.getBlue(), 41);
        }
    }
    EXPECT_EQ(f.getCurrent(), to);
}

TEST(Fade, FadeWritesTheDisplayEvenWhenDone)
{
    Fade f;
    f.setupFade(Palette(RGBColor(7, 8, 9)), Palette(RGBColor(7, 8, 9)), 1);
    f.fade();
    ASSERT_TRUE(f.finished());
    // Blackening the display behind the finished fade shows that the next call writes again.
    Palette(BLACK).makeScreenPalette();
    f.fade();
    EXPECT_EQ(dacEntry(200), RGBColor(7, 8, 9));
}

TEST(Fade, ASecondSetupStartsFromItsOwnPalette)
{
    Fade f;
    f.setupFade(Palette(BLACK), Palette(WHITE), 1);
    // Ten calls leave the fade at a dark grey, which the second setup must discard: 62 is one step
    // down from its own 63.
    for (int i = 0; i < 10; ++i) f.fade();
    f.setupFade(Palette(RGBColor(63, 0, 0)), Palette(BLACK), 1);
    EXPECT_FALSE(f.finished());
    f.fade();
    EXPECT_EQ(dacEntry(0), RGBColor(62, 0, 0));
}

}  // namespace
