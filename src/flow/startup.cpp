#include "flow/startup.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>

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
#include "audio/cues.hpp"
#include "display/keyint.hpp"
#include "display/screen.hpp"
#include "flow/game.hpp"
#include "flow/gamestate.hpp"
#include "flow/intro.hpp"
#include "flow/levellink.hpp"
#include "flow/manifest.hpp"
#include "foundation/general.hpp"
#include "graphics/alphabet.hpp"
#include "graphics/textsmall.hpp"
#include "platform/data_dirs.hpp"
#include "platform/inspection.hpp"
#include "platform/platform.hpp"
#include "platform/replay.hpp"
#include "platform/settings.hpp"
#include "platform/sound.hpp"
#include "platform/startup.hpp"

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
    std::string dir = line.data;
    // The wrong folder, not a damaged tree: one line rather than a report per file.
    if (!dir.empty() && std::filesystem::is_directory(dir, ec) && !platform::holdsGameData(dir)) {
        if (error)
            *error = "no game data in " + dir +
                     ": it holds none of the folders palettes/, resource/ and sprites/ (--data DIR names the folder "
                     "that holds them)";
        return false;
    }
    if (dir.empty()) {
        const platform::DataSearch search =
            platform::dataSearchFromEnvironment(exeDir, std::filesystem::current_path(ec).string());
        dir = platform::findDataDirectory(search);
        if (dir.empty()) {
            std::string tried;
            for (const std::string& candidate : platform::dataCandidates(search))
                tried += (tried.empty() ? "" : ", ") + candidate;
            if (error)
                *error = "no game data found; looked in " + tried +
                         " (--data DIR names the folder that holds palettes/, resource/ and sprites/)";
            return false;
        }
    }
    std::filesystem::current_path(dir, ec);
    if (ec) {
        if (error) *error = "cannot enter the data directory " + dir + ": " + ec.message();
        return false;
    }
    return true;
}

std::uint64_t timedemoFrameLimit(std::uint64_t lastEvent)
{
    // A timedemo whose script never quits still ends: this long after its last event.
    constexpr std::uint64_t tail = 1000;
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    return lastEvent > top - tail ? top : lastEvent + tail;
}

namespace {

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat sa {
    }, sb{};
    if (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::error_code ec;
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

// The asset folders below the data directory (the prefixes of the loaders).
constexpr const char* ASSET_FOLDERS[] = {"palettes", "resource", "sprites", "sprpool"};

bool insideAssetTree(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
    if (ec) return false;
    for (const char* folder : ASSET_FOLDERS) {
        const std::filesystem::path root = std::filesystem::weakly_canonical(folder, ec);
        if (ec || !std::filesystem::is_directory(root, ec)) continue;
        auto [r, t] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
        if (r == root.end()) return true;
    }
    return false;
}

}  // namespace

bool checkOutputs(const CommandLine& line, std::string* error)
{
    if (!line.record.empty() && !line.input.empty() && sameFile(line.record, line.input)) {
        *error = "--record " + line.record + " would overwrite the script given to --input";
        return false;
    }
    const std::string& script = line.input.empty() ? line.timedemo : line.input;
    if (!line.wav.empty() && ((!script.empty() && sameFile(line.wav, script)) ||
                              (!line.record.empty() && sameFile(line.wav, line.record)))) {
        *error = "--wav " + line.wav + " would overwrite a script given to --input, --timedemo or --record";
        return false;
    }
    std::vector<std::pair<std::string, std::string>> outputs;
    if (!line.record.empty()) outputs.emplace_back("--record", line.record);
    if (!line.wav.empty()) outputs.emplace_back("--wav", line.wav);
    for (const auto& shot : line.screenshots) outputs.emplace_back("--screenshot", shot.second);
    for (const auto& [option, path] : outputs) {
        if (insideAssetTree(path)) {
            *error = option + " " + path + ": the game does not write into its own data";
            return false;
        }
    }
    return true;
}

namespace {

int fail(const std::string& why, int status = 1)
{
    std::fprintf(stderr, "soulrescue: %s\n", why.c_str());
    return status;
}

constexpr int OUTPUT_FAILED = 3;
constexpr int BAD_COMMAND_LINE = 2;

unsigned chooseSeed(const CommandLine& line)
{
    unsigned seed = line.seed;
    if (!line.hasSeed && !platform::scriptSeed(&seed)) seed = static_cast<unsigned>(std::time(nullptr));
    randomize(seed);
    return seed;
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

namespace {

void printWarnings(const std::vector<std::string>& warnings)
{
    for (const std::string& w : warnings) std::fprintf(stderr, "soulrescue: %s\n", w.c_str());
}

int writeConfig(const CommandLine& line)
{
    const std::string path = line.config.empty() ? platform::defaultSettingsFile() : line.config;
    std::string error;
    if (!platform::writeDefaultSettings(path, &error)) return fail(error);
    std::printf("wrote the settings file %s\n", path.c_str());
    return 0;
}

}  // namespace

int runGame(const CommandLine& given)
{
    // Every file named on the command line is the user's, from where they started.
    CommandLine line = given;
    std::error_code ec;
    resolveUserPaths(&line, std::filesystem::current_path(ec).string());
    std::string error;
    if (line.writeConfig) return writeConfig(line);
    const std::string settingsFile = settingsFileFor(line);
    std::vector<std::string> warnings;
    platform::loadSettings(settingsFile, !line.config.empty(), &warnings);
    printWarnings(warnings);

    platform::Options options = platformOptions(line);
    if (!platform::init(options)) return fail(platform::lastError());
    platform::catchQuitSignals();
    std::uint64_t frameLimit = line.frames;
    // The timedemo's script is the input script that init has just loaded.
    if (!line.timedemo.empty() && frameLimit == 0) frameLimit = timedemoFrameLimit(platform::scriptLastFrame());
    platform::setFrameLimit(frameLimit);
    platform::setHashEvery(line.hashEvery);
    for (const auto& shot : line.screenshots) platform::addScreenshot(shot.first, shot.second);
    // A timedemo measures the game's frames: without hashes or screenshots
    // nothing reads the kept picture.
    if (!line.timedemo.empty() && line.hashEvery == 0 && line.screenshots.empty()) platform::keepPictures(false);

    if (!enterDataDirectory(line, executableDirectory(), &error)) {
        platform::shutdown();
        return fail(error);
    }
    if (!checkOutputs(line, &error)) {
        platform::shutdown();
        return fail(error, BAD_COMMAND_LINE);
    }
    if (!checkGameData(executableDirectory(), &error)) {
        platform::shutdown();
        // A quit signal during the check ends the program at once.
        if (error.empty() && platform::quitSignal() != 0) return 128 + platform::quitSignal();
        return fail(error);
    }
    loadAllStatics();

    pathToReal();
    const unsigned seed = chooseSeed(line);
    SCREEN = new Screen(MODE_320X200X256);
    if (platform::videoMode() != 0x13) {
        std::string why = platform::lastError();
        delete SCREEN;
        SCREEN = nullptr;
        freeAllStatics();
        platform::shutdown();
        return fail(why.empty() ? "cannot open the display" : why);
    }
    // Only now, with the start-up done, is anything written: a start that
    // fails leaves an earlier recording as it was. The seed comes first, as a
    // recording replays the same game only with the same seed.
    if (!platform::quitRequested() && (!platform::recordSeed(seed) || !platform::startSoundCapture())) {
        delete SCREEN;
        SCREEN = nullptr;
        freeAllStatics();
        platform::shutdown();
        return OUTPUT_FAILED;
    }
    ABC = new Alphabet(String("font"));
    if (!line.noSound && platform::soundHeard()) audio::start(soundVolume(line));

    const auto start = std::chrono::steady_clock::now();
    outerLoop(line);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::uint64_t frames = platform::framesPresented();

    audio::stop();
    delete ABC;
    ABC = nullptr;
    delete SCREEN;
    SCREEN = nullptr;
    freeAllStatics();
    // Completes the recording and the sound file.
    platform::shutdown();
    const int signal = platform::quitSignal();
    platform::releaseQuitSignals();
    if (signal == 0 && remembersWindowState(line)) {
        warnings.clear();
        platform::rememberWindowState(settingsFile, &warnings);
        printWarnings(warnings);
    }

    if (platform::outputFailed()) return OUTPUT_FAILED;
    if (signal != 0) return 128 + signal;
    if (!line.timedemo.empty()) {
        std::printf("timedemo: %llu frames, %.3f seconds, %.1f frames per second\n",
                    static_cast<unsigned long long>(frames), seconds, seconds > 0 ? frames / seconds : 0.0);
    }
    return 0;
}
