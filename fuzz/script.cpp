// Any text as an input script: the parser either names one bad line, or its
// events written back out read in again as the same events.
#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "platform/replay/replay.hpp"

namespace {

bool sameEvent(const platform::ScriptEvent& a, const platform::ScriptEvent& b)
{
    return a.frame == b.frame && a.down == b.down && a.key == b.key;
}

std::string formatScript(const platform::InputScript& s)
{
    std::string text = s.hasSeed ? "seed " + std::to_string(s.seed) + "\n" : "";
    for (const platform::ScriptEvent& e : s.events) text += platform::formatScriptEvent(e) + "\n";
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::InputScript first;
    std::string error;
    if (!platform::parseInputScript(text, &first, &error)) {
        if (!fuzzing::isOneShortLine(error) || error.rfind("line ", 0) != 0)
            fuzzing::broken("a refusal is one short line naming the bad line", error);
        return 0;
    }
    for (std::size_t i = 1; i < first.events.size(); ++i)
        if (first.events[i].frame < first.events[i - 1].frame) fuzzing::broken("events in frame order");

    const std::string written = formatScript(first);
    platform::InputScript second;
    if (!platform::parseInputScript(written, &second, &error)) fuzzing::broken("a written script reads again", error);
    if (second.hasSeed != first.hasSeed || (first.hasSeed && second.seed != first.seed))
        fuzzing::broken("the seed reads back");
    if (second.events.size() != first.events.size()) fuzzing::broken("as many events read back");
    for (std::size_t i = 0; i < first.events.size(); ++i)
        if (!sameEvent(first.events[i], second.events[i]))
            fuzzing::broken("the same events read back", platform::formatScriptEvent(first.events[i]));
    // Written once more, the text is the same: one spelling per event.
    if (formatScript(second) != written) fuzzing::broken("one spelling per event");
    return 0;
}
