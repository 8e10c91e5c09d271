// The connection and the frames in step: ENet carries the messages of
// packet.hpp, control on a reliable channel and keys on an unsequenced one,
// each keys packet repeating every frame the other side has not confirmed,
// so that a lost packet costs nothing once the next one arrives.
#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/console/console.hpp"
#include "platform/internal.hpp"
#include "platform/net/net.hpp"
#include "platform/output/output_file.hpp"
#include "platform/output/run_files.hpp"
#include "platform/realisation.hpp"
#include "platform/replay/inspection.hpp"
#include "platform/replay/replay.hpp"
#include "platform/settings/settings.hpp"
#include "platform/startup.hpp"

namespace platform::net {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double FRAME_MS = 1000.0 / 70.0;
constexpr enet_uint8 CONTROL = 0;  // reliable, in order
constexpr enet_uint8 KEYS = 1;     // unsequenced
constexpr int RESEND_MS = 25;
constexpr int PUMP_MS = 20;
constexpr int NOTE_AFTER_MS = 500;
constexpr int SHOW_EVERY_MS = 100;
// How far ahead of the frame being stepped the other side's keys and hashes
// are kept: an honest peer is at most two delays ahead.
constexpr std::uint64_t AHEAD = 2 * MAX_DELAY + MAX_FRAMES_PER_PACKET;
constexpr std::size_t MAX_EVENTS_A_SERVICE = 256;
constexpr std::size_t MAX_HASHES_KEPT = 16;
constexpr unsigned char MAKE_F10 = 68, MAKE_ESC = 1, MAKE_1 = 2, MAKE_2 = 3;

double msSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

void say(const std::string& line)
{
    std::fprintf(stderr, "soulrescue: %s\n", line.c_str());
}

// A setting's keys by name: the game's own key of each action.
KeyCode actionKey(const char* setting)
{
    for (const SettingRow& row : settingRows())
        if (std::string(row.key) == setting) {
            KeyCode key;
            if (keyCodeByName(row.fallback, &key)) return key;
        }
    return KeyCode{};
}

struct Session {
    Role role = Role::Alone;
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool active = false;
    bool ended = false;  // the other side left or is gone, or the two differ
    bool told = false;   // the line saying why was printed
    int status = 0;
    int delay = 1;
    double roundTripMs = 0;
    // This side's frames from ownBase, up to the one delay ahead.
    std::deque<std::vector<KeyEvent>> own;
    std::uint64_t ownBase = 0;
    std::uint64_t peerAck = 0;  // the other side has every frame of ours below it
    // The other side's frames from remoteBase (the next to step).
    std::deque<std::vector<KeyEvent>> remote;
    std::uint64_t remoteBase = 0;
    std::vector<KeyEvent> held;     // keys pumped during a wait, for the next frame
    std::vector<KeyEvent> carried;  // this side's keys, translated, for a later frame
    // A change of the delay both sides agreed on, from changeFrame on; the
    // host's proposal until the joiner answers it.
    std::uint64_t changeFrame = UINT64_MAX, proposedFrame = UINT64_MAX;
    int changeDelay = 0, proposedDelay = 0, firstDelay = 1, delayChanges = 0;
    bool adapts = true;  // false with a fixed delay
    // The host's round trips measured during play, and how long they have
    // asked for another delay.
    std::deque<double> trips;
    std::uint32_t pingId = 0;
    Clock::time_point pingSent, lastLook;
    int secondsWanting = 0;
    std::vector<std::pair<std::uint64_t, int>> testDelays;
    std::map<std::uint64_t, std::uint64_t> mine, theirs;
    std::uint64_t frame = 0;
    bool quitByPeer = false;                  // the last F10 or Escape was the other side's
    std::uint64_t ownQuitFrame = UINT64_MAX;  // the frame of this side's last F10 or Escape
    Clock::time_point lastHeard, lastSent, started;
    Clock::time_point lastProgress;  // the other side's keys last reached a new frame
    // The figures of the closing note and the meter.
    std::uint64_t waits = 0, longWaits = 0;
    double longestWaitMs = 0, waitingSinceMs = -1;
    double workMs = 0;  // spent in this layer on the way of the frames, waits not counted
    // Both sides' keys as delivered, for the recording of an out-of-step game.
    std::vector<ScriptEvent> log;
    unsigned seed = 0;
    // Players' keys: this side's flies with player 1's; the joiner's are sent as player 2's.
    KeyCode p1[5], p2[5];
};

Session& S()
{
    static Session s;
    return s;
}

void closeHost()
{
    Session& s = S();
    if (s.host) enet_host_destroy(s.host);
    s.host = nullptr;
    s.peer = nullptr;
}

bool startEnet(std::string* error)
{
    static bool started = false;
    if (started) return true;
    if (enet_initialize() != 0) {
        *error = "cannot start the network";
        return false;
    }
    std::atexit(enet_deinitialize);
    started = true;
    return true;
}

void send(const Packet& p, enet_uint8 channel)
{
    Session& s = S();
    if (!s.peer) return;
    const std::vector<std::uint8_t> bytes = encode(p);
    ENetPacket* packet = enet_packet_create(
        bytes.data(), bytes.size(), channel == CONTROL ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    if (packet && enet_peer_send(s.peer, channel, packet) != 0) enet_packet_destroy(packet);
}

void flush()
{
    if (S().host) enet_host_flush(S().host);
}

// ---- the end of a game ----

std::string dataHome()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/soulrescue";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/soulrescue";
    return "";
}

// Without --record, the keys of an out-of-step game go into the data home,
// named by the date, so that both sides' games can be replayed and compared.
void writeOutOfStepRecording()
{
    if (!currentOptions().recordScript.empty()) return;  // completed by shutdown
    const std::string dir = dataHome();
    if (dir.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string path = dir + "/out-of-step-" + stamp + (S().role == Role::Host ? "-host" : "-join") + ".script";
    const std::string clash = laterOutputClash(RunFile{"the out-of-step recording", path, ""});
    if (!clash.empty()) {
        say(clash);
        return;
    }
    OutputFile file;
    bool ok = file.open(path, "recording") && file.writeLine("seed " + std::to_string(S().seed));
    for (const ScriptEvent& e : S().log)
        if (ok) ok = file.writeLine(formatScriptEvent(e));
    if (ok) ok = file.commit();
    if (ok)
        say("the keys of this game are in " + path);
    else
        say(file.error());
}

void end(int status, const std::string& line)
{
    Session& s = S();
    if (s.ended) return;
    s.ended = true;
    s.status = status;
    if (!line.empty()) {
        say(line);
        s.told = true;
    }
    if (status == OUT_OF_STEP_STATUS) writeOutOfStepRecording();
    requestQuit();
}

void outOfStep(std::uint64_t frame, bool tellPeer)
{
    if (tellPeer) {
        Packet p;
        p.kind = Kind::Bye;
        p.reason = ByeReason::OutOfStep;
        p.frame = static_cast<std::uint32_t>(frame);
        send(p, CONTROL);
        flush();
    }
    end(OUT_OF_STEP_STATUS, "out of step at frame " + std::to_string(frame));
}

void compareHashes(std::uint64_t frame)
{
    Session& s = S();
    auto m = s.mine.find(frame), t = s.theirs.find(frame);
    if (m == s.mine.end() || t == s.theirs.end()) return;
    const bool same = m->second == t->second;
    s.mine.erase(m);
    s.theirs.erase(t);
    if (!same) outOfStep(frame, true);
}

void keepBounded(std::map<std::uint64_t, std::uint64_t>* hashes)
{
    while (hashes->size() > MAX_HASHES_KEPT) hashes->erase(hashes->begin());
}

// ---- receiving ----

// This side ends too, on its own (a frame limit, the window closed) or by its
// own F10 or Escape of a moment ago, which the other side acted on first.
bool endingHere()
{
    const Session& s = S();
    return quitRequested() || (s.ownQuitFrame != UINT64_MAX && s.frame < s.ownQuitFrame + 140);
}

void takeKeys(const Keys& k)
{
    Session& s = S();
    const std::uint64_t sent = s.ownBase + s.own.size();
    if (k.ack <= sent) s.peerAck = std::max<std::uint64_t>(s.peerAck, k.ack);
    const std::uint64_t known = s.remoteBase + s.remote.size();
    const std::uint64_t first = k.first;
    if (first > known) return;  // a gap: the frames before it come again
    for (std::size_t i = static_cast<std::size_t>(known - first); i < k.frames.size(); ++i) {
        if (s.remoteBase + s.remote.size() >= s.frame + AHEAD) break;
        s.remote.push_back(k.frames[i]);
        s.lastProgress = Clock::now();
    }
}

void takePacket(const Packet& p)
{
    Session& s = S();
    switch (p.kind) {
        case Kind::Keys:
            takeKeys(p.keys);
            break;
        case Kind::Hash:
            // Within two delays either way of this side's frame, as an honest peer's are.
            if (p.frame % HASH_EVERY != 0 || p.frame + AHEAD < s.frame || p.frame > s.frame + AHEAD) break;
            s.theirs[p.frame] = p.hash;
            keepBounded(&s.theirs);
            compareHashes(p.frame);
            break;
        case Kind::Bye:
            if (p.reason == ByeReason::OutOfStep)
                outOfStep(p.frame, false);
            else
                end(0, endingHere() ? "" : "the other player left");
            break;
        case Kind::Ping: {
            Packet pong;
            pong.kind = Kind::Pong;
            pong.ping = p.ping;
            send(pong, KEYS);
            break;
        }
        case Kind::Pong:
            if (s.role == Role::Host && p.ping == s.pingId && s.pingId != 0) {
                s.trips.push_back(msSince(s.pingSent));
                if (s.trips.size() > 5) s.trips.pop_front();
                s.pingId = 0;
            }
            break;
        case Kind::Delay: {
            // Taken only while this side has sent nothing for that frame yet.
            if (s.role != Role::Join) break;
            Packet answer;
            answer.kind = Kind::DelayAnswer;
            answer.frame = p.frame;
            answer.accepted = s.changeFrame == UINT64_MAX && p.frame > s.frame + 1;
            if (answer.accepted) {
                s.changeFrame = p.frame;
                s.changeDelay = p.delay;
            }
            send(answer, CONTROL);
            break;
        }
        case Kind::DelayAnswer:
            if (s.role != Role::Host || p.frame != s.proposedFrame) break;
            if (p.accepted) {
                s.changeFrame = s.proposedFrame;
                s.changeDelay = s.proposedDelay;
            }
            s.proposedFrame = UINT64_MAX;
            break;
        default:
            break;  // nothing else is expected once the game runs
    }
}

// Takes what has arrived, waiting up to `ms` for the first; false once the
// peer is gone.
void service(int ms)
{
    Session& s = S();
    if (!s.host) return;
    ENetEvent ev;
    for (std::size_t n = 0; n < MAX_EVENTS_A_SERVICE; ++n) {
        const int got = enet_host_service(s.host, &ev, n == 0 ? static_cast<enet_uint32>(ms) : 0);
        if (got <= 0) break;
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
            if (ev.peer == s.peer) {
                s.lastHeard = Clock::now();
                Packet p;
                if (decode(ev.packet->data, ev.packet->dataLength, &p) && s.active) takePacket(p);
            }
            enet_packet_destroy(ev.packet);
        } else if (ev.type == ENET_EVENT_TYPE_CONNECT && ev.peer != s.peer) {
            enet_peer_disconnect(ev.peer, static_cast<enet_uint32>(ByeReason::Busy));  // the host takes one peer
        } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT && ev.peer == s.peer) {
            s.peer = nullptr;
            if (s.active)
                end(PEER_GONE_STATUS,
                    "the other player is gone: the connection was lost at frame " + std::to_string(s.frame));
        }
    }
    // Packets that bring no new frame (a peer stuck, or hostile) do not keep a wait alive.
    const bool waiting = s.remoteBase + s.remote.size() <= s.frame;
    if (s.active && !s.ended && waiting && msSince(s.lastProgress) > PEER_SILENCE_MS)
        end(PEER_GONE_STATUS, "the other player is gone: no keys from it for " +
                                  std::to_string(PEER_SILENCE_MS / 1000) + " seconds, at frame " +
                                  std::to_string(s.frame));
    if (s.active && !s.ended && msSince(s.lastHeard) > PEER_SILENCE_MS)
        end(PEER_GONE_STATUS,
            "the other player is gone: nothing heard for " + std::to_string(PEER_SILENCE_MS / 1000) + " seconds");
}

void sendKeys()
{
    Session& s = S();
    while (s.ownBase < s.peerAck && s.ownBase < s.frame && !s.own.empty()) {
        s.own.pop_front();
        ++s.ownBase;
    }
    const std::uint64_t from = std::max(s.ownBase, s.peerAck);
    const std::uint64_t to = s.ownBase + s.own.size();
    if (from >= to) return;
    Packet p;
    p.kind = Kind::Keys;
    p.keys.ack = static_cast<std::uint32_t>(s.remoteBase + s.remote.size());
    p.keys.first = static_cast<std::uint32_t>(from);
    for (std::uint64_t f = from; f < to && p.keys.frames.size() < MAX_FRAMES_PER_PACKET; ++f)
        p.keys.frames.push_back(s.own[static_cast<std::size_t>(f - s.ownBase)]);
    send(p, KEYS);
    flush();
    s.lastSent = Clock::now();
}

// ---- the delay during play ----

// The host pings once a second and, when five seconds running the middle of
// the last five round trips asks for another delay, proposes it for a frame
// a second ahead; the joiner takes it if it has not sent that frame yet.
void considerDelay(std::uint64_t frame)
{
    Session& s = S();
    if (s.role != Role::Host || s.proposedFrame != UINT64_MAX || s.changeFrame != UINT64_MAX) return;
    int wanted = 0;
    for (const auto& [at, d] : s.testDelays)
        if (at == frame) wanted = std::clamp(d, 1, MAX_DELAY);
    if (wanted == 0 && s.adapts && s.testDelays.empty() && msSince(s.lastLook) >= 1000) {
        s.lastLook = Clock::now();
        if (s.pingId == 0 || msSince(s.pingSent) > 2000) {  // a lost ping is not waited for
            Packet ping;
            ping.kind = Kind::Ping;
            ping.ping = s.pingId = static_cast<std::uint32_t>(frame | 1);
            s.pingSent = Clock::now();
            send(ping, KEYS);
        }
        if (s.trips.size() == 5) {
            std::vector<double> sorted(s.trips.begin(), s.trips.end());
            std::sort(sorted.begin(), sorted.end());
            const int w = delayForRoundTrip(sorted[2]);
            s.secondsWanting = w != s.delay ? s.secondsWanting + 1 : 0;
            if (s.secondsWanting >= 5) wanted = w;
        }
    }
    if (wanted < 1 || wanted == s.delay) return;
    s.secondsWanting = 0;
    s.proposedFrame = frame + 70;
    s.proposedDelay = wanted;
    Packet p;
    p.kind = Kind::Delay;
    p.frame = static_cast<std::uint32_t>(s.proposedFrame);
    p.delay = wanted;
    send(p, CONTROL);
}

// At the frame of a proposal the host knows the answer before it goes on.
void awaitAnswer(std::uint64_t frame)
{
    Session& s = S();
    const Clock::time_point start = Clock::now();
    while (!s.ended && s.proposedFrame != UINT64_MAX && frame >= s.proposedFrame) {
        service(1);
        if (msSince(start) > PEER_SILENCE_MS)
            end(PEER_GONE_STATUS,
                "the other player is gone: no answer to a change of the delay, at frame " + std::to_string(frame));
    }
}

// ---- this side's keys ----

int indexOf(const KeyCode (&keys)[5], KeyCode key)
{
    for (int i = 0; i < 5; ++i)
        if (keys[i].make == key.make) return i;
    return -1;
}

// As on one keyboard, with each person on player 1's keys: player 2's keys
// of this keyboard play nobody, and the joiner's player 1 keys are sent as
// player 2's. The title's 1 starts a game of two.
bool translate(KeyEvent* e)
{
    Session& s = S();
    if (e->key.make == MAKE_1 && e->key.prefix == 0) e->key.make = MAKE_2;
    if (indexOf(s.p2, e->key) >= 0) return false;
    const int i = indexOf(s.p1, e->key);
    if (i >= 0 && s.role == Role::Join) e->key = s.p2[i];
    return true;
}

void noteWait(double ms)
{
    Session& s = S();
    if (ms <= 1.0) return;
    ++s.waits;
    if (ms > NOTE_AFTER_MS) ++s.longWaits;
    s.longestWaitMs = std::max(s.longestWaitMs, ms);
}

// The wait for the other side's keys of this frame: the window stays alive
// (its keys kept for the next frame), the note shows after half a second.
double waitForPeer()
{
    Session& s = S();
    const Clock::time_point start = Clock::now();
    Clock::time_point lastPump = start, lastShown = start;
    const bool window = backend() != Backend::Headless;
    while (!s.ended && s.remoteBase + s.remote.size() <= s.frame) {
        service(1);
        const double waited = msSince(start);
        s.waitingSinceMs = waited;
        if (msSince(s.lastSent) >= RESEND_MS) sendKeys();
        if (msSince(lastPump) >= PUMP_MS) {
            lastPump = Clock::now();
            bool quit = false;
            std::vector<KeyEvent> keys;
            realisation().pump(&keys, &quit);
            s.held.insert(s.held.end(), keys.begin(), keys.end());
            if (quit || quitSignal() != 0) {
                requestQuit();
                end(0, "");
            }
        }
        if (window && waited > NOTE_AFTER_MS && msSince(lastShown) >= SHOW_EVERY_MS) {
            lastShown = Clock::now();
            realisation().show(lastPicture().data());
        }
    }
    const double waited = msSince(start);
    noteWait(waited);
    s.waitingSinceMs = -1;
    return waited;
}

}  // namespace

int delayForRoundTrip(double ms)
{
    if (!(ms > 0)) return 1;
    // Whole frames of the way there: a key sent that many frames ahead plus
    // one has arrived by the frame it is for.
    const double frames = std::floor(ms / 2 / FRAME_MS);
    return static_cast<int>(std::clamp(frames + 1, 1.0, static_cast<double>(MAX_DELAY)));
}

bool active()
{
    return S().active;
}

Role role()
{
    return S().role;
}

int delay()
{
    return S().delay;
}

void noteSeed(unsigned seed)
{
    S().seed = seed;
}

int exitStatus()
{
    return S().status;
}

void exchange(std::uint64_t frame, std::vector<KeyEvent>* keys)
{
    Session& s = S();
    if (!s.active) return;
    if (s.ended) {
        keys->clear();
        return;
    }
    const Clock::time_point entered = Clock::now();
    double waited = 0;
    struct Work {
        Session& s;
        const Clock::time_point& entered;
        const double& waited;
        ~Work() { s.workMs += msSince(entered) - waited; }
    } work{s, entered, waited};
    s.frame = frame;
    considerDelay(frame);
    awaitAnswer(frame);
    if (frame >= s.changeFrame) {
        s.delay = s.changeDelay;
        s.changeFrame = UINT64_MAX;
        ++s.delayChanges;
    }
    std::vector<KeyEvent> mine = std::move(s.carried), offered = std::move(s.held);
    s.carried.clear();
    s.held.clear();
    offered.insert(offered.end(), keys->begin(), keys->end());
    for (KeyEvent& e : offered)
        if (translate(&e)) mine.push_back(e);
    // A frame's packet holds so many; the rest go with the next.
    if (mine.size() > MAX_EVENTS_PER_FRAME) {
        s.carried.assign(mine.begin() + MAX_EVENTS_PER_FRAME, mine.end());
        mine.resize(MAX_EVENTS_PER_FRAME);
    }
    // A longer delay leaves the frames between empty; under a shorter one the
    // frame this side's keys would go to is sent already, and they wait.
    const std::uint64_t target = frame + static_cast<std::uint64_t>(s.delay);
    while (s.ownBase + s.own.size() < target) s.own.emplace_back();
    if (s.ownBase + s.own.size() == target)
        s.own.push_back(std::move(mine));
    else
        s.carried.insert(s.carried.begin(), mine.begin(), mine.end());
    service(0);
    sendKeys();
    waited = waitForPeer();
    keys->clear();
    if (s.ended || s.remote.empty()) return;
    static const std::vector<KeyEvent> none;
    const std::vector<KeyEvent>& ours = frame < s.ownBase ? none : s.own[static_cast<std::size_t>(frame - s.ownBase)];
    const std::vector<KeyEvent>& theirs = s.remote.front();
    const std::vector<KeyEvent>& first = s.role == Role::Host ? ours : theirs;
    const std::vector<KeyEvent>& second = s.role == Role::Host ? theirs : ours;
    keys->insert(keys->end(), first.begin(), first.end());
    keys->insert(keys->end(), second.begin(), second.end());
    for (const KeyEvent& e : theirs)
        if (e.down && (e.key.make == MAKE_F10 || e.key.make == MAKE_ESC)) s.quitByPeer = true;
    for (const KeyEvent& e : ours)
        if (e.down && (e.key.make == MAKE_F10 || e.key.make == MAKE_ESC)) {
            s.quitByPeer = false;
            s.ownQuitFrame = frame;
        }
    for (const KeyEvent& e : *keys) s.log.push_back(ScriptEvent{frame, e.down, e.key});
    s.remote.pop_front();
    ++s.remoteBase;
}

void presented(std::uint64_t frame, const unsigned char* picture)
{
    Session& s = S();
    // A side on its way out by its own quit (a signal, the window closed, its
    // frame limit) presents its closing picture where the other side still
    // plays: no longer comparable, and no sign of a difference.
    if (!s.active || s.ended || quitRequested() || frame % HASH_EVERY != 0) return;
    const Clock::time_point entered = Clock::now();
    const std::uint64_t h = frameHash(picture, currentDac().data(), currentPelMask());
    s.mine[frame] = h;
    keepBounded(&s.mine);
    Packet p;
    p.kind = Kind::Hash;
    p.frame = static_cast<std::uint32_t>(frame);
    p.hash = h;
    send(p, CONTROL);
    compareHashes(frame);
    s.workMs += msSince(entered);
}

std::vector<std::string> meterLines()
{
    const Session& s = S();
    if (!s.active) return {};
    char line[96];
    std::vector<std::string> out;
    std::snprintf(line, sizeof line, "NET DELAY %d RTT %.0f MS", s.delay,
                  s.trips.empty() ? s.roundTripMs : s.trips.back());
    out.push_back(line);
    std::snprintf(line, sizeof line, "WAITS %llu LONG %llu MAX %.0f MS", static_cast<unsigned long long>(s.waits),
                  static_cast<unsigned long long>(s.longWaits), s.longestWaitMs);
    out.push_back(line);
    return out;
}

std::string note()
{
    const Session& s = S();
    return s.active && s.waitingSinceMs > NOTE_AFTER_MS ? "waiting for the other player" : "";
}

void finish()
{
    Session& s = S();
    if (!s.active) return;
    if (!s.ended && s.quitByPeer) {
        say("the other player left");
        s.told = true;
    }
    if (s.peer && (!s.ended || s.status == 0)) {
        Packet p;
        p.kind = Kind::Bye;
        p.reason = ByeReason::Left;
        p.frame = static_cast<std::uint32_t>(s.frame);
        send(p, CONTROL);
    }
    if (s.peer) {
        enet_peer_disconnect_later(s.peer, 0);
        // Bounded: the goodbye goes out, or the time is up.
        const Clock::time_point start = Clock::now();
        ENetEvent ev;
        while (s.host && msSince(start) < 300 && enet_host_service(s.host, &ev, 10) >= 0) {
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) break;
        }
    }
    const double frames = std::max<double>(1, static_cast<double>(s.frame + 1));
    const double sent = s.host ? s.host->totalSentData : 0, got = s.host ? s.host->totalReceivedData : 0;
    char line[320];
    std::snprintf(line, sizeof line,
                  "network: delay %d frames (round trip %.1f ms), changes %d, at the end %d; waited in %llu "
                  "frames, %llu over half a second, "
                  "longest %.0f ms; %.0f bytes a second sent, %.0f received; %.2f us of work a frame",
                  s.firstDelay, s.roundTripMs, s.delayChanges, s.delay, static_cast<unsigned long long>(s.waits),
                  static_cast<unsigned long long>(s.longWaits), s.longestWaitMs, sent * 70 / frames, got * 70 / frames,
                  s.workMs * 1000 / frames);
    consoleLine(line);
    closeHost();
    const int status = s.status;
    s = Session();
    s.status = status;
}

// ---- connecting ----

namespace {

class Deadline {
  public:
    explicit Deadline(int seconds) : end_(Clock::now() + std::chrono::seconds(seconds)) {}
    bool passed() const { return Clock::now() >= end_; }

  private:
    Clock::time_point end_;
};

// One event of the handshake, quits and a closed window honoured meanwhile.
bool nextEvent(ENetEvent* ev, std::string* error)
{
    Session& s = S();
    bool quit = false;
    std::vector<KeyEvent> keys;
    realisation().pump(&keys, &quit);
    if (quit || quitSignal() != 0) {
        *error = "no network game: asked to quit while connecting";
        return false;
    }
    return enet_host_service(s.host, ev, 20) > 0;
}

std::string endpoint(const Config& c)
{
    return c.address + ":" + std::to_string(c.port);
}

bool listen(const Config& c, std::string* error)
{
    Session& s = S();
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = static_cast<enet_uint16>(c.port);
    s.host = enet_host_create(&address, 2, 2, 0, 0);
    if (!s.host) {
        *error = "cannot listen on port " + std::to_string(c.port) + " (is another game using it?)";
        return false;
    }
    say("waiting for the other player on port " + std::to_string(c.port));
    ENetEvent ev;
    for (;;) {
        if (!nextEvent(&ev, error)) {
            if (!error->empty()) return false;
            continue;
        }
        if (ev.type == ENET_EVENT_TYPE_CONNECT) {
            s.peer = ev.peer;
            return true;
        }
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
    }
}

bool reachHost(const Config& c, std::string* error)
{
    Session& s = S();
    ENetAddress address{};
    if (enet_address_set_host(&address, c.address.c_str()) != 0) {
        *error = "cannot find the host " + quotedText(c.address);
        return false;
    }
    address.port = static_cast<enet_uint16>(c.port);
    s.host = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!s.host || !(s.peer = enet_host_connect(s.host, &address, 2, 0))) {
        *error = "cannot start the network";
        return false;
    }
    const Deadline deadline(c.timeoutSeconds);
    ENetEvent ev;
    while (!deadline.passed()) {
        if (!nextEvent(&ev, error)) {
            if (!error->empty()) return false;
            continue;
        }
        if (ev.type == ENET_EVENT_TYPE_CONNECT) return true;
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
            s.peer = nullptr;
            *error = ev.data == static_cast<enet_uint32>(ByeReason::Busy)
                         ? endpoint(c) + " already has its other player"
                         : "the host " + endpoint(c) + " refused the connection";
            return false;
        }
    }
    *error = "no answer from " + endpoint(c) + " within " + std::to_string(c.timeoutSeconds) + " seconds (net.timeout)";
    return false;
}

// The next message of the handshake of this kind; false on time-out or loss.
bool expect(Kind kind, const Deadline& deadline, Packet* out, std::string* error)
{
    Session& s = S();
    ENetEvent ev;
    while (!deadline.passed()) {
        if (!nextEvent(&ev, error)) {
            if (!error->empty()) return false;
            continue;
        }
        if (ev.type == ENET_EVENT_TYPE_CONNECT && ev.peer != s.peer) {
            enet_peer_disconnect(ev.peer, static_cast<enet_uint32>(ByeReason::Busy));
        } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT && ev.peer == s.peer) {
            s.peer = nullptr;
            *error = ev.data == static_cast<enet_uint32>(ByeReason::Busy)
                         ? "the host already has its other player"
                         : "the other player left before the game began";
            return false;
        } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
            Packet p;
            const bool ok = ev.peer == s.peer && decode(ev.packet->data, ev.packet->dataLength, &p);
            enet_packet_destroy(ev.packet);
            if (ok && p.kind == Kind::Ping && kind != Kind::Ping) {
                Packet pong;
                pong.kind = Kind::Pong;
                pong.ping = p.ping;
                send(pong, KEYS);
                flush();
            } else if (ok && p.kind == kind) {
                *out = p;
                return true;
            } else if (ok && p.kind == Kind::Bye) {
                *error = "the other player left before the game began";
                return false;
            }
        }
    }
    *error = "the other player did not answer within the time-out";
    return false;
}

// The first difference between the two hellos, "" when none.
std::string difference(const Hello& mine, const Hello& theirs)
{
    if (mine.protocol != theirs.protocol)
        return "the other player's game speaks network protocol " + std::to_string(theirs.protocol) + ", this one " +
               std::to_string(mine.protocol);
    if (mine.version != theirs.version)
        return "the other player has game version " + quotedText(theirs.version) + ", this is " +
               quotedText(mine.version);
    if (mine.data != theirs.data) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "the other player's game data differs from this one's (data manifest %016llx, here %016llx)",
                      static_cast<unsigned long long>(theirs.data), static_cast<unsigned long long>(mine.data));
        return line;
    }
    return "";
}

// The host's measure of the round trip: the middle of five pings.
double measureRoundTrip(const Deadline& deadline, std::string* error)
{
    std::vector<double> trips;
    for (std::uint32_t id = 1; trips.size() < 5 && id <= 20 && !deadline.passed(); ++id) {
        Packet ping;
        ping.kind = Kind::Ping;
        ping.ping = id;
        send(ping, KEYS);
        flush();
        const Clock::time_point sent = Clock::now();
        const Deadline answer(1);
        Packet pong;
        std::string why;
        while (!answer.passed() && !deadline.passed()) {
            if (!expect(Kind::Pong, answer, &pong, &why)) {
                if (S().peer == nullptr) {
                    *error = why;
                    return -1;
                }
                break;
            }
            if (pong.ping == id) {
                trips.push_back(msSince(sent));
                break;
            }
        }
    }
    if (trips.empty()) {
        *error = "the other player did not answer within the time-out";
        return -1;
    }
    std::sort(trips.begin(), trips.end());
    return trips[trips.size() / 2];
}

}  // namespace

bool connect(const Config& config, const Hello& mine, Start* start, std::string* error)
{
    Session& s = S();
    s = Session();
    s.role = config.role;
    const char* p1[] = {"keys.p1_up", "keys.p1_down", "keys.p1_left", "keys.p1_right", "keys.p1_fire"};
    const char* p2[] = {"keys.p2_up", "keys.p2_down", "keys.p2_left", "keys.p2_right", "keys.p2_fire"};
    for (int i = 0; i < 5; ++i) {
        s.p1[i] = actionKey(p1[i]);
        s.p2[i] = actionKey(p2[i]);
    }
    auto fail = [&](const std::string& why) {
        *error = why;
        if (s.peer) {
            enet_peer_disconnect_later(s.peer, static_cast<enet_uint32>(ByeReason::Refused));
            const Clock::time_point t = Clock::now();
            ENetEvent ev;
            while (msSince(t) < 500 && enet_host_service(s.host, &ev, 10) >= 0)
                if (ev.type == ENET_EVENT_TYPE_RECEIVE)
                    enet_packet_destroy(ev.packet);
                else if (ev.type == ENET_EVENT_TYPE_DISCONNECT)
                    break;
        }
        closeHost();
        s.role = Role::Alone;
        return false;
    };
    if (!startEnet(error)) return false;
    if (config.role == Role::Host ? !listen(config, error) : !reachHost(config, error)) return fail(*error);
    enet_peer_timeout(s.peer, 32, PEER_SILENCE_MS / 2, PEER_SILENCE_MS);
    const Deadline deadline(config.timeoutSeconds);
    Packet hello;
    hello.kind = Kind::Hello;
    hello.hello = mine;
    send(hello, CONTROL);
    flush();
    Packet theirs;
    if (!expect(Kind::Hello, deadline, &theirs, error)) return fail(*error);
    const std::string differs = difference(mine, theirs.hello);
    if (!differs.empty()) return fail(differs);
    if (config.role == Role::Host) {
        s.roundTripMs = measureRoundTrip(deadline, error);
        if (s.roundTripMs < 0) return fail(*error);
        start->delay =
            config.fixedDelay > 0 ? std::min(config.fixedDelay, MAX_DELAY) : delayForRoundTrip(s.roundTripMs);
        Packet p;
        p.kind = Kind::Start;
        p.start = *start;
        send(p, CONTROL);
        flush();
        // Both begin frame 0 together: the start is half a round trip on its
        // way. A host that began at once would stay that much ahead, and wait
        // for it on every frame.
        const Clock::time_point sent = Clock::now();
        ENetEvent ev;
        while (msSince(sent) < s.roundTripMs / 2 && enet_host_service(s.host, &ev, 1) >= 0)
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
    } else {
        Packet p;
        if (!expect(Kind::Start, deadline, &p, error)) return fail(*error);
        *start = p.start;
        s.roundTripMs = s.peer ? s.peer->roundTripTime : 0;
    }
    s.delay = s.firstDelay = start->delay;
    s.adapts = config.fixedDelay == 0;
    s.testDelays = config.testDelays;
    // The first frames, before any key could arrive, are empty on both sides.
    s.ownBase = static_cast<std::uint64_t>(s.delay);
    s.remote.assign(static_cast<std::size_t>(s.delay), {});
    s.lastHeard = s.lastSent = s.started = s.lastProgress = s.lastLook = Clock::now();
    s.active = true;
    // A lone pad plays this side's ship: player 1.
    std::string ignored;
    settings().override("pad.lone_pad_player", "1", &ignored);
    return true;
}

}  // namespace platform::net
