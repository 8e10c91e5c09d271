// net/: the network game, a module of its own between keys and game.
//
// The network game: two machines playing one game in lockstep over ENet.
//
// Each frame's keys of both players are exchanged and a frame is stepped only
// when both are known, so both machines present the same pictures; the game
// itself never knows. Each side's keys are sent for the frame `delay` ahead.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/key_event.hpp"
#include "platform/net/packet.hpp"

namespace platform::net {

enum class Role { Alone, Host, Join };

struct Config {
    Role role = Role::Alone;
    std::string address;  // the host to join
    int port = 7070;
    int timeoutSeconds = 10;  // connecting, and the handshake
    int fixedDelay = 0;       // frames; 0: from the measured round trip, and changed with it
    // Tests: the host proposes these delays at these frames (none else then).
    std::vector<std::pair<std::uint64_t, int>> testDelays;
};

// Exit statuses of a network game that ends badly.
constexpr int PEER_GONE_STATUS = 4;
constexpr int OUT_OF_STEP_STATUS = 5;
// Frames between two comparisons of the pictures.
constexpr std::uint64_t HASH_EVERY = 35;
// The peer is taken for gone after this long without a word from it.
constexpr int PEER_SILENCE_MS = 3000;

// The delay for a round trip: the frames of half of it, plus one.
int delayForRoundTrip(double milliseconds);

// Host: waits for the one peer; join: connects. Both compare hellos; the
// host measures the round trip and sends `start` (its seed, warp, the
// delay), which the joiner receives into it. False with one line in *error.
bool connect(const Config& config, const Hello& mine, Start* start, std::string* error);
bool active();
Role role();
int delay();

// The seed this side plays with, for the recording of an out-of-step game.
void noteSeed(unsigned seed);

// Called by each frame's pump: this side's keys of the frame in (player 1's
// keys, which the joiner sends as player 2's), both sides' keys of the frame
// out, once they are known; waits for the other side's meanwhile.
void exchange(std::uint64_t frame, std::vector<KeyEvent>* keys);
// After frame `frame` is presented: its hash is compared every HASH_EVERY frames.
void presented(std::uint64_t frame, const unsigned char* picture);
// Tells the other side, prints the closing note, closes (shutdown calls it).
void finish();
// 0, PEER_GONE_STATUS or OUT_OF_STEP_STATUS; kept until the next connect.
int exitStatus();

// For the window: lines for the F11 meter, and the note shown over the
// picture while a wait has lasted half a second ("" when there is none).
std::vector<std::string> meterLines();
std::string note();

}  // namespace platform::net
