// The ending: when the last scenario line has told its story, the epilogue
// movie, the ending text and the chronicle of the journey roll, every
// character the party came to know gets a card with its fate, the staff
// texts roll, and the player may save the completed scenario as cleared,
// which unlocks the options of later new games. A last movie leads back to
// the title.
//
// The scene is a director task over a stage number (1 → 2 → 8 → 3 → 4, then
// 5 → 6 when the player saves, and 7); the workers of a stage move it on.
// The fates are worked out by the functions below, which the tests call
// directly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/roster.h"

enum EndingStage : int16_t {
    ENDING_EPILOGUE_MOVIE = 1,
    ENDING_TEXT = 2,
    ENDING_FATES = 3,
    ENDING_STAFF_ROLL = 4,
    ENDING_CONFIRM = 5,
    ENDING_FINAL_SAVE = 6,
    ENDING_CLOSING_MOVIE = 7,
    ENDING_CHRONICLE = 8,
};

inline constexpr uint8_t kNoFate = 255;

// Per roster entry: its spouse, the one it loves without return, and whether
// it has been taken as somebody's spouse (255 none).
struct EndingFates {
    uint8_t spouse[kRosterCount];
    uint8_t love[kRosterCount];
    uint8_t chosen[kRosterCount];
};
extern EndingFates gEndingFates;

// 4, or 5 once the relic outcome found companion 4 rescued from cause 5;
// back to 4 whenever an ending begins.
extern uint8_t gCompanion4Rescue;

// The codes of the fate cards for companions 4, 5, 7 and 8 who became
// another character.
inline constexpr uint8_t kFateCodeEnd = 255;
// The roster index a fate code stands for.
int FateRosterIndex(int code);

// The first relic the party holds decides who comes back.
void ApplyRelicOutcome();
// Spouses and loves of every character: the tables back to none, the
// hero's spouse among the story companions, then the other couples and the
// loves; the epilogue marks' partner links follow them.
void WorkOutFates();
// The hero's spouse among companions 4, 5, 7 and 8 (setting its story
// flag); -1 none.
int ChooseHeroSpouse();
// 1 when the hero is promised to companion 4 or 5.
int IsHeroPromised();
// The cards in order, ending with kFateCodeEnd.
std::vector<uint8_t> BuildFateSequence();
// The fate line of a card with its ■ filled (the epilogue marks not yet
// expanded); the draws it needs are made as its rules are reached.
// `named`, when given: the text names a character of the story ("■の消息を
// たどる。" with the name in place of ■).
std::string FateText(int code, bool* named = nullptr);
// A card's fate line, its marks expanded, as the card shows it: 26 bytes a
// line, a closing mark kept on the line it closes (as the message window
// and the prologue keep it: "余念がない" and its "。" are never parted by a
// name's length). A fate a name or a place went into (`named`) is broken at
// its phrases where a name's length would make the wrap cut a word ("…王国
// にて、健 / 在。"), the names given kept whole; a fixed fate ("その後、彼を
// 見たものはいない。") is wrapped as it stands.
inline constexpr int kFateLineBytes = 26;
std::string FateLineAsShown(std::string_view expanded, bool named, const std::vector<std::string_view>& names = {});
// 1 when the character of the card died: its portrait plays to the end.
int IsFateDeath(int code);
// The portrait movie's number for the card.
int FatePortraitNumber(int code);
// ".\GRAPHIC\MOVE\endc" + three digits + ".avi".
std::string FatePortraitPath(int code);

// The writes of a completed scenario: the slot saved as cleared, with the
// player's statistics (the ending counted, the weapon mastery earned) and the
// endings reached in the same commit, so that the slot's own copy of the
// record holds them too and what the ending unlocks stands with it. 1 when
// the slot was saved (a save decided but not yet wholly in place is one: the
// next start finishes it); 0 when it was not, and then nothing is recorded
// as completed (the slot's entry and the player's record stay as they were).
// *failure gets the line to show.
int SaveCompletedScenario(std::string* failure);

// The scene; *runningFlag is cleared when it has returned to the title.
void StartEndingScene(int* runningFlag);
// The stage the scene is at (negative once it is over).
int GetEndingStage();
