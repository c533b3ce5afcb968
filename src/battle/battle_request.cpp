#include "battle/battle_request.h"

#include <cstring>
#include <string>

#include "battle/battle_kind.h"
#include "field/enemy_groups.h"
#include "field/field_state.h"
#include "gamedata/equipment.h"
#include "gamedata/levels.h"
#include "gamedata/party.h"
#include "platform/game_rand.h"
#include "platform/input_manager.h"
#include "platform/task.h"
#include "ui/message_window.h"
#include "ui/mouse_pointer.h"

int gBattleStandInChoice = 0;

namespace {

constexpr int kStandInLayout = 5;  // the plain box in the middle of the screen
constexpr int kChoiceVictory = 1;
constexpr int kChoiceRetreat = 2;
constexpr int kChoiceDefeat = 3;

std::string NameOf(const CharaRecord& rec) {
    const char* name = rec.personalName[0] ? rec.personalName : rec.templ.name;
    return std::string(name, strnlen(name, kCharaNameSize));
}

EnemyGroup* CurrentGroup() {
    EnemyGroup* group = nullptr;
    return GetEnemyGroup(gCurrentEnemyGroup, &group) ? group : nullptr;
}

int OpponentCount(const EnemyGroup* group) {
    if (!group) return 0;
    return group->memberCount > kEnemyGroupMembers ? static_cast<int>(kEnemyGroupMembers)
                                                   : static_cast<int>(group->memberCount);
}

std::string StandInText(const EnemyGroup* group) {
    std::string text = "戦闘（準備中）\r\n";
    const int count = OpponentCount(group);
    if (count == 0) text += "相手はいない";
    for (int i = 0; i < count; ++i) text += (i ? "、" : "") + NameOf(group->members[i]);
    text += "\r\n１ 勝利　２ 撤退　３ 敗北";
    return text;
}

int ReadChoice() {
    if (gBattleStandInChoice >= kChoiceVictory && gBattleStandInChoice <= kChoiceDefeat) return gBattleStandInChoice;
    for (int c = kChoiceVictory; c <= kChoiceDefeat; ++c)
        if (IsKeyPressed('0' + c) || IsKeyPressed(96 + c)) return c;
    return 0;
}

// The side through which the party leaves: behind it, the way it came.
int32_t SideBehindParty() {
    int facing = gFieldState.overlandFacing;
    if (gFieldState.fieldKind == FIELD_DUNGEON) facing = gFieldState.dungeonFacing;
    if (gFieldState.fieldKind == FIELD_TOWN) facing = gFieldState.townFacing;
    switch (facing) {
    case STEP_WEST: return SIDE_EAST;
    case STEP_NORTH: return SIDE_SOUTH;
    case STEP_EAST: return SIDE_WEST;
    default: return SIDE_NORTH;
    }
}

// The result fields as the battle's outcome and rewards write them.
void WriteOutcome(BattleRequest* request, int choice) {
    EnemyGroup* group = CurrentGroup();
    const int members = CountPartyMembers();
    const int opponents = OpponentCount(group);
    request->turnsTaken = kStandInBattleTurns;
    request->experience = 0;
    request->gold = 0;
    request->keyFlag = 0;
    request->chestFlag = 0;
    for (int i = 0; i < 5; ++i) {
        request->memberOutcome[i] = i < members ? OUTCOME_PRESENT : OUTCOME_NONE;
        request->opponentOutcome[i] = i < opponents ? OUTCOME_PRESENT : OUTCOME_NONE;
    }
    if (choice == kChoiceRetreat) {
        request->result = RESULT_RETREAT;
        for (int i = 0; i < members; ++i) request->memberOutcome[i] = OUTCOME_RETREATED;
        request->retreatSide = SideBehindParty();
    } else if (choice == kChoiceDefeat) {
        request->result = RESULT_DEFEAT;
        if (members > 0) request->memberOutcome[0] = OUTCOME_FALLEN;
    } else {
        request->result = RESULT_VICTORY;
        for (int i = 0; i < opponents; ++i) {
            request->opponentOutcome[i] = OUTCOME_FALLEN;
            const CharaRecord& foe = group->members[i];
            const int level = foe.templ.level;
            if (foe.templ.expFactor) request->experience += CalcExpReward(level, foe.templ.expFactor);
            if (foe.templ.goldFactor)
                request->gold += static_cast<int32_t>(CalcGoldReward(level, foe.templ.goldFactor));
            if (foe.templ.chestFlag == 1) {
                NoteSpecialTreasure(foe.templ.type);
                if (!request->chestFlag && Rand() % 100 < foe.templ.chestChance) request->chestFlag = 1;
            }
        }
        if (group && group->kind == 48 && request->kind == BATTLE_STORY_GROUP) request->result = RESULT_STORY_TARGET;
    }
    if (request->kind == BATTLE_STORY_GROUP) request->keyFlag = request->result == RESULT_STORY_TARGET;
    if (request->kind == BATTLE_STORY_GROUP2) request->keyFlag = request->result == RESULT_STORY_TARGET2;
}

void BattleTask(void* argument) {
    auto* request = static_cast<BattleRequest*>(argument);
    ResetAllKeys();
    gBattleKind.kind = request->kind;
    const std::string text = StandInText(CurrentGroup());
    int shown = 0;
    MessageRequest window;
    InitMessageRequest(&window, kStandInLayout, 1, MESSAGE_SIZE_AUTO, text.c_str(), MESSAGE_WAIT_KEEP_OPEN, 0, 1,
                       &shown);
    ShowMessage(&window);
    int choice = 0;
    while ((choice = ReadChoice()) == 0) WaitFrames(1);
    window.keepOpen = 0;
    while (gMessageWindowOpen) WaitFrames(1);
    gBattleKind.battleOver = 1;
    WriteOutcome(request, choice);
    SetPointerNormal();
}

void BattleExit(void* argument) { static_cast<BattleRequest*>(argument)->done = 1; }

}  // namespace

void StartBattle(BattleRequest* request) {
    request->done = 0;
    if (!SpawnTask(BattleTask, request, BattleExit, request)) {
        // No task slot: the battle cannot run, and the party is not harmed.
        WriteOutcome(request, kChoiceRetreat);
        request->done = 1;
    }
}

void ResetBattleState() {
    SetPointerNormal();
    gBattleKind = BattleKindBlock{};
}

void RestoreFieldAfterBattle() {
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        CharaRecord* rec = nullptr;
        if (TryGetPartyChara(slot, &rec) != kPartySlotEmpty && rec) RecalcCharaKeepHpMp(rec);
    }
}
