// output/: files for the user: output files, their rules, PNG, screenshots.
//
// Files written for the user (screenshots, recordings). A regular file is
// written as TARGET.part beside its target and moved over it only when
// complete, so a failed or interrupted write never leaves a damaged file in
// its place; a device or pipe (/dev/null, /dev/full) is written directly.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // what names the file in error lines ("screenshot", "record file").
    bool open(const std::string& target, const char* what);
    bool isOpen() const { return file_ != nullptr; }
    std::FILE* stream() const { return file_; }
    // Writes one line and hands it to the system at once, so that a crash
    // leaves every line written so far in the .part file.
    bool writeLine(const std::string& line);
    // Flushes, closes and moves the file over its target.
    bool commit();
    // Closes without committing; the temporary is removed or, when keep is
    // true, left for the user (a partial recording is still worth having).
    void abandon(bool keep);

    // Records a failure found by the writer (the first reason is kept).
    void markFailed(const std::string& reason) { fail(reason); }

    const std::string& target() const { return target_; }
    const std::string& temporary() const { return temp_; }
    // "cannot write the WHAT TARGET: REASON" after a failure.
    const std::string& error() const { return error_; }
    bool failed() const { return !error_.empty(); }

  private:
    bool fail(const std::string& reason);

    std::string target_, temp_, error_;
    const char* what_ = "file";
    std::FILE* file_ = nullptr;
    bool direct_ = false;
};

// Writes the whole of bytes to target the same way, in one go: "" when
// written, else the error line; a failed write leaves no temporary behind.
std::string writeWholeFile(const std::string& target, const std::string& bytes, const char* what);

}  // namespace platform
