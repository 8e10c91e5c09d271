// The network game's messages, as bytes: every field bounded, every packet
// checked whole before anything in it is believed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/key_event.hpp"

namespace platform::net {

constexpr std::uint16_t PROTOCOL_VERSION = 1;
constexpr std::size_t MAX_VERSION_BYTES = 64;
constexpr int MAX_FRAMES_PER_PACKET = 64;
constexpr int MAX_EVENTS_PER_FRAME = 16;
constexpr int MAX_DELAY = 35;
constexpr int MAX_LEVEL = 9;

enum class Kind : std::uint8_t { Hello = 1, Ping, Pong, Start, Keys, Hash, Bye, Delay, DelayAnswer };
enum class ByeReason : std::uint8_t { Left = 0, OutOfStep, Busy, Refused };

// What must be the same on both machines for them to stay in step.
struct Hello {
    std::uint16_t protocol = PROTOCOL_VERSION;
    std::string version;
    std::uint64_t data = 0;  // hash of the data manifest
};
// What the host decides for both.
struct Start {
    std::uint32_t seed = 0;
    bool warp = false;
    bool warpEasy = true;
    int warpLevel = 1;  // 1..MAX_LEVEL
    int delay = 1;      // 1..MAX_DELAY frames
};
// Keys of consecutive frames from `first`; `ack`: every frame of the
// receiver's below it has arrived.
struct Keys {
    std::uint32_t ack = 0;
    std::uint32_t first = 0;
    std::vector<std::vector<KeyEvent>> frames;  // at most MAX_FRAMES_PER_PACKET
};

struct Packet {
    Kind kind = Kind::Bye;
    Hello hello;
    std::uint32_t ping = 0;  // Ping and Pong
    Start start;
    Keys keys;
    std::uint32_t frame = 0;  // Hash, Bye, Delay (from which it holds), DelayAnswer
    std::uint64_t hash = 0;
    ByeReason reason = ByeReason::Left;
    int delay = 1;          // Delay: 1..MAX_DELAY
    bool accepted = false;  // DelayAnswer
};

std::vector<std::uint8_t> encode(const Packet& packet);
// False for anything that is not one whole, well-formed packet.
bool decode(const std::uint8_t* bytes, std::size_t size, Packet* packet);

}  // namespace platform::net
