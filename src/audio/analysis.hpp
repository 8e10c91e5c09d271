// Measures of a rendered effect, for the tools and tests that check the
// effects sound as meant and unlike each other.
#pragma once

#include <vector>

namespace audio {

struct Measure {
    float seconds = 0.0f;
    float peak = 0.0f;        // largest magnitude, full scale 1
    float rms = 0.0f;         // over the whole buffer
    float centroidHz = 0.0f;  // the spectrum's centre of mass, weighted by magnitude
};

Measure measure(const std::vector<float>& samples);

}  // namespace audio
