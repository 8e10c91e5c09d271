#include "platform/input/scancodes.hpp"

namespace platform {

bool translateScancode(int scancode, KeyCode* key)
{
    for (const KeyRow& k : keyTable()) {
        if (k.usage == scancode) {
            if (key) *key = KeyCode{k.make, k.prefix};
            return true;
        }
    }
    return false;
}

int scancodeBytes(int scancode, bool pressed, unsigned char out[6])
{
    KeyCode key;
    if (!translateScancode(scancode, &key)) return 0;
    return keyBytes(key, pressed, out);
}

std::vector<int> translatedScancodes()
{
    std::vector<int> codes;
    for (const KeyRow& k : keyTable()) codes.push_back(k.usage);
    return codes;
}

}  // namespace platform
