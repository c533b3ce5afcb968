#include "platform/polygon_styles.h"

namespace {
constexpr uint32_t Bgr(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }
constexpr PolygonStyle kInvisible = {0, 0, 0, 0, 1, 0};
}  // namespace

// Styles 3 and 4 have no brush of their own: the default brush is white, so
// their inside is filled white.
const PolygonStyle kPolygonStyles[kPolygonStyleCount] = {
    {2, Bgr(0, 255, 0), 1, Bgr(0, 0, 0), 1, 0},
    {2, Bgr(255, 0, 0), 1, Bgr(0, 0, 0), 1, 0},
    {2, Bgr(255, 255, 255), 1, Bgr(0, 0, 0), 1, 0},
    {2, Bgr(255, 255, 255), 0, Bgr(255, 255, 255), 1, 0},
    {1, Bgr(255, 255, 255), 0, Bgr(255, 255, 255), 1, 0},
    {1, Bgr(255, 255, 255), 1, Bgr(184, 212, 240), 1, 0},
    {2, Bgr(0, 0, 0), 1, Bgr(0, 0, 0), 0, 0},
    {1, Bgr(255, 0, 0), 1, Bgr(0, 0, 0), 1, 0},
};

const PolygonStyle& PolygonStyleFor(int style) {
    if (style < 0 || style >= kPolygonStyleCount) return kInvisible;
    return kPolygonStyles[style];
}
