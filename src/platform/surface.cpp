#include "platform/surface.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// One row of a colour-keyed copy: pixels equal to `key` leave the
// destination as it is. The hot loop of every frame.
void CopyRowKeyed(uint16_t* out, const uint16_t* in, int count, uint16_t key) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i keys = _mm_set1_epi16(static_cast<short>(key));
    for (; i + 8 <= count; i += 8) {
        __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        __m128i transparent = _mm_cmpeq_epi16(src, keys);
        __m128i blended = _mm_or_si128(_mm_and_si128(transparent, dst), _mm_andnot_si128(transparent, src));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), blended);
    }
#endif
    for (; i < count; ++i) {
        uint16_t p = in[i];
        if (p != key) out[i] = p;
    }
}

// Large enough for any picture of the game, small enough that a corrupt
// size read from a file cannot ask for gigabytes.
constexpr int kMaxSurfaceSide = 16384;
constexpr int64_t kMaxSurfacePixels = 64ll * 1024 * 1024;

}  // namespace

bool Surface::Create(int width, int height) {
    Release();
    if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide ||
        static_cast<int64_t>(width) * height > kMaxSurfacePixels)
        return false;
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * height, 0);
    return true;
}

void Surface::Release() {
    width_ = height_ = 0;
    pixels_.clear();
    pixels_.shrink_to_fit();
    hasKey_ = false;
    key_ = 0;
}

uint16_t Surface::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Surface::SetPixel(int x, int y, uint16_t value) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = value;
}

void FillPixels(uint16_t* pixels, size_t count, uint16_t value) {
    // Black, white and every value of two equal bytes: one memset.
    if ((value & 0xFF) == (value >> 8)) {
        std::memset(pixels, value & 0xFF, count * sizeof(uint16_t));
        return;
    }
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i values = _mm_set1_epi16(static_cast<short>(value));
    for (; i + 8 <= count; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), values);
#endif
    for (; i < count; ++i) pixels[i] = value;
}

void Surface::Fill(uint32_t raw) { FillPixels(pixels_.data(), pixels_.size(), static_cast<uint16_t>(raw & 0xFFFF)); }

bool Surface::SetColorKeyFromPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    SetColorKey(Pixel(x, y));
    return true;
}

bool Surface::BlitWithKey(const Surface& source, int x, int y, const Rect* sourceRect, bool useKey, uint16_t key) {
    if (!Valid() || !source.Valid()) return false;
    Rect given = sourceRect ? *sourceRect : Rect{0, 0, source.width_, source.height_};
    // Clipped in 64 bits: a rectangle from damaged data may lie anywhere in
    // the int range, and its sums must not wrap.
    int64_t left = given.left, top = given.top, right = given.right, bottom = given.bottom;
    int64_t dx = x, dy = y;
    // The source rectangle itself must lie in the source.
    if (left < 0) { dx -= left; left = 0; }
    if (top < 0) { dy -= top; top = 0; }
    right = std::min<int64_t>(right, source.width_);
    bottom = std::min<int64_t>(bottom, source.height_);
    // Clip against this surface.
    if (dx < 0) { left -= dx; dx = 0; }
    if (dy < 0) { top -= dy; dy = 0; }
    right = std::min<int64_t>(right, left + (width_ - dx));
    bottom = std::min<int64_t>(bottom, top + (height_ - dy));
    if (right <= left || bottom <= top) return true;
    const Rect src{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
    x = static_cast<int>(dx);
    y = static_cast<int>(dy);

    const int w = src.Width();
    for (int row = 0; row < src.Height(); ++row) {
        const uint16_t* in = source.pixels_.data() + static_cast<size_t>(src.top + row) * source.width_ + src.left;
        uint16_t* out = pixels_.data() + static_cast<size_t>(y + row) * width_ + x;
        if (!useKey) {
            std::memcpy(out, in, static_cast<size_t>(w) * sizeof(uint16_t));
            continue;
        }
        CopyRowKeyed(out, in, w, key);
    }
    return true;
}

bool Surface::StretchBlit(const Surface& source, const Rect& destRect, const Rect& sourceRect, bool keyed,
                          bool mirror) {
    if (!Valid() || !source.Valid()) return false;
    const int dw = destRect.Width(), dh = destRect.Height();
    const int sw = sourceRect.Width(), sh = sourceRect.Height();
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return true;
    const int x0 = std::max(destRect.left, 0), x1 = std::min(destRect.right, width_);
    const int y0 = std::max(destRect.top, 0), y1 = std::min(destRect.bottom, height_);
    const bool useKey = keyed && source.hasKey_;
    for (int y = y0; y < y1; ++y) {
        int sy = sourceRect.top + static_cast<int>(static_cast<int64_t>(y - destRect.top) * sh / dh);
        if (sy < 0 || sy >= source.height_) continue;
        const uint16_t* in = source.pixels_.data() + static_cast<size_t>(sy) * source.width_;
        uint16_t* out = pixels_.data() + static_cast<size_t>(y) * width_;
        for (int x = x0; x < x1; ++x) {
            int offset = static_cast<int>(static_cast<int64_t>(x - destRect.left) * sw / dw);
            int sx = mirror ? sourceRect.right - 1 - offset : sourceRect.left + offset;
            if (sx < 0 || sx >= source.width_) continue;
            uint16_t p = in[sx];
            if (useKey && p == source.key_) continue;
            out[x] = p;
        }
    }
    return true;
}
