// The window's audio device, on SDL's silent driver (no sound card needed).
#include "platform/sdl/sdl_audio.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "x_server.hpp"

namespace {

TEST(SdlAudio, TheQueueIsTrimmedSoASoundIsHeardWithinTwoFrames)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    platform::sdl::AudioDevice device;
    ASSERT_TRUE(device.open(&why)) << why;
    // A game far ahead of the device: far more than the ring holds.
    const std::vector<std::int16_t> lots(2 * 20000, 1000);
    device.queue(lots.data(), 20000);
    EXPECT_LE(device.queued(), 8192) << "what does not fit is dropped";
    const int full = device.queued();
    int queued = full;
    xtest::until(20, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        queued = device.queued();
        return queued != full;
    });
    // From the device's first pull on, what it has not taken yet plus its own
    // buffer of 512 is at most 1280 frames, less than two frames' worth (1371).
    EXPECT_LT(queued, full) << "the device never pulled";
    EXPECT_LE(queued, 768);
    device.close();
    EXPECT_FALSE(device.isOpen());
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
