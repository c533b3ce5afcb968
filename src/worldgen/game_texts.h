// The texts of a new game kept beside its save slot: every scenario text
// with this game's names filled in, and the prologue. The new-game build
// writes them; the prologue screen and the ending read them back.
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

// Writes scenario text `index` (the text without its NUL). 1 on success; 0
// when the file cannot be written (said on standard error).
int WriteScenarioText(std::string_view text, int index);
// Expands and writes every text of the scenario's text table (each stored
// with its NUL, or empty); the results are not looked at.
void SaveScenarioTexts(const std::vector<std::string>& texts);

// Readers. Each returns 1 on success; 0 when the file is missing, shorter
// than asked, or its length field cannot be right.
int ReadScenarioTextLength(int* length, int index);  // -1 stored first
// n bytes from offset 4 into *buffer (resized to n).
int ReadScenarioText(std::string* buffer, int n, int index);
// The whole text, without its NUL, checked against the length field.
int ReadWholeScenarioText(int index, std::string* text);

int WritePrologueFile(int value, std::string_view text);
int ReadPrologueValue(int* value);
int ReadPrologueLength(int* length);
int ReadPrologueText(int n, std::string* buffer);
