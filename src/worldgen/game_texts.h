// The texts of a new game kept beside its save slot: every scenario text
// with this game's names filled in, and the prologue. The new-game build
// composes them and keeps them pending in memory; the game's first save
// writes them in the same commit as the slot's parts, so a build or a first
// save that fails never leaves them beside an older game in that slot. The
// prologue screen and the ending read them back.
//
// Files, for player p and slot s of the game record (gGame):
//   save\vel1PPSS3Ic   scenario text I (I printed with as many digits as it
//                      has: text 12 of player 2, slot 5 is vel10205312c)
//       +0 int N      the text's length including its terminating NUL
//       +4 N bytes    the expanded text, Shift-JIS, NUL-terminated
//   save\vel1PPSS19c   the prologue
//       +0 int        the scenario's prologue value
//       +4 int N      the prologue's length including its NUL
//       +8 N bytes    the prologue text; its ★ stays for the prologue screen
//
// Texts have no fixed size: they grow as their names need.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The game paths of the files of the running game's player and slot.
std::string ScenarioTextPath(int index);
std::string ProloguePath();

// The name marks of scenario texts, each replaced throughout the text in
// this order: ○１-○４ the world names, □１-□４ the worlds' second names, ■
// the castle, △ ▽ ▲ ▼ the last dungeon of worlds 1-4, ①-⑧ roster entries
// 2, 3, 6, 4, 5, 7, 8, 9, ⑨-⑬ entries 1, 37-40 (a disguised newcomer by the
// name it keeps in its header), and ★ the hero, unless `keepHero`.
std::string ExpandTextMarks(std::string_view text, bool keepHero = false);
inline std::string ExpandScenarioText(std::string_view text) { return ExpandTextMarks(text); }

// A file of the pending texts: its name after the slot's "vel1PPSS" and its
// whole image.
struct PendingGameText {
    std::string suffix;  // "3Ic" or "19c"
    std::vector<uint8_t> bytes;
};

// Expands every text of the scenario's text table (each stored with its NUL,
// or empty) and keeps the files pending, replacing any pending text files.
void StageScenarioTexts(const std::vector<std::string>& texts);
// Keeps the prologue file pending.
void StagePrologueFile(int value, std::string_view text);

// The pending files, in the order they are to be written (empty once a save
// has taken them or they were discarded).
const std::vector<PendingGameText>& PendingGameTexts();
// Drops them: the build or the first save they were made for failed, or
// another game takes the running game's place.
void DiscardPendingGameTexts();
// Writes the pending files beside the running game's slot as one commit of
// their own, for a build that has no save (tools, tests), and drops them. 1
// when they are in place (or none were pending); 0 when not, said on
// standard error.
int WritePendingGameTexts();

// Readers. Each returns 1 on success; 0 when the file is missing, shorter
// than asked, or its length field cannot be right. A file still pending is
// read from memory: the game just built sees its own texts before its first
// save has written them.
int ReadScenarioTextLength(int* length, int index);  // -1 stored first
// n bytes from offset 4 into *buffer (resized to n).
int ReadScenarioText(std::string* buffer, int n, int index);
// The whole text, without its NUL, checked against the length field.
int ReadWholeScenarioText(int index, std::string* text);

int ReadPrologueValue(int* value);
int ReadPrologueLength(int* length);
int ReadPrologueText(int n, std::string* buffer);
