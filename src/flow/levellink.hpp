// The short screen before every level and at the end of each stage: one or
// two centred lines and, if asked, the retries left.
#pragma once

#include "display/palette.hpp"
#include "flow/gamestate.hpp"
#include "foundation/enums.hpp"
#include "foundation/string.hpp"

class LevelLink {
  public:
    static constexpr int frames_ = 130;  // forced retrace waits

    static Palette linkPalette_;
    static const String retryAwarded_;
    static const String retriesAwarded_;
    static const String retryLabel_;

    // Loads "link"; may be called again.
    static void loadStatics();

    GameState go(String* name, String* message, Bool awarded, int retries, Bool showRetries);
    void draw(String* name, String* text, int retries, Bool showRetries);

    // The second line: the level's message, or the award when one was made.
    static String linkText(const String& message, Bool awarded, int retries);
};
