#include "gamedata/roster_item_hooks.h"

#include "gamedata/chara.h"
#include "gamedata/item_instances.h"

RosterItemHooks gRosterItemHooks;

namespace {

LeI32* EquipField(CharaRecord* rec, int kind) {
    if (kind < SLOT_WEAPON1 || kind >= SLOT_WEAPON1 + kEquipSlotCount) return nullptr;
    return &rec->equip[kind - SLOT_WEAPON1];
}

LeI32* SpellScrollField(CharaRecord* rec, int kind) {
    if (kind < SLOT_SPELL1 || kind >= SLOT_SPELL1 + kSpellScrollSlotCount) return nullptr;
    return &rec->spellScroll[kind - SLOT_SPELL1];
}

LeI32* ToolField(CharaRecord* rec, int kind) {
    if (kind < SLOT_TOOL1 || kind >= SLOT_TOOL1 + kToolSlotCount) return nullptr;
    return &rec->tools[kind - SLOT_TOOL1];
}

void Store(LeI32* field, int32_t value) {
    if (field) *field = value;
}

int32_t Take(LeI32* field) {
    if (!field) return kEmptySlot;
    const int32_t old = *field;
    *field = kEmptySlot;
    return old;
}

constexpr int kWornSlots[] = {SLOT_WEAPON1, SLOT_ARMOUR_A, SLOT_ARMOUR_B, SLOT_ARMOUR_C};

// Calls visit(value) for every effect with that code on the worn items whose
// effects apply here.
template <typename Visit>
void ForEachWornEffect(const CharaRecord* rec, int code, Visit visit) {
    for (int slot : kWornSlots) {
        WeaponRecord weapon;
        if (!GetInstanceWeaponRecord(rec->equip[slot], &weapon)) continue;  // empty or unknown id
        if (!WeaponEffectsApplyHere(&weapon)) continue;
        for (const WeaponEffect& effect : weapon.effects)
            if (effect.code == code) visit(static_cast<uint16_t>(effect.value));
    }
}

}  // namespace

void EquipSlot(CharaRecord* rec, int kind, int32_t id) { Store(EquipField(rec, kind), id); }
int32_t TakeOffEquipSlot(CharaRecord* rec, int kind) { return Take(EquipField(rec, kind)); }
void SetSpellScrollSlot(CharaRecord* rec, int kind, int32_t value) { Store(SpellScrollField(rec, kind), value); }
int32_t TakeSpellScrollSlot(CharaRecord* rec, int kind) {
    // Answers as GetSpellScrollSlot reads: a spell slot's 16-bit "none" is -1.
    const int32_t old = GetSpellScrollSlot(rec, kind);
    Take(SpellScrollField(rec, kind));
    return old;
}
void SetToolSlot(CharaRecord* rec, int kind, int32_t id) { Store(ToolField(rec, kind), id); }
int32_t TakeToolSlot(CharaRecord* rec, int kind) { return Take(ToolField(rec, kind)); }

uint16_t SumEquipEffect(const CharaRecord* rec, int code) {
    uint16_t sum = 0;
    ForEachWornEffect(rec, code, [&](uint16_t value) { sum = static_cast<uint16_t>(sum + value); });
    return sum;
}

int CountEquipEffect(const CharaRecord* rec, int code, int* count) {
    int n = 0;
    ForEachWornEffect(rec, code, [&](uint16_t) { ++n; });
    if (count) *count = n;
    return n > 0 ? 1 : 0;
}
