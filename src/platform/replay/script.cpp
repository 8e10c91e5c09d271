// The input script: key events by presented-frame number, for replays,
// tests and recordings; read from a file, parsed and played back.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/bounded_read.hpp"
#include "platform/input/key_event.hpp"
#include "platform/internal.hpp"
#include "platform/replay/replay.hpp"

namespace platform {
namespace {

// Splits at whitespace of any kind, so the carriage return of a CRLF line never sticks to the last
// word. A blank line gives an empty list.
std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// The whole text must be the number: for "12x" the conversion stops at the x, ptr is not end, and
// the result is false. A value too large for T fails through ec.
template <typename T>
bool parseNumber(const std::string& text, T* value)
{
    // The cast matters: isdigit is undefined for a negative char, which a non-ASCII byte can be.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && ptr == end;
}

// Only a is folded, so b must be given in lower case.
bool equalsNoCase(const std::string& a, const char* b)
{
    std::string lower = a;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == b;
}

// Uses the low four bits only, so a caller may pass a whole byte to get its second digit.
char hexDigit(int v)
{
    return "0123456789abcdef"[v & 15];
}

// Returns false every time, so the parser can report and leave in one statement. A null error
// drops the message.
bool fail(std::string* error, int lineNumber, const std::string& what)
{
    if (error) *error = "line " + std::to_string(lineNumber) + ": " + what;
    return false;
}

// The script being played and the next of its events to deliver.
struct Playback {
    InputScript script;
    // Events before this index have been delivered; equal to the number of events once all are.
    std::size_t nextEvent = 0;
};

Playback& playback()
{
    static Playback p;
    return p;
}

// Bounded: a device, a pipe or a directory named as a script is refused
// rather than read for ever.
bool readScriptFile(const std::string& path, std::string* text, std::string* error)
{
    // why is copied on success too, so error must not be null here.
    const BoundedRead r = readBoundedFile(path, MAX_SCRIPT_BYTES, "script", text);
    *error = r.why;
    return r.ok;
}

}  // namespace

// Works on a local result and hands it over only at the end, so a bad line leaves *script as it
// was. With a null script the text is only checked.
bool parseInputScript(const std::string& text, InputScript* script, std::string* error)
{
    InputScript result;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    bool sawContent = false;
    while (std::getline(in, line)) {
        // Counted before anything is skipped, so comments and blank lines keep the number in step
        // with the file.
        ++lineNumber;
        std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        // First means the first line with words: comments may stand above the seed, but a second
        // seed line is refused.
        bool first = !sawContent;
        sawContent = true;
        if (equalsNoCase(w[0], "seed")) {
            if (!first) return fail(error, lineNumber, "'seed' must be the first line");
            if (w.size() != 2 || !parseNumber(w[1], &result.seed))
                return fail(error, lineNumber, "expected 'seed S' with S a number");
            result.hasSeed = true;
            continue;
        }
        if (w.size() != 3) return fail(error, lineNumber, "expected 'FRAME down|up KEY', got " + quotedText(line));
        ScriptEvent event;
        if (!parseNumber(w[0], &event.frame)) return fail(error, lineNumber, "bad frame number " + quotedText(w[0]));
        // MAX_FRAME itself is still accepted.
        if (event.frame > MAX_FRAME)
            return fail(error, lineNumber,
                        "frame " + std::to_string(event.frame) + " is past the last frame a run may reach, " +
                            std::to_string(MAX_FRAME));
        if (equalsNoCase(w[1], "down"))
            event.down = true;
        else if (equalsNoCase(w[1], "up"))
            event.down = false;
        else
            return fail(error, lineNumber, "expected 'down' or 'up', got " + quotedText(w[1]));
        if (!keyCodeByName(w[2], &event.key)) return fail(error, lineNumber, "unknown key " + quotedText(w[2]));
        result.events.push_back(event);
    }
    // Hand-written scripts need not be sorted; events of one frame keep their order.
    std::stable_sort(result.events.begin(), result.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    if (script) *script = std::move(result);
    return true;
}

std::string quotedText(const std::string& text)
{
    std::string out = "'";
    // The limit counts bytes of the input, not of the output, where one byte can become four
    // characters.
    const std::size_t shown = std::min(text.size(), MAX_QUOTED_CHARS);
    for (std::size_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\' || c == '\'') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += "\\x";
            // High digit, then low: byte 0xE9 comes out as \xe9.
            out += hexDigit(c >> 4);
            out += hexDigit(c);
        }
    }
    out += '\'';
    // Outside the closing quote, so the dots cannot be read as part of the text.
    if (shown < text.size()) out += "...";
    return out;
}

std::string formatScriptEvent(const ScriptEvent& event)
{
    const char* name = keyCodeName(event.key);
    return std::to_string(event.frame) + (event.down ? " down " : " up ") + (name ? name : "?");
}

// ---- playback ----

void resetScript()
{
    // Drops the script and the position together, so the next script starts at its first event.
    playback() = Playback();
}

bool loadInputScript(const std::string& path, std::string* error)
{
    std::string text, why;
    if (!readScriptFile(path, &text, &why)) {
        if (error) *error = "cannot read the input script " + path + ": " + why;
        return false;
    }
    if (!loadInputScriptText(text, &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return true;
}

// Parses into a local first: on an error the old script and its position stay, and playback goes
// on from there.
bool loadInputScriptText(const std::string& text, std::string* error)
{
    InputScript script;
    if (!parseInputScript(text, &script, error)) return false;
    Playback& p = playback();
    p.script = std::move(script);
    // Events are frame-relative: those already due are delivered at the next pump.
    p.nextEvent = 0;
    return true;
}

bool scriptSeed(unsigned* seed)
{
    const Playback& p = playback();
    if (!p.script.hasSeed) return false;
    if (seed) *seed = p.script.seed;
    return true;
}

std::uint64_t scriptLastFrame()
{
    const Playback& p = playback();
    // The parser sorts by frame, so the last event has the highest. A script whose events are all
    // at frame 0 also gives 0.
    return p.script.events.empty() ? 0 : p.script.events.back().frame;
}

// Appends to keys what is due and moves nextEvent past it, so an event is delivered once per load.
// With events at 5, 5 and 9, a call for frame 7 delivers the first two in order and stops at 9.
void takeScriptEvents(std::uint64_t frame, std::vector<KeyEvent>* keys)
{
    Playback& p = playback();
    // At or before, not equal: an event whose frame went by between two calls is delivered late
    // rather than blocking those behind it.
    while (p.nextEvent < p.script.events.size() && p.script.events[p.nextEvent].frame <= frame) {
        const ScriptEvent& e = p.script.events[p.nextEvent++];
        keys->push_back(KeyEvent{e.key, e.down});
    }
}

}  // namespace platform
