/*
 * Feeds short INI texts to parseIniLines and checks two results: the number of the first bad line,
 * 0 when there is none, and a transcript of the handler calls. parse() joins the parts: readLine
 * hands out lines from a string stream, record appends each call to Seen as section/name=value;
 * and both results come back as a pair.
 */
#include "platform/web/ini_lines.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace {

struct Source {
    std::istringstream in;
};

// Has the calling form of fgets, but getline has already removed the newline. A line longer than
// num - 1 characters is cut and its rest is lost.
char* readLine(char* str, int num, void* stream)
{
    std::string line;
    auto& in = static_cast<Source*>(stream)->in;
    if (!std::getline(in, line)) return nullptr;
    std::strncpy(str, line.c_str(), static_cast<std::size_t>(num - 1));
    // strncpy writes no terminator when the line fills the buffer.
    str[num - 1] = '\0';
    return str;
}

struct Seen {
    std::string text;
    const char* refuse = nullptr;  // a name the handler turns down
};

// Appends the setting before deciding the result, so a refused name still shows in the transcript.
// A null value becomes " (none)", which keeps it apart from an empty value, written as "=".
int record(void* user, const char* section, const char* name, const char* value)
{
    Seen& s = *static_cast<Seen*>(user);
    s.text.append(section).append("/").append(name);
    s.text.append(value ? "=" : " (none)").append(value ? value : "").append(";");
    return s.refuse && std::strcmp(name, s.refuse) == 0 ? 0 : 1;
}

std::pair<int, std::string> parse(const std::string& text, bool allowNoValue = true, const char* refuse = nullptr)
{
    Source source{std::istringstream(text)};
    Seen seen{"", refuse};
    const int error = platform::web::parseIniLines(readLine, &source, record, &seen, allowNoValue);
    return {error, seen.text};
}

TEST(IniLines, SettingsSectionsAndComments)
{
    struct Case {
        const char* text;
        const char* seen;
    };
    const Case cases[] = {
        {"a = 1\n", "/a=1;"},
        {"  a=1  \n[window]\nscale : 3\n", "/a=1;window/scale=3;"},
        {"; note\n# note\n\n[x]\nb = two words ; said so\n", "x/b=two words;"},
        {"c = a;b\n", "/c=a;b;"},
        {"\xEF\xBB\xBF"
         "d = 4\n",
         "/d=4;"},
        {"e =\n", "/e=;"},
        {"lonely\n", "/lonely (none);"},
        {"first\n  indented = 5\n", "/first (none);/indented=5;"},
    };
    for (const Case& c : cases) {
        auto [error, seen] = parse(c.text);
        EXPECT_EQ(error, 0) << c.text;
        EXPECT_EQ(seen, c.seen) << c.text;
    }
}

TEST(IniLines, TheFirstBadLineIsReportedAndTheRestStillRead)
{
    EXPECT_EQ(parse("a = 1\n[open\nb = 2\n"), (std::pair<int, std::string>{2, "/a=1;/b=2;"}));
    // With allowNoValue off, "lonely" counts as an error and never reaches the handler.
    EXPECT_EQ(parse("a = 1\nlonely\nb = 2\n", false), (std::pair<int, std::string>{2, "/a=1;/b=2;"}));
    EXPECT_EQ(parse("a = 1\nb = 2\nb = 3\n", true, "b"), (std::pair<int, std::string>{2, "/a=1;/b=2;/b=3;"}));
}

}  // namespace
