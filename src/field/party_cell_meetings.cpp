/*
 * Runs the meetings that take place on the party's cell. Each meeting spawns an enemy group at the
 * party's position, sets gCurrentEnemyGroup and hands it to a battle or talk. It reports through
 * an out value in which only a step back or a lost game survives. The called adventurer is split
 * in two calls: PrepareCalledAdventurer rolls the group and raises gCalledAdventurerReady, and
 * MeetCalledAdventurer consumes that flag. Letters and the member quarrel run their own scenes and
 * auto-save when they finish.
 */
#include "field/party_cell_meetings.h"

#include <cstring>
#include <string>

#include "battle/battle_request.h"
#include "battle/scene_director.h"
#include "events/battle_story_hooks.h"
#include "events/field_triggers.h"
#include "field/enemy_groups.h"
#include "field/field_dialogs.h"
#include "field/field_lines.h"
#include "field/field_state.h"
#include "field/field_task.h"
#include "field/field_view.h"
#include "field/party_affinity.h"
#include "field/treasure.h"
#include "field/wandering_groups.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/save_slots.h"
#include "platform/game_rand.h"
#include "platform/input_manager.h"
#include "platform/task.h"
#include "town/party_joining.h"
#include "ui/facility_rules.h"
#include "ui/hud_bars.h"
#include "ui/menu_keys.h"
#include "worldgen/letters.h"

// Raised only by a successful PrepareCalledAdventurer; cleared at the start of every prepare and
// by every MeetCalledAdventurer, whatever its outcome.
int gCalledAdventurerReady = 0;

namespace {

// How many rolls SpawnAmbushGroupAtParty may discard because their first member is a unique type.
constexpr int kUniqueRerolls = 5;
constexpr int kMessengerType = 151;
constexpr int kPartyCopyType = 120;

EnemyGroup* Group(int index) {
    EnemyGroup* group = nullptr;
    return GetEnemyGroup(index, &group) ? group : nullptr;
}

// A new group of the given kind on the party's cell; its index.
int SpawnAtParty(int kind) {
    int x = 0, y = 0;
    GetPartyPosition(&x, &y);
    const int index = SpawnEnemyGroup({kind, x, y});
    if (EnemyGroup* group = Group(index)) group->rosterIndex = kNoRosterIndex;
    return index;
}

// The speaker's own slot and empty or unreadable slots are skipped.
bool AnotherMemberSleeps(int speaker) {
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        CharaRecord* rec = nullptr;
        if (slot == speaker || TryGetPartyChara(slot, &rec) == kPartySlotEmpty || !rec) continue;
        if (rec->conditions & COND_SLEEP) return true;
    }
    return false;
}

// The field battle's answer as a meeting's out byte.
int MeetingOut(int result) { return result == STEP_MOVED_BACK || result == STEP_GAME_LOST ? result : 0; }

// strnlen stops at the field's size, so a name filling the whole array without a terminator still
// yields a bounded string.
std::string NameOf(const CharaRecord* chara) {
    if (!chara) return std::string();
    return std::string(chara->personalName, strnlen(chara->personalName, sizeof chara->personalName));
}

// The hero and the royal family never leave on a quarrel.
bool MayLeave(uint32_t rosterIndex) { return rosterIndex != kHeroRosterIndex && (rosterIndex < 2 || rosterIndex > 9); }

bool Speaks(const CharaRecord* chara) { return chara && chara->templ.speechKind == SPEECH_SPEAKS; }

// Of the other sex for the quarrel: a woman for a man or somebody unset, a
// man or somebody unset for a woman.
bool OtherSex(const CharaRecord* leaver, const CharaRecord* other) {
    if (leaver->templ.gender == GENDER_FEMALE) return other->templ.gender != GENDER_FEMALE;
    return other->templ.gender != GENDER_MALE && other->templ.gender != GENDER_UNSET;
}

// The member leaves the party for a random town, without what it carries
// unless it holds on to it.
void LeaveParty(int rosterIndex) {
    const uint32_t slot = FindPartySlot(rosterIndex);
    if (slot == kPartySlotEmpty) return;
    RemovePartyMember(static_cast<int>(slot));
    ApplyRelationAffinity(rosterIndex, 0);
    PlaceRosterInRandomTown(rosterIndex);
    ReclaimQuestItem(rosterIndex);
    StripRosterEntry(rosterIndex, 1);
}

// The cursed chest's lead-in: the story's smoke scene, waited for; it
// auto-saves at its end.
void ChestSmokeLeadIn() {
    int running = 1;
    StartChestSmokeScene(&running);
    while (running) WaitFrames(1);
}

}  // namespace

// --- Groups on the party's cell --------------------------------------------------------

int SpawnAmbushGroupAtParty(int* index) {
    for (int attempt = 0; attempt < kUniqueRerolls; ++attempt) {
        const int g = SpawnAtParty(GROUP_WANDERING);
        EnemyGroup* group = Group(g);
        if (!group || !RollEnemyGroup(group)) {
            RemoveEnemyGroup(g);
            return 0;
        }
        if (!IsUniqueCharaType(group->members[0].templ.type)) {
            if (index) *index = g;
            return 1;
        }
        RemoveEnemyGroup(g);
    }
    return 0;
}

// Unlike the ambush, the template roll is not checked for failure; the kind is forced to wandering
// afterwards.
int SpawnTemplate298GroupAtParty(int* index) {
    const int g = SpawnAtParty(GROUP_WANDERING);
    EnemyGroup* group = Group(g);
    if (!group) return 0;
    RollEnemyGroupFromTemplate298(group);
    group->kind = GROUP_WANDERING;
    if (index) *index = g;
    return 1;
}

int SpawnLeaderGroupAtParty(int type, int* index) {
    const int g = SpawnAtParty(GROUP_WANDERING);
    EnemyGroup* group = Group(g);
    if (!group) return 0;
    SetEnemyGroupLeader(group, type);
    group->kind = GROUP_WANDERING;
    if (index) *index = g;
    return 1;
}

// Returns 0 for a roster index outside 0 to kRosterCount - 1 or without an entry.
int SpawnRosterAdventurerAtParty(int rosterIndex, int* index) {
    if (!GetRosterEntry(rosterIndex) || rosterIndex < 0 || rosterIndex >= kRosterCount) return 0;
    const int g = SpawnAtParty(GROUP_WANDERING);
    EnemyGroup* group = Group(g);
    if (!group) return 0;
    MakeLoneAdventurerGroup(group, rosterIndex);
    group->rosterIndex = rosterIndex;
    if (index) *index = g;
    return 1;
}

int SpawnPartyCopyGroupAtParty(int type, int* index) {
    const int g = SpawnAtParty(GROUP_WANDERING);
    EnemyGroup* group = Group(g);
    if (!group) return 0;
    CopyPartyIntoEnemyGroup(group, type);
    group->kind = GROUP_WANDERING;
    if (index) *index = g;
    return 1;
}

// --- Meetings ----------------------------------------------------------------------------

int FightAlarmGroup(int* out) {
    if (out) *out = 0;
    if (gWanderingGroupsOff) return 0;
    int index = 0;
    if (!SpawnAmbushGroupAtParty(&index)) return 0;
    gCurrentEnemyGroup = index;
    const int result = RunFieldBattle(0, index, 0, 1, 0, 0);
    if (out) *out = MeetingOut(result);
    return 1;
}

int FightChestMonster(int* out) {
    if (out) *out = 0;
    // A negative speaker means nobody comments; the lines are said before the spawn, so they stand
    // even if no group appears.
    const int speaker = PickInsightfulSpeaker();
    if (speaker >= 0) {
        SayEnemyRevealed(speaker);
        if (AnotherMemberSleeps(speaker)) SayWakeUp(speaker);
    }
    int index = 0;
    if (!SpawnTemplate298GroupAtParty(&index)) return 0;
    gCurrentEnemyGroup = index;
    const int result = RunFieldBattle(0, index, 0, 1, 1, 0);
    if (out) *out = MeetingOut(result);
    return 1;
}

int PrepareCalledAdventurer() {
    // A call that fails leaves no earlier call standing.
    gCalledAdventurerReady = 0;
    const int index = SpawnAtParty(GROUP_NEW);
    EnemyGroup* group = Group(index);
    if (!group || !RollEnemyGroup(group)) {
        RemoveEnemyGroup(index);
        return 0;
    }
    // Example: an equipment sum of 10 gives 25 of the 100 values 0-99, a 25% chance of a lone
    // roster adventurer; otherwise the rolled group is kept only when its first member is an
    // adventurer type.
    if (Rand() % 100 < SumPartyEquipEffect1() + 15) {
        const int adventurer = PickWanderingAdventurer(group);
        if (adventurer < 0) {
            RemoveEnemyGroup(index);
            return 0;
        }
        MakeLoneAdventurerGroup(group, adventurer);
        group->rosterIndex = adventurer;
    } else {
        const int type = group->members[0].templ.type;
        if (!IsAdventurerType(type)) {
            RemoveEnemyGroup(index);
            return 0;
        }
        group->kind = GROUP_ADVENTURERS;
        RebuildAsAdventurerGroup(group, type, GROUP_ADVENTURERS);
    }
    // gCurrentEnemyGroup is what MeetCalledAdventurer reads back.
    gCalledAdventurerReady = 1;
    gCurrentEnemyGroup = index;
    return 1;
}

int IsCalledAdventurerReady() { return gCalledAdventurerReady; }

int MeetCalledAdventurer(int* out) {
    if (out) *out = 0;
    // The flag is consumed before any check, so a meeting that fails cannot be retried without a
    // new call.
    const int ready = gCalledAdventurerReady;
    gCalledAdventurerReady = 0;
    // Only the group the call made, still waiting on the party's cell: a
    // load or a change of place in between leaves nobody to meet.
    EnemyGroup* group = Group(gCurrentEnemyGroup);
    int x = 0, y = 0;
    GetPartyPosition(&x, &y);
    if (!ready || !group || group->x != x || group->y != y ||
        (group->kind != GROUP_ADVENTURERS && group->kind != GROUP_LONE_ADVENTURER) || group->memberCount == 0)
        return 0;
    // The group's first member is set to affinity 150 toward each party member before the talk.
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        const uint32_t member = GetPartyMember(slot);
        if (member != kPartySlotEmpty && member < kCharaAffinityCount) group->members[0].affinity[member] = 150;
    }
    const int result = RunEncounterWithTalk(gCurrentEnemyGroup);
    if (out) *out = MeetingOut(result);
    return 1;
}

int RunScriptedFieldBattle(int* out) {
    if (out) *out = 0;
    // Key states are reset only outside key mode.
    if (GetInputMode() != INPUT_KEYS) ResetAllKeys();
    ChestSmokeLeadIn();
    int index = 0;
    if (!SpawnPartyCopyGroupAtParty(kPartyCopyType, &index)) return 0;
    gCurrentEnemyGroup = index;
    SetTopBarParty();
    HideFieldView();
    ResetBattleState();
    gCurrentScene = SCENE_BATTLE;
    BattleRequest request{};
    request.kind = BATTLE_PARTY_COPIES;
    StartBattle(&request);
    while (!request.done) WaitFrames(1);
    // A lost battle returns at once with out set to a lost game, before any time, loss or reward
    // step.
    if (gGameOverFlag) {
        if (out) *out = STEP_GAME_LOST;
        return 0;
    }
    // Time advances by the battle's turns before the step back and the losses are applied.
    AdvanceTime(static_cast<uint32_t>(static_cast<int32_t>(request.turnsTaken)), 1);
    UpdateCalendar();
    StepBackAfterRetreat(&request);
    ShowFieldView();
    SetTopBarInfo();
    ApplyBattleLosses(&request);
    RemoveEnemyGroup(index);
    if (request.result == RESULT_RETREAT && out) *out = STEP_MOVED_BACK;
    RestoreFieldAfterBattle();
    gCurrentScene = gFieldState.fieldKind;
    // Checked again because applying the losses can end the game.
    if (gGameOverFlag) {
        if (out) *out = STEP_GAME_LOST;
        return 0;
    }
    const int r = request.result;
    // Rewards follow a retreat and the story targets as well as a victory, and only positive
    // amounts are paid; the return value is 1 for a victory alone.
    if (r == RESULT_VICTORY || r == RESULT_RETREAT || r == RESULT_STORY_TARGET || r == RESULT_STORY_TARGET2) {
        if (request.experience > 0) ShareExperience(static_cast<uint32_t>(static_cast<int32_t>(request.experience)), 1);
        if (request.gold > 0) AwardGold(request.gold);
    }
    ShowEffectExpired();
    return r == RESULT_VICTORY ? 1 : 0;
}

// --- Letters ----------------------------------------------------------------------------

int CheckLetterDelivery() {
    // Only the overland map receives letters; 1 means a letter was delivered.
    if (gFieldState.fieldKind != FIELD_OVERLAND) return 0;
    int id = -1;
    if (!TryReceiveRandomLetter(&id) || id < 0) return 0;
    DeliverLetterScene(id);
    return 1;
}

void DeliverLetterScene(int letterId) {
    const int speaker = PickInsightfulSpeaker();
    if (speaker >= 0) SayEncounter(speaker);
    // The letter is moved from the arrived list into the kept ones before the scene plays.
    RemoveArrivedLetter(letterId);
    KeepLetter(letterId);
    SetTopBarParty();
    HideFieldView();
    ResetBattleState();
    int index = -1;
    // The scene runs even if no messenger group could be spawned; only a spawned group is removed
    // afterwards.
    const int group = SpawnLeaderGroupAtParty(kMessengerType, &index);
    if (group) gCurrentEnemyGroup = index;
    gCurrentScene = SCENE_BATTLE;
    // flag is waited on twice, once for the scene's start and again after the dialog; with no
    // scene neither loop waits.
    int32_t flag = 0;
    const int scene = StartActorScene(&flag);
    while (scene && flag == 0) WaitFrames(1);
    ShowLetterArrivalLine();
    ShowLetterDialog(letterId);
    flag = 0;
    while (scene && flag == 0) WaitFrames(1);
    gCurrentScene = gFieldState.fieldKind;
    if (group) RemoveEnemyGroup(index);
    RestoreFieldAfterBattle();
    ShowFieldView();
    SetTopBarInfo();
    AutoSave();
}

// --- The quarrel ------------------------------------------------------------------------

int CheckMemberQuarrel() {
    const int count = CountPartyMembers();
    int leaverSlot = -1;
    int reason = -1;
    for (int slot = 0; slot < kPartySlotCount && leaverSlot < 0; ++slot) {
        const uint32_t index = GetPartyMember(slot);
        const CharaRecord* rec = GetRosterChara(static_cast<int>(index));
        if (index == kPartySlotEmpty || !rec || !MayLeave(index)) continue;
        if (count > 2 && GetAffinityToOtherMembers(static_cast<int>(index)) <= 50) {
            leaverSlot = slot;
            break;
        }
        for (int other = 0; other < kPartySlotCount; ++other) {
            const uint32_t o = GetPartyMember(other);
            if (other == slot || o == kPartySlotEmpty || o >= kCharaAffinityCount) continue;
            if (rec->affinity[o] <= 10) {
                leaverSlot = slot;
                reason = static_cast<int>(o);
                break;
            }
        }
    }
    if (leaverSlot < 0) return 0;
    const int leaver = static_cast<int>(GetPartyMember(leaverSlot));
    const CharaRecord* l = GetRosterChara(leaver);
    int companion = -1, best = 0;
    // Only a speaking leaver looks for a companion: a speaking, free-to-leave member of the other
    // sex with the highest affinity above 0, strict ties keeping the earlier slot.
    if (Speaks(l)) {
        for (int slot = 0; slot < kPartySlotCount; ++slot) {
            const uint32_t o = GetPartyMember(slot);
            const CharaRecord* other = o == kPartySlotEmpty ? nullptr : GetRosterChara(static_cast<int>(o));
            if (slot == leaverSlot || !other || !Speaks(other) || !MayLeave(o) || !OtherSex(l, other)) continue;
            if (o < kCharaAffinityCount && l->affinity[o] > best) {
                best = l->affinity[o];
                companion = static_cast<int>(o);
            }
        }
    }
    ResetAllKeys();
    WaitFrames(1);
    if (reason >= 0)
        SayLeavingBecauseOf(leaverSlot, NameOf(GetRosterChara(reason)).c_str());
    else
        SayLeaving(leaverSlot);
    bool goesAlong = false;
    // Above 100, the excess is the percent chance: affinity 130 gives Rand() % 100 < 30, 30 of 100
    // values.
    if (companion >= 0 && l->affinity[companion] > 100 && Rand() % 100 < l->affinity[companion] - 100) {
        AskCompanionAlong(leaverSlot, NameOf(GetRosterChara(companion)).c_str());
        const CharaRecord* c = GetRosterChara(companion);
        const int companionSlot = static_cast<int>(FindPartySlot(companion));
        // The companion goes along only when it likes the leaver more than the hero; equal
        // affinity is a refusal.
        if (c->affinity[leaver] > c->affinity[kHeroRosterIndex]) {
            SayGoingAlong(companionSlot);
            goesAlong = true;
        } else {
            SayRefusingToGo(companionSlot);
        }
    }
    LeaveParty(leaver);
    if (goesAlong) LeaveParty(companion);
    AutoSave();
    return 1;
}
