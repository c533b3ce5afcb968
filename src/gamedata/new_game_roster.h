// The roster of a new game: the player character in entry 0, the scenario's
// named characters in 1-9 and 37-40, thirteen town adventurers in 10-22, the
// heirs of an earlier game in 23-26 and two wanderers in 35-36, made in one
// step of the new-game build; then everyone who lives in a town gets a home
// town, the affinities are seeded and the per-game bit arrays made.
//
// The step runs inside the seeded build, so the order of every draw here is
// part of what a seed code means: change none of it. Where a loop of the
// build could run for ever on unlucky data (no town with room, a kind that
// never shows both sexes), it ends after a bound with a fixed choice that
// draws nothing more; whenever the unbounded loop would have ended, the
// draws are the same.
#pragma once

#include <cstdint>

#include "gamedata/chara.h"
#include "gamedata/roster.h"

// The scenario character behind each roster entry of the scenario groups
// (-1 for entries the scenario does not fill).
int ScenarioCharaOfEntry(int entry);

// Place classes of the town adventurers and wanderers (header bytes 35, 36).
inline constexpr int kTownAdventurerKinds = 32;
inline constexpr int kWandererKinds = 6;
struct RosterKindRow {
    uint16_t type;
    uint8_t placeClass;
};
extern const RosterKindRow kTownAdventurerTable[kTownAdventurerKinds];
extern const RosterKindRow kWandererTable[kWandererKinds];

// Location kinds a new game gives (header byte 33).
inline constexpr uint8_t kRosterLocationRoad = 1;    // classes 0-4 and 6
inline constexpr uint8_t kRosterLocationPlace = 2;   // class 7
inline constexpr uint8_t kTownFlagTavern = 0x10;     // TownRecord flags
inline constexpr int kTownResidentLimit = 5;

// The whole step. allSeen (the new-game build passes its difficulty; 1
// means all) marks every encyclopedia bit of the game as seen.
void InitCharaTablesForNewGame(int allSeen);

// The groups, each as InitCharaTablesForNewGame runs it.
void SetUpHeroEntry();
void SetUpEntry1();
void SetUpScenarioEntry(int entry);  // 37-40
void SetUpRoyalEntries();            // 2-9
void SetUpRoyalEntry(int entry);
void SetUpTownAdventurers();         // 10-22
void SetUpWanderers();               // 35-36
void SetUpHeirEntries();             // 23-26, from the heir records

// The roster state of the scenario's placement code (the entry stays empty
// for code 0).
void SetRosterStateFromScenario(int entry);
void NameScenarioCharacter(int entry);
// A royal name: syllables and the entry's title, into a 19-byte field.
void NameRoyalEntry(int entry, char* name);
void RollRoyalAge(int entry);
void ResolveRosterGenderAndAppearance(int entry);
void RollDanaTraits(int entry);
// Draws a town adventurer kind for the entry: its table index, the type in *type.
int PickTownAdventurerType(int entry, int* type);
int IsTownAdventurerClassAllowed(int index);

void PlaceEntry0();
void PlaceTownAdventurers();
void PlaceWanderers();
// A home town for the entry: a town without a story change, with a tavern
// and room (TownHasRoom), drawn at random; the entry then lives there
// (location kind 3). When no town qualifies, the town with the fewest
// residents (the lowest of a tie), with no draw; 255 when there are no towns.
// Answers the town.
int PickHomeTown(int entry);
// Fewer than five of the entries 2-34 that are not away, empty or gone live
// in town t.
int TownHasRoom(int town);
// The residents TownHasRoom counts.
int CountTownResidents(int town);

// Allocates the game's encyclopedia bits zeroed, or all set with allSeen 1.
void ResetGameZukanBits(int allSeen);
