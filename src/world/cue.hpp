// A sound where something of the level is: its place on the screen follows
// from the camera. Reads positions only.
#pragma once

#include "audio/cues.hpp"

class Object;

// For a child of the level (positions relative to the level).
void cueAt(audio::Sound sound, const Object& object);
