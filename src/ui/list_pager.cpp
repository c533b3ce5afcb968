/*
 * Builds the row arrays that the paged menus show and trims menu key sets to the party members a
 * choice allows. The lists cover town stock, the bag, filtered selection lists, held keys, kept
 * letters, recruitable roster entries and a character's slots. Each list has a Count/Fill pair
 * that must be called in that order with the same arguments. Count gathers the ids, allocates the
 * rows and resets the pager. Fill gathers the ids again, refuses a changed count, sorts through
 * the shared row sort and writes the rows. FreeRows releases the array afterwards.
 */
#include "ui/list_pager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "events/event_queries.h"
#include "field/field_state.h"
#include "gamedata/dungeon_keys.h"
#include "gamedata/equipment.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "ui/menu_checks.h"
#include "ui/menu_keys.h"
#include "ui/row_sort.h"
#include "worldgen/letters.h"

namespace {

// Bag list size above which a member needs a free slot of the item's class to stay choosable.
constexpr int kBagSlotSpaceLimit = 98;
// Roster entries below this index are never offered as recruitable.
constexpr int kFirstRecruitable = 4;

// The row kind of an instance by its class: equipment 1, scrolls 0, items 3,
// a sealed scroll 5.
int16_t RowKindOf(int32_t id) {
    // The sealed test comes before the class, so a sealed instance of any class becomes a sealed
    // row.
    if (GetItemState(id) == ITEM_STATE_SEALED) return ROW_KIND_SEALED;
    switch (GetItemEquipClass(id)) {
    case ITEM_KIND_WEAPON:
    case ITEM_KIND_ARMOUR:
    case ITEM_KIND_SHIELD:
    case ITEM_KIND_GEAR: return ROW_KIND_EQUIPMENT;
    case ITEM_KIND_SCROLL: return ROW_KIND_SCROLL;
    default: return ROW_KIND_ITEM;
    }
}

ListRow RowOf(int32_t id, int16_t kind) {
    // The instance id goes in as the row's reference, and the item number is narrowed to 16 bits
    // for the row's id.
    return ListRow{static_cast<uint32_t>(id), kind, static_cast<int16_t>(GetItemNumber(id))};
}

// The price of the instance's record (0 for none).
uint32_t PriceOf(int32_t id) {
    const int kind = GetItemKind(id);
    if (IsWeaponKind(kind)) {
        WeaponRecord weapon;
        GetInstanceWeaponRecord(id, &weapon);
        return static_cast<uint32_t>(int32_t(weapon.price));
    }
    ItemRecord item;
    GetInstanceItemRecord(id, &item);
    return static_cast<uint32_t>(int32_t(item.price));
}

uint8_t WeaponTypeOf(int32_t id) {
    WeaponRecord weapon;
    GetInstanceWeaponRecord(id, &weapon);
    return weapon.type;
}

// The sort of the town and bag lists: ascending by class, then the weapon
// type (equipment), 1 sealed / 0 open (scrolls) or 2 (items), then the
// price. Like every list of the game it goes through the shared row sort,
// whose exchanges decide the order of equal rows; the rows are opened in
// ascending id order, as the sort opens every id list.
template <typename Keys>
void SortIdsBy(std::vector<int32_t>* ids, Keys keys, int order, int keyCount) {
    const int n = static_cast<int>(ids->size());
    if (n < 2) return;
    // The copy gets a -1 appended because the row sort is opened on a terminated list of n + 1
    // entries.
    std::vector<int32_t> sorted(*ids);
    sorted.push_back(-1);
    // Row ids are positions in the ascending id list: the sort keeps 16 bits
    // of an id, which a position always fits in and an instance id need not.
    BeginRowSortInt(sorted.data(), n + 1);
    for (int i = 0; i < n; ++i) {
        uint32_t k1, k2, k3;
        keys(sorted[static_cast<size_t>(i)], &k1, &k2, &k3);
        // Row i has sort id i, so the sort's answers are positions in sorted.
        SetSortRow(i, i, k1, k2, k3);
    }
    std::vector<int32_t> order_(static_cast<size_t>(n));
    SortRowsToInts(order, keyCount, order_.data(), n);
    // Each answer in order_ is a position in sorted, which is mapped back to the instance id it
    // stands for.
    for (int i = 0; i < n; ++i) (*ids)[static_cast<size_t>(i)] = sorted[static_cast<size_t>(order_[static_cast<size_t>(i)])];
}

void ListKeys(int32_t id, uint32_t* k1, uint32_t* k2, uint32_t* k3) {
    const int cls = GetItemEquipClass(id);
    *k1 = static_cast<uint32_t>(cls);
    // Under the ascending sort, an open scroll (key 2 = 0) comes before a sealed one (1) of the
    // same class, and items all share key 2 = 2, so the price decides among them.
    if (cls >= ITEM_KIND_WEAPON && cls <= ITEM_KIND_GEAR)
        *k2 = WeaponTypeOf(id);
    else if (cls == ITEM_KIND_SCROLL)
        *k2 = GetItemState(id) == ITEM_STATE_SEALED ? 1 : 0;
    else
        *k2 = 2;
    *k3 = PriceOf(id);
}

void SortListIds(std::vector<int32_t>* ids) { SortIdsBy(ids, ListKeys, SORT_ASCENDING, 3); }

// Allocates the rows and resets the pager for a counted list.
int AllocRows(ListRow** rows, ListPager* pager, int count) {
    *rows = count > 0 ? new ListRow[static_cast<size_t>(count)]() : nullptr;
    // Selection -1 means nothing is chosen, and a count of 0 gives a null array and 0 pages.
    pager->selection = -1;
    pager->page = 1;
    pager->count = count;
    pager->pages = ListPageCount(count);
    // Row 0 of the pager is kept apart from the page rows 1..kListPageRows that PageItemRows
    // fills.
    pager->rows[0] = kEmptyListRow;
    return count;
}

// --- The sources ---------------------------------------------------------------------

int CurrentTown() { return gFieldState.townIndex; }

// A byte of the instance's record, whichever table it is in.
int RecordByte(int32_t id, uint8_t WeaponRecord::*weaponField, uint8_t ItemRecord::*itemField) {
    // The member pointers name the same field in both tables, so one helper serves the sale and
    // discard bytes.
    if (IsWeaponKind(GetItemKind(id))) {
        WeaponRecord weapon;
        GetInstanceWeaponRecord(id, &weapon);
        return weapon.*weaponField;
    }
    ItemRecord item;
    GetInstanceItemRecord(id, &item);
    return item.*itemField;
}

// The ids of one town source, each bundle-able item twice in source 2.
std::vector<int32_t> TownSourceIds(int source) {
    std::vector<int32_t> ids;
    if (source == TOWN_LIST_STOCK_UNSOLD || source == TOWN_LIST_STOCK_SOLD) {
        const int n = BeginTownStockList(CurrentTown());
        for (int i = 0; i < n; ++i) {
            const int32_t id = TownStockListAt(i);
            const int saleByte = RecordByte(id, &WeaponRecord::sale, &ItemRecord::sale);
            // The unsold source keeps entries whose sale byte is 0, and the sold source keeps the
            // rest, so the two sources split the stock.
            if ((source == TOWN_LIST_STOCK_UNSOLD) == (saleByte == 0)) ids.push_back(id);
        }
    } else if (source == TOWN_LIST_STOCK_BUNDLES) {
        const int n = BeginTownStockList2(CurrentTown());
        for (int i = 0; i < n; ++i) {
            const int32_t id = TownStockList2At(i);
            if (!IsUsableKind(GetItemKind(id))) continue;
            ids.push_back(id);
            ItemRecord item;
            GetInstanceItemRecord(id, &item);
            // An entry whose qualification is not 1 is listed a second time, and that copy becomes
            // the bundle row in FillTownListRows.
            if (item.qualification != 1) ids.push_back(id);
        }
    } else {
        const int n = BeginStoredList();
        for (int i = 0; i < n; ++i) {
            const int32_t id = StoredListAt(i);
            // Any other source lists the stored items without the keys.
            if (GetItemKind(id) != ITEM_KIND_KEY) ids.push_back(id);
        }
    }
    return ids;
}

std::vector<int32_t> BagIds(int discardableOnly, int skipSealed) {
    std::vector<int32_t> ids;
    const int n = BeginBagList();
    for (int i = 0; i < n; ++i) {
        const int32_t id = BagListAt(i);
        // Both filters act only at the value 1; any other value keeps the rows.
        if (skipSealed == 1 && GetItemState(id) == ITEM_STATE_SEALED) continue;
        if (discardableOnly == 1 && RecordByte(id, &WeaponRecord::discard, &ItemRecord::discard) == 0) continue;
        ids.push_back(id);
    }
    return ids;
}

std::vector<int32_t> SelectableIds(int listType, int filterKind, int member) {
    std::vector<int32_t> ids;
    const int n = BeginBagList();
    for (int i = 0; i < n; ++i) {
        const int32_t id = BagListAt(i);
        if (IsSelectableForList(id, listType, filterKind, member)) ids.push_back(id);
    }
    return ids;
}

// Removes digit '1' + slot from keys for every party slot whose digit is
// there and which fails the test.
template <typename Keep>
void FilterMemberDigits(char* keys, Keep keep) {
    if (!keys) return;
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        // Only digits already in the set are tested, so a digit that is absent is never re-added
        // or tested.
        if (!IsMenuKeyAllowed(keys, static_cast<char>('1' + slot))) continue;
        if (!keep(slot)) RemoveMenuKey(keys, slot + 1, kMenuKeySetSize);
    }
}

bool ReservedByEvent(int slot) {
    const uint32_t member = GetPartyMember(slot);
    // An empty slot is never treated as reserved.
    return member != kPartySlotEmpty && IsCharaReservedByEvent(int(member));
}

CharaRecord* MemberOf(int slot) {
    CharaRecord* rec = nullptr;
    // The pointer starts as null, so it stays null unless TryGetPartyChara writes a record.
    TryGetPartyChara(slot, &rec);
    return rec;
}

}  // namespace

// Rounds up: a count of kListPageRows + 1 needs 2 pages, and 0 needs none.
int32_t ListPageCount(int32_t count) { return count > 0 ? (count + kListPageRows - 1) / kListPageRows : 0; }

void PageItemRows(ListRow pageRows[kListPageRows + 1], const ListRow* list, int first, int count) {
    // Every page row is marked empty first, so a short last page or a null list leaves blanks and
    // not stale rows; row 0 is not touched.
    for (int i = 1; i <= kListPageRows; ++i) pageRows[i].id = -1;
    if (!list || first < 0) return;
    for (int i = 0; i < kListPageRows && first + i < count; ++i) {
        const ListRow& row = list[first + i];
        // A row with id -1 ends the page early, even before count.
        if (row.id == -1) break;
        pageRows[i + 1] = row;
    }
}

// Shows a character's fixed slots as a single full page. A slot holding -1 stays an empty row and
// loses its menu key i + 1, so it cannot be picked.
void FillEquipSlotPage(ListPager* pager, char* keys, const int32_t refs[kListPageRows], int kind) {
    pager->selection = -1;
    pager->page = 1;
    pager->count = kListPageRows;
    pager->pages = 1;
    for (ListRow& row : pager->rows) row = kEmptyListRow;
    for (int i = 0; i < kListPageRows; ++i) {
        const int32_t ref = refs[i];
        if (ref == -1) {
            if (keys) RemoveMenuKey(keys, i + 1, kMenuKeySetSize);
            continue;
        }
        ListRow& row = pager->rows[i + 1];
        row.reference = static_cast<uint32_t>(ref);
        if (kind == ROW_KIND_SPELL && i < kSpellSlotCount) {
            // Spell slots hold the spell's number, not an instance.
            row.kind = ROW_KIND_SPELL;
            row.id = static_cast<int16_t>(ref);
        } else {
            // Rows past the spell slots in a spell page hold scroll instances, so they are shown
            // as scrolls.
            row.kind = static_cast<int16_t>(kind == ROW_KIND_SPELL ? ROW_KIND_SCROLL : kind);
            row.id = static_cast<int16_t>(GetItemNumber(ref));
        }
    }
}

// --- Town lists -------------------------------------------------------------------------

int CountTownListRows(ListRow** rows, ListPager* pager, int source) {
    // The ids are only counted here; FillTownListRows gathers them again.
    return AllocRows(rows, pager, static_cast<int>(TownSourceIds(source).size()));
}

int FillTownListRows(ListRow* rows, int count, ListPager*, int source) {
    std::vector<int32_t> ids = TownSourceIds(source);
    // Returns 0 when the source changed size since the count, so the rows are never written past
    // the array.
    if (!rows || count <= 0 || static_cast<int>(ids.size()) != count) return 0;
    SortListIds(&ids);
    std::vector<int32_t> seen;
    for (int i = 0; i < count; ++i) {
        const int32_t id = ids[static_cast<size_t>(i)];
        int16_t kind = RowKindOf(id);
        // After the sort, both copies of a bundle-able id have equal keys, so whichever copy is
        // met second becomes the bundle. Both are the same instance, so it does not matter which
        // one.
        if (source == TOWN_LIST_STOCK_BUNDLES) {
            // Its second appearance is the bundle of ten.
            if (std::find(seen.begin(), seen.end(), id) != seen.end())
                kind = ROW_KIND_BUNDLE;
            else
                seen.push_back(id);
        }
        rows[i] = RowOf(id, kind);
    }
    return 1;
}

// --- The bag ------------------------------------------------------------------------------

int CountBagRows(ListRow** rows, ListPager* pager, int discardableOnly, int skipSealed) {
    return AllocRows(rows, pager, static_cast<int>(BagIds(discardableOnly, skipSealed).size()));
}

int FillBagRows(ListRow* rows, int count, ListPager*, int discardableOnly, int skipSealed) {
    std::vector<int32_t> ids = BagIds(discardableOnly, skipSealed);
    if (!rows || count <= 0 || static_cast<int>(ids.size()) != count) return 0;
    SortListIds(&ids);
    // Each bag row takes its kind from the instance itself, as in the town lists.
    for (int i = 0; i < count; ++i) rows[i] = RowOf(ids[static_cast<size_t>(i)], RowKindOf(ids[static_cast<size_t>(i)]));
    return 1;
}

// member -1 means no member is checked. The second argument of CanMemberEquip is 1 for equipment,
// 2 for scrolls and 3 for items. For equipment, filterKind 0 takes every equipment class, 1 and 2
// take weapons, and 3-5 take armour, shield and gear.
int IsSelectableForList(int32_t item, int listType, int filterKind, int member) {
    const int cls = GetItemEquipClass(item);
    const int number = GetItemNumber(item);
    const bool sealed = GetItemState(item) == ITEM_STATE_SEALED;
    switch (listType) {
    case SELECT_LIST_EQUIPMENT: {
        bool fits;
        switch (filterKind) {
        case 0: fits = cls >= ITEM_KIND_WEAPON && cls <= ITEM_KIND_GEAR; break;
        case 1:
        case 2: fits = cls == ITEM_KIND_WEAPON; break;
        case 3: fits = cls == ITEM_KIND_ARMOUR; break;
        case 4: fits = cls == ITEM_KIND_SHIELD; break;
        case 5: fits = cls == ITEM_KIND_GEAR; break;
        default: fits = false; break;
        }
        if (fits && member != -1) fits = CanMemberEquip(number, 1, member) != 0;
        return fits ? 1 : 0;
    }
    case SELECT_LIST_SCROLLS:
        if (cls != ITEM_KIND_SCROLL) return 0;
        // With a member, sealed scrolls are refused. Without one, filterKind 2 keeps only scrolls
        // usable in camp here, and any other filter keeps every scroll.
        if (member != -1) return !sealed && CanMemberEquip(number, 2, member) ? 1 : 0;
        if (filterKind == 2) return !sealed && IsUsableInCampHere(number) ? 1 : 0;
        return 1;
    case SELECT_LIST_ITEMS:
        if (cls != ITEM_KIND_ITEM) return 0;
        if (member == -1 && filterKind == 2 && !IsUsableInCampHere(number)) return 0;
        // filterKind 1 calls CanMemberEquip even when member is -1.
        if (member != -1 || filterKind == 1) return CanMemberEquip(number, 3, member) ? 1 : 0;
        return 1;
    default: return 0;
    }
}

int CountSelectableStock(ListRow** rows, ListPager* pager, int listType, int filterKind, int member) {
    return AllocRows(rows, pager, static_cast<int>(SelectableIds(listType, filterKind, member).size()));
}

int FillSelectableStock(ListRow* rows, int count, ListPager*, int listType, int filterKind, int member) {
    std::vector<int32_t> ids = SelectableIds(listType, filterKind, member);
    if (!rows || count <= 0 || static_cast<int>(ids.size()) != count) return 0;
    if (listType == SELECT_LIST_EQUIPMENT) {
        const CharaRecord* rec = member != -1 ? MemberOf(member) : nullptr;
        // The member-based order is used only with a non-zero filter and a found member record,
        // and only when the first id is not of gear type. Only that first id is checked.
        if (filterKind != 0 && rec && WeaponTypeOf(ids[0]) != WEAPON_TYPE_GEAR) {
            // Best for the member first: what it would hit or ward with it.
            SortIdsBy(
                &ids,
                [rec](int32_t id, uint32_t* k1, uint32_t* k2, uint32_t* k3) {
                    const int type = WeaponTypeOf(id);
                    *k1 = type > 19 ? CalcDefenceWith(rec, id, 0) : CalcAttackWith(rec, id);
                    *k2 = static_cast<uint32_t>(100 - type);
                    *k3 = static_cast<uint32_t>(1000 - GetItemNumber(id));
                },
                SORT_DESCENDING, 3);
        } else {
            SortIdsBy(
                &ids,
                [](int32_t id, uint32_t* k1, uint32_t* k2, uint32_t* k3) {
                    *k1 = WeaponTypeOf(id);
                    const uint32_t price = PriceOf(id);
                    *k2 = price == 0 ? 0xFFFF : price;
                    *k3 = GetItemNumber(id);
                },
                SORT_ASCENDING, 3);
        }
    } else {
        SortIdsBy(
            &ids,
            [](int32_t id, uint32_t* k1, uint32_t* k2, uint32_t* k3) {
                // Open scrolls come first (0), then sealed ones (1), then items (2), each group by
                // item number; only two keys are used.
                if (GetItemEquipClass(id) == ITEM_KIND_SCROLL)
                    *k1 = GetItemState(id) == ITEM_STATE_SEALED ? 1 : 0;
                else
                    *k1 = 2;
                *k2 = GetItemNumber(id);
                *k3 = 0;
            },
            SORT_ASCENDING, 2);
    }
    for (int i = 0; i < count; ++i) {
        const int32_t id = ids[static_cast<size_t>(i)];
        // The row kind comes from the list type and not the item's class; scroll lists tell sealed
        // from open.
        int16_t kind = ROW_KIND_ITEM;
        if (listType == SELECT_LIST_EQUIPMENT)
            kind = ROW_KIND_EQUIPMENT;
        else if (listType == SELECT_LIST_SCROLLS)
            kind = GetItemState(id) == ITEM_STATE_SEALED ? ROW_KIND_SEALED : ROW_KIND_SCROLL;
        rows[i] = RowOf(id, kind);
    }
    return 1;
}

void FreeRows(ListRow** rows) {
    // The pointer is reset to null, so a second call only deletes null.
    delete[] *rows;
    *rows = nullptr;
}

void FreeRows(uint16_t** ids) {
    delete[] *ids;
    *ids = nullptr;
}

void FreeRowArray(ListRow** rows) { FreeRows(rows); }

// --- Id lists -----------------------------------------------------------------------------

int AllocShortRows(uint16_t** ids, ShortPager* pager, int extra) {
    // Held keys take one row each (a negative count is treated as 0), plus one row when extra is
    // not -1.
    const int count = std::max(BeginHeldKeyList(), 0) + (extra != -1 ? 1 : 0);
    *ids = count > 0 ? new uint16_t[static_cast<size_t>(count)]() : nullptr;
    pager->page = 1;
    pager->count = count;
    pager->pages = ListPageCount(count);
    return count;
}

int FillShortRows(uint16_t* ids, int count, int extra) {
    if (!ids) return 0;
    const int held = BeginHeldKeyList();
    int n = 0;
    for (; n < count && n < held; ++n) ids[n] = static_cast<uint16_t>(HeldKeyAt(n));
    // The extra entry is written after the keys only when room is left; the return is the number
    // of ids actually written.
    if (extra != -1 && n < count) ids[n++] = static_cast<uint16_t>(extra);
    return n;
}

int AllocLetterRows(uint16_t** ids, ShortPager* pager) {
    const int count = std::max(BeginKeptLetters(), 0);
    *ids = count > 0 ? new uint16_t[static_cast<size_t>(count)]() : nullptr;
    pager->page = 1;
    pager->count = count;
    // Unlike the other lists, an empty letter list still reports one page.
    pager->pages = std::max(ListPageCount(count), 1);
    return count;
}

int FillLetterRows(uint16_t* ids, int count) {
    if (!ids) return 0;
    const int kept = BeginKeptLetters();
    int n = 0;
    for (; n < count && n < kept; ++n) ids[n] = static_cast<uint16_t>(GetKeptLetterId(n));
    return n;
}

// Counts the entries from kFirstRecruitable up to kRosterCount - 1 that are recruitable.
int CountRecruitable() {
    int n = 0;
    for (int i = kFirstRecruitable; i < kRosterCount; ++i)
        if (IsRecruitableEntry(i)) ++n;
    return n;
}

int AllocIdRows(uint16_t** ids, NamePager* pager) {
    const int count = CountRecruitable();
    *ids = count > 0 ? new uint16_t[static_cast<size_t>(count)]() : nullptr;
    pager->selection = -1;
    pager->page = 1;
    pager->count = count;
    pager->pages = ListPageCount(count);
    pager->selectedId = -1;
    return count;
}

int CollectUsableIds(uint16_t* ids, int count) {
    if (!ids) return 0;
    int n = 0;
    for (int i = kFirstRecruitable; i < kRosterCount && n < count; ++i)
        if (IsRecruitableEntry(i)) ids[n++] = static_cast<uint16_t>(i);
    return n;
}

void GetLetterRowTexts(int letterId, const char* texts[5]) {
    // The three number texts, each in its own part of one buffer.
    static char numbers[3][16];
    // Every text starts empty, so a failed date lookup leaves all five blank.
    for (int i = 0; i < 5; ++i) texts[i] = "";
    const LeI32 *day = nullptr, *month = nullptr, *year = nullptr;
    if (!GetLetterDate(letterId, &day, &month, &year) || !day || !month || !year) return;
    // %3d pads the year and the day to three columns before each suffix.
    std::snprintf(numbers[0], sizeof numbers[0], "%3d年", int(*year));
    std::snprintf(numbers[2], sizeof numbers[2], "%3d日", int(*day));
    texts[0] = numbers[0];
    texts[1] = GetMonthText(*month);
    texts[2] = numbers[2];
    const char* addressee = nullptr;
    if (GetLetterAddressee(letterId, &addressee) && addressee) texts[3] = addressee;
    const LeI32* read = GetKeptLetterFlag(letterId);
    // A missing flag, or one that is 0, picks the second label.
    texts[4] = read && *read != 0 ? "既読" : "未読";
}

// --- Character slots ----------------------------------------------------------------------

void GetCharaSlotRefs(const CharaRecord* rec, int group, int32_t out[kListPageRows]) {
    // Every slot starts as kEmptySlot, so a null record or an unknown group yields an all-empty
    // page. Hands take the first two equipment slots.
    for (int i = 0; i < kListPageRows; ++i) out[i] = kEmptySlot;
    if (!rec) return;
    switch (group) {
    case SLOT_GROUP_HANDS:
        for (int i = 0; i < 2; ++i) out[i] = GetEquipSlot(rec, SLOT_WEAPON1 + i);
        break;
    case SLOT_GROUP_EQUIPMENT:
        for (int i = 0; i < kEquipSlotCount; ++i) out[i] = GetEquipSlot(rec, SLOT_WEAPON1 + i);
        break;
    case SLOT_GROUP_MAGIC:
        for (int i = 0; i < kSpellScrollSlotCount; ++i) out[i] = GetSpellScrollSlot(rec, SLOT_SPELL1 + i);
        break;
    case SLOT_GROUP_TOOLS:
        for (int i = 0; i < kToolSlotCount; ++i) out[i] = GetToolSlot(rec, SLOT_TOOL1 + i);
        break;
    default: break;
    }
}

void GetMemberSlotRefs(int slot, int group, int32_t out[kListPageRows]) { GetCharaSlotRefs(MemberOf(slot), group, out); }

void GetMemberSlotItems(int slot, int group, int16_t out[kListPageRows]) {
    int32_t refs[kListPageRows];
    GetMemberSlotRefs(slot, group, refs);
    for (int i = 0; i < kListPageRows; ++i) {
        // The first kSpellSlotCount magic slots already hold spell numbers, so they are copied as
        // they are; other slots are turned into item numbers.
        if (refs[i] == kEmptySlot)
            out[i] = -1;
        else if (group == SLOT_GROUP_MAGIC && i < kSpellSlotCount)
            out[i] = static_cast<int16_t>(refs[i]);
        else
            out[i] = static_cast<int16_t>(GetItemNumber(refs[i]));
    }
}

void RemoveEmptySlotKeys(int member, int group, char* keys) {
    // Groups outside the range from equipment to tools leave the keys unchanged.
    if (!keys || group < SLOT_GROUP_EQUIPMENT || group > SLOT_GROUP_TOOLS) return;
    int32_t refs[kListPageRows];
    GetMemberSlotRefs(member, group, refs);
    for (int i = 0; i < kListPageRows; ++i) {
        bool strike = refs[i] == kEmptySlot;
        // Equipment has five slots; the spells are not taken out here.
        if (group == SLOT_GROUP_EQUIPMENT && i >= kEquipSlotCount) strike = true;
        // Spell slots always lose their key here, whether filled or not.
        if (group == SLOT_GROUP_MAGIC && i < kSpellSlotCount) strike = true;
        if (strike) RemoveMenuKey(keys, i + 1, kMenuKeySetSize);
    }
}

// --- Member digits ------------------------------------------------------------------------

void FilterMemberKeysByEquip(char* keys, int number, int kind) {
    // A kind of 0 is tested as kind 2.
    const int asKind = kind == 0 ? 2 : kind;
    FilterMemberDigits(keys, [&](int slot) { return CanMemberEquip(number, asKind, slot) && !ReservedByEvent(slot); });
}

void FilterMemberKeysByClassFlag(int flag, char* keys) {
    FilterMemberDigits(keys, [&](int slot) { return !ReservedByEvent(slot) && MemberHasClassFlag(slot, flag, 0); });
}

void FilterMemberKeysByCondition(int mode, char* keys) {
    FilterMemberDigits(keys, [&](int slot) {
        const int cls = MemberConditionClass(slot);
        // Mode 2 keeps only condition class 0; any other mode keeps every class except 2.
        return mode == 2 ? cls == 0 : cls != 2;
    });
}

void FilterMemberKeysByCost(int number, char* keys) {
    FilterMemberDigits(keys, [&](int slot) { return CanMemberPayCost(number, slot) != 0; });
}

void FilterMemberKeysBySlotSpace(char* keys, int32_t item) {
    // No filtering happens until the bag list has more than 98 entries. Beyond that, key 0 is
    // removed and each member stays only with an empty slot of the item's class.
    if (!keys || BeginBagList() <= kBagSlotSpaceLimit) return;
    RemoveMenuKey(keys, 0, kMenuKeySetSize);
    const int cls = GetItemEquipClass(item);
    FilterMemberDigits(keys, [&](int slot) {
        const CharaRecord* rec = MemberOf(slot);
        if (!rec) return false;
        const auto anyEmpty = [&](int first, int last, int32_t (*get)(const CharaRecord*, int)) {
            for (int kind = first; kind <= last; ++kind)
                if (get(rec, kind) == kEmptySlot) return true;
            return false;
        };
        switch (cls) {
        case ITEM_KIND_WEAPON: return anyEmpty(SLOT_WEAPON1, SLOT_WEAPON2, GetEquipSlot);
        case ITEM_KIND_ARMOUR:
        case ITEM_KIND_SHIELD:
        case ITEM_KIND_GEAR: {
            // Armour, shield and gear are offset from SLOT_ARMOUR_A by their distance from the
            // armour class, so each class checks one slot.
            const int kind = SLOT_ARMOUR_A + (cls - ITEM_KIND_ARMOUR);
            return anyEmpty(kind, kind, GetEquipSlot);
        }
        case ITEM_KIND_SCROLL: return anyEmpty(SLOT_SCROLL1, SLOT_SCROLL5, GetSpellScrollSlot);
        case ITEM_KIND_ITEM: return anyEmpty(SLOT_TOOL1, SLOT_TOOL8, GetToolSlot);
        default: return false;
        }
    });
}

void FilterDismissableMembers(char* keys) {
    FilterMemberDigits(keys, [&](int slot) {
        const CharaRecord* rec = MemberOf(slot);
        // Slots without a record keep their digit here.
        if (!rec) return true;
        if (rec->templ.family == FAMILY_HERO_FAIRY) return false;
        // Members of FAMILY_HERO_FAIRY can never be dismissed; FAMILY_ROYAL members can be
        // dismissed only when their roster entry's subState is 3.
        if (rec->templ.family == FAMILY_ROYAL) return GetRosterEntry(int(GetPartyMember(slot)))->subState == 3;
        return true;
    });
}

void GetMemberNameLabels(char labels[][19], char* keys) {
    // Label 0 has only its first 4 bytes cleared, and labels 1-5 belong to the party slots.
    std::memset(labels[0], 0, 4);
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        char* label = labels[slot + 1];
        std::memset(label, 0, 19);
        const CharaRecord* rec = MemberOf(slot);
        if (rec) {
            // 18 bytes are copied into a 19-byte label cleared just above, so the last byte stays
            // a terminator.
            std::memcpy(label, rec->personalName, 18);
        } else if (keys) {
            RemoveMenuKey(keys, slot + 1, kMenuKeySetSize);
        }
    }
}

void RemoveEmptyMemberKeys(char* keys) {
    if (!keys) return;
    for (int slot = 0; slot < kPartySlotCount; ++slot)
        if (!IsPartySlotUsed(slot)) RemoveMenuKey(keys, slot + 1, kMenuKeySetSize);
}

void InitMemberChoiceLabels(char labels[][19], char* keys, const char* backLabel) {
    for (int n = 1; n <= kPartySlotCount; ++n) std::memset(labels[n], 0, 19);
    std::memset(labels[9], 0, 19);
    // strncpy copies at most 18 bytes, so the cleared 19th byte always terminates the back label.
    if (backLabel) std::strncpy(labels[9], backLabel, 18);
    RemoveEmptyMemberKeys(keys);
}

// --- Party queries ------------------------------------------------------------------------

int CountUsedPartySlots() { return CountPartyMembers(); }

int FindPartySlotOf(int rosterIndex) {
    if (rosterIndex < 0 || rosterIndex >= kRosterCount) return -1;
    const uint32_t slot = FindPartySlot(rosterIndex);
    // A slot of kPartySlotEmpty comes back as -1.
    return slot == kPartySlotEmpty ? -1 : int(slot);
}

int FindMostCharmingMember() {
    const int members = CountPartyMembers();
    if (members <= 0) return -1;
    int16_t ids[kPartySlotCount + 1];
    // Rows are read from slots 0 to members - 1, so the members are taken as filling the first
    // slots. Each row is keyed by its effective charm, and the answer is the row PickBestRow(1)
    // picks.
    for (int i = 0; i < members; ++i) ids[i] = static_cast<int16_t>(i);
    ids[members] = -1;
    BeginRowSort(ids, members + 1);
    for (int i = 0; i < members; ++i) SetSortRow(i, i, GetPartyChara(i)->effStats[STAT_CHARM]);
    return PickBestRow(1);
}

const char* GetRosterName(int rosterIndex) {
    static char name[kCharaNameSize];
    name[0] = '\0';
    // An out-of-range index, or a roster with no entries, returns the empty string in the shared
    // static buffer, which the next call overwrites.
    if (rosterIndex < 0 || rosterIndex >= kRosterCount || !gRoster.entries) return name;
    std::memcpy(name, GetRosterChara(rosterIndex)->personalName, kCharaNameSize - 1);
    name[kCharaNameSize - 1] = '\0';
    return name;
}
