#include "graphics/spriteset.hpp"

#include "foundation/general.hpp"
#include "graphics/sprite.hpp"

namespace {

String sstFileName(const String& name) { return SPRITE_PATH + SST_PATH + name + ".SST"; }

}  // namespace

SpriteSet::SpriteSet() : sprites(0), numSprites(0) {}

SpriteSet::SpriteSet(const String& name) : SpriteSet() { load(name); }

SpriteSet::~SpriteSet() { clear(); }

void SpriteSet::clear() {
    for (int i = 0; i < numSprites; ++i) {
        delete sprites[i];
        sprites[i] = nullptr;
    }
    numSprites = 0;
}

Bool SpriteSet::load(const String& name) {
    DiskFile file;
    if (!file.open(sstFileName(name), accessRead)) return FALSE;
    read(file);
    file.close();
    return TRUE;
}

Bool SpriteSet::save(const String& name) const {
    DiskFile file;
    if (!file.open(sstFileName(name), accessWrite)) return FALSE;
    write(file);
    file.close();
    return TRUE;
}

void SpriteSet::loadSprs(const String& baseName, int count) {
    clear();
    if (count < 0) count = 0;
    if (count > maxSprites_) count = maxSprites_;
    for (int i = 0; i < count; ++i) {
        Sprite* sprite = new Sprite();
        sprite->load(baseName + String(float(i + 1)));
        setSprite(i, sprite);
    }
}

void SpriteSet::read(DiskFile& file) {
    clear();
    unsigned char n = 0;
    file.read(n);
    for (int i = 0; i < n; ++i) {
        Sprite* sprite = new Sprite();
        sprite->read(file);
        setSprite(i, sprite);
    }
}

void SpriteSet::write(DiskFile& file) const {
    file.write(numSprites);
    const Sprite empty;
    for (int i = 0; i < numSprites; ++i) {
        // A gap left by setSprite is stored as an empty image, so the record
        // still holds numSprites sprites.
        const Sprite* sprite = sprites[i];
        (sprite != nullptr ? sprite : &empty)->write(file);
    }
}

Sprite* SpriteSet::getSpritePtr(int index) const {
    if (index < 0 || index >= numSprites || index >= sprites.size()) return nullptr;
    return sprites[index];
}

int SpriteSet::validate(int index) const {
    if (numSprites > 0 && index >= numSprites) return numSprites - 1;
    return index;
}

int SpriteSet::randomSprite() const { return random(numSprites); }

void SpriteSet::setSprite(int index, Sprite* sprite) {
    if (index < 0 || index >= maxSprites_) return;
    if (index < numSprites) {
        delete sprites[index];
    } else {
        for (int i = numSprites; i < index; ++i) sprites[i] = nullptr;
        numSprites = static_cast<unsigned char>(index + 1);
    }
    sprites[index] = sprite;
}
