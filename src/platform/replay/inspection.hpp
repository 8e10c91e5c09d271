// Looking at what was shown, for the game's entry, tests and tools: the
// frames presented, the last picture and its colours, screenshots, and the
// limit that ends a run after so many frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Frames presented so far (counts from 0).
std::uint64_t framesPresented();

// The last presented picture and the current DAC (256 x 3 six-bit values).
const std::vector<unsigned char>& lastPicture();
// Whether each presented picture is copied for lastPicture(), the hashes and
// the screenshots (on until switched off): a run that reads none of them can
// spare the copy, a twentieth of a timedemo's frame.
void keepPictures(bool keep);
const std::vector<unsigned char>& currentDac();
unsigned char currentPelMask();
// Writes the last presented picture through the palette as a 320 x 200 PNG,
// into PATH.part first and then over PATH. On failure *error (if given) is
// one line naming the file and the reason.
bool writePng(const std::string& path, std::string* error = nullptr);
// Screenshots to take when a given frame (counting from 0) is presented.
void addScreenshot(std::uint64_t frame, const std::string& path);
// At the end of a run: each screenshot whose frame was never presented is an
// output failure (one line naming it).
void reportMissedScreenshots();
// With a limit N (0: none) frames 0 to N are shown: a quit is requested once
// frame N - 1 is presented, frame N is the first picture presented after that
// (the game on its way out) and later presentations are not shown.
void setFrameLimit(std::uint64_t frames);
// Called with every picture as it is presented (frames counted from 0), for
// tests that look at each frame; null for none. Survives a display reset.
using PresentObserver = void (*)(std::uint64_t frame, const unsigned char* picture);
void setPresentObserver(PresentObserver observer);
// True once a screenshot or the recording could not be written (each failure
// has printed one line on standard error).
bool outputFailed();

}  // namespace platform
