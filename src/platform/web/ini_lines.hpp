// The settings file's lines for the browser build, which has no INI library:
// "[section]", "name = value" (or "name: value"), comments after ';' or '#'
// at the start of a line and after a blank before ';', and, when allowed, a
// line without '=' given with no value. Values are one line each: the
// settings never continue one on the next line.
#pragma once

namespace platform::web {

using IniHandler = int (*)(void* user, const char* section, const char* name, const char* value);
using IniReader = char* (*)(char* str, int num, void* stream);

// Hands every setting to `handler` (a null value for a line without '=' when
// allowNoValue). Returns 0, or the number of the first line that was
// malformed or that the handler refused (returned 0).
int parseIniLines(IniReader reader, void* stream, IniHandler handler, void* user, bool allowNoValue);

}  // namespace platform::web
