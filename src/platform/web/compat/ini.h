// The browser build has no INI library: the few calls the settings make,
// answered by ini_calls.cpp with the same meaning.
#pragma once

#include <cstdio>

extern "C" {
typedef int (*ini_handler)(void* user, const char* section, const char* name, const char* value);
typedef char* (*ini_reader)(char* str, int num, void* stream);
int ini_parse_stream(ini_reader reader, void* stream, ini_handler handler, void* user);
extern bool ini_allow_no_value;
extern bool ini_allow_multiline;
}
