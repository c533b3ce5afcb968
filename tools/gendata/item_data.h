// The weapon and item tables of the sample data set: Data/Weapon.dat (500
// weapons and armour) and Data/item.dat (400 spells, scrolls and items),
// in the exact 176-byte layouts the game reads.
//
// Names and descriptions are full-width Shift-JIS. Values grow with the
// level, and the fields the game tests are filled so that every path meets
// data: ranged weapons, banes, elements, built-in spells, wards, effect
// places, unsellable pieces, scrolls, potions and the story items. The data
// also holds the rules the new-game distribution relies on to end (few
// unsellable pieces per level, enough sellable ones for the deep placement,
// the special and story numbers where the distribution expects them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/item_tables.h"

std::vector<WeaponRecord> BuildWeaponTable();  // kWeaponCount records, record n numbered n
std::vector<ItemRecord> BuildItemTable();      // kItemCount records, record n numbered n

// The raw file images: the records back to back, no header.
std::vector<uint8_t> EncodeWeaponDat(const std::vector<WeaponRecord>& table);
std::vector<uint8_t> EncodeItemDat(const std::vector<ItemRecord>& table);

// Writes Data/Weapon.dat and Data/item.dat under `root` (the Data folder
// must exist). False with a message in *error when a file cannot be written.
bool WriteItemTables(const std::string& root, std::string* error);
