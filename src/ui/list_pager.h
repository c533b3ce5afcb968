// The lists the camp, shop, inn, tavern and storage screens page through
// eight rows at a time: the page state (ListPager) and its rows, the
// builders that count, allocate, fill and sort the rows from the game's item
// lists, the shorter id lists (held keys, kept letters, recruitable
// characters), a character's item slots as rows, and the filters that strike
// member digits ('1'-'5' for party slots 0-4) from a menu's key set.
// Drawing and paging are in list_pages.h.
//
// A screen counts first (which allocates the rows and sets the pager) and
// then fills; a fill that finds another number of rows than were counted
// fills nothing, so the array and the count never disagree.
#pragma once

#include <cstdint>

#include "gamedata/chara.h"

// One row of a list: the item instance id (or another source value), the
// row kind and the table number (-1 = empty row).
struct ListRow {
    uint32_t reference;
    int16_t kind;
    int16_t id;
};
static_assert(sizeof(ListRow) == 8);

enum ListRowKind : int16_t {
    ROW_KIND_SCROLL = 0,     // item.dat
    ROW_KIND_EQUIPMENT = 1,  // Weapon.dat
    ROW_KIND_SPELL = 2,      // item.dat; the id is the spell's number itself
    ROW_KIND_ITEM = 3,       // item.dat
    ROW_KIND_BUNDLE = 4,     // item.dat, sold ten at a time
    ROW_KIND_SEALED = 5,     // a sealed scroll (item.dat)
};

inline constexpr int kListPageRows = 8;
inline constexpr ListRow kEmptyListRow = {0, 0, -1};

// The page-of-eight state of an item list.
struct ListPager {
    int32_t selection = -1;  // index of the selected row in the whole list
    int32_t page = 1;        // from 1
    int32_t count = 0;
    int32_t pages = 0;       // ceil(count / 8), 0 for an empty list
    // Row 0 is a copy of the selected row; rows 1-8 are the current page.
    ListRow rows[kListPageRows + 1] = {};
};

// Lists of 16-bit ids (characters): the page state and the ids of the page.
struct NamePager {
    int32_t selection = -1;
    int32_t page = 1;
    int32_t count = 0;
    int32_t pages = 0;
    int32_t selectedId = -1;
    int16_t pageIds[kListPageRows] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

// Held keys and kept letters.
struct ShortPager {
    int32_t page = 1;
    int32_t count = 0;
    int32_t pages = 0;  // ceil(count / 8); for letters at least 1
};

// ceil(count / 8); 0 for 0 or fewer.
int32_t ListPageCount(int32_t count);

// --- Item lists ---------------------------------------------------------------------

// Rows 1-8 become empty, then take list rows first, first + 1, ... until
// eight are copied, the list (of count rows) ends or an empty row is met.
void PageItemRows(ListRow pageRows[kListPageRows + 1], const ListRow* list, int first, int count);

// The eight slots of a character as one page: pager {-1, 1, 8, 1}; an empty
// slot (-1) strikes its digit i + 1 from keys, the others fill row i + 1
// with {reference, kind, number}. Kind 2 (spell and scroll slots): rows 1-3
// are spells whose slot holds the spell's number, rows 4-8 scrolls of kind
// 0; with other kinds the row's number is the instance's.
void FillEquipSlotPage(ListPager* pager, char* keys, const int32_t refs[kListPageRows], int kind);

// Sources of the town lists.
enum TownListSource : int {
    TOWN_LIST_STOCK_UNSOLD = 0,   // the store's first stock, items a shop will not buy
    TOWN_LIST_STOCK_BUNDLES = 2,  // the magic house: scrolls and items, singly and by ten
    TOWN_LIST_STOCK_SOLD = 3,     // the store's first stock, items a shop buys back
    TOWN_LIST_STORED = 1,         // any other value: the stored items but keys
};

// Count allocates the rows (none for 0) and resets the pager to
// {-1, 1, count, pages} with row 0 empty; answers the count. Fill collects
// the same rows, sorts them and writes them; 1 when it wrote count rows.
int CountTownListRows(ListRow** rows, ListPager* pager, int source);
int FillTownListRows(ListRow* rows, int count, ListPager* pager, int source);
// The party's bag; discardableOnly keeps items whose discard byte is set,
// skipSealed leaves sealed scrolls out.
int CountBagRows(ListRow** rows, ListPager* pager, int discardableOnly, int skipSealed);
int FillBagRows(ListRow* rows, int count, ListPager* pager, int discardableOnly, int skipSealed);
// The bag's items that IsSelectableForList accepts, best first for a member.
int CountSelectableStock(ListRow** rows, ListPager* pager, int listType, int filterKind, int member);
int FillSelectableStock(ListRow* rows, int count, ListPager* pager, int listType, int filterKind, int member);

// List types of IsSelectableForList.
enum SelectableListType : int {
    SELECT_LIST_EQUIPMENT = 1,
    SELECT_LIST_SCROLLS = 2,
    SELECT_LIST_ITEMS = 3,
};
// Whether a bag item belongs in a list: equipment by filter kind (0 any
// class 1-4, 1 and 2 weapons, 3-5 the armour classes 2-4), scrolls and items
// by class, each for the member (-1 none) when one is given; with filter
// kind 2 and no member, spells and items usable in camp here only.
int IsSelectableForList(int32_t item, int listType, int filterKind, int member);

// Frees a row array and nulls the pointer (also for short-id arrays).
void FreeRows(ListRow** rows);
void FreeRows(uint16_t** ids);
void FreeRowArray(ListRow** rows);

// --- Id lists -----------------------------------------------------------------------

// The held keys' ids in pick-up order, and the extra id after them unless
// it is -1: Alloc sizes the array (none for 0) and the pager; answers the
// count. Fill writes at most count ids and answers how many.
int AllocShortRows(uint16_t** ids, ShortPager* pager, int extra);
int FillShortRows(uint16_t* ids, int count, int extra);
// The kept letters' ids, oldest first: Alloc sizes the array (none for 0)
// and the pager (at least one page); answers the count.
int AllocLetterRows(uint16_t** ids, ShortPager* pager);
int FillLetterRows(uint16_t* ids, int count);
// The roster indexes 4-40 that IsRecruitableEntry offers, ascending.
int AllocIdRows(uint16_t** ids, NamePager* pager);
int CollectUsableIds(uint16_t* ids, int count);
int CountRecruitable();

// The five texts of a kept letter's row: "%3d年" of its delivery year, its
// month's text, "%3d日" of its day, the addressee's name, and "未読" or
// "既読". The number texts share one buffer (valid until the next call); a
// letter that does not exist gives five empty texts.
void GetLetterRowTexts(int letterId, const char* texts[5]);

// --- Character slots ----------------------------------------------------------------

// Slot groups of GetCharaSlotRefs.
enum SlotGroup : int {
    SLOT_GROUP_HANDS = 0,     // slots 0-1
    SLOT_GROUP_EQUIPMENT = 1, // slots 0-4
    SLOT_GROUP_MAGIC = 2,     // spells 16-18, then scrolls 19-23
    SLOT_GROUP_TOOLS = 3,     // slots 32-39
};
// The group's slot values into out[0 .. 7], -1 where the group has fewer
// slots or a slot is empty; an unknown group gives eight -1.
void GetCharaSlotRefs(const CharaRecord* rec, int group, int32_t out[kListPageRows]);
void GetMemberSlotRefs(int slot, int group, int32_t out[kListPageRows]);
// The same as table numbers: instances through their number, spells as
// they are; -1 for empty.
void GetMemberSlotItems(int slot, int group, int16_t out[kListPageRows]);
// Strikes digit i + 1 of every empty slot i of the member's equipment
// (group 1; 6-8 always), magic (group 2; the spell digits 1-3 always) or
// tool slots (group 3).
void RemoveEmptySlotKeys(int member, int group, char* keys);

// --- Member digits ------------------------------------------------------------------

// Each keeps the digit of a member only when:
// it may equip the item (kind 0 counts as 2) and no event reserves it;
void FilterMemberKeysByEquip(char* keys, int number, int kind);
// its class flags allow the group `flag` (a ClassFlagType, equipment of
// any type for CLASS_FLAG_EQUIPMENT) and no event reserves it;
void FilterMemberKeysByClassFlag(int flag, char* keys);
// it can act (MemberConditionClass not 2; in mode 2 exactly 0);
void FilterMemberKeysByCondition(int mode, char* keys);
// it can pay the item's cost;
void FilterMemberKeysByCost(int number, char* keys);
// (only with more than 98 items in the bag, which also loses '0') it has a
// free slot for the item's class.
void FilterMemberKeysBySlotSpace(char* keys, int32_t item);
// Hero fairies never leave, royals only with sub-state 3.
void FilterDismissableMembers(char* keys);

// Label 0 := its first 4 bytes zeroed; labels 1-5 the names of party slots
// 0-4; empty slots lose their digit.
void GetMemberNameLabels(char labels[][19], char* keys);
void RemoveEmptyMemberKeys(char* keys);
// Labels 1-5 empty, label 9 the back label; empty slots lose their digit.
void InitMemberChoiceLabels(char labels[][19], char* keys, const char* backLabel);

// --- Party queries ------------------------------------------------------------------

int CountUsedPartySlots();
// The party slot of a roster index, -1 when it is not in the party (also
// for 0xFFFF).
int FindPartySlotOf(int rosterIndex);
// The slot of the member with the highest effective charm, the first on a
// tie; -1 for an empty party. The battle and the facilities call it
// CharmiestMember.
int FindMostCharmingMember();
// The character's personal name; "" outside the roster.
const char* GetRosterName(int rosterIndex);
