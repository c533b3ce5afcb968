// Extra sound streams mixed in beside the sound channels: a movie's sound
// track, for example. A source is attached by the game thread and read by
// the mixer, possibly on the audio device's thread.
#pragma once

#include <cstdint>

class AudioStreamSource {
public:
    virtual ~AudioStreamSource() = default;
    // Writes up to `frameCount` interleaved 16-bit stereo frames at
    // `sampleRate` into `frames`; returns how many it wrote (the rest is
    // silence). Called on the mixer's thread: it must not block for long.
    virtual int ReadAudio(int16_t* frames, int frameCount, int sampleRate) = 0;
};

void AttachAudioStream(AudioStreamSource* source);
// After this returns the mixer no longer reads the source.
void DetachAudioStream(AudioStreamSource* source);

// For the mixer: adds every attached source's next frames into `mix`
// (interleaved stereo, 32-bit sums).
void MixAudioStreams(int32_t* mix, int frameCount, int sampleRate);
