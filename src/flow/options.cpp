/*
 * Turns the argument list into a CommandLine and later answers what that line means for the
 * platform, the settings file and the sound. Parser walks the arguments with one shared index, and
 * a handler that takes a value moves this index on, so that the main loop does not meet the value
 * as an option. parseCommandLine then refuses combinations that contradict each other. Empty
 * strings and -1 stand for "not given"; platformOptions and soundVolume fill such gaps from the
 * settings, which must be loaded by then, whereas parsing needs no settings.
 */
#include "flow/options.hpp"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "flow/game.hpp"
#include "platform/replay/replay.hpp"
#include "platform/settings/settings.hpp"

namespace {

// Whole decimal numbers only: "12x", "" and "-3" are refused.
bool parseUnsigned(const std::string& text, std::uint64_t max, std::uint64_t* out)
{
    // The largest 64-bit number, 18446744073709551615, has 20 digits, so longer text is refused
    // unread; this also refuses a small number with many leading zeros.
    if (text.empty() || text.size() > 20) return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        std::uint64_t d = static_cast<std::uint64_t>(c - '0');
        // Tests v * 10 + d > max without computing it, as the product could wrap. With max 65535
        // and "65536", v is 6553 and d is 6: (65535 - 6) / 10 is 6552, so the text is refused,
        // while a last digit 5 gives 6553 and passes. max must be at least 9, or max - d could
        // wrap below zero.
        if (v > (max - d) / 10) return false;
        v = v * 10 + d;
    }
    *out = v;
    return true;
}

// Reads one argument list in one pass. The first failure ends it, with the text in *error and the
// fields set so far left in *line. argv, line and error are borrowed and must outlive the parser.
// A repeated option overwrites its earlier value, except --screenshot, which collects.
class Parser {
  public:
    Parser(int argc, const char* const* argv, CommandLine* line, std::string* error)
        : argc(argc), argv(argv), line(line), error(error)
    {
    }

    bool run()
    {
        for (i = 1; i < argc; ++i) {
            if (!option(argv[i])) return false;
        }
        return true;
    }

  private:
    // Returns false so that callers can write return fail(...). A later call replaces the text,
    // which lets --scale and --volume put their range in place of the general message from
    // number().
    bool fail(const std::string& why)
    {
        *error = why;
        return false;
    }

    // Takes the next argument whatever it looks like, so a word with a leading dash can be a
    // value. An empty argument is accepted here; path() and parseUnsigned refuse it for their own
    // options.
    bool value(const std::string& name, std::string* out)
    {
        if (i + 1 >= argc) return fail("option " + name + " needs a value");
        *out = argv[++i];
        return true;
    }

    bool number(const std::string& name, std::uint64_t max, std::uint64_t* out)
    {
        std::string text;
        if (!value(name, &text)) return false;
        if (!parseUnsigned(text, max, out))
            return fail("option " + name + ": bad number " + platform::quotedText(text));
        return true;
    }

    // An empty name must be refused, since an empty string in CommandLine means that the option
    // was not given.
    bool path(const std::string& name, std::string* out)
    {
        if (!value(name, out)) return false;
        if (out->empty()) return fail("option " + name + " needs a file name");
        return true;
    }

    // Splits at the first colon, so the file name may itself contain colons: "70:a:b.png" gives
    // frame 70 and file "a:b.png". An empty frame or an empty name is refused.
    bool screenshot()
    {
        std::string text;
        if (!value("--screenshot", &text)) return false;
        std::size_t colon = text.find(':');
        std::uint64_t frame = 0;
        if (colon == std::string::npos || colon + 1 >= text.size() ||
            !parseUnsigned(text.substr(0, colon), std::numeric_limits<std::uint64_t>::max(), &frame))
            return fail("option --screenshot wants N:FILE.png, not " + platform::quotedText(text));
        line->screenshots.emplace_back(frame, text.substr(colon + 1));
        return true;
    }

    // Takes two arguments, the stage and then the level. The stage has to be known first, as it
    // decides how many levels there are. line->warp is set last, so a failed option does not turn
    // the warp on.
    bool warp()
    {
        std::string stage;
        if (!value("--warp", &stage)) return false;
        if (stage == "easy")
            line->warpEasy = true;
        else if (stage == "hard")
            line->warpEasy = false;
        else
            return fail("option --warp: the stage is easy or hard, not " + platform::quotedText(stage));
        std::uint64_t level = 0;
        const std::uint64_t last = static_cast<std::uint64_t>(Game::stageLength(line->warpEasy ? TRUE : FALSE));
        if (!number("--warp", 99, &level)) return false;
        if (level < 1 || level > last)
            return fail("option --warp: the " + stage + " stage has levels 1 to " + std::to_string(last));
        line->warp = true;
        line->warpLevel = static_cast<int>(level);
        return true;
    }

    // A word of a fixed set, through the platform's parser of that set.
    template <typename T>
    bool choice(const std::string& name, bool (*parse)(const std::string&, T*), const char* words, std::string* out)
    {
        // The parsed value is dropped: parsing here is a check. The word itself is kept for
        // platformOptions to parse again, because an empty word must remain possible for "use the
        // setting".
        T parsed;
        if (!value(name, out)) return false;
        // Any case, as the settings file takes these words.
        const std::string given = *out;
        for (char& c : *out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!parse(*out, &parsed))
            return fail("option " + name + " is " + words + ", not " + platform::quotedText(given));
        return true;
    }

    // Gives two answers: *known says whether the option belongs to this group, the result whether
    // it was good. The caller must look at *known first, since a name outside the group also
    // returns true.
    bool presentation(const std::string& a, bool* known)
    {
        *known = true;
        if (a == "--pacing")
            return choice<platform::PacingMode>(a, platform::parsePacingMode, "auto, vsync or exact", &line->pacing);
        if (a == "--renderer")
            return choice<platform::Renderer>(a, platform::parseRenderer, "auto, gpu or cpu", &line->renderer);
        if (a == "--aspect") return choice<platform::Aspect>(a, platform::parseAspect, "4:3 or square", &line->aspect);
        if (a == "--scaling")
            return choice<platform::Scaling>(a, platform::parseScaling, "integer or fill", &line->scaling);
        if (a == "--refresh70") {
            line->refresh70 = true;
            return true;
        }
        *known = false;
        return true;
    }

    // --host [PORT] and --join HOST[:PORT].
    bool network(const std::string& a)
    {
        std::uint64_t port = 0;
        if (a == "--host") {
            line->host = true;
            // The port is optional, so the next argument is examined before it is taken. With
            // --host --seed 5 the parse fails, i stays, and --seed is read as the next option. A
            // number above 65535 is likewise left there and then reported as an unknown option.
            if (i + 1 < argc && parseUnsigned(argv[i + 1], 65535, &port)) {
                ++i;
                // Zero parses but is refused, because netPort 0 means that the setting decides.
                if (port < 1) return fail("option --host: the port is 1 to 65535");
                line->netPort = static_cast<int>(port);
            }
            return true;
        }
        if (!value(a, &line->join)) return false;
        // The last colon separates the port: "cave:7071" becomes join "cave" and netPort 7071. A
        // trailing colon fails, since the empty text after it is no number.
        const std::size_t colon = line->join.rfind(':');
        if (colon != std::string::npos) {
            if (!parseUnsigned(line->join.substr(colon + 1), 65535, &port) || port < 1)
                return fail("option --join wants HOST or HOST:PORT (1 to 65535), not " +
                            platform::quotedText(line->join));
            line->netPort = static_cast<int>(port);
            line->join.erase(colon);
        }
        // Catches an empty argument and also ":7071", whose host part is empty once the port is
        // cut off. An empty join would otherwise read as no network game.
        if (line->join.empty()) return fail("option --join needs the host's name or address");
        return true;
    }

    bool option(const std::string& a)
    {
        if (a == "--host" || a == "--join") return network(a);
        bool known = false;
        bool ok = presentation(a, &known);
        if (known) return ok;
        std::uint64_t n = 0;
        if (a == "--headless") {
            line->headless = true;
        } else if (a == "--frames") {
            if (!number(a, std::numeric_limits<std::uint64_t>::max(), &n)) return false;
            if (n < 1) return fail("option --frames: the count is 1 or more");
            if (n > platform::MAX_FRAME)
                return fail("option --frames: the count is at most " + std::to_string(platform::MAX_FRAME) +
                            " (23 months of play)");
            line->frames = n;
        } else if (a == "--hash-every") {
            if (!number(a, std::numeric_limits<std::uint64_t>::max(), &n)) return false;
            line->hashEvery = n;
        } else if (a == "--seed") {
            // The limit of unsigned makes the cast below lossless. hasSeed is kept apart, because
            // 0 is a valid seed and cannot mark a missing one.
            if (!number(a, std::numeric_limits<unsigned>::max(), &n)) return false;
            line->hasSeed = true;
            line->seed = static_cast<unsigned>(n);
        } else if (a == "--input") {
            return path(a, &line->input);
        } else if (a == "--record") {
            return path(a, &line->record);
        } else if (a == "--timedemo") {
            return path(a, &line->timedemo);
        } else if (a == "--screenshot") {
            return screenshot();
        } else if (a == "--fullscreen") {
            line->fullscreen = true;
        } else if (a == "--scale") {
            // A minus sign is refused by the number parser, so -1 stays free to mean that no scale
            // was given. The same holds for --volume.
            if (!number(a, 64, &n)) return fail("option --scale: the factor is 0 (4 or the largest that fits) to 64");
            line->scale = static_cast<int>(n);
        } else if (a == "--data") {
            return path(a, &line->data);
        } else if (a == "--no-sound") {
            line->noSound = true;
        } else if (a == "--wav") {
            return path(a, &line->wav);
        } else if (a == "--volume") {
            if (!number(a, 100, &n)) return fail("option --volume: the volume is 0 to 100");
            line->volume = static_cast<int>(n);
        } else if (a == "--warp") {
            return warp();
        } else if (a == "--config") {
            return path(a, &line->config);
        } else if (a == "--no-config") {
            line->noConfig = true;
        } else if (a == "--write-config") {
            line->writeConfig = true;
        } else if (a == "--help" || a == "-h") {
            line->help = true;
        } else if (a == "--version") {
            line->version = true;
        } else {
            return fail("unknown option " + platform::quotedText(a) + " (try --help)");
        }
        return true;
    }

    int argc;
    const char* const* argv;
    CommandLine* line;
    std::string* error;
    // Index of the argument being read. It is a member so that value() and network() can step it
    // past what they consume.
    int i = 1;
};

}  // namespace

// Resets *line first, so a reused object keeps nothing from an earlier parse. error may be null:
// the parser writes into the local why, which is copied out on failure. The checks run in order
// and the first that matches decides.
bool parseCommandLine(int argc, const char* const* argv, CommandLine* line, std::string* error)
{
    *line = CommandLine();
    std::string why;
    Parser parser(argc, argv, line, &why);
    if (parser.run()) {
        // Help and version win over contradictions between options, but not over an option that
        // failed to parse.
        if (line->help || line->version) {
            return true;
        } else if (line->noConfig && (!line->config.empty() || line->writeConfig)) {
            why = "--no-config reads no settings file: it goes with neither --config nor --write-config";
        } else if (line->writeConfig) {
            // Nothing is played in this case, so the checks on replays, sound and network below do
            // not apply.
            return true;
        } else if (!line->timedemo.empty() && !line->input.empty()) {
            why = "--timedemo and --input both name a script: give one";
        } else if (line->noSound && !line->wav.empty()) {
            why = "--no-sound makes no sound for --wav to write: give one";
        } else if (!line->timedemo.empty() && !line->record.empty()) {
            why = "--timedemo replays a script; it cannot also --record";
        } else if (line->host && !line->join.empty()) {
            why = "--host and --join: a machine either hosts the network game or joins one";
        } else if ((line->host || !line->join.empty()) && !line->timedemo.empty()) {
            why = "--timedemo replays a script alone; it cannot play a network game";
        } else if (line->headless && line->frames == 0 && line->input.empty() && line->timedemo.empty()) {
            // Nobody could ever end it: no window to close, no keys.
            why = "--headless needs an end: give --frames N, --input FILE or --timedemo FILE";
        } else {
            return true;
        }
    }
    if (error) *error = why;
    return false;
}

std::string resolveUserPath(const std::string& path, const std::string& startDirectory)
{
    // An empty path means "not given" and must stay empty; joined to the directory it would become
    // the directory itself and look like a named file.
    if (path.empty()) return path;
    // Not normalised: "a/../b" must mean what the system makes of it when a
    // is a link.
    return (std::filesystem::path(startDirectory) / path).string();
}

void resolveUserPaths(CommandLine* line, const std::string& startDirectory)
{
    // This list has to hold every single path field of CommandLine. One left out would be looked
    // up in the data directory after the game has changed into it.
    for (std::string* path : {&line->input, &line->record, &line->timedemo, &line->data, &line->config, &line->wav})
        *path = resolveUserPath(*path, startDirectory);
    for (auto& shot : line->screenshots) shot.second = resolveUserPath(shot.second, startDirectory);
}

namespace {

// --timedemo implies a headless run without setting line.headless, so the functions below ask here
// instead of reading the field.
bool headlessRun(const CommandLine& line)
{
    return line.headless || !line.timedemo.empty();
}

}  // namespace

std::string settingsFileFor(const CommandLine& line)
{
    // An explicit --config wins even in a headless run, where the settings would otherwise be
    // skipped.
    if (!line.config.empty()) return line.config;
    // A test or a replay never depends on the player's own settings.
    if (line.noConfig || headlessRun(line)) return "";
    return platform::defaultSettingsFile();
}

bool remembersWindowState(const CommandLine& line)
{
    // A file named by --config is read but gets no window state. When this is true,
    // settingsFileFor gives the player's default file.
    return line.config.empty() && !line.noConfig && !headlessRun(line);
}

platform::Options platformOptions(const CommandLine& line)
{
    platform::Options o;
    o.backend = headlessRun(line) ? platform::Backend::Headless : platform::Backend::Window;
    const platform::Settings& s = platform::settings();
    // The command line can turn this setting on but not off; refresh70 below is merged in the same
    // way.
    o.fullscreen = line.fullscreen || s.flag("window.fullscreen");
    o.scale = line.scale >= 0 ? line.scale : s.number("window.scale");
    // A timedemo runs unpaced and takes the same script slot as --input. parseCommandLine refuses
    // the two together, so neither hides the other.
    o.paced = line.timedemo.empty();
    o.inputScript = line.timedemo.empty() ? line.input : line.timedemo;
    o.recordScript = line.record;
    // The settings table allows only the words these parse.
    auto word = [&](const std::string& given, const char* key) { return given.empty() ? s.word(key) : given; };
    platform::parsePacingMode(word(line.pacing, "display.pacing"), &o.pacing);
    platform::parseRenderer(word(line.renderer, "display.renderer"), &o.renderer);
    platform::parseAspect(word(line.aspect, "display.aspect"), &o.aspect);
    platform::parseScaling(word(line.scaling, "display.scaling"), &o.scaling);
    o.refresh70 = line.refresh70 || s.flag("display.refresh70");
    // Sound needs both sides to agree: either --no-sound or the setting is enough to silence it.
    o.sound = !line.noSound && s.flag("audio.sound");
    o.soundCapture = line.wav;
    return o;
}

int soundVolume(const CommandLine& line)
{
    // A typed 0 counts as given and is passed on, not replaced by the setting.
    return line.volume >= 0 ? line.volume : platform::settings().number("audio.volume");
}

// One group per concern, so that a new option joins the group it belongs to.
std::string usageText(const char* program)
{
    std::string p = program ? program : "soulrescue";
    return "Usage: " + p +
           " [OPTION]...\n"
           "Play Soul Rescue, a scrolling cave shooter for one or two players.\n"
           "\n"
           "Window:\n"
           "  --fullscreen           start in fullscreen (Alt+Enter toggles)\n"
           "  --scale N              window scale factor, 1 to 64; 0: 4 or the largest that fits\n"
           "  --pacing MODE          auto (default): in step with a 70 Hz display, else the latest\n"
           "                         picture at each refresh; vsync: every step in sync (70 Hz or\n"
           "                         variable-refresh displays); exact: own 70 Hz clock, no vsync.\n"
           "                         On a 60 Hz monitor keep auto; the game always steps 70 a second\n"
           "  --refresh70            fullscreen asks the display for a 70 Hz mode, if it has one\n"
           "  --aspect A             4:3 (default, as the CRT showed it) or square pixels\n"
           "  --scaling S            integer (default, sharp, black borders) or fill (sharp bilinear)\n"
           "  --renderer R           auto (default), gpu (textures) or cpu (drawn into the window)\n"
           "\n"
           "Game:\n"
           "  --data DIR             read the game's data below DIR\n"
           "  --warp STAGE LEVEL     start the first game at LEVEL (1..9) of STAGE (easy, hard)\n"
           "\n"
           "Replays and tests:\n"
           "  --headless             no window; pictures stay in memory\n"
           "  --frames N             show frames 0 to N, then end as F10 would (N >= 1)\n"
           "  --hash-every N         print a hash of the picture and palette every N frames\n"
           "  --seed S               fix the random generator\n"
           "  --input FILE           replay the key events of a script\n"
           "  --record FILE          write the keys pressed into a script\n"
           "  --screenshot N:FILE    write frame N as a PNG (may be repeated)\n"
           "  --timedemo FILE        replay a script headless, unpaced; print the speed\n"
           "\n"
           "Network game (two machines, one ship each):\n"
           "  --host [PORT]          wait for the other player on UDP port PORT (default 7070)\n"
           "  --join HOST[:PORT]     join the game hosted by HOST\n"
           "\n"
           "Sound:\n"
           "  --no-sound             no sound, no audio device\n"
           "  --wav FILE             write the sound of the run into a WAV file\n"
           "  --volume N             sound volume, 0 to 100 (default: the setting, 100)\n"
           "\n"
           "Settings:\n"
           "  --config FILE          settings from FILE, not ~/.config/soulrescue/soulrescue.ini\n"
           "  --no-config            read no settings file\n"
           "  --write-config         write the settings file with every default, then end\n"
           "\n"
           "Information:\n"
           "  -h, --help             show this help and exit\n"
           "  --version              show the version and exit\n"
           "\n"
           "Keys: 1 one player, 2 two players, S stage, Escape back or quit, F10 quit,\n"
           "      P pause, F6 frame rate, F7 effects, F8 retrace wait, M mute, F11 pacing meter,\n"
           "      F12 screenshot;\n"
           "      player 1: cursor keys and Ctrl; player 2: F C Z X and Space;\n"
           "      pads: D-pad or stick, south or right shoulder fire, Start pause (1/2 on the title),\n"
           "      Back Escape; keys of your choice in the settings file\n"
           "The manual page soulrescue(6) tells more.\n";
}

std::string toolsUsageText(const char* program)
{
    std::string p = program ? program : "soulrescue-tools";
    return "Usage: " + p +
           " ARG          compile the sprite sets and animations of the pool\n"
           "       " +
           p +
           " ARG1 ARG2    add 2 to every pixel of the pool image marble\n"
           "       " +
           p +
           " [OPTION]...  with no argument or three and more, play the game\n"
           "Both tools work below the current directory: sprpool/ holds the sources,\n"
           "sprites/ receives the compiled sets. -h or --help alone prints this help.\n";
}

#ifndef SR_VERSION
// The build may define the version itself. It must be a quoted literal, since versionText joins it
// with its neighbours at compile time.
#define SR_VERSION "0.0.0"
#endif

std::string versionText()
{
    // Without a version from the build this is "soulrescue 0.0.0" and a newline. startNetworkGame
    // strips the newline before it offers the text in the handshake.
    return "soulrescue " SR_VERSION "\n";
}
