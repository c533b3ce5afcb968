// Off-screen RGB565 pixel surfaces and the copies between them.
//
// Images, text, polygons, movie frames, composites, fade buffers and the
// screen itself are all surfaces. Every copy is clipped against the
// destination, so a picture partly off the edge draws its visible part and
// one entirely off draws nothing and still succeeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;   // exclusive
    int bottom = 0;  // exclusive
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// RGB565 from 8-bit channels, truncating: pure black is raw 0.
inline uint16_t Rgb565(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
// A 0x00BBGGRR colour as RGB565.
inline uint16_t Rgb565FromColorRef(uint32_t bgr) {
    return Rgb565(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Sets `count` pixels to `value` at memory speed (the clear of every frame).
void FillPixels(uint16_t* pixels, size_t count, uint16_t value);

class Surface {
public:
    Surface() = default;
    Surface(int width, int height) { Create(width, height); }

    // A surface of that size, filled with raw 0, without a colour key.
    // False for a size that is not positive or too large.
    bool Create(int width, int height);
    void Release();
    bool Valid() const { return width_ > 0; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Pitch() const { return width_; }
    // Writing through the pointer is a change of the pixels: take it anew
    // after every keyed copy out of this surface.
    uint16_t* Pixels() {
        spansValid_ = false;
        return pixels_.data();
    }
    const uint16_t* Pixels() const { return pixels_.data(); }
    uint16_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, uint16_t value);

    // Fills with the low 16 bits of a raw value.
    void Fill(uint32_t raw);
    void SetColorKey(uint16_t key) {
        key_ = key;
        hasKey_ = true;
    }
    // The key becomes the raw value of pixel (x, y); false outside the surface.
    bool SetColorKeyFromPixel(int x, int y);
    void SetColorKeyBlack() { SetColorKey(0); }
    void ClearColorKey() { hasKey_ = false; }
    bool HasColorKey() const { return hasKey_; }
    uint16_t ColorKey() const { return key_; }

    // Copies `source` (the whole of it, or `sourceRect`) with its top-left at
    // (x, y), clipped to both surfaces. With `keyed`, pixels equal to the
    // source's colour key are skipped (a source without a key is copied whole).
    // False only when there is nothing valid to copy from or to.
    bool Blit(const Surface& source, int x, int y, const Rect* sourceRect, bool keyed) {
        return BlitWithKey(source, x, y, sourceRect, keyed && source.hasKey_, source.key_);
    }
    // The same with the transparent colour given by the caller instead of
    // the source's own key (a composite keys each part by its own key pixel
    // without touching the shared image).
    bool BlitWithKey(const Surface& source, int x, int y, const Rect* sourceRect, bool useKey, uint16_t key);

    // Copies `sourceRect` stretched (nearest neighbour) onto `destRect`,
    // clipped; `mirror` flips it left-right.
    bool StretchBlit(const Surface& source, const Rect& destRect, const Rect& sourceRect, bool keyed, bool mirror);

private:
    // A keyed picture is copied run by run. For each rectangle copied out of
    // the surface with its own key (a cell of a sheet, a whole text), the
    // runs of pixels that are not the key, row by row, relative to the
    // rectangle: made at the first copy and kept until the pixels change.
    struct Spans {
        uint16_t key = 0;
        std::vector<uint32_t> rows;  // where each row's runs start in `code`
        // Per row: the run count (kDenseRow: too many short runs, copied by
        // the pixel mask instead), then each run's x and length.
        std::vector<uint16_t> code;
    };
    static constexpr uint16_t kDenseRow = 0xFFFF;
    const Spans* SpansFor(const Rect& rect, uint16_t key) const;
    void BlitSpans(const Surface& source, const Spans& spans, const Rect& cell, int x, int y, const Rect& src,
                   uint16_t key);

    int width_ = 0;
    int height_ = 0;
    std::vector<uint16_t> pixels_;
    uint16_t key_ = 0;
    bool hasKey_ = false;
    mutable bool spansValid_ = false;  // false: `spans_` describes older pixels
    mutable std::unordered_map<uint64_t, Spans> spans_;
};
