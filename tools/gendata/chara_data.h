// The sample Chara.dat: 400 character templates, record n of type n.
//
// Ordinary monsters grow stronger with their tier (the level band an
// encounter table should place them in); the persons and creatures that the
// game's rules know by number get the kinds, families and flags those rules
// expect: the two heroes, the Dana folk, the town adventurers and other
// one-of-a-kind characters, the story's foes 214-227, the spirits, the form
// pairs, the generic kinds 324-341 and the rest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/chara.h"

// The 400 templates, in type order. Deterministic.
std::vector<CharaTemplate> BuildCharaTemplates();

// The file image: the records back to back, 51,200 bytes.
std::vector<uint8_t> EncodeCharaDat(const std::vector<CharaTemplate>& templates);

// The tier (1-23) of an ordinary monster, the level band its strength suits;
// 0 for every other type. For the encounter tables.
int CharaMonsterTier(int type);

// Writes Data/Chara.dat under `root` (the Data folder must exist). False with
// a message in *error when the file cannot be written.
bool WriteCharaData(const std::string& root, std::string* error);
