// The one 2-D renderer: composes each frame into the work surface and
// presents it.
//
// For now it owns the 1024 x 768 RGB565 work surface, clears it each compose
// and hands it to the video output; display elements, images, text and fades
// draw into it as they arrive.
#pragma once

#include <cstdint>
#include <vector>

class VideoOutput;

class Renderer {
public:
    explicit Renderer(VideoOutput* output);
    void Compose();
    void Present();
    // Asks for every surface to be rebuilt before the next compose (after the
    // window comes back to the front).
    void RequestRestore() { restoreRequested_ = true; }
    bool RestoreRequested() const { return restoreRequested_; }
    void Shutdown();

    uint16_t* Pixels() { return frame_.data(); }
    const uint16_t* Pixels() const { return frame_.data(); }
    int Pitch() const;

private:
    VideoOutput* output_;
    std::vector<uint16_t> frame_;
    bool restoreRequested_ = false;
};

void PublishRenderer(Renderer* renderer);
Renderer* GetRenderer();
void RenderFrame(Renderer* renderer);
