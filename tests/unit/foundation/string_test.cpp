/*
 * Checks the text class from construction through editing, comparison and streaming. Numbers of
 * other types are turned into float first and then printed with ten significant digits, so large
 * integers lose their low digits. The copy, assignment and append cases look for buffers that are
 * shared or released too early, which comparing the text once would not show.
 */
#include "foundation/string.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

namespace {

TEST(String, FromTextCopiesTheCharacters)
{
    char source[] = "weapbox";
    String s(source);
    // Changing the source afterwards would show through if the String had kept the pointer instead
    // of the characters.
    source[0] = 'X';
    EXPECT_STREQ(s.charString(), "weapbox");
    EXPECT_EQ(s.size(), 7);
}

TEST(String, EmptyTextHasSizeZero)
{
    String s("");
    EXPECT_EQ(s.size(), 0);
    EXPECT_STREQ(s.charString(), "");
}

TEST(String, FloatTextHasTenSignificantDigits)
{
    struct Case {
        float value;
        const char* text;
    };
    // The digits are those of the nearest float, so 0.1 shows its rounding error and 123456789
    // becomes 123456792. Exponent form starts where the exponent reaches the precision of ten: 1e9
    // is printed in full, 1e10 is not. Small values switch below 1e-4, and the float nearest to
    // 0.0001 lies just under that.
    const Case cases[] = {
        {0.1f, "0.1000000015"}, {2.5f, "2.5"}, {1e10f, "1e+10"}, {0.0001f, "9.999999747e-05"},
        {48.0f, "48"},          {0.0f, "0"},   {-5.0f, "-5"},    {123456789.0f, "123456792"},
        {1e9f, "1000000000"},
    };
    for (const Case& c : cases) EXPECT_STREQ(String(c.value).charString(), c.text) << c.text;
}

TEST(String, OtherNumbersGoThroughTheFloatText)
{
    EXPECT_STREQ(String(0).charString(), "0");
    EXPECT_STREQ(String(-17).charString(), "-17");
    EXPECT_STREQ(String(123456789).charString(), "123456792");
    EXPECT_STREQ(String(static_cast<short>(300)).charString(), "300");
}

TEST(String, WholeNumbersPrintAsThePrintfTextDoes)
{
    // The list sits on the edges of whole-number printing: negative zero, which keeps its sign as
    // "-0", 2^24 = 16777216, after which floats skip odd integers, and 999999936, the last float
    // below 1e9.
    const float values[] = {0.0f,      -0.0f,        1.0f, -1.0f, 7.0f, 4096.0f, 16777216.0f, 16777218.0f,
                            -99999.0f, 999999936.0f, 1e9f, -1e9f, 0.5f, -2.5f,   1e10f,       3.4e38f};
    for (const float v : values) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.10g", static_cast<double>(v));
        EXPECT_STREQ(String(v).charString(), expected) << expected;
    }
    for (int i = -200000; i <= 200000; i += 7) {
        // The products stay within 600000 either way, so a float holds each of them exactly.
        const float v = static_cast<float>(i) * 3.0f;
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.10g", static_cast<double>(v));
        ASSERT_STREQ(String(v).charString(), expected) << expected;
    }
}

TEST(String, CopyIsIndependent)
{
    String a("abc");
    String b(a);
    b[0] = 'x';
    EXPECT_STREQ(a.charString(), "abc");
    EXPECT_STREQ(b.charString(), "xbc");
}

TEST(String, AssignmentReplacesAndSelfAssignmentKeeps)
{
    String a("first");
    String b("second one");
    a = b;
    EXPECT_STREQ(a.charString(), "second one");
    // This compares the two addresses, not the texts: after an assignment each String must own a
    // separate buffer.
    EXPECT_NE(a.charString(), b.charString());
    const String& alias = a;
    // Self-assignment through a reference. An assignment that released its buffer before reading
    // the source would lose the text here.
    a = alias;
    EXPECT_STREQ(a.charString(), "second one");
}

TEST(String, AppendToItselfDoublesTheText)
{
    String s("abc");
    // The source is the very buffer being extended, so it must be read before it is released or
    // overwritten.
    s += s;
    EXPECT_STREQ(s.charString(), "abcabc");
    EXPECT_EQ(s.size(), 6);
}

TEST(String, ConcatenationBuildsPaths)
{
    String dir("sprites\\");
    String path = dir + "SPRfiles\\" + "ship" + ".spr";
    EXPECT_STREQ(path.charString(), "sprites\\SPRfiles\\ship.spr");
    EXPECT_STREQ(dir.charString(), "sprites\\");
    EXPECT_STREQ((String("e") + String(7)).charString(), "e7");
}

TEST(String, IndexReadsAndWritesCharacters)
{
    String s("abc");
    s[1] = 'Z';
    const String& c = s;
    EXPECT_EQ(c[1], 'Z');
    // Indexing at size() is allowed and reads the terminating zero.
    EXPECT_EQ(c[3], '\0');
}

TEST(String, OrderIsByUnsignedBytesWithPrefixFirst)
{
    EXPECT_TRUE(String("abc") < String("abd"));
    EXPECT_TRUE(String("ab") < String("abc"));
    EXPECT_FALSE(String("abc") < String("ab"));
    // With signed characters 0x80 would be -128 and sort before 0x7f, so the bytes have to be
    // compared as unsigned.
    EXPECT_TRUE(String("\x80") > String("\x7f"));
    EXPECT_TRUE(String("abc") <= String("abc"));
    EXPECT_TRUE(String("abc") >= String("abc"));
    EXPECT_FALSE(String("abc") > String("abc"));
    EXPECT_TRUE(String("abc") == String("abc"));
    EXPECT_TRUE(String("abc") != String("abC"));
    EXPECT_FALSE(String("ab") == String("abc"));
    EXPECT_TRUE(String("") < String("a"));
}

TEST(String, StreamsOutTheCharactersOnly)
{
    std::ostringstream out;
    out << String("hello") << '|';
    EXPECT_EQ(out.str(), "hello|");
}

// Reading replaces the old text and stops at the newline, which is consumed but not stored. Were
// it left in the stream, the second read would come back empty.
TEST(String, StreamsInOneLine)
{
    std::istringstream in("first line\nsecond\n");
    String s("old");
    in >> s;
    EXPECT_STREQ(s.charString(), "first line");
    in >> s;
    EXPECT_STREQ(s.charString(), "second");
}

TEST(String, StreamsInAtMost31Characters)
{
    const std::string line(40, 'q');
    std::istringstream in(line + "\n");
    String s("old");
    in >> s;
    // A longer line is cut to its first 31 characters; it is neither refused nor stored whole.
    EXPECT_EQ(s.size(), 31);
    EXPECT_EQ(std::string(s.charString()), line.substr(0, 31));
}

}  // namespace
