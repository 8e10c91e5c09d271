// sound/: each frame's samples to the audio device and the WAV capture.
//
// The sound the game makes, as the platform carries it: once per presented
// frame the sound source is asked for that frame's samples, which go to the
// audio device (in the window) and to the WAV file of --wav. The samples of
// a frame depend on nothing but the frame's number and the source, so a run
// sounds the same, sample for sample, on every build and in every
// realisation.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

constexpr int SOUND_RATE = 48000;     // stereo frames per second
constexpr int SOUND_FRAME_RATE = 70;  // presented frames per second (the retrace)
constexpr int SOUND_MAX_FRAME = SOUND_RATE / SOUND_FRAME_RATE + 1;

// Stereo frames that belong to presented frame n (counting from 0): 48000/70
// with the fraction carried, so any 70 frames in a row hold exactly 48000.
int soundFramesOf(std::uint64_t frame);

class SoundSource {
  public:
    virtual ~SoundSource() = default;
    // Fills `frames` stereo frames, left and right interleaved, with what
    // sounds next (at most SOUND_MAX_FRAME). Called on the game's thread.
    virtual void render(std::int16_t* stereo, int frames) = 0;
};

// Where each frame's sound comes from; null: silence. Not owned.
void setSoundSource(SoundSource* source);
// Whether anything hears the sound: an open audio device or a capture.
bool soundHeard();
// Starts writing the run's sound into the WAV file given in the options
// (nothing to do without one); the file is completed by shutdown. False
// after printing one line when it cannot be written.
bool startSoundCapture();
// The M key of the window: the device falls silent or speaks again; a
// capture always holds the whole sound.
void toggleMute();
bool soundMuted();

}  // namespace platform
