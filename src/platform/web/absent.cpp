// What the browser build has none of: no PNG library (a screenshot asked of
// the game fails with a reason; the page's canvas is its picture) and no
// network game.
#ifdef __EMSCRIPTEN__

#include "platform/net/net.hpp"
#include "platform/replay/inspection.hpp"

namespace platform {

bool writePng(const std::string& path, std::string* error)
{
    if (error) *error = "cannot write " + path + ": no PNG output in the browser";
    return false;
}

namespace net {

int delayForRoundTrip(double)
{
    return 1;
}
bool connect(const Config&, const Hello&, Start*, std::string* error)
{
    *error = "no network game in the browser";
    return false;
}
bool active()
{
    return false;
}
Role role()
{
    return Role::Alone;
}
int delay()
{
    return 0;
}
void noteSeed(unsigned) {}
void exchange(std::uint64_t, std::vector<KeyEvent>*) {}
void presented(std::uint64_t, const unsigned char*) {}
void finish() {}
int exitStatus()
{
    return 0;
}
std::vector<std::string> meterLines()
{
    return {};
}
std::string note()
{
    return "";
}

}  // namespace net

}  // namespace platform

#endif
