// A visit to a town facility: the field hands over a FacilityVisitRecord
// when the party steps onto a building's door; the visit dispatches on the
// building's facility bit (opening hours, a door an event keeps shut, an
// event waiting at a closed door), plays the walk-in, starts the facility's
// own task and waits for it, and hands the field back. Also here: what
// every facility scene shares (the keeper's popup, the yes/no prompt, the
// party figures standing on the facility floor, the walking figures).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/codec.h"

class Sprite;

// What the field fills for one visit. The first three bytes are the field's
// own command bytes.
struct FacilityVisitRecord {
    uint8_t kindCode;
    uint8_t commandClass;
    uint8_t commandCode;
    LeI32 buildingSlot;  // the building's slot on the town map (its door picture)
    LeI32 facilityBit;   // 1/2 inn, 4/8 store, 16 tavern, 32 magic, 64 temple, 128 castle, 256-1024 house
    LeI32 zero;
    LeI32 done;          // the visit's exit sets 1
};
VM5_CHECK_RECORD(FacilityVisitRecord, 19);

// The request a facility task runs under: its mode and the running flag
// its exit function clears.
struct FacilityRequest {
    int32_t mode;
    int32_t running;
};

// Who took a visit whose door was closed: 0 nobody, 1 a scenario event
// slot, 2 a side event slot.
enum HeldEventSource : int { HELD_NONE = 0, HELD_SCENARIO = 1, HELD_SIDE = 2 };

// Spawns the visit; the field waits until `done` is 1.
void StartFacilityVisit(FacilityVisitRecord* record);
// The dispatch on the facility bit: 1 when a facility task was started (and
// for a bit the table does not know), 0 when none was (an event took the
// closed door: *heldSource says which system; or a bit of 2048-8192).
int DispatchFacility(FacilityVisitRecord* record, FacilityRequest* request, int* heldSource);

// The day phase 0-3 of the clock: (clock mod day length) / 200.
int CurrentDayPhase();
// 1 open, 2 the keeper sends the party away, 0 nobody answers.
int GetShopOpenState();
int GetTavernOpenState();

// The closed door of the general store or the tavern (the facility task of
// a visit outside the hours): the caption or the keeper's refusal, then a
// confirmation.
void RunClosedDoor(int tavern);

// The keeper speaks in the popup window (496 x 112 at (264, 120)) beside its
// portrait, the text wrapped every 46 bytes; with reuse only the text is
// replaced. CloseFacilityPopup takes both sprites down.
void ShowFacilityPopup(int portraitCell, const char* text, int reuse);
// A keeper's line into which a price, a name or a word of the moment went,
// broken at its phrases where it would make the popup's wrap cut a word.
std::string KeeperLineLaidOut(std::string_view text);
// Where the keeper's window stands in the facility being visited: at
// (264, 120), unless the room's buttons lie there (the magic house, the
// inn), where it stands aside.
void FacilityPopupOrigin(int* x, int* y);
void CloseFacilityPopup();
Sprite* FacilityPopupWindow();
// Shows the keeper's line in the popup and waits for the confirmation; the
// popup stays.
void FacilityPopupAndWait(int portraitCell, const char* text);

// Entering a facility: its entry trigger (occurrence 104 with the facility's
// place code) is offered to the scenario slots, then to the side slots. When
// one takes it, the event runs to its end (with ENTRY_MENU_DOWN the menu's
// buttons are taken down first) and the answer is 1; otherwise 0 and the
// menu stays.
enum EntryMenu : int { ENTRY_MENU_STAYS = 0, ENTRY_MENU_DOWN = 1 };
int RunEntryEvent(int placeCode, EntryMenu menu);

// "はい" 1 and "いいえ" 2 of the buttons at y 615 when low, else 463, which
// the caller shows and takes down; 9 for a right click when allowBack. From
// a task.
int AskYesNo(int low, int allowBack);
// The yes/no buttons (depth 1000) and their removal with the hover.
void ShowYesNoButtons(int low);
void HideYesNoButtons();

// --- The facility floor ----------------------------------------------------------

inline constexpr int kFloorCells = 256;
inline constexpr int kLeaderCell = 216;
// The floor cell of party slot s.
inline constexpr int PartyFloorCell(int slot) { return slot == 0 ? kLeaderCell : slot + 232; }
// The point a figure of that size class (0 small, 1 medium, 2 large) stands
// on in a floor cell.
void FloorCellPoint(int cell, int sizeClass, int* x, int* y);

// The figure cells of a character: body (its first frame, facing left), its
// shadow, and its size class. 0 when the character has no record.
int GetFigureCells(int rosterIndex, int* bodyCell, int* shadowCell, int* sizeClass);

// The party's figures of slots 0 to count - 1, facing up on their cells.
void ShowPartyFigures(int count);
void PlacePartyFigure(int rosterIndex);
void DestroyPartyFigures();
// The sprites of party slot s (body, shadow); null outside 0-4.
Sprite** PartyFigureBody(int slot);
Sprite** PartyFigureShadow(int slot);

// The occupancy bits of the floor, one 16-bit mask per cell.
extern uint16_t gFacilityFloorOccupancy[kFloorCells];

struct WalkFigureRequest {
    int32_t pathFinder;  // 0-7
    int32_t kind;        // 0 a party member, 1 a tavern adventurer
    int32_t rosterIndex;
    int32_t startCell;
    int32_t goalCell;
    int32_t bit;         // the figure's bit in the occupancy masks
    Sprite** body;
    Sprite** shadow;
    int32_t* done;       // 1 while walking
};
// Walks the figure along the shortest floor path, a cell per step gliding
// 2 pixels a frame. Sets *done 1 now and 0 when the figure has arrived.
void StartWalkFigure(WalkFigureRequest* request);
