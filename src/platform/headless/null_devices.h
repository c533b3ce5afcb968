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
    bool Open(const std::string&) override { return false; }
    void Close() override {}
    int Width() const override { return 0; }
    int Height() const override { return 0; }
    int FrameCount() const override { return 0; }
    double FrameDurationMs() const override { return 0.0; }
    bool DecodeFrame(int, std::vector<uint16_t>*) override { return false; }
    bool HasAudio() const override { return false; }
};

class NullMovieDecoderFactory : public MovieDecoderFactory {
public:
    std::unique_ptr<MovieDecoder> CreateDecoder() override { return std::make_unique<NullMovieDecoder>(); }
};
