/*
 * Decides and performs the party members' spontaneous battle acts. Each public function first runs
 * a chain of gates: membership, the speaker test, traits, HP percent, affinity and a random roll.
 * Only then does it say a balloon line through Say and perhaps change affinities, a target, a
 * prepared spell or a command. The Offer functions scan the party slots, keep the last member
 * whose Can test passes, and hand it to the matching act. Every Say overwrites the one shared
 * gBattleSpeech request, and WaitForSpeech polls that request's busy flag. Rolls are drawn inside
 * the gates, so the order of the tests decides how many random numbers a call uses.
 */
#include "battle/battle_reactions.h"

#include "battle/battle_pacing.h"
#include "battle/battle_state.h"
#include "gamedata/chara.h"
#include "gamedata/conditions.h"
#include "gamedata/item_tables.h"
#include "gamedata/roster.h"
#include "gamedata/spell_rules.h"
#include "platform/game_rand.h"

namespace {

constexpr uint8_t kTrait10 = TRAIT_SPEECH_10;
constexpr uint8_t kSecondTraitBold = 0x01;
constexpr int kTargetCompanion = 2;  // an item record's single-companion target
constexpr int kTargetOpponent = 4;   // its single-opponent target

bool IsMember(int u) { return u >= kFirstPartyUnit && u < kFirstOpponentUnit; }

// Any one of these five conditions is enough to keep a unit from speaking or acting here.
bool Held(int u) { return UnitHasCondition(u, COND_STONE | COND_SLEEP | COND_PANIC | COND_DRUNK | COND_CHARM) != 0; }

// The unit's place in the party's side list, -1 when it is not listed.
int ListPosition(int u) {
    // Only side 0 is searched; the position found also anchors the balloon in Say.
    for (int n = 0; n < kSideUnitCount; ++n)
        if (SideListEntry(0, n) == u) return n;
    return -1;
}

// The part of the speaker test that the conditions decide.
bool ConditionPart(int u) { return UnitChara(u) && !Held(u); }
// A speaker needs all three: a party slot, a record not held by a condition, and a place in the
// side list.
bool SpeakerTest(int u) { return IsMember(u) && ConditionPart(u) && ListPosition(u) >= 0; }

// Every bit of the mask must be set, so a mask of two traits requires both of them.
bool HasTrait(int u, uint8_t bits) { return (UnitTraits(u) & bits) == bits; }
bool IsBold(int u) { return (UnitTraits2(u) & kSecondTraitBold) != 0; }

// A's affinity toward B.
int Affinity(int a, int b) { return GetRosterAffinity(UnitRosterIndex(a), UnitRosterIndex(b)); }
void AdjustAffinity(int a, int b, int delta) { AdjustRosterAffinity(UnitRosterIndex(a), UnitRosterIndex(b), delta); }

// Rand() % 100 yields 0-99, so Percent(20) passes on 20 of those 100 values.
bool Percent(int n) { return Rand() % 100 < n; }

bool PresentMember(int u) { return IsMember(u) && !IsUnitSlotEmpty(u); }

// The speaker says the situation's line in its balloon (when the table has
// one for it); 1 when a line was started.
int Say(int u, int situation, int other) {
    // Every field of the shared request is cleared first, so nothing from the previous line
    // carries into this one.
    gBattleSpeech = BattleSpeechRequest{};
    gBattleSpeech.situation = situation;
    gBattleSpeech.speaker = UnitChara(u);
    gBattleSpeech.anchor = ListPosition(u);
    gBattleSpeech.waitMode = kSpeechTimed;
    gBattleSpeech.timeout = BattleSpeechTimeout();
    gBattleSpeech.busy = 1;
    gBattleSpeech.other = other == kNoUnit ? nullptr : UnitChara(other);
    const int started = RequestBattleSpeech(&gBattleSpeech);
    // Busy was raised before the request and is lowered when no line starts, so WaitForSpeech
    // never waits on a balloon that was not shown.
    if (!started) gBattleSpeech.busy = 0;
    return started;
}

// Waits, frame by frame, until the balloon has closed.
void WaitForSpeech() {
    while (gBattleSpeech.busy != 0 && BattleDraws()) BattleWait(1);
}

void SpeakDisheartened(int u, int situation) {
    if (!IsMember(u)) return;
    // A 4 in 10 chance: Rand() % 10 passes on values 0-3. This roll is drawn before the morale
    // test, even when that test then fails.
    if (!(Rand() % 10 < 4)) return;
    if (UnitMorale(u) >= 30) return;
    if (!ConditionPart(u) || ListPosition(u) < 0) return;
    Say(u, situation, kNoUnit);
}

// The first present opponent against the unit, taking part, whose target
// it is.
int AttackerOf(int u) {
    // Only opponent slots below kFirstExtraUnit are scanned, and the lowest-numbered match wins.
    for (int d = kFirstOpponentUnit; d < kFirstExtraUnit; ++d)
        if (!IsUnitSlotEmpty(d) && AreEnemies(d, u) && TakesPart(d) && Unit(d).target == u) return d;
    return kNoUnit;
}

// The same among the opponents not on the party's team.
int OpponentTargeting(int w) {
    // Unlike AttackerOf, this skips opponents on the party's team rather than testing AreEnemies
    // against the member.
    for (int e = kFirstOpponentUnit; e < kFirstExtraUnit; ++e)
        if (!IsUnitSlotEmpty(e) && !IsOnPartyTeam(e) && Unit(e).target == w && TakesPart(e)) return e;
    return kNoUnit;
}

void SetCommand(int u, uint8_t command) {
    // Both copies are set, so the command and the shown command never differ after this call.
    Unit(u).command = command;
    Unit(u).shownCommand = command;
}

}  // namespace

// --- Lines without further effect ----------------------------------------------------------

void SpeakWhenDisheartened(int unit) { SpeakDisheartened(unit, SPEECH_DISHEARTENED); }
void SpeakWhenDisheartenedAlt(int unit) { SpeakDisheartened(unit, SPEECH_DISHEARTENED_ALT); }

void VowToAvengeFriend(int speaker, int fallen) {
    if (!SpeakerTest(speaker)) return;
    // Only a fierce speaker vows, and LamentFallenFriend handles only the non-fierce case, so one
    // speaker can say at most one of the two lines for the same fall.
    if (!IsMember(fallen) || fallen == speaker || !HasTrait(speaker, TRAIT_FIERCE)) return;
    Say(speaker, SPEECH_VOW_TO_AVENGE, fallen);
}

void LamentFallenFriend(int speaker, int fallen) {
    if (!SpeakerTest(speaker)) return;
    if (!IsMember(fallen) || fallen == speaker || HasTrait(speaker, TRAIT_FIERCE)) return;
    Say(speaker, SPEECH_LAMENT, fallen);
}

void SpeakThanksForAid(int member) {
    // The roll comes after the speaker test, so it is drawn only for a member that could speak.
    if (!SpeakerTest(member) || !Percent(20)) return;
    Say(member, SPEECH_THANKS_FOR_AID, kNoUnit);
}

void ProtestFriendlyHit(int member) {
    if (!SpeakerTest(member)) return;
    Say(member, SPEECH_FRIENDLY_HIT, kNoUnit);
}

void SpeakLeftUnguarded(int member, int actor) {
    if (!SpeakerTest(member)) return;
    // Only a member whose affinity toward the actor is 50 or less speaks; a fonder member lets the
    // act pass.
    if (!IsMember(actor) || actor == member || Affinity(member, actor) > 50) return;
    Say(member, SPEECH_LEFT_UNGUARDED, actor);
}

void SpeakNotHealed(int member, int actor) {
    if (!SpeakerTest(member)) return;
    if (!IsMember(actor) || actor == member || Affinity(member, actor) > 50) return;
    Say(member, SPEECH_NOT_HEALED, actor);
}

// --- Calling for help -----------------------------------------------------------------------

int ShouldCallForHelp(int unit) {
    // Bold members never call for help. Others call only at 32% HP or less, and then only on a 5%
    // roll.
    if (!IsMember(unit) || !ConditionPart(unit) || IsBold(unit)) return 0;
    if (UnitHpPercent(unit) > 32) return 0;
    return Percent(5) ? 1 : 0;
}

void CallForHelp(int unit) {
    if (!SpeakerTest(unit) || IsBold(unit)) return;
    Say(unit, SPEECH_CALL_FOR_HELP, kNoUnit);
    if (HasTrait(unit, kTrait10)) {
        // It waits for a healer instead of asking for a blow.
        Unit(unit).spontaneousMark = 1;
        return;
    }
    // With no opponent targeting the caller, the function ends before any affinity changes.
    const int attacker = AttackerOf(unit);
    if (attacker == kNoUnit) return;
    for (int i = kFirstPartyUnit; i < kFirstOpponentUnit; ++i) {
        if (i == unit || !PresentMember(i)) continue;
        const int liking = Affinity(i, unit);
        // The chance is the liking above 50. A friend at 80 turns when the roll is under 30, a 30%
        // chance; at 50 or less it never turns.
        if (liking > 50 && Rand() % 100 < liking - 50) {
            Unit(i).target = attacker;
            AdjustAffinity(unit, i, 1);
        } else {
            // The caller loses 1 affinity toward each present friend that does not turn, including
            // friends who like it too little to try.
            AdjustAffinity(unit, i, -1);
        }
    }
}

int AnswerHelpCallWithAid(int healed, int healer) {
    if (!IsMember(healed) || !IsMember(healer) || healed == healer) return 0;
    if (!SpeakerTest(healed)) return 0;
    // The healer's mark is cleared below, so one mark pays out at most once here.
    if (IsBold(healed) || HasTrait(healed, TRAIT_FIERCE) || !Unit(healer).spontaneousMark) return 0;
    Say(healed, SPEECH_THANKS_MARKED, kNoUnit);
    AdjustAffinity(healed, healer, 1);
    Unit(healer).spontaneousMark = 0;
    return 1;
}

void CreditHelpCall(int member, int striker) {
    if (!IsMember(member) || !IsMember(striker) || member == striker) return;
    if (!SpeakerTest(member)) return;
    // This mirrors AnswerHelpCallWithAid for fierce members: no line is said, only the affinity
    // changes and the striker's mark is cleared.
    if (IsBold(member) || !HasTrait(member, TRAIT_FIERCE) || !Unit(striker).spontaneousMark) return;
    AdjustAffinity(member, striker, 1);
    Unit(striker).spontaneousMark = 0;
}

void CreditHelpCallByStrike(int actor, int victim) {
    if (!IsMember(actor) || !IsValidUnit(victim)) return;
    // The member credited is the one the victim was targeting.
    const int member = Unit(victim).target;
    if (IsMember(member)) CreditHelpCall(member, actor);
}

// --- Thanks to an avenger ---------------------------------------------------------------------

int CanThankAvenger(int member, int fallen) {
    // The fallen unit must be in an opponent slot or above, and it must have been targeting this
    // member.
    if (!IsMember(member) || fallen < kFirstOpponentUnit || !IsValidUnit(fallen)) return 0;
    if (!ConditionPart(member) || !HasTrait(member, kTrait10)) return 0;
    if (UnitHpPercent(member) > 32 || Unit(fallen).target != member) return 0;
    return Percent(10) ? 1 : 0;
}

void ThankAvenger(int member, int actor) {
    if (!IsMember(member) || !IsMember(actor) || member == actor) return;
    if (!SpeakerTest(member) || !HasTrait(member, kTrait10)) return;
    Say(member, SPEECH_THANKS_MARKED, kNoUnit);
    // The actor's affinity toward the thanking member rises, not the reverse.
    AdjustAffinity(actor, member, 1);
}

int OfferAvengerThanks(int actor, int fallen) {
    // Only an actor below the opponent slots can be thanked.
    if (actor >= kFirstOpponentUnit) return 0;
    int chosen = kNoUnit;
    for (int m = kFirstPartyUnit; m < kFirstOpponentUnit; ++m)
        if (PresentMember(m) && CanThankAvenger(m, fallen)) chosen = m;
    if (chosen == kNoUnit) return 0;
    ThankAvenger(chosen, actor);
    return 1;
}

// --- Rescue -------------------------------------------------------------------------------------

int CanRescue(int rescuer, int wounded) {
    if (!IsMember(rescuer) || !IsMember(wounded) || rescuer == wounded) return 0;
    if (!ConditionPart(rescuer) || Unit(wounded).spontaneousMark != 0) return 0;
    // A wounded member is one under 33% HP, and a wounded member whose mark is already set is
    // skipped.
    if (HasTrait(rescuer, TRAIT_TAKES_OTHER_SEX) || UnitHpPercent(wounded) >= 33) return 0;
    return Percent(5) ? 1 : 0;
}

int FindSingleTargetSpell(int unit, int heal, int* slot, int* code) {
    const CharaRecord* rec = UnitChara(unit);
    if (!rec) return 0;
    // The eight slots are scanned in order. The first three are spells tested with CanCastSpell,
    // and the rest are scrolls tested with CanReadScroll; byNumber tells GetSpellRecord which kind
    // it reads.
    for (int k = 0; k < 8; ++k) {
        const int32_t item = GetSpellScrollSlot(rec, SLOT_SPELL1 + k);
        if (item < 0) continue;
        const int byNumber = k < 3;
        if (byNumber ? !CanCastSpell(item, rec) : !CanReadScroll(item, rec)) continue;
        ItemRecord record{};
        if (!GetSpellRecord(item, byNumber, &record)) continue;
        // Only a record aimed at one companion (heal) or one opponent, with no second target,
        // qualifies, and the first such slot is returned.
        if (record.target != (heal ? kTargetCompanion : kTargetOpponent) || record.secondTarget != 0) continue;
        if (slot) *slot = k;
        if (code) *code = ItemActionCodeOfNumber(record.number);
        return 1;
    }
    return 0;
}

void RescueMember(int rescuer, int wounded) {
    if (!IsMember(rescuer) || !IsMember(wounded)) return;
    if (!SpeakerTest(rescuer) || HasTrait(rescuer, TRAIT_TAKES_OTHER_SEX)) return;
    // A bold rescuer first tries to strike at the wounded member's attacker. When none is found,
    // it falls through to the spell paths below.
    if (IsBold(rescuer)) {
        const int attacker = OpponentTargeting(wounded);
        if (attacker != kNoUnit) {
            Unit(rescuer).target = attacker;
            // The friend it stands up for is the one it grows fonder of.
            AdjustAffinity(rescuer, wounded, 1);
            Say(rescuer, SPEECH_RESCUE, kNoUnit);
            return;
        }
    }
    int slot = 0, code = 0;
    // A kTrait10 rescuer only heals: the companion spell is prepared on the wounded member. When
    // it has no such spell, nothing else is tried.
    if (HasTrait(rescuer, kTrait10)) {
        if (!FindSingleTargetSpell(rescuer, 1, &slot, &code)) return;
        Say(rescuer, SPEECH_RESCUE, kNoUnit);
        UnitActionBlock& spell = Unit(rescuer).spellAction;
        spell.code = static_cast<uint8_t>(code);
        spell.slot = slot;
        spell.target1 = wounded;
        spell.target2 = kNoUnit;
        return;
    }
    // Other rescuers prepare an opponent spell aimed at the attacker. Without such a spell, or
    // without an attacker, neither the target nor the spell changes.
    if (!FindSingleTargetSpell(rescuer, 0, &slot, &code)) return;
    const int attacker = OpponentTargeting(wounded);
    if (attacker == kNoUnit) return;
    Unit(rescuer).target = attacker;
    UnitActionBlock& spell = Unit(rescuer).spellAction;
    spell.code = static_cast<uint8_t>(code);
    spell.slot = slot;
    spell.target1 = attacker;
    spell.target2 = kNoUnit;
    Say(rescuer, SPEECH_RESCUE, kNoUnit);
}

int OfferRescue(int wounded) {
    if (wounded >= kFirstOpponentUnit) return 0;
    int chosen = kNoUnit;
    for (int r = kFirstPartyUnit; r < kFirstOpponentUnit; ++r)
        if (PresentMember(r) && CanRescue(r, wounded)) chosen = r;
    if (chosen == kNoUnit) return 0;
    RescueMember(chosen, wounded);
    return 1;
}

// --- Urging companions --------------------------------------------------------------------------

int ShouldUrgeDefender(int speaker, int member) {
    if (!IsMember(speaker) || !IsMember(member) || !ConditionPart(speaker)) return 0;
    if (!HasTrait(speaker, TRAIT_FIERCE) || !IsBold(speaker)) return 0;
    // The member must be above 80% HP, set to defend, and free of every condition.
    if (UnitHpPercent(member) <= 80 || Unit(member).command != CMD_DEFEND || UnitConditions(member) != 0) return 0;
    return Percent(5) ? 1 : 0;
}

void UrgeDefenderToFight(int unit) {
    if (!SpeakerTest(unit) || !HasTrait(unit, TRAIT_FIERCE) || !IsBold(unit)) return;
    bool urged = false;
    for (int m = kFirstPartyUnit; m < kFirstOpponentUnit; ++m) {
        if (m == unit || !PresentMember(m) || !ShouldUrgeDefender(unit, m)) continue;
        urged = true;
        // Only a roll under 30 switches the member to the auto command; otherwise the speaker's
        // affinity toward it drops by 1.
        if (Rand() % 100 >= 30)
            AdjustAffinity(unit, m, -1);
        else
            SetCommand(m, CMD_AUTO);
        // A member with TRAIT_TAKES_OTHER_SEX loses 1 affinity toward the speaker whatever the
        // roll.
        if (HasTrait(m, TRAIT_TAKES_OTHER_SEX)) AdjustAffinity(m, unit, -1);
    }
    // One line covers every member urged in this pass.
    if (urged) Say(unit, SPEECH_URGE_DEFENDER, kNoUnit);
}

int ShouldUrgeDying(int speaker, int member) {
    if (!IsMember(speaker) || !IsMember(member) || !ConditionPart(speaker)) return 0;
    // Both trait bits are required, since HasTrait tests the whole mask.
    if (!HasTrait(speaker, TRAIT_FIERCE | kTrait10)) return 0;
    if (!UnitHasCondition(member, COND_DYING)) return 0;
    const uint8_t command = Unit(member).command;
    // Only a dying member that is still set to attack or shoot gets urged.
    if (command != CMD_ATTACK && command != CMD_SHOOT) return 0;
    return Percent(10) ? 1 : 0;
}

void UrgeDyingToFlee(int unit) {
    if (!SpeakerTest(unit) || !HasTrait(unit, TRAIT_FIERCE | kTrait10)) return;
    bool urged = false;
    for (int m = kFirstPartyUnit; m < kFirstOpponentUnit; ++m) {
        if (m == unit || !PresentMember(m) || !ShouldUrgeDying(unit, m)) continue;
        urged = true;
        if (Rand() % 100 >= 30)
            AdjustAffinity(unit, m, -1);
        else
            SetCommand(m, CMD_AUTO);
        // A bold member loses 1 affinity toward the speaker whatever the roll.
        if (IsBold(m)) AdjustAffinity(m, unit, -1);
    }
    if (urged) Say(unit, SPEECH_URGE_DYING, kNoUnit);
}

// --- A guarded member speaks --------------------------------------------------------------------

void SpeakWhileGuarding(int unit) {
    if (!IsMember(unit) || Rand() % 10 != 0) return;
    int listed = 0;
    while (listed < kSideUnitCount && SideListEntry(0, listed) != kNoUnit) ++listed;
    bool guarded = false;
    for (int i = kFirstPartyUnit; i < kFirstOpponentUnit && i < listed; ++i)
        guarded = guarded || (i != unit && Unit(i).guardWard == unit);
    if (!guarded || !UnitChara(unit)) return;
    int guard = kNoUnit;
    // The lowest present slot guarding this unit becomes the guard, and that slot must hold or
    // show the guard command.
    for (int i = kFirstPartyUnit; i < kFirstOpponentUnit && guard == kNoUnit; ++i)
        if (i != unit && !IsUnitSlotEmpty(i) && Unit(i).guardWard == unit) guard = i;
    if (guard == kNoUnit || (Unit(guard).command != CMD_GUARD && Unit(guard).shownCommand != CMD_GUARD)) return;
    if (!SpeakerTest(unit)) return;
    bool engaged = false;
    for (int o = kFirstOpponentUnit; o < kFirstExtraUnit; ++o) engaged = engaged || Unit(o).guardThreat == unit;
    const bool picky = HasTrait(unit, TRAIT_TAKES_OTHER_SEX);
    int situation;
    // Only two of the four cases speak: engaged with the trait, or idle without it. The other two
    // end here.
    if (engaged && picky)
        situation = SPEECH_GUARDED_ENGAGED;
    else if (!engaged && !picky)
        situation = SPEECH_GUARDED_IDLE;
    else
        return;
    const CharaRecord* ward = UnitChara(unit);
    const CharaRecord* guardRec = UnitChara(guard);
    if (!guardRec || ward->templ.speechKind != SPEECH_SPEAKS || guardRec->templ.speechKind != SPEECH_SPEAKS) return;
    if (Say(unit, situation, guard)) WaitForSpeech();
    // The engaged line ends the exchange. After the idle line, the guard replies when it is
    // listed, then is sent to attack even if its reply did not start.
    if (situation == SPEECH_GUARDED_ENGAGED) return;
    if (ListPosition(guard) >= 0 && Say(guard, SPEECH_GUARD_REPLY, kNoUnit)) WaitForSpeech();
    SetCommand(guard, CMD_ATTACK);
}

// --- The opening passes -------------------------------------------------------------------------

void RunOpeningChatter() {
    // The worry pass runs before the resolve pass.
    SayOpeningWorry();
    SayOpeningResolve();
}
