/*
 * Wraps the bag's selectable stock in a paged list for the camp screens. OpenCampItemList counts
 * and fills the rows, ShowCampItemPage lays out one page and rebuilds the key set,
 * SelectCampListRow moves the selection (turning the page first when needed), and PollCampList
 * reads one frame's choice against the row hit boxes. A CampItemList owns its rows, the pager
 * state and the hit rects, and CloseCampItemList must run before the list is dropped. Key strings
 * grow only through AppendKey, which keeps them within kMenuKeySetSize.
 */
#include "camp/camp_lists.h"

#include <cstring>

#include "camp/sub_screen.h"
#include "gamedata/item_instances.h"
#include "gamedata/party.h"
#include "platform/sprite.h"
#include "ui/list_pages.h"
#include "ui/menu_choice.h"
#include "ui/menu_hover.h"

namespace {

constexpr int kRowType = 1;  // the width of a row's hit box: the label and 94

// A key is added only if it and the terminator still fit and it is not already present, so
// duplicates and keys past a full set are dropped silently.
void AppendKey(char* keys, char key) {
    const size_t n = std::strlen(keys);
    if (n + 1 < static_cast<size_t>(kMenuKeySetSize) && !std::strchr(keys, key)) {
        keys[n] = key;
        keys[n + 1] = '\0';
    }
}

// Zero-based list index to one-based page: index 0 gives page 1, index kListPageRows gives page 2.
int PageOf(int index) { return index / kListPageRows + 1; }

}  // namespace

int OpenCampItemList(CampItemList* list, int listType, int filterKind, int member) {
    // Closing first frees the rows and sprites of any earlier opening, so a list can be reopened
    // in place.
    CloseCampItemList(list);
    const int count = CountSelectableStock(&list->rows, &list->pager, listType, filterKind, member);
    if (count > 0 && !FillSelectableStock(list->rows, count, &list->pager, listType, filterKind, member)) {
        // Counted and filled from the same bag a moment apart: they agree, or
        // the list is shown empty rather than half filled.
        FreeRows(&list->rows);
        list->pager = ListPager{};
        return 0;
    }
    return count;
}

void CloseCampItemList(CampItemList* list) {
    FreeRows(&list->rows);
    list->pager = ListPager{};
    DestroyItemListRows();
    DestroyItemDetailPanel();
    HideListCursor();
}

void ShowCampItemPage(CampItemList* list, int page, const char* base, char* keys, const MenuLayout* layout) {
    ListPager& p = list->pager;
    // With pages the request is clamped to 1..pages (pages 3, page 5 gives 3); an empty list has
    // no upper bound, and the next line still keeps it at least 1.
    if (p.pages > 0) page = page < 1 ? 1 : page > p.pages ? p.pages : page;
    p.page = page < 1 ? 1 : page;
    // The list index of the page's top row: page 2 starts at kListPageRows.
    const int first = (p.page - 1) * kListPageRows;
    PageItemRows(p.rows, list->rows, first, p.count);
    ShowItemListPage(p.rows, first, p.count, 1);
    // strncpy leaves no terminator when base fills the buffer, hence the explicit one.
    std::strncpy(keys, base, kMenuKeySetSize - 1);
    keys[kMenuKeySetSize - 1] = '\0';
    // Only rows that exist get a digit, so a short last page offers fewer keys.
    for (int r = 1; r <= kListPageRows && first + r - 1 < p.count; ++r) AppendKey(keys, static_cast<char>('0' + r));
    if (p.page < p.pages) AppendKey(keys, '+');
    if (p.page > 1) AppendKey(keys, '-');
    BuildItemRowLayout(layout, &list->rects, kRowType, p.rows, -1);
}

int32_t CampListItem(const CampItemList* list, int n) {
    // A selection of -1 or any index past the count gives kNoItem, as does a list without rows.
    if (!list->rows || n < 0 || n >= list->pager.count) return kNoItem;
    return static_cast<int32_t>(list->rows[n].reference);
}

int32_t CampSelectedItem(const CampItemList* list) { return CampListItem(list, list->pager.selection); }

void SelectCampListRow(CampItemList* list, int n, const char* base, char* keys, const MenuLayout* layout) {
    if (n < 0 || n >= list->pager.count) return;
    if (PageOf(n) != list->pager.page) ShowCampItemPage(list, PageOf(n), base, keys, layout);
    // Row on the page, counted from 1; n = kListPageRows + 1 gives row 2. Slot 0 of the page rows
    // holds a copy of the selected row for the detail panel.
    const int row = n % kListPageRows + 1;
    list->pager.selection = n;
    list->pager.rows[0] = list->pager.rows[row];
    ShowListCursor(row, layout);
    ShowItemDetailPanel(list->pager.rows[0].id, list->pager.rows[0].kind);
    // Appended last because turning the page rewrote the keys from base.
    AppendKey(keys, '0');
}

MenuSlotCode PollCampList(CampItemList* list, const char* keys, const MenuLayout* layout, MenuLabels labels,
                          int allowDoubleClick) {
    const MenuSlotCode hovered = PollMenuHover(keys, layout, labels, &list->rects, 0);
    return DecodeMenuChoice(keys, hovered, allowDoubleClick, 0);
}

int16_t CampRowKind(int32_t item) {
    // Sealed is tested before the equip class, so sealed equipment shows as sealed.
    if (GetItemState(item) == ITEM_STATE_SEALED) return ROW_KIND_SEALED;
    switch (GetItemEquipClass(item)) {
    case ITEM_KIND_WEAPON:
    case ITEM_KIND_ARMOUR:
    case ITEM_KIND_SHIELD:
    case ITEM_KIND_GEAR: return ROW_KIND_EQUIPMENT;
    case ITEM_KIND_SCROLL: return ROW_KIND_SCROLL;
    default: return ROW_KIND_ITEM;
    }
}

void MemberKeys(char* keys, const char* extra) {
    // Slot 0 gives key '1'; unused slots leave gaps, so the keys need not be consecutive.
    keys[0] = '\0';
    for (int slot = 0; slot < kPartySlotCount; ++slot)
        if (IsPartySlotUsed(slot)) AppendKey(keys, static_cast<char>('1' + slot));
    for (const char* k = extra; k && *k; ++k) AppendKey(keys, *k);
}

MenuSlotCode PollOtherMember(int currentSlot1) {
    if (!IsSecondSetRead()) return MENU_NONE;
    char keys[kMenuKeySetSize];
    MemberKeys(keys, "");
    const MenuSlotCode hovered = PollPartyPanelHover(keys, PANEL_TALL);
    const MenuSlotCode choice = DecodeMenuChoice(keys, hovered, 0, 1);
    // Anything but a slot 1-5, and the current member's own slot, reads as no choice.
    if (choice < MENU_SLOT_1 || choice > MENU_SLOT_5 || choice == currentSlot1) return MENU_NONE;
    return choice;
}

void ShowPageArrows(bool prev, bool next) {
    constexpr int kArrowDepth = 5000;
    Sprite** arrows[2] = {&gMenuWidgets.arrowPrev, &gMenuWidgets.arrowNext};
    const bool shown[2] = {prev, next};
    const int cells[2] = {kCellArrowPrev, kCellArrowNext};
    const MenuPos places[2] = {kDefaultPageArrows.prev, kDefaultPageArrows.next};
    for (int i = 0; i < 2; ++i) {
        if (!shown[i]) {
            DestroySprite(arrows[i]);
            continue;
        }
        // An arrow already up is only moved; if creating it fails it stays unplaced.
        if (*arrows[i] || CreateSprite(arrows[i])) (*arrows[i])->Place(cells[i], places[i].x, places[i].y, kArrowDepth);
    }
}
