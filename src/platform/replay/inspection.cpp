// Screenshots taken as their frames are presented, and the one flag that
// says some output for the user could not be written.
#include "platform/replay/inspection.hpp"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/internal.hpp"

namespace platform {
namespace {

struct Screenshot {
    std::uint64_t frame;
    std::string path;
    // Set once the frame has come up, even if the write then failed, so the closing report does
    // not name it again.
    bool tried = false;
};

struct Inspection {
    std::vector<Screenshot> screenshots;
    bool outputFailed = false;
};

Inspection& inspection()
{
    static Inspection i;
    return i;
}

}  // namespace

void resetInspection()
{
    // An output failure outlives the run that had it.
    inspection().screenshots.clear();
}

void addScreenshot(std::uint64_t frame, const std::string& path)
{
    inspection().screenshots.push_back({frame, path});
}

void takeScreenshots(std::uint64_t frame)
{
    for (Screenshot& shot : inspection().screenshots) {
        // The loop runs on after a match or a failed write, since several screenshots may ask for
        // the same frame.
        if (shot.frame != frame) continue;
        shot.tried = true;
        std::string error;
        if (!writePng(shot.path, &error)) reportOutputFailure(error);
    }
}

void reportMissedScreenshots()
{
    const std::uint64_t shown = framesPresented();
    // Frames count from 0, so after 100 shown the last is 99. Zero is handled apart because shown
    // - 1 would wrap round in the unsigned type.
    const std::string end = shown == 0 ? "before its first frame" : "at frame " + std::to_string(shown - 1);
    for (Screenshot& shot : inspection().screenshots) {
        if (shot.tried) continue;
        // Marked here too, so that a second call does not report the same screenshot twice.
        shot.tried = true;
        reportOutputFailure("cannot write the screenshot " + shot.path + ": its frame " + std::to_string(shot.frame) +
                            " was never shown (the run ended " + end + ")");
    }
}

void reportOutputFailure(const std::string& line)
{
    // Stays set through later successes and through resetInspection, until clearOutputFailure
    // lowers it.
    inspection().outputFailed = true;
    std::fprintf(stderr, "soulrescue: %s\n", line.c_str());
}

void clearOutputFailure()
{
    inspection().outputFailed = false;
}

bool outputFailed()
{
    return inspection().outputFailed;
}

}  // namespace platform
