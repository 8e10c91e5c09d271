// The words that name the values of an enumeration the player chooses from
// (settings, options, reports): one table each, and the one way to read and
// write them.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

template <typename E>
struct Named {
    E value;
    const char* name;
};

// The name of a value; a value not in the table takes the first entry's.
template <typename E, std::size_t N>
const char* nameOf(const Named<E> (&table)[N], E value)
{
    for (const Named<E>& n : table)
        if (n.value == value) return n.name;
    return table[0].name;
}

// The value a word names, exactly as written; false (and *value as it was)
// for any other word.
template <typename E, std::size_t N>
bool parseNamed(const Named<E> (&table)[N], const std::string& text, E* value)
{
    for (const Named<E>& n : table) {
        if (text == n.name) {
            *value = n.value;
            return true;
        }
    }
    return false;
}

// The names in table order, `between` between them and `last` before the
// last: "auto|vsync|exact", or "auto, vsync or exact".
template <typename E, std::size_t N>
std::string namesOf(const Named<E> (&table)[N], const char* between, const char* last)
{
    std::string words;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) words += i + 1 == N ? last : between;
        words += table[i].name;
    }
    return words;
}

}  // namespace platform
