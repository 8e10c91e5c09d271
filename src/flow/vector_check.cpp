/*
 * Runs the fire, the picture conversion and the mixer over equal inputs, once on the plain path
 * and once on the chosen one, and reports for each whether the results are identical. Each check
 * seeds its own generator with a fixed number, so its inputs repeat from run to run and do not
 * depend on the order of the checks. vectorCheck picks the path and joins the verdicts into one
 * line, which sr_vector_check hands out as a C string.
 */
#include "flow/vector_check.hpp"

#include <cstdint>
#include <vector>

#include "audio/mixer.hpp"
#include "effects/fire.hpp"
#include "platform/picture/convert.hpp"
#include "platform/picture/display.hpp"
#include "platform/picture/simd.hpp"

namespace flow {
namespace {

// A linear congruential generator whose modulus is the 32-bit wrap of unsigned arithmetic. The low
// bits of such a generator repeat after short periods, so byte() takes the top 8 bits and unit()
// the top 24, which a float holds exactly: unit() runs from 0 to just under 1.
struct Lcg {
    std::uint32_t state;
    std::uint32_t next() { return state = state * 1664525u + 1013904223u; }
    unsigned char byte() { return static_cast<unsigned char>(next() >> 24); }
    float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }
};

// Grids of any bytes, and of the flame's own range, through both steps.
void checkFire(platform::SimdPath path, bool& heatSame, bool& drawSame)
{
    Lcg lcg{99};
    heatSame = drawSame = true;
    // Unequal fills make a pixel that neither path writes in the first trial count as a
    // difference.
    std::vector<unsigned char> plainDrawn(platform::PICTURE_BYTES, 1), vectorDrawn(platform::PICTURE_BYTES, 2);
    for (int trial = 0; trial < 8; ++trial) {
        Fire plain, vector;
        // One draw feeds both grids, so they start equal: even trials take any byte, odd ones 192
        // to 255.
        for (int r = 0; r < Fire::yCells_; ++r)
            for (int c = 0; c < Fire::xCells_; ++c)
                plain.currentCell(r, c) = vector.currentCell(r, c) =
                    trial % 2 == 0 ? lcg.byte() : static_cast<unsigned char>(192 + lcg.byte() % 64);
        plain.calculateWorking(platform::SimdPath::plain);
        vector.calculateWorking(path);
        for (int r = 0; r < Fire::yCells_; ++r)
            for (int c = 0; c < Fire::xCells_; ++c)
                heatSame = heatSame && plain.workingCell(r, c) == vector.workingCell(r, c);
        plain.drawInto(plainDrawn.data(), platform::SimdPath::plain);
        vector.drawInto(vectorDrawn.data(), path);
        drawSame = drawSame && plainDrawn == vectorDrawn;
    }
}

bool checkConversion(platform::SimdPath path)
{
    Lcg lcg{12345};
    std::vector<unsigned char> picture(platform::PICTURE_BYTES);
    std::vector<std::uint32_t> plain(platform::PICTURE_BYTES, 1), vector(platform::PICTURE_BYTES, 2);
    std::uint32_t palette[256];
    for (int trial = 0; trial < 3; ++trial) {
        // Every byte of every colour differs, alpha included.
        for (auto& c : palette) c = lcg.next();
        // The last trial runs through the indices in order: pixel 300 gets 300 mod 256 = 44.
        for (auto& p : picture) p = trial == 2 ? static_cast<unsigned char>(&p - picture.data()) : lcg.byte();
        platform::convertPicture(platform::SimdPath::plain, picture.data(), palette, plain.data());
        platform::convertPicture(path, picture.data(), palette, vector.data());
        if (plain != vector) return false;
    }
    return true;
}

// Voices starting and ending anywhere in a block, at every pan and gain,
// calls of any length, the volume changing and the sum saturating.
bool checkMixer(platform::SimdPath path)
{
    Lcg lcg{7};
    std::vector<audio::Clip> clips;
    for (int c = 0; c < 20; ++c) {
        // Clips 0, 5, 10 and 15 get 1, 6, 11 and 16 samples, the others 100 to 2599.
        std::vector<float> s(c % 5 == 0 ? 1 + c : 100 + static_cast<int>(lcg.unit() * 2500));
        for (float& x : s) x = lcg.unit() * 2.4f - 1.2f;  // some beyond full scale
        clips.emplace_back(s);
    }
    std::vector<std::int16_t> outputs[2];
    for (int wide = 0; wide < 2; ++wide) {
        // mix() takes no path, so the choice is made through this object, which must live for the
        // whole pass.
        const platform::SimdCap cap(wide == 1 ? path : platform::SimdPath::plain);
        audio::Mixer m;
        for (int frame = 0; frame < 16; ++frame) {
            m.setVolume(frame < 8 ? 0.7f : 1.0f);
            // What is played follows from frame and v alone, so both passes get the same calls.
            // Frame 7 with v = 1 plays clip 22 mod 20 = 2 at gain 0.25 and pan 2/8.
            for (int v = 0; v < 1 + frame % 5; ++v)
                m.play(clips[static_cast<std::size_t>(frame * 3 + v) % clips.size()], v,
                       0.25f + 0.75f * static_cast<float>((frame + v) % 4) / 3.0f,
                       static_cast<float>((frame * 5 + v * 3) % 9) / 8.0f);
            const int frames = frame % 4 == 0 ? 630 : frame % 4 == 1 ? 1 : frame % 4 == 2 ? 1500 : 13;
            std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames));
            m.mix(out.data(), frames);
            outputs[wide].insert(outputs[wide].end(), out.begin(), out.end());
        }
    }
    return outputs[0] == outputs[1];
}

}  // namespace

std::string vectorCheck()
{
    const platform::SimdPath path = platform::bestSimdPath();
    bool heat = false, draw = false;
    checkFire(path, heat, draw);
    const auto said = [](bool same) { return same ? " ok" : " differs"; };
    return std::string(platform::simdPathName(path)) + ": fire heat" + said(heat) + ", fire draw" + said(draw) +
           ", conversion" + said(checkConversion(path)) + ", mixer" + said(checkMixer(path));
}

}  // namespace flow

extern "C" const char* sr_vector_check()
{
    // Static, so that the characters outlive the call; a local string would leave the caller a
    // dangling pointer.
    static std::string text;
    text = flow::vectorCheck();
    return text.c_str();
}
