// What the page's settings panel asks of the game: the name a key of the
// keyboard has in the settings, and the settings file's text read and
// changed by the game's own reader, so the panel shows what the game will do.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <string>
#include <vector>

#include "platform/input/keys.hpp"
#include "platform/settings/settings.hpp"
#include "platform/web/dom_keys.hpp"

namespace {

// The page copies each answer before it asks again.
std::string ANSWER;

}  // namespace

// The settings name of a key (KeyboardEvent.code), "" for one the game has no name for.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sr_web_key_name(const char* code)
{
    platform::KeyCode key;
    const char* name = platform::web::translateDomCode(code, &key) ? platform::keyCodeName(key) : nullptr;
    ANSWER = name ? name : "";
    return ANSWER.c_str();
}

// Every setting as the game would read the text: "key=value" lines in the
// settings' order, then "!warning" lines.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sr_web_read_settings(const char* text)
{
    platform::Settings read;
    std::vector<std::string> warnings;
    read.read(text, "soulrescue.ini", &warnings);
    ANSWER.clear();
    for (const platform::SettingRow& row : platform::settingRows())
        ANSWER += std::string(row.key) + "=" +
                  (row.kind == platform::SettingKind::Number ? std::to_string(read.number(row.key))
                   : row.kind == platform::SettingKind::Flag ? std::string(read.flag(row.key) ? "true" : "false")
                                                             : read.word(row.key)) +
                  "\n";
    for (const std::string& w : warnings) ANSWER += "!" + w + "\n";
    return ANSWER.c_str();
}

// The text with one setting changed, every other line kept; the text as it
// was when the changed line would be too long for the reader.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sr_web_with_setting(const char* text, const char* key, const char* value)
{
    if (!platform::withSetting(text, key, value, &ANSWER)) ANSWER = text;
    return ANSWER.c_str();
}

#endif
