// The autopilot's planner and steering: distance fields over the positions a
// ship may take, a goal for each frame (the nearest soul, the aliens where the
// gate waits for them, then the gate), and the keys that step down the field
// from where the ship actually is.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "reach.hpp"

class Building;
class Game;
class Weapon;
class Level;
class Object;
class Player;
class Wall;

namespace pilot {

// Frames from each ship position (facing, whole pixel) to the goal.
struct Field {
    static constexpr std::uint16_t FAR = 0xFFFF;
    int width = 0, height = 0;
    std::vector<std::uint16_t> d[2];
    std::uint16_t at(int facing, int x, int y) const;
};

// Key steps keep a ship's position between pixels where it is (two ships
// start half a pixel off the grid), and between pixels a ship needs room at
// the whole pixels on both sides: four kinds of position, by whether x and y
// lie on a whole pixel. A field of kind k gives, at cell (x, y), the value of
// a ship at x (+ a fraction if k & 1), y (+ a fraction if k & 2).
int kindOf(float x, float y);
// The free cells of a kind: the whole pixels around it all free.
reach::ShipSpace spaceOfKind(const reach::ShipSpace& whole, int kind);

// Breadth-first over key steps of 2 pixels on each axis (a step left shows
// the left facing, a step right the right one), from every free position
// marked in goal[facing]. With stopNear (x, y), only as far as needed to
// steer a ship there.
Field distanceField(const reach::ShipSpace& space, const std::vector<std::uint8_t> (&goal)[2],
                    const int* stopNear = nullptr);

// The keys one ship holds for a frame: -1, 0, 1 on each axis, and fire.
struct Keys {
    int x = 0, y = 0;
    bool fire = false;
    friend bool operator==(const Keys&, const Keys&) = default;
};

// Where one frame's keys take a ship (before walls and the screen's edge
// have their say), by the ship's own rules: a held key makes the motion 2 on
// its axis (up and left only v - 2 against a carry), the velocity adds, and
// only a push sideways turns the ship.
struct Motion {
    float x, y;
    int facing;
};
Motion predict(const Player& p, const Keys& k);

// The bosses' heat missiles, as a ship that leads them into the bosses sees
// them: each chases the nearest ship (0.05 a frame on each axis, at most 2.5
// across and 1 up or down), hurts any alien it meets once older than 40
// frames, cuts the arms of another owner's boss at any age and its own
// boss's arms once older than 80 frames.
namespace duel {

struct Seeker {
    float x, y, vx, vy, w, h;
    int age, owner;
};
// One frame of a seeker: it moves, then turns towards the nearest of the
// ships (x, y), the first of equally near ones.
void stepSeeker(Seeker& s, const std::vector<std::array<float, 2>>& ships);

// A piece of a boss's arm, where it stands from the boss's centre.
struct ArmPiece {
    float radius, angle, w, h;
    bool end;  // the arm's tip: 200 hit points, so a seeker only dents it
};
struct Boss {
    float x, y, vx, vy, w, h;
    int id;
    float angleStep;  // the arms turn by this each frame
    std::vector<ArmPiece> arm;
    float reach;  // the furthest any piece reaches from the centre
};
// Something else that hurts a ship: a shot flying on, an ordinary alien.
struct Hazard {
    float x, y, vx, vy, ay, w, h;
    float power;
    bool shot = false;     // a shot bursts on rock
    int from = 0;          // the frame it appears (a wall's weapon's shot to come)
    bool lingers = false;  // it hurts every frame it touches (an alien), not once
};

// The frames (1 = the next) within `frames` at which a wall's weapon fires:
// walls fire whenever their weapon is ready, a fountain only in its on-phases.
std::vector<int> shotsAhead(const Weapon& weapon, int frames);

// Where a fort fires at any ship inside its box: the harm a frame there is
// worth, on the average.
struct Zone {
    float x, y, halfW, halfH;
    double perFrame;
};

struct Arena {
    std::vector<Boss> bosses;
    std::vector<Zone> zones;
    std::vector<std::array<float, 4>> blocks;  // boxes (centre, size) a ship cannot enter: the buildings
    std::vector<Seeker> seekers;
    std::vector<Hazard> hazards;
    float cameraX = 0, cameraY = 0, cameraW = 320, cameraH = 200, levelW = 0, levelH = 0;
    float rangeH = 384;  // the height of the range where things move, from 64 above the camera
    // Rock for a seeker (it bursts on walls) and free positions for a ship.
    std::function<bool(int, int)> rock;
    std::function<bool(int facing, float x, float y)> shipFree;
    // Frames from a ship position to its goal (negative: cut off), and what
    // a frame of it is worth; none on the ARENA, where the bosses are the goal.
    std::function<int(int facing, float x, float y)> progress;
    double progressWorth = 0;
};

struct ShipPlan {
    float x, y, w, h;
    int facing;
    // Where the other ship goes, frame by frame (empty: there is none).
    std::vector<std::array<float, 2>> other;
};

// What a course of keys is worth: bosses hurt and arms cut by the seekers,
// less what the ship takes. `path` gets the ship's positions frame by frame.
double score(const Arena& arena, const ShipPlan& ship, const std::vector<Keys>& keys,
             std::vector<std::array<float, 2>>* path = nullptr);

// The best course of keys over the next frames, by trying every course of
// three parts of these lengths, each part one key held; also the best value
// of the courses that begin with each key (by Keys index (y + 1) * 3 + x + 1).
std::vector<Keys> bestCourse(const Arena& arena, const ShipPlan& ship, double* value, const int (&segments)[3],
                             std::array<double, 9>* byFirstKey = nullptr);

}  // namespace duel

// Plays the levels of one game: ask it once per simulation step for the keys
// of ship 0 and ship 1. Uses its own random numbers, never the game's, so a
// replay of the keys alone presents the same pictures.
class Pilot {
  public:
    explicit Pilot(unsigned seed);
    ~Pilot();
    std::array<Keys, 2> step(Game& game);

  private:
    struct Goal;
    // What steering remembers of a ship from frame to frame.
    struct ShipState {
        float lastX = 0, lastY = 0;  // where it stood a frame ago
        int stillFrames = 0;         // frames it did not move although keys were held
        int wiggle = 0;              // frames left of trying another way
        Keys wiggleKeys;
        Keys last;          // the keys of the last frame
        int best = 0xFFFF;  // nearest to the goal so far
        int sinceBest = 0;
        int tries = 0;               // times it got no nearer
        int ram = 0;                 // frames left of flying through the aliens and shots
        const void* goal = nullptr;  // the goal best and sinceBest are for
        int dodged = 0;              // frames the steered keys were turned aside lately
        int patience = 0;            // frames left of taking the steered keys whatever comes
        int charge = 0;              // frames left of crossing a stream of shots that does not end
        std::vector<Keys> course;    // the bait's plan, from the frame it was made
        int courseAt = 0;
        std::vector<Keys> weave;  // the way through a turret's shots, and where it leads, from weaveAt on
        std::vector<std::array<float, 2>> weavePath;
        int weaveAt = 0;
        const void* weaveGoal = nullptr;
        int weaveMissed = 0;  // frames in a row the ship was not where its way took it
        int weaveOff = 0;     // frames left of steering without weaving (held fast on the way)
    };

    void enterLevel(Level* level, Game& game);
    const reach::ShipSpace& space(int playerNumber, int kind);
    const Field& fieldFor(Goal& goal, int playerNumber, int kind);
    // Frames from a ship at (x, y) to the goal; Field::FAR where it is cut off.
    int valueAt(Goal& goal, int playerNumber, int facing, float x, float y);
    Goal* goalOf(const Object* target);
    // Past half the level's clock: no more turning aside nor sieges.
    bool hurried() const;
    // Shooting a fort down from beyond its reach.
    Goal* siegeOf(const Building* fort);
    Goal* chooseGoal(Level& level, const std::vector<Player*>& ships);
    // The keys that step down the goal's field from where the ship is,
    // clear of the boxes to avoid (other ships, aliens, shots) where it can.
    Keys steer(Player& p, Goal& goal, const std::vector<std::array<float, 4>>& avoid, ShipState& st);
    // Armed, something to hit ahead, and the other ship out of the way.
    bool shouldFire(const Player& p, const Level& level, const std::vector<Player*>& ships) const;
    // Where the bosses' heat missiles are the only weapon: keys that lead
    // them into the bosses; `other` is where the other ship goes.
    // What the ship sees that can hurt it, as the course search models it.
    duel::Arena arenaFor(const Player& p, int foreseen = 40, float shotMargin = 3);
    // Where a turret's shots cross the ship's way: the keys that weave
    // through them towards the goal (false: no turret near).
    bool weaveKeys(const Player& p, Goal& goal, const std::vector<Player*>& all, Keys* keys);
    // The steered keys, or other keys where a course search sees harm ahead
    // that another way avoids at little cost in frames to the goal.
    Keys dodge(Player& p, Goal& goal, const std::vector<Player*>& all, Keys chosen, bool waiting = false);
    Keys bait(Player& p, const std::vector<Player*>& all, std::vector<std::array<float, 2>>& other, ShipState& st);

    std::mt19937 rng;
    Level* level = nullptr;
    int frame = 0;
    reach::WallMask walls;
    std::unique_ptr<reach::ShipSpace> spaces[2][4];                        // by player number and kind
    std::map<std::pair<const Object*, int>, std::unique_ptr<Goal>> goals;  // by object and id
    std::unique_ptr<Goal> hunt;                                            // the aliens, where the gate waits for them
    std::unique_ptr<Goal> join;  // just behind the leading ship, for the other
    Goal* current = nullptr;
    int bestSoFar = Field::FAR;
    int sinceBetter = 0;
    std::vector<const Wall*> armedWalls;                   // walls with a weapon: their shots to come are foreseen
    std::map<std::pair<const Object*, int>, int> shunned;  // goal -> frame until which it is passed over
    ShipState ship[2];
    int trace = 0;
    bool harmLog = false;
    int lastEnergy[2] = {-1, -1};
    void logHarm(const std::vector<Player*>& all);
};

}  // namespace pilot
