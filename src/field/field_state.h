// The field state: the saved record of where the party is and what runs.
//
// The game mode, the current scene and the game-over flag are words of this
// record (it is saved whole with a slot); they are reached through
// gGameMode, gCurrentScene and gGameOverFlag, which read and write those
// words in place.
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

#pragma pack(push, 1)
struct FieldState {
    int32_t firstWord;        // 0 at program start; nothing else uses it
    int32_t gameMode;
    int32_t currentScene;
    int32_t gameOverFlag;
    int32_t fieldKind;
    int32_t reserved20;
    int32_t overlandX;
    int32_t overlandY;
    int32_t overlandFacing;
    uint8_t siteKind;         // 0 nothing, 1 town, 2 dungeon under the party
    int32_t townIndex;
    int32_t reserved41;
    int32_t townX;
    int32_t townY;
    int32_t townFacing;
    int32_t dungeonIndex;
    int32_t floor;
    int32_t reserved65;
    int32_t dungeonX;
    int32_t dungeonY;
    int32_t dungeonFacing;
    uint8_t reserved81[12];
};
#pragma pack(pop)

VM5_CHECK_RECORD(FieldState, 93);
VM5_CHECK_OFFSET(FieldState, gameMode, 4);
VM5_CHECK_OFFSET(FieldState, currentScene, 8);
VM5_CHECK_OFFSET(FieldState, gameOverFlag, 12);
VM5_CHECK_OFFSET(FieldState, townIndex, 37);
VM5_CHECK_OFFSET(FieldState, dungeonFacing, 77);

extern FieldState gFieldState;
// Index of the world being played, 0-3; saved after the field state.
extern int32_t gCurrentWorld;

inline PackedInt32<&gFieldState, 4> gGameMode;
inline PackedInt32<&gFieldState, 8> gCurrentScene;
inline PackedInt32<&gFieldState, 12> gGameOverFlag;
