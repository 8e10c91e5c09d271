// Cost of one frame of the object world without drawing (update, move,
// checkFire, the collision pass, retrieval, removal, in the game's order):
//   - with 50, 200 and 800 moving objects near the camera over the walls of
//     the largest level map; the cost per object should stay nearly flat;
//   - with 1,000, 10,000 and 100,000 extra walls far outside the active
//     range; the cost per wall should stay constant.
//
// After the Google Benchmark table the program runs every case again,
// interleaved in rounds, and prints the ratios from the medians of that one
// run (shared machines are noisy; interleaving spreads the noise evenly).
// "--no_ratios" skips that part.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "actors/wall.hpp"
#include "foundation/general.hpp"
#include "foundation/tarrayext.hpp"
#include "foundation/titerator.hpp"
#include "foundation/tlist.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spriteset.hpp"
#include "levels/levelsetupshard.hpp"
#include "support/inert.hpp"
#include "support/sprites.hpp"
#include "world/movingobject.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCell = 32;            // pixels per map cell
constexpr int kMoverSize = 4;        // pixels, square sprite of a moving object
constexpr int kSparkEvery = 32;      // frames between two sparks of one mover
constexpr int kFarColumnCells = 64;  // far walls stand in columns of this many cells
constexpr int kFarGap = 1024;        // pixels between the level's right edge and the far walls

// The largest map of the game: 576 x 448 pixels, 157 walls.
const LevelInfo& benchLevel()
{
    return *HARD_LEVELS[4];
}

// In-memory pictures, alive for the whole program: the 33 wall tiles and
// the movers' dot.
struct Assets {
    SpriteSet walls;
    Sprite* mover = nullptr;
};

Assets& assets()
{
    static Assets* a = [] {
        auto* made = new Assets;
        for (int i = 0; i < 33; ++i) made->walls.setSprite(i, support::newSolidSprite(kCell, kCell, i + 1));
        made->mover = support::newSolidSprite(kMoverSize, kMoverSize, 70);
        Wall::wallSprites_ = SpriteController(static_cast<const SpriteSet*>(&made->walls));
        return made;
    }();
    return *a;
}

// ------------------------------------------------------------- the camera

struct Rect {
    int x, y, w, h;
};

// The camera in the middle of the level and the active range the game
// derives from it each frame.
Rect activeRange()
{
    const LevelInfo& level = benchLevel();
    X_CAMERA_SIZE = 320;
    Y_CAMERA_SIZE = 200;
    X_CAMERA_POS = static_cast<std::int16_t>((level.xSize - X_CAMERA_SIZE) / 2);
    Y_CAMERA_POS = static_cast<std::int16_t>((level.ySize - Y_CAMERA_SIZE) / 2);
    return Rect{X_CAMERA_POS - 64, Y_CAMERA_POS - 64, X_CAMERA_SIZE + 128, upTo64(Y_CAMERA_SIZE + 128)};
}

// ------------------------------------------------------------ the objects

class Root final : public support::Inert<> {
  public:
    Root() : Inert(SpriteController()) {}
};

// A one-frame object without a picture, standing in for the shots and
// puffs actors create: it goes through retrieval and, a frame later, removal.
class Spark final : public support::Inert<> {
  public:
    Spark() : Inert(SpriteController()) {}
    void update(float x, float y) override
    {
        Object::update(x, y);
        end = TRUE;
    }
};

// A small object flying straight, bouncing off walls and off the edges of a
// box inside the active range, so the population near the camera never
// changes. Movers pass through each other.
class Mover final : public support::Inert<MovingObject> {
  public:
    static Rect box;

    Mover(float x, float y, float vx, float vy, int phase)
        : Inert(SpriteController(static_cast<const Sprite*>(assets().mover))), clock(phase)
    {
        setMaxVel(2.0f, 2.0f);
        xSetPos(x);
        ySetPos(y);
        iniOldPos();
        xSetVel(vx);
        ySetVel(vy);
    }

    void update(float x, float y) override
    {
        bounced = false;
        Object::update(x, y);
        const float half = kMoverSize / 2.0f;
        const float nx = xPos + xVel;
        const float ny = yPos + yVel;
        if (nx - half < static_cast<float>(box.x) || nx + half >= static_cast<float>(box.x + box.w)) xSetVel(-xVel);
        if (ny - half < static_cast<float>(box.y) || ny + half >= static_cast<float>(box.y + box.h)) ySetVel(-yVel);
    }

    void checkFire(TList<Player*>& players) override
    {
        Object::checkFire(players);
        if (++clock % kSparkEvery == 0) newObjects.add(new Spark());
    }

    void collision(Object* other) override
    {
        if (other->isWall()) bounce();
    }
    void collision(Wall*) override { bounce(); }

  private:
    // A pair sharing two or four sectors is reported that often; bounce once.
    void bounce()
    {
        if (bounced) return;
        bounced = true;
        moveDone();
    }

    int clock;
    bool bounced = false;
};

Rect Mover::box{};

// -------------------------------------------------------------- a scene

// Small deterministic generator for the movers' velocities, so the scenes do
// not depend on the game's generator.
struct Lcg {
    unsigned state;
    float next(float lo, float hi)
    {
        state = state * 1103515245u + 12345u;
        return lo + (hi - lo) * static_cast<float>((state >> 8) & 0xFFFF) / 65535.0f;
    }
};

bool touchesWall(const LevelInfo& level, float x, float y, float margin)
{
    const int columns = level.xSize / kCell;
    const int rows = level.ySize / kCell;
    const float half = kMoverSize / 2.0f + margin;
    const int c0 = static_cast<int>((x - half) / kCell), c1 = static_cast<int>((x + half) / kCell);
    const int r0 = static_cast<int>((y - half) / kCell), r1 = static_cast<int>((y + half) / kCell);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            if (c < 0 || r < 0 || c >= columns || r >= rows) return true;
            if (level.map[static_cast<std::size_t>(r * columns + c)] != 0) return true;
        }
    return false;
}

// Start points for the movers: an even pick of the free spots of a fine
// lattice inside the movers' box.
std::vector<std::pair<float, float>> moverSpots(int count)
{
    const LevelInfo& level = benchLevel();
    const Rect& b = Mover::box;
    std::vector<std::pair<float, float>> free;
    for (int y = b.y + 4; y + 4 < b.y + b.h; y += 6)
        for (int x = b.x + 4; x + 4 < b.x + b.w; x += 6)
            if (!touchesWall(level, static_cast<float>(x), static_cast<float>(y), 1.0f))
                free.emplace_back(static_cast<float>(x), static_cast<float>(y));
    std::vector<std::pair<float, float>> picked;
    if (count <= 0 || free.empty()) return picked;
    for (int i = 0; i < count; ++i)
        picked.push_back(free[static_cast<std::size_t>(i) * free.size() / static_cast<std::size_t>(count)]);
    return picked;
}

struct Scene {
    int movers;
    int farWalls;
    int levelWalls = 0;
    std::unique_ptr<Root> root;
    TList<Player*> players;  // no ships: nothing aims at anyone
    Rect range{};

    Scene(int movers, int farWalls) : movers(movers), farWalls(farWalls), root(std::make_unique<Root>())
    {
        assets();
        range = activeRange();
        Mover::box = Rect{range.x + 4, range.y + 4, range.w - 8, range.h - 8};
        randomize(1234u);
        addLevelWalls();
        addFarWalls();
        addMovers();
    }

    void addLevelWalls()
    {
        const LevelInfo& level = benchLevel();
        const int columns = level.xSize / kCell;
        const int rows = level.ySize / kCell;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const int t = level.map[static_cast<std::size_t>(r * columns + c)];
                if (t == 0) continue;
                root->attached.add(new Wall(static_cast<WallType>(t), kCell * c + kCell / 2.0f,
                                            kCell * r + kCell / 2.0f, WEAPON_NONE, FIRE_NORMAL, 0, 0));
                ++levelWalls;
            }
    }

    // Unarmed edge tiles (never the solid rock, which the collision pass
    // drops before looking at its position), far to the right of the level.
    void addFarWalls()
    {
        const float x0 = static_cast<float>(benchLevel().xSize + kFarGap);
        for (int i = 0; i < farWalls; ++i) {
            const int column = i / kFarColumnCells;
            const int row = i % kFarColumnCells;
            const int type = 2 + i % 32;
            root->attached.add(new Wall(static_cast<WallType>(type), x0 + kCell * column + kCell / 2.0f,
                                        kCell * row + kCell / 2.0f, WEAPON_NONE, FIRE_NORMAL, 0, 0));
        }
    }

    void addMovers()
    {
        Lcg lcg{static_cast<unsigned>(movers) * 7919u + 17u};
        int phase = 0;
        for (auto [x, y] : moverSpots(movers)) {
            float vx = lcg.next(0.25f, 1.0f) * (lcg.next(0.0f, 1.0f) < 0.5f ? -1.0f : 1.0f);
            float vy = lcg.next(0.25f, 1.0f) * (lcg.next(0.0f, 1.0f) < 0.5f ? -1.0f : 1.0f);
            root->attached.add(new Mover(x, y, vx, vy, phase++));
        }
    }

    // One frame of the game's simulation step, drawing left out.
    void frame()
    {
        Object::setRange(range.x, range.y, range.w, range.h);
        root->update(X_GAME_ORIGIN, Y_GAME_ORIGIN);
        root->move(X_GAME_ORIGIN, Y_GAME_ORIGIN);
        root->checkFire(players);
        root->a_testAllDescendantsUsingSectors();
        root->startRetrieveNewObjects();
        root->removeRedundantAttached();
    }

    static constexpr int kPhases = 6;
    static constexpr const char* kPhaseNames[kPhases] = {"update",  "move",     "checkFire",
                                                         "collide", "retrieve", "remove"};

    // The same frame with the time of each step added to `ns`.
    void timedFrame(double ns[kPhases])
    {
        Object::setRange(range.x, range.y, range.w, range.h);
        Clock::time_point t[kPhases + 1];
        t[0] = Clock::now();
        root->update(X_GAME_ORIGIN, Y_GAME_ORIGIN);
        t[1] = Clock::now();
        root->move(X_GAME_ORIGIN, Y_GAME_ORIGIN);
        t[2] = Clock::now();
        root->checkFire(players);
        t[3] = Clock::now();
        root->a_testAllDescendantsUsingSectors();
        t[4] = Clock::now();
        root->startRetrieveNewObjects();
        t[5] = Clock::now();
        root->removeRedundantAttached();
        t[6] = Clock::now();
        for (int i = 0; i < kPhases; ++i) ns[i] += std::chrono::duration<double, std::nano>(t[i + 1] - t[i]).count();
    }

    // Steps 1, 2 and 4 of the collision pass alone, with the pass's own
    // code: the grid built and freed, no pair tested.
    void buildGrid() const
    {
        Object::setRange(range.x, range.y, range.w, range.h);
        benchmark::DoNotOptimize(root->buildSectorGridOnly());
    }

    // Entries in the sector grid, the pairs the pass walks and the pairs it
    // tests (wall pairs are walked but skipped), as the pass would see them.
    void gridLoad(long& entries, long& walked, long& tested) const
    {
        const int xs = range.w >> 6, ys = range.h >> 6, n = xs * ys;
        TArrayExt<TList<ObjectAddEntry>> grid(n);
        Object::setRange(range.x, range.y, range.w, range.h);
        root->putObjectsIntoSectors(grid, xs, ys, n, 0.0f, 0.0f);
        entries = walked = tested = 0;
        for (int i = 0; i < n; ++i) {
            long k = 0, walls = 0;
            for (TIterator<ObjectAddEntry> it(grid[i]); it.more();) {
                ++k;
                if (it.next().object->isWall()) ++walls;
            }
            entries += k;
            walked += k * (k - 1) / 2;
            tested += k * (k - 1) / 2 - walls * (walls - 1) / 2;
        }
    }
};

// Scenes are built once and shared by the table and the ratio run.
Scene& scene(int movers, int farWalls)
{
    static std::vector<std::unique_ptr<Scene>> scenes;
    for (auto& s : scenes)
        if (s->movers == movers && s->farWalls == farWalls) return *s;
    scenes.push_back(std::make_unique<Scene>(movers, farWalls));
    Scene& s = *scenes.back();
    for (int i = 0; i < 64; ++i) s.frame();  // past the start: sparks in flight
    return s;
}

constexpr int kMoverCounts[] = {50, 200, 800};
constexpr int kFarWallCounts[] = {1000, 10000, 100000};
constexpr int kMoversWithFarWalls = 50;

// ------------------------------------------------- the benchmark table

void BM_FramePassMovers(benchmark::State& state)
{
    const int movers = static_cast<int>(state.range(0));
    Scene& s = scene(movers, 0);
    for (auto _ : state) {
        s.frame();
        benchmark::ClobberMemory();
    }
    if (movers > 0)
        state.counters["per_object"] =
            benchmark::Counter(movers, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramePassMovers)->ArgName("movers")->Arg(0)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

void BM_FramePassFarWalls(benchmark::State& state)
{
    const int walls = static_cast<int>(state.range(0));
    Scene& s = scene(kMoversWithFarWalls, walls);
    for (auto _ : state) {
        s.frame();
        benchmark::ClobberMemory();
    }
    state.counters["per_wall"] =
        benchmark::Counter(walls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramePassFarWalls)
    ->ArgName("far_walls")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

// --------------------------------------------- the interleaved ratio run

struct Case {
    explicit Case(Scene* s) : scene(s) {}
    Scene* scene;
    int frames = 1;               // per sample, so a sample lasts about kSampleNs
    std::vector<double> frameNs;  // one entry per round
    std::vector<double> phaseNs[Scene::kPhases];
    std::vector<double> gridNs;  // building and freeing the grid alone
};

constexpr double kSampleNs = 20e6;  // about 20 ms per case per round
constexpr int kRounds = 21;

double median(std::vector<double> v)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 != 0 ? v[m] : (v[m - 1] + v[m]) / 2.0;
}

void calibrate(Case& c)
{
    int frames = 1;
    for (;;) {
        const auto start = Clock::now();
        for (int i = 0; i < frames; ++i) c.scene->frame();
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        if (ns >= kSampleNs / 4 || frames >= (1 << 20)) {
            c.frames = std::max(1, static_cast<int>(static_cast<double>(frames) * kSampleNs / ns));
            return;
        }
        frames *= 2;
    }
}

void sample(Case& c)
{
    const auto start = Clock::now();
    for (int i = 0; i < c.frames; ++i) c.scene->frame();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    c.frameNs.push_back(ns / c.frames);

    double phases[Scene::kPhases] = {};
    for (int i = 0; i < c.frames; ++i) c.scene->timedFrame(phases);
    for (int p = 0; p < Scene::kPhases; ++p) c.phaseNs[p].push_back(phases[p] / c.frames);

    const auto gridStart = Clock::now();
    for (int i = 0; i < c.frames; ++i) c.scene->buildGrid();
    const double gridNs = std::chrono::duration<double, std::nano>(Clock::now() - gridStart).count();
    c.gridNs.push_back(gridNs / c.frames);
}

void printPhases(const Case& c, double per)
{
    for (int p = 0; p < Scene::kPhases; ++p) std::printf(" %9.1f", median(c.phaseNs[p]) / per);
}

void printHeader(const char* unit)
{
    std::printf("  %-10s %12s %12s %12s |", unit, "ns/frame", "raw ns/each", "marg ns/each");
    for (const char* name : Scene::kPhaseNames) std::printf(" %9s", name);
    std::printf("   (phases: raw ns/each)\n");
}

void runRatios()
{
    std::vector<Case> cases;
    cases.push_back(Case{&scene(0, 0)});
    for (int n : kMoverCounts) cases.push_back(Case{&scene(n, 0)});
    for (int n : kFarWallCounts) cases.push_back(Case{&scene(kMoversWithFarWalls, n)});
    for (Case& c : cases) calibrate(c);
    for (int round = 0; round < kRounds; ++round)
        for (Case& c : cases) sample(c);

    const Case& empty = cases[0];
    const Case& withMovers = cases[1];  // 50 movers, no far walls: the far-wall baseline
    const double emptyNs = median(empty.frameNs);
    const double baseNs = median(withMovers.frameNs);

    std::printf("\nInterleaved run: %d rounds of about %.0f ms per case, medians.\n", kRounds, kSampleNs / 1e6);
    std::printf(
        "Level map %d x %d px with %d walls; active range %d x %d px at (%d, %d); "
        "movers %d x %d px, a one-frame spark every %d frames each.\n",
        benchLevel().xSize, benchLevel().ySize, empty.scene->levelWalls, empty.scene->range.w, empty.scene->range.h,
        empty.scene->range.x, empty.scene->range.y, kMoverSize, kMoverSize, kSparkEvery);
    std::printf("raw = frame / count; marg(inal) = (frame - frame of the baseline) / count.\n");
    std::printf("sizeof: Object %zu, MovingObject %zu, Wall %zu bytes; list node %zu bytes.\n\n", sizeof(Object),
                sizeof(MovingObject), sizeof(Wall), sizeof(void*) * 2);

    std::printf("Moving objects inside the range (baseline: the walls alone, %.0f ns/frame)\n", emptyNs);
    printHeader("movers");
    double rawPer[3] = {}, margPer[3] = {};
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[static_cast<std::size_t>(1 + i)];
        const double ns = median(c.frameNs);
        const int n = c.scene->movers;
        rawPer[i] = ns / n;
        margPer[i] = (ns - emptyNs) / n;
        std::printf("  %-10d %12.0f %12.1f %12.1f |", n, ns, rawPer[i], margPer[i]);
        printPhases(c, n);
        std::printf("\n");
    }
    std::printf("  collision pass per frame: grid build = entering and freeing, pair tests = the rest\n");
    std::printf("  %-10s %8s %10s %10s %12s %12s %14s\n", "movers", "entries", "walked", "tested", "grid ns",
                "pairs ns", "ns/tested pair");
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[static_cast<std::size_t>(i)];
        long entries = 0, walked = 0, tested = 0;
        c.scene->gridLoad(entries, walked, tested);
        const double grid = median(c.gridNs);
        // Per round, from the collision time and the grid time of that
        // round, so the noise of one does not land on the other's median.
        std::vector<double> pairRounds;
        for (std::size_t r = 0; r < c.gridNs.size(); ++r) pairRounds.push_back(c.phaseNs[3][r] - c.gridNs[r]);
        const double pairs = median(pairRounds);
        std::printf("  %-10d %8ld %10ld %10ld %12.0f %12.0f %14.1f\n", c.scene->movers, entries, walked, tested, grid,
                    pairs, tested > 0 ? pairs / static_cast<double>(tested) : 0.0);
    }
    std::printf("RATIO per-object cost 800 / 50: raw %.2f, marginal %.2f (target <= 3)\n\n", rawPer[2] / rawPer[0],
                margPer[2] / margPer[0]);

    std::printf("Walls outside the range (baseline: %d movers and the level, %.0f ns/frame)\n", kMoversWithFarWalls,
                baseNs);
    printHeader("far walls");
    double rawWall[3] = {}, margWall[3] = {};
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[static_cast<std::size_t>(4 + i)];
        const double ns = median(c.frameNs);
        const int n = c.scene->farWalls;
        rawWall[i] = ns / n;
        margWall[i] = (ns - baseNs) / n;
        std::printf("  %-10d %12.0f %12.2f %12.2f |", n, ns, rawWall[i], margWall[i]);
        printPhases(c, n);
        std::printf("\n");
    }
    std::printf("RATIO per-wall cost 100000 / 1000: raw %.2f, marginal %.2f (target <= 1.5)\n", rawWall[2] / rawWall[0],
                margWall[2] / margWall[0]);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    bool ratios = true;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--no_ratios") == 0) {
            ratios = false;
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (ratios) runRatios();
    return 0;
}
