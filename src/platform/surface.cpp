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

// One opaque run, in blocks of thirty-two and sixteen pixels and a last
// block overlapping the one before (a pixel of the run copied twice does no
// harm); shorter runs in two overlapping halves. Fixed-size copies become
// single vector moves, as wide as the processor allows.
inline void CopyRun(uint16_t* out, const uint16_t* in, int count) {
    if (count >= 16) {
        int i = 0;
        for (; i + 32 <= count; i += 32) std::memcpy(out + i, in + i, 64);
        if (i + 16 <= count) {
            std::memcpy(out + i, in + i, 32);
            i += 16;
        }
        if (i < count) std::memcpy(out + count - 16, in + count - 16, 32);
    } else if (count >= 8) {
        std::memcpy(out, in, 16);
        std::memcpy(out + count - 8, in + count - 8, 16);
    } else if (count >= 4) {
        std::memcpy(out, in, 8);
        std::memcpy(out + count - 4, in + count - 4, 8);
    } else if (count >= 2) {
        std::memcpy(out, in, 4);
        std::memcpy(out + count - 2, in + count - 2, 4);
    } else if (count == 1) {
        *out = *in;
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
    spansValid_ = false;
    spans_.clear();
}

uint16_t Surface::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Surface::SetPixel(int x, int y, uint16_t value) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    spansValid_ = false;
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

void Surface::Fill(uint32_t raw) {
    spansValid_ = false;
    FillPixels(pixels_.data(), pixels_.size(), static_cast<uint16_t>(raw & 0xFFFF));
}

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
    if (right <= left || bottom <= top) return true;
    // The part of the source that lies in it, before the destination cuts it.
    const Rect cell{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
    // Clip against this surface.
    if (dx < 0) { left -= dx; dx = 0; }
    if (dy < 0) { top -= dy; dy = 0; }
    right = std::min<int64_t>(right, left + (width_ - dx));
    bottom = std::min<int64_t>(bottom, top + (height_ - dy));
    if (right <= left || bottom <= top) return true;
    const Rect src{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
    x = static_cast<int>(dx);
    y = static_cast<int>(dy);

    spansValid_ = false;
    if (useKey) {
        if (const Spans* spans = source.SpansFor(cell, key)) {
            BlitSpans(source, *spans, cell, x, y, src, key);
            return true;
        }
    }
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

// Only the surface's own key gets runs: a composite keying a shared picture
// by another colour copies by the pixel mask.
const Surface::Spans* Surface::SpansFor(const Rect& rect, uint16_t key) const {
    if (!hasKey_ || key != key_) return nullptr;
    if (!spansValid_) {
        spans_.clear();
        spansValid_ = true;
    }
    // Sides are at most 16384, so the rectangle fits in 64 bits.
    const uint64_t id = static_cast<uint64_t>(rect.left) | static_cast<uint64_t>(rect.top) << 16 |
                        static_cast<uint64_t>(rect.right) << 32 | static_cast<uint64_t>(rect.bottom) << 48;
    Spans& spans = spans_[id];
    if (spans.rows.empty() || spans.key != key) {
        spans.key = key;
        spans.rows.clear();
        spans.code.clear();
        const int w = rect.Width();
        for (int y = rect.top; y < rect.bottom; ++y) {
            const uint16_t* row = pixels_.data() + static_cast<size_t>(y) * width_ + rect.left;
            const size_t at = spans.code.size();
            spans.rows.push_back(static_cast<uint32_t>(at));
            spans.code.push_back(0);
            int runs = 0;
            for (int x = 0; x < w;) {
                while (x < w && row[x] == key) ++x;
                if (x == w) break;
                const int start = x;
                while (x < w && row[x] != key) ++x;
                spans.code.push_back(static_cast<uint16_t>(start));
                spans.code.push_back(static_cast<uint16_t>(x - start));
                ++runs;
            }
            // A run costs about as much as sixteen pixels of the masked copy:
            // rows of many short runs (text, dithering) go by the mask.
            if (runs * 16 > w) {
                spans.code.resize(at + 1);
                spans.code[at] = kDenseRow;
            } else {
                spans.code[at] = static_cast<uint16_t>(runs);
            }
        }
    }
    return &spans;
}

namespace {

// The rows of a keyed copy by runs (see Surface::BlitSpans): `in` at the
// cell's left edge, `out` where column `from` of the cell lands. Built twice:
// for AVX2 where the processor has it, the same code in its wider encoding
// runs faster there.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void CopySpanRows(uint16_t* out, int outPitch, const uint16_t* in, int inPitch, const uint16_t* code, int rows,
                  int from, int to, bool cut, uint16_t key, uint16_t denseRow) {
    for (; rows > 0; --rows, in += inPitch, out += outPitch) {
        const uint16_t runs = *code++;
        if (runs == denseRow) {
            CopyRowKeyed(out, in + from, to - from, key);
            continue;
        }
        const uint16_t* end = code + 2 * runs;
        if (!cut) {  // from is 0
            for (; code < end; code += 2) CopyRun(out + code[0], in + code[0], code[1]);
            continue;
        }
        for (; code < end; code += 2) {
            const int a = std::max<int>(code[0], from), b = std::min<int>(code[0] + code[1], to);
            if (a < b) CopyRun(out + (a - from), in + a, b - a);
        }
    }
}

}  // namespace

// `cell` is the source rectangle the spans describe; `src` the part of it
// that lands on this surface at (x, y).
void Surface::BlitSpans(const Surface& source, const Spans& spans, const Rect& cell, int x, int y, const Rect& src,
                        uint16_t key) {
    const int from = src.left - cell.left, to = src.right - cell.left;  // the columns of the cell drawn
    const uint16_t* in = source.pixels_.data() + static_cast<size_t>(src.top) * source.width_ + cell.left;
    uint16_t* out = pixels_.data() + static_cast<size_t>(y) * width_ + x;
    // The rows' runs follow each other: only the first row is looked up.
    const uint16_t* code = spans.code.data() + spans.rows[static_cast<size_t>(src.top - cell.top)];
    CopySpanRows(out, width_, in, source.width_, code, src.Height(), from, to, from > 0 || to < cell.Width(), key,
                 kDenseRow);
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
    spansValid_ = false;
    // A mirrored cell keeps its size: no division per pixel then.
    auto scaled = [](int64_t d, int from, int to) { return from == to ? d : d * from / to; };
    for (int y = y0; y < y1; ++y) {
        int sy = sourceRect.top + static_cast<int>(scaled(y - destRect.top, sh, dh));
        if (sy < 0 || sy >= source.height_) continue;
        const uint16_t* in = source.pixels_.data() + static_cast<size_t>(sy) * source.width_;
        uint16_t* out = pixels_.data() + static_cast<size_t>(y) * width_;
        for (int x = x0; x < x1; ++x) {
            int offset = static_cast<int>(scaled(x - destRect.left, sw, dw));
            int sx = mirror ? sourceRect.right - 1 - offset : sourceRect.left + offset;
            if (sx < 0 || sx >= source.width_) continue;
            uint16_t p = in[sx];
            if (useKey && p == source.key_) continue;
            out[x] = p;
        }
    }
    return true;
}
