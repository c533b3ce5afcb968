// The title: the main menu, the player records' screens (choose, make,
// delete, information) and the slot screen from which a game is loaded or
// a new one made.
#pragma once

#include <cstdint>

// The record the title hands to each main-menu handler.
struct TitleMenuRequest {
    int32_t running;
    int32_t startGame;
    int32_t backToPlayerSelect;
    int32_t quit;
};

// The title scene as a task: ends asking for MODE_GAME (a loaded game, after
// the prologue) or MODE_QUIT. At its start, a slot list or player record
// lost beside saved games is rebuilt (RecoverLostGames) and the line saying
// so (and the one saying what could not be written) stands before the main
// menu.
void TitleTask(void* unused);

// Slot screen modes.
enum SlotScreenMode : int { SLOT_SCREEN_LOAD = 0, SLOT_SCREEN_NEW_GAME = 1, SLOT_SCREEN_MAKING = 2 };

// The slot screen of the current player (gTitle) in load mode or for the new
// game's slot: answers the choice, 9 back or 1-6 a slot. In load mode "0"
// runs the new-game setup and "8" the player information, and the screen
// comes back after them. A slot holding a game that cannot be read shows
// "読み込めないゲームが残っています" and is offered neither for a load nor for
// a new game. Only from a task.
int RunSlotScreen(int mode, TitleMenuRequest* request);

// The slot screen in making mode, shown until Close: the slot list while the
// new game is built.
class MakingSlotScreen {
public:
    MakingSlotScreen();
    ~MakingSlotScreen();
    MakingSlotScreen(const MakingSlotScreen&) = delete;
    MakingSlotScreen& operator=(const MakingSlotScreen&) = delete;
    void Close();

private:
    void* screen_;
};

// At every pass of the main menu: each slot a player made whose files are
// not all there is said (once a run, with what stands where a file is
// missing) and cannot be loaded, but its entry in the slot list stays, so
// that the slot comes back whole with its files. A slot whose entry the list
// lost, and its files could not give back (slot_recovery.h), is said too.
// Either is shown as a game that cannot be read, and no new game is made
// over its files.
void CheckListedSlots();

// Loads slot `slot` (0-5) of player `player` into a fresh game, as the
// slot screen does: the last game's records and tables are freed, the system
// data written and read again, the tables loaded, then the slot. 1 when
// loaded; 0 when the load was refused (said by the load).
int LoadSlotFromTitle(int player, int slot);

// The slot information of row 1-6 (kind 5, slot screen) while hovered, or
// of the earlier title's slot of row 1-8 (kind 3, the import list; each
// row is added to those shown). HideSlotDetails removes them all.
void ShowSlotDetails(int row, int kind);
void HideSlotDetails();

// A slot's game can be listed: the player is in use, made a game in it, the
// slot list holds its entry (read, or rebuilt from the slot's own copy), its
// parts exist, and its own copy names no other player.
bool IsSlotListed(int player, int slot);
