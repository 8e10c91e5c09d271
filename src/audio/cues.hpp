// What the game asks of the sound: a cue names an effect and where on the
// screen it happens. The cues of a frame start together at the beginning of
// that frame's samples, so the sound of a run is a pure function of its
// cues. A cue reads and changes nothing of the game (not its random
// numbers either) and does nothing while the sound is off.
#pragma once

#include <string>

#include "audio/effects.hpp"

namespace audio {

// x, y: pixels of the 320 x 200 picture. The sound is panned by x, heard
// softer off the screen and not at all half a screen beyond it.
void cue(Sound sound, float x = 160.0f, float y = 100.0f);

// Renders every effect and hands the platform the game's sound, at a volume
// of 0 to 100. Again: starts afresh.
void start(int volume);
// Back to silence; cues are ignored again.
void stop();
bool running();

// "" while the effects of the last start were made (or are being made),
// else one line saying why they could not be; kept after stop(). The game
// plays on silent and tells it at exit.
const std::string& failure();
// For tests: the synthesis of the next start fails with this reason ("" for none).
void failNextStartForTest(const std::string& why);

// The samples of an effect as rendered at start-up (empty while stopped).
const std::vector<float>& samplesOf(Sound sound);

}  // namespace audio
