/*
 * Keeps the stranded figures that ships pick up by touch, together with a running count of how
 * many exist. A ship's contact ends up in collision(Player*), which rewards the player and marks
 * the soul as ended; contact with anything else has no effect. The four sprite prototypes come
 * from loadStatics, which must run before a soul is constructed.
 */
#include "actors/soul.hpp"

#include "actors/player.hpp"
#include "foundation/string.hpp"
#include "graphics/animation.hpp"
#include "world/cue.hpp"

SpriteController Soul::soulSprites_[NUM_SOUL_TYPES];
int Soul::numberOfSouls_ = 0;
Animation* Soul::loadedAnimations_[NUM_SOUL_TYPES] = {};

namespace {

const char* const SOUL_NAMES[Soul::NUM_SOUL_TYPES] = {"soulman", "soullie", "soulwom", "soulchi"};

}  // namespace

void Soul::loadStatics()
{
    freeStatics();
    for (int i = 0; i < NUM_SOUL_TYPES; ++i) {
        loadedAnimations_[i] = new Animation(String(SOUL_NAMES[i]));
        soulSprites_[i] = SpriteController(static_cast<const Animation*>(loadedAnimations_[i]));
    }
}

void Soul::freeStatics()
{
    // The controller is emptied before its animation is deleted, so it never refers to freed data.
    for (int i = 0; i < NUM_SOUL_TYPES; ++i) {
        soulSprites_[i] = SpriteController();
        delete loadedAnimations_[i];
        loadedAnimations_[i] = nullptr;
    }
}

Soul::Soul(SoulType type, float x, float y)
    : Object(prototypeAt(soulSprites_, type)), soulType(static_cast<std::int16_t>(type))
{
    xSetPos(x);
    ySetPos(y);
    ++numberOfSouls_;
}

Soul::~Soul()
{
    // The count falls on destruction, not on rescue, so a soul already marked as ended is still
    // counted until it is deleted.
    --numberOfSouls_;
}

void Soul::collision(Object* other)
{
    other->collision(this);
}

void Soul::collision(Player* player)
{
    player->collectedSoul();
    end = TRUE;
    cueAt(audio::Sound::SoulRescued, *this);
}

void Soul::collision(Alien*) {}
void Soul::collision(Bonus*) {}
void Soul::collision(Soul*) {}
void Soul::collision(Gate*) {}
void Soul::collision(Missile*) {}
void Soul::collision(Wall*) {}
void Soul::collision(Effect*) {}
void Soul::collision(Building*) {}
