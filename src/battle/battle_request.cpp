/*
 * Runs one battle from request to teardown. StartBattle either spawns BattleTask or, when instant,
 * calls RunBattleAtOnce, and both paths reach RunBattle. RunBattle checks the request, builds the
 * scene unless the battle uses the current field, runs the loop, writes the outcome and rewards,
 * plays the farewell and tears the scene down. A request that fails CheckBattleRequest, or that
 * finds no free task slot, gets a costless retreat from WriteRefusal instead. The request's done
 * flag is cleared at the start and set by BattleTaskExit or RunBattleAtOnce.
 * ServeBattleViewRequests consumes the stored redraw and hide flags while a menu is open.
 */
#include "battle/battle_request.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "battle/battle_command_phase.h"
#include "battle/battle_field.h"
#include "battle/battle_figures.h"
#include "battle/battle_grid.h"
#include "battle/battle_kind.h"
#include "battle/battle_messages.h"
#include "battle/battle_outcome.h"
#include "battle/battle_pacing.h"
#include "battle/battle_reactions.h"
#include "battle/farewell_scene.h"
#include "battle/battle_state.h"
#include "battle/battle_turns.h"
#include "battle/battle_units.h"
#include "battle/battle_visuals.h"
#include "events/battle_story_hooks.h"
#include "field/enemy_groups.h"
#include "field/field_sounds.h"
#include "field/field_state.h"
#include "field/field_task.h"
#include "gamedata/chara.h"
#include "gamedata/conditions.h"
#include "gamedata/equipment.h"
#include "gamedata/item_instances.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/game_rand.h"
#include "platform/input_manager.h"
#include "platform/task.h"
#include "ui/mouse_pointer.h"
#include "ui/sound_effects.h"

namespace {

// Set by RequestBattleViewRedraw and cleared when taken, so several requests before one serve
// cause a single redraw.
int32_t gViewRedrawRequest = 0;
// Its address goes to the message task; the loop sets it to 1 once the battle ends.
int32_t gMessageStop = 0;

// Kinds up to 10, plus kind 16, are accepted, and these same kinds load an enemy group.
bool KnownKind(int kind) { return kind <= 10 || kind == 16; }
bool LoadsOpponents(int kind) { return kind <= 10 || kind == 16; }

// -1 marks an empty slot; any other id must name an existing item instance.
bool ItemInRange(int32_t id) { return id == -1 || FindInstanceById(id) != nullptr; }

// Returns the first problem found as a message naming who, or an empty string when the record
// passes.
std::string CheckCharacter(const CharaRecord& rec, const char* who) {
    if (rec.templ.type >= kCharaTemplateCount) return std::string(who) + " has an unknown template " + std::to_string(rec.templ.type);
    if (rec.templ.level == 0) return std::string(who) + " has level 0";
    for (int k = 0; k < kSpellSlotCount; ++k) {
        const int32_t spell = rec.spellScroll[k];
        // Spell slots hold item numbers checked against kItemCount; -1 and 0xFFFF are let through
        // as they stand.
        if (spell != -1 && spell != 0xFFFF && (spell < 0 || spell >= kItemCount))
            return std::string(who) + " holds spell " + std::to_string(spell) + ", out of range";
    }
    // The remaining slots are scrolls holding instance ids, checked like the equipment.
    for (int k = kSpellSlotCount; k < kSpellScrollSlotCount; ++k)
        if (!ItemInRange(rec.spellScroll[k])) return std::string(who) + " holds an unknown scroll";
    for (const LeI32& id : rec.equip)
        if (!ItemInRange(id)) return std::string(who) + " wears an unknown item";
    for (const LeI32& id : rec.tools)
        if (!ItemInRange(id)) return std::string(who) + " carries an unknown item";
    return std::string();
}

// A battle that cannot be fought: a retreat that cost nothing, where the
// party stands.
void WriteRefusal(BattleRequest* request) {
    request->experience = 0;
    request->gold = 0;
    request->keyFlag = 0;
    request->chestFlag = 0;
    request->turnsTaken = 0;
    request->result = RESULT_RETREAT;
    request->retreatSide = -1;
    const int members = CountPartyMembers();
    EnemyGroup* group = nullptr;
    const int opponents =
        GetEnemyGroup(gCurrentEnemyGroup, &group) ? static_cast<int>(std::min<uint32_t>(group->memberCount, 5)) : 0;
    for (int i = 0; i < 5; ++i) {
        // With 3 members and 2 opponents, members 0-2 become retreated and 3-4 none, while
        // opponents 0-1 become present and 2-4 none.
        request->memberOutcome[i] = i < members ? OUTCOME_RETREATED : OUTCOME_NONE;
        request->opponentOutcome[i] = i < opponents ? OUTCOME_PRESENT : OUTCOME_NONE;
    }
}

void SetupBattleResources() {
    SetupBattlePathFinder();
    BuildBattleFieldVisuals();
    CreateUnitSpriteSlots();
    DeriveAllCommands();
    ClearEventLists(LIST_FACING, LIST_DEFEATED);
    ClearBattleMessages();
}

}  // namespace

void TeardownBattleScene() {
    ReleaseBattlePathFinder();
    DestroyBattleFieldVisuals();
    DestroyUnitSpriteSlots();
    // Move goals and item logs are cleared for every battle unit slot, whether empty or not.
    for (int u = 0; u < kBattleUnitCount; ++u) {
        ClearMoveGoals(u);
        ClearItemLog(u);
    }
    ClearEventLists(LIST_FACING, LIST_DEFEATED);
    ClearBattleMessages();
}

namespace {

bool HeldByCondition(int u) {
    return UnitHasCondition(u, COND_STONE | COND_SLEEP | COND_PANIC | COND_DRUNK | COND_CHARM);
}

void ApplyBattleStartStatuses(const BattleRequest& request) {
    // In a sleep ambush, every filled party slot except the watch member starts asleep, and lies
    // collapsed unless it is stone.
    if (gBattleKind.kind == BATTLE_SLEEP_AMBUSH) {
        for (int u = 0; u < kFirstOpponentUnit; ++u) {
            if (IsUnitSlotEmpty(u) || u == request.watchMember) continue;
            Unit(u).ambushSleep = 1;
            AddCondition(UnitChara(u), COND_SLEEP, 1);
            if (!UnitHasCondition(u, COND_STONE)) SetUnitCollapsedPose(u);
        }
    }
    for (int u = 0; u < kFirstOpponentUnit; ++u) {
        const CharaRecord* rec = UnitChara(u);
        // Only an elder of the speaking kind can give a lore hint. Every path past the tests
        // breaks the loop, so at most one hint is given.
        if (IsUnitSlotEmpty(u) || !rec || !(rec->templ.traits & TRAIT_ELDER) || rec->templ.speechKind != SPEECH_SPEAKS)
            continue;
        // The unit needs intelligence of 50 or more, must not be held by a condition, and must
        // pass a 5% roll.
        if (UnitStat(u, STAT_INTELLIGENCE) < 50 || HeldByCondition(u) || !(Rand() % 100 < 5)) continue;
        bool anyOpponent = false;
        for (int o = kFirstOpponentUnit; o < kFirstExtraUnit; ++o) anyOpponent = anyOpponent || !IsUnitSlotEmpty(o);
        // With no opponent present, the random pick below could never end, so the pass stops here.
        if (!anyOpponent) break;
        int o;
        do o = kFirstOpponentUnit + Rand() % 5;
        while (IsUnitSlotEmpty(o));
        const CharaRecord* foe = UnitChara(o);
        const int weak = foe->templ.weakKind, resist = foe->templ.resistKind;
        const bool weakSet = weak != 0 && weak != 12, resistSet = resist != 0 && resist != 12;
        // Kinds 0 and 12 count as unset. The topic is the weakness kind less one, or the
        // resistance kind less one plus 0x10, and a coin toss chooses when both are set.
        if (!weakSet && !resistSet) break;
        int topic;
        if (weakSet && resistSet)
            topic = Rand() % 2 == 0 ? resist - 1 + 0x10 : weak - 1;
        else
            topic = weakSet ? weak - 1 : resist - 1 + 0x10;
        const std::string name = BattleUnitName(o);
        SayLoreHint(u, topic, name.c_str());
        break;
    }
    for (int u = 0; u < kFirstOpponentUnit; ++u) {
        const CharaRecord* rec = UnitChara(u);
        // At most one youth rallies. Every filled party slot with no condition, or with dying
        // among its conditions, then gains 1 morale.
        if (IsUnitSlotEmpty(u) || !rec || !(rec->templ.traits & TRAIT_YOUTH) || rec->templ.speechKind != SPEECH_SPEAKS)
            continue;
        if (HeldByCondition(u) || !(Rand() % 100 < 5)) continue;
        SayRallyingLine(u);
        for (int m = 0; m < kFirstOpponentUnit; ++m) {
            if (IsUnitSlotEmpty(m)) continue;
            const uint16_t word = UnitConditions(m);
            if (word == 0 || (word & COND_DYING)) AdjustUnitMorale(m, 1);
        }
        break;
    }
    RunOpeningChatter();
    CastBattleStartSpell();
    // Only the low two bits of the facing are used. Cells are laid out 16 to a row, so % 16 gives
    // the column and / 16 the row.
    const int facing = GetBattleLocation().partyFacing & 3;
    const int hero = Unit(kHeroUnit).cell;
    const int heroRoster = UnitRosterIndex(kHeroUnit);
    // The scan starts at slot 1 and skips units whose second-trait bit 0x01 is set.
    for (int m = 1; m < kFirstOpponentUnit; ++m) {
        if (!IsActiveTarget(m) || (UnitTraits2(m) & 0x01)) continue;
        const int cell = Unit(m).cell;
        bool ahead = false;
        switch (facing) {
        case DIR_WEST: ahead = cell % 16 < hero % 16; break;
        case DIR_NORTH: ahead = cell / 16 < hero / 16; break;
        case DIR_EAST: ahead = cell % 16 > hero % 16; break;
        // For the remaining facing, a unit is ahead when its row is larger than the hero's.
        default: ahead = cell / 16 > hero / 16; break;
        }
        if (!ahead) continue;
        const int index = UnitRosterIndex(m);
        // Each member standing ahead of the hero loses 3 affinity toward the hero and complains.
        if (index >= 0 && heroRoster >= 0) AdjustRosterAffinity(index, heroRoster, -3);
        SayRearComplaint(m, m);
    }
}

// Command phases and turn steps until the end test fires; the result.
int RunBattleLoop(BattleRequest* request) {
    if (BattleDraws()) PlayBattleMusic();
    SetPointerNormal();
    ApplyBattleStartStatuses(*request);
    StartCommandPhase();
    // Cleared before the message task starts, since the previous battle left it at 1.
    gMessageStop = 0;
    if (BattleDraws()) StartBattleMessageTask(&gMessageStop);
    InitInitiative();
    gBattleKind.turnReady = 0;
    ResetBattleSpeech();
    // A walking key still held, or pressed again while this frame runs, is
    // no choice of the menu that opens now.
    ResetAllKeysThroughNextPoll();
    int result = RESULT_RETREAT;
    // The steps counter grows on every pass of the loop, with or without a turn step, but it is
    // tested only while a turn is ready.
    for (int steps = 0;; ++steps) {
        if (gBattleKind.turnReady) {
            if (steps >= kBattleStepLimit) {
                std::fprintf(stderr, "battle: no end after %d turn steps; the party withdraws\n", kBattleStepLimit);
                result = RESULT_RETREAT;
                break;
            }
            int r = 0;
            if (RunBattleTurnStep(&r)) {
                result = r;
                break;
            }
        }
        // While a menu is open, turns pause, a speaking balloon is stopped, and only view requests
        // are served, one per frame; turns resume once the menu closes.
        if (TakeMenuRequest()) {
            gBattleKind.turnReady = 0;
            if (IsBattleSpeechBusy()) {
                StopBattleSpeech();
                BattleWait(1);
            }
            while (IsMenuActive()) {
                ServeBattleViewRequests();
                BattleWait(1);
            }
            gBattleKind.turnReady = 1;
        }
        BattleWait(1);
    }
    // The outcome and rewards are written only after the battle is marked over and the speech,
    // message task, effects and command phase have been told to stop.
    gBattleKind.battleOver = 1;
    StopBattleSpeech();
    gMessageStop = 1;
    EndBattleEffects();
    StopCommandPhase();
    BattleWait(1);
    WriteBattleOutcome(request, result);
    ComputeBattleRewards(request);
    SetPointerNormal();
    return request->result;
}

void RunBattle(BattleRequest* request) {
    ResetAllKeysThroughNextPoll();
    gBattleKind.kind = request->kind;
    const std::string why = CheckBattleRequest(*request);
    // A refused battle ends with battleOver set but with no teardown, since nothing was built.
    if (!why.empty()) {
        std::fprintf(stderr, "battle refused: %s\n", why.c_str());
        WriteRefusal(request);
        gBattleKind.battleOver = 1;
        return;
    }
    ResetPeakBattleTaskCount();
    NoteBattleTaskCount();
    // A battle on the current field keeps its location, units and resources, and only refreshes
    // commands, event lists and messages.
    if (!request->onCurrentField) {
        SetupBattleLocation(gFieldState.fieldKind);
        SetObstacleCount(LayoutBattleObstacles(GetBattleField().locationKind));
        SetupBattleUnits(request->kind);
        BuildSideSlotLists();
        DeployAllUnits();
        SetupBattleResources();
    } else {
        DeriveAllCommands();
        ClearEventLists(LIST_FACING, LIST_DEFEATED);
        ClearBattleMessages();
    }
    ShowAllUnitSprites();
    const int result = RunBattleLoop(request);
    PlayFarewellScene(request);
    RunSpecialQuestBattleHook();
    CountHeroItemVictory(result);
    TeardownBattleScene();
}

void BattleTask(void* argument) { RunBattle(static_cast<BattleRequest*>(argument)); }

// Given to SpawnTask as the exit routine. Done is set only after the teardown, so a waiter sees
// done once the scene is gone.
void BattleTaskExit(void* argument) {
    TeardownBattleScene();
    static_cast<BattleRequest*>(argument)->done = 1;
}

}  // namespace

std::string CheckBattleRequest(const BattleRequest& request) {
    const int kind = request.kind;
    if (!KnownKind(kind)) return "unknown battle kind " + std::to_string(kind);
    // A battle on the current field skips the party and enemy group checks.
    if (request.onCurrentField) return std::string();
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        CharaRecord* rec = nullptr;
        if (TryGetPartyChara(slot, &rec) == kPartySlotEmpty || !rec) continue;
        const std::string why = CheckCharacter(*rec, ("party member " + std::to_string(slot)).c_str());
        if (!why.empty()) return why;
    }
    // Empty slots were skipped above, so a party with no members at all is refused here.
    if (CountPartyMembers() == 0) return "no party";
    if (!LoadsOpponents(kind)) return std::string();
    EnemyGroup* group = nullptr;
    if (!GetEnemyGroup(gCurrentEnemyGroup, &group)) return "no enemy group " + std::to_string(gCurrentEnemyGroup);
    if (group->memberCount == 0) return "the enemy group has no member";
    // A count above kEnemyGroupMembers is refused before any member record is read.
    if (group->memberCount > kEnemyGroupMembers)
        return "the enemy group has " + std::to_string(static_cast<uint32_t>(group->memberCount)) + " members";
    for (uint32_t i = 0; i < group->memberCount; ++i) {
        const std::string why = CheckCharacter(group->members[i], ("opponent " + std::to_string(i)).c_str());
        if (!why.empty()) return why;
    }
    return std::string();
}

void StartBattle(BattleRequest* request) {
    request->done = 0;
    gBattleKind.battleOver = 0;
    if (IsBattleInstant()) {
        RunBattleAtOnce(request);
        return;
    }
    // When no task can be spawned, the request gets a refusal and done is set at once, so a waiter
    // is not left waiting.
    if (!SpawnTask(BattleTask, request, BattleTaskExit, request)) {
        std::fprintf(stderr, "battle refused: no task slot is free\n");
        WriteRefusal(request);
        request->done = 1;
    }
}

void RunBattleAtOnce(BattleRequest* request) {
    // The previous instant setting is saved and restored, so a caller that was already instant
    // stays instant.
    const int instant = IsBattleInstant();
    SetBattleInstant(1);
    request->done = 0;
    RunBattle(request);
    request->done = 1;
    SetBattleInstant(instant);
}

void ResetBattleState() {
    SetPointerNormal();
    ClearBattleState();
    ClearBattleField();
    gBattleKind = BattleKindBlock{};
    gLastFallenUnit = -1;
}

void RestoreFieldAfterBattle() {
    SetFieldWeaponClass();
    SetFieldItemClass();
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        CharaRecord* rec = nullptr;
        if (TryGetPartyChara(slot, &rec) != kPartySlotEmpty && rec) RecalcCharaKeepHpMp(rec);
    }
    // In instant mode the field music is not selected.
    if (!IsBattleInstant()) SelectFieldMusic();
    RunPostBattleStoryCheck();
}

void RequestBattleViewRedraw() { gViewRedrawRequest = 1; }

int TakeBattleViewRedrawRequest() {
    // Reading the flag clears it, so each request is served once.
    const int set = gViewRedrawRequest != 0;
    gViewRedrawRequest = 0;
    return set;
}
void RequestBattleViewHide() { SetViewHideRequest(1); }

void ServeBattleViewRequests() {
    if (TakeBattleViewRedrawRequest()) {
        RedrawBattleFieldVisuals();
        ShowAllUnitSprites();
        ShowBattleEffects();
    }
    // The hide flag is cleared only after the hiding, whereas the redraw flag is cleared when it
    // is taken.
    if (GetViewHideRequest()) {
        HideAllUnitSprites();
        HideBattleFieldVisuals();
        HideBattleEffects();
        SetViewHideRequest(0);
    }
}
