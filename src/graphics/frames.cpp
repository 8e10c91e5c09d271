/*
 * Keeps a frame script in two parallel byte arrays, sprite index and delay, with numFrames as the
 * bound that lookups check. read and write share one byte order. Editing goes through setFrame,
 * which calls setNumFrames to extend the script before it stores.
 */
#include "graphics/frames.hpp"

#include "foundation/general.hpp"

namespace {

String fraFileName(const String& name)
{
    return SPRITE_PATH + FRA_PATH + name + ".FRA";
}

}  // namespace

Frames::Frames() : numFrames(0), spriteIndex(0), delay(0), holdLastFrame(0) {}

Frames::Frames(const FrameStruct& record) : Frames()
{
    const int n = record.numFrames < maxFrameStructFrames_ ? record.numFrames : maxFrameStructFrames_;
    for (int f = 0; f < n; ++f) setFrame(f, record.spriteIndex[f], record.delay[f]);
    holdLastFrame = record.holdLastFrame;
}

Bool Frames::load(const String& name)
{
    return DiskFile::withFile(fraFileName(name), accessRead, [this](DiskFile& file) { read(file); });
}

Bool Frames::save(const String& name) const
{
    return DiskFile::withFile(fraFileName(name), accessWrite, [this](DiskFile& file) { write(file); });
}

void Frames::read(DiskFile& file)
{
    unsigned char n = 0;
    file.read(n);
    // The arrays grow through their modifiable subscript, so any count fits.
    for (int f = 0; f < n; ++f) file.read(spriteIndex[f]);
    for (int f = 0; f < n; ++f) file.read(delay[f]);
    numFrames = n;
    file.read(holdLastFrame);
}

void Frames::write(DiskFile& file) const
{
    file.write(numFrames);
    for (int f = 0; f < numFrames; ++f) file.write(spriteIndex[f]);
    for (int f = 0; f < numFrames; ++f) file.write(delay[f]);
    file.write(holdLastFrame);
}

int Frames::getDelay(int frame) const
{
    return inScript(frame) ? delay[frame] : 0;
}

void Frames::setNumFrames(int n)
{
    if (n < 0) n = 0;
    if (n > 255) n = 255;
    // Shrinking leaves old entries in the arrays, so frames that come back into the script are
    // zeroed here.
    for (int f = numFrames; f < n; ++f) {
        spriteIndex[f] = 0;
        delay[f] = 0;
    }
    numFrames = static_cast<unsigned char>(n);
}

void Frames::setFrame(int frame, unsigned char sprite, unsigned char frameDelay)
{
    // Frame 254 gives a count of 255, the largest a byte holds.
    if (frame < 0 || frame > 254) return;
    // Setting frame 5 of a 2-frame script first zeroes frames 2 to 5, so the gap holds no stale
    // entries.
    if (frame >= numFrames) setNumFrames(frame + 1);
    spriteIndex[frame] = sprite;
    delay[frame] = frameDelay;
}
