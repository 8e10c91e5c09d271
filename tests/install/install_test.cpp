// The install as a player or a packager meets it: the files in place, the
// installed game finding its data wherever the lookup allows, and the
// desktop files and the manual passing their own validators.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

#include "e2e_support.hpp"

namespace fs = std::filesystem;
using e2e::GameRun;
using e2e::runProgram;
using e2e::TempDir;

namespace {

// A missing program is recorded as a non-fatal failure and an empty path is returned, so the
// caller carries on and its own checks report too.
std::string tool(const std::string& name)
{
    const std::string path = e2e::programPath(name);
    if (path.empty()) ADD_FAILURE() << name << " is missing: tools/install-deps.sh installs it";
    return path;
}

// One install into a staging DESTDIR under prefix /usr, shared by the tests
// of a run; none of them changes it.
class Installed : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        stage = new TempDir();
        // DESTDIR is put in front of the prefix, so the files land in stage/usr while the install
        // itself is told /usr. That is the folder usr() returns.
        const GameRun r = runProgram({SR_CMAKE, "--install", SR_BINARY_DIR, "--prefix", "/usr"},
                                     {"DESTDIR=" + stage->path.string(), "SR_INSTALL_NO_RECORD=1"});
        // The outcome is only stored here; SetUp() asserts it, so each test of the fixture fails
        // with the installer's own output instead of running on half an install.
        installStatus = r.status;
        installOutput = r.out + r.err;
    }
    static void TearDownTestSuite()
    {
        delete stage;
        stage = nullptr;
    }
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests may take the
    // staged files as installed.
    void SetUp() override { ASSERT_EQ(installStatus, 0) << installOutput; }

    static fs::path usr() { return stage->path / "usr"; }

    // Runs a game binary headless from an empty directory, with no data in
    // the user's or the system's folders unless the environment says so.
    GameRun play(const fs::path& game, std::vector<std::string> env = {}, std::vector<std::string> args = {})
    {
        // The empty home and the working directory are created, but "no-system" is not:
        // XDG_DATA_DIRS names a folder that does not exist.
        fs::create_directories(scratch.path / "empty-home");
        fs::create_directories(scratch.path / "cwd");
        std::vector<std::string> base{"HOME=" + (scratch.path / "empty-home").string(),
                                      "XDG_DATA_HOME=" + (scratch.path / "empty-home").string(),
                                      "XDG_DATA_DIRS=" + (scratch.path / "no-system").string()};
        // A case's own entries take the place of these.
        for (const std::string& e : env) {
            // The name keeps its '=', so "HOME=" matches only an entry that begins with it and
            // leaves "XDG_DATA_HOME=..." alone. Each entry must contain an '=': without one the
            // name would be empty and match the whole base list.
            const std::string name = e.substr(0, e.find('=') + 1);
            std::erase_if(base, [&](const std::string& b) { return b.compare(0, name.size(), name) == 0; });
            base.push_back(e);
        }
        std::vector<std::string> argv{game.string(), "--headless"};
        // A run ends by itself after ten frames unless the case brings its own count. With --data
        // DIR the command becomes: game --headless --frames 10 --data DIR.
        if (std::find(args.begin(), args.end(), "--frames") == args.end())
            args.insert(args.begin(), {"--frames", "10"});
        argv.insert(argv.end(), args.begin(), args.end());
        return runProgram(argv, base, (scratch.path / "cwd").string());
    }

    // A copy of the installed data in a folder of its own.
    void copyData(const fs::path& to)
    {
        // Only the parent is made here; the copy creates the last folder itself. Give each call a
        // fresh target, as copying over files that exist throws.
        fs::create_directories(to.parent_path());
        fs::copy(usr() / "share" / "soulrescue", to, fs::copy_options::recursive);
    }
    // The bare program with no share folder next to it, so the lookup relative to its own place
    // finds nothing unless a test adds it. Each test needs a new dir for each call, because
    // copy_file throws when the target exists.
    fs::path loneGame(const std::string& dir)
    {
        const fs::path bin = scratch.path / dir;
        fs::create_directories(bin);
        fs::copy_file(usr() / "bin" / "soulrescue", bin / "soulrescue");
        return bin / "soulrescue";
    }

    static TempDir* stage;
    static int installStatus;
    static std::string installOutput;
    TempDir scratch;
};

TempDir* Installed::stage = nullptr;
// Any value but 0 will do until the install has run: SetUp() then refuses to start a test.
int Installed::installStatus = -1;
std::string Installed::installOutput;

TEST_F(Installed, PutsEveryFileWhereTheDesktopLooksAndNothingElse)
{
    for (const char* f :
         {"bin/soulrescue", "share/soulrescue/data.manifest", "share/soulrescue/palettes/game1.pal",
          "share/soulrescue/resource/squash.fnt", "share/soulrescue/sprites/astfiles/p1ship.ast",
          "share/applications/soulrescue.desktop", "share/metainfo/soulrescue.metainfo.xml",
          "share/man/man6/soulrescue.6", "share/doc/soulrescue/README.md", "share/doc/soulrescue/docs/quirks.md",
          "share/doc/soulrescue/docs/options.md", "share/doc/soulrescue/docs/screenshot.png"})
        EXPECT_TRUE(fs::is_regular_file(usr() / f)) << f;
    for (int size : {32, 48, 64, 128, 256}) {
        const std::string side = std::to_string(size);
        e2e::Picture icon;
        // Fatal, since an icon that cannot be read leaves nothing to measure below; the size is
        // streamed to tell which one it was.
        ASSERT_TRUE(
            e2e::readPng((usr() / "share/icons/hicolor" / (side + "x" + side) / "apps/soulrescue.png").string(), &icon))
            << size;
        EXPECT_EQ(icon.width, size);
        EXPECT_EQ(icon.height, size);
        EXPECT_GT(e2e::colourCount(icon), 8) << "the icon at " << size << " is a picture, not a flat square";
    }
    // The tools are the build's, and the asset pool is theirs.
    for (const auto& entry : fs::recursive_directory_iterator(stage->path)) {
        EXPECT_NE(entry.path().filename(), "soulrescue-tools") << entry.path();
        EXPECT_NE(entry.path().filename(), "sprpool") << entry.path();
    }
}

TEST_F(Installed, TheGameFindsItsDataInEachPlaceOfTheLookup)
{
    struct Case {
        const char* where;
        // Called only when the loop reaches the case, so the folders of a later case do not exist
        // yet while an earlier one runs.
        std::function<fs::path()> arrange;  // returns the game to run
        std::vector<std::string> env, args;
    };
    const fs::path s = scratch.path;
    const Case cases[] = {
        {"the prefix of the install, from another directory", [&] { return usr() / "bin" / "soulrescue"; }, {}, {}},
        {"a moved install",
         [&] {
             // Program and data move together, so bin/ and share/ keep their relation while the
             // absolute path is no longer /usr.
             fs::create_directories(s / "moved");
             fs::copy(usr(), s / "moved" / "opt", fs::copy_options::recursive);
             return s / "moved" / "opt" / "bin" / "soulrescue";
         },
         {},
         {}},
        {"$XDG_DATA_HOME/soulrescue",
         [&] {
             copyData(s / "home-data" / "soulrescue");
             return loneGame("lone1");
         },
         {"XDG_DATA_HOME=" + (s / "home-data").string()},
         {}},
        {"~/.local/share/soulrescue with XDG_DATA_HOME unset",
         [&] {
             // The bare "XDG_DATA_HOME=" below also removes the entry play() sets by default, so
             // the data can only be reached through HOME.
             copyData(s / "home" / ".local" / "share" / "soulrescue");
             return loneGame("lone2");
         },
         {"HOME=" + (s / "home").string(), "XDG_DATA_HOME="},
         {}},
        {"a folder of $XDG_DATA_DIRS",
         [&] {
             // sys1 is never created: the lookup has to pass over the first folder of the list and
             // go on to the second.
             copyData(s / "sys2" / "soulrescue");
             return loneGame("lone3");
         },
         {"XDG_DATA_DIRS=" + (s / "sys1").string() + ":" + (s / "sys2").string()},
         {}},
        {"data/ beside the program",
         [&] {
             // Both calls share the folder lone4: copyData() creates it as the parent of data/,
             // and loneGame() then adds the program to it.
             copyData(s / "lone4" / "data");
             return loneGame("lone4");
         },
         {},
         {}},
        {"--data DIR",
         [&] {
             copyData(s / "anywhere");
             return loneGame("lone5");
         },
         {},
         {"--data", (s / "anywhere").string()}},
    };
    for (const Case& c : cases) {
        const fs::path game = c.arrange();
        const GameRun r = play(game, c.env, c.args);
        EXPECT_EQ(r.status, 0) << c.where << ": " << r.err;
        // Success alone is not enough: a game that starts but complains about its data fails here.
        // These checks are non-fatal, so one broken place does not hide the others.
        EXPECT_EQ(r.err, "") << c.where;
    }
}

TEST_F(Installed, WithoutDataOneLineNamesTheFoldersTried)
{
    // The extra bin/ level gives the program a parent inside the scratch folder, so the share
    // folder it looks for is alone/share/soulrescue.
    const fs::path game = loneGame("alone/bin");
    const GameRun r = play(game);
    EXPECT_EQ(r.status, 1);
    // The first newline must be the last character, which means exactly one line. Empty output
    // would slip through, as npos equals the wrapped size() - 1, but the search for the folder
    // names below then fails.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    for (const fs::path& tried :
         {scratch.path / "alone/bin/data", scratch.path / "empty-home/soulrescue",
          scratch.path / "no-system/soulrescue", scratch.path / "alone/share/soulrescue", scratch.path / "cwd"})
        EXPECT_NE(r.err.find(tried.string()), std::string::npos) << tried << " in " << r.err;

    // Pointed at a folder that is no data tree, the installed game says so once.
    fs::create_directories(scratch.path / "not-data");
    // This program has good data under its own prefix, so exit status 1 also shows that a wrong
    // --data is not quietly replaced by another place of the lookup.
    const GameRun wrong = play(usr() / "bin" / "soulrescue", {}, {"--data", (scratch.path / "not-data").string()});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.err.find('\n'), wrong.err.size() - 1) << wrong.err;
    EXPECT_NE(wrong.err.find("no game data in " + (scratch.path / "not-data").string()), std::string::npos)
        << wrong.err;
}

TEST_F(Installed, ADamagedInstallReportsEachFileAgainstItsOwnManifest)
{
    const fs::path root = scratch.path / "damaged";
    // The damage is done to a copy because the staged install is shared by the other tests. The
    // copied program finds the copied data next to it, whose manifest still lists the removed
    // file.
    fs::copy(usr(), root, fs::copy_options::recursive);
    fs::remove(root / "share/soulrescue/palettes/game2.pal");
    const GameRun r = play(root / "bin" / "soulrescue");
    EXPECT_NE(r.err.find("data file palettes/game2.pal is missing"), std::string::npos) << r.err;
}

TEST_F(Installed, TheInstalledGameDrawsItsTitle)
{
    const std::string shot = (scratch.path / "title.png").string();
    // The picture is taken at frame 100, so the run is asked for 101 frames; play() leaves out its
    // default of 10 when it sees --frames.
    const GameRun r = play(usr() / "bin" / "soulrescue", {}, {"--frames", "101", "--screenshot", "100:" + shot});
    ASSERT_EQ(r.status, 0) << r.err;
    e2e::Picture picture;
    ASSERT_TRUE(e2e::readPng(shot, &picture));
    // A blank or nearly empty screen fails one of these two: under nine tenths may be black, and
    // more than 16 colours must appear.
    EXPECT_LT(e2e::blackShare(picture), 0.9);
    EXPECT_GT(e2e::colourCount(picture), 16);
}

TEST_F(Installed, TheDesktopEntryAndTheMetainfoPassTheirValidators)
{
    GameRun r = runProgram({tool("desktop-file-validate"), (usr() / "share/applications/soulrescue.desktop").string()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The validator can print warnings or hints and still exit with 0, so its silence is checked
    // as well.
    EXPECT_EQ(r.out + r.err, "");
    const std::string metainfo = (usr() / "share/metainfo/soulrescue.metainfo.xml").string();
    r = runProgram({tool("appstreamcli"), "validate", "--no-net", "--no-color", metainfo});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The literals join at compile time with the version of the build. The closing quote belongs
    // to the search: 1.2 must not be found in 1.20.
    EXPECT_NE(e2e::readBytes(metainfo).find("<release version=\"" SR_VERSION "\""), std::string::npos)
        << "the newest release is this one";
}

// The manual, rendered as a reader sees it.
std::string renderedManual(const fs::path& page, std::string* warnings)
{
    // -l takes the page as a file instead of searching the manual path. The fixed locale and width
    // keep the text the same on each machine, and cat as the pager keeps man from waiting for a
    // key.
    const GameRun r = runProgram({tool("man"), "--warnings=w", "-l", page.string()},
                                 {"LC_ALL=C", "MANWIDTH=80", "MANPAGER=cat", "PAGER=cat"});
    *warnings = r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    // Backspace overstrikes (bold, underline) would split the words.
    std::string text;
    // A bold A arrives as A, backspace, A. At the first A the next character is a backspace, so
    // both are skipped and the second A is kept. An underlined A, which is _, backspace, A, ends
    // as A in the same way.
    for (std::size_t i = 0; i < r.out.size(); ++i) {
        if (i + 1 < r.out.size() && r.out[i + 1] == '\b') {
            ++i;
            continue;
        }
        text += r.out[i];
    }
    return text;
}

// The options --help prints, as the installed game prints them.
std::set<std::string> helpOptions(const fs::path& game)
{
    const GameRun help = runProgram({game.string(), "--help"});
    EXPECT_EQ(help.status, 0);
    // An option counts only at a start or after a space, a comma or an opening bracket, so the
    // hyphen in a word such as "well-known" is not taken for one. The second group holds the
    // option without that leading character: "[--data DIR]" gives "--data".
    const std::regex option(R"((^|[\s,\[])(--?[a-z][a-z0-9-]*))");
    std::set<std::string> options;
    for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), option); it != std::sregex_iterator(); ++it)
        options.insert((*it)[2]);
    // Guards the callers, whose loops over the options would pass without checking anything if the
    // set came back empty.
    EXPECT_GT(options.size(), 10u) << help.out;
    return options;
}

// As a whole word: --frames must not pass for --frames-something.
bool mentions(const std::string& text, const std::string& o)
{
    const std::regex word(R"([a-z0-9-])");
    // Each hit is tested on both sides, and the search moves on by one character after a miss. In
    // "--frames-something" the hit for "--frames" ends before a '-', so it is refused; "-h" inside
    // "--help" is refused for the '-' before it. The start and the end of the text count as
    // borders.
    for (std::size_t at = text.find(o); at != std::string::npos; at = text.find(o, at + 1)) {
        const std::size_t end = at + o.size();
        const bool before = at == 0 || !std::regex_match(std::string(1, text[at - 1]), word);
        const bool after = end >= text.size() || !std::regex_match(std::string(1, text[end]), word);
        if (before && after) return true;
    }
    return false;
}

TEST_F(Installed, TheManualRendersCleanlyAndDescribesEveryOptionOfTheHelp)
{
    std::string warnings;
    const std::string manual = renderedManual(usr() / "share/man/man6/soulrescue.6", &warnings);
    EXPECT_EQ(warnings, "");
    EXPECT_NE(manual.find("soulrescue " SR_VERSION), std::string::npos) << "the manual of another version";
    // The newlines on both sides demand a heading alone on its line, so the word in running text
    // does not count. This relies on renderedManual() having removed the overstrikes of bold
    // headings.
    for (const char* section : {"OPTIONS", "KEYS", "FILES", "ENVIRONMENT", "EXIT STATUS"})
        EXPECT_NE(manual.find(std::string("\n").append(section).append("\n")), std::string::npos) << section;

    for (const std::string& o : helpOptions(usr() / "bin" / "soulrescue"))
        EXPECT_TRUE(mentions(manual, o)) << o << " is in --help but not in the manual";
}

// The installed README and the pages it leads to: every option of --help is
// told there as in the manual, and every file a page links to is there.
TEST_F(Installed, TheDocumentsDescribeEveryOptionOfTheHelpAndTheirLinksLead)
{
    const fs::path doc = usr() / "share/doc/soulrescue";
    std::vector<fs::path> pages = {doc / "README.md"};
    for (const auto& entry : fs::directory_iterator(doc / "docs"))
        if (entry.path().extension() == ".md") pages.push_back(entry.path());
    EXPECT_GT(pages.size(), 5u) << "the README and its pages";
    std::string all;
    // The target stops at '#', and a target with a ':' does not match, so web addresses are left
    // out. "](options.md#keys)" gives options.md, while "](#keys)" has no file part and is
    // skipped.
    const std::regex link(R"(\]\(([^)#:]+)(#[^)]*)?\))");
    for (const fs::path& page : pages) {
        const std::string text = e2e::readBytes(page.string());
        EXPECT_FALSE(text.empty()) << page;
        // The pages are joined because an option may be told on any one of them; the newline keeps
        // the end of one page from merging with the start of the next.
        all += text + "\n";
        // Links are resolved from the folder of the page that holds them, so the README reaches
        // docs/options.md and a page in docs/ reaches options.md.
        for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it)
            EXPECT_TRUE(fs::is_regular_file(page.parent_path() / (*it)[1].str()))
                << page.filename() << " links to " << (*it)[1] << ", which is not installed";
    }
    for (const std::string& o : helpOptions(usr() / "bin" / "soulrescue"))
        EXPECT_TRUE(mentions(all, o)) << o << " is in --help but in none of the documents";
}

// The settings page shows every setting as --write-config writes it, with its
// default, so a new setting or a new default cannot pass the page by.
TEST_F(Installed, TheSettingsPageShowsEverySettingWithItsDefault)
{
    const fs::path ini = scratch.path / "written.ini";
    // --config points the written file into the scratch folder, where it is read back below.
    const GameRun r = runProgram({(usr() / "bin" / "soulrescue").string(), "--config", ini.string(), "--write-config"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string page = e2e::readBytes((usr() / "share/doc/soulrescue/docs/settings.md").string());
    std::istringstream written(e2e::readBytes(ini.string()));
    int settings = 0;
    for (std::string line; std::getline(written, line);) {
        // Blank lines and ';' comments need not be on the page; section headings are not skipped
        // and are counted with the settings.
        if (line.empty() || line[0] == ';') continue;
        ++settings;
        // The whole line must match, value included: a written "a=1" is not satisfied by "a=10" on
        // the page.
        EXPECT_NE(page.find("\n" + line + "\n"), std::string::npos) << line << " is not on the settings page";
    }
    // Without this a written file with no settings in it would pass, as the loop would have
    // nothing to compare.
    EXPECT_GT(settings, 20) << "the settings and their sections";
}

}  // namespace
