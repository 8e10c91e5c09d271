// The recording: every key delivered, live or scripted, as a script line,
// written beside its file and moved over it when the run ends.
#include <memory>
#include <string>

#include "platform/internal.hpp"
#include "platform/output/output_file.hpp"
#include "platform/replay/inspection.hpp"
#include "platform/replay/replay.hpp"

namespace platform {
namespace {

std::unique_ptr<OutputFile>& recording()  // open from startRecording to shutdown
{
    static std::unique_ptr<OutputFile> file;
    return file;
}

// A recording that fails keeps what it has written in its .part file.
void recordFailed(OutputFile& file)
{
    std::string line = file.error();
    if (!file.temporary().empty() && file.temporary() != file.target())
        line += " (the keys recorded so far are in " + file.temporary() + ")";
    file.abandon(true);
    reportOutputFailure(line);
}

}  // namespace

bool startRecording(unsigned seed)
{
    std::unique_ptr<OutputFile>& file = recording();
    const std::string& path = currentOptions().recordScript;
    if (path.empty() || file) return true;
    file = std::make_unique<OutputFile>();
    if (!file->open(path, "record file") || !file->writeLine("seed " + std::to_string(seed))) {
        recordFailed(*file);
        return false;
    }
    return true;
}

void recordKey(KeyCode key, bool down)
{
    std::unique_ptr<OutputFile>& file = recording();
    if (!file || !file->isOpen()) return;
    if (!file->writeLine(formatScriptEvent(ScriptEvent{framesPresented(), down, key}))) recordFailed(*file);
}

void finishRecord()
{
    std::unique_ptr<OutputFile>& file = recording();
    if (file && file->isOpen() && !file->commit()) recordFailed(*file);
    file.reset();
}

}  // namespace platform
