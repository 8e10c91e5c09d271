/*
 * Plays back a timing script and its pictures by delegating to two members, frames and spriteSet.
 * load and save open the file and hand it to read and write, whose two steps must stay in the same
 * order or the bytes are taken for the wrong part.
 */
#include "graphics/animation.hpp"

#include "foundation/general.hpp"

namespace {

String anmFileName(const String& name)
{
    return SPRITE_PATH + ANM_PATH + name + ".ANM";
}

}  // namespace

Animation::Animation() = default;

Animation::Animation(const String& name)
{
    load(name);
}

Bool Animation::load(const String& name)
{
    return DiskFile::withFile(anmFileName(name), accessRead, [this](DiskFile& file) { read(file); });
}

void Animation::loadFraAndSst(const String& name)
{
    frames.load(name);
    spriteSet.load(name);
}

Bool Animation::save(const String& name) const
{
    return DiskFile::withFile(anmFileName(name), accessWrite, [this](DiskFile& file) { write(file); });
}

void Animation::read(DiskFile& file)
{
    frames.read(file);
    spriteSet.read(file);
}

void Animation::write(DiskFile& file) const
{
    frames.write(file);
    spriteSet.write(file);
}

Bool Animation::update(int& frame, int& count) const
{
    const int n = frames.getNumFrames();
    count = count + 1;
    // count goes up before the test, so a frame with delay 3 is left on the third update, and
    // delays 0 and 1 both last one update.
    if (frames.getDelay(frame) > count) return FALSE;
    frame = frame + 1;
    if (frame < n) {
        count = 0;
        return FALSE;
    }
    if (frames.getHoldLastFrame() == 1) {
        frame = frame - 1;
        // Leaving count at the delay makes the next update overrun again, so TRUE is repeated.
        count = frames.getDelay(frame);
        return TRUE;
    }
    frame = 0;
    count = 0;
    return FALSE;
}

int Animation::validate(int frame) const
{
    const int n = frames.getNumFrames();
    if (n > 0 && frame >= n) return n - 1;
    return frame;
}

void Animation::randomFrame(int& frame, int& count) const
{
    frame = random(frames.getNumFrames());
    count = random(frames.getDelay(frame));
}
