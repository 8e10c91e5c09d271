/*
 * Turns a Shape and a seed into the text of an input script. The shape functions only set rates
 * and frames; Writer then walks the frames once, planning command keys first, then letting both
 * pilots change their flying keys, and prints the events due at that frame. Events may be filed
 * ahead but not behind the current frame, which keeps the output in order. Commands and pilots
 * draw from one generator, so an extra draw anywhere changes the rest of the script.
 */
#include "keyscript.hpp"

#include <array>
#include <map>
#include <set>
#include <vector>

namespace soak {

std::uint64_t Rng::next()
{
    // splitmix64
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Rng::below(int n)
{
    // An n of 1 or less gives 0 without drawing, so oneIn(1) is always true and so is oneIn(0). A
    // rate of 0 means off only because the callers test for it first.
    return n <= 1 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n));
}

Shape soakShape(std::uint64_t frames, unsigned gameSeed)
{
    Shape s;
    s.frames = frames;
    s.gameSeed = gameSeed;
    return s;
}

Shape playShape(std::uint64_t frames, unsigned gameSeed)
{
    Shape s;
    s.frames = frames;
    s.gameSeed = gameSeed;
    s.startEveryMin = 250;
    s.startEveryMax = 350;
    s.twoPlayersOneIn = 0;
    s.stageOneIn = 0;
    s.pauseOneIn = 0;
    s.quitOneIn = 0;
    s.toggleOneIn = 0;
    // The pilots leave their keys alone until here, well after the first start key at frame 10.
    s.flyFrom = 200;
    return s;
}

Shape levelShape(std::uint64_t frames, unsigned gameSeed)
{
    Shape s = soakShape(frames, gameSeed);
    s.oneGame = true;
    s.stageOneIn = 0;  // the stage is the warp's
    s.startEveryMin = 150;
    s.startEveryMax = 400;
    s.quitOneIn = 20000;  // long games, in which slow growth shows
    return s;
}

Shape memoryShape(std::uint64_t frames, unsigned gameSeed)
{
    Shape s = soakShape(frames, gameSeed);
    s.stageOneIn = 0;
    s.twoPlayersOneIn = 1;
    s.twoPlayersOnQuit = true;
    return s;
}

namespace {

struct Event {
    bool down;
    const char* key;
};

// One ship's keys, in the order up, down, left, right, fire.
using PilotKeys = std::array<const char*, 5>;
constexpr PilotKeys PLAYER1 = {"UP", "DOWN", "LEFT", "RIGHT", "CTRL"};
constexpr PilotKeys PLAYER2 = {"F", "C", "Z", "X", "SPACE"};

struct Pilot {
    PilotKeys keys;
    std::array<bool, 5> held{};
    std::uint64_t nextChange = 0;
};

class Writer {
  public:
    Writer(const Shape& shape, std::uint64_t seed) : shape(shape), rng(seed) {}

    std::string run()
    {
        std::string text = "seed " + std::to_string(shape.gameSeed) + "\n";
        pilots[0].keys = PLAYER1;
        pilots[1].keys = PLAYER2;
        nextStart = static_cast<std::uint64_t>(shape.firstStart);
        // Events filed for frames past the end are not printed, so a key pressed close to the end
        // can stay down.
        for (std::uint64_t f = 0; f < shape.frames; ++f) {
            planCommands(f);
            // Planning has to come first, as it may reserve f itself. A reserved frame only delays
            // a pilot, whose change is still due at the next free one.
            if (!reserved.count(f) && f >= static_cast<std::uint64_t>(shape.flyFrom))
                for (Pilot& p : pilots) fly(p, f);
            auto due = events.find(f);
            if (due == events.end()) continue;
            for (const Event& e : due->second) text += std::to_string(f) + (e.down ? " down " : " up ") + e.key + "\n";
            events.erase(due);
        }
        return text;
    }

  private:
    // A command key: pressed alone, released two frames later.
    void press(const char* key, std::uint64_t at)
    {
        events[at].push_back({true, key});
        events[at + 2].push_back({false, key});
        reserved.insert(at);
        reserved.insert(at + 1);
        busyUntil = std::max(busyUntil, at + 4);
    }

    void planCommands(std::uint64_t f)
    {
        // A start that falls due during another key sequence is not lost: f >= nextStart still
        // holds when the sequence is over.
        if (f < busyUntil) return;
        const bool checking = shape.oneGame && f >= static_cast<std::uint64_t>(shape.checksFrom);
        if (f >= nextStart && checking) {
            press("P", f);
            press("ESC", f + 4);
            nextStart = f + static_cast<std::uint64_t>(rng.between(shape.startEveryMin, shape.startEveryMax));
        } else if (f >= nextStart) {
            // Until the checks begin, a missed start key is pressed again.
            std::uint64_t at = f;
            // In the default shape, S at frame 10 comes up at 12, the start key goes down at 14,
            // and the next start is due 100 to 250 frames after 14.
            if (shape.stageOneIn > 0 && rng.oneIn(shape.stageOneIn)) {
                press("S", at);
                at += 4;
            }
            press(shape.twoPlayersOneIn > 0 && rng.oneIn(shape.twoPlayersOneIn) ? "2" : "1", at);
            nextStart = at + static_cast<std::uint64_t>(rng.between(shape.startEveryMin, shape.startEveryMax));
        } else if (shape.pauseOneIn > 0 && rng.oneIn(shape.pauseOneIn)) {
            press("P", f);
            // busyUntil now lies past the second P, so no other command falls inside the pause;
            // the pilots still change their keys.
            press("P", f + static_cast<std::uint64_t>(rng.between(10, 90)));
        } else if (checking && shape.quitOneIn > 0 && rng.oneIn(shape.quitOneIn)) {
            // Back to the title screen; the next P, Escape there ends the program.
            press("ESC", f);
        } else if (!shape.oneGame && shape.quitOneIn > 0 && rng.oneIn(shape.quitOneIn)) {
            // On the title screen the start key begins a game that Escape
            // then leaves at its link screen, so Escape never quits the program.
            press(shape.twoPlayersOnQuit || rng.oneIn(3) ? "2" : "1", f);
            press("ESC", f + 3);
        } else if (shape.toggleOneIn > 0 && rng.oneIn(shape.toggleOneIn)) {
            static constexpr const char* toggles[] = {"F6", "F7", "F8"};
            press(toggles[rng.below(3)], f);
        }
    }

    void fly(Pilot& p, std::uint64_t f)
    {
        if (f < p.nextChange) return;
        std::array<bool, 5> want{};
        want[0] = rng.below(10) < 6;  // thrust
        want[1] = rng.below(10) == 0;
        // One draw decides both turn keys, so they are never wanted together: left 3 in 10, right
        // 3 in 10, straight on 4 in 10.
        const int turn = rng.below(10);
        want[2] = turn < 3;
        want[3] = turn >= 3 && turn < 6;
        want[4] = rng.below(2) == 0;  // fire
        // Only differences are written, so a key already held gets no second press.
        for (int k = 0; k < 5; ++k) {
            if (want[k] == p.held[k]) continue;
            events[f].push_back({want[k], p.keys[k]});
            p.held[k] = want[k];
        }
        p.nextChange = f + static_cast<std::uint64_t>(rng.between(15, 180));
    }

    const Shape& shape;
    Rng rng;
    Pilot pilots[2];
    std::map<std::uint64_t, std::vector<Event>> events;
    std::set<std::uint64_t> reserved;
    std::uint64_t busyUntil = 0;
    std::uint64_t nextStart = 0;
};

}  // namespace

std::string makeScript(const Shape& shape, std::uint64_t scriptSeed)
{
    return Writer(shape, scriptSeed).run();
}

}  // namespace soak
