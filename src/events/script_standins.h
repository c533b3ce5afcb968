// Stand-ins for the screens the event scripts open that later work builds:
// the recruiting question and the party arrangement, the character's
// profile card, the letter dialog and the battle's visual effects. Each keeps the interface the scripts
// call and does the least the script relies on; the town, the field
// meetings and the battle replace them.
#pragma once

#include <cstdint>

struct CharaRecord;

// The opening hours and the yes/no prompt are the town's.
#include "town/facility_visit.h"

// Asks "仲間に加えますか？" with yes and no: 1 when the character joins. A full
// party cannot take it (the arrangement screen comes with the meetings):
// the answer is then 0. Only from a task.
int RecruitCharacterFlow(int occurrence, int staged, int lowWindow, const CharaRecord* speaker, int unused1,
                         int unused2);
// The scenario twin: 1 joins, 0 declined.
int AskEventMember(int reason, int flag, int value, const CharaRecord* speaker, int* out, int* out2);

// The profile card of a character who speaks over a facility: nothing yet.
void ShowCharaProfile(const CharaRecord* chara, int hidden, int unused);
void CloseCharaProfile();

// Shows the letter's body in the message window and waits for the
// confirmation. Only from a task.
void ShowLetterDialog(int letterId);

// A battle visual effect of an action code between two units: nothing is
// drawn until the battle's effects exist.
void PlayScriptEffect(int actionCode, int firstUnit, int secondUnit);
