#pragma once

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "actors/effect.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spritecontroller.hpp"
#include "support/inert.hpp"
#include "support/sprites.hpp"
#include "world/movingobject.hpp"

namespace worldtest {

// A running hash of what a walk saw, byte by byte, and how many things it saw.
struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    long count = 0;
    void add(std::uint32_t v)
    {
        // Bytes go in lowest first by shifting, so the hash does not depend on the host's byte
        // order.
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    }
    void add(float f)
    {
        std::uint32_t bits;
        // Hashes the exact bit pattern, so 0.0f and -0.0f give different digests.
        std::memcpy(&bits, &f, sizeof bits);
        add(bits);
    }
};

// A small seeded generator: the same worlds on every run and every build.
struct Lcg {
    std::uint32_t state;
    std::uint32_t next()
    {
        state = state * 1103515245u + 12345u;
        return (state >> 8) & 0xFFFFu;
    }
    float range(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next()) / 65535.0f; }
    int pick(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

using support::maskedSprite;
using support::solidSprite;

enum class Kind { plain, player, wall, rockWall };

class Probe;

struct Report {
    const Object* tested;
    const Object* other;
    // Order matters here, unlike in countReports, which accepts the pair either way round.
    bool operator==(const Report& r) const { return tested == r.tested && other == r.other; }
};

// Everything the probes saw, cleared by each fixture.
struct Journal {
    std::vector<Report> reports;        // collision(Object*) on the tested object
    std::vector<Report> effectReports;  // collision(Effect*) received
    std::vector<std::string> calls;     // walk calls, "update:<id>:<x>,<y>"
    std::set<const Probe*> alive;
    // Forgets what was seen; which probes are alive stays known.
    void clear()
    {
        reports.clear();
        effectReports.clear();
        calls.clear();
    }
};

inline Journal& journal()
{
    // One instance for the whole program, even when several test sources include this header.
    static Journal j;
    return j;
}

// A movable object that records what reaches it. Its kind decides how the
// tree and the collision pass treat it.
class Probe : public support::Inert<MovingObject> {
  public:
    explicit Probe(const SpriteController& c, Kind kind = Kind::plain) : Inert(c), kind(kind)
    {
        journal().alive.insert(this);
    }
    Probe(const Sprite* s, float x, float y, Kind kind = Kind::plain) : Probe(SpriteController(s), kind)
    {
        xSetPos(x);
        ySetPos(y);
        iniOldPos();
    }
    ~Probe() override { journal().alive.erase(this); }

    void collision(Object* other) override
    {
        journal().reports.push_back({this, other});
        // Set after the report is stored, so the hit that ends an object is still recorded.
        if (endPartnerOnHit) other->end = TRUE;
        if (endSelfOnHit) end = TRUE;
    }
    // The effect takes the tested slot and this probe the other.
    void collision(Effect* e) override { journal().effectReports.push_back({static_cast<const Object*>(e), this}); }

    void update(float x, float y) override
    {
        log("update", x, y);
        MovingObject::update(x, y);
    }
    void move(float x, float y) override
    {
        log("move", x, y);
        MovingObject::move(x, y);
    }
    void checkFire(TList<Player*>& players) override
    {
        log("fire", 0, 0);
        MovingObject::checkFire(players);
    }

    Bool isPlayer() const override { return kind == Kind::player ? TRUE : FALSE; }
    Bool isWellThroughGate() const override { return wellThrough ? TRUE : FALSE; }
    // A rockWall answers yes here and to isSolidRockWall; a plain wall only here.
    Bool isWall() const override { return (kind == Kind::wall || kind == Kind::rockWall) ? TRUE : FALSE; }
    Bool isSolidRockWall() const override { return kind == Kind::rockWall ? TRUE : FALSE; }

    Kind kind;
    bool wellThrough = false;
    bool endPartnerOnHit = false;
    bool endSelfOnHit = false;
    std::string name;

  private:
    void log(const char* what, float x, float y)
    {
        // Coordinates are cut toward zero: update(12.9, -0.5) on a probe named a logs
        // "update:a:12,0".
        journal().calls.push_back(std::string(what) + ":" + name + ":" + std::to_string(int(x)) + "," +
                                  std::to_string(int(y)));
    }
};

inline bool isAlive(const Probe* p)
{
    // Looks up the pointer without dereferencing it, so a destroyed probe can be asked about,
    // until a new one reuses its address.
    return journal().alive.count(p) != 0;
}

inline int countReports(const Object* a, const Object* b)
{
    int n = 0;
    for (const Report& r : journal().reports)
        if ((r.tested == a && r.other == b) || (r.tested == b && r.other == a)) ++n;
    return n;
}

}  // namespace worldtest
