// What the browser build has none of: no PNG library (a screenshot asked of
// the game fails with a reason; the page's canvas is its picture) and no
// desktop window whose state the settings file would remember.
#ifdef __EMSCRIPTEN__

#include "platform/inspection.hpp"
#include "platform/sdl/sdl_display.hpp"

namespace platform {

bool writePng(const std::string& path, std::string* error)
{
    if (error) *error = "cannot write " + path + ": no PNG output in the browser";
    return false;
}

namespace sdl {

bool lastWindowState(bool*, int*)
{
    return false;
}

}  // namespace sdl
}  // namespace platform

#endif
