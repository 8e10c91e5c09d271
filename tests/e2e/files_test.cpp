// The files a user names, the scripts and the signals, through the real game:
// nothing lost, nothing overwritten, nothing endless.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.hpp"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// Name, size and bytes of every file below a directory.
std::map<std::string, std::string> treeContents(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = readBytes(entry.path().string());
    return files;
}

bool isOneLine(const std::string& text)
{
    return !text.empty() && text.find('\n') == text.size() - 1;
}

// For runs that must be refused at once: the fault they guard against is a
// run that never ends, so it is ended after a while. Output and errors
// together (a refusal prints nothing else).
GameRun refusedRun(const std::vector<std::string>& args)
{
    TempDir dir;
    std::vector<std::string> argv{SR_GAME};
    argv.insert(argv.end(), args.begin(), args.end());
    Process game = spawn(argv, {}, dir.file("log"));
    GameRun r;
    r.status = game.waitFor(60);
    r.err = readBytes(dir.file("log"));
    return r;
}

std::vector<std::string> headless(std::vector<std::string> extra)
{
    std::vector<std::string> args{"--headless", "--data", SR_DATA_DIR};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

}  // namespace

TEST(UserFiles, ARelativeScreenshotLandsWhereTheGameWasStartedAndTheDataIsUntouched)
{
    TempDir start;
    // The same folder name as one of the game's own, to catch a write into the data.
    fs::create_directories(start.path / "palettes");
    const auto before = treeContents(SR_DATA_DIR);
    GameRun r = runGame(headless({"--frames", "20", "--screenshot", "10:palettes/intro.pal"}), {}, start.path.string());
    ASSERT_EQ(r.status, 0) << r.err;
    Picture shot;
    EXPECT_TRUE(readPng(start.file("palettes/intro.pal"), &shot));
    EXPECT_EQ(shot.width, 320);
    EXPECT_FALSE(fs::exists(start.file("palettes/intro.pal.part")));
    const auto after = treeContents(SR_DATA_DIR);
    for (const auto& [name, bytes] : after)
        EXPECT_TRUE(before.count(name) && before.at(name) == bytes) << "the game wrote into its data: " << name;
    EXPECT_EQ(after.size(), before.size());
}

TEST(UserFiles, AnOutputIntoTheGamesOwnDataIsRefused)
{
    const std::string inside = std::string(SR_DATA_DIR) + "/palettes/shot.png";
    GameRun r = runGame(headless({"--frames", "20", "--screenshot", "10:" + inside}));
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(isOneLine(r.err)) << r.err;
    EXPECT_FALSE(fs::exists(inside));
}

TEST(UserFiles, ScriptsThatAreNoRegularFileOrTooLargeAreRefused)
{
    TempDir dir;
    // Sparse: 65 MB long, no time or space to write.
    const std::string large = dir.file("large.script");
    {
        std::ofstream(large) << "0 down 1\n";
    }
    fs::resize_file(large, 65ull * 1024 * 1024);
    fs::create_directories(dir.path / "folder");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/dev/zero", "not a regular file"},
        {"/dev/urandom", "not a regular file"},
        {dir.file("folder"), "directory"},
        {large, "64 MB"},
    };
    for (const char* option : {"--input", "--timedemo"}) {
        for (const auto& [path, reason] : cases) {
            GameRun r = refusedRun(headless({"--frames", "20", option, path}));
            EXPECT_EQ(r.status, 1) << option << " " << path;
            EXPECT_TRUE(isOneLine(r.err)) << r.err;
            EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
        }
    }
}

TEST(UserFiles, ABadScriptLineIsQuotedShortAndEscaped)
{
    TempDir dir;
    writeText(dir.file("bad.script"), "seed 1\n" + std::string(500, 'x') + "\x1b[2J\x07 down\n");
    GameRun r = runGame(headless({"--input", dir.file("bad.script")}));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(isOneLine(r.err)) << r.err;
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::string(60, 'x') + "'..."), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(std::string(61, 'x')), std::string::npos) << r.err;
    EXPECT_LT(r.err.size(), 200u) << r.err;
}

TEST(UserFiles, AFailedStartLeavesAnEarlierRecordingAsItWas)
{
    TempDir dir;
    const std::string record = dir.file("precious.script");
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> starts = {
        {{"--headless", "--frames", "20", "--data", dir.file("no-such-data")}, {}},
        {{"--frames", "20", "--data", SR_DATA_DIR}, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11"}},
    };
    for (const auto& [args, env] : starts) {
        writeText(record, "seed 5\n10 down 1\n");
        std::vector<std::string> withRecord = args;
        withRecord.insert(withRecord.end(), {"--record", record});
        GameRun r = runGame(withRecord, env);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(isOneLine(r.err)) << r.err;
        EXPECT_EQ(readBytes(record), "seed 5\n10 down 1\n");
        EXPECT_FALSE(fs::exists(record + ".part"));
    }
}

TEST(UserFiles, RecordingOverTheInputScriptIsRefused)
{
    TempDir dir;
    fs::create_directories(dir.path / "sub");
    const std::string script = "seed 5\n10 down 1\n12 up 1\n";
    writeText(dir.file("keys.script"), script);
    fs::create_hard_link(dir.file("keys.script"), dir.file("linked.script"));
    for (const std::string& same :
         {dir.file("keys.script"), dir.file("sub/../keys.script"), dir.file("linked.script")}) {
        GameRun r = runGame(headless({"--frames", "20", "--input", dir.file("keys.script"), "--record", same}));
        EXPECT_EQ(r.status, 2) << same;
        EXPECT_TRUE(isOneLine(r.err)) << r.err;
        EXPECT_EQ(readBytes(dir.file("keys.script")), script);
    }
}

namespace {

// A copy of the game with its manifest beside it and its own data folder,
// so that a refusal that fails damages only copies.
struct PrivateGame {
    TempDir dir;
    std::string program = dir.file("bin/soulrescue");
    std::string manifest = dir.file("bin/data.manifest");
    std::string data = dir.file("data");
    PrivateGame()
    {
        fs::create_directories(dir.path / "bin");
        fs::copy_file(SR_GAME, program);
        fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);
        fs::copy_file(fs::path(SR_GAME).parent_path() / "data.manifest", manifest);
        fs::copy(SR_DATA_DIR, data, fs::copy_options::recursive);
    }
};

struct FileState {
    std::string bytes;  // or, for a link, where it points
    fs::file_time_type mtime;
    bool operator==(const FileState&) const = default;
};

// Every name below the folders, with its bytes and modification time.
std::map<std::string, FileState> stateOf(const std::vector<fs::path>& roots)
{
    std::map<std::string, FileState> state;
    for (const fs::path& root : roots) {
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            FileState f;
            if (e.is_symlink())
                f.bytes = "-> " + fs::read_symlink(e.path()).string();
            else if (e.is_regular_file())
                f.bytes = readBytes(e.path().string());
            if (!e.is_symlink()) f.mtime = fs::last_write_time(e.path());
            state[e.path().string()] = f;
        }
    }
    return state;
}

}  // namespace

// Every pair of an output and an input or another output naming one file:
// refused before anything runs, with one line naming both, status 2, and no
// byte or time of any file changed, no file made. Each file read is a script
// that is also a settings file with one bad line, so that a run the rule let
// through would go on and write over it.
TEST(UserFiles, EveryOutputOverAnInputOrAnotherOutputIsRefused)
{
    PrivateGame game;
    TempDir dir;
    const std::string config = dir.file("config");
    const std::string settings = config + "/soulrescue/soulrescue.ini";
    fs::create_directories(config + "/soulrescue");
    const std::string file = dir.file("named.file");

    struct Use {
        const char* name;
        std::vector<std::string> (*args)(const std::string& path);
    };
    const Use outputs[] = {
        {"--record",
         [](const std::string& f) {
             return std::vector<std::string>{"--record", f};
         }},
        {"--wav",
         [](const std::string& f) {
             return std::vector<std::string>{"--wav", f};
         }},
        {"--screenshot",
         [](const std::string& f) {
             return std::vector<std::string>{"--screenshot", "2:" + f};
         }},
        {"--write-config",
         [](const std::string& f) {
             return std::vector<std::string>{"--write-config", "--config", f};
         }},
    };
    struct Input {
        const char* name;
        std::string path;
        std::vector<std::string> args;
        bool windowed = false;
    };
    const Input inputs[] = {
        {"--input", file, {"--input", file}},     {"--timedemo", file, {"--timedemo", file}},
        {"--config", file, {"--config", file}},   {"the settings file", settings, {}, true},
        {"the data manifest", game.manifest, {}},
    };
    const std::vector<std::string> windowEnv{"XDG_CONFIG_HOME=" + config,
                                             "DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11"};
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(48);
    auto refused = [&](const std::vector<std::string>& named, bool windowed, const std::string& what,
                       const std::vector<std::string>& mentions, bool withInputs = true) {
        for (const std::string& read : {file, settings}) {
            fs::remove(read);
            if (!withInputs) continue;
            writeText(read, "seed 1\n");
            fs::last_write_time(read, past);
        }
        std::vector<std::string> args{"--data", game.data, "--frames", "5"};
        if (!windowed) args.push_back("--headless");
        args.insert(args.end(), named.begin(), named.end());
        const auto before = stateOf({dir.path, game.dir.path});
        GameRun r = runGame(args, windowed ? windowEnv : std::vector<std::string>{"XDG_CONFIG_HOME=" + config}, "",
                            game.program);
        EXPECT_EQ(r.status, 2) << what << "\n" << r.err;
        EXPECT_TRUE(isOneLine(r.err)) << what << ": " << r.err;
        for (const std::string& m : mentions) EXPECT_NE(r.err.find(m), std::string::npos) << what << ": " << r.err;
        EXPECT_TRUE(stateOf({dir.path, game.dir.path}) == before) << what << " changed a file";
    };
    for (const Use& out : outputs) {
        for (const Input& in : inputs) {
            const std::string o = out.name;
            // Lines the options alone refuse, and a settings file that
            // --write-config makes rather than reads.
            if ((o == "--record" && in.args.size() && in.args[0] == "--timedemo") ||
                (o == "--write-config" && (in.args == std::vector<std::string>{"--config", file} || in.windowed)))
                continue;
            std::vector<std::string> named = out.args(in.path);
            named.insert(named.end(), in.args.begin(), in.args.end());
            refused(named, in.windowed, o + " over " + in.name, {o, in.name});
        }
        for (const Use& other : outputs) {
            if (&other > &out || (&other == &out && std::string(out.name) != "--screenshot")) continue;
            if (std::string(other.name) == "--write-config" && std::string(out.name) == "--write-config") continue;
            // A file that does not exist yet: neither output may make it.
            std::vector<std::string> named = other.args(file);
            const std::vector<std::string> second = out.args(file);
            named.insert(named.end(), second.begin(), second.end());
            refused(named, false, std::string(other.name) + " and " + out.name, {other.name, out.name, "one file"},
                    false);
            EXPECT_FALSE(fs::exists(file));
            EXPECT_FALSE(fs::exists(file + ".part"));
        }
    }
    // The settings file rewritten at the end of a windowed run, where it is a
    // link to the manifest, or the script of --input.
    refused({"--input", settings}, true, "the settings rewrite over --input", {"the settings file", "--input"});
    fs::remove(settings);
    fs::create_symlink(game.manifest, settings);
    const auto before = stateOf({dir.path, game.dir.path});
    GameRun r = runGame({"--data", game.data, "--frames", "5"}, windowEnv, "", game.program);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_TRUE(isOneLine(r.err)) << r.err;
    EXPECT_NE(r.err.find("the settings file " + settings), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the data manifest " + game.manifest), std::string::npos) << r.err;
    EXPECT_TRUE(stateOf({dir.path, game.dir.path}) == before);
}

// The game's own files take no output: anything inside the data folder in
// use (its root, a sub-folder, a new one, its manifest), the manifest in use
// and the running program.
TEST(UserFiles, AnOutputIntoTheDataOntoTheManifestOrTheProgramIsRefused)
{
    PrivateGame game;
    std::ofstream(game.data + "/data.manifest") << "an install's manifest\n";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--screenshot", "2:" + game.data + "/shot.png"}, "data folder"},
        {{"--wav", game.data + "/palettes/intro.pal"}, "data folder"},
        {{"--record", game.data + "/new/keys.script"}, "data folder"},
        {{"--screenshot", "2:" + game.data}, "data folder"},
        {{"--wav", game.data + "/data.manifest"}, "data folder"},
        {{"--write-config", "--config", game.data + "/palettes/new.ini"}, "data folder"},
        {{"--wav", game.manifest}, "the data manifest"},
        {{"--record", game.program}, "running program"},
        {{"--screenshot", "2:" + game.dir.file("bin/../bin/soulrescue")}, "running program"},
    };
    for (const auto& [output, reason] : cases) {
        const auto before = stateOf({game.dir.path});
        std::vector<std::string> args{"--headless", "--frames", "5", "--data", game.data};
        args.insert(args.end(), output.begin(), output.end());
        GameRun r = runGame(args, {}, "", game.program);
        EXPECT_EQ(r.status, 2) << output.back() << "\n" << r.err;
        EXPECT_TRUE(isOneLine(r.err)) << r.err;
        EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
        EXPECT_TRUE(stateOf({game.dir.path}) == before) << output.back() << " changed a file";
    }
}

// A screenshot of a frame the run never shows is an output not written:
// one line naming it, status 3; the frames that were shown are written.
TEST(UserFiles, AScreenshotWhoseFrameIsNeverShownEndsWithStatusThree)
{
    TempDir dir;
    GameRun r = runGame(headless({"--frames", "3", "--screenshot", "3:" + dir.file("last.png"), "--screenshot",
                                  "100:" + dir.file("never.png")}));
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(isOneLine(r.err)) << r.err;
    EXPECT_NE(r.err.find(dir.file("never.png")), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("frame 100"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(dir.file("last.png")));
    EXPECT_FALSE(fs::exists(dir.file("never.png")));
    EXPECT_FALSE(fs::exists(dir.file("never.png.part")));
}

// Each output that cannot be written: status 3 and one line naming it. As the
// tests run as root, permission bits stop nothing: /proc takes no new files
// from anyone, and no file can be made below a regular file.
TEST(UserFiles, AnOutputThatCannotBeWrittenEndsWithStatusThree)
{
    TempDir dir;
    writeText(dir.file("plain"), "x");
    fs::create_directories(dir.path / "folder");
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--screenshot", "5:/proc/soulrescue-shot.png"}, "/proc/soulrescue-shot.png"},
        {{"--screenshot", "5:" + dir.file("plain/shot.png")}, dir.file("plain/shot.png")},
        {{"--screenshot", "5:" + dir.file("folder")}, dir.file("folder")},
        {{"--screenshot", "5:/dev/full"}, "/dev/full"},
        {{"--record", "/dev/full"}, "/dev/full"},
    };
    for (const auto& [output, named] : cases) {
        std::vector<std::string> args = headless({"--frames", "20"});
        args.insert(args.end(), output.begin(), output.end());
        GameRun r = runGame(args);
        EXPECT_EQ(r.status, 3) << output.back() << "\n" << r.err;
        EXPECT_TRUE(isOneLine(r.err)) << r.err;
        EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
    }
    EXPECT_EQ(readBytes(dir.file("plain")), "x");
    EXPECT_TRUE(fs::is_empty(dir.path / "folder"));
}

TEST(UserFiles, AHeadlessRunWithoutAnEndIsRefused)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless"}, std::vector<std::string>{"--headless", "--seed", "4"},
          std::vector<std::string>{"--headless", "--frames", "0"}}) {
        GameRun r = refusedRun(args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_TRUE(isOneLine(r.err)) << r.err;
    }
}

// A run given by a user has an end in sight: --frames, a script's frames and
// a timedemo's end past 2^32 are one line each (a bad command line, a bad
// script), and the last frame itself is allowed: the Escape at frame 100
// ends those demos on the title screen.
TEST(UserFiles, FrameNumbersPastTheLastFrameARunMayReachAreRefused)
{
    TempDir dir;
    const std::string demo = dir.file("demo.script");
    auto script = [&](const char* last) {
        writeText(demo, std::string("seed 3\n100 down ESC\n102 up ESC\n") + last + " down 1\n");
    };
    struct Case {
        std::vector<std::string> args;
        const char* last;  // the script's last event
        int status;
        const char* mentions;
    };
    const Case cases[] = {
        {{"--headless", "--frames", "4294967297"}, "1", 2, "4294967296"},
        {{"--headless", "--frames", "18446744073709551615"}, "1", 2, "4294967296"},
        {{"--headless", "--frames", "4294967296", "--input", demo}, "4294967297", 1, "line 4"},
        {{"--timedemo", demo}, "18446744073709551615", 1, "line 4"},
        {{"--timedemo", demo}, "4294966297", 1, "--frames N"},
        {{"--timedemo", demo}, "4294967296", 1, "--frames N"},
        {{"--timedemo", demo}, "4294966296", 0, ""},
        {{"--timedemo", demo, "--frames", "4294967296"}, "4294967296", 0, ""},
    };
    for (const Case& c : cases) {
        script(c.last);
        std::vector<std::string> args{"--data", SR_DATA_DIR};
        args.insert(args.end(), c.args.begin(), c.args.end());
        GameRun r = refusedRun(args);
        EXPECT_EQ(r.status, c.status) << c.args.back() << " " << c.last << "\n" << r.err;
        if (c.status == 0) {
            const std::size_t at = r.err.find("timedemo: ");
            ASSERT_NE(at, std::string::npos) << r.err;
            EXPECT_GT(std::stoull(r.err.substr(at + 10)), 100u) << c.last;
        } else {
            EXPECT_TRUE(isOneLine(r.err)) << r.err;
            EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        }
    }
}

// A signal during a long headless run: the recording so far is completed in
// place of the old file, with every key of the input script already played.
TEST(UserFiles, ASignalEndsAHeadlessRecordingCleanly)
{
    for (int signo : {SIGTERM, SIGINT}) {
        TempDir dir;
        const std::string keys = "seed 8\n40 down S\n42 up S\n60 down S\n62 up S\n";
        writeText(dir.file("keys.script"), keys);
        const std::string record = dir.file("out.script");
        writeText(record, "old\n");
        Process game = spawn({SR_GAME, "--headless", "--data", SR_DATA_DIR, "--input", dir.file("keys.script"),
                              "--record", record, "--frames", "4000000000", "--hash-every", "500"},
                             {}, dir.file("game.log"));
        ASSERT_TRUE(waitForFrame(dir.file("game.log"), 1000, 60)) << readBytes(dir.file("game.log"));
        // Under way: the old file stands, the new one grows beside it.
        EXPECT_EQ(readBytes(record), "old\n");
        EXPECT_EQ(readBytes(record + ".part"), keys);
        game.signal(signo);
        EXPECT_EQ(game.waitFor(60), 128 + signo);
        EXPECT_EQ(readBytes(record), keys);
        EXPECT_FALSE(fs::exists(record + ".part"));
    }
}

// A bad settings file is warned about line by line and the game runs on;
// --write-config writes the defaults once and never over a file.
TEST(UserFiles, SettingsFileWarningsNameTheLineAndTheGameStarts)
{
    TempDir dir;
    const std::string ini = dir.file("bad.ini");
    writeText(ini, "[window]\nscale = huge\nbogus = 1\n");
    GameRun r = runGame({"--headless", "--data", SR_DATA_DIR, "--frames", "3", "--config", ini});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(ini + ":2: window.scale"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(ini + ":3: unknown setting 'window.bogus'"), std::string::npos) << r.err;
    EXPECT_EQ(readBytes(ini), "[window]\nscale = huge\nbogus = 1\n");

    GameRun missing = runGame({"--headless", "--data", SR_DATA_DIR, "--frames", "3", "--config", dir.file("no.ini")});
    EXPECT_EQ(missing.status, 0) << missing.err;
    EXPECT_NE(missing.err.find("no.ini: cannot read the settings"), std::string::npos) << missing.err;

    const std::vector<std::string> env{"XDG_CONFIG_HOME=" + dir.path.string()};
    const std::string own = dir.file("soulrescue/soulrescue.ini");
    GameRun wrote = runGame({"--write-config"}, env);
    EXPECT_EQ(wrote.status, 0) << wrote.err;
    EXPECT_NE(wrote.out.find(own), std::string::npos) << wrote.out;
    const std::string text = readBytes(own);
    EXPECT_NE(text.find("[keys]\n"), std::string::npos) << text;
    writeText(own, "mine\n");
    GameRun again = runGame({"--write-config"}, env);
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
    EXPECT_EQ(readBytes(own), "mine\n");
    // A headless run neither reads nor writes the player's file.
    GameRun headless = runGame({"--headless", "--data", SR_DATA_DIR, "--frames", "3"}, env);
    EXPECT_EQ(headless.status, 0);
    EXPECT_EQ(headless.err.find("mine"), std::string::npos) << headless.err;
    EXPECT_EQ(readBytes(own), "mine\n");
}
