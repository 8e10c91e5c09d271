// The shape of the picture in the window and the scaling that draws it on
// the CPU: where the 320 x 200 picture goes for an aspect and a scaling, and
// each window pixel written once from the picture's colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// FourThree: as a 4:3 monitor showed it, each pixel 1.2 times as tall as
// wide. Square: 1:1 pixels.
enum class Aspect { FourThree, Square };
// Integer: the largest whole multiple that fits, black borders. Fill: the
// largest picture with the aspect, scaled up by the whole factor with
// nearest neighbour to the whole factor at or above its size and then
// filtered down over the last fraction only ("sharp bilinear").
enum class Scaling { Integer, Fill };

const char* aspectName(Aspect aspect);
bool parseAspect(const std::string& text, Aspect* aspect);
const char* scalingName(Scaling scaling);
bool parseScaling(const std::string& text, Scaling* scaling);

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The picture's size at scale 1 on the screen: 320 x 240 or 320 x 200.
int logicalHeight(Aspect aspect);
// Where the picture goes in an output of this size (centred; at least scale 1
// in integer scaling, even when it does not fit).
Rect pictureRect(int outWidth, int outHeight, Aspect aspect, Scaling scaling);
// The whole factor of the nearest-neighbour stage along an axis: the
// smallest that reaches the size shown.
int prescaleFactor(int source, int shown);

// One output position along an axis: the source pixels it is made of and the
// weight of the second (0..256; 0 means the first alone).
struct Tap {
    int a = 0, b = 0, weight = 0;
};
// The taps of an axis of `shown` pixels from `source` ones: nearest neighbour
// (centre sampling) when sharp is false, else sharp bilinear.
std::vector<Tap> axisTaps(int source, int shown, bool sharp);

// Draws a 320 x 200 picture of 0xAARRGGBB pixels into a 32-bit output,
// borders black. Tables are rebuilt only when the output changes.
class Scaler {
  public:
    void setOutput(int width, int height, Aspect aspect, Scaling scaling);
    // pitch in pixels. whole: every output pixel is written once. Otherwise
    // the output is taken to hold the last picture drawn, and only the rows
    // made of source rows that changed since are written (a still screen
    // costs almost nothing). The first draw after setOutput is whole.
    void draw(const std::uint32_t* picture, std::uint32_t* out, int pitch, bool whole = true);
    Rect rect() const { return rect_; }

  private:
    const std::uint32_t* line(const std::uint32_t* picture, int row, int slot);

    int width_ = 0, height_ = 0;
    Aspect aspect_ = Aspect::FourThree;
    Scaling scaling_ = Scaling::Integer;
    bool ready_ = false;
    Rect rect_;
    std::vector<Tap> columns_, rows_;
    // The columns as runs of one source pixel (blended columns alone), so a
    // row is mostly plain stores.
    struct Run {
        Tap tap;
        int count = 0;
    };
    std::vector<Run> runs_;
    // Two source rows scaled across, so each is built once per picture.
    std::vector<std::uint32_t> lines_[2];
    int lineRow_[2] = {-1, -1};
    std::vector<std::uint32_t> previous_;  // the picture drawn last
    std::vector<bool> changed_;            // per source row, this draw
    bool drawnBefore_ = false;
};

}  // namespace platform
