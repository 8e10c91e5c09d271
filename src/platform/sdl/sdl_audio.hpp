// The window's audio device: the frames the game makes go into a ring that
// the device's callback drains. Plain types only.
#pragma once

#include <cstdint>
#include <string>

namespace platform::sdl {

// Opens the default device at 48 kHz, 16-bit stereo, 512 frames a buffer;
// false with a one-line reason when there is none.
bool openAudio(std::string* error);
void closeAudio();
bool audioOpen();
// Queues stereo frames (left, right interleaved); what does not fit is
// dropped: the game never waits for the device.
void queueAudio(const std::int16_t* stereo, int frames);
// Stereo frames queued and not yet taken by the device.
int queuedAudio();

}  // namespace platform::sdl
