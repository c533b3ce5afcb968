// The sample scenarios data\Sina00.dat ... and the encounter tables they
// name.
//
// Each sample is a complete small adventure: a title, a prologue, scenario
// texts, the preset characters, four worlds of 3-5 place groups joined as a
// tree of links, one fairy town, one dungeon entered from a town, a special
// world (world 3) and nine event lines with simple scripts. Together they use
// every link kind 1-5, both hero genders, both kinds of special world and
// worlds of 3, 4 and 5 groups.
#pragma once

#include <string>
#include <vector>

#include "worldgen/encounter_table.h"
#include "worldgen/scenario.h"

inline constexpr int kSampleScenarioCount = 3;

// Sample scenario n (0 to kSampleScenarioCount - 1). Deterministic.
Scenario BuildSampleScenario(int n);

// The encounter table written under a sample's table name, variant i, for
// a place of world `world` (0-3): every row's candidates are ordinary
// monsters of Chara.dat below the row's level. Candidates 0-2 are plain, of
// tiers a hero who meets the row at any difficulty has reached; candidates
// 3 and 4, which only the harder difficulties draw, are a tier above them
// (candidate 3 also in the farther worlds' first rows); candidate 3 of some
// rows only appears at night and candidate 4 of some higher rows only once.
std::vector<EncounterRow> BuildSampleEncounterTable(int variant, int world, bool capitalArea);
// Whether an encounter file of the samples is the one of the capital's area.
bool IsCapitalAreaTable(const std::string& name);
// The world (0-3) of the places an encounter file of the samples serves.
int EncounterTableWorld(const std::string& name);

// Every encounter table file name the samples use (without the folder).
std::vector<std::string> SampleEncounterFileNames();

// Writes data\Sina00.dat ... and the encounter tables under root/Data (the
// folder must exist). False with a message in *error.
bool WriteScenarioData(const std::string& root, std::string* error);
