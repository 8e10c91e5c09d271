/*
 * Shows one fixed text picture for a set number of retraces and reports how it ended. go settles
 * the second line once through linkText, then has draw repaint the same picture on each pass while
 * it polls for Escape and a quit request. The palette is whatever loadStatics left in
 * linkPalette_, so loading comes first.
 */
#include "flow/levellink.hpp"

#include "audio/cues.hpp"
#include "display/keycodes.hpp"
#include "display/keyint.hpp"
#include "display/screen.hpp"
#include "flow/quit.hpp"
#include "foundation/general.hpp"
#include "graphics/alphabet.hpp"

Palette LevelLink::linkPalette_;
const String LevelLink::retryAwarded_(" RETRY AWARDED");
const String LevelLink::retriesAwarded_(" RETRIES AWARDED");
const String LevelLink::retryLabel_("RETRY: ");

void LevelLink::loadStatics()
{
    linkPalette_ = Palette();
    linkPalette_.load(String("link"));
}

String LevelLink::linkText(const String& message, Bool awarded, int retries)
{
    // An award of 0 counts as none and keeps the message; 1 takes the singular ending, 2 the
    // plural.
    if (!awarded || retries == 0) return message;
    return String(static_cast<float>(retries)) + (retries < 2 ? retryAwarded_ : retriesAwarded_);
}

GameState LevelLink::go(String* name, String* message, Bool awarded, int retries, Bool showRetries)
{
    String text = linkText(*message, awarded, retries);
    SCREEN->reset();
    linkPalette_.makeScreenPalette();
    for (int i = 0; i < frames_; ++i) {
        SCREEN->clearBuffer();
        draw(name, &text, retries, showRetries);
        SCREEN->waitRetrace(TRUE);
        SCREEN->bufferToVideo();
        if (KEYPRESS == KEY_ESC) {
            audio::cue(audio::Sound::MenuBack);
            return GameState(ESCAPE_PRESSED);
        }
        if (quitAsked()) return GameState(QUIT_TO_SYSTEM);
    }
    return GameState(PLAYING);
}

void LevelLink::draw(String* name, String* text, int retries, Bool showRetries)
{
    if (!ABC) return;
    const int x = X_CAMERA_SIZE / 2;
    // A lone name stands 10 pixels above the middle; with a second line it moves up to 20 to make
    // room.
    if (text->size() == 0) {
        ABC->draw(*name, x, Y_CAMERA_SIZE / 2 - 10, DRAW_ONTO, TRUE);
    } else {
        ABC->draw(*name, x, Y_CAMERA_SIZE / 2 - 20, DRAW_ONTO, TRUE);
        ABC->draw(*text, x, Y_CAMERA_SIZE / 2, DRAW_ONTO, TRUE);
    }
    if (showRetries) {
        ABC->draw(retryLabel_, 0, 180, DRAW_ONTO, FALSE);
        ABC->draw(String(static_cast<float>(retries)), 50, 180, DRAW_ONTO, FALSE);
    }
}
