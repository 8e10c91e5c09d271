// The one rule for every file the game writes for the user: no output over a
// file the run reads, over another output, into the data folder in use or
// onto the running program. The entry checks the whole command line with it
// before anything runs; an output decided later (the window's screenshot key,
// a recording started during play) asks the same rule about itself.
#pragma once

#include <string>
#include <vector>

namespace platform {

// A file of the run as a message names it: the option and its value
// ("--screenshot 5:/tmp/x.png"), or what it is ("the settings file ...").
struct RunFile {
    std::string name;  // without the path, e.g. "--record" or "--screenshot 5:"
    std::string path;  // absolute
    // An output that rewrites one of the inputs by design (the settings file
    // at exit) gives that input's name here; the two are not a clash.
    std::string rewrites;
};

struct RunFiles {
    std::vector<RunFile> inputs;
    std::vector<RunFile> outputs;
    std::string dataFolder;  // the folder the game reads its data from ("" if none)
    std::string executable;  // the running program ("" if unknown)
};

// The first clash among these files, as one line naming both ("" when
// none). Two names are one file when they are the same inode, or, where a
// file does not exist yet, when they resolve to the same path. A regular
// output is written as PATH.part first, so that name counts as the output's
// too. The null device may take any number of outputs.
std::string fileClash(const RunFiles& files);

// The files of this run, kept for outputs decided later; cleared by passing
// an empty set.
void keepRunFiles(const RunFiles& files);
// Whether a new output may be written at path, checked against the kept
// files: "" when it may, else one line naming the clash. A folder that
// will receive new files is checked as a whole.
std::string laterOutputClash(const RunFile& output);

}  // namespace platform
