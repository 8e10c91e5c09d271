/*
 * Runs the exit's fade-in with one counter that falls by one per update and selects the drawing
 * style. Contacts with ships, aliens and missiles are handed to the other party, which decides
 * what the gate does to it; the remaining kinds ignore the gate.
 */
#include "actors/gate.hpp"

#include "actors/alien.hpp"
#include "actors/lever.hpp"
#include "actors/missile.hpp"
#include "actors/player.hpp"
#include "foundation/general.hpp"
#include "foundation/string.hpp"
#include "foundation/titerator.hpp"
#include "graphics/sprite.hpp"

SpriteController Gate::gateSprites_;
Sprite* Gate::loadedSprite_ = nullptr;

void Gate::loadStatics()
{
    freeStatics();
    loadedSprite_ = new Sprite(String("gate64b"));
    gateSprites_ = SpriteController(static_cast<const Sprite*>(loadedSprite_));
}

void Gate::freeStatics()
{
    // The prototype lets go of the sprite before the sprite is deleted.
    gateSprites_ = SpriteController();
    delete loadedSprite_;
    loadedSprite_ = nullptr;
}

Gate::Gate(float x, float y) : Object(gateSprites_), appearCounter(START_APPEAR_COUNTER)
{
    xSetPos(x);
    ySetPos(y);
}

Gate::~Gate() = default;

void Gate::update(float x, float y)
{
    Object::update(x, y);
    // From 50 the counter needs 46 updates to reach 4, where it stays.
    if (appearCounter > LAST_APPEAR_COUNTER) --appearCounter;
}

Gate::DrawStyle Gate::drawStyle() const
{
    if (!EFFECTS_.isOn()) return DRAW_STYLE_PLAIN;
    // The counter reads 5 after 45 updates, and that is the first swirling frame.
    return appearCounter > SWIRL_FROM ? DRAW_STYLE_DITHER : DRAW_STYLE_SWIRL;
}

void Gate::draw(float x, float y) const
{
    int sx = 0, sy = 0;
    if (const Sprite* sprite = spriteOnScreen(x, y, sx, sy)) {
        switch (drawStyle()) {
            case DRAW_STYLE_DITHER:
                // The falling counter is passed on as the dither chance, so the look changes from
                // frame to frame.
                sprite->drawSemi(sx, sy, DRAW_ONTO, appearCounter);
                break;
            case DRAW_STYLE_SWIRL:
                sprite->drawSwirl(sx, sy, DRAW_ONTO);
                break;
            default:
                sprite->draw(sx, sy, DRAW_ONTO);
                break;
        }
    }
    // Children are drawn even when the gate's own sprite is off screen.
    drawAttached(x, y);
}

void Gate::collision(Object* other)
{
    other->collision(this);
}
void Gate::collision(Player* player)
{
    player->throughGate(this);
}
void Gate::collision(Alien* alien)
{
    alien->collision(this);
}
void Gate::collision(Bonus*) {}
void Gate::collision(Soul*) {}
void Gate::collision(Gate*) {}
void Gate::collision(Missile* missile)
{
    missile->collision(this);
}
void Gate::collision(Wall*) {}
void Gate::collision(Effect*) {}
void Gate::collision(Building*) {}
