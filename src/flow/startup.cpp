#include "flow/startup.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "actors/alien.hpp"
#include "actors/bonus.hpp"
#include "actors/building.hpp"
#include "actors/effect.hpp"
#include "actors/gate.hpp"
#include "actors/missile.hpp"
#include "actors/player.hpp"
#include "actors/soul.hpp"
#include "actors/wall.hpp"
#include "actors/weapon.hpp"
#include "display/keyint.hpp"
#include "display/screen.hpp"
#include "flow/game.hpp"
#include "flow/gamestate.hpp"
#include "flow/intro.hpp"
#include "flow/levellink.hpp"
#include "foundation/general.hpp"
#include "graphics/alphabet.hpp"
#include "graphics/textsmall.hpp"
#include "platform/platform.hpp"

// The level descriptions and the asset tools' name tables are constant data
// and need no loading; every other module's order is kept.
void loadAllStatics()
{
    Building::loadStatics();
    TextSmall::loadStatics();
    LevelLink::loadStatics();
    Player::loadStatics();
    Effect::loadStatics();
    Missile::loadStatics();
    Weapon::loadStatics();
    Wall::loadStatics();
    Gate::loadStatics();
    Soul::loadStatics();
    Alien::loadStatics();
    Bonus::loadStatics();
    Intro::loadStatics();
    Game::loadStatics();
}

void freeAllStatics()
{
    Game::freeStatics();
    Intro::freeStatics();
    Bonus::freeStatics();
    Alien::freeStatics();
    Soul::freeStatics();
    Gate::freeStatics();
    Wall::freeStatics();
    Weapon::freeStatics();
    Missile::freeStatics();
    Effect::freeStatics();
    Player::freeStatics();
    TextSmall::freeStatics();
    Building::freeStatics();
}

std::string executableDirectory()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    return exe.parent_path().string();
}

bool enterDataDirectory(const CommandLine& line, const std::string& exeDir, std::string* error)
{
    std::error_code ec;
    if (!line.data.empty()) {
        std::filesystem::current_path(line.data, ec);
        if (ec) {
            if (error) *error = "cannot enter the data directory " + line.data + ": " + ec.message();
            return false;
        }
        return true;
    }
    if (exeDir.empty()) return true;
    const std::filesystem::path beside = std::filesystem::path(exeDir) / "data";
    if (std::filesystem::is_directory(beside, ec)) std::filesystem::current_path(beside, ec);
    return true;
}

namespace {

int fail(const std::string& why)
{
    std::fprintf(stderr, "soulrescue: %s\n", why.c_str());
    return 1;
}

// A timedemo whose script never quits still ends: this long after its last event.
constexpr std::uint64_t timedemoTailFrames = 1000;

void chooseSeed(const CommandLine& line)
{
    unsigned seed = line.seed;
    if (!line.hasSeed && !platform::scriptSeed(&seed)) seed = static_cast<unsigned>(std::time(nullptr));
    randomize(seed);
    // A recording replays the same game only with the same seed.
    platform::recordSeed(seed);
}

void outerLoop(const CommandLine& line)
{
    int players = 1;
    Intro* intro = new Intro();
    Game* game = new Game();
    if (line.warp) game->warpTo(line.warpEasy ? TRUE : FALSE, line.warpLevel - 1);
    SCREEN->cameraToMatchScreen();
    installKeyboardInt();
    GameState state = intro->go(players);
    while (state.primary() == PLAYING) {
        state = game->go(players);
        if (state.tertiary() != QUIT_TO_SYSTEM) state = intro->go(players);
    }
    uninstallKeyboardInt();
    delete game;
    delete intro;
}

}  // namespace

int runGame(const CommandLine& line)
{
    platform::Options options = platformOptions(line);
    if (!platform::init(options)) return fail(platform::lastError());
    std::uint64_t frameLimit = line.frames;
    // The timedemo's script is the input script that init has just loaded.
    if (!line.timedemo.empty() && frameLimit == 0)
        frameLimit = platform::scriptLastFrame() + timedemoTailFrames;
    platform::setFrameLimit(frameLimit);
    platform::setHashEvery(line.hashEvery);
    for (const auto& shot : line.screenshots) platform::addScreenshot(shot.first, shot.second);

    std::string error;
    if (!enterDataDirectory(line, executableDirectory(), &error)) {
        platform::shutdown();
        return fail(error);
    }
    loadAllStatics();

    pathToReal();
    chooseSeed(line);
    SCREEN = new Screen(MODE_320X200X256);
    if (platform::videoMode() != 0x13) {
        std::string why = platform::lastError();
        delete SCREEN;
        SCREEN = nullptr;
        platform::shutdown();
        return fail(why.empty() ? "cannot open the display" : why);
    }
    ABC = new Alphabet(String("font"));

    const auto start = std::chrono::steady_clock::now();
    outerLoop(line);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::uint64_t frames = platform::framesPresented();

    delete ABC;
    ABC = nullptr;
    delete SCREEN;
    SCREEN = nullptr;
    freeAllStatics();
    platform::shutdown();

    if (!line.timedemo.empty()) {
        std::printf("timedemo: %llu frames, %.3f seconds, %.1f frames per second\n",
                    static_cast<unsigned long long>(frames), seconds, seconds > 0 ? frames / seconds : 0.0);
    }
    return 0;
}
