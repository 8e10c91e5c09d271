/*
 * Implements a string that owns one heap buffer of exactly the needed length. Constructors,
 * assignment and appending each store a fresh copy, so no two strings share a buffer and the
 * destructor can free its own. The comparison operators all rest on compare, which keeps them
 * consistent with each other.
 */
#include "foundation/string.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>

namespace {

// The copy includes the terminating zero and belongs to the caller, who frees it with delete[]. s
// must not be null.
char* duplicate(const char* s)
{
    std::size_t n = std::strlen(s) + 1;
    char* copy = new char[n];
    std::memcpy(copy, s, n);
    return copy;
}

// Byte-wise over at most strlen(b) + 1 bytes, unsigned values.
int compare(const String& a, const String& b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a.charString());
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b.charString());
    for (;; ++x, ++y) {
        // The terminator is smaller than any other byte, so "ab" sorts before "abc"; as bytes are
        // unsigned, those above 127 sort after the ASCII letters.
        if (*x != *y) return *x < *y ? -1 : 1;
        if (*y == 0) return 0;
    }
}

}  // namespace

String::String(const char* s) : text(duplicate(s)) {}

String::String(const String& other) : text(duplicate(other.text)) {}

String::String(float value)
{
    char buffer[64];
    // A whole number below 1e9 prints as its digits under %.10g, and scores
    // and timers are drawn every frame: the integer conversion is much faster.
    if (std::fabs(value) < 1e9f && value == std::trunc(value) && !(value == 0 && std::signbit(value))) {
        // Negative zero is kept out of this branch because %.10g prints it as "-0". One byte of
        // the buffer stays free for the terminator.
        const auto end = std::to_chars(buffer, buffer + sizeof buffer - 1, static_cast<long>(value)).ptr;
        *end = 0;
    } else {
        // Fractions show the float's widened value: 0.1f gives "0.1000000015".
        std::snprintf(buffer, sizeof buffer, "%.10g", static_cast<double>(value));
    }
    text = duplicate(buffer);
}

String::~String()
{
    delete[] text;
}

String& String::operator=(const String& other)
{
    if (this != &other) {
        // Copied before the old text is freed, so a failed allocation leaves the string unchanged.
        char* fresh = duplicate(other.text);
        delete[] text;
        text = fresh;
    }
    return *this;
}

String& String::operator+=(const String& other)
{
    std::size_t mine = std::strlen(text);
    std::size_t theirs = std::strlen(other.text);
    char* joined = new char[mine + theirs + 1];
    std::memcpy(joined, text, mine);
    // other may be this very string: its text is read before ours is freed.
    std::memcpy(joined + mine, other.text, theirs + 1);
    delete[] text;
    text = joined;
    return *this;
}

int String::size() const
{
    return static_cast<int>(std::strlen(text));
}

String operator+(const String& a, const String& b)
{
    String result(a);
    result += b;
    return result;
}

bool operator==(const String& a, const String& b)
{
    return compare(a, b) == 0;
}
bool operator!=(const String& a, const String& b)
{
    return compare(a, b) != 0;
}
bool operator<(const String& a, const String& b)
{
    return compare(a, b) < 0;
}
bool operator<=(const String& a, const String& b)
{
    return compare(a, b) <= 0;
}
bool operator>(const String& a, const String& b)
{
    return compare(a, b) > 0;
}
bool operator>=(const String& a, const String& b)
{
    return compare(a, b) >= 0;
}

std::ostream& operator<<(std::ostream& out, const String& s)
{
    return out << s.charString();
}

std::istream& operator>>(std::istream& in, String& s)
{
    char buffer[32] = {};
    // A longer line yields its first 31 characters and sets the stream's fail state; the rest
    // stays unread. With nothing to read, the zeroed buffer gives an empty string.
    in.getline(buffer, sizeof buffer, '\n');
    s = String(buffer);
    return in;
}
