// Placeholder marks in stored texts and their expansion.
//
// Scenario texts, event lines, facility and battle messages, chronicle
// entries and the ending's epilogue hold full-width symbols (★, ●, △, ○, the
// circled digits ...) standing for names known only during play. Texts that
// carry marks are two-byte characters from their first byte, so a mark is
// recognised only at an even byte offset (or right after an earlier match):
// the trail byte of one character and the lead byte of the next never
// spell a mark.
//
// The texts are zero-terminated Shift-JIS heap strings allocated with new[]
// and owned by the caller; a function that rewrites one delete[]s the old
// string and stores an exact-size new[] copy of the result through the
// caller's pointer. A null *text is left alone. The length passed is the
// number of bytes to examine (strlen in practice); it never reaches past the
// terminator, and bytes after it are kept unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gamedata/roster.h"

// A new[] copy of the text with its terminator, for the functions below.
char* NewHeapText(std::string_view text);

// Every occurrence of the mark (up to 20 bytes, usually one two-byte symbol)
// becomes the replacement; after a match the walk goes on behind the whole
// mark. An empty mark matches nothing; a null replacement inserts nothing.
void ReplaceMarkInText(size_t length, char** text, const char* mark, const char* replacement);

// The prologue's and the ending's party marks: ★ the name of roster entry 0
// (the player character), ● entry 1, △ entry 4, ○ the plural "達" when the
// party has two or more members and nothing otherwise.
void ExpandPartyNameMarks(size_t length, char** text);

// The marks of the epilogue written for roster entry rosterIndex: the
// circled digits ① to ⑬ and the pairs ★⑥, ☆⑥, ◎⑥, ★⑦, ★⑨, drawing towns,
// regions and dungeons of the world being played with Rand() where the
// mark asks for a random one. A place that has no record (no world built
// yet, a dungeon number beyond the world's dungeons, no flagged town)
// inserts nothing. ⑩ is the last dungeon of all worlds before the final one.
// The partners and remembered towns are the ending's links (gEpilogueLinks).
void ExpandEpilogueMarks(size_t length, char** text, int rosterIndex);


// Town flag-word bits that ☆⑥ and ◎⑥ choose by.
inline constexpr uint32_t kTownFlagStarMark = 0x02;
inline constexpr uint32_t kTownFlagCircleMark = 0x40;

// The decimal text of a 16-bit value into out (at least kNumberTextSize
// bytes). fullWidth: full-width digits ０-９ without the sign; otherwise the
// plain digits with a space in front when their count is odd, so the number
// fills whole two-byte cells.
inline constexpr size_t kNumberTextSize = 11;
void FormatNumberText(int16_t value, char* out, int fullWidth);

// CR LF pairs standing at even byte offsets (lines of a two-byte text), and
// CR LF pairs at any offset. A null text counts 0.
uint16_t CountWideTextLines(const char* text);
uint16_t CountTextCrLf(const char* text);
