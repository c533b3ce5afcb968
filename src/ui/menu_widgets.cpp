/*
 * Holds the toolkit's single MenuWidgets store and the helpers menus draw labels with. A label is
 * read from whichever table form is set and is then written to a sprite's text layer, or the text
 * is cleared when the label is empty. ShowMenuLabel compares against the sprite's current text
 * before SetTextOrClear replaces it, so only a changed label reaches the log.
 */
#include "ui/menu_widgets.h"

#include <cstring>

#include "platform/cp932.h"
#include "platform/sprite.h"
#include "platform/text_log.h"

MenuWidgets gMenuWidgets;

std::string_view MenuLabelSource::At(int n) const {
    if (n < 0 || n >= kMenuSlotCount) return {};
    // With both forms set, the pointer table wins; a null entry gives an empty label rather than
    // falling through to rows.
    if (pointers) return pointers[n] ? std::string_view(pointers[n]) : std::string_view();
    if (rows) return Cp932FieldText(rows[n], kMenuLabelRowSize);
    return {};
}

// For example, slot 3 gives 2902, while -1 or 10 give 0.
int GetSlotButtonImage(int n) { return n >= 0 && n < kMenuSlotCount ? kCellButtonHint0 + n : 0; }

int GetSlotHoverImage(int n) { return n >= 0 && n < kMenuSlotCount ? kCellHoverHint0 + n : 0; }

int SetTextOrClear(Sprite* sprite, int font, std::string_view text, int x, int y) {
    if (!sprite) return 0;
    if (text.empty()) {
        sprite->ClearText();
        return 0;
    }
    sprite->PrintText(font, text.data(), static_cast<int>(text.size()), x, y);
    return 1;
}

int SetTextOrClear(Sprite* sprite, int font, const char* text, int x, int y) {
    return SetTextOrClear(sprite, font, text ? std::string_view(text) : std::string_view(), x, y);
}

void ShowMenuLabel(Sprite* sprite, int font, std::string_view label, int x, int y) {
    if (!sprite) return;
    const SpriteElement* element = sprite->Element();
    // Only a label the button does not carry yet is newly shown: redrawing a
    // row in place logs nothing.
    const bool shown = element && !label.empty() &&
                       !(element->text.on && std::string_view(element->text.text.c_str()) == label);
    SetTextOrClear(sprite, font, label, x, y);
    if (shown) LogShownText("menu", label);
}
