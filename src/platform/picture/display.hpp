// picture/: the picture's way out: display, conversion, scaler, scene, SIMD.
//
// The picture the game draws and the colours it is shown in: the video mode,
// the 64000-byte picture, the DAC and the pel mask.
#pragma once

#include <cstdint>

namespace platform {

constexpr int PICTURE_WIDTH = 320;
constexpr int PICTURE_HEIGHT = 200;
constexpr int PICTURE_BYTES = PICTURE_WIDTH * PICTURE_HEIGHT;

// BIOS mode numbers: 0x13 is 320 x 200 x 256 (opens the window), 3 is text
// (closes it). Returns false (and sets lastError) if the display cannot be
// opened or the mode is unknown.
bool setVideoMode(int biosMode);
// The mode last selected successfully (3 before any call).
int videoMode();
// Shows a whole 64000-byte picture through the current palette. Paced to at
// most one presentation per retrace period; pumps events once (before the
// picture is shown, so key events recorded or scripted for frame N reach the
// handler just before frame N is presented).
void presentPicture(const unsigned char* picture);
// Loads count consecutive DAC registers from triples of 6-bit values (only
// the low six bits of each byte are kept, as on the hardware).
void writeDacEntries(int first, int count, const unsigned char* triples);
void setPelMask(unsigned char mask);

// Widens a 6-bit DAC value to 8 bits (63 becomes 255).
constexpr unsigned char widenDac(unsigned char v)
{
    return static_cast<unsigned char>(((v & 63) << 2) | ((v & 63) >> 4));
}
// The 256 colours a picture is shown in, as 0xAARRGGBB (alpha 255), with the
// pel mask applied: entry i is the colour of pixel value i.
void paletteArgb(std::uint32_t out[256]);
// Converts a 64000-byte indexed picture into 0xAARRGGBB pixels.
void convertPicture(const unsigned char* picture, const std::uint32_t palette[256], std::uint32_t* out);

}  // namespace platform
