// Any bytes as a PAL file: the loader fills its 256 entries and reads no more.
#include <algorithm>
#include <cstdint>

#include "display/fade.hpp"
#include "display/palette.hpp"
#include "fuzz_support.hpp"

namespace {

fuzzing::LoaderTarget target{"pal", "", "fuzz.PAL", PAL_PATH, false, false};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    target.take(data, size);
    const Palette p(String("fuzz"));
    Fade fade;
    fade.setupFade(Palette(), p, 2);
    fade.fade();
    // Two single steps from black: every component is min(target, 2).
    for (int i = 0; i < Palette::numColors_; ++i) {
        const RGBColor want = p.getRGBColor(i);
        const RGBColor got = fade.getCurrent().getRGBColor(i);
        if (got.getRed() != std::min<int>(want.getRed(), 2) || got.getGreen() != std::min<int>(want.getGreen(), 2) ||
            got.getBlue() != std::min<int>(want.getBlue(), 2))
            __builtin_trap();
    }
    return 0;
}
