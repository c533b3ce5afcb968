// Meeting adventurers: when the party meets a group of adventurers the
// battle field is laid out around it as for a battle, both sides appear,
// and the player deals with the other party's leader through a small menu
// on the battle's command bar: ask it to join, talk, fight, look at it with
// an insight spell, charm it, or go. The meeting ends with the character
// joining, a battle on the same field, or the other party going its way.
//
// The encounter and the talk are tasks; RunEncounterWithTalk (with the
// wandering groups) starts the encounter and waits for it.
#pragma once

#include <cstdint>

#include "battle/battle_request.h"

struct CharaRecord;

inline constexpr int32_t kNewAdventurer = 0xFFFF;

enum EncounterOutcome : int32_t { ENCOUNTER_JOINED = 1, ENCOUNTER_FIGHT = 3, ENCOUNTER_LEFT = 6 };

struct EncounterRequest {
    int32_t metRosterIndex = kNewAdventurer;  // the met adventurer's roster entry, or none
    CharaRecord* met = nullptr;               // the group's first member (changes stay in the group)
    int32_t outcome = 0;                      // EncounterOutcome
    int32_t charmFailed = 0;                  // a charm that did not take turned the talk into a fight
    int32_t talkDone = 0;                     // set by the talk's exit
    BattleRequest battle{};                   // the fight after the talk (kind 2)
    int32_t done = 0;                         // set by the encounter's exit, the battle scene torn down
};

enum TalkState : int32_t {
    TALK_MENU = 0,
    TALK_RECRUIT = 1,
    TALK_TALK = 2,
    TALK_FIGHT = 3,
    TALK_INSIGHT = 4,
    TALK_CHARM = 5,
    TALK_LEAVE = 6,
};

// Spawns the encounter task; the caller waits for done.
void StartEncounter(EncounterRequest* request);
void RunEncounterTask(void* request);
void StartEncounterTalk(EncounterRequest* request);
void RunEncounterTalk(void* request);

// --- The rules of the talk ------------------------------------------------------------

// The average of the record's affinity toward the party's members.
int GetAffinityToParty(const CharaRecord* chara);
// The hero's charm - the character's + its affinity to the party + 20.
int GetTalkScore(const CharaRecord* met);
// The character will not be asked: its affinity toward a member is 10 or
// less, or (with more than the hero in the party) its average is 50 or less.
int IsTalkBlocked(const CharaRecord* met);

// A member able to cast an insight (effect 40) or charm (effect 27) spell:
// the first castable spell, readable scroll or tool usable as a scroll.
enum TalkAbility : int { ABILITY_INSIGHT = 0, ABILITY_CHARM = 1 };
struct TalkAbilitySource {
    uint8_t kind = 0;   // 17 spell, 16 scroll, 32 tool; 0 none
    int32_t slot = -1;  // 0-7 within the spell-and-scroll or the tool slots
};
struct TalkMemberRow {
    int32_t rosterIndex = -1;
    CharaRecord* chara = nullptr;
    int32_t canInsight = 0;
    int32_t canCharm = 0;
    TalkAbilitySource insight;
    TalkAbilitySource charm;
};
// Fills the five rows by party slot; the counts of able members.
void FillTalkMemberTable(TalkMemberRow rows[5], int* insightCount, int* charmCount);

// One line: the met character's in the balloon under the top bar, a
// member's over its panel; waits until the window closes. Nothing for an
// empty text.
void ShowTalkLine(const char* text, int memberSlot, int fromMet);

// The talk's state, for the tests.
TalkState GetTalkState();
