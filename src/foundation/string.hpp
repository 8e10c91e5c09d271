#pragma once

#include <iosfwd>
#include <type_traits>

// The game's own text class: one owned buffer, reallocated to the exact
// length on every change, never null.
class String {
  public:
    String(const char* s);
    String(const String& other);
    // Decimal text with 10 significant digits of the value widened to double.
    String(float value);
    // Every other number goes through the float text, exactly as if it had
    // been converted to float first (keeps String(0) unambiguous).
    template <typename N>
    requires(std::is_arithmetic_v<N> && !std::is_same_v<N, float>) String(N value) : String(static_cast<float>(value))
    {
    }
    ~String();

    String& operator=(const String& other);
    String& operator+=(const String& other);

    char& operator[](int i) { return text[i]; }
    char operator[](int i) const { return text[i]; }

    int size() const;
    const char* charString() const { return text; }

  private:
    char* text;
};

String operator+(const String& a, const String& b);

bool operator==(const String& a, const String& b);
bool operator!=(const String& a, const String& b);
bool operator<(const String& a, const String& b);
bool operator<=(const String& a, const String& b);
bool operator>(const String& a, const String& b);
bool operator>=(const String& a, const String& b);

std::ostream& operator<<(std::ostream& out, const String& s);
// Reads one line (at most 31 characters) into the string.
std::istream& operator>>(std::istream& in, String& s);
