// The headless backend: no window and no audio device, a virtual clock that
// never sleeps, input from a script, and frames dumped to picture files on
// request. End-to-end tests drive the real game through it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

struct FrameDumpRequest {
    uint32_t frame = 0;
    std::string path;
};

struct HeadlessOptions {
    std::string inputScript;  // the script's text (not a path); empty: no input
    std::vector<FrameDumpRequest> frameDumps;
};

class HeadlessBackend : public PlatformBackend {
public:
    explicit HeadlessBackend(HeadlessOptions options);
    ~HeadlessBackend() override;

    bool Open() override;
    void Close() override {}
    Clock& GetClock() override;
    VideoOutput& GetVideo() override;
    EventSource& GetEvents() override;
    InputSource& GetInput() override;
    AudioOutput& GetAudio() override;
    TextInputSource& GetTextInput() override;
    MovieDecoderFactory& GetMovies() override;
    void SetNextFrame(uint32_t frameNumber) override;

    uint32_t PresentedFrames() const;
    bool WindowHidden() const;
    // Set when a requested frame dump could not be written.
    bool DumpFailed() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
