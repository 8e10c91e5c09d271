// Names of the keys of a PC keyboard in scan code set 1, as the input
// scripts spell them.
#include "platform/input/keys.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace platform {
namespace {

// A make code alone does not identify a key: 72 is KP_8 without a prefix and UP with 224, so a
// lookup by code compares both fields.
struct NamedKey {
    const char* name;      // canonical name, upper case
    unsigned char make;    // set-1 make code
    unsigned char prefix;  // 0, EXTENDED_PREFIX or PAUSE_PREFIX
};

constexpr unsigned char E = EXTENDED_PREFIX;

// Every key of a 105-key PC keyboard, main block first, then the keypad,
// then the keys that send the extended prefix.
constexpr NamedKey KEY_NAMES[] = {
    {"ESC", 1, 0},
    {"1", 2, 0},
    {"2", 3, 0},
    {"3", 4, 0},
    {"4", 5, 0},
    {"5", 6, 0},
    {"6", 7, 0},
    {"7", 8, 0},
    {"8", 9, 0},
    {"9", 10, 0},
    {"0", 11, 0},
    {"MINUS", 12, 0},
    {"EQUALS", 13, 0},
    {"BACKSPACE", 14, 0},
    {"TAB", 15, 0},
    {"Q", 16, 0},
    {"W", 17, 0},
    {"E", 18, 0},
    {"R", 19, 0},
    {"T", 20, 0},
    {"Y", 21, 0},
    {"U", 22, 0},
    {"I", 23, 0},
    {"O", 24, 0},
    {"P", 25, 0},
    {"LBRACKET", 26, 0},
    {"RBRACKET", 27, 0},
    {"ENTER", 28, 0},
    {"CTRL", 29, 0},
    {"A", 30, 0},
    {"S", 31, 0},
    {"D", 32, 0},
    {"F", 33, 0},
    {"G", 34, 0},
    {"H", 35, 0},
    {"J", 36, 0},
    {"K", 37, 0},
    {"L", 38, 0},
    {"SEMICOLON", 39, 0},
    {"APOSTROPHE", 40, 0},
    {"GRAVE", 41, 0},
    {"LSHIFT", 42, 0},
    {"BACKSLASH", 43, 0},
    {"Z", 44, 0},
    {"X", 45, 0},
    {"C", 46, 0},
    {"V", 47, 0},
    {"B", 48, 0},
    {"N", 49, 0},
    {"M", 50, 0},
    {"COMMA", 51, 0},
    {"PERIOD", 52, 0},
    {"SLASH", 53, 0},
    {"RSHIFT", 54, 0},
    {"KP_MULTIPLY", 55, 0},
    {"ALT", 56, 0},
    {"SPACE", 57, 0},
    {"CAPSLOCK", 58, 0},
    {"F1", 59, 0},
    {"F2", 60, 0},
    {"F3", 61, 0},
    {"F4", 62, 0},
    {"F5", 63, 0},
    {"F6", 64, 0},
    {"F7", 65, 0},
    {"F8", 66, 0},
    {"F9", 67, 0},
    {"F10", 68, 0},
    {"NUMLOCK", 69, 0},
    {"SCROLLLOCK", 70, 0},
    {"KP_7", 71, 0},
    {"KP_8", 72, 0},
    {"KP_9", 73, 0},
    {"KP_MINUS", 74, 0},
    {"KP_4", 75, 0},
    {"KP_5", 76, 0},
    {"KP_6", 77, 0},
    {"KP_PLUS", 78, 0},
    {"KP_1", 79, 0},
    {"KP_2", 80, 0},
    {"KP_3", 81, 0},
    {"KP_0", 82, 0},
    {"KP_PERIOD", 83, 0},
    {"NONUS_BACKSLASH", 86, 0},
    {"F11", 87, 0},
    {"F12", 88, 0},
    {"KP_ENTER", 28, E},
    {"RCTRL", 29, E},
    {"KP_DIVIDE", 53, E},
    {"PRINTSCREEN", 55, E},
    {"RALT", 56, E},
    {"HOME", 71, E},
    {"UP", 72, E},
    {"PAGEUP", 73, E},
    {"LEFT", 75, E},
    {"RIGHT", 77, E},
    {"END", 79, E},
    {"DOWN", 80, E},
    {"PAGEDOWN", 81, E},
    {"INSERT", 82, E},
    {"DELETE", 83, E},
    {"LGUI", 91, E},
    {"RGUI", 92, E},
    {"MENU", 93, E},
    {"PAUSE", 69, PAUSE_PREFIX},
};

// Other spellings accepted in scripts.
struct Alias {
    // Must be upper case, since it is compared with a word already converted.
    const char* alias;
    // Must match a name in KEY_NAMES exactly, or the alias leads to no key.
    const char* name;
};
constexpr Alias KEY_ALIASES[] = {
    {"ESCAPE", "ESC"},   {"LCTRL", "CTRL"},        {"LALT", "ALT"},      {"RETURN", "ENTER"},
    {"SHIFT", "LSHIFT"}, {"PGUP", "PAGEUP"},       {"PGDN", "PAGEDOWN"}, {"INS", "INSERT"},
    {"DEL", "DELETE"},   {"SCROLL", "SCROLLLOCK"}, {"CAPS", "CAPSLOCK"},
};

// The lambda takes an unsigned char because toupper is undefined for negative values other than
// EOF, which a plain char above 127 can become.
std::string upper(const std::string& s)
{
    std::string out = s;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

}  // namespace

// Writes the bytes in sending order and returns their count. Pressing UP gives 224, 72 and
// releasing it 224, 200; A gives 30, then 158. The buffer needs room for six bytes, as Pause fills
// it.
int keyBytes(KeyCode key, bool pressed, unsigned char out[6])
{
    if (key.prefix == PAUSE_PREFIX) {
        // The Pause key sends its whole make-and-break sequence on press.
        if (!pressed) return 0;
        // The make code in key is not used here: the sequence is fixed, and 128 is added to 29 and
        // 69 for its second half, giving 157 and 197.
        const unsigned char seq[6] = {PAUSE_PREFIX, 29, 69, PAUSE_PREFIX, 29 + 128, 69 + 128};
        std::copy(seq, seq + 6, out);
        return 6;
    }
    int n = 0;
    if (key.prefix != 0) out[n++] = key.prefix;
    // A release is the make code with the top bit set. The table's codes end at 93, so the sum
    // fits in a byte.
    out[n++] = static_cast<unsigned char>(pressed ? key.make : key.make + 128);
    return n;
}

// On an unknown name the key is left untouched, so the result must be tested before using it. A
// null key only asks whether the name exists.
bool keyCodeByName(const std::string& name, KeyCode* key)
{
    std::string wanted = upper(name);
    // Replaces the word and carries on, so the search below handles canonical names only: PgUp
    // becomes PGUP, then PAGEUP, and is found as 73 with prefix 224.
    for (const Alias& a : KEY_ALIASES)
        if (wanted == a.alias) wanted = a.name;
    for (const NamedKey& k : KEY_NAMES) {
        if (wanted == k.name) {
            if (key) *key = KeyCode{k.make, k.prefix};
            return true;
        }
    }
    return false;
}

// The pointer is to a string literal in the table, so it stays valid and must not be freed. An
// empty KeyCode matches no row and gives nullptr.
const char* keyCodeName(KeyCode key)
{
    for (const NamedKey& k : KEY_NAMES)
        if (k.make == key.make && k.prefix == key.prefix) return k.name;
    return nullptr;
}

const std::vector<KeyCode>& namedKeys()
{
    // Built from the table on the first call and kept, so later calls return a reference to the
    // same vector.
    static const std::vector<KeyCode> keys = [] {
        std::vector<KeyCode> v;
        for (const NamedKey& k : KEY_NAMES) v.push_back(KeyCode{k.make, k.prefix});
        return v;
    }();
    return keys;
}

}  // namespace platform
