#pragma once

#include "foundation/diskfile.hpp"
#include "foundation/enums.hpp"
#include "foundation/string.hpp"
#include "graphics/frames.hpp"
#include "graphics/spriteset.hpp"

class Sprite;

// A frame script with the sprites it shows. Holds no playback position: the
// player of the animation passes its own (frame, count) in, so one loaded
// animation serves every entity. ANM record: the FRA record, then the SST.
class Animation {
  public:
    Animation();
    explicit Animation(const String& name);
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // FALSE when the file cannot be opened; the animation is then unchanged.
    Bool load(const String& name);
    // The FRA and SST files of the same name (the tools assemble an ANM).
    void loadFraAndSst(const String& name);
    Bool save(const String& name) const;
    void read(DiskFile& file);
    void write(DiskFile& file) const;

    // Null when the frame is outside the script or its sprite index outside
    // the set.
    // Outside the script the index is -1, which the set answers with null.
    Sprite* getSpritePtr(int frame) const { return spriteSet.getSpritePtr(frames.getSpriteIndex(frame)); }
    // Advances a playback position by one update; TRUE when a holding
    // script has run out and stays on its last frame.
    Bool update(int& frame, int& count) const;
    // frame, or numFrames - 1 for a frame past the end of a non-empty script.
    int validate(int frame) const;
    // A random frame and a random count within it (two draws, in that order).
    void randomFrame(int& frame, int& count) const;
    int getNumFrames() const { return frames.getNumFrames(); }

    Frames& getFrames() { return frames; }
    const Frames& getFrames() const { return frames; }
    SpriteSet& getSpriteSet() { return spriteSet; }
    const SpriteSet& getSpriteSet() const { return spriteSet; }

  private:
    Frames frames;
    SpriteSet spriteSet;
};
