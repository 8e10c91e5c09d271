// A stand-in for the game binary that fails in the ways the soak runner must
// catch. It reads --frames N and --hash-every K like the game and prints hash
// lines; FAKE_MODE chooses the failure (or "level": steady memory).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    unsigned long long frames = 1000, every = 100;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::strtoull(argv[i + 1], nullptr, 10);
        if (std::strcmp(argv[i], "--hash-every") == 0) every = std::strtoull(argv[i + 1], nullptr, 10);
    }
    const char* m = std::getenv("FAKE_MODE");
    const std::string mode = m ? m : "ok";
    std::vector<char*> hoard;
    if (mode == "missing") std::printf("DISK ERROR LOADING palettes\\Game1.PAL\nPRESS ANY KEY\n");
    for (unsigned long long f = 0; f <= frames; ++f) {
        if (f % every == 0) {
            std::printf("hash %llu %016llx\n", f, f * 2654435761ull);
            std::fflush(stdout);
        }
        if (f == frames / 2) {
            if (mode == "hang")
                for (;;) pause();
            if (mode == "crash") std::abort();
            if (mode == "sanitizer") {
                std::fprintf(stderr, "==1==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x1\n    #0 f\n");
                return 1;
            }
        }
        if (mode == "quit" && frames > 2500 && f == 2000) return 0;
        if (mode == "quit-at-once" && f == 10) return 0;
        if (mode == "grow" && f % 10 == 0) usleep(4000);
        // About 20,000 frames a second: a long run's memory is sampled often.
        if ((mode == "leak" || mode == "level") && f % 20 == 0) usleep(1000);
        // A small leak: 100 bytes a frame, written so that they are resident.
        if (mode == "leak") {
            char* block = static_cast<char*>(std::malloc(100));
            std::memset(block, 1, 100);
            hoard.push_back(block);
        }
        if (mode == "grow" && f % 100 == 0) {
            char* block = static_cast<char*>(std::malloc(1 << 20));
            std::memset(block, 1, 1 << 20);
            hoard.push_back(block);
        }
    }
    for (char* b : hoard) std::free(b);
    return 0;
}
