// Editing a settings file's text: one setting changed, every other byte kept.
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/settings/settings.hpp"

namespace platform {
namespace {

bool space(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Where line `number` (from 1) begins, and where it ends before its '\n'.
bool findLine(const std::string& text, int number, std::size_t* begin, std::size_t* end)
{
    std::size_t at = 0;
    for (int n = 1; n < number; ++n) {
        at = text.find('\n', at);
        if (at == std::string::npos) return false;
        ++at;
    }
    if (at >= text.size()) return false;
    *begin = at;
    *end = std::min(text.find('\n', at), text.size());
    return true;
}

// The bytes of the value on a line the reader took as name = value, found as
// the reader finds them: after the first '=' or ':', without the spaces
// around it and without a comment that a ';' after a space begins.
void valueSpan(const std::string& text, std::size_t begin, std::size_t end, std::size_t* from, std::size_t* to)
{
    while (end > begin && space(text[end - 1])) --end;
    std::size_t at = text.find_first_of("=:", begin);
    ++at;
    std::size_t comment = at;
    for (bool wasSpace = false; comment < end && !(wasSpace && text[comment] == ';'); ++comment)
        wasSpace = space(text[comment]);
    while (at < comment && space(text[at])) ++at;
    while (comment > at && space(text[comment - 1])) --comment;
    *from = at;
    *to = comment;
}

// The longest line the reader takes (the parser's buffer, less its newline
// and terminator).
constexpr std::size_t LONGEST_LINE = 198;

}  // namespace

bool withSetting(const std::string& text, std::string_view key, const std::string& value, std::string* out)
{
    const std::string k(key);
    const std::string section = k.substr(0, k.find('.')), name = k.substr(k.find('.') + 1);
    // Read as the game reads it, so that the line changed is the one in use
    // and a line added lands in a section the reader sees as this one.
    Settings read;
    read.read(text, "", nullptr);
    const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    const std::string setting = name + " = " + value;
    std::size_t begin = 0, end = 0;
    if (read.line(key) > 0 && findLine(text, read.line(key), &begin, &end)) {
        std::size_t from = 0, to = 0;
        valueSpan(text, begin, end, &from, &to);
        if (end - begin - (to - from) + value.size() > LONGEST_LINE) return false;
        out->clear();
        out->reserve(text.size() + value.size());
        out->append(text, 0, from).append(value).append(text, to, std::string::npos);
        return true;
    }
    // Below the last line that set another setting of its section.
    int after = 0;
    for (const SettingRow& row : settingRows())
        if (std::string_view(row.key).substr(0, section.size() + 1) == section + ".")
            after = std::max(after, read.line(row.key));
    out->clear();
    out->reserve(text.size() + setting.size() + section.size() + 8);
    if (after > 0 && findLine(text, after, &begin, &end)) {
        if (end < text.size()) {
            out->append(text, 0, end + 1).append(setting).append(eol).append(text, end + 1, std::string::npos);
        } else {
            out->append(text).append(eol).append(setting);  // the last line, without an end of its own
        }
        return true;
    }
    out->append(text);
    if (!text.empty()) {
        if (text.back() != '\n') out->append(eol);
        // A blank line before the new section, unless the file ends with one.
        std::size_t last = text.size() - (text.back() == '\n' ? 1 : 0);
        const std::size_t lineStart = text.rfind('\n', last == 0 ? 0 : last - 1);
        std::size_t from = lineStart == std::string::npos || last == 0 ? 0 : lineStart + 1;
        bool blank = true;
        for (; from < last && blank; ++from) blank = space(text[from]);
        if (!blank) out->append(eol);
    }
    out->append("[" + section + "]").append(eol).append(setting).append(eol);
    return true;
}

}  // namespace platform
