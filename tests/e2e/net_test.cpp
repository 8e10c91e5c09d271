// The network game: two game processes on loopback, headless, each with a
// script for its own player; both must present the same pictures on every
// frame, and so must a replay of the recording either side writes.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.hpp"

namespace {

using e2e::TempDir;

// Ports of this test process; each test takes its own few.
// A UDP port of the loopback that nothing holds, the same for the same k
// within one test process. Asked of the kernel: tests in parallel processes
// must never meet on a port.
int port(int k)
{
    static std::map<int, int> taken;
    if (auto it = taken.find(k); it != taken.end()) return it->second;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        if (fd < 0) break;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t size = sizeof a;
        int got = -1;
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
            got = ntohs(a.sin_port);
        close(fd);
        bool used = got <= 0;
        for (const auto& [key, value] : taken) used = used || value == got;
        if (!used) return taken[k] = got;
    }
    return taken[k] = 20000 + static_cast<int>(getpid() % 20000) + k;
}

std::vector<std::string> linesStarting(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Each side's own player on player 1's keys: the host starts the game with
// the title's 1 (a game of two), pauses once, goes back to the title and
// starts again; the joiner flies and fires and takes the pause off.
std::string hostScript()
{
    std::string s = "100 down 1\n103 up 1\n";
    for (int f = 900; f < 8000; f += 240) {
        s += std::to_string(f) + " down RIGHT\n" + std::to_string(f + 60) + " up RIGHT\n";
        s += std::to_string(f + 70) + " down UP\n" + std::to_string(f + 110) + " up UP\n";
        s += std::to_string(f + 120) + " down CTRL\n" + std::to_string(f + 130) + " up CTRL\n";
    }
    s += "3000 down P\n3001 up P\n5000 down ESC\n5002 up ESC\n5300 down 1\n5302 up 1\n";
    return s;
}

std::string joinScript()
{
    std::string s;
    for (int f = 950; f < 8000; f += 200) {
        s += std::to_string(f) + " down LEFT\n" + std::to_string(f + 50) + " up LEFT\n";
        s += std::to_string(f + 60) + " down CTRL\n" + std::to_string(f + 65) + " up CTRL\n";
        s += std::to_string(f + 80) + " down DOWN\n" + std::to_string(f + 100) + " up DOWN\n";
    }
    s += "3100 down P\n3101 up P\n";
    return s;
}

struct Side {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string program = SR_GAME;
    std::string data = SR_DATA_DIR;
    std::string out;  // standard output
    std::string err;
    int status = -1;
};

std::vector<std::string> command(const Side& s, const std::vector<std::string>& net)
{
    std::vector<std::string> argv{s.program, "--headless", "--data", s.data};
    argv.insert(argv.end(), net.begin(), net.end());
    argv.insert(argv.end(), s.args.begin(), s.args.end());
    return argv;
}

// Host and joiner, the joiner calling joinPort (the host's, or a relay's).
void play(const TempDir& dir, int hostPort, int joinPort, Side* host, Side* join, double seconds)
{
    e2e::Process h = e2e::spawn(command(*host, {"--host", std::to_string(hostPort)}), host->env, dir.file("host.out"),
                                dir.file("host.err"));
    e2e::Process j = e2e::spawn(command(*join, {"--join", "127.0.0.1:" + std::to_string(joinPort)}), join->env,
                                dir.file("join.out"), dir.file("join.err"));
    join->status = j.waitFor(seconds);
    // The two end within a few frames of each other; a joiner that failed at
    // once (a build without the network game) leaves the host waiting for a
    // peer, which a short wait ends.
    host->status = h.waitFor(std::min(seconds, 60.0));
    host->out = e2e::readBytes(dir.file("host.out"));
    join->out = e2e::readBytes(dir.file("join.out"));
    host->err = e2e::readBytes(dir.file("host.err"));
    join->err = e2e::readBytes(dir.file("join.err"));
}

// The longest input delay of the network game, in frames.
constexpr std::size_t MAX_DELAY_FRAMES = 35;

// A script's seed and its events before this frame.
std::string upToFrame(const std::string& script, std::uint64_t frames)
{
    std::string out;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && (line.rfind("seed ", 0) == 0 || std::stoull(line) < frames)) out += line + "\n";
    return out;
}

std::vector<std::string> firstOf(std::vector<std::string> lines, std::size_t n)
{
    lines.resize(std::min(n, lines.size()));
    return lines;
}

// Both sides' hash lines of a game that ended at a frame limit. The first
// side at its limit says goodbye, and the other stops where the goodbye finds
// it: at most a delay behind (the goodbye may overtake the last keys on the
// way). Up to there both showed the same pictures.
::testing::AssertionResult sameUpToTheEnd(const std::vector<std::string>& a, const std::vector<std::string>& b,
                                          std::uint64_t frames)
{
    const std::size_t longer = std::max(a.size(), b.size()), common = std::min(a.size(), b.size());
    if (longer != frames + 1)
        return ::testing::AssertionFailure() << a.size() << " and " << b.size() << " hash lines, not " << frames + 1;
    if (common + MAX_DELAY_FRAMES < longer)
        return ::testing::AssertionFailure()
               << "one side stopped early: " << a.size() << " and " << b.size() << " hash lines";
    for (std::size_t i = 0; i < common; ++i)
        if (a[i] != b[i])
            return ::testing::AssertionFailure()
                   << "the two sides presented different pictures from " << a[i] << " | " << b[i];
    return ::testing::AssertionSuccess();
}

std::vector<std::string> replay(const std::string& script, std::uint64_t frames)
{
    const e2e::GameRun run = e2e::runGame({"--headless", "--data", SR_DATA_DIR, "--input", script, "--frames",
                                           std::to_string(frames), "--hash-every", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    return linesStarting(run.out, "hash ");
}

std::uint64_t frameOf(const std::string& hashLine)
{
    return std::stoull(hashLine.substr(5, hashLine.find(' ', 5) - 5));
}

// The long game, directly or through the relay (with bursts of that many
// milliseconds when given): the same pictures on both sides and in a replay
// of the merged recording.
void playTheLongGame(bool throughRelay, const std::string& joinProgram, std::uint64_t frames, int burstMs = 0)
{
    TempDir dir;
    e2e::writeText(dir.file("host.script"), hostScript());
    e2e::writeText(dir.file("join.script"), joinScript());
    const std::string n = std::to_string(frames);
    Side host, join;
    host.args = {"--frames", n,         "--hash-every",          "1",        "--seed",
                 "4242",     "--input", dir.file("host.script"), "--record", dir.file("host.rec")};
    join.args = {"--frames",          n, "--hash-every", "1", "--input", dir.file("join.script"), "--record",
                 dir.file("join.rec")};
    join.program = joinProgram;
    if (joinProgram != SR_GAME) join.data = (std::filesystem::path(joinProgram).parent_path() / "data").string();
    e2e::Process relay;
    int joinPort = port(1);
    if (throughRelay) {
        joinPort = port(2);
        relay =
            e2e::spawn({SR_NET_RELAY, std::to_string(joinPort), std::to_string(port(1)), "7", std::to_string(burstMs)},
                       {}, dir.file("relay.out"));
    }
    play(dir, port(1), joinPort, &host, &join, 900);
    if (throughRelay) relay.kill();
    ASSERT_EQ(host.status, 0) << host.err;
    ASSERT_EQ(join.status, 0) << join.err;
    const std::vector<std::string> joinHashes = linesStarting(join.out, "hash ");
    std::vector<std::string> hostHashes = linesStarting(host.out, "hash ");
    EXPECT_TRUE(sameUpToTheEnd(hostHashes, joinHashes, frames)) << host.err << join.err;
    const std::size_t common = std::min(hostHashes.size(), joinHashes.size());
    hostHashes.resize(common);
    // One merged script on both sides: the host's keys and the joiner's as player 2's.
    const std::string recording = upToFrame(e2e::readBytes(dir.file("host.rec")), common);
    EXPECT_EQ(recording, upToFrame(e2e::readBytes(dir.file("join.rec")), common));
    EXPECT_NE(recording.find(" down 2\n"), std::string::npos) << "the title's 1 starts a game of two";
    EXPECT_EQ(recording.find(" down 1\n"), std::string::npos);
    EXPECT_NE(recording.find(" down Z\n"), std::string::npos) << "the joiner's left is player 2's";
    EXPECT_NE(recording.find(" down RIGHT\n"), std::string::npos) << "the host's right is player 1's";
    EXPECT_EQ(recording.find(" down LEFT\n"), std::string::npos);
    EXPECT_TRUE(firstOf(replay(dir.file("host.rec"), frames), common) == hostHashes)
        << "the recording replays to other pictures";
    for (const Side* s : {&host, &join}) {
        const std::vector<std::string> note = linesStarting(s->out, "network: delay ");
        ASSERT_EQ(note.size(), 1u) << s->out.substr(0, 400);
        std::printf("%s\n", note[0].c_str());
    }
}

// Every game of these tests, and every replay, has a data home of the test's
// own: an out-of-step report writes its recording there, never into the
// tester's. A game that stayed in step leaves none.
class NetworkGame : public ::testing::Test {
  protected:
    void SetUp() override
    {
        const char* was = std::getenv("XDG_DATA_HOME");
        hadHome_ = was != nullptr;
        if (was) savedHome_ = was;
        setenv("XDG_DATA_HOME", home_.path.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadHome_)
            setenv("XDG_DATA_HOME", savedHome_.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::vector<std::string> left;
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(home_.path, ec))
            left.push_back(e.path().string());
        EXPECT_TRUE(left.empty()) << "an out-of-step recording in a game that stayed in step: " << left.front();
    }

  private:
    TempDir home_;
    std::string savedHome_;
    bool hadHome_ = false;
};

TEST_F(NetworkGame, BothSidesAndTheRecordingPresentTheSamePicturesForTwoMinutes)
{
    playTheLongGame(false, SR_GAME, 8400);
}

TEST_F(NetworkGame, ThroughADelayingReorderingLosingRelayTheSame)
{
    playTheLongGame(true, SR_GAME, 8400);
}

// Every other second nothing passes for 400 ms, both ways: the keys sent
// meanwhile are lost whole, and each side, soon waiting for the other's, must
// send its own again until they arrive.
TEST_F(NetworkGame, BurstsOfLossCostWaitsButNeverTheGame)
{
    playTheLongGame(true, SR_GAME, 1400, 400);
}

TEST_F(NetworkGame, TheOtherBuildJoinsInStep)
{
    // The release build hosts and the sanitizer build joins, or the other way.
    const std::filesystem::path root(SR_SOURCE_DIR);
    std::error_code ec;
    const std::filesystem::path mine = std::filesystem::weakly_canonical(SR_GAME, ec);
    std::string other = (root / "build/asan/soulrescue").string();
    if (std::filesystem::weakly_canonical(other, ec) == mine) other = (root / "build/release/soulrescue").string();
    if (!std::filesystem::exists(other, ec) || std::filesystem::weakly_canonical(other, ec) == mine)
        GTEST_SKIP() << "the other build is not built: " << other;
    playTheLongGame(false, other, 3000);
}

TEST_F(NetworkGame, APeerKilledEndsTheOtherWithinFiveSecondsAndItsRecordingIsComplete)
{
    TempDir dir;
    Side host, join;
    host.args = {"--frames", "200000", "--hash-every", "1", "--seed", "9", "--record", dir.file("host.rec")};
    join.args = {"--frames", "200000"};
    e2e::Process h =
        e2e::spawn(command(host, {"--host", std::to_string(port(3))}), {}, dir.file("host.out"), dir.file("host.err"));
    e2e::Process j = e2e::spawn(command(join, {"--join", "127.0.0.1:" + std::to_string(port(3))}), {}, "/dev/null");
    // Killed at a random frame of its first one and a half seconds.
    std::mt19937 random(static_cast<unsigned>(std::random_device{}()));
    const int frame = std::uniform_int_distribution<int>(12, 106)(random);
    ASSERT_TRUE(e2e::waitForFrame(dir.file("host.out"), frame, 120)) << e2e::readBytes(dir.file("host.err"));
    j.signal(SIGKILL);
    j.wait();
    const auto killed = std::chrono::steady_clock::now();
    const int status = h.waitFor(30);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
    const std::string out = e2e::readBytes(dir.file("host.out")), err = e2e::readBytes(dir.file("host.err"));
    EXPECT_EQ(status, 4) << err;
    EXPECT_LT(took, 5.0);
    EXPECT_EQ(count(err, "soulrescue: the other player is gone"), 1) << err;
    ASSERT_TRUE(std::filesystem::exists(dir.file("host.rec")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("host.rec.part")));
    // Every frame stepped before the wait is in the recording.
    const std::vector<std::string> hashes = linesStarting(out, "hash ");
    ASSERT_GT(hashes.size(), 10u);
    const std::uint64_t last = frameOf(hashes.back());
    const std::vector<std::string> again = replay(dir.file("host.rec"), last);
    ASSERT_GE(again.size(), last - 3);
    for (std::size_t i = 0; i + 3 < last; ++i) ASSERT_EQ(again[i], hashes[i]) << "frame " << i;
}

// A side that quits while it waits for the other's keys (the other stopped)
// still says goodbye: once the other goes on, it says the other player left
// and ends normally, not that the connection was lost.
TEST_F(NetworkGame, ASideThatQuitsWhileWaitingSaysGoodbye)
{
    TempDir dir;
    Side host, join;
    host.args = join.args = {"--frames", "200000", "--hash-every", "1"};
    e2e::Process h =
        e2e::spawn(command(host, {"--host", std::to_string(port(12))}), {}, dir.file("host.out"), dir.file("host.err"));
    e2e::Process j = e2e::spawn(command(join, {"--join", "127.0.0.1:" + std::to_string(port(12))}), {},
                                dir.file("join.out"), dir.file("join.err"));
    ASSERT_TRUE(e2e::waitForFrame(dir.file("host.out"), 70, 120)) << e2e::readBytes(dir.file("host.err"));
    h.signal(SIGSTOP);
    // The joiner can step no further than the host's frame and the delay:
    // past the host's frame, and no further for a tenth of a second, it waits.
    const long long stopped = e2e::lastHashFrame(dir.file("host.out"));
    long long at = -1;
    auto since = std::chrono::steady_clock::now();
    const bool waiting = e2e::waitUntil(60, [&] {
        const long long now = e2e::lastHashFrame(dir.file("join.out"));
        if (now != at) {
            at = now;
            since = std::chrono::steady_clock::now();
        }
        return at >= stopped && std::chrono::steady_clock::now() - since > std::chrono::milliseconds(100);
    });
    j.signal(SIGTERM);
    const int joinStatus = j.waitFor(30);
    h.signal(SIGCONT);
    const int hostStatus = h.waitFor(30);
    ASSERT_TRUE(waiting) << "the joiner never reached frame " << stopped;
    EXPECT_EQ(joinStatus, 128 + SIGTERM) << e2e::readBytes(dir.file("join.err"));
    const std::string err = e2e::readBytes(dir.file("host.err"));
    EXPECT_EQ(hostStatus, 0) << err;
    EXPECT_EQ(count(err, "soulrescue: the other player left\n"), 1) << err;
    EXPECT_EQ(count(err, "gone"), 0) << err;
}

// The host's seed and warp are the game's; the joiner's own are not asked.
TEST_F(NetworkGame, TheHostsSeedAndWarpAreTheGames)
{
    TempDir dir;
    e2e::writeText(dir.file("host.script"), "100 down 1\n103 up 1\n300 down UP\n330 up UP\n");
    Side host, join;
    host.args = {"--frames",
                 "700",
                 "--hash-every",
                 "1",
                 "--seed",
                 "77",
                 "--warp",
                 "hard",
                 "3",
                 "--input",
                 dir.file("host.script"),
                 "--record",
                 dir.file("host.rec")};
    join.args = {"--frames", "700", "--hash-every", "1", "--seed", "1", "--warp", "easy", "8"};
    play(dir, port(8), port(8), &host, &join, 120);
    ASSERT_EQ(host.status, 0) << host.err;
    ASSERT_EQ(join.status, 0) << join.err;
    const std::vector<std::string> hashes = linesStarting(host.out, "hash ");
    EXPECT_TRUE(sameUpToTheEnd(hashes, linesStarting(join.out, "hash "), 700));
    const e2e::GameRun alone = e2e::runGame({"--headless", "--data", SR_DATA_DIR, "--input", dir.file("host.rec"),
                                             "--warp", "hard", "3", "--frames", "700", "--hash-every", "1"});
    EXPECT_TRUE(firstOf(linesStarting(alone.out, "hash "), hashes.size()) == hashes) << "not the host's seed and warp";
    EXPECT_EQ(e2e::readBytes(dir.file("host.rec")).rfind("seed 77\n", 0), 0u);
}

// The delay changes during play for a frame both agreed on, longer and
// shorter: the pictures stay the same on both sides and in the recording.
TEST_F(NetworkGame, AnAgreedChangeOfTheDelayKeepsBothInStep)
{
    TempDir dir;
    // A key the game ignores on each side, at the very frame of a change.
    e2e::writeText(dir.file("host.script"), hostScript() + "1070 down B\n1071 up B\n");
    e2e::writeText(dir.file("join.script"), joinScript() + "1070 down A\n1071 up A\n");
    Side host, join;
    host.args = {"--frames", "4000",    "--hash-every",          "1",        "--seed",
                 "5",        "--input", dir.file("host.script"), "--record", dir.file("host.rec")};
    join.args = {"--frames", "4000", "--hash-every", "1", "--input", dir.file("join.script")};
    host.env = {"SOULRESCUE_NET_TEST=delay-at=1000:6 delay-at=1980:2 delay-at=3000:1"};
    play(dir, port(9), port(9), &host, &join, 120);
    ASSERT_EQ(host.status, 0) << host.err;
    ASSERT_EQ(join.status, 0) << join.err;
    const std::vector<std::string> hashes = linesStarting(host.out, "hash ");
    EXPECT_TRUE(sameUpToTheEnd(hashes, linesStarting(join.out, "hash "), 4000));
    EXPECT_TRUE(firstOf(replay(dir.file("host.rec"), 4000), hashes.size()) == hashes);
    for (const Side* s : {&host, &join})
        EXPECT_EQ(count(s->out, "changes 3, at the end 1;"), 1) << s->out.substr(s->out.size() - 300);
    // Each side's keys arrive the delay in force later: each change holds
    // from the frame proposed, a second after it was asked for.
    const std::string note = linesStarting(host.out, "network: delay ").at(0);
    const int first = std::stoi(note.substr(std::string("network: delay ").size()));
    auto delayAt = [&](int f) { return f < 1070 ? first : f < 2050 ? 6 : f < 3070 ? 2 : 1; };
    const std::string recording = e2e::readBytes(dir.file("host.rec"));
    for (int f : {900, 1140, 2100, 3060, 3300})
        EXPECT_NE(recording.find("\n" + std::to_string(f + delayAt(f)) + " down RIGHT\n"), std::string::npos) << f;
    for (int f : {950, 1150, 2150, 3150})
        EXPECT_NE(recording.find("\n" + std::to_string(f + delayAt(f)) + " down Z\n"), std::string::npos) << f;
    for (const char* key : {"A", "B"})
        EXPECT_NE(recording.find("\n" + std::to_string(1070 + delayAt(1070)) + " down " + key + "\n"),
                  std::string::npos)
            << key;
}

// What cannot stay in step is refused with one line on each side.
TEST_F(NetworkGame, DifferentVersionsProtocolsOrDataAreRefused)
{
    TempDir dir;
    const std::filesystem::path changed = dir.path / "data";
    std::filesystem::copy(SR_DATA_DIR, changed, std::filesystem::copy_options::recursive);
    for (const auto& e : std::filesystem::recursive_directory_iterator(changed / "palettes")) {
        if (!e.is_regular_file()) continue;
        std::string bytes = e2e::readBytes(e.path().string());
        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
        e2e::writeText(e.path().string(), bytes);
        break;
    }
    struct Case {
        const char* name;
        std::vector<std::string> env;
        std::string data;
        const char* line;
    };
    const Case cases[] = {
        {"version", {"SOULRESCUE_NET_TEST=version=0.0.1-other"}, SR_DATA_DIR, "game version"},
        {"protocol", {"SOULRESCUE_NET_TEST=protocol=99"}, SR_DATA_DIR, "network protocol"},
        {"data", {}, changed.string(), "game data differs"},
    };
    int k = 10;
    for (const Case& c : cases) {
        Side host, join;
        host.args = join.args = {"--frames", "2000"};
        join.env = c.env;
        join.data = c.data;
        play(dir, port(k), port(k), &host, &join, 60);
        ++k;
        for (const Side* s : {&host, &join}) {
            EXPECT_EQ(s->status, 1) << c.name << ": " << s->err;
            EXPECT_EQ(count(s->err, c.line), 1) << c.name << ": " << s->err;
            EXPECT_EQ(linesStarting(s->out, "hash ").size(), 0u);
        }
    }
}

TEST_F(NetworkGame, TheHostTakesOnePeerAndJoiningNobodyTimesOut)
{
    TempDir dir;
    Side host, join;
    host.args = join.args = {"--frames", "200000"};
    host.args.insert(host.args.end(), {"--hash-every", "1"});
    e2e::Process h = e2e::spawn(command(host, {"--host", std::to_string(port(4))}), {}, dir.file("host.out"));
    e2e::Process j = e2e::spawn(command(join, {"--join", "127.0.0.1:" + std::to_string(port(4))}), {}, "/dev/null",
                                dir.file("join.err"));
    // The host's game runs once the first has joined.
    ASSERT_TRUE(e2e::waitForFrame(dir.file("host.out"), 1, 120)) << e2e::readBytes(dir.file("host.out"));
    const e2e::GameRun third = e2e::runGame(
        {"--headless", "--data", SR_DATA_DIR, "--frames", "100", "--join", "127.0.0.1:" + std::to_string(port(4))});
    EXPECT_EQ(third.status, 1);
    EXPECT_EQ(count(third.err, "already has its other player"), 1) << third.err;
    h.signal(SIGTERM);
    EXPECT_EQ(h.waitFor(20), 128 + SIGTERM);
    EXPECT_EQ(j.waitFor(20), 0);
    EXPECT_EQ(count(e2e::readBytes(dir.file("join.err")), "the other player left"), 1)
        << e2e::readBytes(dir.file("join.err"));

    // F10 on one side ends both at the same frame; the other side says why.
    e2e::writeText(dir.file("quit.script"), "300 down F10\n302 up F10\n");
    Side quitter, other;
    quitter.args = {"--frames", "5000", "--hash-every", "1", "--input", dir.file("quit.script")};
    other.args = {"--frames", "5000", "--hash-every", "1"};
    play(dir, port(7), port(7), &other, &quitter, 60);
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(quitter.status, 0) << quitter.err;
    EXPECT_EQ(count(other.err, "the other player left"), 1) << other.err;
    EXPECT_EQ(count(quitter.err, "the other player left"), 0) << quitter.err;
    EXPECT_LT(linesStarting(other.out, "hash ").size(), 400u);
    EXPECT_TRUE(linesStarting(other.out, "hash ") == linesStarting(quitter.out, "hash "));

    e2e::writeText(dir.file("quick.ini"), "[net]\ntimeout = 1\n");
    const auto start = std::chrono::steady_clock::now();
    const e2e::GameRun alone = e2e::runGame({"--headless", "--data", SR_DATA_DIR, "--frames", "100", "--config",
                                             dir.file("quick.ini"), "--join", "127.0.0.1:" + std::to_string(port(5))});
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(count(alone.err, "no answer from 127.0.0.1:" + std::to_string(port(5)) + " within 1 seconds"), 1)
        << alone.err;
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
}

// A test switch plays another seed on the joiner's side after the
// handshake: the first comparison of pictures after they part ends both.
TEST_F(NetworkGame, ADifferenceIsCaughtAtTheFirstComparisonAfterIt)
{
    TempDir dir;
    Side host, join;
    e2e::writeText(dir.file("host.script"), "100 down 1\n103 up 1\n");
    host.args = join.args = {"--frames", "3000", "--hash-every", "1"};
    host.args.insert(host.args.end(), {"--seed", "3", "--input", dir.file("host.script")});
    host.env = {"XDG_DATA_HOME=" + dir.file("host-home")};
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask: the joiner's
    // recording goes below its HOME.
    join.env = {"XDG_DATA_HOME=join-home", "HOME=" + dir.file("join"), "SOULRESCUE_NET_TEST=reseed"};
    play(dir, port(6), port(6), &host, &join, 120);
    const std::vector<std::string> a = linesStarting(host.out, "hash "), b = linesStarting(join.out, "hash ");
    std::size_t first = 0;
    while (first < a.size() && first < b.size() && a[first] == b[first]) ++first;
    ASSERT_LT(first, std::min(a.size(), b.size())) << "the pictures never differed";
    const std::uint64_t expected = (frameOf(a[first]) + 34) / 35 * 35;
    for (Side* s : {&host, &join}) {
        EXPECT_EQ(s->status, 5) << s->err;
        EXPECT_EQ(count(s->err, "soulrescue: out of step at frame " + std::to_string(expected) + "\n"), 1) << s->err;
    }
    // Each side's keys are in its data home, and replay to its own pictures.
    for (const auto& [home, hashes] :
         {std::pair{dir.file("host-home"), a}, std::pair{dir.file("join") + "/.local/share", b}}) {
        std::string script;
        for (const auto& e : std::filesystem::directory_iterator(home + "/soulrescue"))
            if (e.path().filename().string().rfind("out-of-step-", 0) == 0) script = e.path().string();
        ASSERT_FALSE(script.empty()) << "no recording in " << home;
        const std::vector<std::string> again = replay(script, expected);
        for (std::size_t i = 0; i < expected && i < again.size(); ++i) ASSERT_EQ(again[i], hashes[i]) << home;
    }
}

}  // namespace
