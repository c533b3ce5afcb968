// Screen fades: per-pixel arithmetic on the 5-6-5 channels of a still picture
// taken when the fade (or its current direction) began. Everything composed
// while a fade runs stays hidden until the fade ends.
#include <algorithm>

#include "platform/renderer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

struct Channel {
    int shift;
    int mask;
    int scale;  // green has twice the steps of red and blue, so all reach their limit together
};
constexpr Channel kChannels[3] = {{11, 31, 1}, {5, 63, 2}, {0, 31, 1}};

// Every routine comes down to one saturating step per channel, done in place
// on the channel's bits (c the channel, k = min(level * scale, mask), so that
// no step leaves its channel):
//   to white    m - sat(m - c - k)   (m - c is the channel of ~p)
//   from white  t + sat(c - t)       with t = m - k
//   to black    sat(c - k)
//   from black  c - sat(c - k)
// where sat(x) = max(x, 0).
struct FadeStep {
    uint16_t limit[3];  // k, or t from white, in place on each channel's bits
};

FadeStep StepFor(int routine, uint32_t level) {
    FadeStep step{};
    const int l = static_cast<int>(std::min<uint32_t>(level, 0xFFFF));
    for (int i = 0; i < 3; ++i) {
        const Channel& ch = kChannels[i];
        const int k = std::min(l * ch.scale, ch.mask);
        const int v = routine == FADE_FROM_WHITE ? ch.mask - k : k;
        step.limit[i] = static_cast<uint16_t>(v << ch.shift);
    }
    return step;
}

inline uint16_t SubSat(uint16_t a, uint16_t b) { return a > b ? static_cast<uint16_t>(a - b) : 0; }

inline uint16_t FadeOne(int routine, const FadeStep& step, uint16_t p) {
    uint16_t q = 0;
    for (int i = 0; i < 3; ++i) {
        const uint16_t m = static_cast<uint16_t>(kChannels[i].mask << kChannels[i].shift);
        const uint16_t c = p & m, lim = step.limit[i];
        switch (routine) {
        case FADE_TO_WHITE:
            q |= static_cast<uint16_t>(m - SubSat(static_cast<uint16_t>(m - c), lim));
            break;
        case FADE_FROM_WHITE:
            q |= static_cast<uint16_t>(lim + SubSat(c, lim));
            break;
        case FADE_TO_BLACK:
            q |= SubSat(c, lim);
            break;
        default:
            q |= static_cast<uint16_t>(c - SubSat(c, lim));
            break;
        }
    }
    return q;
}

#if defined(__SSE2__)
// Eight pixels at a time with the same steps on 16-bit lanes.
template <int kRoutine>
inline __m128i FadeChannel(__m128i p, __m128i mask, __m128i limit) {
    const __m128i c = _mm_and_si128(p, mask);
    const __m128i over = _mm_subs_epu16(c, limit);
    if (kRoutine == FADE_FROM_WHITE) return _mm_add_epi16(limit, over);
    if (kRoutine == FADE_FROM_BLACK) return _mm_sub_epi16(c, over);
    return over;  // to black; to white is inverted before and after
}

template <int kRoutine>
size_t FadeVectors(const FadeStep& step, const uint16_t* in, uint16_t* out, size_t count) {
    const __m128i red = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i green = _mm_set1_epi16(0x07E0);
    const __m128i blue = _mm_set1_epi16(0x001F);
    const __m128i redLimit = _mm_set1_epi16(static_cast<short>(step.limit[0]));
    const __m128i greenLimit = _mm_set1_epi16(static_cast<short>(step.limit[1]));
    const __m128i blueLimit = _mm_set1_epi16(static_cast<short>(step.limit[2]));
    const __m128i ones = _mm_set1_epi16(-1);
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        if (kRoutine == FADE_TO_WHITE) p = _mm_xor_si128(p, ones);
        __m128i q = _mm_or_si128(_mm_or_si128(FadeChannel<kRoutine>(p, red, redLimit),
                                              FadeChannel<kRoutine>(p, green, greenLimit)),
                                 FadeChannel<kRoutine>(p, blue, blueLimit));
        if (kRoutine == FADE_TO_WHITE) q = _mm_xor_si128(q, ones);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), q);
    }
    return i;
}
#endif

}  // namespace

void FadePixels(int routine, uint32_t level, const uint16_t* in, uint16_t* out, size_t count) {
    if (routine < FADE_TO_WHITE || routine > FADE_FROM_BLACK) return;
    const FadeStep step = StepFor(routine, level);
    size_t i = 0;
#if defined(__SSE2__)
    switch (routine) {
    case FADE_TO_WHITE:
        i = FadeVectors<FADE_TO_WHITE>(step, in, out, count);
        break;
    case FADE_FROM_WHITE:
        i = FadeVectors<FADE_FROM_WHITE>(step, in, out, count);
        break;
    case FADE_TO_BLACK:
        i = FadeVectors<FADE_TO_BLACK>(step, in, out, count);
        break;
    default:
        i = FadeVectors<FADE_FROM_BLACK>(step, in, out, count);
        break;
    }
#endif
    for (; i < count; ++i) out[i] = FadeOne(routine, step, in[i]);
}

int Renderer::BeginFade() {
    fade_ = FadeState{};
    presented_ = &work_;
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
    presented_ = &work_;
}

// The picture is faded from A into B (towards a colour) or from B into A
// (from one). The result is written whole every frame, so at the start of a
// direction only the source takes the composed frame: the result's own start
// (the copy, or the white of a fade from white) would be overwritten unseen.
const Surface* Renderer::RunFadeRoutine() {
    if (fade_.routine == FADE_NONE || !fade_.a.Valid() || !fade_.b.Valid()) return &work_;
    const bool towards = fade_.routine == FADE_TO_WHITE || fade_.routine == FADE_TO_BLACK;
    Surface& source = towards ? fade_.a : fade_.b;
    Surface& result = towards ? fade_.b : fade_.a;
    if (fade_.level == 0 || fade_.retakePicture) {
        fade_.retakePicture = false;
        source.Blit(work_, 0, 0, nullptr, false);
    }
    FadePixels(fade_.routine, fade_.level, source.Pixels(),
               result.Pixels(), static_cast<size_t>(result.Width()) * result.Height());
    fade_.level += fade_.step;
    return &result;
}
