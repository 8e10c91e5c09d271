#pragma once

#include "foundation/diskfile.hpp"
#include "foundation/enums.hpp"
#include "foundation/string.hpp"
#include "graphics/owningset.hpp"

class Sprite;

// An ordered list of up to 255 sprites that belong together; the set owns
// them. SST record: the count as one byte, then that many SPR records.
class SpriteSet {
  public:
    static constexpr int maxSprites_ = OwningSet<Sprite>::maxItems_;

    SpriteSet();
    explicit SpriteSet(const String& name);
    ~SpriteSet();
    SpriteSet(const SpriteSet&) = delete;
    SpriteSet& operator=(const SpriteSet&) = delete;

    // FALSE when the file cannot be opened; the set is then unchanged.
    Bool load(const String& name);
    Bool save(const String& name) const;
    // Single SPR images baseName1 .. baseName<count> (count clamped to 255).
    void loadSprs(const String& baseName, int count);
    // Both replace (and free) whatever the set held before.
    void read(DiskFile& file);
    void write(DiskFile& file) const;

    // Null for an index outside 0..getNumSprites() - 1, so also for an empty set.
    Sprite* getSpritePtr(int index) const { return sprites.get(index); }
    // index, or getNumSprites() - 1 for an index at or past the end of a
    // non-empty set; negative indices and empty sets leave it unchanged.
    int validate(int index) const;
    int randomSprite() const;
    int getNumSprites() const { return sprites.size(); }

    // Puts a sprite at index (0..254), taking ownership and freeing the one
    // it replaces; the set grows to index + 1 with null gaps. For building
    // sets in memory (the tools, tests). Ignored for an index out of range.
    void setSprite(int index, Sprite* sprite);
    // Frees every sprite; the set is empty again.
    void clear();

  private:
    OwningSet<Sprite> sprites;
};
