// Any bytes as a network game's packet, as a hostile peer could send them:
// the decoder refuses them or returns fields within their bounds, and a
// packet it accepts is written back as the very same bytes.
#include "platform/net/packet.hpp"

#include <cstdint>
#include <vector>

#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace platform::net;
    Packet p;
    if (!decode(data, size, &p)) return 0;
    if (p.kind == Kind::Keys) {
        if (p.keys.frames.empty() || p.keys.frames.size() > MAX_FRAMES_PER_PACKET) fuzzing::broken("frames bounded");
        for (const auto& frame : p.keys.frames) {
            if (frame.size() > MAX_EVENTS_PER_FRAME) fuzzing::broken("events of a frame bounded");
            for (const platform::KeyEvent& e : frame)
                if (e.key.make == 0 || e.key.make >= 128) fuzzing::broken("a make code of the key table");
        }
    }
    if (p.kind == Kind::Hello && p.hello.version.size() > MAX_VERSION_BYTES) fuzzing::broken("version bounded");
    if (p.kind == Kind::Start &&
        (p.start.delay < 1 || p.start.delay > MAX_DELAY || p.start.warpLevel < 1 || p.start.warpLevel > MAX_LEVEL))
        fuzzing::broken("delay and level bounded");
    const std::vector<std::uint8_t> again = encode(p);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data))
        fuzzing::broken("one spelling per packet");
    return 0;
}
