/*
 * Holds a table of colours that is filled from one colour or a .PAL file, moved towards another
 * palette in single units, and shown only through makeScreenPalette. Loading and saving use the
 * same order, red, green, blue for each entry, so the two must change together.
 */
#include "display/palette.hpp"

#include "foundation/diskfile.hpp"
#include "foundation/general.hpp"
#include "platform/platform.hpp"

namespace {

// One unit towards goal; clears unchanged when it moves.
unsigned char stepTowards(unsigned char value, unsigned char goal, Bool& unchanged)
{
    if (value > goal) {
        unchanged = FALSE;
        // Cannot wrap below 0, as value is above goal here.
        return static_cast<unsigned char>(value - 1);
    }
    if (value < goal) {
        unchanged = FALSE;
        return static_cast<unsigned char>(value + 1);
    }
    return value;
}

String palFileName(const String& name)
{
    return PAL_PATH + name + ".PAL";
}

}  // namespace

Palette::Palette() = default;

Palette::Palette(const String& name) : Palette()
{
    load(name);
}

Palette::Palette(const RGBColor& color)
{
    clearPalette(color);
}

void Palette::clearPalette(const RGBColor& color)
{
    for (RGBColor& entry : entries) entry = color;
}

void Palette::makeScreenPalette() const
{
    // The entries go out as raw bytes, so the memory layout of RGBColor matters here.
    platform::writeDacEntries(0, numColors_, reinterpret_cast<const unsigned char*>(entries));
}

Bool Palette::load(const String& name)
{
    return DiskFile::withFile(palFileName(name), accessRead, [this](DiskFile& file) {
        unsigned char red = 0, green = 0, blue = 0;
        for (RGBColor& entry : entries) {
            file.read(red);
            file.read(green);
            file.read(blue);
            entry.setColor(red, green, blue);
        }
    });
}

Bool Palette::save(const String& name) const
{
    return DiskFile::withFile(palFileName(name), accessWrite, [this](DiskFile& file) {
        Bool ok = TRUE;
        for (const RGBColor& entry : entries) {
            // One failed write makes the result FALSE, but later colours are still tried.
            if (!file.write(entry.getRed()) || !file.write(entry.getGreen()) || !file.write(entry.getBlue()))
                ok = FALSE;
        }
        return ok;
    });
}

Bool Palette::fade(const Palette& target)
{
    // Channels move independently, so the largest difference sets the length: (10, 0, 5) reaches
    // (12, 0, 0) in five calls, and the sixth returns TRUE.
    Bool unchanged = TRUE;
    for (int i = 0; i < numColors_; ++i) {
        const RGBColor& goal = target.entries[i];
        RGBColor& own = entries[i];
        const unsigned char r = stepTowards(own.getRed(), goal.getRed(), unchanged);
        const unsigned char g = stepTowards(own.getGreen(), goal.getGreen(), unchanged);
        const unsigned char b = stepTowards(own.getBlue(), goal.getBlue(), unchanged);
        own.setColor(r, g, b);
    }
    return unchanged;
}
