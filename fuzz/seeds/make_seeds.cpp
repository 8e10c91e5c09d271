// Writes the seed inputs that the game's data tree does not hold: PCX
// pictures made from the tree's own SPR images, input scripts and command
// lines.
//   make_fuzz_seeds DATA_DIR SCRIPT_DIR OUT_DIR
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Image {
    int width = 0, height = 0;
    Bytes pixels;
};

Bytes readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeFile(const fs::path& p, const Bytes& bytes)
{
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// An SPR record: width and height (16 bits, low byte first), then the pixels.
bool readSpr(const fs::path& p, Image* image)
{
    const Bytes b = readFile(p);
    if (b.size() < 4) return false;
    image->width = b[0] | b[1] << 8;
    image->height = b[2] | b[3] << 8;
    const std::size_t count = static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
    if (count == 0 || b.size() < 4 + count) return false;
    image->pixels.assign(b.begin() + 4, b.begin() + 4 + static_cast<std::ptrdiff_t>(count));
    return true;
}

void put16(Bytes& b, std::size_t at, int v)
{
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8 & 0xFF);
}

// An 8-bit, one-plane, run-length coded PCX picture with a grey palette.
Bytes pcx(const Image& image)
{
    const int lineBytes = image.width + image.width % 2;  // lines are an even number of bytes
    Bytes b(128, 0);
    b[0] = 10;  // maker
    b[1] = 5;   // version
    b[2] = 1;   // run-length coded
    b[3] = 8;   // bits per pixel
    put16(b, 8, image.width - 1);
    put16(b, 10, image.height - 1);
    put16(b, 12, 72);
    put16(b, 14, 72);
    b[65] = 1;  // planes
    put16(b, 66, lineBytes);
    put16(b, 68, 1);  // colour
    for (int y = 0; y < image.height; ++y) {
        Bytes line(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width,
                   image.pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * image.width);
        line.resize(static_cast<std::size_t>(lineBytes), 0);
        for (std::size_t x = 0; x < line.size();) {
            std::size_t run = 1;
            while (x + run < line.size() && run < 63 && line[x + run] == line[x]) ++run;
            if (run > 1 || line[x] >= 0xC0) b.push_back(static_cast<std::uint8_t>(0xC0 | run));
            b.push_back(line[x]);
            x += run;
        }
    }
    b.push_back(12);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) b.push_back(static_cast<std::uint8_t>(i));
    return b;
}

// The title picture (320 x 200) and a few small sprites, as PCX pictures.
int writePcxSeeds(const fs::path& data, const fs::path& out)
{
    std::vector<fs::path> sprs;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data / "sprites" / "sprfiles", ec))
        if (e.path().extension() == ".spr") sprs.push_back(e.path());
    std::sort(sprs.begin(), sprs.end());
    int written = 0, small = 0;
    for (const fs::path& p : sprs) {
        Image image;
        if (!readSpr(p, &image)) continue;
        const bool full = image.width == 320 && image.height == 200;
        if (!full && (image.width > 64 || image.height > 64 || small >= 6)) continue;
        if (!full) ++small;
        written += writeFile(out / (p.stem().string() + ".pcx"), pcx(image));
    }
    // A single pixel and a picture whose every pixel needs a run byte.
    Image dot{1, 1, {7}};
    Image bright{4, 3, Bytes(12, 0xC5)};
    written += writeFile(out / "dot.pcx", pcx(dot));
    written += writeFile(out / "bright.pcx", pcx(bright));
    return written;
}

Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Recorded scripts, and the other things the parser accepts.
int writeScriptSeeds(const fs::path& scripts, const fs::path& out)
{
    int written = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(scripts, ec))
        if (e.path().extension() == ".script") written += writeFile(out / e.path().filename(), readFile(e.path()));
    written += writeFile(out / "hand.script", text("# by hand\nseed 42\n\n10 down 1\n12 up 1\n300 DOWN esc # back\n"
                                                   "302 up Esc\n200 down KP_ENTER\r\n18446744073709551615 up F10\n"));
    written += writeFile(out / "empty.script", text(""));
    return written;
}

// Command lines, the arguments ended by NUL bytes.
int writeOptionSeeds(const fs::path& out)
{
    const std::vector<std::vector<std::string>> lines = {
        {"--headless", "--frames", "5000", "--seed", "7", "--hash-every", "10"},
        {"--headless", "--input", "a.script", "--warp", "hard", "9", "--screenshot", "300:shot.png"},
        {"--timedemo", "demo.script", "--data", "data"},
        {"--record", "out.script", "--fullscreen", "--scale", "3", "--warp", "easy", "8"},
        {"--help"},
        {"--version"},
        // Writes the settings file and plays nothing, whatever else it is given.
        {"--headless", "--write-config", "--timedemo", "demo.script", "--record", "out.script"},
        // One file named twice, in the folder the target gives the names.
        {"--headless", "--input", "in", "--record", "ld/../in"},
        {"--headless", "--frames", "9", "--record", "d/r", "--wav", "ld/r.part"},
        {"--headless", "--frames", "9", "--screenshot", "5:ld/f", "--screenshot", "9:d/./f"},
        {"--frames", "9", "--wav", "config/soulrescue/soulrescue.ini"},
        {"--frames", "9", "--input", "config/soulrescue/soulrescue.ini"},
        {"--write-config", "--config", "bin/data.manifest", "--input", "bin/data.manifest"},
    };
    int written = 0, n = 0;
    for (const auto& words : lines) {
        std::string bytes;
        for (const std::string& w : words) bytes += w + '\0';
        written += writeFile(out / ("line" + std::to_string(++n) + ".options"), text(bytes));
    }
    return written;
}

// Settings files: a plain one, and one with CRLF line ends, a NUL byte,
// comments, an unknown section and the mistakes the reader warns about.
int writeSettingsSeeds(const fs::path& out)
{
    using namespace std::string_literals;
    int written = 0;
    written += writeFile(out / "plain.settings",
                         text("; mine\n[window]\nscale = 2\nfullscreen = false\n\n[keys]\np1_up = W UP\n"
                              "p2_fire = none\n[audio]\nvolume = 40\n"));
    written +=
        writeFile(out / "odd.settings", text("[Window]\r\n  SCALE=3 ; inline\r\n; a NUL \0 byte\r\n[mine]\r\nx = y\r\n"
                                             "[window\r\nscale = 4\r\nbogus\r\n[keys]\r\np1_up = F\r\n"
                                             "[display]\npacing = sometimes\nscale: 2"s));
    return written;
}

// Network game packets: a hello, a start, keys of two frames, a hash, a bye,
// a change of the delay and its answer.
int writePacketSeeds(const fs::path& out)
{
    const std::vector<std::vector<unsigned char>> packets = {
        {1, 1, 0, 5, 's', 'o', 'u', 'l', '1', 1, 2, 3, 4, 5, 6, 7, 8},
        {4, 42, 0, 0, 0, 1, 0, 5, 3},
        {5, 10, 0, 0, 0, 12, 0, 0, 0, 2, 1, 72, 1, 0},
        {6, 35, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8},
        {7, 1, 70, 0, 0, 0},
        {8, 46, 4, 0, 0, 4},
        {9, 46, 4, 0, 0, 1},
    };
    int written = 0, n = 0;
    for (const auto& bytes : packets)
        written += writeFile(out / ("net" + std::to_string(++n) + ".packet"), Bytes(bytes.begin(), bytes.end()));
    return written;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_fuzz_seeds DATA_DIR SCRIPT_DIR OUT_DIR\n");
        return 2;
    }
    const fs::path data = argv[1], scripts = argv[2], out = argv[3];
    std::error_code ec;
    fs::create_directories(out, ec);
    const int pcxFiles = writePcxSeeds(data, out);
    const int scriptFiles = writeScriptSeeds(scripts, out);
    const int optionFiles = writeOptionSeeds(out);
    if (writePacketSeeds(out) < 7) return 1;
    const int settingsFiles = writeSettingsSeeds(out);
    if (pcxFiles < 3 || scriptFiles < 2 || optionFiles < 1 || settingsFiles < 2) {
        std::fprintf(stderr,
                     "make_fuzz_seeds: wrote too few seeds into %s (%d pcx, %d script, %d options, %d settings)\n",
                     out.c_str(), pcxFiles, scriptFiles, optionFiles, settingsFiles);
        return 1;
    }
    return 0;
}
