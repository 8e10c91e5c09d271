/*
 * Turns a Packet into bytes and back: one byte for the kind, then that kind's fields, integers low
 * byte first. encode appends through a Writer; decode pulls the fields in the same order through a
 * Reader that refuses to go past the end. The read helpers also check ranges, so a packet of the
 * right length with a bad value is refused too. Nothing in the bytes describes the layout, so a
 * field added, resized or moved on one side has to change the same way on the other.
 */
#include "platform/net/packet.hpp"

namespace platform::net {
namespace {

class Writer {
  public:
    void u8(unsigned v) { out.push_back(static_cast<std::uint8_t>(v)); }
    void u16(unsigned v) { little(v, 2); }
    void u32(std::uint32_t v) { little(v, 4); }
    void u64(std::uint64_t v) { little(v, 8); }
    std::vector<std::uint8_t> out;

  private:
    // Shifting instead of copying memory gives the same bytes whatever the machine's own byte
    // order: 0x1234 as two bytes goes out as 0x34, 0x12.
    void little(std::uint64_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
};

// Reads from bytes it does not own, so the buffer must outlive it. `at` moves only after a
// successful length check and so never passes `size`; a failed read leaves both the position and
// the output alone.
class Reader {
  public:
    Reader(const std::uint8_t* b, std::size_t n) : bytes(b), size(n) {}
    bool u8(unsigned* v) { return little(v, 1); }
    bool u16(unsigned* v) { return little(v, 2); }
    bool u32(std::uint32_t* v)
    {
        std::uint64_t w = 0;
        if (!little(&w, 4)) return false;
        *v = static_cast<std::uint32_t>(w);
        return true;
    }
    bool u64(std::uint64_t* v) { return little(v, 8); }
    bool text(std::size_t n, std::string* s)
    {
        if (size - at < n) return false;
        s->assign(reinterpret_cast<const char*>(bytes + at), n);
        at += n;
        return true;
    }
    bool done() const { return at == size; }

  private:
    template <typename T>
    bool little(T* v, int n)
    {
        // Compares with what is left instead of adding to `at`, so nothing can wrap: at 6 of 8
        // bytes, a four-byte read finds 2 left and fails.
        if (size - at < static_cast<std::size_t>(n)) return false;
        std::uint64_t w = 0;
        for (int i = 0; i < n; ++i) w |= static_cast<std::uint64_t>(bytes[at + i]) << (8 * i);
        at += static_cast<std::size_t>(n);
        *v = static_cast<T>(w);
        return true;
    }
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t at = 0;
};

// A key as two bytes: its make code, then pressed (bit 0) and its prefix
// (bits 1-2: none, 224, 225).
void writeEvent(Writer& w, const KeyEvent& e)
{
    const unsigned prefix = e.key.prefix == EXTENDED_PREFIX ? 1 : e.key.prefix == PAUSE_PREFIX ? 2 : 0;
    w.u8(e.key.make);
    // An extended key pressed gives 1 | (1 << 1) = 3; a pause-prefixed key released gives 4.
    w.u8((e.down ? 1u : 0u) | (prefix << 1));
}

bool readEvent(Reader& r, KeyEvent* e)
{
    unsigned make = 0, flags = 0;
    if (!r.u8(&make) || !r.u8(&flags)) return false;
    // Flags of 6 and 7 would mean prefix number 3, which writeEvent never produces, so 5 is the
    // largest accepted.
    if (make == 0 || make >= 128 || flags > 5) return false;
    e->key.make = static_cast<unsigned char>(make);
    const unsigned prefix = flags >> 1;
    e->key.prefix = prefix == 1 ? EXTENDED_PREFIX : prefix == 2 ? PAUSE_PREFIX : 0;
    e->down = (flags & 1) != 0;
    return true;
}

bool readKeys(Reader& r, Keys* k)
{
    unsigned count = 0;
    if (!r.u32(&k->ack) || !r.u32(&k->first) || !r.u8(&count)) return false;
    if (count == 0 || count > MAX_FRAMES_PER_PACKET) return false;
    // Keeps first + count within 32 bits, so the number of the frame after the last one never
    // wraps round to 0. With one frame, the highest `first` accepted is UINT32_MAX - 1.
    if (k->first > UINT32_MAX - count) return false;
    k->frames.assign(count, {});
    for (auto& frame : k->frames) {
        unsigned events = 0;
        if (!r.u8(&events) || events > MAX_EVENTS_PER_FRAME) return false;
        frame.resize(events);
        for (KeyEvent& e : frame)
            if (!readEvent(r, &e)) return false;
    }
    return true;
}

bool readHello(Reader& r, Hello* h)
{
    unsigned protocol = 0, length = 0;
    if (!r.u16(&protocol) || !r.u8(&length) || length > MAX_VERSION_BYTES) return false;
    if (!r.text(length, &h->version) || !r.u64(&h->data)) return false;
    // Only printable ASCII passes. A byte of 0x80 or above fails whether char is signed or not: as
    // a negative value it is below 0x20, otherwise above 0x7E.
    for (char c : h->version)
        if (c < 0x20 || c > 0x7E) return false;
    h->protocol = static_cast<std::uint16_t>(protocol);
    return true;
}

bool readStart(Reader& r, Start* s)
{
    unsigned warp = 0, easy = 0, level = 0, delay = 0;
    if (!r.u32(&s->seed) || !r.u8(&warp) || !r.u8(&easy) || !r.u8(&level) || !r.u8(&delay)) return false;
    // The level is checked even when warp is off, so a sender must fill in a valid one regardless;
    // the default of 1 passes.
    if (warp > 1 || easy > 1 || level < 1 || level > MAX_LEVEL || delay < 1 || delay > MAX_DELAY) return false;
    s->warp = warp == 1;
    s->warpEasy = easy == 1;
    s->warpLevel = static_cast<int>(level);
    s->delay = static_cast<int>(delay);
    return true;
}

}  // namespace

std::vector<std::uint8_t> encode(const Packet& p)
{
    Writer w;
    w.u8(static_cast<unsigned>(p.kind));
    switch (p.kind) {
        case Kind::Hello: {
            // Cut to the length readHello accepts, which also lets the size fit its single byte.
            const std::string v = p.hello.version.substr(0, MAX_VERSION_BYTES);
            w.u16(p.hello.protocol);
            w.u8(static_cast<unsigned>(v.size()));
            for (char c : v) w.u8(static_cast<unsigned char>(c));
            w.u64(p.hello.data);
            break;
        }
        case Kind::Ping:
        case Kind::Pong:
            w.u32(p.ping);
            break;
        case Kind::Start:
            w.u32(p.start.seed);
            w.u8(p.start.warp ? 1 : 0);
            w.u8(p.start.warpEasy ? 1 : 0);
            w.u8(static_cast<unsigned>(p.start.warpLevel));
            w.u8(static_cast<unsigned>(p.start.delay));
            break;
        case Kind::Keys:
            w.u32(p.keys.ack);
            w.u32(p.keys.first);
            w.u8(static_cast<unsigned>(p.keys.frames.size()));
            for (const auto& frame : p.keys.frames) {
                w.u8(static_cast<unsigned>(frame.size()));
                for (const KeyEvent& e : frame) writeEvent(w, e);
            }
            break;
        case Kind::Hash:
            w.u32(p.frame);
            w.u64(p.hash);
            break;
        case Kind::Bye:
            w.u8(static_cast<unsigned>(p.reason));
            w.u32(p.frame);
            break;
        case Kind::Delay:
            w.u32(p.frame);
            w.u8(static_cast<unsigned>(p.delay));
            break;
        case Kind::DelayAnswer:
            w.u32(p.frame);
            w.u8(p.accepted ? 1 : 0);
            break;
    }
    // A member is not moved implicitly on return; without std::move the buffer would be copied.
    return std::move(w.out);
}

bool decode(const std::uint8_t* bytes, std::size_t size, Packet* out)
{
    if (bytes == nullptr || size == 0) return false;
    Reader r(bytes, size);
    unsigned kind = 0;
    r.u8(&kind);
    Packet p;
    bool ok = false;
    switch (kind) {
        case static_cast<unsigned>(Kind::Hello):
            ok = readHello(r, &p.hello);
            break;
        case static_cast<unsigned>(Kind::Ping):
        case static_cast<unsigned>(Kind::Pong):
            ok = r.u32(&p.ping);
            break;
        case static_cast<unsigned>(Kind::Start):
            ok = readStart(r, &p.start);
            break;
        case static_cast<unsigned>(Kind::Keys):
            ok = readKeys(r, &p.keys);
            break;
        case static_cast<unsigned>(Kind::Hash):
            ok = r.u32(&p.frame) && r.u64(&p.hash);
            break;
        case static_cast<unsigned>(Kind::Bye): {
            unsigned reason = 0;
            ok = r.u8(&reason) && reason <= static_cast<unsigned>(ByeReason::Refused) && r.u32(&p.frame);
            // The cast runs even after a failed check; p is then dropped below, so the value never
            // reaches the caller.
            p.reason = static_cast<ByeReason>(reason);
            break;
        }
        case static_cast<unsigned>(Kind::Delay): {
            unsigned delay = 0;
            ok = r.u32(&p.frame) && r.u8(&delay) && delay >= 1 && delay <= MAX_DELAY;
            p.delay = static_cast<int>(delay);
            break;
        }
        case static_cast<unsigned>(Kind::DelayAnswer): {
            unsigned accepted = 0;
            ok = r.u32(&p.frame) && r.u8(&accepted) && accepted <= 1;
            p.accepted = accepted == 1;
            break;
        }
        default:
            return false;
    }
    // Bytes left over fail the packet as well. *out is assigned only past this point, so on
    // failure the caller's packet stays as it was.
    if (!ok || !r.done()) return false;
    p.kind = static_cast<Kind>(kind);
    *out = std::move(p);
    return true;
}

}  // namespace platform::net
