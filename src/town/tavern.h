// The tavern: the adventurers present (the lineup) standing at its tables,
// recruiting them, parting with members, and the newcomers who walk in
// after a drink. The bar and the patrons' talk are tavern_bar.h.
#pragma once

#include <cstdint>

inline constexpr int kLineupSize = 8;
inline constexpr int kLineupCellCount = 10;
// The ten table places of the tavern floor where the adventurers stand
// (the room's picture puts its tables beside them), and the door.
inline constexpr int kTavernTablePlaces[kLineupCellCount] = {89, 91, 120, 122, 124, 137, 139, 168, 170, 172};
inline constexpr int kTavernDoorCell = 58;
// Lineup entry i's bit in the floor's occupancy masks (party slots use 0-4).
inline constexpr int kFirstLineupBit = 5;

class Sprite;

struct TavernLineup {
    int32_t roster[kLineupSize];
    int32_t cell[kLineupSize];
    int count = 0;
    int32_t lastParted = -1;
    int32_t candidates[kLineupSize];
    int candidateCount = 0;
    int32_t freeCells[kLineupCellCount + 1];  // -1 ends the list
};
extern TavernLineup gTavernLineup;

// The visit's bar state.
struct TavernVisit {
    int eventPending = 0;
    int sidePending = 0;
    int drinks = 0;
    uint32_t bill = 0;
    int rumourChance[3] = {10, 10, 10};
};
extern TavernVisit gTavernVisit;

// Per-town words of the tavern (the town record's facility words).
enum TavernWord : int {
    TAVERN_WORD_CLOSED = 7,
    TAVERN_WORD_STOCK = 9,
    TAVERN_WORD_UNPAID = 10,
    TAVERN_WORD_BARRED = 11,
    TAVERN_WORD_MOOD = 12,
};

// The lineup: cleared, the town's candidates raised near the hero's level
// and placed at random free tables (the willing ones may be away).
void RefillTavernLineup();
int AddToLineup(int rosterIndex);
int RemoveFromLineup(int rosterIndex);
int FindInLineup(int rosterIndex);
int TakeFreeLineupCell();

// leader's charm - candidate's charm + affinity + 20; 100 or more is willing.
int WillingnessScore(int rosterIndex, int affinity);
// An affinity below 10 toward any member, or a mean below 50.
int DislikesParty(int rosterIndex);
// The lineup entries that would join, in order.
int ListWillingCandidates(int32_t out[kLineupSize]);
// The greeting of a candidate (before the manner of speech).
const char* CandidateGreeting(int rosterIndex);

// The figures of the lineup and the newcomer's walk from the door.
void ShowAdventurerFigures();
// The figure sprites of lineup entry i; null outside the lineup's size.
Sprite** AdventurerFigureBody(int entry);
Sprite** AdventurerFigureShadow(int entry);
// A member who left the party takes a free table and is never offered again
// in this visit; the cell it walks to: its table, or the door when the
// lineup is full.
int SeatPartedMember(int rosterIndex);
void PlaceAdventurerFigure(int rosterIndex);
void DestroyAdventurerFigures();
void ResetFloorOccupancy();
// Re-applies the depths of every figure on the floor in grid order.
void ReapplyFloorDepths();
// After a quiet drink: the most willing absent candidate walks in.
void NewcomerArrives();
