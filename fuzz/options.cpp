// Any bytes as a command line (arguments split at NUL bytes): a refusal is
// one line of text, an accepted line holds only values in range, and never
// names one file twice as outputs or as an output and an input. The names
// are taken from a private folder that holds a file, a folder, a link to
// that folder, a data folder and a program with its manifest.
#include "flow/options.hpp"

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "flow/game.hpp"
#include "flow/startup.hpp"
#include "fuzz_support.hpp"
#include "platform/output/run_files.hpp"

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
    // -1: the settings file's scale; 0: the largest that fits.
    if (line.scale < -1 || line.scale > 64) return false;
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

namespace fs = std::filesystem;

struct Folder {
    fs::path root;
    RunPlaces places;
};

const Folder& folder()
{
    static const Folder f = [] {
        Folder made;
        const fs::path base = fs::canonical(fuzzing::memoryBackedTemp());
        fuzzing::removeStaleWorkDirs(base, "options");
        made.root = base / ("sr-fuzz-options-" + std::to_string(::getpid()));
        fuzzing::workDir() = made.root;
        std::atexit(fuzzing::removeWorkDir);
        for (const char* dir : {"d", "data/palettes", "bin", "config/soulrescue"})
            fs::create_directories(made.root / dir);
        for (const char* file : {"in", "d/f", "bin/game", "bin/data.manifest"})
            std::ofstream(made.root / file) << "x\n";
        fs::create_directory_symlink("d", made.root / "ld");
        made.places = {(made.root / "data").string(), (made.root / "bin/game").string(),
                       (made.root / "bin/data.manifest").string()};
        // The player's settings file is the folder's own.
        setenv("XDG_CONFIG_HOME", (made.root / "config").c_str(), 1);
        return made;
    }();
    return f;
}

// The file a name inside the folder stands for, by its text alone: ld is the
// one link, to a folder beside it, so ".." after it means what it says. None
// for names that leave the folder, whose links the text cannot tell, and for
// names with ".." after a folder that does not exist: the system refuses
// those ("x/../f" is not "f" when x is missing), so they name no file.
std::optional<std::string> fileOf(const std::string& path)
{
    const fs::path root = folder().root;
    const fs::path raw(path);
    fs::path walked;
    std::error_code ec;
    for (const fs::path& part : raw) {
        if (part == ".." && !walked.empty() && !fs::is_directory(walked, ec)) return std::nullopt;
        walked /= part;
    }
    const fs::path p = raw.lexically_normal();
    auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
    if (r != root.end() || q == p.end()) return std::nullopt;
    fs::path file = root;
    for (auto it = q; it != p.end(); ++it) file /= (it == q && *it == "ld") ? fs::path("d") : *it;
    return file.string();
}

// Whether an output is written through NAME.part beside it.
bool throughTemporary(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
}

struct Named {
    std::string what, path;
};

// The first pair of names of one file among the outputs and the inputs of
// the line ("" when none), found without the rule under test. The settings
// file rewritten at exit is the one read, and no clash with itself.
std::string namedTwice(const CommandLine& line)
{
    std::vector<Named> inputs{
        {"--input", line.input}, {"--timedemo", line.timedemo}, {"the manifest", folder().places.manifest}};
    const std::string settingsRead = line.writeConfig ? "" : settingsFileFor(line);
    std::vector<Named> outputs{{"--record", line.record}, {"--wav", line.wav}};
    for (const auto& shot : line.screenshots) outputs.push_back({"--screenshot", shot.second});
    const std::string settingsWritten = settingsOutputFor(line);
    if (!settingsWritten.empty() && settingsWritten == settingsRead)
        outputs.push_back({"the settings rewrite", settingsWritten});
    else
        outputs.push_back({"the settings file written", settingsWritten});
    inputs.push_back({"the settings file", settingsRead});
    std::vector<std::pair<std::string, const Named*>> earlier;  // outputs' files so far
    for (const Named& out : outputs) {
        const std::optional<std::string> f = out.path.empty() ? std::nullopt : fileOf(out.path);
        if (!f) continue;
        std::vector<std::string> written{*f};
        if (throughTemporary(out.path)) written.push_back(*f + ".part");
        for (const Named& in : inputs) {
            const std::optional<std::string> g = in.path.empty() ? std::nullopt : fileOf(in.path);
            if (!g || (out.what == "the settings rewrite" && in.what == "the settings file")) continue;
            for (const std::string& w : written)
                if (w == *g) return out.what + " " + out.path + " over " + in.what + " " + in.path;
        }
        for (const auto& [other, name] : earlier) {
            const std::string otherPart = throughTemporary(name->path) ? other + ".part" : "";
            for (const std::string& w : written)
                if (w == other || w == otherPart) return name->what + " " + name->path + " and " + out.path;
        }
        earlier.emplace_back(*f, &out);
    }
    return "";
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
    resolveUserPaths(&line, folder().root.string());
    const platform::RunFiles files = runFilesOf(line, folder().places);
    const std::string clash = platform::fileClash(files);
    if (!clash.empty()) {
        for (const char c : clash)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) fuzzing::broken("a clash is one printable line");
        return 0;
    }
    const std::string twice = namedTwice(line);
    if (!twice.empty()) fuzzing::broken("an accepted command line names one file twice", twice);
    return 0;
}
