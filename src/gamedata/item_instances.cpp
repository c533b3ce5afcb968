/*
 * Holds the game's item instances in one vector and answers questions about them and their table
 * records. CreateItemInstance gives each new instance the current list size as its id and appends
 * it, so in a freshly built list an id equals its position. Find tries that position first and
 * falls back to a linear search for lists loaded as saved. Creating, clearing and applying a
 * loaded list copy the size into gGame.itemInstanceCount. The two location classes are module
 * state that callers set before asking ItemUsableHere or WeaponEffectsApplyHere. A save is a count
 * followed by raw records, read back in a parse step and then an apply step.
 */
#include "gamedata/item_instances.h"

#include <climits>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "gamedata/game_record.h"

namespace {

// The master list. Ids are positions in normal play; a loaded list is taken
// as saved, so a lookup falls back to a search when the position does not
// hold the id.
std::vector<ItemInstance> gInstances;

// Both classes start at 0, so until a caller sets them both usability tests take their default
// branch and answer 0.
int gItemLocationClass = 0;
int gWeaponLocationClass = 0;

// Example: in a loaded list holding ids 5 and 7, Find(7) checks index 7, which is out of range,
// then scans and returns the second element. A negative id such as kNoItem returns null before any
// indexing.
ItemInstance* Find(int32_t id) {
    if (id < 0) return nullptr;
    const auto at = static_cast<size_t>(id);
    if (at < gInstances.size() && static_cast<int32_t>(gInstances[at].id) == id) return &gInstances[at];
    for (ItemInstance& instance : gInstances)
        if (static_cast<int32_t>(instance.id) == id) return &instance;
    return nullptr;
}

// Keeps the game record's count equal to the vector size; creation, clearing and applying a loaded
// list each call it after changing the vector.
void SyncCount() { gGame.itemInstanceCount = static_cast<int32_t>(gInstances.size()); }

bool OneOf(int value, std::initializer_list<int> set) {
    for (int v : set)
        if (v == value) return true;
    return false;
}

}  // namespace

// The id is read from the size before push_back, so ids run 0, 1, 2 in creation order. Uses of 0
// marks the instance unlimited, and each argument is cast down to its field's width.
int32_t CreateItemInstance(int kind, int number, int state, int uses) {
    ItemInstance instance{};
    const auto id = static_cast<int32_t>(gInstances.size());
    instance.id = static_cast<uint32_t>(id);
    instance.kind = static_cast<uint8_t>(kind);
    instance.number = static_cast<uint16_t>(number);
    instance.state = static_cast<uint8_t>(state);
    instance.limited = uses != 0 ? 1u : 0u;
    instance.usesLeft = static_cast<uint8_t>(uses);
    gInstances.push_back(instance);
    SyncCount();
    return id;
}

int32_t CreateStockItemInstance(int kind, int number) {
    ItemRecord item;
    switch (kind) {
    case ITEM_KIND_WEAPON:
    case ITEM_KIND_ARMOUR:
    case ITEM_KIND_SHIELD:
    case ITEM_KIND_GEAR:
        return CreateItemInstance(kind, number, ITEM_STATE_EQUIPMENT, 0);
    case ITEM_KIND_SCROLL:
        GetItemRecord(&item, number);
        return CreateItemInstance(kind, number, ITEM_STATE_SCROLL, item.uses);
    case ITEM_KIND_ITEM:
        GetItemRecord(&item, number);
        return CreateItemInstance(kind, number, ITEM_STATE_ITEM, item.uses);
    case ITEM_KIND_KEY:
        return CreateItemInstance(kind, number, ITEM_STATE_KEY, 0);
    default:
        return kNoItem;
    }
}

// Linear scan in list order, so when several instances match, the earliest created one is
// returned.
int32_t FindItemInstance(int kind, int number) {
    for (const ItemInstance& instance : gInstances)
        if (instance.kind == kind && instance.number == number) return static_cast<int32_t>(instance.id);
    return kNoItem;
}

int32_t CountItemInstances() { return static_cast<int32_t>(gInstances.size()); }

const ItemInstance* FindInstanceById(int32_t id) { return Find(id); }

// Unlike creation, this neither updates gGame.itemInstanceCount nor checks the copy's id against
// its position.
void AppendItemInstanceCopy(const ItemInstance& image) { gInstances.push_back(image); }

// shrink_to_fit also releases the storage, so any pointer from FindInstanceById is dangling after
// this.
void ClearItemInstances() {
    gInstances.clear();
    gInstances.shrink_to_fit();
    SyncCount();
}

uint8_t GetItemKind(int32_t id) {
    const ItemInstance* instance = Find(id);
    return instance ? instance->kind : static_cast<uint8_t>(ITEM_KIND_NONE);
}

uint16_t GetItemNumber(int32_t id) {
    const ItemInstance* instance = Find(id);
    return instance ? static_cast<uint16_t>(instance->number) : kNoItemNumber;
}

uint8_t GetItemState(int32_t id) {
    const ItemInstance* instance = Find(id);
    return instance ? instance->state : kNoItemByte;
}

void SetItemState(int32_t id, int state) {
    if (ItemInstance* instance = Find(id)) instance->state = static_cast<uint8_t>(state);
}

int IsItemLimited(int32_t id) {
    const ItemInstance* instance = Find(id);
    return instance && instance->limited != 0 ? 1 : 0;
}

uint8_t GetItemUsesLeft(int32_t id) {
    const ItemInstance* instance = Find(id);
    return instance ? instance->usesLeft : kNoItemByte;
}

// A spent instance (state 0) counts as absent, the same as an unknown id.
int IsItemPresent(int32_t id) {
    const ItemInstance* instance = Find(id);
    return instance && instance->state != ITEM_STATE_SPENT ? 1 : 0;
}

int HasUsesLeft(int32_t id) {
    const ItemInstance* instance = Find(id);
    if (!instance) return 0;
    return instance->limited == 0 || instance->usesLeft > 0 ? 1 : 0;
}

// Trace: a limited item with 1 use drops to 0, becomes spent and returns 0. An unlimited item at 0
// stays at 0 and returns 1. A limited item already at 0 is marked spent again and returns 0.
int UseItemCharge(int32_t id) {
    ItemInstance* instance = Find(id);
    if (!instance) return 1;
    if (instance->usesLeft > 0) --instance->usesLeft;
    if (instance->limited != 0 && instance->usesLeft == 0) {
        instance->state = ITEM_STATE_SPENT;
        return 0;
    }
    return 1;
}

// Only state 17 changes; a spent scroll or one already readable keeps its state.
void UnsealScroll(int32_t id) {
    ItemInstance* instance = Find(id);
    if (instance && instance->state == ITEM_STATE_SEALED) instance->state = ITEM_STATE_SCROLL;
}

uint8_t GetItemEquipClass(int32_t id) {
    const ItemInstance* instance = Find(id);
    if (!instance) return kNoItemByte;
    // Non-weapon kinds return their own kind byte unchanged, so a key gives 7 and a scroll gives
    // 5.
    if (!IsWeaponKind(instance->kind)) return instance->kind;
    WeaponRecord weapon;
    GetWeaponRecord(&weapon, instance->number);
    if (weapon.type >= 4 && weapon.type <= 19) return 1;
    if (weapon.type == WEAPON_TYPE_ARMOUR) return 2;
    if (weapon.type == WEAPON_TYPE_SHIELD) return 3;
    if (weapon.type == WEAPON_TYPE_GEAR) return 4;
    // Types 0-3 and damaged types answer with the kind: a kept quirk of the
    // classification, which starts its weapon range at type 4.
    return instance->kind;
}

int GetInstanceWeaponRecord(int32_t id, WeaponRecord* out) {
    const ItemInstance* instance = Find(id);
    if (!instance || !IsWeaponKind(instance->kind)) {
        // The record is zeroed so that callers reading it after a failure see zeros. Otherwise the
        // result is whatever GetWeaponRecord returns.
        std::memset(static_cast<void*>(out), 0, sizeof *out);
        return 0;
    }
    return GetWeaponRecord(out, instance->number);
}

int GetInstanceItemRecord(int32_t id, ItemRecord* out) {
    const ItemInstance* instance = Find(id);
    if (!instance || !IsUsableKind(instance->kind)) {
        std::memset(static_cast<void*>(out), 0, sizeof *out);
        return 0;
    }
    return GetItemRecord(out, instance->number);
}

int IsWeaponKind(int kind) { return kind >= ITEM_KIND_WEAPON && kind <= ITEM_KIND_GEAR; }
int IsUsableKind(int kind) { return kind == ITEM_KIND_SCROLL || kind == ITEM_KIND_ITEM; }
int IsShieldKind(int kind) { return kind == ITEM_KIND_SHIELD; }
int IsGearKind(int kind) { return kind == ITEM_KIND_GEAR; }
int IsScrollKind(int kind) { return kind == ITEM_KIND_SCROLL; }
int IsToolItemKind(int kind) { return kind == ITEM_KIND_ITEM; }
int IsSealedItemState(int state) { return state == ITEM_STATE_SEALED; }

// The whip type counts as melee alongside every type below 13.
int IsMeleeWeaponType(const WeaponRecord* rec) { return rec->type < 13 || rec->type == WEAPON_TYPE_WHIP; }
int IsRangedWeaponType(const WeaponRecord* rec) { return rec->type >= 13 && rec->type <= 18; }

// An index of 0-2 tests that one slot; any other index, negative ones included, scans every slot.
int WeaponHasEffect(const WeaponRecord* rec, int code, int index) {
    if (index >= 0 && index <= 2) return rec->effects[index].code == code;
    for (const WeaponEffect& effect : rec->effects)
        if (effect.code == code) return 1;
    return 0;
}

void SetItemLocationClass(int locationClass) { gItemLocationClass = locationClass; }

// Environment 0 passes in all four classes. The odd classes also accept 1 and the even ones 2,
// each besides its own number.
int ItemUsableHere(const ItemRecord* rec) {
    const int env = rec->environment;
    switch (gItemLocationClass) {
    case 3: return OneOf(env, {0, 1, 3});
    case 4: return OneOf(env, {0, 2, 4});
    case 5: return OneOf(env, {0, 1, 5});
    case 6: return OneOf(env, {0, 2, 6});
    default: return 0;
    }
}

void SetWeaponLocationClass(int locationClass) { gWeaponLocationClass = locationClass; }

// Place 1 passes in every known class. For example, class 8 accepts 1, 2, 4, 5, 7 and 8, so an
// effect with place 7 also applies in class 8.
int WeaponEffectsApplyHere(const WeaponRecord* rec) {
    const int place = rec->effectPlace;
    switch (gWeaponLocationClass) {
    case 3: return OneOf(place, {1, 3});
    case 7: return OneOf(place, {1, 2, 7});
    case 9: return OneOf(place, {1, 2, 9});
    case 6: return OneOf(place, {1, 3, 4, 6});
    case 8: return OneOf(place, {1, 2, 4, 5, 7, 8});
    case 10: return OneOf(place, {1, 2, 4, 5, 9, 10});
    default: return 0;
    }
}

int ItemEffectIs(const ItemRecord* rec, int v) { return rec->effect == v; }
int ItemTargetKindIs(const ItemRecord* rec, int v) { return rec->target == v; }

Element GetSpellElement(const ItemRecord* rec) {
    switch (rec->effect) {
    case 1: case 2: case 20: return ELEMENT_FIRE;
    case 3: case 4: return ELEMENT_LIGHTNING;
    case 5: case 6: case 21: return ELEMENT_COLD;
    default: return ELEMENT_NONE;
    }
}

// The effect codes grouped here match GetSpellElement's split: the fire effects give 4, lightning
// 6 and cold 5. The non-elemental effects 25-29 have groups of their own.
int GetSpellResistingKinGroup(const ItemRecord* rec) {
    switch (rec->effect) {
    case 1: case 2: case 20: return 4;
    case 3: case 4: return 6;
    case 5: case 6: case 21: return 5;
    case 25: case 26: return 7;
    case 27: return 3;
    case 29: return 8;
    default: return 0;
    }
}

uint8_t GetItemActionCode(const ItemRecord* rec) { return ItemActionCodeOfNumber(rec->number); }

const char* GetItemUseVerb(const ItemRecord* rec) {
    static const char* const kVerbs[9] = {
        "唱えた", "鳴らした", "使った", "飲んだ", "歌った", "泣いた", "踊った", "まいた", "広げた",
    };
    // The byte is 1-based, so useVerb 1 picks entry 0; 0 or anything above 9 gives null.
    if (rec->useVerb < 1 || rec->useVerb > 9) return nullptr;
    return kVerbs[rec->useVerb - 1];
}

void WriteItemInstances(ByteWriter* out) {
    // The count is written from the vector size, not from gGame.itemInstanceCount.
    out->WriteI32(static_cast<int32_t>(gInstances.size()));
    for (const ItemInstance& instance : gInstances) out->WriteRecord(instance);
}

int ParseItemInstances(ByteReader* in, std::vector<ItemInstance>* out) {
    // The count is signed in the record; a negative one is as wrong as a count
    // beyond the bytes, and neither may size an allocation.
    const uint32_t count = in->ReadCount(INT32_MAX, sizeof(ItemInstance));
    if (!in->Ok()) return 0;
    // The vector is sized only after ReadCount has accepted the count against the bytes available.
    std::vector<ItemInstance> images(count);
    for (ItemInstance& image : images) in->ReadRecord(&image);
    // The output is replaced only when every record was read, so a short read leaves *out as it
    // was.
    if (!in->Ok()) return 0;
    *out = std::move(images);
    return 1;
}

// The parsed list is moved in whole and the caller's vector emptied before the count is updated.
// Ids stay as saved, which is why Find falls back to a search.
void ApplyItemInstances(std::vector<ItemInstance>* images) {
    gInstances = std::move(*images);
    images->clear();
    SyncCount();
}

// A failed parse returns before Apply, leaving the live list and count as they were.
int ReadItemInstances(ByteReader* in) {
    std::vector<ItemInstance> images;
    if (!ParseItemInstances(in, &images)) return 0;
    ApplyItemInstances(&images);
    return 1;
}
