/*
 * Spell rules: each spell is an item record, fetched by item number or by item instance through
 * GetSpellRecord, and the record's power, cost and level drive every result. Cast checks
 * (CanCastSpell, CanReadScroll) read the caster's conditions and stats. Roll functions decide a
 * hit through Contest and report turns or amounts. The Cast, Lower and Raise functions call those
 * rolls and then change the target's conditions, stats or morale. Damage and drain values pass
 * through stacked halvings for shields, weaknesses, types and worn cuts. Every result goes out
 * through an optional uint16_t pointer, clamped by Put.
 */
#include "gamedata/spell_rules.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "gamedata/conditions.h"
#include "gamedata/equipment.h"
#include "gamedata/item_instances.h"
#include "platform/game_rand.h"

namespace {

// Indexed by effect number; SpellEffectName checks the range before reading.
const char* const kSpellEffectNames[kSpellEffectCount] = {
    "なし",     "火炎攻撃", "火炎の嵐", "電撃攻撃", "落雷攻撃", "風雪の刃", "風雪の嵐", "致死の刃",
    "致死の嵐", "体力吸収", "魔力吸収", "魔力減退", "死霊鎮魂", "災厄の嵐", "化身",     "分身",
    "変化",     "魔法消滅", "空間移動", "煙幕",     "火精召喚", "水精召喚", "風精召喚", "地精召喚",
    "呪縛の鎖", "沈黙の霞", "静寂の霧", "魅了の鎖", "恐慌誘発", "睡眠誘発", "麻痺誘引", "士気上昇",
    "闘志減退", "腕力強化", "腕力減退", "技巧強化", "技巧減退", "敏速",     "鈍速",     "空中浮遊",
    "眼識",     "氷壁の盾", "空気の盾", "光輪の盾", "呪術遮蔽", "体力回復", "魔力回復", "解毒",
    "破魔",     "覚醒",     "状態治癒", "周辺探索", "触覚感応", "解封",     "魔よけ",   "時の飛躍",
    "迷宮脱出", "光明",     "山壊",     "水退",     "飛翔",     "凍結",     "能力回復", "美顔の薬",
    "安全降下", "珍宝",     "幻の扉",   "虹の掛橋", "渡船召喚", "回復方陣", "防御方陣", "結界方陣",
    "仲間召喚", "四精攻撃", "精霊召喚",
};

// Values of ItemRecord::costKind; CanCastSpell checks no other kind against the caster.
constexpr int kCostMp = 1;
constexpr int kCostHp = 2;
// Values of ItemRecord::scroll. Any other value makes CanCastSpell answer 1 after the record and
// place checks alone.
constexpr int kScrollByteMagic = 0;
constexpr int kScrollByteScroll = 1;
// A record with this qualification can be cast only by FAMILY_HERO_FAIRY.
constexpr int kQualificationHeroFairy = 1;
// Conditions that stop magic aimed at targets 2 or 4. Scrolls are stopped by these and by seal as
// well.
constexpr uint16_t kBarredByMind = COND_STONE | COND_SLEEP | COND_DRUNK | COND_PANIC | COND_CHARM;
constexpr uint16_t kBarredFromScrolls = kBarredByMind | COND_SEAL;

// Target types that halve spell damage and drains; each match halves once.
constexpr int kSpellHalvingType249 = 249;
constexpr int kSpellHalvingType382 = 382;
constexpr int kStoneShieldElement = 5;  // only all-element armour and the spell screen count
// RaiseStat adds power up to this cap. A stat already at or above it is left unchanged, not
// lowered.
constexpr int kRaiseCap = 500;
constexpr int kMoraleRaiseCap = 200;
// Lowering stops here. A value already at or below it is left as it is, not raised to it.
constexpr int kLowerFloor = 20;
// LowerScore wraps at this modulus: a raw score of 171 becomes 46.
constexpr int kLowerScoreModulus = 125;

// Rand() % modulus, or 0 without a draw for a modulus of 0 or less.
int Draw(int modulus) { return modulus > 0 ? Rand() % modulus : 0; }

// A null out-pointer skips the write. Values are clamped before narrowing, so -3 gives 0 and 70000
// gives 65535.
void Put(uint16_t* out, int value) {
    if (out) *out = static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF));
}

int Level(const CharaRecord* rec) { return rec->templ.level; }
int Family(const CharaRecord* rec) { return rec->templ.family; }
int CurIntelligence(const CharaRecord* rec) { return rec->curStats[STAT_INTELLIGENCE]; }
bool NoIntelligenceGrowth(const CharaRecord* rec) { return rec->templ.growth[STAT_KIND_INTELLIGENCE] == 0; }
bool FamilyIn(const CharaRecord* rec, std::initializer_list<int> families) {
    return std::find(families.begin(), families.end(), Family(rec)) != families.end();
}

// A score s against a resistance r.
int Contest(int64_t s, int64_t r) {
    if (s <= 0) return 0;
    const int64_t q = r > 0 ? s * 10 / r : s;
    if (q >= 10) return Rand() % 100 < 90 ? 1 : 0;
    if (r <= 0) return 1;
    return s - Rand() % r > 0 ? 1 : 0;
}

// The resistance to the will-bending spells: intelligence scaled by morale.
int64_t MindResistance(const CharaRecord* target) {
    // Example: intelligence 80 at morale 50 gives 40. Morale 0 gives no resistance.
    return static_cast<int64_t>(CurIntelligence(target)) * target->morale / 100;
}

// Doubles once per layer, so three shields multiply by 8. The int64_t width keeps repeated
// doubling of large resistances in range.
int64_t DoubledPer(int64_t value, int times) {
    for (int i = 0; i < times; ++i) value *= 2;
    return value;
}

// Integer halving that stops once the value reaches 0. Example: 13 with two layers gives 6, then
// 3.
int HalvedPer(int value, int times) {
    for (int i = 0; i < times && value > 0; ++i) value /= 2;
    return value;
}

// The halvings shared by the drains, the fixed-power damage and the damage
// spells after their own layers: the two spell-halving types, then the worn
// magic damage cut.
int TypeHalvingsAndCut(int value, const CharaRecord* target) {
    // Type halvings come before the cut, and the cut is capped at 100%. Example: 40 against type
    // 249 with a 30% cut gives 20, then 14.
    if (target->templ.type == kSpellHalvingType249) value /= 2;
    if (target->templ.type == kSpellHalvingType382) value /= 2;
    const int cut = std::min<int>(SumMagicDamageCut(target), 100);
    return value * (100 - cut) / 100;
}

// Halves once per all-element shield (element 0), then once more for an IsEntry1Type target.
int ShieldsAndEntry1(int value, const CharaRecord* target) {
    value = HalvedPer(value, CountMagicShields(target, 0));
    if (IsEntry1Type(target)) value /= 2;
    return value;
}

// GetSpellCost relies on a failed lookup leaving the record zeroed.
bool Resolve(int32_t spell, int byNumber, ItemRecord* out) { return GetSpellRecord(spell, byNumber, out) != 0; }

// --- Cures ------------------------------------------------------------------------

int CureBits(int32_t spell, CharaRecord* target, int byNumber, std::initializer_list<uint16_t> bits) {
    // One roll covers every listed bit. The answer is 1 only when at least one listed condition
    // was present and cleared, so a good roll on a target without any of them answers 0.
    if (!RollCureSuccess(spell, target, byNumber)) return 0;
    int removed = 0;
    for (uint16_t bit : bits) {
        if (!HasCondition(target->conditions, bit)) continue;
        ClearCondition(target, bit);
        removed = 1;
    }
    return removed;
}

// --- Status spells ----------------------------------------------------------------------

int CountWardsAgainst(const CharaRecord* target, int kind) {
    switch (kind) {
    case SPELL_STONE: return CountStoneWards(target);
    case SPELL_PANIC: return CountPanicWards(target);
    case SPELL_SLEEP: return CountSleepWards(target);
    case SPELL_PARALYSIS: return CountParalysisWards(target);
    default: return 0;  // seal has no ward
    }
}

// 0 for any kind that is not a status spell. RollStatusSpell refuses such a kind before resolving
// the record.
uint16_t ConditionOfStatusSpell(int kind) {
    switch (kind) {
    case SPELL_STONE: return COND_STONE;
    case SPELL_SEAL: return COND_SEAL;
    case SPELL_PANIC: return COND_PANIC;
    case SPELL_SLEEP: return COND_SLEEP;
    case SPELL_PARALYSIS: return COND_PARALYSIS;
    default: return 0;
    }
}

// The condition is added for the rolled number of turns only on a hit. The out-pointer gets the
// rolled turns, which are 0 on a miss.
int CastStatus(int32_t spell, int kind, const CharaRecord* caster, CharaRecord* target, uint16_t* turns,
               int byNumber) {
    uint16_t rolled = 0;
    const int hit = RollStatusSpell(spell, kind, caster, target, &rolled, byNumber);
    if (hit) AddCondition(target, ConditionOfStatusSpell(kind), rolled);
    Put(turns, rolled);
    return hit;
}

// --- Raising and lowering ----------------------------------------------------------------

// Attack and defence from the current block, as a changed stat leaves them.
void RecalcCurrentAttackDefence(CharaRecord* rec) {
    // Attack and defence are derived from the stats and equipment, so they must be recomputed
    // after any stat change or they keep the old values. Both are capped at kStatCap.
    rec->curStats[STAT_ATTACK] = std::min(AttackWorker(&rec->templ, rec->equip, rec->curStats), kStatCap);
    rec->curStats[STAT_DEFENCE] = std::min(DefenceWorker(&rec->templ, rec->equip, rec->curStats), kStatCap);
}

// The power is reported even when the stat is already at the cap. Example: 480 with power 50
// becomes 500.
void RaiseStat(int32_t spell, CharaRecord* target, int index, uint16_t* power, int byNumber) {
    ItemRecord rec;
    if (!Resolve(spell, byNumber, &rec)) {
        Put(power, 0);
        return;
    }
    Put(power, rec.power);
    const int value = target->curStats[index];
    if (value >= kRaiseCap) return;
    target->curStats[index] = static_cast<uint16_t>(std::min(value + rec.power, kRaiseCap));
    RecalcCurrentAttackDefence(target);
}

// Example: intelligence 120, power 100, modeA 0 gives (40 + 100) / 2 + 1 = 71. With modeA set,
// intelligence is divided by 4 instead of 3.
int LowerScore(const ItemRecord& rec, int modeA, const CharaRecord* caster) {
    return ((CurIntelligence(caster) / (modeA ? 4 : 3) + rec.power) / 2 + 1) % kLowerScoreModulus;
}

// A hit answers 1 even when the stat was at or below 20 and stayed unchanged. Example: 30 with a
// fall of 25 ends at 20.
int LowerStat(int32_t spell, int modeA, int modeB, const CharaRecord* caster, CharaRecord* target, int index,
              uint16_t* amount, int byNumber) {
    uint16_t fall = 0;
    const int hit = RollLowerStatSpell(spell, modeA, modeB, caster, target, &fall, byNumber);
    Put(amount, fall);
    if (!hit) return 0;
    const int value = target->curStats[index];
    if (value > kLowerFloor) {
        target->curStats[index] = static_cast<uint16_t>(std::max(value - fall, kLowerFloor));
        RecalcCurrentAttackDefence(target);
    }
    return 1;
}

// --- Damage ----------------------------------------------------------------------------

constexpr int kGroupEffects[] = {SPELL_FIRE_STORM, SPELL_LIGHTNING_STORM, SPELL_COLD_STORM, SPELL_LETHAL_STORM,
                                 SPELL_CALAMITY_STORM};
// Group and single spells are checked against separate lists. Lethal and calamity spells carry no
// element.
constexpr int kSingleEffects[] = {SPELL_FIRE_BOLT, SPELL_LIGHTNING_BOLT, SPELL_COLD_BLADE, SPELL_LETHAL_BLADE};

// The element of a damage effect: fire 1, 2; lightning 3, 4; cold 5, 6; else none.
int DamageElement(int effect) {
    switch (effect) {
    case SPELL_FIRE_BOLT:
    case SPELL_FIRE_STORM: return ELEMENT_FIRE;
    case SPELL_LIGHTNING_BOLT:
    case SPELL_LIGHTNING_STORM: return ELEMENT_LIGHTNING;
    case SPELL_COLD_BLADE:
    case SPELL_COLD_STORM: return ELEMENT_COLD;
    default: return ELEMENT_NONE;
    }
}

// The kin group that shrugs off half of each element.
int ResistingKinGroup(int element) {
    switch (element) {
    case ELEMENT_FIRE: return 4;
    case ELEMENT_LIGHTNING: return 6;
    case ELEMENT_COLD: return 5;
    default: return -1;
    }
}

// An elementless spell meets only all-element shields. An elemental spell meets shields of that
// element, the target's own resistance, and one more layer when its kin group matches; each layer
// halves the damage once.
int ProtectionLayers(const CharaRecord* target, int element) {
    if (element == ELEMENT_NONE) return CountMagicShields(target, 0);
    return CountMagicShields(target, element) + ResistsElement(target, element) +
           (target->templ.kinGroup == ResistingKinGroup(element) ? 1 : 0);
}

// An effect outside the given list or an unresolved record answers 0, reports 0 damage and makes
// no draw. The answer is 1 only when the final damage is above 0.
template <size_t N>
int CalcDamage(const int (&effects)[N], int32_t spell, int effect, int modeB, const CharaRecord* caster,
               const CharaRecord* target, uint16_t* damage, int byNumber) {
    Put(damage, 0);
    if (std::find(std::begin(effects), std::end(effects), effect) == std::end(effects)) return 0;
    ItemRecord rec;
    if (!Resolve(spell, byNumber, &rec)) return 0;
    // Example: intelligence 60 and power 20 give sum 50. With modeB 0 that gives b = 26 and d = 5
    // + Draw(20), so 5 to 24.
    const int sum = CurIntelligence(caster) / 2 + rec.power;
    // With modeB set, the same sum 50 gives b = 11 instead of 26.
    const int b = modeB == 0 ? sum / 2 + 1 : sum / 5 + 1;
    // A dull caster with a weak spell has 4b / 5 of 0: no random term and no draw.
    int d = b / 5 + Draw(4 * b / 5);
    const int element = DamageElement(effect);
    // Weakness doubles the damage before any halving. One weakness against one resistance layer
    // cancels out, up to integer rounding.
    if (element != ELEMENT_NONE && IsWeakToElement(target, element)) d *= 2;
    d = HalvedPer(d, ProtectionLayers(target, element));
    d = TypeHalvingsAndCut(d, target);
    Put(damage, d);
    return d > 0 ? 1 : 0;
}

}  // namespace

// Null outside the table's range.
const char* SpellEffectName(int effect) {
    return effect >= 0 && effect < kSpellEffectCount ? kSpellEffectNames[effect] : nullptr;
}

// byNumber set: spell is an item.dat number. Unset: spell is an item instance, whose record
// GetInstanceItemRecord gives.
int GetSpellRecord(int32_t spell, int byNumber, ItemRecord* out) {
    if (byNumber) return GetItemRecord(out, spell);
    return GetInstanceItemRecord(spell, out);
}

// --- Castability and cost ----------------------------------------------------

int CanCastSpell(int spell, const CharaRecord* rec) {
    ItemRecord item;
    // Always looked up by item number. A record not usable in the present place cannot be cast.
    if (!GetItemRecord(&item, spell)) return 0;
    if (!ItemUsableHere(&item)) return 0;
    uint16_t barred;
    // Magic is barred by mind conditions only for targets 2 and 4. Scroll records are barred by
    // those conditions and by seal.
    if (item.scroll == kScrollByteMagic)
        barred = item.target == 2 || item.target == 4 ? kBarredByMind : 0;
    else if (item.scroll == kScrollByteScroll)
        barred = kBarredFromScrolls;
    else
        return 1;
    if (rec->conditions & barred) return 0;
    // The cost is only compared with the current MP or HP here; nothing is deducted.
    if (item.costKind == kCostMp && rec->curStats[STAT_MP] < item.cost) return 0;
    if (item.costKind == kCostHp && rec->curStats[STAT_HP] < item.cost) return 0;
    if (item.qualification == kQualificationHeroFairy && Family(rec) != FAMILY_HERO_FAIRY) return 0;
    return 1;
}

// The instance must exist and have uses left, and its record must resolve; then its item number
// goes through the same checks as a spell.
int CanReadScroll(int32_t instance, const CharaRecord* rec) {
    if (!IsItemPresent(instance) || !HasUsesLeft(instance)) return 0;
    ItemRecord item;
    // A weapon's number is no item.dat number: only scrolls and items have a spell.
    if (!GetInstanceItemRecord(instance, &item)) return 0;
    return CanCastSpell(GetItemNumber(instance), rec);
}

void GetSpellCost(int32_t spell, uint16_t* kind, uint16_t* amount, int byNumber) {
    ItemRecord rec;
    // The lookup's result is not checked.
    Resolve(spell, byNumber, &rec);  // a zeroed record costs nothing
    Put(kind, rec.costKind);
    Put(amount, rec.cost);
}

void GetSpellPower(int32_t spell, uint16_t* power, int byNumber) {
    ItemRecord rec;
    Resolve(spell, byNumber, &rec);
    Put(power, rec.power);
}

// Both outputs receive the same power.
void GetSpellPowerPair(int32_t spell, uint16_t* a, uint16_t* b, int byNumber) {
    ItemRecord rec;
    Resolve(spell, byNumber, &rec);
    Put(a, rec.power);
    Put(b, rec.power);
}

// Answers 1 whether or not the record resolved; a failed lookup reports power 0.
int GetSpellPowerOnce(int32_t spell, uint16_t* power, int byNumber) {
    GetSpellPower(spell, power, byNumber);
    return 1;
}

// --- Cures ------------------------------------------------------------------------

int RollCureSuccess(int32_t spell, const CharaRecord* target, int byNumber) {
    // Example: power 19 against level 10 gives 20 vs 20, a 90% chance. Power 9 gives 10 vs 20, a
    // 50% chance. A level 0 target gives r = 0, so s of 1-9 wins at once and s of 10 or more wins
    // on Rand() % 100 < 90.
    ItemRecord rec;
    if (!Resolve(spell, byNumber, &rec)) return 0;
    return Contest(rec.power + 1, 2 * Level(target));
}

int CurePoisonParalysis(int32_t spell, CharaRecord* target, int byNumber) {
    return CureBits(spell, target, byNumber, {COND_POISON, COND_PARALYSIS});
}

int CureMindConditions(int32_t spell, CharaRecord* target, int byNumber) {
    return CureBits(spell, target, byNumber, {COND_SLEEP, COND_CHARM, COND_PANIC, COND_DRUNK});
}

int CureStone(int32_t spell, CharaRecord* target, int byNumber) {
    return CureBits(spell, target, byNumber, {COND_STONE});
}

// A single roll decides all eight conditions together.
int CureAllConditions(int32_t spell, CharaRecord* target, int byNumber) {
    return CureBits(spell, target, byNumber,
                    {COND_SEAL, COND_POISON, COND_PARALYSIS, COND_SLEEP, COND_CHARM, COND_PANIC, COND_DRUNK,
                     COND_STONE});
}

// --- Drains and fixed powers ------------------------------------------------------------

namespace {

// The amount never exceeds the target's current stat. Example: power 50 against 30 HP with one
// all-element shield gives 30, then 15, before type halvings and cut.
void CalcDrain(int32_t spell, const CharaRecord* target, int index, uint16_t* amount, int byNumber) {
    ItemRecord rec;
    if (!Resolve(spell, byNumber, &rec)) {
        Put(amount, 0);
        return;
    }
    const int a = std::min<int>(rec.power, target->curStats[index]);
    Put(amount, TypeHalvingsAndCut(ShieldsAndEntry1(a, target), target));
}

}  // namespace

void CalcHpDrain(int32_t spell, const CharaRecord* target, uint16_t* amount, int byNumber) {
    CalcDrain(spell, target, STAT_HP, amount, byNumber);
}

void CalcMpDrain(int32_t spell, const CharaRecord* target, uint16_t* amount, int byNumber) {
    CalcDrain(spell, target, STAT_MP, amount, byNumber);
}

void CalcFixedPowerDamage(int32_t spell, const CharaRecord* target, uint16_t* out, int byNumber) {
    ItemRecord rec;
    if (!Resolve(spell, byNumber, &rec)) {
        Put(out, 0);
        return;
    }
    Put(out, TypeHalvingsAndCut(ShieldsAndEntry1(rec.power, target), target));
}

// Only the shields and entry-1 halving apply; type halvings and the worn cut do not.
void CalcWeakenedPower(int32_t spell, const CharaRecord* target, uint16_t* out, int byNumber) {
    ItemRecord rec;
    if (!Resolve(spell, byNumber, &rec)) {
        Put(out, 0);
        return;
    }
    Put(out, ShieldsAndEntry1(rec.power, target));
}

// --- Charm and status spells ------------------------------------------------------------

int RollCharmSpell(int32_t spell, int modeA, int modeB, const CharaRecord* caster, const CharaRecord* target,
                   uint16_t* turns, int byNumber) {
    // The turns are zeroed first, so every refusal reports 0.
    Put(turns, 0);
    ItemRecord rec;
    if (!Resolve(spell, byNumber, &rec)) return 0;
    // Example: charm 50 and power 10 with modeA 0 give 60 / 3 + 1 = 21. A target with intelligence
    // 60 at morale 100 and modeB 0 resists 120, and one shield raises that to 240.
    int64_t s = (caster->curStats[STAT_CHARM] + rec.power) / (modeA ? 5 : 3) + 1;
    int64_t r = MindResistance(target);
    if (modeB == 0) r *= 2;
    r = DoubledPer(r, CountMagicShields(target, 0));
    r = DoubledPer(r, CountCharmWards(target));
    if (FamilyIn(target, {FAMILY_JAM, FAMILY_INSECT, FAMILY_INORGANIC, FAMILY_UNDEAD, FAMILY_SPIRIT, FAMILY_PLANT}))
        s = 0;
    if (FamilyIn(target, {FAMILY_LOWER, FAMILY_DEMON, FAMILY_DRAGON})) s /= 2;
    // A target whose intelligence never grows cannot be charmed, whatever its family.
    if (NoIntelligenceGrowth(target)) s = 0;
    if (!Contest(s, r)) return 0;
    // Duration is rolled only after a hit, from the spell level and both levels.
    Put(turns, RollEffectDuration(rec.level, Level(caster), Level(target)));
    return 1;
}

int CastCharm(int32_t spell, int modeA, int modeB, const CharaRecord* caster, CharaRecord* target,
              uint16_t* turns, int byNumber) {
    uint16_t rolled = 0;
    const int hit = RollCharmSpell(spell, modeA, modeB, caster, target, &rolled, byNumber);
    if (hit) AddCondition(target, COND_CHARM, rolled);
    Put(turns, rolled);
    return hit;
}

// Resistance is always doubled mind resistance; unlike charm, there is no modeB here. Seal meets
// no ward and no family rule beyond the shared ones.
int RollStatusSpell(int32_t spell, int kind, const CharaRecord* caster, const CharaRecord* target,
                    uint16_t* turns, int byNumber) {
    Put(turns, 0);
    if (ConditionOfStatusSpell(kind) == 0) return 0;
    ItemRecord rec;
    if (!Resolve(spell, byNumber, &rec)) return 0;
    int64_t r = MindResistance(target) * 2;
    r = DoubledPer(r, CountMagicShields(target, 0));
    r = DoubledPer(r, CountWardsAgainst(target, kind));
    int64_t s = rec.power + 1;
    if (FamilyIn(target, {FAMILY_JAM, FAMILY_INORGANIC, FAMILY_UNDEAD, FAMILY_SPIRIT})) s = 0;
    if (FamilyIn(target, {FAMILY_LOWER, FAMILY_PLANT, FAMILY_DEMON, FAMILY_DRAGON})) s /= 2;
    if (kind == SPELL_PANIC || kind == SPELL_SLEEP) {
        // Plants are halved by the shared rule, then made immune here for panic and sleep.
        if (FamilyIn(target, {FAMILY_INSECT, FAMILY_PLANT}) || NoIntelligenceGrowth(target)) s = 0;
    } else if (kind == SPELL_STONE) {
        // Any element-5 shield makes stone fail without a draw.
        if (CountMagicShields(target, kStoneShieldElement) > 0) s = 0;
    }
    if (!Contest(s, r)) return 0;
    Put(turns, RollEffectDuration(rec.level, Level(caster), Level(target)));
    return 1;
}

int CastSleep(int32_t spell, const CharaRecord* caster, CharaRecord* target, uint16_t* turns, int byNumber) {
    return CastStatus(spell, SPELL_SLEEP, caster, target, turns, byNumber);
}
int CastParalysis(int32_t spell, const CharaRecord* caster, CharaRecord* target, uint16_t* turns, int byNumber) {
    return CastStatus(spell, SPELL_PARALYSIS, caster, target, turns, byNumber);
}
int CastStone(int32_t spell, const CharaRecord* caster, CharaRecord* target, uint16_t* turns, int byNumber) {
    return CastStatus(spell, SPELL_STONE, caster, target, turns, byNumber);
}
int CastPanic(int32_t spell, const CharaRecord* caster, CharaRecord* target, uint16_t* turns, int byNumber) {
    return CastStatus(spell, SPELL_PANIC, caster, target, turns, byNumber);
}
int CastSeal(int32_t spell, const CharaRecord* caster, CharaRecord* target, uint16_t* turns, int byNumber) {
    return CastStatus(spell, SPELL_SEAL, caster, target, turns, byNumber);
}

// --- Wards ----------------------------------------------------------------------------

namespace {

// The spell's effect number is stored as the ward value beside the power; the power is reported
// after the ward is set.
void CastWard(int32_t spell, CharaRecord* target, int kind, int value, uint16_t* power, int byNumber) {
    ItemRecord rec;
    if (!Resolve(spell, byNumber, &rec)) {
        Put(power, 0);
        return;
    }
    SetWard(target, kind, rec.power, value);
    Put(power, rec.power);
}

}  // namespace

// The three shields share WARD_SHIELD and differ only in the effect number stored.
void CastShield41(int32_t spell, CharaRecord* target, uint16_t* power, int byNumber) {
    CastWard(spell, target, WARD_SHIELD, SPELL_ICE_SHIELD, power, byNumber);
}
void CastShield42(int32_t spell, CharaRecord* target, uint16_t* power, int byNumber) {
    CastWard(spell, target, WARD_SHIELD, SPELL_AIR_SHIELD, power, byNumber);
}
void CastShield43(int32_t spell, CharaRecord* target, uint16_t* power, int byNumber) {
    CastWard(spell, target, WARD_SHIELD, SPELL_HALO_SHIELD, power, byNumber);
}
void CastSpellScreen(int32_t spell, CharaRecord* target, uint16_t* power, int byNumber) {
    CastWard(spell, target, WARD_SPELL_SCREEN, SPELL_SPELL_SCREEN, power, byNumber);
}
void CastLevitation(int32_t spell, CharaRecord* target, uint16_t* power, int byNumber) {
    CastWard(spell, target, WARD_LEVITATION, SPELL_LEVITATION, power, byNumber);
}

// --- Raising and lowering ------------------------------------------------------------------

void RaiseStrength(int32_t spell, CharaRecord* target, uint16_t* power, int byNumber) {
    RaiseStat(spell, target, STAT_STRENGTH, power, byNumber);
}
void RaiseAgility(int32_t spell, CharaRecord* target, uint16_t* power, int byNumber) {
    RaiseStat(spell, target, STAT_AGILITY, power, byNumber);
}
void RaiseDexterity(int32_t spell, CharaRecord* target, uint16_t* power, int byNumber) {
    RaiseStat(spell, target, STAT_DEXTERITY, power, byNumber);
}

// Morale at or above 200 stays unchanged, but the power is still reported.
void RaiseMorale(int32_t spell, CharaRecord* target, uint16_t* power, int byNumber) {
    ItemRecord rec;
    if (!Resolve(spell, byNumber, &rec)) {
        Put(power, 0);
        return;
    }
    Put(power, rec.power);
    if (target->morale >= kMoraleRaiseCap) return;
    target->morale = static_cast<uint8_t>(std::min(target->morale + rec.power, kMoraleRaiseCap));
}

int RollLowerStatSpell(int32_t spell, int modeA, int modeB, const CharaRecord* caster,
                       const CharaRecord* target, uint16_t* amount, int byNumber) {
    Put(amount, 0);
    ItemRecord rec;
    if (!Resolve(spell, byNumber, &rec)) return 0;
    const int s = LowerScore(rec, modeA, caster);
    // With modeB 0, morale counts (intelligence 60 at morale 50 gives 20). Otherwise the
    // resistance is intelligence / 3 whatever the morale.
    int64_t r = modeB == 0 ? MindResistance(target) * 2 / 3 : CurIntelligence(target) / 3;
    r = DoubledPer(r, CountMagicShields(target, 0));
    if (!Contest(s, r)) return 0;
    // The fall reported is the score itself, not a random amount.
    Put(amount, s);
    return 1;
}

int RollLowerMoraleSpell(int32_t spell, int modeA, int modeB, const CharaRecord* caster,
                         const CharaRecord* target, uint16_t* amount, int byNumber) {
    Put(amount, 0);
    ItemRecord rec;
    if (!Resolve(spell, byNumber, &rec)) return 0;
    int s = LowerScore(rec, modeA, caster);
    // Unlike RollLowerStatSpell, morale does not enter here: modeB 0 gives intelligence × 2 / 3.
    int64_t r = modeB == 0 ? CurIntelligence(target) * 2 / 3 : CurIntelligence(target) / 3;
    r = DoubledPer(r, CountMagicShields(target, 0));
    // Only the listed families can lose morale; any other family has s set to 0 and fails without
    // a draw.
    if (!FamilyIn(target, {FAMILY_HUMANOID, FAMILY_FAIRY, FAMILY_BEAST, FAMILY_MAGIC_BEAST, FAMILY_DEMON,
                           FAMILY_DRAGON}))
        s = 0;
    if (!Contest(s, r)) return 0;
    Put(amount, s);
    return 1;
}

int LowerStrength(int32_t spell, int modeA, int modeB, const CharaRecord* caster, CharaRecord* target,
                  uint16_t* amount, int byNumber) {
    return LowerStat(spell, modeA, modeB, caster, target, STAT_STRENGTH, amount, byNumber);
}
int LowerAgility(int32_t spell, int modeA, int modeB, const CharaRecord* caster, CharaRecord* target,
                 uint16_t* amount, int byNumber) {
    return LowerStat(spell, modeA, modeB, caster, target, STAT_AGILITY, amount, byNumber);
}
int LowerDexterity(int32_t spell, int modeA, int modeB, const CharaRecord* caster, CharaRecord* target,
                   uint16_t* amount, int byNumber) {
    return LowerStat(spell, modeA, modeB, caster, target, STAT_DEXTERITY, amount, byNumber);
}

int LowerMorale(int32_t spell, int modeA, int modeB, const CharaRecord* caster, CharaRecord* target,
                uint16_t* amount, int byNumber) {
    uint16_t fall = 0;
    const int hit = RollLowerMoraleSpell(spell, modeA, modeB, caster, target, &fall, byNumber);
    Put(amount, fall);
    if (!hit) return 0;
    // Morale at or below 20 is left unchanged, yet the hit still answers 1.
    if (target->morale > kLowerFloor) target->morale = static_cast<uint8_t>(std::max(target->morale - fall, kLowerFloor));
    return 1;
}

// --- Damage ----------------------------------------------------------------------------

int CalcDamageSpellGroup(int32_t spell, int effect, int modeB, const CharaRecord* caster,
                         const CharaRecord* target, uint16_t* damage, int byNumber) {
    // Group spells accept only the storm effects; single spells accept only the bolt and blade
    // effects.
    return CalcDamage(kGroupEffects, spell, effect, modeB, caster, target, damage, byNumber);
}

int CalcDamageSpellSingle(int32_t spell, int effect, int modeB, const CharaRecord* caster,
                          const CharaRecord* target, uint16_t* damage, int byNumber) {
    return CalcDamage(kSingleEffects, spell, effect, modeB, caster, target, damage, byNumber);
}

int CastFireStorm(int32_t spell, int modeB, const CharaRecord* caster, const CharaRecord* target,
                  uint16_t* damage, int byNumber) {
    return CalcDamageSpellGroup(spell, SPELL_FIRE_STORM, modeB, caster, target, damage, byNumber);
}
int CastColdStorm(int32_t spell, int modeB, const CharaRecord* caster, const CharaRecord* target,
                  uint16_t* damage, int byNumber) {
    return CalcDamageSpellGroup(spell, SPELL_COLD_STORM, modeB, caster, target, damage, byNumber);
}
int CastLightningStorm(int32_t spell, int modeB, const CharaRecord* caster, const CharaRecord* target,
                       uint16_t* damage, int byNumber) {
    return CalcDamageSpellGroup(spell, SPELL_LIGHTNING_STORM, modeB, caster, target, damage, byNumber);
}
int CastLethalStorm(int32_t spell, int modeB, const CharaRecord* caster, const CharaRecord* target,
                    uint16_t* damage, int byNumber) {
    return CalcDamageSpellGroup(spell, SPELL_LETHAL_STORM, modeB, caster, target, damage, byNumber);
}
int CastCalamityStorm(int32_t spell, int modeB, const CharaRecord* caster, const CharaRecord* target,
                      uint16_t* damage, int byNumber) {
    return CalcDamageSpellGroup(spell, SPELL_CALAMITY_STORM, modeB, caster, target, damage, byNumber);
}
int CastFireBolt(int32_t spell, int modeB, const CharaRecord* caster, const CharaRecord* target,
                 uint16_t* damage, int byNumber) {
    return CalcDamageSpellSingle(spell, SPELL_FIRE_BOLT, modeB, caster, target, damage, byNumber);
}
int CastColdBlade(int32_t spell, int modeB, const CharaRecord* caster, const CharaRecord* target,
                  uint16_t* damage, int byNumber) {
    return CalcDamageSpellSingle(spell, SPELL_COLD_BLADE, modeB, caster, target, damage, byNumber);
}
int CastLightningBolt(int32_t spell, int modeB, const CharaRecord* caster, const CharaRecord* target,
                      uint16_t* damage, int byNumber) {
    return CalcDamageSpellSingle(spell, SPELL_LIGHTNING_BOLT, modeB, caster, target, damage, byNumber);
}
int CastLethalBlade(int32_t spell, int modeB, const CharaRecord* caster, const CharaRecord* target,
                    uint16_t* damage, int byNumber) {
    return CalcDamageSpellSingle(spell, SPELL_LETHAL_BLADE, modeB, caster, target, damage, byNumber);
}

// --- Rites -------------------------------------------------------------------------------

int RollLaySpirits(int32_t spell, const CharaRecord* target, int byNumber) {
    ItemRecord rec;
    if (!Resolve(spell, byNumber, &rec)) return 0;
    // Both draws are made before the family checks, so a refused target uses up the same two
    // draws. Example: level 9 draws 0-9 and power 20 draws 0-19, and success needs v > u. Power 0
    // gives v = 0 and cannot succeed.
    const int u = Draw(Level(target) + 1);
    const int v = Draw(rec.power);
    if (IsEntry1Type(target)) return 0;
    return v > u && FamilyIn(target, {FAMILY_UNDEAD, FAMILY_SPIRIT}) ? 1 : 0;
}

int RollLevelGate(int32_t spell, const CharaRecord* rec, uint16_t* power, int byNumber) {
    ItemRecord item;
    if (!Resolve(spell, byNumber, &item)) {
        Put(power, 0);
        return 0;
    }
    Put(power, item.power);
    // Example: level 10 and power 4 draw 0-9 and succeed on 0-3. A level 0 target makes no draw
    // and succeeds whenever the power is above 0.
    return Draw(Level(rec)) < item.power ? 1 : 0;
}
