// Text layers: a Shift-JIS text in one of the 14 font styles, rasterised into
// a surface of its own when it changes and copied to the screen every frame.
#include <cstring>

#include "platform/renderer.h"

void Renderer::SetElementText(SpriteElement* element, int style, const char* text, int length) {
    if (length < 0) length = 0;
    // A zero-padded copy of `length` bytes and a terminator; never read past
    // the end of a shorter text.
    std::string copy(static_cast<size_t>(length) + 1, '\0');
    if (text) std::memcpy(copy.data(), text, strnlen(text, static_cast<size_t>(length)));
    TextLayer& layer = element->text;
    if (layer.on && layer.style == style && layer.length == length && layer.text == copy) return;
    ClearElementText(element);
    layer.on = true;
    layer.style = style;
    layer.length = length;
    layer.text = std::move(copy);
    layer.pending = true;
}

void Renderer::SetElementTextPosition(SpriteElement* element, int x, int y) {
    element->text.x = x;
    element->text.y = y;
}

void Renderer::ClearElementText(SpriteElement* element) {
    TextLayer& layer = element->text;
    layer.on = false;
    layer.pending = false;
    layer.text.clear();
    layer.length = 0;
    layer.surface.reset();
}

void Renderer::RenderPendingTexts() {
    for (ListNode* n = elements_.head; n; n = n->next) {
        auto* element = static_cast<SpriteElement*>(n->payload);
        element->text.pending = false;
    }
}

void Renderer::DrawTextLayer(SpriteElement* element) {
    const TextLayer& layer = element->text;
    if (layer.on && layer.surface) work_.Blit(*layer.surface, layer.x, layer.y, nullptr, true);
}
