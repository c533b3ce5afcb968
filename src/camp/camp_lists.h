// The paged item lists of the camp screens: the bag's items of a list type
// for a member (or none), eight rows a page beside a column of row buttons,
// with the keys of the page, the selection and the row hit boxes; and the
// few member and slot helpers the screens share.
#pragma once

#include <cstdint>

#include "ui/list_pager.h"
#include "ui/menu_keys.h"
#include "ui/menu_widgets.h"

struct CampItemList {
    ListRow* rows = nullptr;
    ListPager pager{};
    MenuHitRects rects{};
};

// Counts and fills the bag's items of the list type, filter and member
// (-1 none), best first; the first page is current. Returns the count.
int OpenCampItemList(CampItemList* list, int listType, int filterKind, int member);
// Frees the rows and takes the row sprites and the detail panel down.
void CloseCampItemList(CampItemList* list);
// Shows page `page` (from 1) and writes the keys: `base`, the digits of the
// page's rows, '+' while pages follow, '-' after the first. The layout's
// rows 1-8 become the hit boxes of the rows.
void ShowCampItemPage(CampItemList* list, int page, const char* base, char* keys, const MenuLayout* layout);
// The item id of list index n; -1 outside the list.
int32_t CampListItem(const CampItemList* list, int n);
// The selected row's item id, -1 without a selection.
int32_t CampSelectedItem(const CampItemList* list);
// Selects list index n (turning to its page) with the cursor and the detail
// panel; the keys gain '0'.
void SelectCampListRow(CampItemList* list, int n, const char* base, char* keys, const MenuLayout* layout);
// One frame's hover and choice of the list's menu.
MenuSlotCode PollCampList(CampItemList* list, const char* keys, const MenuLayout* layout, MenuLabels labels,
                          int allowDoubleClick);

// The row kind (ListRowKind) of an item instance.
int16_t CampRowKind(int32_t item);
// The keys "12345" of the used party slots, and more as given.
void MemberKeys(char* keys, const char* extra);
// A click on another member's party panel (tall bar), read as the second
// button set: the slot 1-5, or MENU_NONE (also for the current member).
MenuSlotCode PollOtherMember(int currentSlot1);

// The page arrows of a list at their usual places: the previous-page arrow
// (2931) and the next-page arrow (2932), each shown or taken down.
void ShowPageArrows(bool prev, bool next);
