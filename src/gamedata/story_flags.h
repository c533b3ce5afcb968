// Story flags: 160 one-bit marks in the game record (gGame.storyFlags) that
// remember what the story has done and what the generated world holds.
// Flag n is bit n % 8 of byte n / 8; a new game starts with all of them clear
// until the world build sets its own.
//
// Flag numbers come from data and from the world's marker character, so every
// operation checks the number: one outside 0-159 is never set or cleared and
// tests as clear, and nothing outside the 20 flag bytes is ever touched.
#pragma once

#include <cstdint>

inline constexpr int kStoryFlagCount = 160;

// The flag numbers that more than one place shares.
enum StoryFlag : int {
    STORYFLAG_CASTLE_GATE = 0,        // side events may start from now on
    STORYFLAG_SPOUSE_FIRST = 16,      // 16-19: the hero's spouse at the ending
    STORYFLAG_SPOUSE_LAST = 19,
    STORYFLAG_AREA_SEA = 47,          // the special area's water is a sea
    STORYFLAG_AREA_FIRST = 50,        // 50-59: the world's special-area kind
    STORYFLAG_AREA_LAST = 59,
    STORYFLAG_SPHINX_SOLVED = 60,
    STORYFLAG_GRAIL_TAKEN = 61,
    STORYFLAG_STRAIT_CROSSED = 62,
    STORYFLAG_TAVERN_TALK_63 = 63,    // tavern lines said once per game
    STORYFLAG_TAVERN_TALK_64 = 64,
    STORYFLAG_TAVERN_TALK_65 = 65,
    STORYFLAG_TAVERN_TALK_67 = 67,
    STORYFLAG_CONJUNCTION_ON = 70,    // the conjunction cell, once it changed:
    STORYFLAG_CONJUNCTION_OFF = 71,   // exactly one of these two is set
};

void SetStoryFlag(int n);
void ClearStoryFlag(int n);
// 1 when flag n is set, else 0.
int TestStoryFlag(int n);

// The flag of a special-area kind: kinds 0-6 map to 52, 53, 50, 51, 54, 56,
// 55, kind 240 to 57 and 241 to 58; any other kind is tested as the flag of
// that number.
int TestStoryFlagByKind(int kind);
// Sets flag n when n > 0: the world's marker character ('2' = 50 ... ':' = 58).
void SetStoryFlagIfPositive(int n);
// Clears the special-area flags 50-59.
void ClearAreaFlags();

int IsStoryFlag0Set();
void SetStoryFlag0();
int IsStoryFlag47Set();
int IsSphinxSolved();
void SetSphinxSolved();
int IsGrailTaken();
void SetGrailTaken();
int IsStraitCrossed();
void SetStraitCrossed();
int IsTavernTalk63Done();
void SetTavernTalk63Done();
int IsTavernTalk64Done();
void SetTavernTalk64Done();
int IsTavernTalk65Done();
void SetTavernTalk65Done();
int IsTavernTalk67Done();
void SetTavernTalk67Done();
int IsConjunctionCellOn();
int IsConjunctionCellOff();
// Set one of the pair and clear the other.
void MarkConjunctionCellOn();
void MarkConjunctionCellOff();

// Story queries over the roster, the item instances and the generated worlds
// with their dungeons. RosterStateIs and RosterCauseIs are defined with the
// roster (roster.cpp), GetRosterNameForEnding and FirstRelicIs in
// story_flags.cpp, the world queries with the world records
// (worldgen/story_queries.cpp).

// The state (byte 24) or sub-state (byte 25) of roster entry `index` is v.
int RosterStateIs(int index, int v);
int RosterCauseIs(int index, int v);
// The character name of the entry's record; for entries 4, 5, 7 and 8 whose
// record's template is no longer 30, 315, 369 and 370 respectively, the
// entry's true name from its header. The text is copied into a shared buffer
// (valid until the next call) and always ends in a NUL, also when the field
// in the record fills its 19 bytes.
const char* GetRosterNameForEnding(int index);
// Looks for an instance of the relics 280, 281, 282, 283, 284 in that order;
// the first one found answers whether k is its position 0-4. With none of
// them made, whether k is 255.
int FirstRelicIs(int k);
// 1 when the world being played is the first world whose per-world marker
// is '9'.
int IsInMarkedArea();
// The total dungeon count of all worlds is a + 3.
int IsDungeonCountPlus3(int a);
// The name of the dungeon whose index is the total dungeon count minus 3
// (empty when there is none), in a shared buffer valid until the next call.
const char* GetDungeonNameCountMinus3();
