// The field scene: the party on the overland map, dungeon floors and town
// maps, one step per frame. The field task reads one command a frame from
// the input task (or the click-to-move route), moves the party by the rules
// of the current field kind, advances the clock, runs what follows a step
// in a fixed order, and hands over to the camp, the facilities, the events
// and the battle, waiting for each frame by frame.
#pragma once

#include <cstdint>

// Shared with the input task: the field sets `active` only while it waits
// for its next frame; the input task then leaves one command.
struct FieldInputRecord {
    int32_t active;
    int32_t hasCommand;
    uint8_t code;      // FieldCommandCode
    int32_t exitFlag;
};

// Shared with the route task: 0 while a step or a hand-over runs.
struct FieldRouteRecord {
    int32_t active;
    int32_t exitFlag;
};

enum FieldCommandCode : uint8_t {
    FIELDCMD_LEFT = 0,
    FIELDCMD_UP = 1,
    FIELDCMD_RIGHT = 2,
    FIELDCMD_DOWN = 3,
    FIELDCMD_ACT = 16,
    FIELDCMD_ASCEND = 17,
    FIELDCMD_DESCEND = 18,
    FIELDCMD_LEAVE = 31,
    FIELDCMD_CAMP = 32,
    FIELDCMD_MENU_A = 33,
    FIELDCMD_MAP = 34,
    FIELDCMD_SAVE = 35,
    FIELDCMD_MENU_D = 36,
    FIELDCMD_NONE = 255,
};

// What a step's events and encounter checks answer.
enum StepResult : uint8_t {
    STEP_NOTHING = 0,
    STEP_OVER = 1,       // the party left the cell (fall, stairs, a battle result)
    STEP_MOVED_BACK = 2, // a retreat: the step events run again at the new cell
    STEP_STORY_CHEST = 224,
    STEP_GAME_LOST = 240,
    STEP_STOP = 255,
};

// Arrival requests of the two event systems, kept until the step results
// run them.
extern int gFieldEventRequest;
extern int gFieldSideEventRequest;
// The item used in camp whose effect happens on the field; 0xFFFF none.
extern uint16_t gPendingFieldAction;

// Spawns the field task (started by the scene dispatcher for every game).
void StartFieldTask();

// The parts of the loop, in the order a step runs them.
int IsFieldSceneOver();
void RunFieldStep(FieldInputRecord* input, FieldRouteRecord* route);
void ReadFieldCommand(FieldInputRecord* input);
void AdvanceFieldClock();
void DispatchFieldCommand(FieldRouteRecord* route);
void FinishFieldMove();
void ChangeFieldPlace();
void EnterFieldFeature();
void RunFieldMenuCommand();
void RunStepResults();
int RunStepEvents();
void RunPendingFieldAction();
void SetFieldItemClass();
void SetFieldWeaponClass();
void LowerMoraleAtNightfall();
// The time units of one step in the current field kind.
int FieldStepCost();

// Field-side waits on the scenes the field hands over to. The castle gate:
// 1 when the scene took the party into the castle grounds.
int WaitForCastleGateScene();
// The story scene (1 or 2) before the story dungeon.
void RunDungeonStoryScene(int which);
