// Two small screens over the battle, opened from the command phase: the
// belongings screen, on which the player looks at a member's arms, spells,
// scrolls and tools without changing anything, and the use screen, on which
// the player picks the spell, scroll or tool a member is to use in its next
// turn. The use screen offers only what the member can use now and refuses,
// with a message, what cannot happen again in this battle: a second clone,
// a spirit already summoned, a second marked cell.
#pragma once

#include <cstdint>

struct CharaRecord;

struct BelongingsRequest {
    CharaRecord* chara = nullptr;
    int32_t running = 0;  // cleared by the screen's exit
    int32_t refresh = 0;  // set by the caller with another member; the screen rebuilds
    int32_t quit = 0;     // set by the caller: the screen ends at its next frame
};

enum UseScreenMode : uint8_t { USE_MAGIC = 2, USE_ITEMS = 3 };

struct UseRequest {
    int32_t item = -1;  // an instance id, or a spell number for an innate spell; -1 none
    int32_t slot = -1;  // the row 0-7 within the group; -1 none
    CharaRecord* chara = nullptr;
    int32_t running = 0;
    uint8_t mode = USE_MAGIC;
    int32_t quit = 0;  // set by the caller: the screen ends without a choice
};

// Spawn the screen's task; without a free task slot the request ends at
// once (running 0, nothing chosen).
void StartBattleBelongingsScreen(BelongingsRequest* request);
void StartBattleUseScreen(UseRequest* request);

// What the use screen decides, for tests: whether row r (0-7) of the
// group can be used now, and the refusal message of a use the battle cannot
// allow again (null when it may go on).
int CanUseRowNow(const CharaRecord* rec, int mode, int row);
const char* UseRefusal(const CharaRecord* rec, int mode, int row);
