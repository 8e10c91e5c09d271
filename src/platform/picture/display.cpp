// Display and presentation: the video mode, the picture last presented, the
// DAC and pel mask it is shown through, and the frames counted on the way.
#include "platform/picture/display.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/internal.hpp"
#include "platform/net/net.hpp"
#include "platform/realisation.hpp"
#include "platform/replay/inspection.hpp"
#include "platform/replay/replay.hpp"

namespace platform {
namespace {

struct Display {
    int mode = 3;
    std::vector<unsigned char> picture = std::vector<unsigned char>(PICTURE_BYTES, 0);
    std::vector<unsigned char> dac = std::vector<unsigned char>(768, 0);
    unsigned char pelMask = 0xFF;
    std::uint64_t frames = 0;
    std::uint64_t frameLimit = 0;
    bool keepPictures = true;
};

Display& display()
{
    static Display d;
    return d;
}

PresentObserver presentObserver = nullptr;

}  // namespace

void resetDisplay()
{
    display() = Display();
}

bool setVideoMode(int biosMode)
{
    if (biosMode != 0x13 && biosMode != 3) {
        setLastError("unknown video mode " + std::to_string(biosMode));
        return false;
    }
    std::string error;
    if (!realisation().setVideoMode(biosMode, &error)) {
        setLastError(error);
        return false;
    }
    display().mode = biosMode;
    return true;
}

int videoMode()
{
    return display().mode;
}

void presentPicture(const unsigned char* picture)
{
    Display& d = display();
    // Frames 0 to the limit are shown; what the game presents on its way out
    // after the one frame past the quit request is not.
    if (d.frameLimit != 0 && d.frames > d.frameLimit) return;
    realisation().clock().present();
    pumpEvents();
    produceSound();
    if (d.keepPictures) std::copy(picture, picture + PICTURE_BYTES, d.picture.begin());
    realisation().show(picture);
    takeScreenshots(d.frames);
    if (presentObserver != nullptr) presentObserver(d.frames, picture);
    hashPresentedFrame(d.frames);
    net::presented(d.frames, picture);
    ++d.frames;
    if (d.frameLimit != 0 && d.frames >= d.frameLimit) requestQuit();
}

void writeDacEntries(int first, int count, const unsigned char* triples)
{
    Display& d = display();
    // The DAC index wraps at 256 as the hardware's does.
    for (int i = 0; i < count; ++i) {
        int reg = (first + i) & 255;
        for (int c = 0; c < 3; ++c) d.dac[reg * 3 + c] = triples[i * 3 + c] & 63;
    }
}

void setPelMask(unsigned char mask)
{
    display().pelMask = mask;
}

void paletteArgb(std::uint32_t out[256])
{
    const Display& d = display();
    for (int i = 0; i < 256; ++i) {
        int reg = i & d.pelMask;
        std::uint32_t r = widenDac(d.dac[reg * 3]);
        std::uint32_t g = widenDac(d.dac[reg * 3 + 1]);
        std::uint32_t b = widenDac(d.dac[reg * 3 + 2]);
        out[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
}

// ---- inspection ----

std::uint64_t framesPresented()
{
    return display().frames;
}

void keepPictures(bool keep)
{
    display().keepPictures = keep;
}

const std::vector<unsigned char>& lastPicture()
{
    return display().picture;
}

const std::vector<unsigned char>& currentDac()
{
    return display().dac;
}

unsigned char currentPelMask()
{
    return display().pelMask;
}

void setPresentObserver(PresentObserver observer)
{
    presentObserver = observer;
}

void setFrameLimit(std::uint64_t frames)
{
    display().frameLimit = frames;
}

}  // namespace platform
