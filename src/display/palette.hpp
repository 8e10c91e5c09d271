// A whole colour table of 256 entries, loaded from a PAL file or built from
// one colour, and stepped one unit at a time towards another table.
#pragma once

#include "display/rgb_color.hpp"
#include "foundation/enums.hpp"
#include "foundation/string.hpp"

class Palette {
  public:
    static constexpr int numColors_ = 256;
    // A PAL file is exactly this long: red, green, blue for index 0..255.
    static constexpr int fileBytes_ = 3 * numColors_;

    Palette();  // all black
    // All black, then load(name).
    explicit Palette(const String& name);
    explicit Palette(const RGBColor& color);

    void clearPalette(const RGBColor& color);
    // Unchecked index.
    void setRGBColor(int index, RGBColor color) { entries[index] = color; }
    RGBColor getRGBColor(int index) const { return entries[index]; }

    // All 256 entries to the display in one transfer from register 0; the
    // pel mask is left alone.
    void makeScreenPalette() const;

    // PAL_PATH + name + ".PAL". A failed open leaves the palette unchanged
    // and returns FALSE. A short file gives 255 to the first missing
    // component and repeats it for the rest (one local byte per component).
    Bool load(const String& name);
    // Writes the 768 bytes of the PAL format to PAL_PATH + name + ".PAL".
    Bool save(const String& name) const;

    // One single step of every component towards target; TRUE when none had
    // to change.
    Bool fade(const Palette& target);

    friend bool operator==(const Palette&, const Palette&) = default;

  private:
    RGBColor entries[numColors_];
};
