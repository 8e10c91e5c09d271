// The screenshot key of the window: the picture as the game drew it and as
// the window shows it, saved where the user keeps pictures.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace platform {

// $XDG_PICTURES_DIR, else the pictures folder named in user-dirs.dirs (in
// $XDG_CONFIG_HOME or ~/.config), else ~/Pictures; then soulrescue/ below
// it. "" when no absolute folder can be made out.
std::string screenshotFolder(const std::string& home, const std::string& xdgPictures, const std::string& configHome);
std::string screenshotFolderFromEnvironment();

// The 320 x 200 picture (0xAARRGGBB) at the window's shape: 320 x 240 pixels
// a scale step, nearest neighbour, as the window draws it.
std::vector<std::uint32_t> scalePicture(const std::uint32_t* picture, int scale, int* width, int* height);

// "soulrescue-YYYY-MM-DD-HH-MM-SS", local time.
std::string screenshotName(std::time_t when);

// Writes NAME.png (the picture as it is) and NAME-Sx.png (at the window's
// scale S) into the folder, made if missing. A name already taken is never
// overwritten: NAME-2, NAME-3, ... instead. On success *message names both
// files; on failure it is the reason. One line either way. A folder that
// the rule on outputs refuses (inside the data in use) is a failure.
bool saveScreenshotPair(const std::string& folder, const std::string& name, const std::uint32_t* picture, int scale,
                        std::string* message);

// The key's whole job: saves into the user's folder and prints the one line
// (standard output on success, standard error on failure).
void saveWindowScreenshot(const std::uint32_t* picture, int scale);

}  // namespace platform
