// Polygon layers: one closed polygon in one of the 8 polygon styles,
// rasterised into a surface of its bounding box when its points change and
// copied to the screen every frame.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/polygon_styles.h"
#include "platform/renderer.h"

namespace {

// Even-odd fill of the closed polygon, sampling each pixel at its centre.
void FillPolygon(Surface* surface, const std::vector<PolygonPoint>& points, uint16_t colour) {
    const size_t n = points.size();
    if (n < 3) return;
    std::vector<double> crossings;
    for (int y = 0; y < surface->Height(); ++y) {
        const double sy = y + 0.5;
        crossings.clear();
        for (size_t i = 0; i < n; ++i) {
            const PolygonPoint& a = points[i];
            const PolygonPoint& b = points[(i + 1) % n];
            // Half-open in y, so a vertex shared by two edges counts once.
            if ((a.y <= sy) == (b.y <= sy)) continue;
            crossings.push_back(a.x + (sy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        uint16_t* row = surface->Pixels() + static_cast<size_t>(y) * surface->Pitch();
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // Pixels whose centre lies in [left, right).
            const int from = std::max(static_cast<int>(std::ceil(crossings[k] - 0.5)), 0);
            const int to = std::min(static_cast<int>(std::ceil(crossings[k + 1] - 0.5)) - 1, surface->Width() - 1);
            for (int x = from; x <= to; ++x) row[x] = colour;
        }
    }
}

// A pen-width square, its centre on (x, y) (for an even width, up and left).
void Stamp(Surface* surface, int x, int y, int pen, uint16_t colour) {
    const int left = x - pen / 2;
    const int top = y - pen / 2;
    for (int dy = 0; dy < pen; ++dy)
        for (int dx = 0; dx < pen; ++dx) surface->SetPixel(left + dx, top + dy, colour);
}

// Bresenham line from a to b, both ends included.
void DrawLine(Surface* surface, PolygonPoint a, PolygonPoint b, int pen, uint16_t colour) {
    int x = a.x, y = a.y;
    const int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
    const int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Stamp(surface, x, y, pen, colour);
        if (x == b.x && y == b.y) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

std::unique_ptr<Surface> RenderPolygon(const PolygonLayer& layer) {
    if (layer.points.empty()) return nullptr;
    const PolygonStyle& style = PolygonStyleFor(layer.style);
    int maxX = 0, maxY = 0;
    for (const PolygonPoint& p : layer.points) {
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    const int64_t width = static_cast<int64_t>(maxX) + style.penWidth;
    const int64_t height = static_cast<int64_t>(maxY) + style.penWidth;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return nullptr;
    auto surface = std::make_unique<Surface>();
    if (!surface->Create(static_cast<int>(width), static_cast<int>(height))) return nullptr;
    surface->Fill(style.background);
    if (style.transparent) surface->SetColorKeyBlack();
    // Every style fills: the ones without a brush of their own get the
    // default white brush, which the table already gives as their fill.
    FillPolygon(surface.get(), layer.points, Rgb565FromColorRef(style.fillColour));
    if (style.penWidth > 0) {
        const uint16_t pen = Rgb565FromColorRef(style.penColour);
        const size_t n = layer.points.size();
        for (size_t i = 0; i < n; ++i)
            DrawLine(surface.get(), layer.points[i], layer.points[(i + 1) % n], style.penWidth, pen);
    }
    return surface;
}

}  // namespace

void Renderer::SetElementPolygon(SpriteElement* element, int style, const PolygonPoint* points, int count) {
    if (!points || count <= 0) return;
    PolygonLayer& layer = element->polygon;
    const int pen = PolygonStyleFor(style).penWidth;
    const int half = (pen + 1) / 2;
    int minX = points[0].x, minY = points[0].y;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, points[i].x);
        minY = std::min(minY, points[i].y);
    }
    // The same points as stored (after their shift) change nothing; the
    // style is not compared.
    if (layer.on && static_cast<int>(layer.points.size()) == count) {
        bool same = true;
        for (int i = 0; i < count && same; ++i)
            same = layer.points[i].x == points[i].x && layer.points[i].y == points[i].y;
        if (same) return;
    }
    ClearElementPolygon(element);
    layer.on = true;
    layer.style = style;
    layer.x = minX;
    layer.y = minY;
    layer.points.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) layer.points[i] = {points[i].x - minX + half, points[i].y - minY + half};
    layer.pending = true;
}

void Renderer::SetElementPolygonOrigin(SpriteElement* element, int x, int y) {
    element->polygon.x = x;
    element->polygon.y = y;
}

void Renderer::ClearElementPolygon(SpriteElement* element) {
    PolygonLayer& layer = element->polygon;
    layer.on = false;
    layer.pending = false;
    layer.points.clear();
    layer.surface.reset();
}

void Renderer::RenderPendingPolygons() {
    for (ListNode* n = elements_.head; n; n = n->next) {
        PolygonLayer& layer = static_cast<SpriteElement*>(n->payload)->polygon;
        if (!layer.on || !layer.pending) continue;
        layer.surface = RenderPolygon(layer);
        layer.pending = false;
    }
}

void Renderer::DrawPolygonLayer(SpriteElement* element) {
    const PolygonLayer& layer = element->polygon;
    if (!layer.on || !layer.surface) return;
    work_.Blit(*layer.surface, layer.x, layer.y, nullptr, PolygonStyleFor(layer.style).transparent != 0);
}
