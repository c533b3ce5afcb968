// The platform under a story played by a program: no window, no sound, a
// virtual clock that never sleeps (the headless mode's), and the input of a
// player that decides, before every frame, what it presses.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/platform.h"

// What plays: told before every frame which frame comes (as the backend is
// told by the frame loop), it queues its presses and may end the session.
class FramePlayer {
public:
    virtual ~FramePlayer() = default;
    virtual void BeforeFrame(uint32_t frame) = 0;
    // Edges since the last call (its presses, oldest first).
    virtual void TakeKeyEdges(std::vector<KeyEdge>* edges) = 0;
    // True once the player wants the session closed (asked once).
    virtual bool WantsClose() = 0;
};

class StoryBackend : public PlatformBackend {
public:
    explicit StoryBackend(FramePlayer* player);
    ~StoryBackend() override;

    bool Open() override { return true; }
    void Close() override {}
    Clock& GetClock() override;
    VideoOutput& GetVideo() override;
    EventSource& GetEvents() override;
    InputSource& GetInput() override;
    AudioOutput& GetAudio() override;
    TextInputSource& GetTextInput() override;
    MovieDecoderFactory& GetMovies() override;
    void SetNextFrame(uint32_t frameNumber) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
