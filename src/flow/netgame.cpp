/*
 * Turns the parsed command line into a network handshake and leaves this side with the agreed seed
 * and warp. The settings must be loaded and the data directory entered before the call, because
 * the port, timeout and delay come from the settings and the data hash covers the current
 * directory. The local seed and warp go into the exchange and are overwritten from its result.
 */
#include "flow/netgame.hpp"

#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "flow/manifest.hpp"
#include "foundation/general.hpp"
#include "platform/net/net.hpp"
#include "platform/settings/settings.hpp"

namespace {

std::uint64_t fnv1a(const std::string& text)
{
    // The 64-bit FNV-1a start value, which is also the result for empty text; the products wrap
    // modulo 2^64.
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The test-only switch SOULRESCUE_NET_TEST: words "version=TEXT",
// "protocol=N" (what this side claims), "reseed" (this side plays another
// seed after the handshake, to show that the difference is caught) and
// "delay-at=FRAME:D", again and again (the host proposes the delay D at FRAME).
struct TestSwitch {
    std::string version;
    int protocol = -1;
    bool reseed = false;
    std::vector<std::pair<std::uint64_t, int>> delays;
};

TestSwitch testSwitch()
{
    TestSwitch t;
    const char* text = std::getenv("SOULRESCUE_NET_TEST");
    std::istringstream in(text ? text : "");
    for (std::string word; in >> word;) {
        if (word == "reseed") t.reseed = true;
        if (word.rfind("version=", 0) == 0) t.version = word.substr(8);
        if (word.rfind("protocol=", 0) == 0) t.protocol = std::atoi(word.c_str() + 9);
        if (word.rfind("delay-at=", 0) == 0 && word.find(':') != std::string::npos) {
            // strtoull stops at the colon, so "delay-at=700:3" gives frame 700 and delay 3.
            t.delays.emplace_back(std::strtoull(word.c_str() + 9, nullptr, 10),
                                  std::atoi(word.c_str() + word.find(':') + 1));
        }
    }
    return t;
}

}  // namespace

bool startNetworkGame(CommandLine* line, unsigned* seed, std::string* error)
{
    // With neither role asked for, the seed and the generator stay as the caller set them.
    if (!line->host && line->join.empty()) return true;
    const platform::Settings& s = platform::settings();
    platform::net::Config config;
    config.role = line->host ? platform::net::Role::Host : platform::net::Role::Join;
    config.address = line->join;
    config.port = line->netPort != 0 ? line->netPort : s.number("net.port");
    config.timeoutSeconds = s.number("net.timeout");
    config.fixedDelay = s.number("net.delay");

    const TestSwitch test = testSwitch();
    config.testDelays = test.delays;
    platform::net::Hello mine;
    std::string version = versionText();
    while (!version.empty() && version.back() == '\n') version.pop_back();
    mine.version = test.version.empty() ? version : test.version;
    if (test.protocol >= 0) mine.protocol = static_cast<std::uint16_t>(test.protocol);
    // The data this side plays with, as the manifest would list it.
    mine.data = fnv1a(formatManifest(scanDataTree(".")));

    platform::net::Start start;
    start.seed = *seed;
    start.warp = line->warp;
    start.warpEasy = line->warpEasy;
    start.warpLevel = line->warpLevel;
    // On failure *line and *seed are still untouched, since the results are copied back below.
    if (!platform::net::connect(config, mine, &start, error)) return false;
    line->warp = start.warp;
    line->warpEasy = start.warpEasy;
    line->warpLevel = start.warpLevel;
    *seed = start.seed + (test.reseed ? 1 : 0);
    // The caller has already seeded the generator with its own choice, so it is seeded again with
    // the agreed value.
    randomize(*seed);
    platform::net::noteSeed(*seed);
    return true;
}
