// Text layers: a Shift-JIS text in one of the 14 font styles, rasterised into
// a surface of its own when it changes and copied to the screen every frame.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/cp932.h"
#include "platform/font_rasterizer.h"
#include "platform/font_styles.h"
#include "platform/renderer.h"

namespace {

// Characters stand one pixel closer than the font's own pitch, as the
// game's layouts (hit boxes, cursors, centring) are measured for.
constexpr int kCharSpacing = -1;

// Dark grey text is drawn on this near-white fill instead of black, so that
// its glyphs do not vanish with the key. Only the low 16 bits are stored.
constexpr uint32_t kLightTextFill = 16514043u;
constexpr uint32_t kDarkGreyText = 0x040404u;

// The lines of a stored text (its bytes and terminator): every CR LF and
// every zero byte ends one.
std::vector<std::string_view> SplitTextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\0') {
            lines.push_back(text.substr(start, i - start));
            start = ++i;
        } else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            lines.push_back(text.substr(start, i - start));
            i += 2;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

void FillBox(Surface* surface, int left, int top, int width, int height, uint16_t value) {
    const int right = std::min(left + width, surface->Width());
    const int bottom = std::min(top + height, surface->Height());
    for (int y = std::max(top, 0); y < bottom; ++y) {
        uint16_t* row = surface->Pixels() + static_cast<size_t>(y) * surface->Pitch();
        const int from = std::max(left, 0);
        if (right > from) FillPixels(row + from, static_cast<size_t>(right - from), value);
    }
}

// The layer's surface: its size comes from the byte counts alone (every
// layout of the game relies on it), the glyphs from the rasteriser if any.
std::unique_ptr<Surface> RenderText(const TextLayer& layer, FontRasterizer* fonts) {
    const FontStyle* style = FontStyleAt(layer.style);
    if (!style) return nullptr;
    const std::vector<std::string_view> lines = SplitTextLines(layer.text);
    size_t longest = 0;
    for (std::string_view line : lines) longest = std::max(longest, line.size());
    const int charHeight = FontCharHeight(style->points);
    const int64_t width = static_cast<int64_t>(longest) * style->points;
    const int64_t height = static_cast<int64_t>(lines.size()) * charHeight;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return nullptr;
    auto surface = std::make_unique<Surface>();
    if (!surface->Create(static_cast<int>(width), static_cast<int>(height))) return nullptr;
    if (style->opaque) {
        surface->Fill(0);
        surface->SetColorKeyBlack();
    } else {
        surface->Fill(style->textColour == kDarkGreyText ? kLightTextFill : 0u);
        surface->SetColorKeyFromPixel(0, 0);
    }
    const uint16_t textColour = Rgb565FromColorRef(style->textColour);
    const uint16_t boxColour = Rgb565FromColorRef(style->background);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (line.empty()) continue;
        const int top = static_cast<int>(i) * charHeight;
        // The glyphs take the font's own fixed pitch (a two-byte character is
        // as wide as the line is high), so the surface, sized by the layout
        // formula, keeps room to spare on the right. The background box of an
        // opaque style covers the characters only, as the font draws them.
        int characters = 0;
        for (size_t b = 0; b < line.size(); b += IsCp932LeadByte(static_cast<uint8_t>(line[b])) ? 2 : 1) ++characters;
        const int lineWidth =
            std::max((static_cast<int>(line.size()) * charHeight + 1) / 2 + (characters - 1) * kCharSpacing, 0);
        if (style->opaque) FillBox(surface.get(), 0, top, lineWidth, charHeight, boxColour);
        if (fonts)
            fonts->DrawText(surface.get(), 0, top, *style, line, charHeight, charHeight, textColour, kCharSpacing);
    }
    return surface;
}

}  // namespace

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
        TextLayer& layer = static_cast<SpriteElement*>(n->payload)->text;
        if (!layer.on || !layer.pending) continue;
        layer.surface = RenderText(layer, fonts_);
        layer.pending = false;
    }
}

void Renderer::DrawTextLayer(SpriteElement* element) {
    const TextLayer& layer = element->text;
    if (layer.on && layer.surface) work_.Blit(*layer.surface, layer.x, layer.y, nullptr, true);
}
