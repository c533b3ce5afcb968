// The prologue of a new game: a morning scene at the castle of the first
// world, a sentence on the lands around it or on the island it lies on, and
// the scenario's own introduction with this game's names filled in. Composed
// once by the new-game build while the current world map is world 0's, and
// kept as the prologue file (game_texts.h); the prologue screen shows it and
// puts the hero's name where the text keeps ★.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct WorldMapRecord;

// What the prologue says of the current world map's regions: the two most
// common region kinds (kind 2 left out), the most common land name of each
// and the compass cell (0-8, north-west first) where each name lies.
struct PrologueStats {
    int kind1 = 0, kind2 = 0;
    int name1 = 0, name2 = 0;
    int cell1 = 0, cell2 = 0;
};
PrologueStats ComputePrologueStats();

// The parts, each appended to *text. The morning text sets *confused to its
// first draw (1: the hero wakes confused).
void PrologueMorningText(std::string* text, int* confused);
void PrologueGeography(std::string* text, const PrologueStats& stats);
void PrologueIsland(std::string* text);
// The whole prologue with the scenario's intro (its marks expanded, ★ kept).
std::string ComposePrologueText(std::string_view intro);

// The names of the moment a prologue of the world map puts into its
// sentences, as it writes them: the castle's, the map's (with "幻の島" or
// "幻の国" before it, the island sentence's name for the land), the lands'
// and the sea's. The prologue screen keeps each whole.
std::vector<std::string> PrologueNames(const WorldMapRecord& map, std::string_view castle);

// Composes the prologue from gScenario's intro and keeps the prologue file,
// with the scenario's prologue value, pending for the game's first save.
void ComposePrologue(int prologueValue);
