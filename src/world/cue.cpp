/*
 * Subtracts the camera position from the object's position, so the sound is cued in screen
 * coordinates.
 */
#include "world/cue.hpp"

#include "foundation/general.hpp"
#include "world/object.hpp"

void cueAt(audio::Sound sound, const Object& object)
{
    audio::cue(sound, object.xGetPos() - static_cast<float>(X_CAMERA_POS),
               object.yGetPos() - static_cast<float>(Y_CAMERA_POS));
}
