#include "platform/renderer.h"

#include <algorithm>

#include "platform/platform.h"

Renderer::Renderer(VideoOutput* output)
    : output_(output), frame_(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0) {}

int Renderer::Pitch() const { return kScreenWidth; }

void Renderer::Compose() {
    // Surfaces are plain memory here and are never lost; a restore request
    // is simply consumed before the frame is drawn.
    restoreRequested_ = false;
    std::fill(frame_.begin(), frame_.end(), uint16_t{0});
}

void Renderer::Present() {
    if (output_) output_->Present(frame_.data(), kScreenWidth);
}

void Renderer::Shutdown() { output_ = nullptr; }

namespace {
Renderer* gRenderer = nullptr;
}

void PublishRenderer(Renderer* renderer) { gRenderer = renderer; }
Renderer* GetRenderer() { return gRenderer; }

void RenderFrame(Renderer* renderer) {
    if (!renderer) return;
    renderer->Compose();
    renderer->Present();
}
