// The window's audio device: the frames the game makes go into a ring that
// the device's callback drains. Plain types only.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace platform::sdl {

class AudioDevice {
  public:
    // Frames the ring holds, a power of two.
    static constexpr std::uint32_t RING_FRAMES = 8192;

    AudioDevice() = default;
    ~AudioDevice() { close(); }
    // The device's thread holds a pointer to this object while it is open.
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the default device at 48 kHz, 16-bit stereo, 512 frames a
    // buffer; false with a one-line reason when there is none.
    bool open(std::string* error);
    void close();
    bool isOpen() const { return device_ != 0; }
    // Queues stereo frames (left, right interleaved); what does not fit is
    // dropped: the game never waits for the device.
    void queue(const std::int16_t* stereo, int frames);
    // Stereo frames queued and not yet taken by the device.
    int queued() const;
    // On the device's thread: fills its buffer of bytes with what is there,
    // silence for the rest. No lock, no allocation, no wait.
    void pull(std::uint8_t* stream, int bytes);

  private:
    std::int16_t samples_[2 * RING_FRAMES] = {};
    // Frames written and read so far; each side writes only its own.
    std::atomic<std::uint32_t> written_{0};
    std::atomic<std::uint32_t> read_{0};
    std::uint32_t device_ = 0;  // SDL's device id, 0 when closed
};

}  // namespace platform::sdl
