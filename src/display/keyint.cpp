#include "display/keyint.hpp"

#include <cstring>

unsigned char KEYLIST[135];
std::int16_t KEYPRESS = 0;
platform::KeyByteHandler OLDHANDLER = nullptr;

void installKeyboardInt()
{
    std::memset(KEYLIST, 0, sizeof KEYLIST);
    OLDHANDLER = platform::keyHandler();
    platform::installKeyHandler(handler);
}

void uninstallKeyboardInt()
{
    platform::installKeyHandler(OLDHANDLER);
}

void handler(unsigned char byte)
{
    KEYPRESS = byte;
    // A prefix byte (224, 225) lands here too, as a release of entry 96 or 97.
    if (KEYPRESS < 128)
        KEYLIST[KEYPRESS] = 1;
    else
        KEYLIST[KEYPRESS - 128] = 0;
}
