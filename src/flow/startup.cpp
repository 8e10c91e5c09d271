/*
 * Runs the program from a parsed command line to its exit status. runGame settles which files the
 * run uses, loads the settings, opens the platform, enters the data directory, loads the module
 * data, agrees on a seed, opens the screen and plays. The order matters: paths are resolved before
 * the directory changes, and output starts after the seed is final. A failure once the platform is
 * open releases what has been set up so far before it returns. outerLoop alternates between title
 * and game until a state other than PLAYING comes back.
 */
#include "flow/startup.hpp"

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
#include "audio/cues.hpp"
#include "display/keyint.hpp"
#include "display/screen.hpp"
#include "flow/game.hpp"
#include "flow/gamestate.hpp"
#include "flow/intro.hpp"
#include "flow/levellink.hpp"
#include "flow/manifest.hpp"
#include "flow/netgame.hpp"
#include "foundation/general.hpp"
#include "graphics/alphabet.hpp"
#include "graphics/textsmall.hpp"
#include "platform/files/data_dirs.hpp"
#include "platform/net/net.hpp"
#include "platform/output/run_files.hpp"
#include "platform/platform.hpp"
#include "platform/replay/inspection.hpp"
#include "platform/replay/replay.hpp"
#include "platform/settings/settings.hpp"
#include "platform/sound/sound.hpp"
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

// The calls go in the reverse of the load order. The exits of runGame after loadAllStatics come
// here before they call platform::shutdown.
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

std::string executablePath()
{
    std::error_code ec;
    // The Linux link to the running program. If it cannot be read the result is empty, and
    // executableDirectory then gives an empty string too.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? "" : exe.string();
}

std::string executableDirectory()
{
    return std::filesystem::path(executablePath()).parent_path().string();
}

// Just names the folder, without entering it, so that the file check can know it before the
// platform opens. An empty result means that none was found; enterDataDirectory repeats the search
// later and reports that.
std::string dataDirectoryFor(const CommandLine& line, const std::string& exeDir)
{
    if (!line.data.empty()) return line.data;
    std::error_code ec;
    return platform::findDataDirectory(
        platform::dataSearchFromEnvironment(exeDir, std::filesystem::current_path(ec).string()));
}

// Makes the data folder the current directory, which scanDataTree(".") in startNetworkGame relies
// on. The user's own paths must be absolute by now. error may be null.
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
    // A --data folder that does not exist passes the first check and fails here, with the system's
    // own reason in the message.
    std::filesystem::current_path(dir, ec);
    if (ec) {
        if (error) *error = "cannot enter the data directory " + dir + ": " + ec.message();
        return false;
    }
    return true;
}

bool timedemoFrameLimit(std::uint64_t lastEvent, std::uint64_t* limit)
{
    // A timedemo whose script never quits still ends: this long after its last event.
    constexpr std::uint64_t tail = 1000;
    // Compares by subtraction, so that the limit cannot pass MAX_FRAME. A last event at frame 500
    // gives the limit 1500.
    if (lastEvent > platform::MAX_FRAME - tail) return false;
    *limit = lastEvent + tail;
    return true;
}

std::string settingsOutputFor(const CommandLine& line)
{
    if (line.writeConfig) return line.config.empty() ? platform::defaultSettingsFile() : line.config;
    // Without --write-config the one settings output is the window state at the end, and that goes
    // to the file the settings were read from.
    return remembersWindowState(line) ? settingsFileFor(line) : "";
}

// Lists the files of the run so that runGame can have them compared before it opens any. Both
// sides of a comparison have to be named here, so a new file option must be added.
platform::RunFiles runFilesOf(const CommandLine& line, const RunPlaces& places)
{
    platform::RunFiles files;
    files.dataFolder = places.dataFolder;
    files.executable = places.executable;
    auto input = [&](const char* name, const std::string& path) {
        // An empty path means that the run has no such file, so the calls below pass paths without
        // checking them.
        if (!path.empty()) files.inputs.push_back({name, path, ""});
    };
    auto output = [&](const std::string& name, const std::string& path, const std::string& rewrites = "") {
        if (!path.empty()) files.outputs.push_back({name, path, rewrites});
    };
    input("--input", line.input);
    input("--timedemo", line.timedemo);
    const char* settingsName = line.config.empty() ? "the settings file" : "--config";
    // --write-config ends the run before the settings are loaded, so the settings file is then no
    // input.
    input(settingsName, line.writeConfig ? "" : settingsFileFor(line));
    input("the data manifest", places.manifest);
    output("--record", line.record);
    output("--wav", line.wav);
    for (const auto& [frame, path] : line.screenshots) output("--screenshot " + std::to_string(frame) + ":", path);
    const std::string settingsOutput = settingsOutputFor(line);
    // Saving the window state writes the same file that was read, so the entry names that input as
    // the one it rewrites. --write-config reads none and passes an empty name.
    output(line.writeConfig ? "--write-config" : "the settings file", settingsOutput,
           line.writeConfig ? "" : settingsName);
    return files;
}

namespace {

int fail(const std::string& why, int status = 1)
{
    std::fprintf(stderr, "soulrescue: %s\n", why.c_str());
    return status;
}

// Status 1 is the general failure, 2 a clash between files of the run, 3 an output that failed. A
// quit signal gives 128 plus its number, so signal 15 gives 143.
constexpr int OUTPUT_FAILED = 3;
constexpr int BAD_COMMAND_LINE = 2;

unsigned chooseSeed(const CommandLine& line)
{
    unsigned seed = line.seed;
    // --seed comes first, then the seed of the script, then the clock. platform::init must have
    // loaded the script by now.
    if (!line.hasSeed && !platform::scriptSeed(&seed)) seed = static_cast<unsigned>(std::time(nullptr));
    randomize(seed);
    return seed;
}

// One Intro and one Game serve the whole run. The title comes first and again after a game, unless
// the game's state says QUIT_TO_SYSTEM; then state keeps the game's answer for the loop test.
// SCREEN must exist already.
void outerLoop(const CommandLine& line)
{
    int players = 1;
    Intro* intro = new Intro();
    Game* game = new Game();
    // warpLevel is 1-based and warpTo is given one less: level 3 becomes 2.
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

// Called before platform::init, so it needs no display and has nothing to shut down when writing
// fails.
int writeConfig(const CommandLine& line)
{
    const std::string path = settingsOutputFor(line);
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
    // Must come before enterDataDirectory, after which a relative name would point into the data
    // folder.
    resolveUserPaths(&line, std::filesystem::current_path(ec).string());
    std::string error;
    // Before anything is read or written: no output over a file of the run
    // or of the game.
    RunPlaces places;
    places.executable = executablePath();
    const std::string exeDir = executableDirectory();
    places.dataFolder = dataDirectoryFor(line, exeDir);
    if (!places.dataFolder.empty()) places.manifest = manifestPath(exeDir, places.dataFolder);
    const platform::RunFiles files = runFilesOf(line, places);
    const std::string clash = platform::fileClash(files);
    if (!clash.empty()) return fail(clash, BAD_COMMAND_LINE);
    platform::keepRunFiles(files);
    if (line.writeConfig) return writeConfig(line);
    const std::string settingsFile = settingsFileFor(line);
    std::vector<std::string> warnings;
    // platformOptions below reads the loaded values, so this comes first. The flag says whether
    // the user named the file.
    platform::loadSettings(settingsFile, !line.config.empty(), &warnings);
    printWarnings(warnings);

    platform::Options options = platformOptions(line);
    if (!platform::init(options)) return fail(platform::lastError());
    platform::catchQuitSignals();
    std::uint64_t frameLimit = line.frames;
    // The timedemo's script is the input script that init has just loaded.
    const std::uint64_t lastEvent = platform::scriptLastFrame();
    // A limit given with --frames stands; the tail is added for a timedemo without one.
    if (!line.timedemo.empty() && frameLimit == 0 && !timedemoFrameLimit(lastEvent, &frameLimit)) {
        platform::shutdown();
        return fail(line.timedemo + ": its last event, at frame " + std::to_string(lastEvent) +
                    ", leaves the timedemo no end before the last frame a run may reach, " +
                    std::to_string(platform::MAX_FRAME) + " (give --frames N)");
    }
    platform::setFrameLimit(frameLimit);
    platform::setHashEvery(line.hashEvery);
    for (const auto& shot : line.screenshots) platform::addScreenshot(shot.first, shot.second);
    // A timedemo measures the game's frames: without hashes or screenshots
    // nothing reads the kept picture.
    if (!line.timedemo.empty() && line.hashEvery == 0 && line.screenshots.empty()) platform::keepPictures(false);

    if (!enterDataDirectory(line, exeDir, &error)) {
        platform::shutdown();
        return fail(error);
    }
    if (!checkGameData(exeDir, &error)) {
        platform::shutdown();
        // A quit signal during the check ends the program at once.
        if (error.empty() && platform::quitSignal() != 0) return 128 + platform::quitSignal();
        return fail(error);
    }
    loadAllStatics();

    pathToReal();
    unsigned seed = chooseSeed(line);
    // Comes after chooseSeed, whose seed it offers or replaces, and before startRecording, which
    // must get the agreed seed. If a quit signal has arrived, the status is 128 plus the signal
    // rather than 1.
    if (!startNetworkGame(&line, &seed, &error)) {
        freeAllStatics();
        platform::shutdown();
        return fail(error, platform::quitSignal() != 0 ? 128 + platform::quitSignal() : 1);
    }
    SCREEN = new Screen(MODE_320X200X256);
    // Success is read back from the video mode; 0x13 is the VGA mode of 320 by 200 in 256 colours.
    // The reason is copied before the clean-up, which could change it.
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
    if (!platform::quitRequested() && (!platform::startRecording(seed) || !platform::startSoundCapture())) {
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
    // Taken right after the loop, so that the clean-up does not count in the timedemo's speed.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::uint64_t frames = platform::framesPresented();

    audio::stop();
    delete ABC;
    ABC = nullptr;
    delete SCREEN;
    SCREEN = nullptr;
    freeAllStatics();
    // The closing display was the last picture.
    platform::reportMissedScreenshots();
    // Completes the recording and the sound file.
    platform::shutdown();
    const int signal = platform::quitSignal();
    platform::releaseQuitSignals();
    // A run ended by a signal leaves the settings file alone.
    if (signal == 0 && remembersWindowState(line)) {
        warnings.clear();
        platform::WindowState closed;
        if (platform::closedWindowState(&closed)) platform::rememberWindowState(settingsFile, closed, &warnings);
        printWarnings(warnings);
    }

    const std::string soundFailure = audio::failure();
    if (!soundFailure.empty()) std::fprintf(stderr, "soulrescue: %s; the game played silent\n", soundFailure.c_str());

    // The failures are ranked: a failed output, the network's status, the signal, then the sound.
    // The timedemo line is printed when none of them applies.
    if (platform::outputFailed()) return OUTPUT_FAILED;
    if (platform::net::exitStatus() != 0) return platform::net::exitStatus();
    if (signal != 0) return 128 + signal;
    if (!soundFailure.empty()) return 1;
    if (!line.timedemo.empty()) {
        // 7000 frames in 2 seconds print as 3500.0; a measured time of 0 prints 0.0 instead of
        // dividing.
        std::printf("timedemo: %llu frames, %.3f seconds, %.1f frames per second\n",
                    static_cast<unsigned long long>(frames), seconds, seconds > 0 ? frames / seconds : 0.0);
    }
    return 0;
}
