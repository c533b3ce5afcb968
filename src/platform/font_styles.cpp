/*
 * Holds a fixed table of font styles looked up by index, with colours packed by Bgr. FontStyleAt
 * checks the index before handing out an entry.
 */
#include "platform/font_styles.h"

namespace {
// Red goes in the low byte; for example, Bgr(255, 0, 35) gives 0x2300FF.
constexpr uint32_t Bgr(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }
}  // namespace

const char kFontFaceGothic[] = "ＭＳ ゴシック";
const char kFontFaceMincho[] = "ＭＳ 明朝";

// There are 14 entries. Only the last uses the second face and the size 72, and only the fourth
// has 1 in its last field.
const FontStyle kFontStyles[kFontStyleCount] = {
    {11, 600, 0, kFontFaceGothic, Bgr(255, 255, 255), Bgr(0, 0, 0), 0},
    {11, 600, 0, kFontFaceGothic, Bgr(255, 0, 0), Bgr(0, 0, 0), 0},
    {11, 600, 0, kFontFaceGothic, Bgr(128, 128, 128), Bgr(0, 0, 0), 0},
    {11, 0, 0, kFontFaceGothic, Bgr(255, 255, 255), Bgr(0, 0, 255), 1},
    {11, 0, 0, kFontFaceGothic, Bgr(255, 255, 255), Bgr(0, 0, 0), 0},
    {10, 600, 0, kFontFaceGothic, Bgr(255, 255, 255), Bgr(0, 0, 0), 0},
    {11, 600, 0, kFontFaceGothic, Bgr(0, 255, 255), Bgr(0, 0, 0), 0},
    {11, 0, 0, kFontFaceGothic, Bgr(4, 4, 4), Bgr(255, 255, 255), 0},
    {11, 600, 0, kFontFaceGothic, Bgr(4, 4, 4), Bgr(255, 255, 255), 0},
    {11, 600, 0, kFontFaceGothic, Bgr(0, 255, 100), Bgr(255, 255, 255), 0},
    {11, 600, 0, kFontFaceGothic, Bgr(255, 0, 35), Bgr(255, 255, 255), 0},
    {11, 600, 0, kFontFaceGothic, Bgr(20, 200, 255), Bgr(255, 255, 255), 0},
    {11, 600, 0, kFontFaceGothic, Bgr(255, 128, 64), Bgr(255, 255, 255), 0},
    {72, 0, 0, kFontFaceMincho, Bgr(255, 255, 255), Bgr(0, 0, 0), 0},
};

const FontStyle* FontStyleAt(int style) {
    // Out-of-range indexes give nullptr, which callers must check for.
    if (style < 0 || style >= kFontStyleCount) return nullptr;
    return &kFontStyles[style];
}
