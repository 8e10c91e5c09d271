#include "platform/web/dom_keys.hpp"

#include "platform/input/scancodes.hpp"

namespace platform::web {

int scancodeOfDomCode(std::string_view code)
{
    for (const KeyRow& k : keyTable())
        if (code == k.position) return k.usage;
    return 0;
}

bool translateDomCode(std::string_view code, KeyCode* key)
{
    const int usage = scancodeOfDomCode(code);
    return usage != 0 && translateScancode(usage, key);
}

std::vector<std::string_view> domCodes()
{
    std::vector<std::string_view> codes;
    for (const KeyRow& k : keyTable()) codes.push_back(k.position);
    return codes;
}

}  // namespace platform::web
