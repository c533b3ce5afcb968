/*
 * Runs the field scene as a task that repeats one step per frame. A step reads the command left by
 * the input task and advances the clock for a move. It then sends place, feature and menu commands
 * through a wrapper that pauses the route task, and runs either the step results or a menu's
 * pending action. gFieldCommand is the shared state: input handlers fill it, later stages read it,
 * and each stage resets its own part. The loop ends on game over, title or ending, then sets the
 * exit flags of the input, route and mini-map tasks.
 */
#include "field/field_task.h"

#include "camp/camp_menu.h"
#include "camp/sub_screen.h"
#include "town/facility_visit.h"
#include "camp/map_screen.h"
#include "events/event_slots.h"
#include "events/field_triggers.h"
#include "events/story_sage.h"
#include "field/camp_map_effects.h"
#include "field/dungeon_moves.h"
#include "field/field_input.h"
#include "field/field_dialogs.h"
#include "field/field_route.h"
#include "field/field_sounds.h"
#include "field/field_story_hooks.h"
#include "field/field_state.h"
#include "field/field_view.h"
#include "field/gate_opening.h"
#include "field/mini_map.h"
#include "field/party_cell_meetings.h"
#include "field/step_events.h"
#include "field/wandering_groups.h"
#include "field/overland_moves.h"
#include "field/town_moves.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "gamedata/story_flags.h"
#include "meta/save_slots.h"
#include "meta/system_data.h"
#include "platform/input_manager.h"
#include "platform/sound_manager.h"
#include "platform/task.h"
#include "ui/hud_bars.h"
#include "ui/message_window.h"
#include "ui/mouse_pointer.h"
#include "ui/prompt_window.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

// Set on entering a place and after a facility visit. RunStepResults runs the held events once
// while it is set, then clears it.
int gFieldEventRequest = 0;
int gFieldSideEventRequest = 0;
// An item code picked in the camp menu. RunPendingFieldAction runs it after the menu step and
// always resets it to 0xFFFF.
uint16_t gPendingFieldAction = 0xFFFF;

namespace {

constexpr uint16_t kNoFieldAction = 0xFFFF;
// Clock units per moved step: 10 on the overland, 2 in towns and dungeons.
constexpr int kOverlandStepCost = 10;
constexpr int kPlaceStepCost = 2;
constexpr int kFairyTownType = 5;
constexpr int kMessageLayoutLow = 5;

// The records the field shares with its input and route tasks; they live
// as long as the field task.
FieldInputRecord gInput{};
// Its active flag is lowered around work that must not take a route step and raised again after.
FieldRouteRecord gRoute{};
// Its address goes to the mini-map. It is set to 1 when the field task ends.
int gMiniMapExit = 0;

void NoOp(void*) {}

bool GameLost() { return gGameOverFlag != 0; }

// The hand-over wrapper of place, feature and menu commands.
void RunWrapped(FieldRouteRecord* route, void (*handler)()) {
    // Keys are reset and the route is paused before the handler, so held input or a route step
    // cannot reach it. The pointer is set back to normal on both sides of the handler.
    ResetAllKeys();
    SetPointerNormal();
    route->active = 0;
    handler();
    route->active = 1;
    SetPointerNormal();
}

void WaitWhileSet(const int* flag) {
    while (*flag) WaitFrames(1);
}

// Runs the step events again while they answer 2 (the party was moved back);
// each 1 in a dungeon changes the floor. The last code.
int RepeatStepEvents() {
    int code = STEP_MOVED_BACK;
    while (code == STEP_MOVED_BACK) {
        // Each pass sets moved, so the events treat the party's return as a step. A STEP_OVER in a
        // dungeon changes the floor and ends the loop, because the code is no longer
        // STEP_MOVED_BACK.
        gFieldCommand.moved = 1;
        code = RunStepEvents();
        if (code == STEP_OVER && gFieldState.fieldKind == FIELD_DUNGEON) {
            gFieldCommand.code = PLACE_TO_FLOOR;
            ChangeFieldPlace();
        }
    }
    return code;
}

bool StopsStep(int code) { return code == STEP_STOP || code == STEP_OVER; }

// An encounter check and the repeat it may cause: true when the step stops.
bool EncounterStops(int (*check)()) {
    // After a moved-back result, the final code of the repeated step events decides instead.
    int code = check();
    if (code == STEP_MOVED_BACK) code = RepeatStepEvents();
    return StopsStep(code) || GameLost();
}

// Hides the view and waits until the slots took every request.
void RunHeld(int (*runHeld)()) {
    HideFieldView();
    while (!runHeld()) WaitFrames(1);
    ShowFieldView();
}

void FieldTask(void*) {
    // The hero's appearance is marked seen first. The command, the requests and the pending action
    // are reset before the input, route and mini-map tasks start.
    if (CharaRecord* hero = GetRosterChara(0)) MarkZukanSeen(hero->templ.type, hero->templ.appearance);
    gFieldCommand = FieldCommand{};
    gFieldCommand.cls = CMDCLASS_NONE;
    gFieldCommand.code = CODE_NONE;
    gFieldEventRequest = 0;
    gFieldSideEventRequest = 0;
    gPendingFieldAction = kNoFieldAction;
    StartFieldView();
    gInput = FieldInputRecord{};
    gInput.code = FIELDCMD_NONE;
    StartFieldInputTask(&gInput);
    gRoute = FieldRouteRecord{1, 0};
    StartRouteTask(&gRoute);
    gMiniMapExit = 0;
    StartMiniMap(&gMiniMapExit);
    ClearFieldEnemyGroups();
    // Input is active only during the frame wait, so no command can arrive while a step runs. The
    // first step runs before any wait.
    gInput.active = 0;
    RunFieldStep(&gInput, &gRoute);
    while (!IsFieldSceneOver()) {
        gInput.active = 1;
        WaitFrames(1);
        gInput.active = 0;
        RunFieldStep(&gInput, &gRoute);
    }
    // After the exit flags and the stops, one more frame passes before the task returns.
    StopFieldView();
    gInput.exitFlag = 1;
    gRoute.exitFlag = 1;
    gMiniMapExit = 1;
    StopHudBars();
    StopEventSlotTasks();
    WaitFrames(1);
}

}  // namespace

void StartFieldTask() { SpawnTask(FieldTask, nullptr, NoOp, nullptr); }

// Game over comes first: it sets the scene and mode to game over and ends the loop. Otherwise only
// the title or ending scene ends it.
int IsFieldSceneOver() {
    if (GameLost()) {
        gCurrentScene = SCENE_GAMEOVER;
        gGameMode = MODE_GAMEOVER;
        return 1;
    }
    return gCurrentScene == SCENE_TITLE || gCurrentScene == SCENE_ENDING;
}

void RunFieldStep(FieldInputRecord* input, FieldRouteRecord* route) {
    // The route is paused while the command is read and the clock advances.
    route->active = 0;
    ReadFieldCommand(input);
    AdvanceFieldClock();
    route->active = 1;
    // Captured before dispatch, because DispatchFieldCommand resets cls to CMDCLASS_NONE.
    const bool menu = gFieldCommand.cls == CMDCLASS_MENU;
    DispatchFieldCommand(route);
    // An ending reached during dispatch skips the rest of the step and leaves moved as it was.
    if (gCurrentScene == SCENE_ENDING) return;
    // The step's clock may have ended the party's protective effect.
    ShowEffectExpired();
    route->active = 0;
    if (menu)
        RunPendingFieldAction();
    else
        RunStepResults();
    route->active = 1;
    // moved is cleared only when the step ended normally. It stays set on ending or game over.
    if (gCurrentScene != SCENE_ENDING && !GameLost() && gFieldCommand.moved) gFieldCommand.moved = 0;
}

void ReadFieldCommand(FieldInputRecord* input) {
    // The flag is cleared before acting, so each command is used once.
    if (!input->hasCommand) return;
    input->hasCommand = 0;
    const int code = input->code;
    // Menu codes map in order: FIELDCMD_CAMP+k becomes MENU_CAMP+k, so FIELDCMD_CAMP+2 becomes 66
    // (MENU_MAP). Menu commands leave kindCode unchanged.
    if (code >= FIELDCMD_CAMP && code <= FIELDCMD_MENU_D) {
        gFieldCommand.cls = CMDCLASS_MENU;
        gFieldCommand.code = static_cast<uint8_t>(MENU_CAMP + (code - FIELDCMD_CAMP));
        return;
    }
    const bool move = code >= FIELDCMD_LEFT && code <= FIELDCMD_DOWN;
    const bool act = code >= FIELDCMD_ACT && code <= FIELDCMD_DESCEND;
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_OVERLAND:
        gFieldCommand.kindCode = KIND_CODE_OVERLAND;
        if (move) RunOverlandMove(code);
        if (act) RunOverlandAct(code);
        break;
    case FIELD_DUNGEON:
        gFieldCommand.kindCode = KIND_CODE_DUNGEON;
        if (move) RunDungeonMove(code);
        if (act) RunDungeonStairs(code);
        break;
    case FIELD_TOWN:
        gFieldCommand.kindCode = KIND_CODE_TOWN;
        if (move) RunTownMove(code);
        // Only in a town does FIELDCMD_LEAVE reach a handler. An unknown field kind handles no
        // command.
        if (act || code == FIELDCMD_LEAVE) RunTownAct(code);
        break;
    default:
        break;
    }
}

int FieldStepCost() { return gFieldState.fieldKind == FIELD_OVERLAND ? kOverlandStepCost : kPlaceStepCost; }

void AdvanceFieldClock() {
    // Only a step that moved costs time.
    if (!gFieldCommand.moved) return;
    uint32_t cost = static_cast<uint32_t>(FieldStepCost());
    // The sum is taken in 64 bits so it cannot wrap. Example: overland, clock 595, next phase at
    // 600: 595+10=605 >= 600, so nightfall.
    const bool nightfall = uint64_t(gGame.clock) + cost >= gGame.nextPhase600;
    if (nightfall && gFieldState.fieldKind == FIELD_TOWN) {
        const TownRecord* town = GetTownRecord(gFieldState.townIndex);
        // In a town of type 5, nightfall also adds daysPerMonth whole days to the cost.
        if (town && town->type == kFairyTownType) cost += uint32_t(gGame.daysPerMonth) * kDayLength;
    }
    AdvanceTime(cost, 1);
    UpdateCalendar();
    if (nightfall) LowerMoraleAtNightfall();
    // Night groups are removed while the phase is at most 1. The weapon class is refreshed because
    // the phase may have changed.
    if (gGame.phase <= 1) RemoveNightGroups();
    SetFieldWeaponClass();
}

void LowerMoraleAtNightfall() {
    // Covers the five party slots. Empty slots and slots with no record are skipped, and only
    // members whose conditions are 0 lose 1 morale.
    for (int slot = 0; slot < 5; ++slot) {
        CharaRecord* rec = nullptr;
        const uint32_t member = TryGetPartyChara(slot, &rec);
        if (member == kPartySlotEmpty || !rec) continue;
        if (rec->conditions == 0) AdjustRosterMorale(static_cast<int>(member), -1, 200);
    }
}

void SetFieldItemClass() {
    // The location of the last battle set-up follows the field kind; no
    // battle has its own record of it yet.
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_OVERLAND:
    case FIELD_TOWN: SetItemLocationClass(3); break;
    case FIELD_DUNGEON: SetItemLocationClass(5); break;
    default: break;
    }
}

void SetFieldWeaponClass() {
    // Overland and town share class 7 while the phase is at most 1 and 9 after that. Dungeons use
    // 3, and an unknown kind leaves the class as it was.
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_OVERLAND:
    case FIELD_TOWN: SetWeaponLocationClass(gGame.phase <= 1 ? 7 : 9); break;
    case FIELD_DUNGEON: SetWeaponLocationClass(3); break;
    default: break;
    }
}

void DispatchFieldCommand(FieldRouteRecord* route) {
    switch (gFieldCommand.cls) {
    case CMDCLASS_PLACE: RunWrapped(route, ChangeFieldPlace); break;
    case CMDCLASS_FEATURE: RunWrapped(route, EnterFieldFeature); break;
    case CMDCLASS_MENU: RunWrapped(route, RunFieldMenuCommand); break;
    // Moves and the no-command case both end here: the move is finished and the three markers are
    // refreshed.
    default:
        FinishFieldMove();
        RefreshGiftEventMarker();
        UpdateTownNpcMarker();
        UpdateQuestNpcMarker();
        break;
    }
    // Reset on every class so the next step does not repeat the command.
    gFieldCommand.cls = CMDCLASS_NONE;
}

void FinishFieldMove() {
    // The origin is always updated. The step sound and the rebuild happen only for a moved step,
    // and the caller waits until the rebuild ends.
    UpdateFieldViewOrigin();
    if (gFieldCommand.moved) {
        PlayStepSound();
        RebuildFieldView();
        while (IsFieldViewRebuilding()) WaitFrames(1);
    }
    gFieldCommand.code = CODE_NONE;
}

void ChangeFieldPlace() {
    const int code = gFieldCommand.code;
    // Town, dungeon and floor changes auto-save before the kind changes. The overland auto-saves
    // only at the end, after markers and origin are updated. A floor change does not re-read the
    // event requests.
    switch (code) {
    case PLACE_TO_OVERLAND:
        gCurrentScene = gFieldState.fieldKind = FIELD_OVERLAND;
        gFieldEventRequest = HasEventAt102();
        gFieldSideEventRequest = HasSideEventAt102();
        break;
    case PLACE_TO_TOWN:
        AutoSave();
        gCurrentScene = gFieldState.fieldKind = FIELD_TOWN;
        gFieldEventRequest = HasEventAt102();
        gFieldSideEventRequest = HasSideEventAt102();
        break;
    case PLACE_TO_DUNGEON:
        AutoSave();
        gCurrentScene = gFieldState.fieldKind = FIELD_DUNGEON;
        gFieldEventRequest = HasEventAt102();
        gFieldSideEventRequest = HasSideEventAt102();
        break;
    case PLACE_TO_FLOOR:
        AutoSave();
        gCurrentScene = gFieldState.fieldKind = FIELD_DUNGEON;
        break;
    default:
        // An unknown code returns before any clearing, and moved is not set.
        gFieldCommand.code = CODE_NONE;
        return;
    }
    ClearFieldEnemyGroups();
    gFieldCommand.moved = 1;
    ClearFieldRoutes();
    RefreshGiftEventMarker();
    UpdateTownNpcMarker();
    UpdateQuestNpcMarker();
    UpdateFieldViewOrigin();
    if (code == PLACE_TO_OVERLAND) AutoSave();
    gFieldCommand.code = CODE_NONE;
}

void EnterFieldFeature() {
    switch (gFieldCommand.code) {
    case FEATURE_CELL_CHANGE: {
        const DungeonRecord* dungeon = GetDungeonRecord(gFieldState.dungeonIndex);
        // The request carries the dungeon kind (0 with no record), the target cell and the party's
        // facing. The step waits until done is set, then auto-saves.
        GateOpenRequest request{dungeon ? static_cast<int32_t>(dungeon->kind) : 0, gFieldCommand.targetX,
                                gFieldCommand.targetY, gFieldState.dungeonFacing, 0};
        StartGateOpening(&request);
        while (!request.done) WaitFrames(1);
        AutoSave();
        break;
    }
    case FEATURE_FACILITY: {
        FacilityVisitRecord request{};
        request.kindCode = gFieldCommand.kindCode;
        request.commandClass = gFieldCommand.cls;
        request.commandCode = gFieldCommand.code;
        request.buildingSlot = gFieldCommand.targetX;
        request.facilityBit = gFieldCommand.targetY;
        StartFacilityVisit(&request);
        while (!request.done) WaitFrames(1);
        // An ending reached in the facility returns at once and leaves the command code set.
        if (gCurrentScene == SCENE_ENDING) return;
        gFieldEventRequest = HasEventAt102();
        gFieldSideEventRequest = HasSideEventAt102();
        break;
    }
    case FEATURE_NO_ENTRY: {
        NoticeRecord notice;
        StartEnterNotice(&notice);
        WaitWhileSet(&notice.running);
        break;
    }
    case FEATURE_NO_EXIT: {
        NoticeRecord notice;
        StartLeaveNotice(&notice);
        WaitWhileSet(&notice.running);
        break;
    }
    // FEATURE_LOCK_OPENED and unknown codes only clear the code.
    default: break;
    }
    gFieldCommand.code = CODE_NONE;
}

void RunFieldMenuCommand() {
    switch (gFieldCommand.code) {
    case MENU_CAMP: {
        SetFieldWeaponClass();
        gCurrentScene = SCENE_SUBSCREEN;
        SetFieldItemClass();
        SetPartyBarStats();
        HideFieldView();
        WaitFrames(1);
        ScreenRequest request{};
        request.itemCode = -1;
        // Remembered so that a world change during the camp leads to a full settle.
        const int world = gCurrentWorld;
        RunSubScreen(StartCamp, &request);
        SetPartyBarNormal();
        ShowFieldView();
        // A fall in the other world woke the party at the sage's: the view
        // starts over where it stands, as after the battle's fall.
        if (gCurrentWorld != world && gGameOverFlag == 0 && gGameMode != MODE_TITLE) SettleFieldAfterStoryMove();
        SetFieldWeaponClass();
        // The scene goes back to the field kind only if the camp left it as the subscreen.
        if (gCurrentScene == SCENE_SUBSCREEN) gCurrentScene = gFieldState.fieldKind;
        if (gGameMode == MODE_TITLE) break;
        const int item = request.itemCode;
        // -1 means no item. 220 runs at once with the camp's argument and result. 261 becomes
        // pending only if the called adventurer is ready. Every other code becomes pending
        // unchanged.
        if (item == -1) {
            gPendingFieldAction = kNoFieldAction;
        } else if (item == 220) {
            RunCampKeyUse(request.itemArg, request.resultCode);
        } else if (item == 261) {
            if (IsCalledAdventurerReady())
                gPendingFieldAction = 261;
            else
                SayNobodyCame(request.itemArg);
        } else {
            gPendingFieldAction = static_cast<uint16_t>(item);
        }
        break;
    }
    case MENU_MAP: {
        // The map screen restores the exact scene it replaced, not the field kind.
        const int scene = gCurrentScene;
        gCurrentScene = SCENE_SUBSCREEN;
        SetFieldItemClass();
        HideFieldView();
        WaitFrames(1);
        ScreenRequest request{};
        RunSubScreen(StartMapScreen, &request);
        SetPartyBarNormal();
        ShowFieldView();
        if (gCurrentScene == SCENE_SUBSCREEN) gCurrentScene = scene;
        break;
    }
    case MENU_SAVE: {
        // Said only once the slot is written, and a failure said as such.
        const int saved = SaveSlotAll(gGame.player, gGame.saveSlot, 0);
        OpenPromptWindow(saved ? "セーブしました。" : "セーブできませんでした。", 0, 0);
        WaitForConfirm(GetMessageWaitFrames(), PROMPT_WINDOW, 0, nullptr);
        ClosePromptWindow();
        break;
    }
    default: break;
    }
    gFieldCommand.code = CODE_NONE;
}

namespace {

// In the marked area's world the conjunction cell turns into terrain 44 in
// the calendar's double-name month and back into sea in every other month,
// once each way.
void UpdateConjunctionCell() {
    // Runs only while story flag kind 240 is set and the party is in the marked area, and only for
    // a cell on the map. The On/Off checks make each change happen once per month switch.
    if (!TestStoryFlagByKind(240) || !IsInMarkedArea()) return;
    const int x = gGame.conjunctionX, y = gGame.conjunctionY;
    if (!gWorldMap.OnMap(x, y)) return;
    if (gGame.month == gGame.doubleMonth) {
        if (IsConjunctionCellOn()) return;
        MarkTile65To119At(x, y);
        gWorldMap.SetTerrain(x, y, 44);
        MarkConjunctionCellOn();
    } else {
        if (IsConjunctionCellOff()) return;
        gWorldMap.SetTerrain(x, y, 30);
        ClearWorldCellAndRetile(x, y);
        MarkConjunctionCellOff();
    }
}

}  // namespace

int RunStepEvents() {
    int code = STEP_NOTHING;
    if (gFieldCommand.moved) {
        // After the surface hook, the pit, stairs, trap and chest events run in that order, and
        // the first code other than STEP_NOTHING stops the rest.
        RunSurfaceCellHook();
        int (*const events[])() = {RunPitEvent, RunStairsEvent, RunTrapEvent, RunChestEvent};
        for (auto event : events) {
            code = event();
            if (code != STEP_NOTHING) break;
        }
        if (code == STEP_STORY_CHEST && !GameLost()) RunChestStoryScene();
    }
    // Runs on every step, moved or not.
    UpdateConjunctionCell();
    return code;
}

void RunStepResults() {
    const bool moved = gFieldCommand.moved != 0;
    int c1 = RunStepEvents();
    // A STEP_OVER in a dungeon changes the floor before anything else.
    if (c1 == STEP_OVER && gFieldState.fieldKind == FIELD_DUNGEON) {
        gFieldCommand.code = PLACE_TO_FLOOR;
        ChangeFieldPlace();
    }
    int c2 = STEP_NOTHING;
    if (c1 == STEP_MOVED_BACK) c2 = RepeatStepEvents();
    if (StopsStep(c1) || StopsStep(c2) || GameLost()) return;

    // Thanks to short-circuiting, RollEventStarts and the trigger run only on moved steps with no
    // request pending. The roll always comes before the trigger.
    if (gFieldEventRequest || (gFieldCommand.moved && (RollEventStarts(), RaiseEventTrigger(101, 0)))) {
        RunHeld(RunHeldEvents);
        gFieldEventRequest = 0;
    }
    if (GameLost()) return;
    bool side = gFieldSideEventRequest != 0;
    // A pending side request skips the slot step, the roll and the trigger.
    if (!side && gFieldCommand.moved) {
        StepSideEventSlots();
        RollSideEventStarts();
        side = RaiseSideEventTrigger(101, 0) != 0;
    }
    if (side) {
        RunHeld(RunHeldSideEvents);
        gFieldSideEventRequest = 0;
    }
    if (GameLost()) return;

    int storyHook = 0;
    if (gFieldCommand.moved) PollStoryTriggers();
    // A pending story scene runs even on a step that did not move.
    if (GetPendingStoryScene()) RunPendingStoryScene(0, nullptr);
    if (gFieldCommand.moved) {
        CheckLetterDelivery();
        if (IsPartyOnSageCell()) RunSageScene();
        if (IsQuestMeetingDue()) RunQuestMeetingScene();
        storyHook = CheckStoryStepHook();
    }
    // Before the goddess scene, the step waits for a key.
    if (AreStatNumbersHiddenHook()) {
        WaitForAnyKey(0);
        RunGoddessScene();
    }
    (void)moved;
    const bool skipEncounters = gFieldCommand.moved && storyHook != 0;
    if (!skipEncounters) {
        // In the joining dungeon the step ends here, which also skips the quarrel and the sensing.
        if (gFieldState.fieldKind == FIELD_DUNGEON && gFieldState.dungeonIndex == JoiningDungeonIndex()) return;
        const TownRecord* town = GetTownRecord(gFieldState.townIndex);
        // A town with no record or an unchanged record has no encounters.
        const bool quietTown = gFieldState.fieldKind == FIELD_TOWN && (!town || town->changed == 0);
        if (gFieldCommand.moved && !quietTown) {
            if (EncounterStops(CheckMeetingAfterPartyMove)) return;
            if (EncounterStops(CheckMeetingAfterGroupsMove)) return;
        }
    }
    if (gFieldCommand.moved) {
        // Runs on moved steps that were not stopped by an event, story step or encounter.
        CheckMemberQuarrel();
        SenseSurroundings();
    }
}

void RunPendingFieldAction() {
    switch (gPendingFieldAction) {
    case 261: {
        int out = 0;
        // The step events repeat only when the meeting succeeded and reported the party moved
        // back.
        if (MeetCalledAdventurer(&out) && out == STEP_MOVED_BACK) RepeatStepEvents();
        break;
    }
    case 275: LayRainbowBridge(); break;
    case 278: RevealHiddenTownGate(); break;
    case 276: {
        int state = 1;
        StartItemScene276(&state);
        while (state != 0) WaitFrames(1);
        break;
    }
    case 277: {
        int state = 1;
        StartItemScene277(&state);
        bool boarded = false;
        while (state != 0) {
            // The view is hidden once, the first time the state reaches 2. In that case the party
            // steps forward on the overland before the view is shown again.
            if (state == 2 && !boarded) {
                boarded = true;
                HideFieldView();
            }
            WaitFrames(1);
        }
        if (boarded) StepForwardOverland();
        ShowFieldView();
        break;
    }
    default: break;
    }
    // Reset before the ambush check, so the action never runs twice.
    gPendingFieldAction = kNoFieldAction;
    // The ambush is checked after every menu action, but not during the ending or after game over.
    if (gGameMode != MODE_ENDING && !GameLost() && IsSleepAmbushPending()) {
        if (RunSleepAmbushBattle() == STEP_MOVED_BACK) RepeatStepEvents();
    }
}

int WaitForCastleGateScene() {
    // state[0] stays nonzero while the scene runs. At 3 the view is shown and at 4 it is hidden,
    // and state[1] equal to 1 is the result.
    int state[2] = {1, 0};
    HideFieldView();
    StartCastleGateScene(state);
    while (state[0] != 0) {
        if (state[0] == 3) ShowFieldView();
        if (state[0] == 4) HideFieldView();
        WaitFrames(1);
    }
    ShowFieldView();
    return state[1] == 1;
}

void RunDungeonStoryScene(int which) {
    int state = 1;
    // which equal to 1 picks the first scene and any other value the second. The view is hidden
    // while the state is 2 and shown again when the scene ends.
    if (which == 1)
        StartDungeonStoryScene1(&state);
    else
        StartDungeonStoryScene2(&state);
    while (state != 0) {
        if (state == 2) HideFieldView();
        WaitFrames(1);
    }
    ShowFieldView();
}
