#pragma once

#include "foundation/diskfile.hpp"
#include "foundation/enums.hpp"
#include "foundation/string.hpp"
#include "foundation/tarrayext.hpp"

// One frame script as the asset tool table writes it down: at most 50
// frames, entries past numFrames unused.
struct FrameStruct {
    unsigned char numFrames;
    unsigned char spriteIndex[50];
    unsigned char delay[50];
    unsigned char holdLastFrame;
};

// The timing script of an animation: which sprite each frame shows, for how
// many updates, and whether the last frame holds (1) or the script loops.
// FRA record: n, n sprite indices, n delays, hold flag; one byte each.
class Frames {
  public:
    static constexpr int maxFrameStructFrames_ = 50;

    Frames();
    // Takes the first numFrames entries (at most 50) of the record.
    explicit Frames(const FrameStruct& record);

    // FALSE when the file cannot be opened; the script is then unchanged.
    Bool load(const String& name);
    Bool save(const String& name) const;
    void read(DiskFile& file);
    void write(DiskFile& file) const;

    int getNumFrames() const { return numFrames; }
    // -1 for a frame outside the script.
    int getSpriteIndex(int frame) const { return inScript(frame) ? spriteIndex[frame] : -1; }
    // 0 for a frame outside the script.
    int getDelay(int frame) const;
    unsigned char getHoldLastFrame() const { return holdLastFrame; }

    // Editing, for the tools and for tests. n is clamped to 0..255; frames
    // added by a larger count show sprite 0 with delay 0 until set.
    void setNumFrames(int n);
    // Grows the script to frame + 1 frames when needed (frame 0..254).
    void setFrame(int frame, unsigned char spriteIndex, unsigned char delay);
    void setHoldLastFrame(unsigned char hold) { holdLastFrame = hold; }

  private:
    // The arrays may be shorter than numFrames only through a failed growth,
    // but checking both keeps every read inside them.
    bool inScript(int frame) const
    {
        return frame >= 0 && frame < numFrames && frame < spriteIndex.size() && frame < delay.size();
    }

    unsigned char numFrames;
    TArrayExt<unsigned char> spriteIndex;
    TArrayExt<unsigned char> delay;
    unsigned char holdLastFrame;
};
