// The scenes that frame play: the opening movie before the title, the
// prologue when the title starts a game, and the game over after a defeat.
// Each is a director task watching a stage number and starting worker
// tasks when it changes.
#pragma once

#include <string>
#include <string_view>

// The opening movie, skipped by a click or Enter; then MODE_TITLE.
void StartLogoScene(int* runningFlag);

// The prologue of the game in the current slot: backdrop, its text scrolling
// up, its movie, and for a game saved before a "ゲーム開始" button and a line
// on the time passed. *runningFlag is cleared when it has ended.
void StartPrologue(int* runningFlag);

// The prologue's text, its party's names filled in, as the prologue shows
// it: 48 bytes a line, a closing mark kept on the line it closes, broken at
// its phrases where a name's length would make the wrap cut a word; the
// names of the moment are kept whole: the hero's, and those the prologue
// of the first world put in (PrologueNames of its stored map and castle).
std::string PrologueTextAsShown(std::string_view text);

// The game-over picture and text; then MODE_TITLE.
void StartGameOverScene();

// The game-over text for a world's second name (Shift-JIS, NUL-ended within
// `size` bytes): the name loses its last two characters (4 bytes), and
// nothing is left of a shorter one.
std::string GameOverText(const char* secondName, size_t size);

// "あれから、N年が過ぎた。" (or months, days) for a clock of the calendar;
// empty when less than a day has passed or the calendar is empty.
std::string TimePassedLine(uint32_t clock, uint32_t dayLength, uint32_t daysPerMonth, uint32_t monthsPerYear);
