#include "platform/web/dom_keys.hpp"

namespace platform::web {

int scancodeOfDomCode(std::string_view code)
{
    return usageOfPosition(code);
}

bool translateDomCode(std::string_view code, KeyCode* key)
{
    const int usage = scancodeOfDomCode(code);
    return usage != 0 && keyCodeOfUsage(usage, key);
}

std::vector<std::string_view> domCodes()
{
    return keyPositions();
}

}  // namespace platform::web
