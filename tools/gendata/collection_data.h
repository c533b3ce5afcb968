// The sample collections: Data/Zukan.dat, one encyclopedia record per named
// character template (record n describes template n; unnamed templates
// leave their record empty), and Data/EvFtMk.dat, one footprint record per
// side event of the sample Event.dat. Both in the exact layouts the game
// reads (meta/collection_records.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/chara.h"
#include "meta/collection_records.h"

// Deterministic, from the templates the generator writes.
std::vector<ZukanRecord> BuildZukanRecords(const std::vector<CharaTemplate>& templates);
std::vector<EvFtMkRecord> BuildEvFtMkRecords(const std::vector<CharaTemplate>& templates);

// Writes both files under `root` (the Data folder must exist) and makes the
// exchange folders ev_regi and ev_trade. False with a message in *error.
bool WriteCollectionData(const std::string& root, std::string* error);
