// The page has no PNG library: a screenshot asked of the game there fails
// with a reason (the page's own canvas is its picture).
#ifdef __EMSCRIPTEN__

#include "platform/inspection.hpp"

namespace platform {

bool writePng(const std::string& path, std::string* error)
{
    if (error) *error = "cannot write " + path + ": no PNG output in the browser";
    return false;
}

}  // namespace platform

#endif
