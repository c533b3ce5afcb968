// Polygon layers: one closed polygon in one of the 8 polygon styles,
// rasterised into a surface of its bounding box when its points change and
// copied to the screen every frame.
#include <algorithm>

#include "platform/polygon_styles.h"
#include "platform/renderer.h"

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
        auto* element = static_cast<SpriteElement*>(n->payload);
        element->polygon.pending = false;
    }
}

void Renderer::DrawPolygonLayer(SpriteElement* element) {
    const PolygonLayer& layer = element->polygon;
    if (!layer.on || !layer.surface) return;
    work_.Blit(*layer.surface, layer.x, layer.y, nullptr, PolygonStyleFor(layer.style).transparent != 0);
}
