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

inline LeI32& gGameMode = gFieldState.gameMode;
inline LeI32& gCurrentScene = gFieldState.currentScene;
inline LeI32& gGameOverFlag = gFieldState.gameOverFlag;
