/*
 * Counts a level's time down in frames and shows it as minutes and seconds. setup must come first;
 * after that, one update per frame drives the clock.
 */
#include "actors/timer.hpp"

#include "graphics/alphabet.hpp"
#include "graphics/sprite.hpp"

namespace {
constexpr int framesPerSecond = 60;    // the clock's second, in frames
constexpr int lastSecondFrames = 180;  // 0:00 shows three seconds longer
}  // namespace

void Timer::setup(int x, int y, int totalSeconds)
{
    this->x = static_cast<std::int16_t>(x);
    this->y = static_cast<std::int16_t>(y);
    // For 125 seconds this gives 2 minutes and 125 - 120 = 5 seconds.
    minutes = static_cast<std::int16_t>(totalSeconds / 60);
    seconds = static_cast<std::int16_t>(totalSeconds - 60 * minutes);
    framesLeft = framesPerSecond - 1;
}

void Timer::update()
{
    --framesLeft;
    if (framesLeft >= 0) return;
    --seconds;
    framesLeft = framesPerSecond - 1;
    // On reaching 0:00 the clock holds for 180 more updates before isEnd turns true.
    if (seconds == 0 && minutes == 0) framesLeft = lastSecondFrames;
    if (seconds >= 0) return;
    seconds = 59;
    --minutes;
    // Borrowing below zero minutes means time is up; zeroing everything keeps isEnd true on all
    // later updates.
    if (minutes < 0) {
        minutes = 0;
        seconds = 0;
        framesLeft = 0;
    }
}

String Timer::text() const
{
    String t(static_cast<float>(minutes));
    t += String(seconds < 10 ? ":0" : ":");
    t += String(static_cast<float>(seconds));
    return t;
}

void Timer::draw() const
{
    if (ABC != nullptr) ABC->draw(text(), x, y, DRAW_ONTO, FALSE);
}
