/*
 * Moves a palette copy stepwise towards its target.
 */
#include "display/fade.hpp"

Fade::Fade() : steps(0), done(TRUE) {}

void Fade::setupFade(const Palette& from, const Palette& to, int stepsPerCall)
{
    current = from;
    target = to;
    steps = static_cast<std::int16_t>(stepsPerCall);
    done = FALSE;
}

void Fade::fade()
{
    // done turns TRUE on the first step that changes nothing.
    for (int i = 0; i < steps; ++i) done = current.fade(target);
    current.makeScreenPalette();
}
