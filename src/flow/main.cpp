// Program entry. A build with FINAL_VERSION false also carries the asset
// tools, chosen by the number of arguments alone; every other command line
// runs the game.
#include <cstdio>
#include <iostream>
#include <string>

#include "flow/options.hpp"
#include "flow/startup.hpp"
#include "foundation/enums.hpp"
#include "foundation/string.hpp"
#include "graphics/makespri.hpp"

#ifndef SR_FINAL_VERSION
#define SR_FINAL_VERSION 1
#endif
const Bool FINAL_VERSION = SR_FINAL_VERSION ? TRUE : FALSE;

int main(int argc, char** argv)
{
    // ---- tools branch ----
    if (argc == 2 && !FINAL_VERSION && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(toolsUsageText(argv[0]).c_str(), stdout);
        return 0;
    }
    if (argc == 2 && !FINAL_VERSION) {
        makeSprites();
        return 0;
    }
    if (argc == 3 && !FINAL_VERSION) {
        imageAdder(String("marble"), 2);
        std::cout << "image converted." << std::endl;
        return 0;
    }
    // ---- game branch ----
    CommandLine line;
    std::string error;
    if (!parseCommandLine(argc, argv, &line, &error)) {
        std::fprintf(stderr, "soulrescue: %s\n", error.c_str());
        return 2;
    }
    if (line.help) {
        std::fputs(usageText(argv[0]).c_str(), stdout);
        return 0;
    }
    if (line.version) {
        std::fputs(versionText().c_str(), stdout);
        return 0;
    }
    return runGame(line);
}
