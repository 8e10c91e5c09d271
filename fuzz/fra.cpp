// Any bytes as a FRA file: the script loader and an animation playing the
// script over a small set stay inside their buffers.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "foundation/general.hpp"
#include "graphics/animation.hpp"
#include "graphics/frames.hpp"
#include "graphics/sprite.hpp"

namespace {

void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    const auto dir = std::filesystem::temp_directory_path() / ("sr-fuzz-fra-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sprites" / "frafiles");
    std::filesystem::current_path(dir);
    pathToReal();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setUpOnce();
    if (FILE* f = std::fopen("sprites/frafiles/fuzz.fra", "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    Animation a;
    a.getFrames().load("fuzz");
    // Three sprites, so most indices in the script point past the set.
    for (int i = 0; i < 3; ++i) a.getSpriteSet().setSprite(i, new Sprite());
    int frame = 0;
    int count = 0;
    for (int i = 0; i < 600; ++i) {
        a.update(frame, count);
        a.getSpritePtr(frame);
    }
    a.randomFrame(frame, count);
    a.getSpritePtr(a.validate(frame + 300));
    return 0;
}
