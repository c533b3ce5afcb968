/*
 * Picks a spell or scroll for a computer-controlled unit and writes the choice into the unit's
 * action block. Three trait bits select one of eight ordered tables of twelve rows, each row a
 * category and an evaluator name. ChooseTacticalSpell walks the rows in order and scores every
 * eligible slot of the row's category with that evaluator. It breaks equal scores by spell power
 * or the category's tie lists, then accepts the best with a chance of its score in percent,
 * falling to the next row on a miss. ChooseTacticalSpell declines units of type 380;
 * ChooseFixedRateSpell serves only those, drawing among their first three slots at fixed rates.
 */
#include "battle/battle_ai.h"

#include <cstring>

#include "battle/battle_state.h"
#include "battle/battle_turns.h"
#include "battle/battle_units.h"
#include "gamedata/conditions.h"
#include "gamedata/item_instances.h"
#include "gamedata/roster.h"
#include "gamedata/spell_rules.h"
#include "platform/game_rand.h"

namespace {

// --- Counting -------------------------------------------------------------------------

bool Counted(int x) { return x >= 0 && x < kFirstExtraUnit && IsActiveTarget(x); }
// Ally is true for u itself whenever u is counted, so every ally count and ally loop below
// includes the acting unit unless it skips u explicitly. Slots from kFirstExtraUnit up are never
// counted as ally or foe.
bool Ally(int u, int x) { return Counted(x) && Unit(x).team == Unit(u).team; }
bool Foe(int u, int x) { return Counted(x) && Unit(x).team != Unit(u).team; }

// Calls keep once for each slot below kFirstExtraUnit, in slot order, and returns how many calls
// were true.
template <typename Keep>
int CountWhere(Keep keep) {
    int n = 0;
    for (int x = 0; x < kFirstExtraUnit; ++x) n += keep(x) ? 1 : 0;
    return n;
}

// Counts u itself, so a unit alone on its side gets 1 and an invalid u gets 0. Evaluators also
// pass the target t here, which yields the size of the target's side.
int CountAllies(int u) {
    if (!IsValidUnit(u)) return 0;
    return CountWhere([&](int x) { return Ally(u, x); });
}

struct SpellInfo {
    ItemRecord rec{};
    int effect = 0;
    int code1 = 0;  // the first target code
};

// byNumber nonzero means item is a spell number (the first three spell slots); zero means an item
// instance id (the scroll slots). The record's effect and first target code are copied out because
// the evaluators test them again and again.
SpellInfo Info(int32_t item, int byNumber) {
    SpellInfo s;
    GetSpellRecord(item, byNumber, &s.rec);
    s.effect = s.rec.effect;
    s.code1 = s.rec.target;
    return s;
}

// Only foes with a character record in the undead or spirit family count.
int CountUndeadFoes(int u) {
    return CountWhere([&](int x) {
        const CharaRecord* r = UnitChara(x);
        return Foe(u, x) && r && (r->templ.family == FAMILY_UNDEAD || r->templ.family == FAMILY_SPIRIT);
    });
}

bool IsWeakToSpell(const SpellInfo& s, int x) {
    const CharaRecord* r = UnitChara(x);
    return r && IsWeakToElement(r, GetSpellElement(&s.rec));
}

// A unit resists when its record resists the spell's element or IsCharaAttr68 holds for the
// spell's resisting kin group. A unit without a record never resists.
bool ResistsSpell(const SpellInfo& s, int x) {
    const CharaRecord* r = UnitChara(x);
    if (!r) return false;
    return ResistsElement(r, GetSpellElement(&s.rec)) || IsCharaAttr68(r, GetSpellResistingKinGroup(&s.rec));
}

int CountFoesWeakToSpell(const SpellInfo& s, int u) {
    return CountWhere([&](int x) { return Foe(u, x) && IsWeakToSpell(s, x); });
}
int CountFoesResistingSpell(const SpellInfo& s, int u) {
    return CountWhere([&](int x) { return Foe(u, x) && ResistsSpell(s, x); });
}
bool HasMagicPoints(int x) { return IsValidUnit(x) && UnitMp(x) > 0; }
int CountFoesWithMagicPoints(int u) {
    return CountWhere([&](int x) { return Foe(u, x) && HasMagicPoints(x); });
}
// A unit can cast now when it has MP left and is not sealed.
bool CanCastNow(int x) { return HasMagicPoints(x) && !UnitHasCondition(x, COND_SEAL); }
int CountFoesAbleToCast(int u) {
    return CountWhere([&](int x) { return Foe(u, x) && CanCastNow(x); });
}
// Unaffected means the whole condition word is zero, not merely free of the curable conditions.
bool IsUnaffected(int x) { return IsValidUnit(x) && UnitChara(x) && UnitConditions(x) == 0; }
int CountUnaffectedFoes(int u) {
    return CountWhere([&](int x) { return Foe(u, x) && IsUnaffected(x); });
}
int CountFoesWithCommand(int u, int c) {
    return CountWhere([&](int x) { return Foe(u, x) && Unit(x).command == c; });
}

// Scans the eight spell slots. The first three hold spell numbers and the other five hold item
// instance ids; a negative value is an empty slot. A spell counts as offensive when its first
// target code is 4, 5 or 6.
bool HoldsOffensiveSpell(int x) {
    const CharaRecord* r = UnitChara(x);
    if (!r) return false;
    for (int k = 0; k < 8; ++k) {
        const int32_t item = GetSpellScrollSlot(r, SLOT_SPELL1 + k);
        if (item < 0) continue;
        ItemRecord rec{};
        if (!GetSpellRecord(item, k < 3, &rec)) continue;
        if (rec.target == 4 || rec.target == 5 || rec.target == 6) return true;
    }
    return false;
}
int CountFoesWithOffensiveSpells(int u) {
    return CountWhere([&](int x) { return Foe(u, x) && HoldsOffensiveSpell(x); });
}

// Includes u itself. With no counted ally the loop finds nothing and the result is true.
bool AllAlliesHpAtLeast(int u, int p) {
    for (int x = 0; x < kFirstExtraUnit; ++x)
        if (Ally(u, x) && UnitHpPercent(x) < p) return false;
    return true;
}

// True when the unit's item log already holds an effect of this item type, that is, the stat
// change is already on it.
bool HasChangeOf(int x, int itemType) { return ItemLogHasEffectOf(x, itemType); }

bool AnyAllyWithoutChange(int u, int itemType) {
    for (int x = 0; x < kFirstExtraUnit; ++x)
        if (Ally(u, x) && !HasChangeOf(x, itemType)) return true;
    return false;
}

// Among the allies without the change, the lowest current stat (the first
// found on a tie).
bool LowestAllyByStat(int u, int itemType, int stat, int* out) {
    int best = -1;
    for (int x = 0; x < kFirstExtraUnit; ++x) {
        if (!Ally(u, x) || HasChangeOf(x, itemType)) continue;
        if (best < 0 || UnitStat(x, stat) < UnitStat(best, stat)) best = x;
    }
    if (best < 0) return false;
    *out = best;
    return true;
}

// Includes u itself and ignores the item log. A strict comparison keeps the first slot on a tie.
bool LowestMoraleAlly(int u, int* out) {
    int best = -1;
    for (int x = 0; x < kFirstExtraUnit; ++x) {
        if (!Ally(u, x)) continue;
        if (best < 0 || UnitMorale(x) < UnitMorale(best)) best = x;
    }
    if (best < 0) return false;
    *out = best;
    return true;
}

// The item type comes first here, unlike the other counting helpers.
int CountFoesWithoutChange(int itemType, int u) {
    return CountWhere([&](int x) { return Foe(u, x) && !HasChangeOf(x, itemType); });
}

// The other ally with the lowest value in [lo, hi) (the later on a tie).
template <typename Value>
int LowestOtherAlly(int u, int lo, int hi, Value value) {
    // The range is half-open: with lo 30 and hi 60, a value of 30 qualifies and 60 does not. The
    // <= comparison lets a later slot win a tie. Returns -1 when no other ally falls in range, and
    // callers test for that before writing a target.
    int best = -1, bestValue = 0;
    for (int x = 0; x < kFirstExtraUnit; ++x) {
        if (x == u || !Ally(u, x)) continue;
        const int v = value(x);
        if (v < lo || v >= hi) continue;
        if (best < 0 || v <= bestValue) {
            best = x;
            bestValue = v;
        }
    }
    return best;
}

int MaxMp(int x) { return UnitStat(x, STAT_MAX_MP); }

// The wounded ally rule: among the other allies below 30 % HP, for a party
// member the one that likes it best (the first on a tie).
int WoundedAllyRule(int u, int* target1) {
    // Only party members of origin member use the rule. Allies whose roster index is unknown count
    // with affinity 0. Because bestAffinity starts at -1, an affinity of 0 can still be picked.
    // target1 is set even when the returned score is 0. Worked example: an affinity of 180 scores
    // 180/2-50 = 40, while 100 or anything below scores 0.
    if (Unit(u).team != TEAM_PARTY || Unit(u).origin != ORIGIN_MEMBER) return 0;
    const int self = UnitRosterIndex(u);
    int best = -1, bestAffinity = -1;
    for (int x = 0; x < kFirstExtraUnit; ++x) {
        if (x == u || !Ally(u, x) || UnitHpPercent(x) >= 30) continue;
        const int index = UnitRosterIndex(x);
        const int a = index >= 0 && self >= 0 ? GetRosterAffinity(index, self) : 0;
        if (a > bestAffinity) {
            best = x;
            bestAffinity = a;
        }
    }
    if (best < 0) return 0;
    *target1 = best;
    return bestAffinity >= 100 ? bestAffinity / 2 - 50 : 0;
}

// --- Evaluators ---------------------------------------------------------------------------

#define EVAL(name) int name(int32_t item, int u, int t, int* target1, int* target2, int byNumber)
// Silences unused-parameter warnings for whichever shared parameters a given evaluator leaves
// unread.
#define UNUSED_ARGS (void)item, (void)t, (void)target1, (void)target2, (void)byNumber

// The caster's own HP comes first. Because the caller presets target1 to the caster's slot, the 80
// and 30 scores heal the caster itself. A healthy caster helps a badly wounded ally only through
// the affinity rule.
EVAL(EvalHeal1) {
    UNUSED_ARGS;
    const int hp = UnitHpPercent(u);
    if (hp < 30) return 80;
    if (hp < 60) return 30;
    if (CountAllies(u) <= 1) return 0;
    return WoundedAllyRule(u, target1);
}

// Example: one other ally at 20 % HP returns high with that ally as target1. If the worst other
// ally is at 45 %, the result is 30. If every other ally is at 60 % or more, the result is 0.
int HealOthers(int u, int* target1, int high) {
    int x = LowestOtherAlly(u, 0, 30, UnitHpPercent);
    if (x >= 0) {
        *target1 = x;
        return high;
    }
    x = LowestOtherAlly(u, 30, 60, UnitHpPercent);
    if (x >= 0) {
        *target1 = x;
        return 30;
    }
    return 0;
}

EVAL(EvalHeal2) {
    UNUSED_ARGS;
    if (UnitMpPercent(u) < 50) return 0;
    return HealOthers(u, target1, 60);
}

EVAL(EvalHeal3) {
    UNUSED_ARGS;
    return HealOthers(u, target1, 80);
}

EVAL(EvalMpRestore1) {
    UNUSED_ARGS;
    (void)target1;
    // Self only: scores when the caster has any max MP, at least half its HP and under 30 % MP.
    return MaxMp(u) > 0 && UnitHpPercent(u) >= 50 && UnitMpPercent(u) < 30 ? 10 : 0;
}

EVAL(EvalMpRestore2) {
    UNUSED_ARGS;
    if (UnitHpPercent(u) < 50) return 0;
    // Allies without max MP map to 1000, which lies outside [0, 30), so they are never chosen.
    const int x = LowestOtherAlly(u, 0, 30, [](int v) { return MaxMp(v) > 0 ? UnitMpPercent(v) : 1000; });
    if (x < 0) return 0;
    *target1 = x;
    return 10;
}

EVAL(EvalCure1) {
    UNUSED_ARGS;
    (void)target1;
    // A score of 100 always passes the percentage roll in ChooseTacticalSpell.
    return NeedsCure(item, byNumber, u) ? 100 : 0;
}

// The loop includes the caster. It skips allies whose condition word is empty, as well as dying or
// dead ones. Among the rest it picks the lowest HP percentage, with a later slot winning a tie.
// The score depends on the caster's MP: low below 50 %, high otherwise.
int CureOthers(int32_t item, int byNumber, int u, int* target1, int low, int high) {
    int best = -1;
    for (int x = 0; x < kFirstExtraUnit; ++x) {
        if (!Ally(u, x) || !NeedsCure(item, byNumber, x)) continue;
        const uint16_t word = UnitConditions(x);
        if (word == 0 || (word & COND_DYING) || (word & COND_DEAD)) continue;
        if (best < 0 || UnitHpPercent(x) <= UnitHpPercent(best)) best = x;
    }
    if (best < 0) return 0;
    *target1 = best;
    return UnitMpPercent(u) < 50 ? low : high;
}

EVAL(EvalCure2) {
    UNUSED_ARGS;
    return CureOthers(item, byNumber, u, target1, 30, 60);
}

EVAL(EvalCure3) {
    UNUSED_ARGS;
    return CureOthers(item, byNumber, u, target1, 30, 80);
}

// The victim (target2) is always the caster's target. The drinker (target1) is the caster itself
// at 29 % HP or less; otherwise the wounded ally rule may name a friend.
int HpDrain13(int u, int t, int* target1, int* target2, int high) {
    *target2 = t;
    if (UnitHpPercent(u) <= 29) return high;
    if (CountAllies(u) > 1) return WoundedAllyRule(u, target1);
    return 0;
}

EVAL(EvalHpDrain1) {
    UNUSED_ARGS;
    return HpDrain13(u, t, target1, target2, 70);
}

// Drains only for another ally under 30 % HP. The caster's own HP is not checked.
EVAL(EvalHpDrain2) {
    UNUSED_ARGS;
    *target2 = t;
    if (CountAllies(u) <= 1) return 0;
    const int x = LowestOtherAlly(u, 0, 30, UnitHpPercent);
    if (x < 0) return 0;
    *target1 = x;
    return 70;
}

EVAL(EvalHpDrain3) {
    UNUSED_ARGS;
    return HpDrain13(u, t, target1, target2, 50);
}

// Self refill. With under half HP, the caster scores only 5, and only when its MP is below 30 %.
EVAL(EvalMpDrain1) {
    UNUSED_ARGS;
    *target2 = t;
    if (MaxMp(u) <= 0 || !HasMagicPoints(t)) return 0;
    const int mp = UnitMpPercent(u);
    if (UnitHpPercent(u) < 50) return mp < 30 ? 5 : 0;
    return mp < 30 ? 40 : mp < 60 ? 20 : 0;
}

// Refills other allies. A caster with under half HP only serves allies under 30 % MP, and at a low
// 5. Otherwise allies under 30 % score 40 and allies between 30 % and 60 % score 20.
EVAL(EvalMpDrain2) {
    UNUSED_ARGS;
    *target2 = t;
    if (!HasMagicPoints(t)) return 0;
    auto mpOf = [](int v) { return MaxMp(v) > 0 ? UnitMpPercent(v) : 1000; };
    const int low = LowestOtherAlly(u, 0, 30, mpOf);
    if (UnitHpPercent(u) < 50) {
        if (low < 0) return 0;
        *target1 = low;
        return 5;
    }
    if (low >= 0) {
        *target1 = low;
        return 40;
    }
    const int mid = LowestOtherAlly(u, 30, 60, mpOf);
    if (mid < 0) return 0;
    *target1 = mid;
    return 20;
}

EVAL(EvalMpDrain3) {
    UNUSED_ARGS;
    *target2 = t;
    if (MaxMp(u) <= 0 || !HasMagicPoints(t) || UnitHpPercent(u) < 50) return 0;
    const int mp = UnitMpPercent(u);
    return mp < 30 ? 20 : mp < 60 ? 10 : 0;
}

// high and low are the five score columns for effects 26, 25, 19, 24 on one unit, and the group
// form. The column set depends on whether the caster has at least half its MP. Example:
// EvalStatus1 with effect 25 on a target that can cast scores 30 at high MP and 10 at low MP.
int Status(int32_t item, int byNumber, int u, int t, int* target1, const int high[5], const int low[5]) {
    *target1 = t;
    const SpellInfo s = Info(item, byNumber);
    const int* v = UnitMpPercent(u) >= 50 ? high : low;
    // F is the size of the target's side, including t.
    const int F = CountAllies(t);
    int score = 0;
    switch (s.effect) {
    case 26:
        if (CountFoesAbleToCast(u) >= 3) score = v[0];
        break;
    case 25:
        if (CanCastNow(t)) score = v[1];
        break;
    case 19:
        if (GetSmokeTurns() <= 0 && F >= 3) score = v[2];
        break;
    case 24:
    case 27:
    case 28:
    case 29:
    case 30:
        // Effect 24 with target code 4 is the single-target form. If t already has a condition,
        // the score stays 0 rather than falling through to the group test.
        if (s.effect == 24 && s.code1 == 4) {
            if (IsUnaffected(t)) score = v[3];
        } else if (CountUnaffectedFoes(u) >= 3) {
            score = v[4];
        }
        break;
    default: break;
    }
    return score;
}

EVAL(EvalStatus1) {
    UNUSED_ARGS;
    static constexpr int kHigh[5] = {50, 30, 50, 30, 50}, kLow[5] = {20, 10, 20, 10, 20};
    return Status(item, byNumber, u, t, target1, kHigh, kLow);
}

EVAL(EvalStatus2) {
    UNUSED_ARGS;
    static constexpr int kHigh[5] = {50, 30, 30, 10, 30}, kLow[5] = {20, 10, 10, 5, 10};
    return Status(item, byNumber, u, t, target1, kHigh, kLow);
}

bool IsShieldEffect(int e) { return e == 41 || e == 42 || e == 43 || e == 71; }

// True when any ally, the caster included, holds none of the ward values 41, 42 and 43.
bool SomeAllyUnshielded(int u) {
    for (int x = 0; x < kFirstExtraUnit; ++x) {
        if (!Ally(u, x)) continue;
        const CharaRecord* r = UnitChara(x);
        if (!IsWard0Value(r, 41) && !IsWard0Value(r, 42) && !IsWard0Value(r, 43)) return true;
    }
    return false;
}

EVAL(EvalShield1) {
    UNUSED_ARGS;
    (void)target1;
    const SpellInfo s = Info(item, byNumber);
    if (UnitMpPercent(u) < 50 || !IsShieldEffect(s.effect)) return 0;
    // Effect 71 is never chosen once the marked cell is in use.
    if (s.effect == 71 && IsMarkedCellUsed()) return 0;
    return 10;
}

// Effect 42 scores only while some ally lacks all three wards. The other shield effects score
// base, except effect 71 when the marked cell is in use.
int Shield23(int32_t item, int byNumber, int u, int base) {
    const SpellInfo s = Info(item, byNumber);
    if (!IsShieldEffect(s.effect)) return 0;
    if (s.effect == 42) return SomeAllyUnshielded(u) ? base : 0;
    if (s.effect == 71 && IsMarkedCellUsed()) return 0;
    return base;
}

EVAL(EvalShield2) {
    UNUSED_ARGS;
    (void)target1;
    if (UnitMpPercent(u) < 50) return 0;
    return Shield23(item, byNumber, u, 10);
}

EVAL(EvalShield3) {
    UNUSED_ARGS;
    (void)target1;
    return Shield23(item, byNumber, u, UnitMpPercent(u) >= 50 ? 20 : 10);
}

// Unlike Shield23, this evaluator does not check allies' wards for effect 42, and it also scores
// at low MP.
EVAL(EvalShield4) {
    UNUSED_ARGS;
    (void)target1;
    const SpellInfo s = Info(item, byNumber);
    if (!IsShieldEffect(s.effect)) return 0;
    if (s.effect == 71 && IsMarkedCellUsed()) return 0;
    return UnitMpPercent(u) >= 50 ? 20 : 10;
}

// d counts foes holding an offensive spell. Example: EvalScreen3 with the caster at 70 % MP and
// two such foes gives highSome = 20; with three foes it gives 50; at 40 % MP with two foes it
// gives 0.
int Screen(int32_t item, int byNumber, int u, int lowThree, int highThree, int highSome, bool needAlly) {
    const SpellInfo s = Info(item, byNumber);
    if (s.effect != 44 && s.effect != 71) return 0;
    const int d = CountFoesWithOffensiveSpells(u);
    int score;
    if (UnitMpPercent(u) < 50)
        score = d >= 3 ? lowThree : 0;
    else
        score = d >= 3 ? highThree : d >= 1 ? highSome : 0;
    if (s.effect == 71 && IsMarkedCellUsed()) return 0;
    // The group form of effect 44 (code 2) needs at least one ally, the caster included, still
    // lacking ward 44.
    if (needAlly && s.effect == 44 && s.code1 == 2) {
        bool any = false;
        for (int x = 0; x < kFirstExtraUnit && !any; ++x) any = Ally(u, x) && !IsWard1Value(UnitChara(x), 44);
        if (!any) return 0;
    }
    return score;
}

EVAL(EvalScreen1) {
    UNUSED_ARGS;
    (void)target1;
    return Screen(item, byNumber, u, 10, 30, 10, false);
}
EVAL(EvalScreen2) {
    UNUSED_ARGS;
    (void)target1;
    return Screen(item, byNumber, u, 10, 30, 10, true);
}
EVAL(EvalScreen3) {
    UNUSED_ARGS;
    (void)target1;
    return Screen(item, byNumber, u, 20, 50, 20, true);
}
EVAL(EvalScreen4) {
    UNUSED_ARGS;
    (void)target1;
    return Screen(item, byNumber, u, 20, 50, 20, false);
}

bool IsRaiseEffect(int e) { return e == 14 || e == 31 || e == 33 || e == 35 || e == 37; }

EVAL(EvalRaise1) {
    UNUSED_ARGS;
    (void)target1;
    if (UnitMpPercent(u) < 50) return 0;
    const SpellInfo s = Info(item, byNumber);
    // base is 10 only for effect 39 on a caster that does not fly. For the raise effects base is
    // 0, so a caster that already has the change scores nothing.
    const int base = s.effect == 39 && !UnitFlies(u) ? 10 : 0;
    if (IsRaiseEffect(s.effect)) return HasChangeOf(u, s.rec.number) ? base : 10;
    return base;
}

// Effects 20 to 23 each need their own summon mark clear. Effect 74 needs at least one of those
// four marks clear.
bool SpiritSummonable(int effect) {
    if (effect >= 20 && effect <= 23) return !IsSummonMarkSet(effect);
    if (effect == 74) return !(IsSummonMarkSet(20) && IsSummonMarkSet(21) && IsSummonMarkSet(22) && IsSummonMarkSet(23));
    return false;
}

// The raises of the second and third evaluators: summon, group raise and
// the raise of one ally.
int Raise23(int32_t item, int byNumber, int u, int t, int* target1, int summon, int raise, int moraleGroup) {
    const SpellInfo s = Info(item, byNumber);
    const int F = CountAllies(t);
    // A summon needs an empty slot among the extra units, and the target's side must have at least
    // three units.
    const bool room = FirstEmptySlot(kFirstExtraUnit, kBattleUnitCount - 1) >= 0;
    int score = 0;
    if (F >= 3 && room && (s.effect == 15 || SpiritSummonable(s.effect))) score = summon;
    // Later assignments overwrite earlier ones, so a summon score is kept only when none of the
    // raise cases below applies.
    if (s.effect == 14 && s.code1 == 3) score = raise;
    if (s.code1 == 3) {
        if ((s.effect == 33 || s.effect == 35 || s.effect == 37) && AnyAllyWithoutChange(u, s.rec.number)) score = raise;
        if (s.effect == 31 && moraleGroup >= 0) score = moraleGroup;
    } else {
        // Single-target raises go to the ally, the caster included, with the lowest matching stat
        // among those without the change. Effect 31 instead takes the lowest morale and ignores
        // the log.
        int x = -1;
        bool found = false;
        switch (s.effect) {
        case 33: found = LowestAllyByStat(u, s.rec.number, STAT_STRENGTH, &x); break;
        case 37: found = LowestAllyByStat(u, s.rec.number, STAT_AGILITY, &x); break;
        case 35: found = LowestAllyByStat(u, s.rec.number, STAT_DEXTERITY, &x); break;
        case 31: found = LowestMoraleAlly(u, &x); break;
        default: break;
        }
        if (found) {
            *target1 = x;
            score = raise;
        }
    }
    return score;
}

EVAL(EvalRaise2) {
    UNUSED_ARGS;
    if (UnitMpPercent(u) < 50) return 0;
    return Raise23(item, byNumber, u, t, target1, 20, 10, 10);
}

EVAL(EvalRaise3) {
    UNUSED_ARGS;
    const bool high = UnitMpPercent(u) >= 50;
    // At high MP the group form of effect 31 passes -1, which the moraleGroup test rejects, so it
    // can score only at low MP.
    return Raise23(item, byNumber, u, t, target1, high ? 30 : 20, high ? 20 : 10, high ? -1 : 10);
}

EVAL(EvalRaise4) {
    UNUSED_ARGS;
    (void)target1;
    // Self only: returns 0 when the caster flies (effect 39) or already has the change.
    const SpellInfo s = Info(item, byNumber);
    const int base = UnitMpPercent(u) >= 50 ? 20 : 10;
    if (s.effect == 39) return UnitFlies(u) ? 0 : base;
    if (IsRaiseEffect(s.effect)) return HasChangeOf(u, s.rec.number) ? 0 : base;
    return 0;
}

// The target is always the caster's target. Effect 32 needs at least three foes with command 0.
// The stat lowerings need three foes without the change in their group form (code 5), or a valid
// target without it otherwise.
int Lower(int32_t item, int byNumber, int u, int t, int* target1, int morale, int group, int single, int moraleLow,
          int groupLow, int singleLow) {
    *target1 = t;
    const SpellInfo s = Info(item, byNumber);
    const bool high = UnitMpPercent(u) >= 50;
    if (s.effect == 32) return CountFoesWithCommand(u, 0) >= 3 ? (high ? morale : moraleLow) : 0;
    if (s.effect == 34 || s.effect == 36 || s.effect == 38) {
        if (s.code1 == 5) return CountFoesWithoutChange(s.rec.number, u) >= 3 ? (high ? group : groupLow) : 0;
        return IsValidUnit(t) && !HasChangeOf(t, s.rec.number) ? (high ? single : singleLow) : 0;
    }
    return 0;
}

EVAL(EvalLower1) {
    UNUSED_ARGS;
    return Lower(item, byNumber, u, t, target1, 30, 50, 30, 10, 20, 10);
}

EVAL(EvalLower2) {
    UNUSED_ARGS;
    return Lower(item, byNumber, u, t, target1, 10, 30, 10, 0, 5, 0);
}

bool IsBoltEffect(int e) { return e == 1 || e == 3 || e == 5 || e == 7; }

// Effect 11 needs a target with MP. Bolts score by the target's element: a weak target beats a
// neutral one, which beats a resisting one. Example at high MP: 90, 70, 40.
EVAL(EvalSingleAttack1) {
    UNUSED_ARGS;
    *target1 = t;
    const SpellInfo s = Info(item, byNumber);
    const bool high = UnitMpPercent(u) >= 50;
    if (s.effect == 11) return HasMagicPoints(t) ? (high ? 50 : 5) : 0;
    if (IsBoltEffect(s.effect)) {
        if (IsWeakToSpell(s, t)) return high ? 90 : 20;
        if (ResistsSpell(s, t)) return high ? 40 : 0;
        return high ? 70 : 10;
    }
    return 0;
}

EVAL(EvalSingleAttack2) {
    UNUSED_ARGS;
    *target1 = t;
    const SpellInfo s = Info(item, byNumber);
    // At low MP only a bolt against a weak target scores. At high MP a resisting target still
    // scores 10, the same as a neutral one.
    if (UnitMpPercent(u) < 50) return IsBoltEffect(s.effect) && IsWeakToSpell(s, t) ? 10 : 0;
    if (s.effect == 11) return HasMagicPoints(t) ? 20 : 0;
    if (IsBoltEffect(s.effect)) return IsWeakToSpell(s, t) ? 30 : 10;
    return 0;
}

// --- Group attacks ------------------------------------------------------------------------

bool IsElementalGroup(int e) { return e == 2 || e == 4 || e == 6 || e == 8; }

// Columns F < 3 and F >= 3 of the first two group evaluators.
int GroupLowF12(const SpellInfo& s, int u, bool high) {
    // F is below 3 here. At high MP, effects 12 and 11 score only when one or two foes qualify. At
    // low MP they score a flat 20 or 15.
    const int e = s.effect;
    if (e == 12) {
        const int U = CountUndeadFoes(u);
        return high ? (U > 0 && U < 3 ? 30 : 0) : 20;
    }
    if (e == 11) {
        const int M = CountFoesWithMagicPoints(u);
        return high ? (M > 0 && M < 3 ? 15 : 0) : 15;
    }
    if (IsElementalGroup(e)) {
        const int W = CountFoesWeakToSpell(s, u), X = CountFoesResistingSpell(s, u);
        // Example at high MP: two weak foes give 30. No weak foes and two resisting foes give 10.
        // No weak foes and no resisting foes give 20.
        if (high) return W > 0 && W < 3 ? 30 : X > 0 && X < 3 ? 10 : 20;
        return W > 0 && W < 3 ? 20 : 10;
    }
    return 0;
}

int GroupHighF12(const SpellInfo& s, int u, bool high) {
    const int e = s.effect;
    // Below half MP the requiem and the MP loss score without their counts.
    if (e == 12) return !high ? 45 : CountUndeadFoes(u) >= 3 ? 80 : 0;
    if (e == 11) return !high ? 20 : CountFoesWithMagicPoints(u) >= 3 ? 50 : 0;
    if (IsElementalGroup(e)) {
        const int W = CountFoesWeakToSpell(s, u), X = CountFoesResistingSpell(s, u);
        // Example at high MP: three weak foes give 80. Fewer weak foes with at most two resisting
        // give 60. Three or more resisting give 40.
        if (high) return W >= 3 ? 80 : X < 3 ? 60 : 40;
        return W >= 3 ? 45 : X < 3 ? 30 : 15;
    }
    return 0;
}

// The columns of the last three group evaluators.
int GroupLowF345(const SpellInfo& s, int u, bool high) {
    // Unlike the first two variants, these columns give 0 when no foe qualifies, even at low MP.
    const int e = s.effect;
    if (e == 12) {
        const int U = CountUndeadFoes(u);
        return U > 0 && U < 3 ? (high ? 20 : 10) : 0;
    }
    if (e == 11) {
        const int M = CountFoesWithMagicPoints(u);
        return high && M > 0 && M < 3 ? 10 : 0;
    }
    if (IsElementalGroup(e)) {
        const int W = CountFoesWeakToSpell(s, u);
        return W > 0 && W < 3 ? (high ? 20 : 10) : 0;
    }
    return 0;
}

int GroupHighF345(const SpellInfo& s, int u, bool high) {
    const int e = s.effect;
    if (e == 12) return CountUndeadFoes(u) >= 3 ? (high ? 40 : 20) : 0;
    if (e == 11) return CountFoesWithMagicPoints(u) >= 3 ? (high ? 30 : 10) : 0;
    if (IsElementalGroup(e)) {
        const int W = CountFoesWeakToSpell(s, u);
        // With fewer than three weak foes, an elemental group spell still scores 20 at high MP or
        // 5 at low MP.
        return W >= 3 ? (high ? 40 : 20) : (high ? 20 : 5);
    }
    return 0;
}

// variant is 1 to 5, matching EvalGroupAttack1 to 5. F is the size of the target's side, including
// t.
int GroupAttack(int32_t item, int byNumber, int u, int t, int variant) {
    const SpellInfo s = Info(item, byNumber);
    // Trait bit 0x10 is the R bit that TableFor uses. Tables k111 and k101 are selected with that
    // bit set and list variants 1 and 2, so their group attacks always score 0.
    if ((variant == 1 || variant == 2) && (UnitTraits(u) & 0x10)) return 0;
    const bool high = UnitMpPercent(u) >= 50;
    const int F = CountAllies(t);
    // Against a full side of five, only effect 13 scores, and only while the caster (variants 1
    // and 5) or all its allies (variants 2 and 4) are at 80 % HP or more. Variant 3 skips this
    // and, with effect 13, gets 0 below.
    if (F == 5 && variant != 3) {
        if (s.effect != 13) return 0;
        switch (variant) {
        case 1: return UnitHpPercent(u) >= 80 ? (high ? 80 : 45) : 0;
        case 2: return AllAlliesHpAtLeast(u, 80) ? (high ? 80 : 45) : 0;
        case 4: return AllAlliesHpAtLeast(u, 80) ? (high ? 40 : 20) : 0;
        default: return UnitHpPercent(u) >= 80 ? (high ? 80 : 20) : 0;
        }
    }
    if (s.effect == 13) return 0;
    if (variant <= 2) return F < 3 ? GroupLowF12(s, u, high) : GroupHighF12(s, u, high);
    return F < 3 ? GroupLowF345(s, u, high) : GroupHighF345(s, u, high);
}

EVAL(EvalGroupAttack1) {
    UNUSED_ARGS;
    (void)target1;
    return GroupAttack(item, byNumber, u, t, 1);
}
EVAL(EvalGroupAttack2) {
    UNUSED_ARGS;
    (void)target1;
    return GroupAttack(item, byNumber, u, t, 2);
}
EVAL(EvalGroupAttack3) {
    UNUSED_ARGS;
    (void)target1;
    return GroupAttack(item, byNumber, u, t, 3);
}
EVAL(EvalGroupAttack4) {
    UNUSED_ARGS;
    (void)target1;
    return GroupAttack(item, byNumber, u, t, 4);
}
EVAL(EvalGroupAttack5) {
    UNUSED_ARGS;
    (void)target1;
    return GroupAttack(item, byNumber, u, t, 5);
}

#undef EVAL
#undef UNUSED_ARGS

// --- Tables ---------------------------------------------------------------------------------

struct NamedEvaluator {
    // Name-to-function pairs. The evaluator strings in the tables are looked up here by exact
    // text, so each must match a name in this list.
    const char* name;
    TacticsEvaluator fn;
};
constexpr NamedEvaluator kEvaluators[] = {
    {"EvalHeal1", EvalHeal1},           {"EvalHeal2", EvalHeal2},           {"EvalHeal3", EvalHeal3},
    {"EvalMpRestore1", EvalMpRestore1}, {"EvalMpRestore2", EvalMpRestore2}, {"EvalCure1", EvalCure1},
    {"EvalCure2", EvalCure2},           {"EvalCure3", EvalCure3},           {"EvalHpDrain1", EvalHpDrain1},
    {"EvalHpDrain2", EvalHpDrain2},     {"EvalHpDrain3", EvalHpDrain3},     {"EvalMpDrain1", EvalMpDrain1},
    {"EvalMpDrain2", EvalMpDrain2},     {"EvalMpDrain3", EvalMpDrain3},     {"EvalStatus1", EvalStatus1},
    {"EvalStatus2", EvalStatus2},       {"EvalShield1", EvalShield1},       {"EvalShield2", EvalShield2},
    {"EvalShield3", EvalShield3},       {"EvalShield4", EvalShield4},       {"EvalScreen1", EvalScreen1},
    {"EvalScreen2", EvalScreen2},       {"EvalScreen3", EvalScreen3},       {"EvalScreen4", EvalScreen4},
    {"EvalRaise1", EvalRaise1},         {"EvalRaise2", EvalRaise2},         {"EvalRaise3", EvalRaise3},
    {"EvalRaise4", EvalRaise4},         {"EvalLower1", EvalLower1},         {"EvalLower2", EvalLower2},
    {"EvalGroupAttack1", EvalGroupAttack1}, {"EvalGroupAttack2", EvalGroupAttack2},
    {"EvalGroupAttack3", EvalGroupAttack3}, {"EvalGroupAttack4", EvalGroupAttack4},
    {"EvalGroupAttack5", EvalGroupAttack5}, {"EvalSingleAttack1", EvalSingleAttack1},
    {"EvalSingleAttack2", EvalSingleAttack2},
};

// One priority list of up to six action codes.
struct TieList {
    int count;
    uint8_t codes[6];
};
// Up to seven lists for one category, tried in order.
struct TieLists {
    int count;
    TieList lists[7];
};

// Codes from the same category, listed in the order that wins a tie. Each category maps to its own
// lists; unknown categories get no lists, so the earlier candidate always keeps a tie.
const TieLists& TiesOf(int category) {
    static const TieLists kNone{0, {}};
    static const TieLists k00{2, {{1, {0x00}}, {1, {0x01}}}};
    static const TieLists k10{1, {{1, {0x10}}}};
    static const TieLists k20{2, {{3, {0x20, 0x21, 0x22}}, {1, {0x23}}}};
    static const TieLists k30{1, {{1, {0x30}}}};
    static const TieLists k40{1, {{1, {0x40}}}};
    static const TieLists k50{5, {{1, {0x50}}, {1, {0x52}}, {1, {0x53}}, {1, {0x54}}, {5, {0x55, 0x56, 0x57, 0x58, 0x51}}}};
    static const TieLists k60{2, {{3, {0xD2, 0x60, 0x61}}, {1, {0x62}}}};
    static const TieLists k70{2, {{2, {0xD2, 0x70}}, {1, {0x71}}}};
    // Category 0x80 also lists codes 0xC0 to 0xC3, since ChooseTacticalSpell admits 0xC0 codes
    // into that category.
    static const TieLists k80{3,
                              {{6, {0x80, 0x81, 0x82, 0x83, 0x84, 0x85}},
                               {6, {0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B}},
                               {5, {0x8C, 0xC0, 0xC1, 0xC2, 0xC3}}}};
    static const TieLists k90{3, {{3, {0x90, 0x91, 0x92}}, {3, {0x93, 0x94, 0x95}}, {1, {0x96}}}};
    static const TieLists kA0{7, {{1, {0xA0}}, {1, {0xA1}}, {1, {0xA2}}, {1, {0xA3}}, {1, {0xA4}}, {1, {0xA5}}, {1, {0xA6}}}};
    static const TieLists kB0{5, {{1, {0xB0}}, {1, {0xB1}}, {1, {0xB2}}, {1, {0xB3}}, {1, {0xB5}}}};
    switch (category) {
    case 0x00: return k00;
    case 0x10: return k10;
    case 0x20: return k20;
    case 0x30: return k30;
    case 0x40: return k40;
    case 0x50: return k50;
    case 0x60: return k60;
    case 0x70: return k70;
    case 0x80: return k80;
    case 0x90: return k90;
    case 0xA0: return kA0;
    case 0xB0: return kB0;
    default: return kNone;
    }
}

struct TableEntry {
    uint8_t category;
    const char* evaluator;
};
using Table = TableEntry[12];

// The eight tables by the personality bits P Q R.
const TableEntry* TableFor(int p, int q, int r) {
    // Row order is priority: ChooseTacticalSpell tries the rows from first to last and stops at
    // the first accepted spell.
    static const Table k110 = {{0xA0, "EvalGroupAttack1"}, {0xB0, "EvalSingleAttack1"}, {0x30, "EvalHpDrain1"},
                               {0x50, "EvalStatus1"},      {0x90, "EvalLower1"},        {0x40, "EvalMpDrain1"},
                               {0x70, "EvalScreen1"},      {0x60, "EvalShield1"},       {0x80, "EvalRaise1"},
                               {0x20, "EvalCure1"},        {0x00, "EvalHeal1"},         {0x10, "EvalMpRestore1"}};
    static const Table k111 = {{0x30, "EvalHpDrain1"}, {0x90, "EvalLower1"},        {0x50, "EvalStatus1"},
                               {0x80, "EvalRaise1"},   {0x70, "EvalScreen1"},       {0x60, "EvalShield1"},
                               {0x40, "EvalMpDrain1"}, {0xB0, "EvalSingleAttack1"}, {0xA0, "EvalGroupAttack1"},
                               {0x20, "EvalCure1"},    {0x00, "EvalHeal1"},         {0x10, "EvalMpRestore1"}};
    static const Table k100 = {{0xA0, "EvalGroupAttack2"}, {0xB0, "EvalSingleAttack1"}, {0x30, "EvalHpDrain2"},
                               {0x50, "EvalStatus1"},      {0x90, "EvalLower1"},        {0x40, "EvalMpDrain2"},
                               {0x70, "EvalScreen2"},      {0x60, "EvalShield2"},       {0x80, "EvalRaise2"},
                               {0x20, "EvalCure2"},        {0x00, "EvalHeal2"},         {0x10, "EvalMpRestore2"}};
    static const Table k101 = {{0x30, "EvalHpDrain2"}, {0x90, "EvalLower1"},        {0x50, "EvalStatus1"},
                               {0x80, "EvalRaise2"},   {0x70, "EvalScreen2"},       {0x60, "EvalShield2"},
                               {0x40, "EvalMpDrain2"}, {0xB0, "EvalSingleAttack1"}, {0xA0, "EvalGroupAttack2"},
                               {0x20, "EvalCure2"},    {0x00, "EvalHeal2"},         {0x10, "EvalMpRestore2"}};
    static const Table k010 = {{0x70, "EvalScreen4"}, {0x60, "EvalShield4"},   {0x80, "EvalRaise4"},
                               {0x30, "EvalHpDrain3"}, {0x50, "EvalStatus2"},  {0x90, "EvalLower2"},
                               {0x00, "EvalHeal1"},   {0x20, "EvalCure1"},     {0x40, "EvalMpDrain3"},
                               {0x10, "EvalMpRestore1"}, {0xB0, "EvalSingleAttack2"}, {0xA0, "EvalGroupAttack5"}};
    static const Table k011 = {{0x00, "EvalHeal1"},    {0x20, "EvalCure1"},     {0x70, "EvalScreen4"},
                               {0x60, "EvalShield4"},  {0x80, "EvalRaise4"},    {0x10, "EvalMpRestore1"},
                               {0x50, "EvalStatus2"},  {0x30, "EvalHpDrain3"},  {0x40, "EvalMpDrain3"},
                               {0x90, "EvalLower2"},   {0xB0, "EvalSingleAttack2"}, {0xA0, "EvalGroupAttack3"}};
    static const Table k000 = {{0x50, "EvalStatus2"}, {0x90, "EvalLower2"},   {0x30, "EvalHpDrain2"},
                               {0x70, "EvalScreen3"}, {0x60, "EvalShield3"},  {0x80, "EvalRaise3"},
                               {0x00, "EvalHeal3"},   {0x20, "EvalCure3"},    {0x40, "EvalMpDrain2"},
                               {0x10, "EvalMpRestore2"}, {0xB0, "EvalSingleAttack2"}, {0xA0, "EvalGroupAttack4"}};
    static const Table k001 = {{0x00, "EvalHeal3"},    {0x20, "EvalCure3"},     {0x70, "EvalScreen3"},
                               {0x60, "EvalShield3"},  {0x80, "EvalRaise3"},    {0x10, "EvalMpRestore2"},
                               {0x50, "EvalStatus2"},  {0x30, "EvalHpDrain2"},  {0x40, "EvalMpDrain2"},
                               {0x90, "EvalLower2"},   {0xB0, "EvalSingleAttack2"}, {0xA0, "EvalGroupAttack3"}};
    // p is the first index bit, then q, then r, so k110 means P and Q set and R clear.
    if (p && q) return r ? k111 : k110;
    if (p) return r ? k101 : k100;
    if (q) return r ? k011 : k010;
    return r ? k001 : k000;
}

// P is bit 0x01 of the second trait byte; Q and R are bits 0x08 and 0x10 of the first.
const TableEntry* SelectTacticsTable(int u) {
    const int p = UnitTraits2(u) & 0x01, q = (UnitTraits(u) & 0x08) != 0, r = (UnitTraits(u) & 0x10) != 0;
    return TableFor(p, q, r);
}

// type is the record number, used to skip duplicates. slot is 0 to 7 and is stored in the action
// block.
struct SpellCandidate {
    uint16_t type;
    uint8_t code;
    int32_t target1;
    int32_t target2;
    int32_t score;
    int32_t slot;
};
// Each of the eight slots adds at most one candidate, so eight entries always suffice.
constexpr int kCandidateCapacity = 8;

// Whether candidate b beats the best so far a on an equal score.
bool WinsTie(const SpellCandidate& a, const SpellCandidate& b, int category, bool reverse, int u) {
    // The same action code from two slots is decided by the records' power; equal power keeps a.
    if (a.code == b.code) {
        const CharaRecord* rec = UnitChara(u);
        ItemRecord ra{}, rb{};
        GetSpellRecord(GetSpellScrollSlot(rec, SLOT_SPELL1 + a.slot), a.slot < 3, &ra);
        GetSpellRecord(GetSpellScrollSlot(rec, SLOT_SPELL1 + b.slot), b.slot < 3, &rb);
        return rb.power > ra.power;
    }
    const TieLists& ties = TiesOf(category);
    // The lists in order; the first position holding either code decides.
    for (int l = 0; l < ties.count; ++l) {
        const TieList& list = ties.lists[l];
        for (int k = 0; k < list.count; ++k) {
            // reverse flips the order within each list, never the order of the lists. Example,
            // category 0x20 with a = 0x22 and b = 0x20: forward meets 0x20 first and b wins;
            // reversed meets 0x22 first and a stays.
            const uint8_t code = list.codes[reverse ? list.count - 1 - k : k];
            if (code == a.code) return false;
            if (code == b.code) return true;
        }
    }
    // Codes on no list keep the earlier candidate.
    return false;
}

}  // namespace

// Tests whether this cure fits the unit's conditions. Kind 50 covers everything. 47 covers
// paralysis and poison, 49 covers sleep, panic, drunk and charm, and 48 covers stone. Seal is
// tested first, so a sealed unit needs kind 50 even if also poisoned.
int NeedsCure(int32_t item, int byNumber, int x) {
    ItemRecord rec{};
    GetSpellRecord(item, byNumber, &rec);
    const int kind = rec.effect;
    const uint16_t word = UnitConditions(x);
    if (word & COND_SEAL) return kind == 50;
    if ((word & (COND_PARALYSIS | COND_POISON)) && (kind == 47 || kind == 50)) return 1;
    if ((word & (COND_SLEEP | COND_PANIC | COND_DRUNK | COND_CHARM)) && (kind == 49 || kind == 50)) return 1;
    if ((word & COND_STONE) && (kind == 48 || kind == 50)) return 1;
    const uint16_t any = COND_PARALYSIS | COND_POISON | COND_SLEEP | COND_PANIC | COND_DRUNK | COND_CHARM | COND_STONE;
    // A unit with none of these conditions matches only kind 50. A unit that has one of them but
    // no matching kind returns 0. Example: poisoned with kind 48 gives 0.
    if (!(word & any)) return kind == 50;
    return 0;
}

// Linear search by exact name. A null or unknown name yields nullptr, and ChooseTacticalSpell then
// scores that row's candidates as 0.
TacticsEvaluator FindTacticsEvaluator(const char* name) {
    if (!name) return nullptr;
    for (const NamedEvaluator& e : kEvaluators)
        if (std::strcmp(e.name, name) == 0) return e.fn;
    return nullptr;
}

// Indexes outside 0 to 11 give -1 for the category or nullptr for the evaluator.
int TacticsEntryCategory(int u, int i) { return i >= 0 && i < 12 ? SelectTacticsTable(u)[i].category : -1; }
const char* TacticsEntryEvaluator(int u, int i) {
    return i >= 0 && i < 12 ? SelectTacticsTable(u)[i].evaluator : nullptr;
}

// Packs P Q R as a three-bit number and counts down from 8, giving 1 to 8. Example: P and Q set, R
// clear is 6, so the style is 2 (table k110). k111 is style 1 and k000 is style 8.
int GetTacticsStyle(int u) {
    const int p = UnitTraits2(u) & 0x01, q = (UnitTraits(u) & 0x08) != 0, r = (UnitTraits(u) & 0x10) != 0;
    return 8 - (p << 2 | q << 1 | r);
}

int ChooseTacticalSpell(int u) {
    const CharaRecord* rec = UnitChara(u);
    // Units of type 380 are left to ChooseFixedRateSpell.
    if (!rec || UnitIsType(u, 380)) return 0;
    const TableEntry* table = SelectTacticsTable(u);
    const int t = Unit(u).target;
    // The P bit also reverses the tie-list order.
    const bool reverse = UnitTraits2(u) & 0x01;
    for (int i = 0; i < 12; ++i) {
        const int category = table[i].category;
        const TacticsEvaluator evaluate = FindTacticsEvaluator(table[i].evaluator);
        SpellCandidate list[kCandidateCapacity];
        int count = 0;
        for (int k = 0; k < 8; ++k) {
            const int32_t item = GetSpellScrollSlot(rec, SLOT_SPELL1 + k);
            if (item < 0) continue;
            // The first three slots hold spell numbers, and a spell must be castable; the rest
            // hold scrolls, which must be readable.
            const int byNumber = k < 3;
            ItemRecord record{};
            if (!GetSpellRecord(item, byNumber, &record)) continue;
            const uint8_t code = ItemActionCodeOfNumber(record.number);
            const int c = code & 0xF0;
            // A candidate's category is the high nibble of its action code. Category 0x80 also
            // takes 0xCx codes.
            if (c != category && !(category == 0x80 && c == 0xC0)) continue;
            if (byNumber ? !CanCastSpell(item, rec) : !CanReadScroll(item, rec)) continue;
            bool listed = false;
            // When two slots hold the same record number, only the first slot is scored.
            for (int j = 0; j < count; ++j) listed = listed || list[j].type == record.number;
            if (listed) continue;
            // Opponent-side units never use code 0x8C or codes 0xC0 to 0xC4.
            if (u >= kFirstOpponentUnit && (code == 0x8C || (code >= 0xC0 && code <= 0xC4))) continue;
            // Both targets default to the caster. Evaluators overwrite only the targets they
            // choose.
            int target1 = u, target2 = u;
            const int score = evaluate ? evaluate(item, u, t, &target1, &target2, byNumber) : 0;
            // Only positive scores become candidates.
            if (score > 0) list[count++] = {record.number, code, target1, target2, score, k};
        }
        if (count == 0) continue;
        int best = 0;
        // Highest score wins. A tie goes to the later candidate only when WinsTie says so.
        for (int j = 1; j < count; ++j) {
            if (list[j].score > list[best].score ||
                (list[j].score == list[best].score && WinsTie(list[best], list[j], category, reverse, u)))
                best = j;
        }
        // The score is the acceptance chance in percent: 30 passes on rolls 0 to 29, and 100 or
        // more always passes. A miss moves on to the next row, so a lower-priority category can
        // still act this turn.
        if (Rand() % 100 < list[best].score) {
            UnitActionBlock block;
            block.code = list[best].code;
            block.slot = list[best].slot;
            block.target1 = list[best].target1;
            block.target2 = list[best].target2;
            // Tactical spells never name a cell.
            block.cell = 0;
            SetUnitActionBlock(u, SOURCE_SPELL, block);
            return 1;
        }
    }
    return 0;
}

// Draws by spell number among the first three slots, independent of the tactics tables. Returns 0
// when the drawn spell cannot be cast, without trying another slot.
int ChooseFixedRateSpell(int u) {
    const CharaRecord* rec = UnitChara(u);
    if (!rec || !UnitIsType(u, 380)) return 0;
    int32_t spells[3];
    int rates[3];
    for (int k = 0; k < 3; ++k) {
        spells[k] = GetSpellScrollSlot(rec, SLOT_SPELL1 + k);
        // Fixed weights by spell number; any other spell, or an empty slot, has weight 0.
        rates[k] = spells[k] == 26 ? 20 : spells[k] == 33 ? 75 : spells[k] == 81 ? 5 : 0;
    }
    // Subtracts the weights in slot order until the roll drops below zero. Example with slots
    // holding 26, 33 and 81: rolls 0 to 19 pick slot 0, 20 to 94 slot 1, and 95 to 99 slot 2.
    int c = Rand() % 100;
    int chosen = -1;
    for (int k = 0; k < 3 && chosen < 0; ++k) {
        c -= rates[k];
        if (c < 0) chosen = k;
    }
    // When the roll passes every weight, the first non-empty slot is used instead.
    for (int k = 0; k < 3 && chosen < 0; ++k)
        if (spells[k] >= 0) chosen = k;
    if (chosen < 0 || !CanCastSpell(spells[chosen], rec)) return 0;
    ItemRecord record{};
    GetItemRecord(&record, spells[chosen]);
    UnitActionBlock block;
    block.code = ItemActionCodeOfNumber(record.number);
    block.slot = chosen;
    block.cell = 0;
    const int t = Unit(u).target;
    // Effect 9 asks the HP drain evaluator that the unit's style maps to, the same one its tactics
    // table lists, only for the targets. Its score is ignored.
    if (record.effect == 9) {
        const int style = GetTacticsStyle(u);
        TacticsEvaluator evaluate = FindTacticsEvaluator("EvalHpDrain2");
        if (style <= 2) evaluate = FindTacticsEvaluator("EvalHpDrain1");
        if (style == 5 || style == 6) evaluate = FindTacticsEvaluator("EvalHpDrain3");
        int drinker = kNoUnit, victim = t;
        // Called with byNumber 1 because the first three slots hold spell numbers.
        evaluate(spells[chosen], u, t, &drinker, &victim, 1);
        // If the evaluator named no drinker, the caster drinks.
        block.target1 = drinker == kNoUnit ? u : drinker;
        block.target2 = victim;
    } else if (record.effect == 10) {
        // The drinker is the caster, the victim its target.
        block.target1 = u;
        block.target2 = t;
    } else {
        // Every other effect goes at the caster's target, with no second target.
        block.target1 = t;
        block.target2 = -1;
    }
    SetUnitActionBlock(u, SOURCE_SPELL, block);
    return 1;
}
