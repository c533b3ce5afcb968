// The sample Data/Vel1004b: the 100 names of dungeon keys, 20 bytes each,
// Shift-JIS and NUL-padded, in the layout the game reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The 100 names (Shift-JIS), all distinct, each at most 18 bytes.
std::vector<std::string> BuildKeyNames();

// The 2,000-byte file image of those names.
std::vector<uint8_t> EncodeKeyNames(const std::vector<std::string>& names);

// Writes Data/Vel1004b under `root` (the Data folder must exist). False with
// a message in *error when the file cannot be written.
bool WriteKeyNameData(const std::string& root, std::string* error);
