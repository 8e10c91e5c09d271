/*
 * Owns the off-screen picture and hands it to the platform for display. Drawing code writes into
 * the buffer and bufferToVideo presents it; the sizes set by selectMode fix both the allocation
 * and how much clearBuffer wipes. The mode is therefore checked first, and a refused one leaves
 * display and buffer as they were.
 */
#include "display/screen.hpp"

#include <cstring>

#include "foundation/general.hpp"
#include "platform/platform.hpp"

Screen* SCREEN = nullptr;

const std::int16_t Screen::textMode_ = 3;
//                                    biosMode  xSize  ySize  colors
const ModeInfo Screen::modeInfo_[1] = {{0x13, 320, 200, 256}};
const std::uint16_t Screen::vgaInputStatus1_ = 0x3DA;
const unsigned Screen::vgaVSyncMask_ = 8;

bool Screen::validMode(int mode)
{
    return mode >= 0 && mode < static_cast<int>(sizeof modeInfo_ / sizeof modeInfo_[0]);
}

void Screen::selectMode(Mode_Type mode)
{
    const ModeInfo& info = modeInfo_[mode];
    platform::setVideoMode(info.biosMode);
    xSize = info.xSize;
    ySize = info.ySize;
}

Screen::Screen(Mode_Type mode) : buffer(nullptr), frameCount(0), fpsStartTime(0), xSize(0), ySize(0)
{
    // A refused mode leaves the buffer null and both sizes 0, which is why the destructor tests
    // the buffer before clearing it.
    if (!validMode(mode)) return;
    selectMode(mode);
    buffer = new unsigned char[xSize * ySize];
}

Screen::~Screen()
{
    if (buffer) {
        clearBuffer();
        bufferToVideo();
    }
    delete[] buffer;
    buffer = nullptr;
    platform::setVideoMode(textMode_);
}

void Screen::reset()
{
    clearBuffer();
    bufferToVideo();
    resetFPS();
}

void Screen::reset(Mode_Type mode)
{
    if (!validMode(mode)) return;
    selectMode(mode);
    delete[] buffer;
    buffer = new unsigned char[xSize * ySize];
    reset();
}

void Screen::cameraToMatchScreen()
{
    X_CAMERA_SIZE = static_cast<std::uint16_t>(xSize);
    Y_CAMERA_SIZE = static_cast<std::uint16_t>(ySize);
    X_CAMERA_MAX = static_cast<std::int16_t>(X_CAMERA_SIZE - 1);
    Y_CAMERA_MAX = static_cast<std::int16_t>(Y_CAMERA_SIZE - 1);
    X_CAMERA_MIN = 0;
    Y_CAMERA_MIN = 0;
}

void Screen::waitRetrace(Bool force)
{
    if (!WAIT_RETRACES && !force) return;
    // Sitting out a retrace already in progress makes the return fall at the start of the next
    // one, so consecutive calls from delay cannot share a retrace.
    while (platform::inVerticalRetrace()) {
    }
    while (!platform::inVerticalRetrace()) {
    }
}

void Screen::delay(int count)
{
    for (int i = 0; i < count; ++i) waitRetrace(FALSE);
}

void Screen::clearBuffer()
{
    std::memset(buffer, 0, static_cast<std::size_t>(xSize) * ySize);
}

void Screen::bufferToVideo()
{
    if (SHOW_FPS) {
        ++frameCount;
        // Without the text (no font loaded yet) the count still runs.
        if (frameRateText_) frameRateText_(*this);
    }
    // The platform keeps its own copy of what it presents, the stand-in for
    // video memory: copying into a second one first bought nothing.
    platform::presentPicture(buffer);
}

void Screen::resetFPS()
{
    fpsStartTime = platform::millisecondClock();
    frameCount = 0;
}

float Screen::getFPS() const
{
    // 50 frames over 2000 ms give 25; a call in the same millisecond as resetFPS gives 0 instead
    // of a division by zero.
    std::int32_t elapsed = static_cast<std::int32_t>(platform::millisecondClock() - fpsStartTime);
    float seconds = static_cast<float>(elapsed / 1000.0);
    if (!(seconds > 0)) return 0;
    return static_cast<float>(frameCount) / seconds;
}
