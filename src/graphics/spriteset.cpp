/*
 * Wraps an OwningSet of sprites with file naming and an import from single images. load and save
 * only open the file and pass it to read and write, which also work on a file that is already
 * open.
 */
#include "graphics/spriteset.hpp"

#include "foundation/general.hpp"
#include "graphics/sprite.hpp"

namespace {

String sstFileName(const String& name)
{
    return SPRITE_PATH + SST_PATH + name + ".SST";
}

}  // namespace

SpriteSet::SpriteSet() = default;

SpriteSet::SpriteSet(const String& name) : SpriteSet()
{
    load(name);
}

// Defined here, where Sprite is a complete type, since destroying the set deletes its sprites.
SpriteSet::~SpriteSet() = default;

void SpriteSet::clear()
{
    sprites.clear();
}

Bool SpriteSet::load(const String& name)
{
    return DiskFile::withFile(sstFileName(name), accessRead, [this](DiskFile& file) { read(file); });
}

Bool SpriteSet::save(const String& name) const
{
    return DiskFile::withFile(sstFileName(name), accessWrite, [this](DiskFile& file) { write(file); });
}

void SpriteSet::loadSprs(const String& baseName, int count)
{
    clear();
    if (count < 0) count = 0;
    if (count > maxSprites_) count = maxSprites_;
    for (int i = 0; i < count; ++i) {
        Sprite* sprite = new Sprite();
        // The result is ignored: a missing file leaves a freshly constructed sprite in its slot,
        // so image 3 still lands at index 2.
        sprite->load(baseName + String(float(i + 1)));
        setSprite(i, sprite);
    }
}

void SpriteSet::read(DiskFile& file)
{
    sprites.read(file);
}

void SpriteSet::write(DiskFile& file) const
{
    sprites.write(file);
}

int SpriteSet::validate(int index) const
{
    return sprites.validate(index);
}

int SpriteSet::randomSprite() const
{
    return random(sprites.size());
}

void SpriteSet::setSprite(int index, Sprite* sprite)
{
    sprites.put(index, sprite);
}
