// The INI library's calls that the settings make, in the browser build.
#ifdef __EMSCRIPTEN__

#include "ini.h"
#include "platform/web/ini_lines.hpp"

extern "C" {
bool ini_allow_no_value = false;
bool ini_allow_multiline = true;

int ini_parse_stream(ini_reader reader, void* stream, ini_handler handler, void* user)
{
    return platform::web::parseIniLines(reader, stream, handler, user, ini_allow_no_value);
}
}

#endif
