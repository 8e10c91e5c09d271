/*
 * Feeds argument lists to parseCommandLine and checks both the CommandLine it fills and what is
 * worked out from that: the platform options, the sound volume, the settings file and the full
 * paths. A refused list returns false with a one-line error. The tests on precedence also read
 * text into platform::settings(), which the whole process shares, so they reset it before and
 * after use. The options are worked out when platformOptions or soundVolume is called and not at
 * the parse, so a settings text read later still counts for a line parsed earlier.
 */
#include "flow/options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/settings/settings.hpp"

namespace {

// The list is taken by value, so adding the program's name does not touch the caller's. It holds
// bare pointers, so the strings behind them must live until the call returns.
bool parse(std::vector<const char*> args, CommandLine* line, std::string* error)
{
    // Stands in for argv[0], which the parser passes over. Without it the first real option would
    // be lost.
    args.insert(args.begin(), "soulrescue");
    return parseCommandLine(static_cast<int>(args.size()), args.data(), line, error);
}

}  // namespace

TEST(CommandLine, NoArgumentsMeansAWindowedGameWithDefaults)
{
    CommandLine line;
    std::string error;
    ASSERT_TRUE(parse({}, &line, &error));
    EXPECT_FALSE(line.headless);
    // 0 is what frames holds when the option is absent. A 0 given on the command line is refused,
    // as a case further down shows, so the two cannot be confused.
    EXPECT_EQ(line.frames, 0u);
    EXPECT_FALSE(line.hasSeed);
    EXPECT_FALSE(line.warp);
    platform::Options o = platformOptions(line);
    EXPECT_EQ(o.backend, platform::Backend::Window);
    EXPECT_TRUE(o.paced);
    EXPECT_TRUE(o.inputScript.empty());
}

TEST(CommandLine, EveryOptionIsTakenIn)
{
    CommandLine line;
    std::string error;
    // Options take different numbers of words: --headless none, --frames one, --warp two. A list
    // with all of them in a row shows that each takes just its own and leaves the next option
    // alone.
    ASSERT_TRUE(
        parse({"--headless", "--frames", "500",          "--seed",   "42",           "--input",      "in.txt",
               "--record",   "out.txt",  "--screenshot", "10:a.png", "--screenshot", "20:dir/b.png", "--fullscreen",
               "--scale",    "3",        "--data",       "/tmp/d",   "--warp",       "hard",         "9"},
              &line, &error))
        << error;
    EXPECT_TRUE(line.headless);
    EXPECT_EQ(line.frames, 500u);
    EXPECT_TRUE(line.hasSeed);
    EXPECT_EQ(line.seed, 42u);
    EXPECT_EQ(line.input, "in.txt");
    EXPECT_EQ(line.record, "out.txt");
    // --screenshot may be repeated and keeps the order given. Each value is split at the colon
    // into a frame and a file, so "20:dir/b.png" becomes 20 and "dir/b.png".
    ASSERT_EQ(line.screenshots.size(), 2u);
    EXPECT_EQ(line.screenshots[0].first, 10u);
    EXPECT_EQ(line.screenshots[0].second, "a.png");
    EXPECT_EQ(line.screenshots[1].first, 20u);
    EXPECT_EQ(line.screenshots[1].second, "dir/b.png");
    EXPECT_TRUE(line.fullscreen);
    EXPECT_EQ(line.scale, 3);
    EXPECT_EQ(line.data, "/tmp/d");
    EXPECT_TRUE(line.warp);
    // The stage word ends up as a flag: "hard" leaves warpEasy false, so warp has to be checked
    // before warpEasy means anything.
    EXPECT_FALSE(line.warpEasy);
    EXPECT_EQ(line.warpLevel, 9);

    platform::Options o = platformOptions(line);
    EXPECT_EQ(o.backend, platform::Backend::Headless);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.scale, 3);
    EXPECT_EQ(o.inputScript, "in.txt");
    EXPECT_EQ(o.recordScript, "out.txt");
}

TEST(CommandLine, TimedemoReplaysHeadlessAndUnpaced)
{
    CommandLine line;
    std::string error;
    ASSERT_TRUE(parse({"--timedemo", "demo.txt"}, &line, &error)) << error;
    platform::Options o = platformOptions(line);
    // --timedemo alone picks the headless backend, without --headless beside it.
    EXPECT_EQ(o.backend, platform::Backend::Headless);
    EXPECT_FALSE(o.paced);
    // The demo file takes the place of the input script, which is why --timedemo together with
    // --input is refused.
    EXPECT_EQ(o.inputScript, "demo.txt");
}

TEST(CommandLine, HelpAndVersionAreFlags)
{
    CommandLine line;
    std::string error;
    ASSERT_TRUE(parse({"--help"}, &line, &error));
    EXPECT_TRUE(line.help);
    ASSERT_TRUE(parse({"--version"}, &line, &error));
    EXPECT_TRUE(line.version);
    // Looks only for the options' spelling in the help text, so the wording around them can change
    // freely.
    EXPECT_NE(usageText("soulrescue").find("--warp STAGE LEVEL"), std::string::npos);
    for (const char* option : {"--config FILE", "--no-config", "--write-config"})
        EXPECT_NE(usageText("soulrescue").find(option), std::string::npos) << option;
}

TEST(CommandLine, WarpAcceptsEveryLevelOfEachStage)
{
    for (int level = 1; level <= 9; ++level) {
        CommandLine line;
        std::string error;
        // Named so that the string outlives both parse calls. The c_str() of a temporary would be
        // gone before the second one.
        std::string n = std::to_string(level);
        // Easy has 8 levels and hard has 9. For level 9 this parse must fail, and the same
        // CommandLine must then still take the hard warp below.
        EXPECT_EQ(parse({"--warp", "easy", n.c_str()}, &line, &error), level <= 8) << level;
        ASSERT_TRUE(parse({"--warp", "hard", n.c_str()}, &line, &error)) << error;
        EXPECT_EQ(line.warpLevel, level);
    }
}

// Each bad command line is refused with one line that names the problem.
TEST(CommandLine, BadOptionsAreRefusedWithOneLine)
{
    // A case passes when the error contains the given text: mostly the offending word, or the
    // range that would have been accepted.
    struct Case {
        std::vector<const char*> args;
        const char* mentions;
    };
    // The frame limit is 4294967296, so 4294967297 is the first value over it, and
    // 18446744073709551615 still fits 64 bits but is refused by the same limit. A headless run
    // needs something that ends it, and a seed with a recording does not, so the error points to
    // --frames. The escape byte must come back as visible text, so that the message cannot control
    // the terminal.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--frames"}, "--frames"},
        {{"--frames", "12x"}, "12x"},
        {{"--frames", "-3"}, "-3"},
        {{"--frames", "0"}, "1 or more"},
        {{"--frames", "4294967297"}, "at most 4294967296"},
        {{"--frames", "18446744073709551615"}, "at most 4294967296"},
        {{"--headless"}, "--headless"},
        {{"--headless", "--seed", "3", "--record", "r.script"}, "--frames"},
        {{"--frames", "\x1b[2J"}, "\\x1b[2J"},
        {{"--seed", ""}, "--seed"},
        {{"--seed", "99999999999"}, "99999999999"},
        {{"--scale", "65"}, "0 (4 or the largest that fits) to 64"},
        {{"--scale", "-1"}, "--scale"},
        {{"--screenshot", "abc"}, "abc"},
        {{"--screenshot", "10:"}, "10:"},
        {{"--screenshot", ":x.png"}, ":x.png"},
        {{"--warp", "medium", "1"}, "medium"},
        {{"--warp", "easy", "9"}, "1 to 8"},
        {{"--warp", "hard", "0"}, "1 to 9"},
        {{"--warp", "hard"}, "--warp"},
        {{"--input", ""}, "--input"},
        {{"--timedemo", "a", "--input", "b"}, "--timedemo"},
        {{"--timedemo", "a", "--record", "b"}, "--record"},
        {{"--volume", "101"}, "0 to 100"},
        {{"--volume", "-1"}, "0 to 100"},
        {{"--no-sound", "--wav", "a.wav"}, "--no-sound"},
        {{"--wav", ""}, "--wav"},
        {{"game"}, "game"},
        {{"--pacing", "fast"}, "auto, vsync or exact"},
        {{"--pacing"}, "--pacing"},
        {{"--renderer", "GPUX"}, "GPUX"},
        {{"--aspect", "16:9"}, "16:9"},
        {{"--scaling", "smooth"}, "smooth"},
    };
    for (const Case& c : cases) {
        CommandLine line;
        std::string error;
        EXPECT_FALSE(parse(c.args, &line, &error)) << c.mentions;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        // The error is shown as a single line, so not even a quoted argument may bring a line
        // break into it.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(CommandLine, AHeadlessRunIsAcceptedWithAnyOfItsEnds)
{
    // The counterpart of the refused --headless above: a frame count, an input script, a timedemo,
    // or a request that only prints something. The second case is the largest frame count allowed.
    const std::vector<std::vector<const char*>> ends = {
        {"--headless", "--frames", "1"},
        {"--headless", "--frames", "4294967296"},
        {"--headless", "--input", "in.txt"},
        {"--headless", "--timedemo", "d.txt"},
        {"--headless", "--help"},
        {"--headless", "--version"},
    };
    for (const auto& args : ends) {
        CommandLine line;
        std::string error;
        // args[1] is there in each case, as every list has at least two words.
        EXPECT_TRUE(parse(args, &line, &error)) << args[1] << ": " << error;
    }
}

TEST(CommandLine, FileNamesAreTakenFromTheStartingDirectory)
{
    CommandLine line;
    std::string error;
    ASSERT_TRUE(parse({"--input", "keys/in.txt", "--record", "../out.txt", "--screenshot", "5:shot.png", "--screenshot",
                       "6:/abs/b.png", "--data", "data", "--frames", "9"},
                      &line, &error))
        << error;
    // Needed because the game later moves into its data folder, where a relative name would point
    // to another place.
    resolveUserPaths(&line, "/home/player/games");
    EXPECT_EQ(line.input, "/home/player/games/keys/in.txt");
    // The folder is put in front and nothing is tidied: the ".." stays in the path for the system
    // to follow.
    EXPECT_EQ(line.record, "/home/player/games/../out.txt");
    EXPECT_EQ(line.screenshots[0].second, "/home/player/games/shot.png");
    // An absolute name is kept as it is. The frame number before the colon was split off by the
    // parser and plays no part here.
    EXPECT_EQ(line.screenshots[1].second, "/abs/b.png");
    EXPECT_EQ(line.data, "/home/player/games/data");
    EXPECT_TRUE(line.timedemo.empty());
    // An empty name means the option was not given. Joined to the folder it would turn into a
    // path, and the option would seem to be set.
    EXPECT_EQ(resolveUserPath("", "/x"), "");
}

TEST(CommandLine, TheSettingsFileIsTheGivenOneNoneOrThePlayers)
{
    CommandLine line;
    std::string error;
    ASSERT_TRUE(parse({"--config", "my.ini"}, &line, &error)) << error;
    EXPECT_EQ(settingsFileFor(line), "my.ini");
    // The window's state is remembered only for the player's own file. A file named with --config
    // is used but not kept up to date with the window.
    EXPECT_FALSE(remembersWindowState(line));
    ASSERT_TRUE(parse({"--no-config"}, &line, &error)) << error;
    // An empty name stands for no settings file at all.
    EXPECT_EQ(settingsFileFor(line), "");
    EXPECT_FALSE(remembersWindowState(line));
    // A headless run gets no settings file even without --no-config, so its outcome does not
    // depend on the player's settings.
    ASSERT_TRUE(parse({"--headless", "--frames", "5"}, &line, &error)) << error;
    EXPECT_EQ(settingsFileFor(line), "");
    EXPECT_FALSE(remembersWindowState(line));
    // The same CommandLine held --headless a moment ago. The default file can come back only if
    // each parse starts from a clean state.
    ASSERT_TRUE(parse({}, &line, &error)) << error;
    EXPECT_EQ(settingsFileFor(line), platform::defaultSettingsFile());
    EXPECT_TRUE(remembersWindowState(line));
    ASSERT_TRUE(parse({"--write-config"}, &line, &error)) << error;
    EXPECT_TRUE(line.writeConfig);
    EXPECT_FALSE(parse({"--no-config", "--config", "a.ini"}, &line, &error));
    EXPECT_NE(error.find("--no-config"), std::string::npos) << error;
    EXPECT_FALSE(parse({"--config"}, &line, &error));
}

// The window's scale and fullscreen: the command line over the file, the file
// over the defaults.
TEST(CommandLine, WindowOptionsWinOverTheSettingsAndTheSettingsOverTheDefaults)
{
    std::vector<std::string> warnings;
    // Settings left by an earlier test would otherwise pass for the defaults checked next.
    platform::resetSettings();
    CommandLine line;
    std::string error;
    ASSERT_TRUE(parse({}, &line, &error));
    EXPECT_EQ(platformOptions(line).scale, 0);
    EXPECT_FALSE(platformOptions(line).fullscreen);
    // The line is not parsed again. The new values show in the next call because platformOptions
    // asks the settings each time.
    platform::settings().read("[window]\nscale = 3\nfullscreen = true\n", "test.ini", &warnings);
    EXPECT_EQ(platformOptions(line).scale, 3);
    EXPECT_TRUE(platformOptions(line).fullscreen);
    ASSERT_TRUE(parse({"--scale", "2"}, &line, &error));
    EXPECT_EQ(platformOptions(line).scale, 2);
    // 0 means in both what it means in the file: 4 or the largest that fits.
    ASSERT_TRUE(parse({"--scale", "0"}, &line, &error)) << error;
    // The file still says 3, so a 0 from the command line has to count as given. A test for "not
    // zero" in its place would fall back to the file.
    EXPECT_EQ(platformOptions(line).scale, 0);
    platform::resetSettings();
    EXPECT_TRUE(warnings.empty());
}

// A setting the file and the command line both take takes the same values in
// both: the file's words in any case, and a scale of 0.
TEST(CommandLine, TheCommandLineTakesTheValuesOfTheSettingsFile)
{
    // The file's line, then the option with the same value.
    const std::vector<std::vector<const char*>> cases = {
        {"[window]\nscale = 0\n", "--scale", "0"},
        {"[window]\nscale = 64\n", "--scale", "64"},
        {"[display]\npacing = VSync\n", "--pacing", "VSync"},
        {"[display]\nrenderer = GPU\n", "--renderer", "GPU"},
        {"[display]\naspect = Square\n", "--aspect", "Square"},
        {"[display]\nscaling = FILL\n", "--scaling", "FILL"},
        {"[audio]\nvolume = 0\n", "--volume", "0"},
    };
    for (const auto& c : cases) {
        // Each case starts without settings, so nothing from the case before can make the two
        // sides agree.
        platform::resetSettings();
        std::vector<std::string> warnings;
        platform::settings().read(c[0], "test.ini", &warnings);
        EXPECT_TRUE(warnings.empty()) << c[0];
        CommandLine fromFile, given;
        std::string error;
        ASSERT_TRUE(parse({}, &fromFile, &error));
        // Worked out here, before the reset below. Afterwards the file's values are gone and
        // fromFile would give the defaults.
        const platform::Options byFile = platformOptions(fromFile);
        const int volumeByFile = soundVolume(fromFile);
        // Takes the file away, so that the second half rests on the option alone.
        platform::resetSettings();
        ASSERT_TRUE(parse({c[1], c[2]}, &given, &error)) << c[1] << " " << c[2] << ": " << error;
        const platform::Options byLine = platformOptions(given);
        // All the fields are compared in each case, not just the one being set, so an option that
        // also changed another field would show.
        EXPECT_EQ(byLine.scale, byFile.scale) << c[1] << " " << c[2];
        EXPECT_EQ(byLine.pacing, byFile.pacing) << c[1] << " " << c[2];
        EXPECT_EQ(byLine.renderer, byFile.renderer) << c[1] << " " << c[2];
        EXPECT_EQ(byLine.aspect, byFile.aspect) << c[1] << " " << c[2];
        EXPECT_EQ(byLine.scaling, byFile.scaling) << c[1] << " " << c[2];
        EXPECT_EQ(soundVolume(given), volumeByFile) << c[1] << " " << c[2];
    }
    platform::resetSettings();
}

// The sound likewise: on at full volume, the file can turn it off or down,
// the command line over both; --wav writes the sound whatever the file says.
TEST(CommandLine, SoundOptionsWinOverTheSettingsAndTheSettingsOverTheDefaults)
{
    std::vector<std::string> warnings;
    platform::resetSettings();
    CommandLine line;
    std::string error;
    ASSERT_TRUE(parse({}, &line, &error));
    EXPECT_TRUE(platformOptions(line).sound);
    EXPECT_EQ(soundVolume(line), 100);
    // The file turns the sound off and also sets a volume. The two are kept apart: soundVolume
    // still gives 40 while the sound is off.
    platform::settings().read("[audio]\nsound = off\nvolume = 40\n", "test.ini", &warnings);
    EXPECT_FALSE(platformOptions(line).sound);
    EXPECT_EQ(soundVolume(line), 40);
    ASSERT_TRUE(parse({"--volume", "0", "--wav", "run.wav"}, &line, &error)) << error;
    // 0 is a real volume here and wins over the file's 40. It is not taken for an option left out.
    EXPECT_EQ(soundVolume(line), 0);
    EXPECT_EQ(platformOptions(line).soundCapture, "run.wav");
    resolveUserPaths(&line, "/home/player");
    // The sound file is a user path like the others and is resolved with them.
    EXPECT_EQ(line.wav, "/home/player/run.wav");
    // Back to the default of sound on. With the file's "off" still there, the check of --no-sound
    // below would pass whatever the option did.
    platform::resetSettings();
    ASSERT_TRUE(parse({"--no-sound"}, &line, &error)) << error;
    EXPECT_FALSE(platformOptions(line).sound);
    EXPECT_TRUE(warnings.empty());
}

// The presentation settings: the command line over the file, the file over
// the defaults; both take only the words of their set.
TEST(CommandLine, PresentationOptionsWinOverTheSettings)
{
    std::vector<std::string> warnings;
    platform::resetSettings();
    CommandLine line;
    std::string error;
    ASSERT_TRUE(parse({}, &line, &error));
    platform::Options o = platformOptions(line);
    EXPECT_EQ(o.pacing, platform::PacingMode::Auto);
    EXPECT_EQ(o.renderer, platform::Renderer::Auto);
    EXPECT_EQ(o.aspect, platform::Aspect::FourThree);
    EXPECT_EQ(o.scaling, platform::Scaling::Integer);
    EXPECT_FALSE(o.refresh70);
    platform::settings().read(
        "[display]\npacing = exact\nrenderer = cpu\naspect = square\nscaling = fill\nrefresh70 = on\n", "test.ini",
        &warnings);
    // The message is built only when the check fails, and then there is at least one warning, so
    // warnings[0] exists.
    EXPECT_TRUE(warnings.empty()) << warnings[0];
    o = platformOptions(line);
    EXPECT_EQ(o.pacing, platform::PacingMode::Exact);
    EXPECT_EQ(o.renderer, platform::Renderer::Cpu);
    EXPECT_EQ(o.aspect, platform::Aspect::Square);
    EXPECT_EQ(o.scaling, platform::Scaling::Fill);
    EXPECT_TRUE(o.refresh70);
    // Each option differs from what the file says. 4:3 and integer are also the defaults, so an
    // option has to win even when it asks for the default value.
    ASSERT_TRUE(
        parse({"--pacing", "vsync", "--renderer", "gpu", "--aspect", "4:3", "--scaling", "integer"}, &line, &error))
        << error;
    o = platformOptions(line);
    EXPECT_EQ(o.pacing, platform::PacingMode::Vsync);
    EXPECT_EQ(o.renderer, platform::Renderer::Gpu);
    EXPECT_EQ(o.aspect, platform::Aspect::FourThree);
    EXPECT_EQ(o.scaling, platform::Scaling::Integer);
    platform::settings().read("[display]\npacing = sometimes\n", "bad.ini", &warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("bad.ini:2"), std::string::npos) << warnings[0];
    platform::resetSettings();
}
