#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/enums.hpp"
#include "foundation/tarrayext.hpp"
#include "foundation/titerator.hpp"
#include "foundation/tlist.hpp"
#include "graphics/sprite.hpp"
#include "graphics/spritecontroller.hpp"

class Object;
class Player;
class Alien;
class Bonus;
class Soul;
class Gate;
class Missile;
class Wall;
class Effect;
class Building;

// One collision candidate: the object and the absolute origin of its parent.
// Entries compare by object alone, so a list "contains" an object wherever it
// was entered.
class ObjectAddEntry {
  public:
    ObjectAddEntry(Object* object, float xOffset, float yOffset);

    bool operator==(ObjectAddEntry other) const { return object == other.object; }
    bool operator!=(ObjectAddEntry other) const { return object != other.object; }

    Object* object;
    float xOffset;
    float yOffset;
};

// Base of everything that lives in a level. Objects form a tree; positions
// are relative to the tree parent. A parent owns its attached children and
// its pending newObjects/newSiblings, except that a Player is never deleted
// by the tree (the game owns the players).
//
// The tree needs to know two concrete classes without seeing their
// definitions: Player overrides isPlayer() (and its own isWellThroughGate()),
// Wall overrides isWall() and isSolidRockWall(). Nothing else may override
// these queries, which is what "exactly Player / exactly Wall" means here.
class Object {
  public:
    explicit Object(const SpriteController& controller);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // --- the walks (offsets are the absolute origin of this object's parent)
    virtual void move(float x, float y);
    virtual void checkFire(TList<Player*>& players);
    virtual void update(float x, float y);

    // --- double dispatch: collision(Object*) hands `this`, typed, to the other
    virtual void collision(Object* other) = 0;
    virtual void collision(Player* other) = 0;
    virtual void collision(Alien* other) = 0;
    virtual void collision(Bonus* other) = 0;
    virtual void collision(Soul* other) = 0;
    virtual void collision(Gate* other) = 0;
    virtual void collision(Missile* other) = 0;
    virtual void collision(Wall* other) = 0;
    virtual void collision(Effect* other) = 0;
    virtual void collision(Building* other) = 0;

    virtual void draw(float x, float y) const;
    virtual void xSetPos(float x);
    virtual void ySetPos(float y);
    virtual void moveDone();

    // --- type queries that stand in for "dynamic type is exactly ..."
    virtual Bool isPlayer() const { return FALSE; }
    virtual Bool isWellThroughGate() const { return FALSE; }
    virtual Bool isWall() const { return FALSE; }
    // True for a Wall of WallType 1: it and its subtree never collide.
    virtual Bool isSolidRockWall() const { return FALSE; }

    // --- identity
    int getId() const { return id; }
    void setParent(Object* p) { parent = p; }
    Object* getParent() const { return parent; }

    // --- position, size and state
    float xGetPos() const { return xPos; }
    float yGetPos() const { return yPos; }
    // Inline: the collision pass asks for sizes of every pair it walks.
    int xGetSize() const
    {
        const Sprite* sprite = spriteController.getSpritePtr();
        return sprite != nullptr ? sprite->xGetSize() : 0;
    }
    int yGetSize() const
    {
        const Sprite* sprite = spriteController.getSpritePtr();
        return sprite != nullptr ? sprite->yGetSize() : 0;
    }
    Bool isEnd() const { return end; }
    Bool isAnimationFinished() const;

    static void setRange(int xPos, int yPos, int xSize, int ySize);
    Bool withinRange(float x, float y) const;
    Bool withinExtraRange(float x, float y, float xSize, float ySize) const;

    // --- end-of-frame steps
    void startRetrieveNewObjects();
    void retrieveNewObjects(TList<Object*>& rootList, float x, float y);
    void removeRedundantAttached();
    void removeAllAttached();

    // --- collision tests, reporting ("A")
    void a_testAllDescendantsUsingSectors();
    // Only the first and last steps of that pass: its grid built and freed,
    // no pair tested. For measuring the pass; returns the entries made.
    std::size_t buildSectorGridOnly() const;
    void a_testChildrenAgainstChildrenEntries(TList<ObjectAddEntry>& list);
    void a_testOneAgainstOne(float x, float y, Object* other, float ox, float oy);
    void a_testChildrenAgainstChildren();
    void a_testAllDescendants();
    void a_testAllDescendantsAgainstOne(float x, float y, Object* other, float ox, float oy);

    // --- collision queries ("B"): no handler runs, stop at the first hit
    Bool b_testOneAgainstOne(float x, float y, const Object* other, float ox, float oy) const;
    Bool b_testChildrenAgainstOne(float x, float y, const Object* other, float ox, float oy) const;
    Bool b_testAllDescendantsAgainstOne(float x, float y, const Object* other, float ox, float oy) const;
    Bool b_testChildrenAgainstChildrenEntries(TList<ObjectAddEntry>& list) const;
    Bool b_testAllDescendants() const;
    Bool b_testAllDescendantsUsingSectors() const;

    // --- supporting tests
    Bool boundaryTest(int x, int y, const Object* other, int ox, int oy) const;
    Bool pixelTest(int x, int y, const Object* other, int ox, int oy) const;
    void putObjectsIntoList(TList<ObjectAddEntry>& list, float x, float y) const;
    void putObjectsIntoSectors(TArrayExt<TList<ObjectAddEntry>>& sectors, int xSectors, int ySectors, int numSectors,
                               float x, float y) const;

    // --- class data
    static int idCounter_;  // id of the next object: 1 .. 32766, then 1 again
    static int xRangePos_;  // active range, level pixels
    static int yRangePos_;
    static int xRangeSize_;
    static int yRangeSize_;

    // Fields are open to the actors and the level: they attach children,
    // hand over chains between objects and create into newObjects.
    TList<Object*> newSiblings;
    TList<Object*> attached;
    float xPos;
    float yPos;
    Bool end;
    SpriteController spriteController;
    TList<Object*> newObjects;
    std::int16_t id;
    Object* parent;

  protected:
    // The own sprite and where its top left lands on the screen when the
    // object is drawn at offset (x, y); null when there is no sprite or the
    // object is outside the active range. Kinds that draw their sprite in
    // another way use it with drawAttached.
    const Sprite* spriteOnScreen(float x, float y, int& sx, int& sy) const;
    // Draws the children, each relative to this object.
    void drawAttached(float x, float y) const;

  private:
    // withinRange with the current sprite already looked up.
    Bool spriteWithinRange(const Sprite* sprite, float x, float y) const;
    // Deletes `child` unless it is a Player (those belong to the game).
    static void deleteUnlessPlayer(Object* child);
    static void deleteAll(TList<Object*>& list);
};
