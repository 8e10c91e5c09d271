// Screenshots taken as their frames are presented, and the one flag that
// says some output for the user could not be written.
#include "platform/inspection.hpp"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/internal.hpp"

namespace platform {
namespace {

struct Inspection {
    std::vector<std::pair<std::uint64_t, std::string>> screenshots;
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
    inspection().screenshots.emplace_back(frame, path);
}

void takeScreenshots(std::uint64_t frame)
{
    for (const auto& [f, path] : inspection().screenshots) {
        std::string error;
        if (f == frame && !writePng(path, &error)) reportOutputFailure(error);
    }
}

void reportOutputFailure(const std::string& line)
{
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
