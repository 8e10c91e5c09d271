/*
 * Pulls lines from the reader one at a time and turns each into a handler call, a change of
 * section or an error. The section name carries over from line to line and starts empty, so
 * settings ahead of the first header are handed over with "". An error does not end the loop:
 * later lines are still parsed and handed on.
 */
#include "platform/web/ini_lines.hpp"

#include <cctype>
#include <cstring>
#include <string>

namespace platform::web {
namespace {

constexpr int MAX_LINE = 200;

std::string trimmed(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// The scan starts at 1 because the caller has already dropped lines that begin with ';'. "x = a;b
// ; note" gives "x = a;b ", and the caller trims the blank left over.
std::string withoutInlineComment(const std::string& s)
{
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i] == ';' && std::isspace(static_cast<unsigned char>(s[i - 1]))) return s.substr(0, i);
    return s;
}

}  // namespace

int parseIniLines(IniReader reader, void* stream, IniHandler handler, void* user, bool allowNoValue)
{
    char buffer[MAX_LINE];
    std::string section;
    int lineNumber = 0, firstError = 0;
    while (reader(buffer, MAX_LINE, stream)) {
        ++lineNumber;
        const char* start = buffer;
        if (lineNumber == 1 && std::strncmp(buffer, "\xEF\xBB\xBF", 3) == 0) start += 3;
        std::string line = trimmed(start);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        bool ok = true;
        if (line[0] == '[') {
            const std::size_t close = line.find(']');
            if (close == std::string::npos)
                ok = false;
            else
                section = line.substr(1, close - 1);
        } else {
            line = trimmed(withoutInlineComment(line));
            const std::size_t sep = line.find_first_of("=:");
            if (sep != std::string::npos) {
                // Name and value are temporaries that end with this statement, so a handler must
                // copy what it keeps.
                ok = handler(user, section.c_str(), trimmed(line.substr(0, sep)).c_str(),
                             trimmed(line.substr(sep + 1)).c_str()) != 0;
            } else if (allowNoValue) {
                ok = handler(user, section.c_str(), line.c_str(), nullptr) != 0;
            } else {
                ok = false;
            }
        }
        if (!ok && firstError == 0) firstError = lineNumber;
    }
    return firstError;
}

}  // namespace platform::web
