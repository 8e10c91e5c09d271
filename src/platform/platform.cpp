// The dispatcher: state both realisations share (picture, DAC, key handler,
// frame count, scripts) and the choice between window and headless.
#include "platform/platform.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/headless/virtual_clock.hpp"
#include "platform/output_file.hpp"
#include "platform/sdl/sdl_display.hpp"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t MICROS_PER_SECOND = 1000000;
// The retrace counts as on for this long from the start of each period; pollRealRetrace reports it
// off for the rest.
constexpr std::uint64_t RETRACE_MICROS = 1400;
// Waits sleep to this close to the retrace and then once more, so that the
// oversleep of one long sleep cannot miss the 1.4 ms window.
constexpr std::uint64_t WAKE_EARLY_MICROS = 500;
// A poll that finds the retrace still on after the previous one did waits
// this long, so waiting for the retrace to end does not spin.
constexpr std::uint64_t RETRACE_POLL_MICROS = 100;

// One instance, reached through state(), holds the whole session. The defaults here are also what
// shutdown goes back to, so a new field is reset there unless it is carried over by hand.
struct State {
    Backend backend = Backend::Headless;
    Options options;
    std::string error;
    int mode = 3;
    std::vector<unsigned char> picture = std::vector<unsigned char>(PICTURE_BYTES, 0);
    // 256 registers of red, green and blue, each component 0 to 63 because writeDacEntries masks
    // it.
    std::vector<unsigned char> dac = std::vector<unsigned char>(768, 0);
    unsigned char pelMask = 0xFF;
    KeyByteHandler handler = nullptr;
    bool quit = false;
    std::uint64_t frames = 0;
    // 0 means no limit.
    std::uint64_t frameLimit = 0;
    std::vector<std::pair<std::uint64_t, std::string>> screenshots;
    InputScript script;
    // Index of the first script event not yet delivered.
    std::size_t nextEvent = 0;
    headless::VirtualClock virtualClock;
    Clock::time_point epoch = Clock::now();
    // The period taken by the last present. With -1 the first present may take period 0.
    std::int64_t lastPeriod = -1;
    bool lastPollInRetrace = false;
    std::unique_ptr<OutputFile> record;   // open from recordSeed to shutdown
    bool outputFailed = false;
};

State& state()
{
    static State s;
    return s;
}

// ---- real time (window realisation) ----

std::uint64_t nowMicros()
{
    auto d = Clock::now() - state().epoch;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
}

// Rounds down, while periodStart rounds up, so the two agree at the borders. If RETRACE_HZ is 70,
// period 1 starts at 1000069 / 70 = 14286; periodAt(14286) is 1 and periodAt(14285) is 0. A start
// rounded down to 14285 would still lie in period 0.
std::int64_t periodAt(std::uint64_t micros)
{
    return static_cast<std::int64_t>(micros * RETRACE_HZ / MICROS_PER_SECOND);
}

std::uint64_t periodStart(std::int64_t period)
{
    std::uint64_t p = static_cast<std::uint64_t>(period);
    return (p * MICROS_PER_SECOND + RETRACE_HZ - 1) / RETRACE_HZ;
}

void sleepUntilMicros(std::uint64_t micros)
{
    std::this_thread::sleep_until(state().epoch + std::chrono::microseconds(micros));
}

// Gives each present a period of its own. If the last was 10 and the clock is still in 10, it
// waits for the start of 11; if the clock is already in 14, it takes 14 at once and the periods
// between are skipped, not caught up.
void paceRealTime()
{
    State& s = state();
    std::int64_t current = periodAt(nowMicros());
    std::int64_t target = std::max(s.lastPeriod + 1, current);
    // Without pacing nothing sleeps, but the period number still advances by at least one per
    // present and may run ahead of the clock.
    if (target > current && s.options.paced) sleepUntilMicros(periodStart(target));
    s.lastPeriod = target;
}

bool pollRealRetrace()
{
    State& s = state();
    std::uint64_t now = nowMicros();
    std::int64_t period = periodAt(now);
    // The unsigned difference cannot wrap, since the start of the period holding now is never
    // after now.
    bool inRetrace = now - periodStart(period) < RETRACE_MICROS;
    if (inRetrace) {
        if (s.lastPollInRetrace) std::this_thread::sleep_for(std::chrono::microseconds(RETRACE_POLL_MICROS));
    } else {
        std::uint64_t next = periodStart(period + 1);
        // With the next retrace at 14286 and now at 2000, the sleep ends at 13786; a poll from
        // there has 500 left and sleeps to 14286 itself. The result was settled before the sleep,
        // so the caller still gets false and has to poll again to see the retrace.
        sleepUntilMicros(next - now > 2 * WAKE_EARLY_MICROS ? next - WAKE_EARLY_MICROS : next);
    }
    s.lastPollInRetrace = inRetrace;
    return inRetrace;
}

// ---- keys ----

void deliver(KeyCode key, bool down)
{
    unsigned char bytes[6];
    int n = keyBytes(key, down, bytes);
    // Copied once, so all bytes of one key go to the same handler even if it is replaced or
    // removed while they are delivered.
    KeyByteHandler h = state().handler;
    if (!h) return;
    for (int i = 0; i < n; ++i) h(bytes[i]);
}

// The flag stays set through shutdown, so a failure while the recording is being finished can
// still be read afterwards; the next init clears it.
void reportOutputFailure(const std::string& line)
{
    state().outputFailed = true;
    std::fprintf(stderr, "soulrescue: %s\n", line.c_str());
}

// A recording that fails keeps what it has written in its .part file.
void recordFailed(OutputFile& file)
{
    std::string line = file.error();
    // The hint is added only when the keys went to a file other than the target.
    if (!file.temporary().empty() && file.temporary() != file.target())
        line += " (the keys recorded so far are in " + file.temporary() + ")";
    file.abandon(true);
    reportOutputFailure(line);
}

// Stamps the key with the count of pictures presented so far, the same count deliverScript
// compares with, so a replay delivers it at the same point. Does nothing unless a recording is
// open.
void record(KeyCode key, bool down)
{
    State& s = state();
    if (!s.record || !s.record->isOpen()) return;
    if (!s.record->writeLine(formatScriptEvent(ScriptEvent{s.frames, down, key}))) recordFailed(*s.record);
}

// Delivers what is due and stops at the first later event, so it relies on events in ascending
// frame order. With events at 5, 5 and 9 and a count of 5, the first two go out and the third
// waits.
void deliverScript()
{
    State& s = state();
    while (s.nextEvent < s.script.events.size() && s.script.events[s.nextEvent].frame <= s.frames) {
        // The index moves on before the key is delivered, so a handler that pumps events again
        // does not get this event twice.
        const ScriptEvent& e = s.script.events[s.nextEvent++];
        // Recorded with the live keys, so the recording replays the whole game.
        record(e.key, e.down);
        deliver(e.key, e.down);
    }
}

// Expects the picture to be stored already, because writePng encodes lastPicture. A failure is
// reported and the remaining screenshots are still tried.
void takeScreenshots(std::uint64_t frame)
{
    for (const auto& [f, path] : state().screenshots) {
        std::string error;
        if (f == frame && !writePng(path, &error)) reportOutputFailure(error);
    }
}

void finishRecord()
{
    State& s = state();
    if (s.record && s.record->isOpen() && !s.record->commit()) recordFailed(*s.record);
    // Cleared whether or not the commit worked, since recordSeed opens nothing while a recording
    // object exists.
    s.record.reset();
}

// Bounded: a device, a pipe or a directory named as a script is refused
// rather than read for ever.
std::string tooLargeForAScript()
{
    return "larger than " + std::to_string(MAX_SCRIPT_BYTES / (1024 * 1024)) + " MB";
}

// Why this open file cannot be read as a script, "" when it can.
std::string unreadableScript(int fd)
{
    struct stat st {};
    // Asks about the open descriptor, not the path, so the file checked is the very one that is
    // read.
    if (fstat(fd, &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "a directory, not a script";
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    if (static_cast<std::uint64_t>(st.st_size) > MAX_SCRIPT_BYTES) return tooLargeForAScript();
    return "";
}

bool readScriptFile(const std::string& path, std::string* text, std::string* error)
{
    // Without O_NONBLOCK, opening a pipe that has no writer would block here, before
    // unreadableScript could refuse it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    *error = unreadableScript(fd);
    text->clear();
    char buffer[65536];
    // An empty error keeps the loop going. End of file leaves by the break; a read interrupted by
    // a signal sets no error and is tried again.
    while (error->empty()) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0 && errno != EINTR) *error = std::strerror(errno);
        if (got <= 0) continue;
        // Also when it grows while being read.
        if (text->size() + static_cast<std::size_t>(got) > MAX_SCRIPT_BYTES)
            *error = tooLargeForAScript();
        else
            text->append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return error->empty();
}

}  // namespace

// ---- start-up ----

bool init(const Options& options)
{
    // Ends any earlier session and resets the state, so screenshots, the frame limit and the key
    // handler have to be set after init, not before.
    shutdown();
    State& s = state();
    s.options = options;
    s.outputFailed = false;
    // Read before the window system starts, so a bad script fails without starting it.
    if (!options.inputScript.empty()) {
        std::string error;
        if (!loadInputScript(options.inputScript, &error)) {
            s.error = error;
            return false;
        }
    }
    if (options.backend == Backend::Sdl) {
        std::string error;
        if (!sdl::start(&error)) {
            s.error = error;
            return false;
        }
        // Set only once the start has succeeded, because shutdown stops SDL whenever this is the
        // backend.
        s.backend = Backend::Sdl;
    }
    // Time spent starting up does not count towards the clock.
    s.epoch = Clock::now();
    return true;
}

void shutdown()
{
    State& s = state();
    // Has to come before the flag is copied below, as a failed commit sets it.
    finishRecord();
    if (s.backend == Backend::Sdl) sdl::stop();
    std::string error = s.error;
    const bool outputFailed = s.outputFailed;
    // Everything goes back to its default; only the last error and the output flag are carried
    // across, so they can be read after shutdown.
    s = State();
    s.error = error;
    s.outputFailed = outputFailed;
}

Backend backend()
{
    return state().backend;
}

const std::string& lastError()
{
    return state().error;
}

// ---- display ----

bool setVideoMode(int biosMode)
{
    State& s = state();
    if (biosMode != 0x13 && biosMode != 3) {
        s.error = "unknown video mode " + std::to_string(biosMode);
        return false;
    }
    if (s.backend == Backend::Sdl) {
        if (biosMode == 0x13) {
            std::string error;
            if (!sdl::openWindow(s.options.fullscreen, s.options.scale, &error)) {
                s.error = error;
                return false;
            }
        } else {
            sdl::closeWindow();
        }
    }
    // Reached only on success: if the window cannot be opened, the old mode stays.
    s.mode = biosMode;
    return true;
}

int videoMode()
{
    return state().mode;
}

bool inVerticalRetrace()
{
    State& s = state();
    // In the window this poll may sleep, so a loop waiting on it does not spin.
    if (s.backend == Backend::Sdl) return pollRealRetrace();
    return s.virtualClock.pollRetrace();
}

void presentPicture(const unsigned char* picture)
{
    State& s = state();
    // Frames 0 to the limit are shown; what the game presents on its way out
    // after the one frame past the quit request is not.
    if (s.frameLimit != 0 && s.frames > s.frameLimit) return;
    if (s.backend == Backend::Sdl)
        paceRealTime();
    else
        s.virtualClock.present();
    // Runs before the frame count rises, so keys handled here are recorded with the number of the
    // picture about to be shown.
    pumpEvents();
    // The caller's buffer must hold PICTURE_BYTES bytes. The copy is what the screenshots below
    // are made from.
    std::copy(picture, picture + PICTURE_BYTES, s.picture.begin());
    if (s.backend == Backend::Sdl) {
        std::uint32_t palette[256];
        // Worked out anew for each present, so DAC and mask changes since the last one apply to
        // the whole picture.
        paletteArgb(palette);
        sdl::show(picture, palette);
    }
    takeScreenshots(s.frames);
    hashPresentedFrame(s.frames);
    ++s.frames;
    // With a limit of 3, frame 2 raises the count to 3 and asks to quit; frame 3 is still shown
    // and makes it 4, after which the check at the top returns early.
    if (s.frameLimit != 0 && s.frames >= s.frameLimit) s.quit = true;
}

void writeDacEntries(int first, int count, const unsigned char* triples)
{
    State& s = state();
    // The DAC index wraps at 256 as the hardware's does.
    for (int i = 0; i < count; ++i) {
        // Starting at 254, four entries go to registers 254, 255, 0 and 1.
        int reg = (first + i) & 255;
        for (int c = 0; c < 3; ++c) s.dac[reg * 3 + c] = triples[i * 3 + c] & 63;
    }
}

void setPelMask(unsigned char mask)
{
    state().pelMask = mask;
}

std::uint32_t millisecondClock()
{
    State& s = state();
    // The 32-bit value wraps to 0 after about 49.7 days.
    if (s.backend == Backend::Sdl) return static_cast<std::uint32_t>(nowMicros() / 1000);
    return s.virtualClock.milliseconds();
}

void paletteArgb(std::uint32_t out[256])
{
    const State& s = state();
    for (int i = 0; i < 256; ++i) {
        // The mask applies to the pixel value before the lookup: with 0x0F, pixel 0x1F shows
        // register 15.
        int reg = i & s.pelMask;
        std::uint32_t r = widenDac(s.dac[reg * 3]);
        std::uint32_t g = widenDac(s.dac[reg * 3 + 1]);
        std::uint32_t b = widenDac(s.dac[reg * 3 + 2]);
        out[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
}

void convertPicture(const unsigned char* picture, const std::uint32_t palette[256], std::uint32_t* out)
{
    // Eight pixels per step from one 64-bit load: this runs once per frame.
    static_assert(PICTURE_BYTES % 8 == 0);
    for (int i = 0; i < PICTURE_BYTES; i += 8) {
        std::uint64_t eight;
        // A copy rather than a pointer cast, since the picture need not be aligned for 64-bit
        // access.
        std::memcpy(&eight, picture + i, 8);
        // Takes the lowest byte first, which is picture order on a little-endian machine.
        for (int k = 0; k < 8; ++k) out[i + k] = palette[(eight >> (8 * k)) & 0xFF];
    }
}

// ---- keyboard ----

void installKeyHandler(KeyByteHandler handler)
{
    state().handler = handler;
}

void removeKeyHandler()
{
    state().handler = nullptr;
}

KeyByteHandler keyHandler()
{
    return state().handler;
}

// ---- input scripts ----

bool loadInputScript(const std::string& path, std::string* error)
{
    std::string text, why;
    if (!readScriptFile(path, &text, &why)) {
        if (error) *error = "cannot read the input script " + path + ": " + why;
        return false;
    }
    if (!loadInputScriptText(text, &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return true;
}

bool loadInputScriptText(const std::string& text, std::string* error)
{
    // Parsed into a local, so text that does not parse leaves the loaded script and its position
    // untouched.
    InputScript script;
    if (!parseInputScript(text, &script, error)) return false;
    State& s = state();
    s.script = std::move(script);
    // Events are frame-relative: those already due are delivered at the next pump.
    s.nextEvent = 0;
    return true;
}

bool scriptSeed(unsigned* seed)
{
    const State& s = state();
    if (!s.script.hasSeed) return false;
    if (seed) *seed = s.script.seed;
    return true;
}

// Takes the last event as the latest. 0 can mean an empty script or one whose events are all at
// frame 0.
std::uint64_t scriptLastFrame()
{
    const State& s = state();
    return s.script.events.empty() ? 0 : s.script.events.back().frame;
}

bool recordSeed(unsigned seed)
{
    State& s = state();
    // Success also when no recording was asked for or one exists already, so a later seed in the
    // same session is not written.
    if (s.options.recordScript.empty() || s.record) return true;
    s.record = std::make_unique<OutputFile>();
    if (!s.record->open(s.options.recordScript, "record file") ||
        !s.record->writeLine("seed " + std::to_string(seed))) {
        recordFailed(*s.record);
        return false;
    }
    return true;
}

// ---- a modern machine ----

void pumpEvents()
{
    State& s = state();
    if (s.backend == Backend::Sdl) {
        std::vector<sdl::KeyEvent> keys;
        bool quit = false;
        sdl::pump(&keys, &quit);
        if (quit) s.quit = true;
        // Live keys go out before the script's, and each is recorded before it is delivered.
        for (const sdl::KeyEvent& k : keys) {
            record(k.key, k.down);
            deliver(k.key, k.down);
        }
    }
    deliverScript();
}

bool quitRequested()
{
    return state().quit || quitSignal() != 0;
}

void requestQuit()
{
    state().quit = true;
}

std::uint64_t framesPresented()
{
    return state().frames;
}

// ---- inspection ----

const std::vector<unsigned char>& lastPicture()
{
    // A reference to the shared buffer: the next present overwrites what it shows.
    return state().picture;
}

const std::vector<unsigned char>& currentDac()
{
    return state().dac;
}

unsigned char currentPelMask()
{
    return state().pelMask;
}

void addScreenshot(std::uint64_t frame, const std::string& path)
{
    // Frames count from 0 and are matched exactly as they are presented, so one already past is
    // not taken.
    state().screenshots.emplace_back(frame, path);
}

void setFrameLimit(std::uint64_t frames)
{
    state().frameLimit = frames;
}

bool outputFailed()
{
    return state().outputFailed;
}

}  // namespace platform
