/*
 * Decides whether files about to be written would collide with the game's data folder, the running
 * program, the files a run reads, or each other. Each output is first turned into a Written, which
 * holds the identity on disk of its target and of its temporary, and clashOf then compares that
 * with everything else and returns the first complaint as text. fileClash checks a whole set this
 * way, while laterOutputClash checks one new output against the set last stored by keepRunFiles.
 * An empty string means no clash throughout, and the checks themselves write nothing to the disk.
 */
#include "platform/output/run_files.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace platform {
namespace {

// What a name stands for on the disk at the moment of the check.
struct Identity {
    // Stays false whenever stat fails, whatever the reason; device and inode mean something only
    // when it is true.
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool nullDevice = false;
    bool regular = false;
    fs::path resolved;  // links and "..", as far as the path exists, followed
};

// Links are followed in the part of the path that exists and the rest is appended: with /tmp/l
// linking to /srv, /tmp/l/new.png gives /srv/new.png. If that fails, the path is only made
// absolute and tidied as text.
fs::path resolvedPath(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::weakly_canonical(path, ec);
    if (ec) p = fs::absolute(path, ec).lexically_normal();
    return p;
}

Identity identify(const std::string& path)
{
    Identity id;
    id.resolved = resolvedPath(path);
    struct stat st {};
    // The resolved path is already filled in, so sameFile can still compare a name that does not
    // exist yet.
    if (::stat(path.c_str(), &st) != 0) return id;
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.regular = S_ISREG(st.st_mode);
    struct stat null {};
    // Compared by device number and not by name, so a link to the null device or another node for
    // it counts as well.
    id.nullDevice = S_ISCHR(st.st_mode) && ::stat("/dev/null", &null) == 0 && null.st_rdev == st.st_rdev;
    return id;
}

// The inode comparison also finds hard links, whose paths differ. It needs both files to exist;
// otherwise the resolved paths decide.
bool sameFile(const Identity& a, const Identity& b)
{
    if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
    return a.resolved == b.resolved;
}

// A name as typed, but no control byte reaches the terminal.
std::string printable(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Works on the unsigned value, so bytes from 0x80 up pass unchanged and UTF-8 names stay
        // readable. An escape byte, 0x1B, comes out as the four characters \x1b.
        if (u >= 0x20 && u != 0x7F) {
            out += c;
        } else {
            out += "\\x";
            out += "0123456789abcdef"[u >> 4];
            out += "0123456789abcdef"[u & 15];
        }
    }
    return out;
}

std::string shown(const RunFile& f)
{
    // A name such as "--screenshot 5:" is followed directly by its path, while "--record" gets a
    // space between.
    const bool joined = !f.name.empty() && f.name.back() == ':';
    return f.name + (joined ? "" : " ") + printable(f.path);
}

// An output and the names it writes: the target, and the temporary beside
// it unless the target is a device or pipe written directly.
struct Written {
    const RunFile* file = nullptr;
    Identity target;
    bool hasTemporary = false;
    std::string temporary;
    Identity temp;
};

Written written(const RunFile& output)
{
    Written w;
    // Only a pointer is kept, so the RunFile must outlive the Written made from it.
    w.file = &output;
    w.target = identify(output.path);
    // The temporary's name is built from the resolved target, so for an output given as a link it
    // lies beside the file the link leads to.
    if (!w.target.exists || w.target.regular) {
        w.hasTemporary = true;
        w.temporary = w.target.resolved.string() + ".part";
        w.temp = identify(w.temporary);
    }
    return w;
}

std::string throughTemporary(const Written& w, bool viaTemporary)
{
    return shown(*w.file) + (viaTemporary ? " (written first as " + printable(w.temporary) + ")" : "");
}

// "" when the output may replace what the other name stands for.
std::string overInput(const Written& w, const RunFile& input)
{
    // The exemption goes by the input's name, not its path; an output with an empty rewrites is
    // never exempt.
    if (!w.file->rewrites.empty() && w.file->rewrites == input.name) return "";
    const Identity in = identify(input.path);
    if (in.nullDevice && w.target.nullDevice) return "";
    if (sameFile(w.target, in)) return shown(*w.file) + " would overwrite " + shown(input);
    if (w.hasTemporary && sameFile(w.temp, in)) return throughTemporary(w, true) + " would overwrite " + shown(input);
    return "";
}

std::string overOutput(const Written& a, const Written& b)
{
    if (a.target.nullDevice && b.target.nullDevice) return "";
    // The two temporaries need no test of their own: their names are equal only when both targets
    // resolve to one path, which the first comparison finds.
    const bool clash = sameFile(a.target, b.target) || (a.hasTemporary && sameFile(a.temp, b.target)) ||
                       (b.hasTemporary && sameFile(a.target, b.temp));
    if (!clash) return "";
    return shown(*a.file) + " and " + shown(*b.file) + " name one file";
}

bool inside(const fs::path& path, const fs::path& folder)
{
    // Compares whole path components, so /data/x is inside /data but /database is not. The folder
    // itself counts as inside.
    auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return f == folder.end();
}

// The data folder and the program, whatever the run names.
std::string overTheGame(const Written& w, const RunFiles& files)
{
    if (!files.dataFolder.empty()) {
        const fs::path data = resolvedPath(files.dataFolder);
        // An empty folder path would match at once and make every output appear to be inside it,
        // hence the test.
        if (!data.empty() && inside(w.target.resolved, data))
            return shown(*w.file) + " is inside the game's data folder " + printable(data.string()) +
                   ": the game does not write into its own data";
    }
    if (!files.executable.empty() && w.target.exists && sameFile(w.target, identify(files.executable)))
        return shown(*w.file) + " would overwrite the running program";
    return "";
}

// The first clash of one output with the game, the inputs and the outputs
// before it.
std::string clashOf(const Written& w, const RunFiles& files, const std::vector<Written>& earlier)
{
    std::string why = overTheGame(w, files);
    // The guard on why keeps the first clash found, so the game's own files take precedence over
    // inputs, and inputs over earlier outputs.
    for (const RunFile& input : files.inputs)
        if (why.empty()) why = overInput(w, input);
    for (const Written& other : earlier)
        if (why.empty()) why = overOutput(other, w);
    return why;
}

RunFiles& kept()
{
    static RunFiles files;
    return files;
}

}  // namespace

std::string fileClash(const RunFiles& files)
{
    std::vector<Written> outputs;
    for (const RunFile& output : files.outputs) {
        // Comparing each output only with those before it still covers every pair once: the third
        // is held against the first and the second.
        const Written w = written(output);
        const std::string why = clashOf(w, files, outputs);
        if (!why.empty()) return why;
        outputs.push_back(w);
    }
    return "";
}

void keepRunFiles(const RunFiles& files)
{
    kept() = files;
}

std::string laterOutputClash(const RunFile& output)
{
    const RunFiles& files = kept();
    std::vector<Written> earlier;
    // The kept outputs are identified again on each call, because files may have appeared or
    // changed since the set was stored.
    for (const RunFile& other : files.outputs) earlier.push_back(written(other));
    return clashOf(written(output), files, earlier);
}

}  // namespace platform
