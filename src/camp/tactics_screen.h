// The tactics screen ("作戦"): each member's place in the battle formation
// on the centre 8 x 8 cells of the battle grid and its standing order, the
// marching order, the hero's talks with a member (which may start an
// event), and the log of what the party heard in towns.
#pragma once

#include <cstdint>
#include <string>

#include "camp/sub_screen.h"

// Standing orders of a member's tactics.
enum TacticsMode : uint8_t {
    TACTICS_NONE = 0,
    TACTICS_ATTACK = 1,  // "攻撃"
    TACTICS_AUTO = 2,    // "警戒"
    TACTICS_DEFEND = 3,  // "防御"
    TACTICS_GUARD = 4,   // "防衛", with the member it guards
};
inline constexpr uint32_t kTacticsUnset = 0xFFFF;

// The key (1-5) of the member being edited; -1 when the screen opens.
extern int32_t gTacticsMember;
// The heard-message log entry shown last; kept between visits.
extern int32_t gInfoLogIndex;

// The request's resultCode: 1 when a talk started a side event, 2 a
// scenario event.
void StartTacticsScreen(ScreenRequest* request);

// The member the hero talked to last (party slot).
void SetCampTalkChoice(int slot);
int GetCampTalkChoice();

// mode := mode; for mode 4 with setTarget 1 the target becomes the member
// in party slot guardSlot; otherwise an unset target becomes the member
// itself.
void SetPartyTactics(int slot, int mode, int guardSlot, int setTarget);
// The formation column and row of a battle-grid cell (columns and rows 4-11
// are the formation's 0-7).
void SetFormationCell(int slot, int cell);
// An unset formation place becomes (3, 3); a member on a place an earlier
// member holds moves to the first free of (x, y-1), (x, y+1), (x, y-2),
// (x, y+2), then the same one column back; it stays when none is free.
void ResolveFormationOverlaps();

// What the member of the party slot says on a topic (1 about itself, 2 about
// its companions, 3 about the adventure), in its own manner of speech.
// `unspoken`, when given: the text before it went through the partner's
// manner of speech.
std::string CampTalkText(int slot, int topic, std::string* unspoken = nullptr);
