#include "battle/scene_director.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "battle/battle_decisions.h"
#include "battle/battle_effects.h"
#include "battle/battle_field.h"
#include "battle/battle_figures.h"
#include "battle/battle_grid.h"
#include "battle/battle_kind.h"
#include "battle/battle_pacing.h"
#include "battle/battle_reactions.h"
#include "battle/battle_request.h"
#include "battle/battle_state.h"
#include "battle/battle_units.h"
#include "battle/battle_visuals.h"
#include "events/story_quest.h"
#include "field/enemy_groups.h"
#include "field/field_state.h"
#include "field/wandering_groups.h"
#include "gamedata/chara.h"
#include "gamedata/conditions.h"
#include "gamedata/equipment.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/chronicle.h"
#include "platform/cp932.h"
#include "platform/input_manager.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "ui/mouse_pointer.h"
#include "worldgen/place_records.h"

namespace {

constexpr int kFlyoverPicture = 16642;
constexpr int kFallPicture = 3368;
constexpr int kFlyoverFrom = 8;    // row 0, column 8
constexpr int kFlyoverTo = 136;    // row 8, column 8
constexpr int kFlyoverLift = 20;   // pixels above the cells' centres
constexpr int kBagLimit = 99;
constexpr int kStoryEnemyRoster = 1;
constexpr int kRestoredType = 245;
// A walk or a glide the director waits for ends by these bounds even when a
// sprite never reports its arrival.
constexpr int kGlideFrameLimit = 2000;
constexpr int kWalkLimit = 64;

struct Director {
    FieldSceneRequest* request = nullptr;
    int running = 0;
    int stop = 0;
    int redeploy = 0;
    intptr_t generation = 0;  // a task of an older scene ends at once
};
Director gDirector;

bool Current(intptr_t generation) { return generation == gDirector.generation && !gDirector.stop; }

// --- The scene -----------------------------------------------------------------------

// The place, its obstacles, the units of the kind deployed, the path finder,
// the field's pictures and the units' sprite slots.
void BuildScene(int kind) {
    gBattleKind.kind = static_cast<uint8_t>(kind);
    SetupBattleLocation(gFieldState.fieldKind);
    SetObstacleCount(LayoutBattleObstacles(GetBattleField().locationKind));
    SetupBattleUnits(kind);
    BuildSideSlotLists();
    DeployAllUnits();
    SetupBattlePathFinder();
    BuildBattleFieldVisuals();
    CreateUnitSpriteSlots();
}

void RebuildScene(int kind) {
    TeardownBattleScene();
    BuildScene(kind);
}

// The unit of a cast entry: entry n of the opponents' side list.
int CastUnit(const FieldSceneCast& entry) {
    if (entry.opponentIndex < 0 || entry.opponentIndex >= kSideUnitCount) return kNoUnit;
    return SideListEntry(1, entry.opponentIndex);
}

void MoveUnitTo(int u, int cell) {
    BattleUnit& unit = Unit(u);
    int occupant = 0;
    if (GetOccupantAt(unit.cell, &occupant) && occupant == u) SetOccupant(kNoOccupant, unit.cell);
    unit.cell = cell;
    SetOccupant(u, cell);
    PlaceUnitSprites(u, cell);
}

void SetCommand(int u, uint8_t command) {
    Unit(u).command = command;
    Unit(u).shownCommand = command;
}

// The cast's cells and poses on their units: poses 1-4 stand against the
// party as marked targets and roles, 5 and 6 stand with it apart from the
// fight, 7 with it on the defensive.
void ApplyCast(const FieldSceneRequest& request) {
    for (const FieldSceneCast& entry : request.cast) {
        const int u = CastUnit(entry);
        if (u == kNoUnit || IsUnitSlotEmpty(u)) continue;
        if (entry.cell >= 0 && entry.cell < kBattleGridCellCount) MoveUnitTo(u, entry.cell);
        BattleUnit& unit = Unit(u);
        const int pose = entry.pose;
        if (pose >= 1 && pose <= 4) {
            unit.team = TEAM_OTHER;
            unit.takesPart = 1;
            unit.role = static_cast<uint8_t>(pose);
            SetCommand(u, CMD_AUTO);
        } else if (pose == 5 || pose == 6) {
            unit.team = TEAM_PARTY;
            unit.takesPart = 0;
            unit.role = static_cast<uint8_t>(pose);
            SetCommand(u, CMD_AUTO);
        } else if (pose == 7) {
            unit.team = TEAM_PARTY;
            unit.takesPart = 0;
            unit.role = 7;
            SpeakWhenDisheartenedAlt(u);
            SetCommand(u, CMD_DEFEND);
        }
    }
}

void WriteBackCast(FieldSceneRequest* request) {
    for (FieldSceneCast& entry : request->cast) {
        const int u = CastUnit(entry);
        if (u != kNoUnit) entry.cell = Unit(u).cell;
    }
}

// The units refilled from the party and the scene's group (which the runner
// may just have made anew), the cast applied and everybody shown again.
void ServeRedeploy(const FieldSceneRequest& request) {
    if (!gDirector.redeploy) return;
    gDirector.redeploy = 0;
    SetupBattleUnits(gBattleKind.kind);
    BuildSideSlotLists();
    HideAllUnitSprites();
    ShowAllUnitSprites();
    ApplyCast(request);
    ShowAllUnitSprites();
}

// What every command does first: a pending redeploy served (the units may
// point into a group the runner has replaced), the scene rebuilt when a
// battle asked for it, the cast applied and everybody shown.
void BeginCommand(FieldSceneRequest* request, int kind) {
    ServeRedeploy(*request);
    if (request->rebuild == 1) RebuildScene(kind);
    ApplyCast(*request);
    ShowAllUnitSprites();
}

void EndCommand(FieldSceneRequest* request, int busy) {
    WriteBackCast(request);
    request->busy = busy;
    SetDirectorState(DIRECTOR_IDLE);
}

// --- Poses and the flyover -------------------------------------------------------------

void PoseCommand(FieldSceneRequest* request) {
    BeginCommand(request, BATTLE_DIRECTOR_SCENE);
    WaitFrames(1);
    EndCommand(request, 1);
}

void FlyoverCommand(FieldSceneRequest* request) {
    BeginCommand(request, BATTLE_DIRECTOR_SCENE);
    Sprite* sprite = nullptr;
    if (BattleDraws() && CreateSprite(&sprite)) {
        const ScreenPoint from = CellMarkerPoint(kFlyoverFrom);
        const ScreenPoint to = CellMarkerPoint(kFlyoverTo);
        sprite->Place(kFlyoverPicture, from.x, from.y - kFlyoverLift, 5000);
        sprite->SetGlide(to.x, to.y - kFlyoverLift, 1);
        for (int frames = 0; frames < kGlideFrameLimit && !sprite->StepGlide(); ++frames) WaitFrames(1);
        DestroySprite(&sprite);
    }
    EndCommand(request, 1);
}

// --- A battle --------------------------------------------------------------------------

// The outcome decided at once (tests): nobody fought, no turn passed.
void DecideBattle(BattleRequest* request, int choice) {
    request->result = choice == 1 ? RESULT_VICTORY : choice == 2 ? RESULT_RETREAT : RESULT_DEFEAT;
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        CharaRecord* rec = nullptr;
        request->memberOutcome[slot] =
            TryGetPartyChara(slot, &rec) != kPartySlotEmpty ? OUTCOME_PRESENT : OUTCOME_NONE;
    }
    request->done = 1;
}

// The party after the scene's battle: a restored form (type 245) gets all
// it lost back, a member who fell is the field's to handle as after any
// fight; the other outcomes change nothing here.
void ApplySceneLosses(const BattleRequest& request) {
    BattleRequest fallen = request;
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        const uint8_t outcome = request.memberOutcome[slot];
        if (outcome == OUTCOME_NONE) continue;
        CharaRecord* rec = nullptr;
        if (TryGetPartyChara(slot, &rec) == kPartySlotEmpty || !rec) {
            fallen.memberOutcome[slot] = OUTCOME_NONE;
            continue;
        }
        if (rec->templ.type == kRestoredType) {
            RestoreCharaFully(rec);
            UpdateDyingCondition(rec);
            fallen.memberOutcome[slot] = OUTCOME_NONE;
        } else if (outcome != OUTCOME_FALLEN) {
            fallen.memberOutcome[slot] = OUTCOME_NONE;
        }
    }
    ApplyBattleLosses(&fallen);
}

void BattleCommand(FieldSceneRequest* request) {
    const int kind = request->battleKind == -1 ? BATTLE_DIRECTOR_SCENE : request->battleKind;
    BeginCommand(request, kind);
    BattleRequest battle{};
    battle.kind = static_cast<uint8_t>(kind);
    battle.onCurrentField = 1;
    battle.watchMember = -1;
    if (gDirectorBattleChoice >= 1 && gDirectorBattleChoice <= 3) {
        DecideBattle(&battle, gDirectorBattleChoice);
    } else {
        StartBattle(&battle);
        while (battle.done == 0) WaitFrames(1);
    }
    ApplySceneLosses(battle);
    request->experienceTotal += battle.experience;
    request->goldTotal += battle.gold;
    request->turnsTotal += battle.turnsTaken;
    request->keyFlag = battle.keyFlag;
    request->rebuild = 1;
    int busy = 2;
    if (battle.result == RESULT_RETREAT) {
        busy = 3;
        if (request->stepBack) StepBackAfterRetreat(&battle);
    } else if (battle.result == RESULT_DEFEAT) {
        busy = 4;
        gGameOverFlag = 1;
    } else if (kind == BATTLE_STORY_GROUP) {
        const std::string place(DungeonName(gFieldState.dungeonIndex));
        const CharaRecord* enemy = GetRosterChara(kStoryEnemyRoster);
        const std::string name = enemy ? std::string(Cp932FieldText(enemy->personalName, kCharaNameSize)) : "";
        ChronicleFinalBattle(place.c_str(), name.c_str());
    }
    EndCommand(request, busy);
}

// --- A member leaves or goes over -----------------------------------------------------

bool IsStoryItem(int32_t id) {
    const uint16_t number = GetItemNumber(id);
    return (number >= 460 && number <= 464) || (number >= 478 && number <= 480);
}

// The story items the member wears go back to the party: into the bag while
// it holds fewer than 99 items, and into the stored valuables once it is
// full, so that none goes to a town's shop or is lost with the member.
void ReturnStoryItems(CharaRecord* rec) {
    for (int kind = 0; kind < kEquipSlotCount; ++kind) {
        const int32_t id = rec->equip[kind];
        if (id == kEmptySlot || !IsStoryItem(id)) continue;
        TakeOffEquipSlot(rec, kind);
        NotifyQuestEquipChange(rec, id);
        if (BeginBagList() < kBagLimit)
            AddBagItem(id);
        else
            AddStoredItem(id);
    }
}

// The member leaves the party for good: its story items come back, its
// roster entry is gone and stripped, and the slots behind it move up, each
// keeping the cell and facing of the unit that stood there.
void DropMember(int slot) {
    CharaRecord* rec = nullptr;
    const uint32_t index = TryGetPartyChara(slot, &rec);
    if (index == kPartySlotEmpty || !rec) return;
    ReturnStoryItems(rec);
    RemovePartyMember(slot);
    SetRosterGone(static_cast<int>(index), 1);
    for (int s = slot; s < kPartySlotCount - 1; ++s) {
        Unit(s).cell = Unit(s + 1).cell;
        Unit(s).facing = Unit(s + 1).facing;
    }
}

void RefillUnits() {
    SetupBattleUnits(gBattleKind.kind);
    BuildSideSlotLists();
    HideAllUnitSprites();
    ShowAllUnitSprites();
}

bool OnEdge(int cell, int direction) {
    const int row = cell / kBattleGridSize, column = cell % kBattleGridSize;
    switch (direction) {
    case DIR_WEST: return column == 0;
    case DIR_NORTH: return row == 0;
    case DIR_EAST: return column == kBattleGridSize - 1;
    default: return row == kBattleGridSize - 1;
    }
}

// The member turns its back and walks off through anything to the edge
// behind it (the other way when that side is closed). It leaves on reaching
// the edge whether or not that side is open: the way out of a scene is the
// script's to choose, and a scene hemmed in on both sides would otherwise
// keep its member walking for ever.
void WalkOff(int u) {
    BattleUnit& unit = Unit(u);
    int direction = OppositeDirection(unit.facing);
    if (!IsExitOpen(ExitSideOfDirection(direction))) direction = OppositeDirection(direction);
    unit.facing = static_cast<uint8_t>(direction);
    int edge = 0, steps = 0;
    if (!FindPathToEdge(u, direction, &edge, &steps, 1)) edge = unit.cell;
    for (int walks = 0; walks < kWalkLimit && !OnEdge(unit.cell, direction); ++walks) {
        const int before = unit.cell;
        ClearMoveGoals(u);
        QueueMoveGoal(u, edge);
        MoveAlongQueue(u, 1, 1);
        if (unit.cell == before) break;
    }
    HideUnitSprites(u);
    RetreatUnit(u);
    MarkUnitGone(u);
}

void MemberLeavesCommand(FieldSceneRequest* request) {
    BeginCommand(request, BATTLE_DIRECTOR_SCENE);
    const int u = request->unit;
    if (u >= kFirstPartyUnit && u < kFirstOpponentUnit && !IsUnitSlotEmpty(u)) {
        WalkOff(u);
        DropMember(u);
        RefillUnits();
        ApplyCast(*request);
        RedeployAllUnits();
        ShowAllUnitSprites();
    }
    EndCommand(request, 1);
}

// The member crosses to the group's side and stands at its front. With the
// other side (or the group) full there is no place to cross into: the
// command is reported done and the member stays.
void MemberDefectsCommand(FieldSceneRequest* request) {
    BeginCommand(request, BATTLE_DIRECTOR_SCENE);
    const int u = request->unit;
    EnemyGroup* group = nullptr;
    const bool groupTakesOne = GetEnemyGroup(gCurrentEnemyGroup, &group) && group->memberCount < kEnemyGroupMembers;
    if (u >= kFirstPartyUnit && u < kFirstOpponentUnit && !IsUnitSlotEmpty(u) && groupTakesOne) {
        const int direction = OppositeDirection(Unit(u).facing);
        int slot = kNoUnit;
        if (MoveUnitToOtherSide(u, &slot, 1)) {
            int cell = 0;
            if (FindFrontDeployCell(slot, direction, &cell)) {
                ClearMoveGoals(slot);
                QueueMoveGoal(slot, cell);
                MoveAlongQueue(slot, 1, 0);
            }
            Unit(slot).facing = static_cast<uint8_t>(direction);
            ShowUnitStanding(slot);
            CharaRecord* rec = nullptr;
            const uint32_t index = TryGetPartyChara(u, &rec);
            if (index != kPartySlotEmpty && rec) {
                AddEnemyGroupMember(group, *rec);
                DropMember(u);
            }
            RefillUnits();
            ApplyCast(*request);
        }
    }
    EndCommand(request, 1);
}

// --- A unit enters or falls ------------------------------------------------------------

void UnitEntersCommand(FieldSceneRequest* request) {
    BeginCommand(request, BATTLE_DIRECTOR_SCENE);
    const int u = request->unit;
    // A member the script has just added to the group stands on the field
    // first.
    if (u >= kFirstOpponentUnit && u < kFirstExtraUnit && IsUnitSlotEmpty(u)) AddGroupMemberUnit(u - kFirstOpponentUnit);
    if (IsValidUnit(u) && !IsUnitSlotEmpty(u)) {
        const BattleLocation& at = GetBattleLocation();
        const int d = (u >= kFirstOpponentUnit && u < kFirstExtraUnit ? at.partyFacing : at.groupDirection) & 3;
        const int side = OppositeDirection(d);
        BattleUnit& unit = Unit(u);
        int occupant = 0;
        if (GetOccupantAt(unit.cell, &occupant) && occupant == u) SetOccupant(kNoOccupant, unit.cell);
        PlaceUnitAtEdge(u, side);
        SetOccupant(u, unit.cell);
        ShowUnitSprite(u);
        int cell = 0;
        if (FindFrontDeployCell(u, side, &cell)) {
            ClearMoveGoals(u);
            QueueMoveGoal(u, cell);
            MoveAlongQueue(u, 1, 0);
        }
        unit.facing = static_cast<uint8_t>(d);
        unit.aimFacing = static_cast<uint8_t>(d);
        ShowUnitStanding(u);
    }
    EndCommand(request, 1);
}

void UnitFallsCommand(FieldSceneRequest* request) {
    BeginCommand(request, BATTLE_DIRECTOR_SCENE);
    const int u = request->unit;
    if (request->subCommand == 1 && IsValidUnit(u) && !IsUnitSlotEmpty(u)) {
        PlayBattleSe(11);
        SetUnitCollapsedPose(u);
        PlayUnitPicture(kFallPicture, u);
        HideUnitSprites(u);
        WaitFrames(1);
        AddFallenUnit(u, UnitChara(u));
        AddMournedUnit(u, UnitChara(u));
        MarkUnitGone(u);
        RedeployAllUnits();
        SortUnitSpriteDepth();
    } else if (request->subCommand == 3) {
        ShowAllUnitSprites();
    }
    EndCommand(request, 1);
}

// --- Between commands ----------------------------------------------------------------

void IdleFrame(FieldSceneRequest* request) {
    ServeRedeploy(*request);
    ServeBattleViewRequests();
    WaitFrames(1);
    if (request->busy == 0) SetDirectorState(MapDirectorCommand(request->commandWord));
}

void RunState(FieldSceneRequest* request) {
    switch (GetDirectorState()) {
    case DIRECTOR_BATTLE: BattleCommand(request); break;
    case DIRECTOR_MEMBER_LEAVES: MemberLeavesCommand(request); break;
    case DIRECTOR_MEMBER_DEFECTS: MemberDefectsCommand(request); break;
    case DIRECTOR_UNIT_ENTERS: UnitEntersCommand(request); break;
    case DIRECTOR_UNIT_FALLS: UnitFallsCommand(request); break;
    case DIRECTOR_FLYOVER: FlyoverCommand(request); break;
    case DIRECTOR_IDLE: IdleFrame(request); break;
    default: PoseCommand(request); break;
    }
}

void DirectorTask(void* argument) {
    const intptr_t generation = reinterpret_cast<intptr_t>(argument);
    FieldSceneRequest* request = gDirector.request;
    if (!request) return;
    ResetAllKeys();
    SetPointerNormal();
    BuildScene(BATTLE_DIRECTOR_SCENE);
    TakeBattleViewRedrawRequest();
    SetViewHideRequest(0);
    SetDirectorState(MapDirectorCommand(request->commandWord));
    while (Current(generation)) RunState(request);
}

void DirectorExit(void* argument) {
    if (reinterpret_cast<intptr_t>(argument) != gDirector.generation) return;
    TeardownBattleScene();
    gDirector.running = 0;
    gDirector.request = nullptr;
}

// --- The single-actor scene ------------------------------------------------------------

constexpr int kActorUnit = kFirstOpponentUnit;
constexpr int kActorStart = 8;   // row 0, column 8
constexpr int kActorGoal = 136;  // row 8, column 8

void ActorSceneTask(void* argument) {
    int32_t* flag = static_cast<int32_t*>(argument);
    BuildScene(BATTLE_ACTOR_SCENE);
    if (!IsUnitSlotEmpty(kActorUnit)) {
        int occupant = 0;
        const int old = Unit(kActorUnit).cell;
        if (GetOccupantAt(old, &occupant) && occupant == kActorUnit) SetOccupant(kNoOccupant, old);
        SetUnitCellAndFacing(kActorUnit, kActorStart, DIR_SOUTH);
        SetOccupant(kActorUnit, kActorStart);
        ClearMoveGoals(kActorUnit);
        QueueMoveGoal(kActorUnit, kActorGoal);
        ShowAllUnitSprites();
        MoveAlongQueue(kActorUnit, 1, 1);
    } else {
        ShowAllUnitSprites();
    }
    *flag = 1;
    while (*flag != 0) WaitFrames(1);
}

void ActorSceneExit(void* argument) {
    TeardownBattleScene();
    *static_cast<int32_t*>(argument) = 1;
}

}  // namespace

int gDirectorBattleChoice = 0;

void StartFieldSceneDirector(FieldSceneRequest* request) {
    gDirector.stop = 0;
    gDirector.redeploy = 0;
    gDirector.request = request;
    void* generation = reinterpret_cast<void*>(++gDirector.generation);
    gDirector.running = SpawnTask(DirectorTask, generation, DirectorExit, generation);
    if (!gDirector.running) std::fprintf(stderr, "scene director: no task slot is free; the scene is not staged\n");
}

void StopFieldSceneDirector() { gDirector.stop = 1; }
void RequestCastRedeploy() { gDirector.redeploy = 1; }
int IsFieldSceneDirectorRunning() { return gDirector.running; }
int MapDirectorCommand(int word) { return word >= 0 && word <= 43 ? word : DIRECTOR_POSE; }

int AddGroupMemberUnit(int i) {
    EnemyGroup* group = nullptr;
    if (!GetEnemyGroup(gCurrentEnemyGroup, &group) || i < 0 || i >= kSideUnitCount ||
        static_cast<uint32_t>(i) >= std::min<uint32_t>(group->memberCount, kEnemyGroupMembers))
        return 0;
    const int slot = kFirstOpponentUnit + i;
    if (!IsUnitSlotEmpty(slot)) return 0;
    BattleUnit& unit = Unit(slot);
    unit = BattleUnit{};
    Initiative(slot) = UnitInitiative{};
    unit.chara = &group->members[i];
    unit.team = TEAM_OTHER;
    unit.memberIndex = i;
    unit.takesPart = 1;
    unit.origin = ORIGIN_GROUP;
    unit.active = 1;
    unit.present = 1;
    const int partyFacing = GetBattleLocation().partyFacing & 3;
    int facing = 0, cell = 0;
    for (int tries = 0; tries < 4096; ++tries) {
        cell = RandomCellOnOppositeSide(partyFacing, &facing);
        if (IsCellUnclaimed(slot, cell)) break;
    }
    SetUnitCellAndFacing(slot, cell, facing);
    SetOccupant(slot, cell);
    AddToSideList(slot);
    return 1;
}

int StartActorScene(int32_t* flag) {
    *flag = 0;
    if (SpawnTask(ActorSceneTask, flag, ActorSceneExit, flag)) return 1;
    std::fprintf(stderr, "scene director: no task slot is free; the actor scene is not staged\n");
    *flag = 1;
    return 0;
}
