/*
 * Writes one colour to the DAC in its red, green, blue order.
 */
#include "display/rgb_color.hpp"

#include "platform/platform.hpp"

void RGBColor::setPaletteRegister(int index) const
{
    platform::setPelMask(0xFF);
    const unsigned char triple[3] = {red, green, blue};
    platform::writeDacEntries(index, 1, triple);
}
