// Any bytes as a command line (arguments split at NUL bytes): a refusal is
// one line of text, an accepted line holds only values in range.
#include "flow/options.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "flow/game.hpp"
#include "fuzz_support.hpp"

namespace {

constexpr std::size_t MAX_ARGS = 64;

std::vector<std::string> splitArgs(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> args{"soulrescue"};
    std::string current;
    for (std::size_t i = 0; i < size && args.size() < MAX_ARGS; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty() && args.size() < MAX_ARGS) args.push_back(current);
    return args;
}

bool inRange(const CommandLine& line)
{
    if (line.scale < 0 || line.scale > 64) return false;
    if (line.warp) {
        const int last = Game::stageLength(line.warpEasy ? TRUE : FALSE);
        if (line.warpLevel < 1 || line.warpLevel > last) return false;
    }
    for (const auto& shot : line.screenshots)
        if (shot.second.empty()) return false;
    // Asked for help, the version or a settings file, the game plays nothing.
    if (line.help || line.version || line.writeConfig) return true;
    // A headless run has an end.
    if (line.headless && line.frames == 0 && line.input.empty() && line.timedemo.empty()) return false;
    // One script at a time, and a timedemo records nothing.
    if (!line.timedemo.empty() && (!line.input.empty() || !line.record.empty())) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> args = splitArgs(data, size);
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    CommandLine line;
    std::string error;
    const bool accepted = parseCommandLine(static_cast<int>(args.size()), argv.data(), &line, &error);
    if (!accepted) {
        if (!fuzzing::isOneShortLine(error)) fuzzing::broken("a refusal is one short line", error);
        return 0;
    }
    if (!inRange(line)) fuzzing::broken("an accepted command line holds values in range");
    return 0;
}
