// Screen fades: per-pixel arithmetic on the 5-6-5 channels of a still picture
// taken when the fade (or its current direction) began. Everything composed
// while a fade runs stays hidden until the fade ends.
#include <algorithm>

#include "platform/renderer.h"

namespace {

struct Channel {
    int shift;
    int mask;
    int scale;  // green has twice the steps of red and blue, so all reach their limit together
};
constexpr Channel kChannels[3] = {{11, 31, 1}, {5, 63, 2}, {0, 31, 1}};

template <typename Op>
void ForEachChannel(const Surface& source, Surface* result, Op op) {
    const uint16_t* in = source.Pixels();
    uint16_t* out = result->Pixels();
    const size_t count = static_cast<size_t>(source.Width()) * source.Height();
    for (size_t i = 0; i < count; ++i) {
        uint16_t p = in[i];
        uint16_t q = 0;
        for (const Channel& ch : kChannels) {
            int c = (p >> ch.shift) & ch.mask;
            q = static_cast<uint16_t>(q | (op(c, ch) << ch.shift));
        }
        out[i] = q;
    }
}

}  // namespace

int Renderer::BeginFade() {
    fade_ = FadeState{};
    if (!fade_.a.Create(work_.Width(), work_.Height()) || !fade_.b.Create(work_.Width(), work_.Height())) {
        fade_ = FadeState{};
        return 0;
    }
    fadePresent_ = true;
    return 1;
}

int Renderer::StartFade(int toColour, int white, uint32_t levels, uint32_t step) {
    fade_.routine = white ? (toColour ? FADE_TO_WHITE : FADE_FROM_WHITE) : (toColour ? FADE_TO_BLACK : FADE_FROM_BLACK);
    fade_.target = levels;
    fade_.level = 0;
    fade_.step = step;
    return 1;
}

int Renderer::IsFadeDone() const { return fade_.level >= fade_.target ? 1 : 0; }

void Renderer::FinishFade() { fade_.level = fade_.target; }

void Renderer::EndFade() {
    fade_ = FadeState{};
    fadePresent_ = false;
}

void Renderer::RunFadeRoutine() {
    if (fade_.routine == FADE_NONE || !fade_.a.Valid() || !fade_.b.Valid()) {
        back_.Blit(work_, 0, 0, nullptr, false);
        return;
    }
    const bool towards = fade_.routine == FADE_TO_WHITE || fade_.routine == FADE_TO_BLACK;
    if (fade_.level == 0 || fade_.retakePicture) {
        fade_.retakePicture = false;
        if (towards) {
            fade_.a.Blit(work_, 0, 0, nullptr, false);
            fade_.b.Blit(work_, 0, 0, nullptr, false);
        } else {
            fade_.a.Fill(fade_.routine == FADE_FROM_WHITE ? 0xFFFF : 0);
            fade_.b.Blit(work_, 0, 0, nullptr, false);
        }
    }
    const int level = static_cast<int>(std::min<uint32_t>(fade_.level, 0xFFFF));
    switch (fade_.routine) {
    case FADE_TO_WHITE:
        ForEachChannel(fade_.a, &fade_.b, [&](int c, const Channel& ch) { return std::min(c + level * ch.scale, ch.mask); });
        break;
    case FADE_FROM_WHITE:
        ForEachChannel(fade_.b, &fade_.a, [&](int c, const Channel& ch) { return std::max(c, ch.mask - level * ch.scale); });
        break;
    case FADE_TO_BLACK:
        ForEachChannel(fade_.a, &fade_.b, [&](int c, const Channel& ch) { return std::max(c - level * ch.scale, 0); });
        break;
    case FADE_FROM_BLACK:
        ForEachChannel(fade_.b, &fade_.a, [&](int c, const Channel& ch) { return std::min(c, level * ch.scale); });
        break;
    default:
        break;
    }
    fade_.level += fade_.step;
    back_.Blit(towards ? fade_.b : fade_.a, 0, 0, nullptr, false);
}
