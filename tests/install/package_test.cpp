// The Debian package: what it holds and what it depends on, as dpkg shows it.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e_support.hpp"

namespace fs = std::filesystem;
using e2e::GameRun;
using e2e::runProgram;

namespace {

// ADD_FAILURE records the failure without leaving the function, which a fatal ASSERT could not do
// here because the function returns a value. The caller still gets the empty path, and the test is
// already marked as failed.
std::string tool(const std::string& name)
{
    const std::string path = e2e::programPath(name);
    if (path.empty()) ADD_FAILURE() << name << " is missing: tools/install-deps.sh installs it";
    return path;
}

// Drops newlines and spaces from the end only, so "amd64\n" becomes "amd64" and can be put inside
// a file name; an empty string stays empty.
std::string trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

TEST(DebianPackage, HoldsTheGameItsDataAndDesktopFilesAndDependsOnItsLibraries)
{
    e2e::TempDir out;
    // Into a folder of its own, so that parallel runs and the build's own
    // package do not meet.
    GameRun r =
        runProgram({SR_CPACK, "--config", std::string(SR_BINARY_DIR) + "/CPackConfig.cmake", "-B", out.path.string()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string arch = trimmed(runProgram({tool("dpkg"), "--print-architecture"}).out);
    // The exact name is part of the check: on amd64 it must be soulrescue_, the version, then
    // _amd64.deb.
    const fs::path deb = out.path / ("soulrescue_" + std::string(SR_VERSION) + "_" + arch + ".deb");
    ASSERT_TRUE(fs::is_regular_file(deb)) << deb << "\n" << r.out;

    r = runProgram({tool("dpkg-deb"), "-c", deb.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Each listing line ends with the path, so the space before and the newline after make the
    // whole path match: "./usr/bin/soulrescue" is not satisfied by a longer name that starts the
    // same way.
    for (const char* f :
         {"./usr/bin/soulrescue", "./usr/share/soulrescue/data.manifest", "./usr/share/soulrescue/palettes/game1.pal",
          "./usr/share/soulrescue/sprites/astfiles/p1ship.ast", "./usr/share/soulrescue/icons/soulrescue-64.png",
          "./usr/share/applications/soulrescue.desktop", "./usr/share/metainfo/soulrescue.metainfo.xml",
          "./usr/share/icons/hicolor/32x32/apps/soulrescue.png", "./usr/share/icons/hicolor/48x48/apps/soulrescue.png",
          "./usr/share/icons/hicolor/64x64/apps/soulrescue.png",
          "./usr/share/icons/hicolor/128x128/apps/soulrescue.png",
          "./usr/share/icons/hicolor/256x256/apps/soulrescue.png", "./usr/share/man/man6/soulrescue.6",
          "./usr/share/doc/soulrescue/README.md", "./usr/share/doc/soulrescue/docs/options.md",
          "./usr/share/doc/soulrescue/docs/screenshot.png"})
        EXPECT_NE(r.out.find(std::string(" ") + f + "\n"), std::string::npos) << f;
    // A bare substring this time, so a file or folder with this text anywhere in its path fails
    // the test.
    EXPECT_EQ(r.out.find("soulrescue-tools"), std::string::npos);
    EXPECT_EQ(r.out.find("sprpool"), std::string::npos);

    // Given several field names, dpkg-deb prints "Name: value" lines; asked for a single field it
    // prints the value alone, and the searches below would not match.
    r = runProgram({tool("dpkg-deb"), "-f", deb.string(), "Package", "Version", "Architecture", "Depends"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Package: soulrescue\n"), std::string::npos) << r.out;
    // The newline closes the match, so a version with anything appended, such as a package
    // revision "-1", fails.
    EXPECT_NE(r.out.find("Version: " + std::string(SR_VERSION) + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Architecture: " + arch + "\n"), std::string::npos) << r.out;
    // Computed from the libraries the program links, with their versions.
    for (const char* lib : {"libc6 (>=", "libsdl2-2.0-0 (>=", "libpng16-16 (>=", "libstdc++6 (>="})
        EXPECT_NE(r.out.find(lib), std::string::npos) << lib << " in " << r.out;
}

}  // namespace
