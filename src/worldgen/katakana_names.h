// Made-up katakana names: kingdoms and capitals the scenario leaves open,
// towns, dungeons, regions and generated characters.
//
// A name is built syllable by syllable from small tables with occasional
// two-character sounds and long-vowel marks, every choice drawn from the
// game's one random stream, so a name is fixed by the stream position at
// which it is made.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Mode 0 makes dungeon and region names, mode 1 (harder, fewer sounds)
// kingdoms, capitals, towns and characters. A mode above 1 counts as 0.
enum KatakanaNameMode : int {
    KATAKANA_MODE_PLACE = 0,
    KATAKANA_MODE_PERSON = 1,
};

// Writes n full-width characters, 2 * n Shift-JIS bytes (lead byte first),
// into out; no terminator. The caller clears its field first and appends its
// own suffix after the written bytes. n <= 0 writes nothing.
//
// A name never starts with "ン" or "ー", never has "ー" after "ー" or "ン",
// never holds the same character twice in a row and never has "ン" right
// after "ウ" or "マ". In mode 1 a syllable at the last position is one of
// ア ニ ナ ミ マ ラ ム ン.
void BuildRandomKatakanaName(char* out, int mode, int n);

// The same name as a string of 2 * n bytes.
std::string MakeRandomKatakanaName(int mode, int n);

// Whether a made-up name (its katakana only, Shift-JIS) is an everyday
// word rather than a name: "コンマ" (a comma), "キー" (a key), "パンダ". The
// generators draw such a name again, as they do a name that clashes with
// another: a lair called "コンマの迷宮" reads as a joke.
bool ReadsAsCommonWord(std::string_view katakana);
