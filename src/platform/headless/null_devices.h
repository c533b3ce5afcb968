// Devices that do nothing: the audio output, text input and movie decoders
// used where no real device is (headless runs, or before one is built).
#pragma once

#include "platform/platform.h"

class NullAudioOutput : public AudioOutput {
public:
    bool Start(AudioMixCallback, void*) override { return false; }
    void Stop() override {}
    int SampleRate() const override { return 44100; }
    void LockMixer() override {}
    void UnlockMixer() override {}
};

class NullTextInput : public TextInputSource {
public:
    void StartTextInput() override {}
    void StopTextInput() override {}
    std::string GetComposition() override { return {}; }
    std::string TakeCommittedText() override { return {}; }
};

// A decoder that cannot open anything: a movie that cannot be opened is
// treated as finished at once.
class NullMovieDecoder : public MovieDecoder {
public:
    bool Open(const std::string&, bool) override { return false; }
    void Close() override {}
    int Width() const override { return 0; }
    int Height() const override { return 0; }
    int FrameCount() const override { return 0; }
    uint32_t Rate() const override { return 0; }
    uint32_t Scale() const override { return 0; }
    bool DecodeFrame(int, uint16_t*, int) override { return false; }
    int AudioSampleRate() const override { return 0; }
    void SeekAudio(int) override {}
    int DecodeAudio(int16_t*, int) override { return 0; }
};

class NullMovieDecoderFactory : public MovieDecoderFactory {
public:
    std::unique_ptr<MovieDecoder> CreateDecoder() override { return std::make_unique<NullMovieDecoder>(); }
};
