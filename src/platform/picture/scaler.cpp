#include "platform/picture/scaler.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

constexpr int SOURCE_WIDTH = 320;
constexpr int SOURCE_HEIGHT = 200;

std::uint32_t blend(std::uint32_t a, std::uint32_t b, int w)
{
    // Red and blue, then alpha and green, two channels per multiply.
    const std::uint32_t iw = static_cast<std::uint32_t>(256 - w), uw = static_cast<std::uint32_t>(w);
    std::uint32_t rb = (((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * uw) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * uw)) & 0xFF00FF00u;
    return rb | ag;
}

// A row into the window's pixels. The window is written whole and read by
// the display server, not by us: stores that bypass the cache save reading
// every line of it in first, most of the cost of the copy.
void copyRow(std::uint32_t* out, const std::uint32_t* in, std::size_t n)
{
#if defined(__SSE2__)
    std::size_t i = 0;
    for (; i < n && (reinterpret_cast<std::uintptr_t>(out + i) & 15) != 0; ++i) out[i] = in[i];
    for (; i + 4 <= n; i += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
    for (; i < n; ++i) out[i] = in[i];
#else
    std::memcpy(out, in, n * 4);
#endif
}

// count copies of one pixel into the row being built (in the cache).
std::uint32_t* repeat(std::uint32_t* out, std::uint32_t v, int count)
{
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(v));
    for (; count >= 4; count -= 4, out += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(out), four);
#endif
    return std::fill_n(out, count, v);
}

void finishRows()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

}  // namespace

const char* aspectName(Aspect aspect)
{
    return aspect == Aspect::Square ? "square" : "4:3";
}

bool parseAspect(const std::string& text, Aspect* aspect)
{
    if (text == "4:3") {
        *aspect = Aspect::FourThree;
    } else if (text == "square") {
        *aspect = Aspect::Square;
    } else {
        return false;
    }
    return true;
}

const char* scalingName(Scaling scaling)
{
    return scaling == Scaling::Fill ? "fill" : "integer";
}

bool parseScaling(const std::string& text, Scaling* scaling)
{
    if (text == "integer") {
        *scaling = Scaling::Integer;
    } else if (text == "fill") {
        *scaling = Scaling::Fill;
    } else {
        return false;
    }
    return true;
}

int logicalHeight(Aspect aspect)
{
    return aspect == Aspect::Square ? SOURCE_HEIGHT : 240;
}

Rect pictureRect(int outWidth, int outHeight, Aspect aspect, Scaling scaling)
{
    const int lw = SOURCE_WIDTH, lh = logicalHeight(aspect);
    Rect r;
    if (scaling == Scaling::Integer) {
        int scale = std::max(1, std::min(outWidth / lw, outHeight / lh));
        r.w = lw * scale;
        r.h = lh * scale;
    } else if (static_cast<long>(outWidth) * lh <= static_cast<long>(outHeight) * lw) {
        r.w = std::max(1, outWidth);
        r.h = std::max(1, static_cast<int>((static_cast<long>(r.w) * lh + lw / 2) / lw));
    } else {
        r.h = std::max(1, outHeight);
        r.w = std::max(1, static_cast<int>((static_cast<long>(r.h) * lw + lh / 2) / lh));
    }
    r.x = (outWidth - r.w) / 2;
    r.y = (outHeight - r.h) / 2;
    return r;
}

int prescaleFactor(int source, int shown)
{
    // Up to the whole factor at or above the size shown, so the filter only
    // ever shrinks: it then blends one row at each edge of a pixel, no more.
    return std::max(1, (shown + source - 1) / source);
}

std::vector<Tap> axisTaps(int source, int shown, bool sharp)
{
    std::vector<Tap> taps(static_cast<std::size_t>(std::max(0, shown)));
    const int k = sharp ? prescaleFactor(source, shown) : 1;
    const int texels = source * k;  // after the nearest-neighbour stage
    for (int i = 0; i < shown; ++i) {
        Tap& t = taps[static_cast<std::size_t>(i)];
        if (!sharp) {
            t.a = t.b = static_cast<int>((2L * i + 1) * source / (2L * shown));
            continue;
        }
        // Bilinear over the prescaled texels: between two texels of the same
        // source pixel there is nothing to blend.
        double q = (i + 0.5) * texels / shown - 0.5;
        int i0 = static_cast<int>(std::floor(q));
        double f = q - i0;
        int first = std::clamp(i0, 0, texels - 1), second = std::clamp(i0 + 1, 0, texels - 1);
        t.a = first / k;
        t.b = second / k;
        t.weight = t.a == t.b ? 0 : static_cast<int>(std::lround(f * 256));
        if (t.weight == 0) t.b = t.a;
        if (t.weight == 256) {
            t.a = t.b;
            t.weight = 0;
        }
    }
    return taps;
}

void Scaler::setOutput(int width, int height, Aspect aspect, Scaling scaling)
{
    if (ready_ && width == width_ && height == height_ && aspect == aspect_ && scaling == scaling_) return;
    width_ = width;
    height_ = height;
    aspect_ = aspect;
    scaling_ = scaling;
    rect_ = pictureRect(width, height, aspect, scaling);
    const bool sharp = scaling == Scaling::Fill;
    columns_ = axisTaps(SOURCE_WIDTH, rect_.w, sharp);
    rows_ = axisTaps(SOURCE_HEIGHT, rect_.h, sharp);
    runs_.clear();
    for (const Tap& t : columns_) {
        if (!runs_.empty() && t.weight == 0 && runs_.back().tap.weight == 0 && runs_.back().tap.a == t.a)
            ++runs_.back().count;
        else
            runs_.push_back(Run{t, 1});
    }
    for (auto& l : lines_) l.assign(static_cast<std::size_t>(rect_.w), 0);
    previous_.assign(static_cast<std::size_t>(SOURCE_WIDTH) * SOURCE_HEIGHT, 0);
    changed_.assign(SOURCE_HEIGHT, true);
    drawnBefore_ = false;
    ready_ = true;
}

const std::uint32_t* Scaler::line(const std::uint32_t* picture, int row, int slot)
{
    std::uint32_t* out = lines_[slot].data();
    if (lineRow_[slot] == row) return out;
    const std::uint32_t* src = picture + row * SOURCE_WIDTH;
    std::uint32_t* o = out;
    for (const Run& r : runs_) {
        if (r.tap.weight == 0) {
            o = repeat(o, src[r.tap.a], r.count);
        } else {
            *o++ = blend(src[r.tap.a], src[r.tap.b], r.tap.weight);
        }
    }
    lineRow_[slot] = row;
    return out;
}

void Scaler::draw(const std::uint32_t* picture, std::uint32_t* out, int pitch, bool whole)
{
    if (!ready_) return;
    lineRow_[0] = lineRow_[1] = -1;
    whole = whole || !drawnBefore_;
    // Which source rows differ from the picture drawn last time.
    for (int row = 0; row < SOURCE_HEIGHT; ++row) {
        const std::uint32_t* now = picture + row * SOURCE_WIDTH;
        std::uint32_t* before = previous_.data() + row * SOURCE_WIDTH;
        changed_[static_cast<std::size_t>(row)] = whole || std::memcmp(now, before, SOURCE_WIDTH * 4) != 0;
        if (changed_[static_cast<std::size_t>(row)]) std::memcpy(before, now, SOURCE_WIDTH * 4);
    }
    drawnBefore_ = true;
    // The picture's rectangle may stick out of a too small output: clip it.
    const int x0 = std::max(0, rect_.x), x1 = std::min(width_, rect_.x + rect_.w);
    const int skip = x0 - rect_.x;
    const std::size_t count = static_cast<std::size_t>(std::max(0, x1 - x0));
    for (int y = 0; y < height_; ++y) {
        std::uint32_t* o = out + static_cast<std::ptrdiff_t>(y) * pitch;
        const int r = y - rect_.y;
        if (r < 0 || r >= rect_.h || count == 0) {
            if (whole) std::fill(o, o + width_, 0xFF000000u);
            continue;
        }
        const Tap& t = rows_[static_cast<std::size_t>(r)];
        if (!changed_[static_cast<std::size_t>(t.a)] && !changed_[static_cast<std::size_t>(t.b)]) continue;
        if (whole) {
            std::fill(o, o + x0, 0xFF000000u);
            std::fill(o + x1, o + width_, 0xFF000000u);
        }
        // Alternate slots so the row above stays cached for the next blend.
        const std::uint32_t* a = line(picture, t.a, t.a & 1);
        if (t.weight == 0) {
            copyRow(o + x0, a + skip, count);
        } else {
            const std::uint32_t* b = line(picture, t.b, t.b & 1);
            for (int x = x0; x < x1; ++x) o[x] = blend(a[x - rect_.x], b[x - rect_.x], t.weight);
        }
    }
    finishRows();
}

}  // namespace platform
