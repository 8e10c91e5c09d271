// The one picture the game draws into, and its transfer to the display.
#pragma once

#include <cstdint>

#include "foundation/enums.hpp"

// A fixed underlying type: reset(Mode_Type) must see and refuse other values.
enum Mode_Type : int { MODE_320X200X256 = 0 };

struct ModeInfo {
    std::int16_t biosMode;
    std::int16_t xSize;
    std::int16_t ySize;
    std::int16_t colors;  // not read by any operation
};

class Screen {
  public:
    // Draws the frame rate into the frame about to be shown; the screen knows
    // no font, so the layer that has one installs this (null: none drawn).
    using FrameRateText = void (*)(const Screen& screen);
    static void setFrameRateText(FrameRateText text) { frameRateText_ = text; }
    static FrameRateText frameRateText() { return frameRateText_; }

    explicit Screen(Mode_Type mode);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    void reset();
    void reset(Mode_Type mode);
    void cameraToMatchScreen();
    void waitRetrace(Bool force);
    void delay(int count);
    void clearBuffer();
    void bufferToVideo();
    void resetFPS();
    float getFPS() const;

    std::int16_t xGetSize() const { return xSize; }
    std::int16_t yGetSize() const { return ySize; }
    unsigned char* getBufferPtr() { return buffer; }
    // Row stride fixed at 320, no bounds check.
    unsigned char* getPixelPtr(int x, int y) { return buffer + y * 320 + x; }

    static const std::int16_t textMode_;
    static const ModeInfo modeInfo_[1];
    static const std::uint16_t vgaInputStatus1_;
    static const unsigned vgaVSyncMask_;

  private:
    static inline FrameRateText frameRateText_ = nullptr;

    static bool validMode(int mode);
    void selectMode(Mode_Type mode);

    unsigned char* buffer;
    std::int32_t frameCount;
    std::uint32_t fpsStartTime;
    std::int16_t xSize;
    std::int16_t ySize;
};

extern Screen* SCREEN;
