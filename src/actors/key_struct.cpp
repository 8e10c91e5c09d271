#include "actors/key_struct.hpp"

#include "display/keyint.hpp"

namespace {
// Entries of KEYLIST; only 0..127 are ever written by the handler.
constexpr std::int16_t KEY_TABLE_SIZE = 135;
}  // namespace

bool keyHeld(std::int16_t scanCode)
{
    if (scanCode < 0 || scanCode >= KEY_TABLE_SIZE) return false;
    return KEYLIST[scanCode] == 1;
}
