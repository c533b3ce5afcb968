// Drawing the lists of list_pager.h: eight rows at a time beside a command
// row whose slots 1-8 pick the rows and whose '+' and '-' keys (or the page
// arrows and the wheel) turn the pages. Item rows (icon and name), price
// lists, name lists, a character's slot rows, the two page arrows, the
// panel that describes the selected item, the hit boxes that make a whole
// row clickable, and the paging handlers a list screen hands its page and
// slot codes to.
//
// Functions that take page rows take the pager's nine rows: row 0 is the
// selected row's copy, rows 1-8 the page.
#pragma once

#include <cstdint>

#include "ui/list_pager.h"
#include "ui/menu_widgets.h"

class Sprite;

// The detail panel's description is wrapped every this many bytes.
inline constexpr int kItemDescriptionLineBytes = 32;

// The sprites the list pages keep between calls; the page arrows are the
// menu toolkit's (gMenuWidgets), which the hover polls light.
struct ListPageSprites {
    Sprite* itemRows[kListPageRows] = {};  // item list pages and fixed rows
    Sprite* nameRows[kListPageRows] = {};  // price and name list pages
    Sprite* prices[kListPageRows] = {};
    Sprite* slotRows[kListPageRows] = {};
    Sprite* panel = nullptr;               // the detail panel's icon
    Sprite* panelLabels[8] = {};
    Sprite* panelValues[8] = {};
    Sprite* panelDescription = nullptr;
};
extern ListPageSprites gListPages;

// Price modes of a price list.
enum PriceMode : int {
    PRICE_FULL = 0,        // what the shop asks (a bundle costs ten times)
    PRICE_HALF = 1,        // what the shop pays
    PRICE_HUNDREDTH = 2,
};

// The price shown for a record price: half (at least 1) in mode 1, a
// hundredth (at least 1) in mode 2, else the price (ten times for a bundle);
// doubled while the town's prices are raised, except in mode 1. Held at
// the largest value the column shows.
uint32_t ListPrice(uint32_t price, int kind, int mode, int raised);
// The record price of a row's item (0 for an unknown record).
uint32_t RecordPrice(int kind, int id);
// What a price list of the mode shows for a row in the current town (the
// field's town index, its raised prices included); the trades charge and pay
// exactly this.
uint32_t ShownListPrice(int kind, int id, int mode);

// --- Drawing --------------------------------------------------------------------------

// One page of item rows from list index `first` of `count`: icon at
// (448, y - 6) and name at (494, y) for y = 126 + 32 i. redrawOnly 0 makes
// the eight row sprites; 1 redraws them in place, clearing the rows past
// the list. The page arrows follow first and count.
void ShowItemListPage(const ListRow pageRows[kListPageRows + 1], int first, int count, int redrawOnly);
// The same with a price column ("%6dＧ" at (592, y)); icons at (378, y - 6),
// names at (424, y); a bundle is named "%s×10".
void ShowPriceListPage(const ListRow pageRows[kListPageRows + 1], int mode, int first, int count, int redrawOnly);
// Character names by roster index at (496, 128 + 32 i); ids of the page,
// -1 for none.
void ShowNameListPage(const int16_t pageIds[kListPageRows], int first, int count, int redrawOnly);
// n rows (at most eight) without paging; an empty row shows "－－－－－".
void ShowItemRowsFixed(const ListRow* rows, int n);
// A character's slots by table number (-1 empty): icon at (x, y + 32 i),
// name at (x + 48, y + 8 + 32 i). Types: 0 the hands, 1 the equipment, 2 the
// spells (rows 0-2) and scrolls, 3 the tools.
void ShowItemSlotRows(const int16_t slots[kListPageRows], int type, int x, int y);
void ShowEquipSlotRows(const int16_t slots[kListPageRows], int type);
// The panel of the selected item at (688, 136): the icon, eight labels and
// values, and the description. A record byte outside its text table shows
// "・・・・"; an id outside the tables shows no panel.
void ShowItemDetailPanel(int id, int kind);
void DestroyItemDetailPanel();
// Item rows and the arrows; price or name rows, prices and the arrows; slot
// rows.
void DestroyItemListRows();
void DestroyPriceListSprites();
void DestroyItemSlotRows();

// --- Hit boxes ---------------------------------------------------------------------------

// 8 x the bytes of the row's label ("－－－－－" for -1, "%s×10" for a
// bundle, "封印された巻物" for a sealed scroll, else the name).
int ItemLabelWidth(int kind, int id);
// The layout's slots as boxes with no area, then for each non-empty page
// row 1-8 a box to the label's end (plus 94 for type 1 or 166 for type 3)
// + 8, or to right + 8 when right is not -1, and 28 high.
void BuildItemRowLayout(const MenuLayout* layout, MenuHitRects* out, int type,
                        const ListRow pageRows[kListPageRows + 1], int right);
// Slots 1-8 to the label's end + 174, 28 high.
void BuildItemRowLayoutValues(const MenuLayout* layout, MenuHitRects* out, int kind,
                              const int16_t ids[kListPageRows]);
// Slots 1-8 to right + 8, `height` high.
void BuildRowLayoutFixed(const MenuLayout* layout, MenuHitRects* out, int right, int height);

// --- Paging ------------------------------------------------------------------------------

// A decoded code of an item list screen: 18 and 19 turn the page (the keys
// follow: no '+' and no slot without a row on the last page, no '-' on the
// first), refill and redraw it, and hide the cursor and the panel of a
// selection; a slot 1-8 selects its row, shows the list cursor and the
// row's detail panel. Answers the code.
int PageItemList(int code, const MenuLayout* layout, MenuLabels labels, char* keys, const ListRow* list,
                 ListPager* pager, int priceFlag, int mode);
// The same paging for a name list; other codes come back untouched.
int PageNameList(int code, const MenuLayout* layout, MenuLabels labels, char* keys, const int16_t* names,
                 NamePager* pager);
// Leaving a selection: button 0 and key '0' go, the selection becomes -1,
// the list cursor, the detail panel and the HUD's compare item go.
void ResetItemList(char* keys, int32_t* selection);
