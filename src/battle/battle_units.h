// Filling the unit slots: the party, the enemy group and the guests at the
// start of a battle, the command each unit starts with, units created,
// changed, moved to the other side or taken off the field during it, and
// the ranking queries that propose targets.
#pragma once

#include <cstdint>

#include "gamedata/chara.h"

// The slots for the battle kind: the party from its five slots, the
// opponents from the current enemy group (kinds 0-10 and 16), the guests
// into the extra slots; then, except in kinds 2 and 6, the appearance
// copying of template flag 0x80.
void SetupBattleUnits(int kind);
void LoadOpponentUnits();

// The three command-derivation steps.
void DerivePartyCommands();
void DeriveOpponentCommands();
void DeriveExtraCommands();
void DeriveAllCommands();
// 16 for a unit held by a condition, 3 for one that leaves at once, 2 for
// a pack animal or one whose feared kind stands against it; else 255.
int ConditionCommand(int u);

// The record behind a slot: the party member's, the group member's, the
// guest copy, or the battle's own spare record for a slot with none.
CharaRecord* SlotRecord(int slot);

// Creates a unit of the template at the level in the slot (summons,
// splits, calls for help); 0 when the slot is not free.
int CreateUnit(int templateType, int slot, int level, int noSmoke);
int TransformUnit(int templateType, int slot, int level);
void ResetUnitInPlace(int slot);
int MoveUnitToOtherSide(int u, int* newSlot, int takesPart);
void RemoveUnit(int u);
void RetreatUnit(int u);
void DefeatUnit(int u, CharaRecord* chara);
void MarkUnitGone(int u);
// The first empty slot of the range, -1 none.
int FirstEmptySlot(int first, int last);

// --- Ranking queries -------------------------------------------------------------
// Each fills the candidate buffer with present, taking-part enemies of the
// subject (255: no side filter) and answers the count.

int RankLowestHp(int subject);
int RankHighestMp(int subject);
int RankOtherSex(int subject);
int RankBestLikedMembers(int subject);
int RankFearedKind(int subject);
int RankNotFlying(int subject);
int RankDefending(int subject);
int GetCandidate(int i);
int CandidateCount();
// The nearest candidate to the unit (the first in buffer order on a tie);
// kNoUnit when the buffer is empty.
int NearestCandidate(int unit);
