// The network game's packets: each kind written and read back, and what a
// hostile peer could send refused whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/net.hpp"
#include "platform/net/packet.hpp"

namespace {

using namespace platform::net;
using Bytes = std::vector<std::uint8_t>;

// Three frames numbered 20 to 22, of which only the middle one has events. The empty frames on
// both sides must survive too, since a frame's number follows from its place in the list.
Packet keysPacket()
{
    Packet p;
    p.kind = Kind::Keys;
    p.keys.ack = 17;
    p.keys.first = 20;
    p.keys.frames = {{}, {platform::KeyEvent{{72, 224}, true}, platform::KeyEvent{{57, 0}, false}}, {}};
    return p;
}

// Packets are compared by encoding the decoded copy again, which covers the fields of each kind
// without listing them. A field that encode left out would go unnoticed that way, so the keys
// packet is also checked by value at the end.
TEST(NetPacket, EachKindReadsBackAsWritten)
{
    Packet hello;
    hello.kind = Kind::Hello;
    hello.hello = Hello{PROTOCOL_VERSION, "soulrescue 0.1.0", 0x0123456789abcdefull};
    Packet start;
    start.kind = Kind::Start;
    // The last two numbers are the level and the delay.
    start.start = Start{4242, true, false, 9, 3};
    Packet hash;
    hash.kind = Kind::Hash;
    hash.frame = 70;
    hash.hash = 0xfeedfacecafebeefull;
    Packet bye;
    bye.kind = Kind::Bye;
    bye.reason = ByeReason::OutOfStep;
    bye.frame = 35;
    Packet delay;
    delay.kind = Kind::Delay;
    delay.frame = 1070;
    delay.delay = 5;
    Packet answer;
    answer.kind = Kind::DelayAnswer;
    answer.frame = 1070;
    answer.accepted = true;
    for (const Packet& p : {hello, start, hash, bye, delay, answer, keysPacket()}) {
        const Bytes bytes = encode(p);
        Packet q;
        ASSERT_TRUE(decode(bytes.data(), bytes.size(), &q)) << static_cast<int>(p.kind);
        EXPECT_EQ(encode(q), bytes);
        EXPECT_EQ(q.kind, p.kind);
    }
    Packet q;
    const Bytes bytes = encode(keysPacket());
    ASSERT_TRUE(decode(bytes.data(), bytes.size(), &q));
    // Fatal size checks, because the lines below index into the frames.
    ASSERT_EQ(q.keys.frames.size(), 3u);
    ASSERT_EQ(q.keys.frames[1].size(), 2u);
    EXPECT_EQ(q.keys.frames[1][0].key, (platform::KeyCode{72, 224}));
    EXPECT_TRUE(q.keys.frames[1][0].down);
    EXPECT_FALSE(q.keys.frames[1][1].down);
    EXPECT_EQ(q.keys.first, 20u);
    EXPECT_EQ(q.keys.ack, 17u);
}

// The largest packets an honest peer sends: every frame a packet may hold,
// each with every event a frame may hold, and keys of each prefix (the Pause
// key's 225 too) pressed and released; the longest version; the longest delay.
TEST(NetPacket, TheLargestPacketsReadBackWhole)
{
    const platform::KeyCode kinds[] = {{57, 0}, {72, platform::EXTENDED_PREFIX}, {69, platform::PAUSE_PREFIX}};
    Packet keys;
    keys.kind = Kind::Keys;
    keys.keys.ack = 0xfffffff0u;
    // The highest start that still fits: the first frame plus the number of frames comes to
    // exactly 0xffffffff. One frame starting at 0xffffffff is refused in the malformed cases
    // below.
    keys.keys.first = 0xffffffffu - MAX_FRAMES_PER_PACKET;
    keys.keys.frames.resize(MAX_FRAMES_PER_PACKET);
    // The key repeats every three steps of f + e and the direction every two, so six sums in a row
    // give each key both pressed and released. Sum 0 is 57 pressed, 1 is 72 released, 2 is 69
    // pressed and 3 is 57 released.
    for (std::size_t f = 0; f < keys.keys.frames.size(); ++f)
        for (int e = 0; e < MAX_EVENTS_PER_FRAME; ++e)
            keys.keys.frames[f].push_back(platform::KeyEvent{kinds[(f + e) % 3], (e + f) % 2 == 0});
    Packet hello;
    hello.kind = Kind::Hello;
    hello.hello = Hello{PROTOCOL_VERSION, std::string(MAX_VERSION_BYTES, 'v'), ~0ull};
    Packet start;
    start.kind = Kind::Start;
    start.start = Start{0xffffffffu, true, true, MAX_LEVEL, MAX_DELAY};
    Packet delay;
    delay.kind = Kind::Delay;
    delay.frame = 0xffffffffu;
    delay.delay = MAX_DELAY;
    for (const Packet& p : {keys, hello, start, delay}) {
        const Bytes bytes = encode(p);
        Packet q;
        ASSERT_TRUE(decode(bytes.data(), bytes.size(), &q)) << static_cast<int>(p.kind);
        EXPECT_EQ(encode(q), bytes) << static_cast<int>(p.kind);
    }
    const Bytes bytes = encode(keys);
    Packet q;
    ASSERT_TRUE(decode(bytes.data(), bytes.size(), &q));
    // Checked before the loops, which index both packets by the decoded sizes.
    ASSERT_EQ(q.keys.frames.size(), static_cast<std::size_t>(MAX_FRAMES_PER_PACKET));
    EXPECT_EQ(q.keys.first, keys.keys.first);
    EXPECT_EQ(q.keys.ack, keys.keys.ack);
    for (std::size_t f = 0; f < q.keys.frames.size(); ++f) {
        ASSERT_EQ(q.keys.frames[f].size(), static_cast<std::size_t>(MAX_EVENTS_PER_FRAME)) << f;
        for (int e = 0; e < MAX_EVENTS_PER_FRAME; ++e) {
            EXPECT_EQ(q.keys.frames[f][e].key, keys.keys.frames[f][e].key) << f << ", " << e;
            EXPECT_EQ(q.keys.frames[f][e].down, keys.keys.frames[f][e].down) << f << ", " << e;
        }
    }
}

// Most cases damage one thing in an otherwise valid packet, so a refusal points at the rule named
// in the case.
TEST(NetPacket, MalformedPacketsAreRefusedWhole)
{
    const Bytes keys = encode(keysPacket());  // 5, ack, first, 3 frames: 0 | 2 events | 0
    // Returns a changed copy and leaves the good packet alone. Byte 0 is the kind, 1 to 4 the ack,
    // 5 to 8 the first frame and 9 the frame count. Byte 10 is the empty first frame and 11 the
    // event count of the second, so 12 and 13 are the make code and flags of its first event.
    auto with = [&](std::size_t at, std::uint8_t v) {
        Bytes b = keys;
        b[at] = v;
        return b;
    };
    Bytes trailing = keys;
    trailing.push_back(0);
    Bytes cut = keys;
    cut.pop_back();
    Bytes tooManyEvents = {5, 0, 0, 0, 0, 0, 0, 0, 0, 1, MAX_EVENTS_PER_FRAME + 1};
    // Runs once more than the maximum, so the events announced are really there. The packet then
    // fails for its count and not for being too short.
    for (int i = 0; i <= MAX_EVENTS_PER_FRAME; ++i) tooManyEvents.insert(tooManyEvents.end(), {30, 1});
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"nothing", {}},
        {"an unknown kind", {9, 0, 0, 0, 0}},
        {"a byte too many", trailing},
        {"cut short", cut},
        {"no frames", with(9, 0)},
        {"too many frames", with(9, MAX_FRAMES_PER_PACKET + 1)},
        {"too many events", tooManyEvents},
        {"make code 0", with(12, 0)},
        {"make code 128", with(12, 128)},
        {"unknown key flags", with(13, 6)},
        {"frames past the counter's end", {5, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0}},
        {"delay 0", {4, 1, 0, 0, 0, 0, 1, 1, 0}},
        {"delay too long", {4, 1, 0, 0, 0, 0, 1, 1, MAX_DELAY + 1}},
        {"level 10", {4, 1, 0, 0, 0, 1, 1, 10, 2}},
        {"a warp flag of 2", {4, 1, 0, 0, 0, 2, 1, 1, 2}},
        {"a version too long", {1, 1, 0, MAX_VERSION_BYTES + 1}},
        {"a control byte in the version", {1, 1, 0, 1, 7, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"an unknown goodbye", {7, 9, 0, 0, 0, 0}},
        {"a change to no delay", {8, 1, 0, 0, 0, 0}},
        {"a change to too long a delay", {8, 1, 0, 0, 0, MAX_DELAY + 1}},
        {"an answer neither yes nor no", {9, 1, 0, 0, 0, 2}},
    };
    for (const auto& c : cases) {
        Packet p;
        // The first case passes size 0 together with a data pointer that may be null.
        EXPECT_FALSE(decode(c.bytes.data(), c.bytes.size(), &p)) << c.what;
    }
}

TEST(NetPacket, TheDelayCoversHalfTheRoundTripPlusOneFrame)
{
    const struct {
        double ms;
        int delay;
    } cases[] = {{0, 1}, {0.2, 1}, {28, 1}, {29, 2}, {80, 3}, {200, 8}, {5000, MAX_DELAY}};
    // At 70 frames a second a frame lasts 14.28 ms. Half of 28 ms is just under one frame and
    // gives 0 + 1 = 1, half of 29 ms is just over and gives 2, and 200 ms is seven whole frames
    // and gives 8. Long trips stop at MAX_DELAY.
    for (const auto& c : cases) EXPECT_EQ(delayForRoundTrip(c.ms), c.delay) << c.ms << " ms";
}

}  // namespace
