// The field state: the saved record of where the party is and what runs.
//
// The game mode, the current scene and the game-over flag are words of this
// record (it is saved whole with a slot); gGameMode, gCurrentScene and
// gGameOverFlag name those words.
#pragma once

#include <cstdint>

#include "platform/codec.h"

// The requested scene.
enum GameMode : int32_t {
    MODE_NONE = -1,  // no request pending
    MODE_BOOT = 0,
    MODE_LOGO = 500,
    MODE_ENDING = 2000,
    MODE_TITLE = 3000,
    MODE_GAME = 6000,
    MODE_GAMEOVER = 10000,
    MODE_QUIT = 0xFFFF,
};

// What runs now. While the field itself runs, the scene holds the FieldKind.
enum SceneCode : int32_t {
    SCENE_LOGO = 500,
    SCENE_ENDING = 2000,
    SCENE_TITLE = 3000,
    SCENE_SUBSCREEN = 5000,
    SCENE_FIELD = 6000,
    SCENE_BATTLE = 9000,
    SCENE_GAMEOVER = 10000,
};

enum FieldKind : int32_t {
    FIELD_OVERLAND = 6000,
    FIELD_DUNGEON = 7000,
    FIELD_TOWN = 8000,
};

struct FieldState {
    LeI32 firstWord;        // 0 at program start; nothing else uses it
    LeI32 gameMode;
    LeI32 currentScene;
    LeI32 gameOverFlag;
    LeI32 fieldKind;
    LeI32 reserved20;
    LeI32 overlandX;
    LeI32 overlandY;
    LeI32 overlandFacing;
    uint8_t siteKind;         // 0 nothing, 1 town, 2 dungeon under the party
    LeI32 townIndex;
    LeI32 reserved41;
    LeI32 townX;
    LeI32 townY;
    LeI32 townFacing;
    LeI32 dungeonIndex;
    LeI32 floor;
    LeI32 reserved65;
    LeI32 dungeonX;
    LeI32 dungeonY;
    LeI32 dungeonFacing;
    uint8_t reserved81[12];
};

VM5_CHECK_RECORD(FieldState, 93);
VM5_CHECK_OFFSET(FieldState, gameMode, 4);
VM5_CHECK_OFFSET(FieldState, currentScene, 8);
VM5_CHECK_OFFSET(FieldState, gameOverFlag, 12);
VM5_CHECK_OFFSET(FieldState, townIndex, 37);
VM5_CHECK_OFFSET(FieldState, dungeonFacing, 77);

extern FieldState gFieldState;
// Index of the world being played, 0-3; saved after the field state.
extern int32_t gCurrentWorld;

// Directions of a step and of the facings.
enum StepDirection : int { STEP_WEST = 0, STEP_NORTH = 1, STEP_EAST = 2, STEP_SOUTH = 3 };

// What the overland cell under the party holds.
enum SiteKind : uint8_t { SITE_NONE = 0, SITE_TOWN = 1, SITE_DUNGEON = 2 };

// The field kind as a command records it.
enum FieldKindCode : uint8_t { KIND_CODE_OVERLAND = 0, KIND_CODE_TOWN = 1, KIND_CODE_DUNGEON = 2 };

enum FieldCommandClass : uint8_t {
    CMDCLASS_MOVE = 0,
    CMDCLASS_PLACE = 16,
    CMDCLASS_FEATURE = 32,
    CMDCLASS_MENU = 64,
    CMDCLASS_NONE = 255,
};

// Codes of CMDCLASS_PLACE and CMDCLASS_FEATURE; a move's code is its kind
// code, a menu command's 64-68.
enum FieldCommandCodeValue : uint8_t {
    PLACE_TO_OVERLAND = 16,
    PLACE_TO_TOWN = 17,
    PLACE_TO_DUNGEON = 18,
    PLACE_TO_FLOOR = 19,
    FEATURE_CELL_CHANGE = 32,   // a gate in front of the party opens
    FEATURE_LOCK_OPENED = 33,
    FEATURE_FACILITY = 34,
    FEATURE_NO_ENTRY = 35,
    FEATURE_NO_EXIT = 36,
    MENU_CAMP = 64,
    MENU_A = 65,
    MENU_MAP = 66,
    MENU_SAVE = 67,
    MENU_D = 68,
    CODE_NONE = 255,
};

// The command of the current step (not saved).
struct FieldCommand {
    uint8_t kindCode;   // FieldKindCode the command was read in, or of the place entered
    uint8_t cls;        // FieldCommandClass
    uint8_t code;
    int32_t targetX;    // the cell of a feature command
    int32_t targetY;
    int32_t moved;      // 1 once this step moved the party (or changed the place)
};
extern FieldCommand gFieldCommand;

// The world the mini-map was drawn for; the field writes the old world into
// it when the party crosses into another world.
extern int gMiniMapWorld;

// The field kind's command code: 0 overland, 1 town, 2 dungeon.
int FieldKindCodeOf(int fieldKind);

// 1 while the party is in a dungeon of kind 2, where the clock stands still.
int IsTimeStandingStill();

// The party's cell on the map of the current field kind.
void GetPartyPosition(int* x, int* y);

inline LeI32& gGameMode = gFieldState.gameMode;
inline LeI32& gCurrentScene = gFieldState.currentScene;
inline LeI32& gGameOverFlag = gFieldState.gameOverFlag;
