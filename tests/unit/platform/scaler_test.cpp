// The picture's shape in the window and the CPU scaler that draws it: where
// the picture goes, sharp rows of even height, and every pixel written once.
#include "platform/picture/scaler.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/time/meter.hpp"

namespace {

using platform::Aspect;
using platform::Rect;
using platform::Scaling;

TEST(PictureRect, FollowsAspectAndScaling)
{
    struct Case {
        int w, h;
        Aspect aspect;
        Scaling scaling;
        Rect expected;
    };
    // At 4:3 the picture is 320 x 240 at scale 1, with square pixels 320 x 200. Integer takes the
    // largest whole multiple that fits: 1400 x 1000 gives 4, so 1280 x 960, and half of the spare
    // 120 and 40 pixels makes the origin 60, 20. Fill at 1080 rows gives 1080 * 4 / 3 = 1440
    // columns, and (1920 - 1440) / 2 = 240.
    const Case cases[] = {
        {1280, 960, Aspect::FourThree, Scaling::Integer, {0, 0, 1280, 960}},
        {1400, 1000, Aspect::FourThree, Scaling::Integer, {60, 20, 1280, 960}},
        {1600, 1200, Aspect::Square, Scaling::Integer, {0, 100, 1600, 1000}},
        {1920, 1080, Aspect::FourThree, Scaling::Integer, {320, 60, 1280, 960}},
        {1920, 1080, Aspect::FourThree, Scaling::Fill, {240, 0, 1440, 1080}},
        {1920, 1080, Aspect::Square, Scaling::Fill, {96, 0, 1728, 1080}},
        {1000, 1000, Aspect::FourThree, Scaling::Fill, {0, 125, 1000, 750}},
        // Too small for scale 1: scale 1 all the same, centred and clipped.
        {300, 200, Aspect::FourThree, Scaling::Integer, {-10, -20, 320, 240}},
    };
    for (const Case& c : cases) {
        Rect r = platform::pictureRect(c.w, c.h, c.aspect, c.scaling);
        EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.expected.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.expected.h) << c.w << "x" << c.h;
    }
}

TEST(SharpBilinear, AWholeFactorIsPlainNearestNeighbour)
{
    std::vector<platform::Tap> taps = platform::axisTaps(200, 800, true);
    // 800 outputs over 200 sources is exactly 4 each, so no output straddles two sources. Weight 0
    // means source a alone is used: outputs 0 to 3 come from source 0, 796 to 799 from source 199.
    for (int i = 0; i < 800; ++i) {
        EXPECT_EQ(taps[i].weight, 0) << i;
        EXPECT_EQ(taps[i].a, i / 4) << i;
    }
}

TEST(SharpBilinear, RowsAreOfEvenHeightWithOneFilteredRowBetween)
{
    // These heights give 5.4, 4.8, 3.75 and 2.25 output rows for each source row, so a boundary
    // between source rows can fall inside an output row, which then has to be filtered.
    for (int shown : {1080, 960, 750, 450}) {
        std::vector<platform::Tap> taps = platform::axisTaps(200, shown, true);
        const int k = platform::prescaleFactor(200, shown);
        std::vector<int> pure(200, 0);
        int blendedInARow = 0;
        for (std::size_t i = 0; i < taps.size(); ++i) {
            const platform::Tap& t = taps[i];
            if (i > 0) {
                EXPECT_GE(t.a, taps[i - 1].a) << shown << " row " << i;
            }
            if (t.weight == 0) {
                ++pure[t.a];
                blendedInARow = 0;
            } else {
                // A blend may only mix a row with the one right after it. The run counter goes
                // back to 0 at each pure row, so two filtered rows in succession make it 2 and
                // fail.
                EXPECT_EQ(t.b, t.a + 1) << shown << " row " << i;
                EXPECT_LE(++blendedInARow, 1) << shown << " row " << i;
            }
        }
        // Inner rows (the edges may lose half a texel to the centring).
        auto [lo, hi] = std::minmax_element(pure.begin() + 1, pure.end() - 1);
        EXPECT_LE(*hi - *lo, 1) << shown;
        EXPECT_GE(*lo, k - 2) << shown;
    }
}

// A picture of distinct colours, a 10 x 10 red block at (100, 50).
std::vector<std::uint32_t> testPicture()
{
    std::vector<std::uint32_t> p(64000);
    // x goes into the bits from 8 up and y, at most 199, into the low byte, so no two pixels share
    // a colour here. From x = 256 on, x spills one bit into the red byte; left of that red is 0,
    // which the blend test needs at column 105.
    for (int i = 0; i < 64000; ++i) p[i] = 0xFF000000u | static_cast<std::uint32_t>((i % 320) << 8 | (i / 320));
    for (int y = 50; y < 60; ++y)
        for (int x = 100; x < 110; ++x) p[y * 320 + x] = 0xFFFF0000u;
    return p;
}

struct Drawn {
    int w, h;
    std::vector<std::uint32_t> pixels;
};

Drawn drawAt(int w, int h, Aspect aspect, Scaling scaling, const std::vector<std::uint32_t>& picture)
{
    // A pitch wider than the output: nothing may be written past a row's end.
    const int pitch = w + 7;
    // The fill value marks pixels not yet written. Its top byte is 0x12, while the picture and the
    // borders have 0xFF there, so an opaque pixel cannot be mistaken for it.
    std::vector<std::uint32_t> out(static_cast<std::size_t>(pitch) * h, 0x12345678u);
    platform::Scaler s;
    s.setOutput(w, h, aspect, scaling);
    s.draw(picture.data(), out.data(), pitch);
    Drawn d{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < pitch; ++x) {
            std::uint32_t v = out[static_cast<std::size_t>(y) * pitch + x];
            if (x < w)
                d.pixels[static_cast<std::size_t>(y) * w + x] = v;
            else
                EXPECT_EQ(v, 0x12345678u) << "written past the row at " << x << "," << y;
        }
    }
    return d;
}

TEST(Scaler, WritesEveryPixelWithBlackBorders)
{
    const std::vector<std::uint32_t> picture = testPicture();
    for (Scaling scaling : {Scaling::Integer, Scaling::Fill}) {
        for (Aspect aspect : {Aspect::FourThree, Aspect::Square}) {
            // 300 x 200 is narrower than the picture at scale 1, so with Integer the rectangle
            // starts at x = -10 and the drawing has to be clipped. 1280 x 960 is exactly 4:3 and
            // leaves no border for that aspect.
            for (auto [w, h] :
                 {std::pair{1400, 1000}, std::pair{1280, 960}, std::pair{700, 700}, std::pair{300, 200}}) {
                Drawn d = drawAt(w, h, aspect, scaling, picture);
                Rect r = platform::pictureRect(w, h, aspect, scaling);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        std::uint32_t v = d.pixels[static_cast<std::size_t>(y) * w + x];
                        ASSERT_NE(v, 0x12345678u) << "not written at " << x << "," << y;
                        bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                        if (!inside) {
                            ASSERT_EQ(v, 0xFF000000u) << "border at " << x << "," << y;
                        }
                    }
            }
        }
    }
}

TEST(Scaler, IntegerFourThreeShowsTheBlockAsTheTextureDid)
{
    Drawn d = drawAt(1280, 960, Aspect::FourThree, Scaling::Integer, testPicture());
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x)
            if (d.pixels[static_cast<std::size_t>(y) * d.w + x] == 0xFFFF0000u) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // Across, 1280 / 320 = 4, so columns 100 to 109 become exactly 400 to 439. Down, 960 / 200 =
    // 4.8, so row 50 starts at 240 and ten rows take 48; source rows cannot all get the same whole
    // height, hence the tolerance of 1.
    EXPECT_EQ(left, 400);
    EXPECT_EQ(right - left + 1, 40);
    EXPECT_NEAR(top, 240, 1);
    EXPECT_NEAR(bottom - top + 1, 48, 1);
    // The corners are the picture's corners, sharp.
    EXPECT_EQ(d.pixels[0], testPicture()[0]);
    EXPECT_EQ(d.pixels.back(), testPicture()[63999]);
}

TEST(Scaler, FillBlendsOnlyNeighboursAndOnlyAtEdges)
{
    const std::vector<std::uint32_t> picture = testPicture();
    Drawn d = drawAt(1920, 1080, Aspect::FourThree, Scaling::Fill, picture);
    // Column 240 + 4.5 * 100 ... the block's middle is pure red, its edge a
    // blend of red and its neighbour, nothing else.
    Rect r = platform::pictureRect(1920, 1080, Aspect::FourThree, Scaling::Fill);
    // Multiplying comes before dividing: 105 * 1440 / 320 = 472, plus 240 gives column 712.
    // Dividing first would make 1440 / 320 = 4 and land at 240 + 420, left of the block.
    const int midX = r.x + 105 * r.w / 320, midY = r.y + 55 * r.h / 200;
    EXPECT_EQ(d.pixels[static_cast<std::size_t>(midY) * d.w + midX], 0xFFFF0000u);
    int pureRows = 0, blendedRows = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
        std::uint32_t v = d.pixels[static_cast<std::size_t>(y) * d.w + midX];
        // In this column the background has red 0, so only a mix of block and background has red
        // strictly between 0 and 255. Plain background rows are counted in neither total.
        if (v == 0xFFFF0000u) {
            ++pureRows;
        } else if ((v >> 16 & 0xFF) > 0 && (v >> 16 & 0xFF) < 0xFF) {
            ++blendedRows;
        }
    }
    // Ten rows at 5.4 output rows each: 54 rows, of which at most one at each
    // end is filtered.
    EXPECT_GE(pureRows, 52);
    EXPECT_LE(blendedRows, 2);
}

TEST(Scaler, AfterAWholeDrawOnlyTheRowsOfChangedSourceRowsAreWritten)
{
    for (Scaling scaling : {Scaling::Integer, Scaling::Fill}) {
        const int w = 1100, h = 700;
        std::vector<std::uint32_t> picture = testPicture();
        std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h, 0x12345678u);
        platform::Scaler s;
        s.setOutput(w, h, Aspect::FourThree, scaling);
        s.draw(picture.data(), out.data(), w, false);  // the first draw is whole anyway
        const std::vector<std::uint32_t> first = out;
        ASSERT_EQ(std::count(out.begin(), out.end(), 0x12345678u), 0);
        // Nothing changed: nothing is written.
        std::fill(out.begin(), out.end(), 0x12345678u);
        // The same buffer is passed again and later changed in place, so a change has to be found
        // from its contents, not from its address. The count covers the borders too, which must
        // not be redrawn either.
        s.draw(picture.data(), out.data(), w, false);
        EXPECT_EQ(std::count(out.begin(), out.end(), 0x12345678u), static_cast<long>(out.size()));
        // Source row 120 changes: only the output rows made of it.
        for (int x = 0; x < 320; ++x) picture[120 * 320 + x] = 0xFF00FF00u;
        s.draw(picture.data(), out.data(), w, false);
        const Rect r = platform::pictureRect(w, h, Aspect::FourThree, scaling);
        // The taps are rebuilt here, sharp for Fill only, to learn which output rows draw on
        // source row 120. Fill has 700 rows for 200, 3.5 each; Integer has 480, 2.4 each.
        std::vector<platform::Tap> rows = platform::axisTaps(200, r.h, scaling == Scaling::Fill);
        for (int y = 0; y < h; ++y) {
            const int pr = y - r.y;
            // The range test must come first: in border rows pr is negative or past the end, and
            // rows[pr] would read outside the vector. A row blended from 119 and 120 counts
            // through b.
            const bool ofRow = pr >= 0 && pr < r.h && (rows[pr].a == 120 || rows[pr].b == 120);
            // One column stands for the whole row: 550 lies inside the picture in both scalings.
            const std::uint32_t mid = out[static_cast<std::size_t>(y) * w + w / 2];
            if (ofRow) {
                EXPECT_NE(mid, 0x12345678u) << "row " << y;
            } else {
                EXPECT_EQ(mid, 0x12345678u) << "row " << y;
            }
        }
        // A whole draw writes everything again, the same as the first.
        for (int x = 0; x < 320; ++x) picture[120 * 320 + x] = testPicture()[120 * 320 + x];
        std::fill(out.begin(), out.end(), 0x12345678u);
        s.draw(picture.data(), out.data(), w, true);
        // Source row 120 was put back before this draw, so picture and borders must both match the
        // copy taken after the first draw.
        EXPECT_EQ(out, first);
    }
}

// A drawn-over output, only part of it redrawn, must end as a whole draw of
// the new picture: a changed source row reaches every output row made of
// it, the lower one of a filtered pair too, and nothing else moves.
TEST(Scaler, ARedrawOfChangedRowsEndsAsAWholeDraw)
{
    struct Case {
        const char* what;
        int w, h;
        Scaling scaling;
        std::vector<int> rows;  // the source rows that change
    };
    const Case cases[] = {
        {"fill, 3.5 rows each", 1100, 700, Scaling::Fill, {120}},
        {"fill, 5.4 rows each", 1920, 1080, Scaling::Fill, {57}},
        {"fill, the first and last rows", 1000, 750, Scaling::Fill, {0, 199}},
        // The last row is the one the whole draw left scaled in its cache.
        {"fill, the last row alone", 1000, 750, Scaling::Fill, {199}},
        {"integer, the last row alone", 1100, 700, Scaling::Integer, {199}},
        {"fill, two rows side by side", 1100, 700, Scaling::Fill, {80, 81}},
        {"integer", 1100, 700, Scaling::Integer, {120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> picture = testPicture();
        std::vector<std::uint32_t> out(static_cast<std::size_t>(c.w) * c.h);
        platform::Scaler s;
        s.setOutput(c.w, c.h, Aspect::FourThree, c.scaling);
        s.draw(picture.data(), out.data(), c.w);
        for (int row : c.rows)
            for (int x = 0; x < 320; ++x) picture[static_cast<std::size_t>(row * 320 + x)] = 0xFF00FF00u + x;
        s.draw(picture.data(), out.data(), c.w, false);
        const Drawn whole = drawAt(c.w, c.h, Aspect::FourThree, c.scaling, picture);
        ASSERT_EQ(out.size(), whole.pixels.size());
        long wrong = 0;
        int firstWrong = -1;
        for (std::size_t i = 0; i < out.size(); ++i)
            if (out[i] != whole.pixels[i] && wrong++ == 0) firstWrong = static_cast<int>(i / c.w);
        EXPECT_EQ(wrong, 0) << "first at output row " << firstWrong;
    }
}

// In the filtered rows of fill, the upper source row unchanged and the lower
// one changed: that output row is rewritten, blending the two.
TEST(Scaler, AFilteredRowIsRedrawnWhenOnlyItsLowerSourceRowChanged)
{
    const int w = 1100, h = 700;
    const Rect r = platform::pictureRect(w, h, Aspect::FourThree, Scaling::Fill);
    const std::vector<platform::Tap> rows = platform::axisTaps(200, r.h, true);
    int y = -1, lower = -1, weight = 0;
    for (int i = r.h / 2; i < r.h && y < 0; ++i) {
        const platform::Tap& t = rows[static_cast<std::size_t>(i)];
        if (t.weight > 0) {
            y = r.y + i;
            lower = t.b;
            weight = t.weight;
        }
    }
    ASSERT_GE(y, 0) << "a filtered row";
    std::vector<std::uint32_t> picture(64000, 0xFF000000u);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
    platform::Scaler s;
    s.setOutput(w, h, Aspect::FourThree, Scaling::Fill);
    s.draw(picture.data(), out.data(), w);
    const std::uint32_t before = out[static_cast<std::size_t>(y) * w + w / 2];
    for (int x = 0; x < 320; ++x) picture[static_cast<std::size_t>(lower * 320 + x)] = 0xFFFFFFFFu;
    s.draw(picture.data(), out.data(), w, false);
    const std::uint32_t after = out[static_cast<std::size_t>(y) * w + w / 2];
    EXPECT_EQ(before, 0xFF000000u);
    EXPECT_NE(after, before) << "output row " << y;
    // Black above, white below: grey by the weight of the lower row.
    EXPECT_NEAR(static_cast<int>(after & 0xFF), 255 * weight / 256, 1) << "weight " << weight;
    EXPECT_EQ(after,
              drawAt(w, h, Aspect::FourThree, Scaling::Fill, picture).pixels[static_cast<std::size_t>(y) * w + w / 2]);
}

// A window made taller or shorter (or wider alone) gets the tables of its
// new size and a whole picture, the same as a scaler new at that size.
TEST(Scaler, ANewOutputOfOneChangedSideDrawsAsAFreshScalerDoes)
{
    const std::vector<std::uint32_t> picture = testPicture();
    struct Case {
        int w, h, newW, newH;
    };
    const Case cases[] = {{1000, 700, 1000, 900}, {1000, 900, 1000, 700}, {1000, 700, 1300, 700}};
    for (Scaling scaling : {Scaling::Integer, Scaling::Fill}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " to " + std::to_string(c.newW) + "x" +
                         std::to_string(c.newH) + (scaling == Scaling::Fill ? " fill" : " integer"));
            platform::Scaler s;
            std::vector<std::uint32_t> out(static_cast<std::size_t>(c.w) * c.h);
            s.setOutput(c.w, c.h, Aspect::FourThree, scaling);
            s.draw(picture.data(), out.data(), c.w);
            // The new surface holds nothing of the old picture.
            out.assign(static_cast<std::size_t>(c.newW) * c.newH, 0x12345678u);
            s.setOutput(c.newW, c.newH, Aspect::FourThree, scaling);
            s.draw(picture.data(), out.data(), c.newW, false);
            const Rect r = platform::pictureRect(c.newW, c.newH, Aspect::FourThree, scaling);
            EXPECT_EQ(s.rect().h, r.h);
            EXPECT_EQ(s.rect().w, r.w);
            EXPECT_TRUE(out == drawAt(c.newW, c.newH, Aspect::FourThree, scaling, picture).pixels);
        }
    }
}

TEST(PacingMeter, DrawsItsLinesInsideItsBoxOnly)
{
    platform::PacingStats s;
    s.steps = 70;
    s.presents = 60;
    s.refreshHz = 59.94;
    s.dropped = 10;
    std::vector<std::string> lines = platform::meterLines(s);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "STEPS  70");
    EXPECT_EQ(lines[2], "HZ     59.9");
    int w = 0, h = 0;
    platform::meterSize(lines, 2, &w, &h);
    const int width = 200, height = 150, x0 = 20, y0 = 10;
    std::vector<std::uint32_t> out(width * height, 0);
    platform::drawMeter(lines, 2, out.data(), width, height, width, x0, y0);
    int ink = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t v = out[y * width + x];
            bool inside = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
            if (!inside) {
                ASSERT_EQ(v, 0u) << x << "," << y;
            }
            ink += v == 0xFFFFFFFFu;
        }
    EXPECT_GT(ink, 200);
    // Clipped at the output's edge rather than written past it.
    std::vector<std::uint32_t> small(10 * 10, 0);
    // From 5, 5 only 5 x 5 pixels of the meter fit. Pixel 99 is the last one, at 9, 9, so the part
    // that fits must be drawn rather than the whole meter left out.
    platform::drawMeter(lines, 1, small.data(), 10, 10, 10, 5, 5);
    EXPECT_NE(small[99], 0u);
}

}  // namespace
