/*
 * Keeps a character's equipment, spell scroll and tool slots, and derives the stats that depend on
 * worn items. Changes to equipment slots (EquipSlot, TakeOffEquipSlot, SwapWeapons,
 * RestoreMainWeapon) end in RecalcCharaKeepHpMp. That call rebuilds effStats from baseStats and
 * the percent effects of worn items, then attack and defence through PowerWorker, then copies
 * every stat but HP and MP into curStats. Worn effects come from the four slots in kWornSlots,
 * read through GetEquippedWeaponRecord, and count only where WeaponEffectsApplyHere allows. The
 * question helpers sum or count one effect code over those items, and PickRandomSpellNumber keeps
 * its pick in gRandomSpellIndex between calls.
 */
#include "gamedata/equipment.h"

#include <algorithm>
#include <cstdint>

#include "events/story_quest.h"
#include "gamedata/item_instances.h"
#include "gamedata/roster.h"
#include "meta/player_records.h"
#include "platform/game_rand.h"

// The spell numbers PickRandomSpellNumber chooses among, indexed by gRandomSpellIndex.
const uint16_t kRandomSpells[kRandomSpellCount] = {
    94, 95, 96, 105, 106, 107, 121, 122, 123, 137, 138, 139, 153, 154, 155, 169, 170, 171, 177, 178, 179,
};
// Persists between calls, so a PickRandomSpellNumber call with a flag other than 1 answers the
// same spell as the last draw.
int gRandomSpellIndex = 0;

namespace {

// The slots whose items feed worn effects and the attack and defence formulas; SLOT_WEAPON2 is not
// among them, so a swapped-out weapon adds nothing.
constexpr int kWornSlots[] = {SLOT_WEAPON1, SLOT_ARMOUR_A, SLOT_ARMOUR_B, SLOT_ARMOUR_C};
// Applied as total * 130 / 100, so an attack of 200 becomes 260.
constexpr int kHeroFairyBonusPercent = 130;
// What GetWeaponType answers when no main weapon record is found.
constexpr int kNoWeaponType = 255;

// nullptr for a kind outside the kEquipSlotCount slots from SLOT_WEAPON1; every caller then leaves
// the record as it is.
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

// Empties the field and hands back what it held; a null field (a kind out of range) answers
// kEmptySlot and writes nothing.
int32_t Take(LeI32* field) {
    if (!field) return kEmptySlot;
    const int32_t old = *field;
    *field = kEmptySlot;
    return old;
}

// Calls visit(weapon) for every worn item whose effects apply here.
template <typename Visit>
void ForEachWornEffectItem(const LeI32 equip[kEquipSlotCount], Visit visit) {
    for (int slot : kWornSlots) {
        WeaponRecord weapon;
        // Only items whose record is found and whose effects apply here are visited, while
        // PowerWorker counts every found item's attack or defence value.
        if (!GetEquippedWeaponRecord(equip, slot, &weapon)) continue;  // empty or unknown id
        if (!WeaponEffectsApplyHere(&weapon)) continue;
        visit(weapon);
    }
}

// Calls visit(value) for every effect with that code on those items.
template <typename Visit>
void ForEachWornEffect(const CharaRecord* rec, int code, Visit visit) {
    ForEachWornEffectItem(rec->equip, [&](const WeaponRecord& weapon) {
        for (const WeaponEffect& effect : weapon.effects)
            if (effect.code == code) visit(static_cast<uint16_t>(effect.value));
    });
}

// A stat raised by a percent, capped.
uint16_t Percent(uint16_t value, uint16_t percent) {
    // 80 raised by 25 gives 80 * 125 / 100 = 100; anything above kStatCap is cut to it.
    const uint32_t raised = static_cast<uint32_t>(value) * (100u + percent) / 100u;
    return static_cast<uint16_t>(std::min<uint32_t>(raised, kStatCap));
}

// How far the wearer's stat for the requirement kind is above what the item
// asks, in tenths of a level less 60: s * 10 / level - 60. A pair of stats
// counts by the lower margin. Kinds 0 and any unknown kind ask nothing.
int RequirementMargin(int requirement, const LeU16 stats[kStatBlockSize], int level) {
    const int divisor = std::max(level, 1);  // a level-0 record is treated as level 1
    // Integer division: strength 90 at level 10 gives 90 * 10 / 10 - 60 = 30, and 60 at level 15
    // gives 600 / 15 - 60 = -20.
    auto margin = [&](int index) { return static_cast<int>(stats[index]) * 10 / divisor - 60; };
    switch (requirement) {
    case 1: return margin(STAT_STRENGTH);
    case 2: return margin(STAT_AGILITY);
    case 3: return margin(STAT_DEXTERITY);
    case 4: return margin(STAT_INTELLIGENCE);
    case 5: return margin(STAT_CHARM);
    case 6: return std::min(margin(STAT_STRENGTH), margin(STAT_AGILITY));
    case 7: return std::min(margin(STAT_STRENGTH), margin(STAT_DEXTERITY));
    case 8: return std::min(margin(STAT_INSIGHT), margin(STAT_AGILITY));
    case 9: return std::min(margin(STAT_DEXTERITY), margin(STAT_AGILITY));
    default: return 0;
    }
}

// One item's attack or defence value for this wearer.
int ItemValue(int value, const WeaponRecord& item, const CharaTemplate* templ, const LeU16 stats[kStatBlockSize]) {
    const int margin = RequirementMargin(item.statRequirement, stats, templ->level);
    if (margin < 0) {
        // A margin of -5 costs 10%, -15 costs 20% and -25 or lower costs 30%: a value of 50 at
        // margin -15 drops to 40.
        const int lossPercent = margin >= -10 ? 10 : margin >= -20 ? 20 : 30;
        value -= value * lossPercent / 100;
    }
    // A wearer below the item's level keeps a third, rounded up: 40 becomes 14.
    if (templ->level < item.level) value = (value + 2) / 3;
    return value;
}

// The attack (attack = true) or defence formula. `base` is what a character
// without items has: strength or level.
uint16_t PowerWorker(bool attack, const CharaTemplate* templ, const LeI32 equip[kEquipSlotCount],
                     const LeU16 stats[kStatBlockSize]) {
    const int percentCode = attack ? EFFECT_ATTACK_PERCENT : EFFECT_DEFENCE_PERCENT;
    // Item values add up for every found item, but the percent effects only for items whose
    // effects apply here.
    uint16_t values = 0;  // summed in 16 bits, as the record keeps them
    int64_t percent = 0;
    for (int slot : kWornSlots) {
        WeaponRecord item;
        if (!GetEquippedWeaponRecord(equip, slot, &item)) continue;
        values = static_cast<uint16_t>(values + ItemValue(attack ? item.attack : item.defence, item, templ, stats));
        if (WeaponEffectsApplyHere(&item))
            for (const WeaponEffect& effect : item.effects)
                if (effect.code == percentCode) percent += effect.value;
    }
    // Example: item values 40, strength 30 and +50% give (40 + 30) * 150 / 100 = 105. Defence uses
    // the template level as the base.
    const int64_t base = attack ? static_cast<int>(stats[STAT_STRENGTH]) : templ->level;
    int64_t total = (values + base) * (100 + percent) / 100;
    // The bonus needs a main weapon whose type bit is set in the current slot's mastery mask;
    // types 32 and above never qualify, since the shift would leave the mask.
    if (attack && templ->family == FAMILY_HERO_FAIRY) {
        WeaponRecord weapon;
        if (GetEquippedWeaponRecord(equip, SLOT_WEAPON1, &weapon) && weapon.type < 32 &&
            (CurrentSlotWeaponMastery() & (1u << weapon.type)))
            total = total * kHeroFairyBonusPercent / 100;
    }
    // Totals above 0xFFFF are held at 0xFFFF; callers such as RecalcCharaStats cap again at
    // kStatCap.
    return static_cast<uint16_t>(std::min<int64_t>(total, 0xFFFF));
}

uint16_t CappedStat(uint16_t value) { return std::min<uint16_t>(value, kStatCap); }

// The slot an item of that equipment class is worn in, -1 for none.
int SlotOfEquipClass(int equipClass) {
    switch (equipClass) {
    case 1: return SLOT_WEAPON1;
    case 2: return SLOT_ARMOUR_A;
    case 3: return SLOT_ARMOUR_B;
    case 4: return SLOT_ARMOUR_C;
    default: return -1;
    }
}

// The Weapon.dat record of the main weapon; 0 without one.
int MainWeapon(const CharaRecord* rec, WeaponRecord* out) {
    return GetEquippedWeaponRecord(rec->equip, SLOT_WEAPON1, out);
}

// 1 only when the slot holds an item whose record is found and whose element matches; an empty
// slot answers 0.
int SlotElementIs(const CharaRecord* rec, int slot, int element) {
    WeaponRecord item;
    return GetEquippedWeaponRecord(rec->equip, slot, &item) && item.element == element ? 1 : 0;
}

// The number of worn effects with that code, through CountEquipEffect.
int Count(const CharaRecord* rec, int code) {
    int n = 0;
    CountEquipEffect(rec, code, &n);
    return n;
}

}  // namespace

// --- Slot stores ------------------------------------------------------------------

void EquipSlot(CharaRecord* rec, int kind, int32_t id) {
    // Stores the id with no CanEquipItem check, then rebuilds stats while keeping HP and MP.
    LeI32* field = EquipField(rec, kind);
    if (!field) return;
    *field = id;
    RecalcCharaKeepHpMp(rec);
}

// Returns the id that was in the slot, or kEmptySlot when it was empty or the kind is out of
// range.
int32_t TakeOffEquipSlot(CharaRecord* rec, int kind) {
    LeI32* field = EquipField(rec, kind);
    if (!field) return kEmptySlot;
    const int32_t old = Take(field);
    RecalcCharaKeepHpMp(rec);
    return old;
}

// Spell scroll and tool stores do not rebuild stats, unlike the equipment stores.
void SetSpellScrollSlot(CharaRecord* rec, int kind, int32_t value) {
    if (LeI32* field = SpellScrollField(rec, kind)) *field = value;
}

int32_t TakeSpellScrollSlot(CharaRecord* rec, int kind) {
    // Answers as GetSpellScrollSlot reads: a spell slot's 16-bit "none" is -1.
    const int32_t old = GetSpellScrollSlot(rec, kind);
    // A kind out of range gives a null field, which Take ignores.
    Take(SpellScrollField(rec, kind));
    return old;
}

void SetToolSlot(CharaRecord* rec, int kind, int32_t id) {
    if (LeI32* field = ToolField(rec, kind)) *field = id;
}

int32_t TakeToolSlot(CharaRecord* rec, int kind) { return Take(ToolField(rec, kind)); }

// Exchanges main and second weapon; the story hook runs on the swapped slots before stats are
// rebuilt.
void SwapWeapons(CharaRecord* rec) {
    const int32_t hand = rec->equip[SLOT_WEAPON1];
    rec->equip[SLOT_WEAPON1] = static_cast<int32_t>(rec->equip[SLOT_WEAPON2]);
    rec->equip[SLOT_WEAPON2] = hand;
    StoryWeaponSwapHook(rec);
    RecalcCharaKeepHpMp(rec);
}

void RestoreMainWeapon(CharaRecord* rec) {
    // Swaps back only when the second slot holds the remembered main weapon; the hook and the
    // rebuild run in either case.
    if (rec->equip[SLOT_WEAPON2] == rec->mainWeaponMemo) {
        const int32_t hand = rec->equip[SLOT_WEAPON1];
        rec->equip[SLOT_WEAPON1] = static_cast<int32_t>(rec->equip[SLOT_WEAPON2]);
        rec->equip[SLOT_WEAPON2] = hand;
    }
    StoryWeaponRestoreHook(rec);
    RecalcCharaKeepHpMp(rec);
}

// --- Stat derivation --------------------------------------------------------------

void RecalcCharaStats(CharaRecord* rec) {
    // Starts again from baseStats on every call, so repeated rebuilds never stack the percent
    // raises.
    for (int i = 0; i < kStatBlockSize; ++i) rec->effStats[i] = static_cast<uint16_t>(rec->baseStats[i]);
    struct Raise {
        int stat;
        int code;
    };
    static constexpr Raise kRaises[] = {
        {STAT_INTELLIGENCE, EFFECT_INTELLIGENCE_PERCENT}, {STAT_STRENGTH, EFFECT_STRENGTH_PERCENT},
        {STAT_CHARM, EFFECT_CHARM_PERCENT},               {STAT_AGILITY, EFFECT_AGILITY_PERCENT},
        {STAT_DEXTERITY, EFFECT_DEXTERITY_PERCENT},       {STAT_INSIGHT, EFFECT_INSIGHT_PERCENT},
    };
    // Each stat is raised by the summed percent effects of its code; this must come before the
    // attack line, which reads the raised strength.
    for (const Raise& raise : kRaises)
        rec->effStats[raise.stat] = Percent(rec->effStats[raise.stat], SumEquipEffect(rec, raise.code));
    // AttackWorker reads effStats, so the strength used is the one just raised; defence is based
    // on the template level.
    rec->effStats[STAT_ATTACK] = CappedStat(CalcAttackPower(rec));
    rec->effStats[STAT_DEFENCE] = CappedStat(CalcDefencePower(rec));
}

// HP and MP are left at their current values, so changing equipment neither refills nor empties
// them.
void RefreshCurrentStats(CharaRecord* rec) {
    for (int i = 0; i < kStatBlockSize; ++i)
        if (i != STAT_HP && i != STAT_MP) rec->curStats[i] = static_cast<uint16_t>(rec->effStats[i]);
}

// Copies every stat, HP and MP included, which refills both to their derived maximum.
void RestoreCharaFully(CharaRecord* rec) {
    for (int i = 0; i < kStatBlockSize; ++i) rec->curStats[i] = static_cast<uint16_t>(rec->effStats[i]);
}

void RecalcCharaKeepHpMp(CharaRecord* rec) {
    RecalcCharaStats(rec);
    RefreshCurrentStats(rec);
}

uint16_t CalcAttackPower(const CharaRecord* rec) { return AttackWorker(&rec->templ, rec->equip, rec->effStats); }
uint16_t CalcDefencePower(const CharaRecord* rec) { return DefenceWorker(&rec->templ, rec->equip, rec->effStats); }

uint16_t AttackWorker(const CharaTemplate* templ, const LeI32 equip[kEquipSlotCount],
                      const LeU16 stats[kStatBlockSize]) {
    return PowerWorker(true, templ, equip, stats);
}

uint16_t DefenceWorker(const CharaTemplate* templ, const LeI32 equip[kEquipSlotCount],
                       const LeU16 stats[kStatBlockSize]) {
    return PowerWorker(false, templ, equip, stats);
}

uint16_t CalcAttackWith(const CharaRecord* rec, int32_t id) {
    // An id whose equip class has no worn slot answers the effective strength, not the current
    // attack.
    const int slot = SlotOfEquipClass(GetItemEquipClass(id));
    if (slot < 0) return static_cast<uint16_t>(rec->effStats[STAT_STRENGTH]);
    // A copy of the record wears the item, so the caller's slots are never
    // touched, whatever else it wears.
    CharaRecord trial = *rec;
    trial.equip[slot] = id;
    return CalcAttackPower(&trial);
}

uint16_t CalcDefenceWith(const CharaRecord* rec, int32_t id, int flag) {
    const int slot = SlotOfEquipClass(GetItemEquipClass(id));
    // For an id with no worn slot, a nonzero flag answers the current defence and zero the bare
    // template level.
    if (slot < 0) return flag ? CalcDefencePower(rec) : rec->templ.level;
    CharaRecord trial = *rec;
    trial.equip[slot] = id;
    return CalcDefencePower(&trial);
}

// --- Equipment questions ------------------------------------------------------------

int GetEquippedWeaponRecord(const LeI32 equip[kEquipSlotCount], int kind, WeaponRecord* out) {
    // The record is cleared for an out-of-range kind or an empty slot, so a caller may read it
    // after a 0 answer.
    if (kind < SLOT_WEAPON1 || kind >= SLOT_WEAPON1 + kEquipSlotCount) {
        *out = WeaponRecord{};
        return 0;
    }
    const int32_t id = equip[kind];
    if (id == kEmptySlot) {
        *out = WeaponRecord{};
        return 0;
    }
    return GetInstanceWeaponRecord(id, out);
}

int IsDanaType(int type) {
    if (type >= 237 && type <= 242) return 1;
    if (type >= 383 && type <= 386) return 1;
    switch (type) {
    case 213: case 247: case 248: case 268: case 352: case 353: return 1;
    default: return 0;
    }
}

// Qualification kinds 0 to 7 test the template family or IsDanaType; any other kind fails.
int MeetsEquipQualification(const CharaTemplate* templ, int kind) {
    const int family = templ->family;
    const bool dana = IsDanaType(templ->type) != 0;
    switch (kind) {
    case 0: return family == 0 || family == 1 || family == 8 || family == 13 || family == 14;
    case 1: return family == 13;
    case 2: return family == 14;
    case 3: return family == 15;
    case 4: return dana;
    case 5: return family == 5 || family == 6 || family == 12;
    case 6: return family == 1 || dana;
    case 7: return !dana && family != 5 && family != 6 && family != 12 && family != 15;
    default: return 0;
    }
}

int CanEquipItem(const CharaRecord* rec, int32_t id) {
    WeaponRecord item;
    if (!GetInstanceWeaponRecord(id, &item)) return 0;
    // equipMask holds one bit per weapon type: type 3 needs bit value 8, and types of 32 or more
    // are never equippable.
    if (item.type >= 32 || !(static_cast<uint32_t>(rec->templ.equipMask) & (1u << item.type))) return 0;
    const int gender = rec->templ.gender;
    bool genderOk;
    // Rule 1 accepts male or unset gender, rule 2 only female, rule 0 anyone; any other rule
    // refuses the item.
    switch (item.genderRule) {
    case 0: genderOk = true; break;
    case 1: genderOk = gender == GENDER_MALE || gender == GENDER_UNSET; break;
    case 2: genderOk = gender == GENDER_FEMALE; break;
    default: genderOk = false; break;
    }
    return genderOk && MeetsEquipQualification(&rec->templ, item.qualification) ? 1 : 0;
}

uint16_t SumEquipEffect(const CharaRecord* rec, int code) {
    uint16_t sum = 0;
    // The sum wraps at 16 bits.
    ForEachWornEffect(rec, code, [&](uint16_t value) { sum = static_cast<uint16_t>(sum + value); });
    return sum;
}

// Returns 1 when at least one worn effect has the code; the count is stored only when a pointer is
// given.
int CountEquipEffect(const CharaRecord* rec, int code, int* count) {
    int n = 0;
    ForEachWornEffect(rec, code, [&](uint16_t) { ++n; });
    if (count) *count = n;
    return n > 0 ? 1 : 0;
}

uint16_t SumCriticalBonus(const CharaRecord* rec) { return SumEquipEffect(rec, EFFECT_CRITICAL); }
int CountSleepWards(const CharaRecord* rec) { return Count(rec, EFFECT_SLEEP_WARD); }
int CountDrunkWards(const CharaRecord* rec) { return Count(rec, EFFECT_DRUNK_WARD); }
int CountPoisonWards(const CharaRecord* rec) { return Count(rec, EFFECT_POISON_WARD); }
int CountParalysisWards(const CharaRecord* rec) { return Count(rec, EFFECT_PARALYSIS_WARD); }
int CountStoneWards(const CharaRecord* rec) { return Count(rec, EFFECT_STONE_WARD); }
int CountCharmWards(const CharaRecord* rec) { return Count(rec, EFFECT_CHARM_WARD); }
int CountPanicWards(const CharaRecord* rec) { return Count(rec, EFFECT_PANIC_WARD); }
uint16_t SumEvasionBonus(const CharaRecord* rec) { return SumEquipEffect(rec, EFFECT_EVASION); }
uint16_t SumMagicDamageCut(const CharaRecord* rec) { return SumEquipEffect(rec, EFFECT_MAGIC_DAMAGE_CUT); }
uint16_t SumEquipEffect1(const CharaRecord* rec) { return SumEquipEffect(rec, 1); }
int CountEquipEffect2(const CharaRecord* rec) { return Count(rec, 2); }
uint16_t SumEquipEffect17(const CharaRecord* rec) { return SumEquipEffect(rec, 17); }
int CountEquipEffect18(const CharaRecord* rec) { return Count(rec, 18); }
uint16_t SumEquipEffect23(const CharaRecord* rec) { return SumEquipEffect(rec, 23); }
int CountEquipEffect25(const CharaRecord* rec) { return Count(rec, 25); }
uint16_t SumEquipEffect26(const CharaRecord* rec) { return SumEquipEffect(rec, 26); }
uint16_t SumEquipEffect27(const CharaRecord* rec) { return SumEquipEffect(rec, 27); }
uint16_t SumEquipEffect28(const CharaRecord* rec) { return SumEquipEffect(rec, 28); }
uint16_t SumEquipEffect33(const CharaRecord* rec) { return SumEquipEffect(rec, 33); }

int HasEquipSpellEffect(const CharaRecord* rec, int spellEffect) {
    int found = 0;
    ForEachWornEffectItem(rec->equip, [&](const WeaponRecord& weapon) {
        for (const WeaponEffect& effect : weapon.effects) {
            // Once a match is found, the remaining effects are skipped; a built-in spell's effect
            // value is the item record it looks up.
            if (found || effect.code != EFFECT_BUILT_IN_SPELL) continue;
            ItemRecord spell;
            if (GetItemRecord(&spell, effect.value) && spell.effect == spellEffect) found = 1;
        }
    });
    return found;
}

uint8_t GetWeaponType(const CharaRecord* rec) {
    WeaponRecord weapon;
    return MainWeapon(rec, &weapon) ? weapon.type : static_cast<uint8_t>(kNoWeaponType);
}

int WeaponMaterialIs(const CharaRecord* rec, int material) {
    WeaponRecord weapon;
    return MainWeapon(rec, &weapon) && weapon.material == material ? 1 : 0;
}

uint8_t GetWeaponMaterial(const CharaRecord* rec) {
    WeaponRecord weapon;
    return MainWeapon(rec, &weapon) ? weapon.material : 0;
}

// The main weapon's spell field cut to 16 bits, or 0xFFFF without a main weapon.
uint16_t GetWeaponWord32(const CharaRecord* rec) {
    WeaponRecord weapon;
    return MainWeapon(rec, &weapon) ? static_cast<uint16_t>(weapon.spell) : 0xFFFF;
}

int ShieldElementIs(const CharaRecord* rec, int element) { return SlotElementIs(rec, SLOT_ARMOUR_A, element); }
int ShieldElementIs2(const CharaRecord* rec, int element) { return SlotElementIs(rec, SLOT_ARMOUR_B, element); }

int IsEntry1Type(const CharaRecord* rec) {
    // Answers 1 only when roster entry 1 has a type from 214 to 227 and this record has that same
    // type.
    const int entry1Type = GetRosterChara(1)->templ.type;
    if (entry1Type < 214 || entry1Type > 227) return 0;
    return rec->templ.type == entry1Type ? 1 : 0;
}

uint16_t PickRandomSpellNumber(int flag) {
    // Flag 1 draws a new index; any other flag reuses the stored one, which is reset to 0 if it is
    // out of range.
    if (flag == 1) gRandomSpellIndex = Rand() % kRandomSpellCount;
    if (gRandomSpellIndex < 0 || gRandomSpellIndex >= kRandomSpellCount) gRandomSpellIndex = 0;
    return kRandomSpells[gRandomSpellIndex];
}
