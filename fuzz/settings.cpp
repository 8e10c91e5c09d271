// Any text as a settings file: every warning is one short printable line
// naming the file, and the rewrite at exit changes one value in place or adds
// one line, after which the file reads back with that value and every other
// setting as it was.
#include "platform/settings/settings.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.hpp"

namespace {

// Bytes of `before` that `after` no longer holds, and bytes it added, past
// their common beginning and end.
void difference(const std::string& before, const std::string& after, std::size_t* removed, std::size_t* added)
{
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    *removed = before.size() - head - tail;
    *added = after.size() - head - tail;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::Settings first;
    std::vector<std::string> warnings;
    first.read(text, "f.ini", &warnings);
    for (const std::string& w : warnings)
        if (!fuzzing::isOneShortLine(w) || w.rfind("f.ini:", 0) != 0)
            fuzzing::broken("a warning is one short printable line naming the file", w);

    const struct {
        const char* key;
        const char* value;
    } changes[] = {{"window.scale", "7"}, {"window.fullscreen", "true"}, {"window.scale", "12"}};
    for (const auto& change : changes) {
        std::string changed;
        if (!platform::withSetting(text, change.key, change.value, &changed)) {
            // Only a line that would grow past the reader's limit is refused.
            if (first.line(change.key) == 0) fuzzing::broken("only a changed line may be refused", change.key);
            continue;
        }
        std::size_t removed = 0, added = 0;
        difference(text, changed, &removed, &added);
        // At most the old value (nine digits) out; the value, or a line and a
        // section with their line ends, in.
        if (removed > 9 || added > 40) fuzzing::broken("only the value's bytes change", change.key);
        platform::Settings second;
        second.read(changed, "f.ini", nullptr);
        if (second.word(change.key) != change.value) fuzzing::broken("the changed value reads back", change.key);
        for (const platform::SettingRow& row : platform::settingRows())
            if (std::string(row.key) != change.key && second.word(row.key) != first.word(row.key))
                fuzzing::broken("every other setting reads back as it was", row.key);
    }
    return 0;
}
