// New-game setup: the dialogue that the slot screen's "新規ゲーム" starts. It
// asks for the slot, the difficulty, the options the endings reached unlock,
// the scenario and its ten-digit code, shows the settings, and then makes
// the game: the slot's directory entry, the world build one step per frame,
// the first save and the slot in the player record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct NewGameChoices {
    int slot = -1;        // 0-5
    int difficulty = -1;  // 1 easy, 2 normal, 3 hard
    int importSlot = -1;  // the earlier title's slot to import from
    int optionBits = 0;   // 4 double experience and gold, 8 scrolls, 16 unseen events first
    uint8_t scenario = 0;
    int16_t digits[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};
extern NewGameChoices gNewGameChoices;

// The ten-digit code being typed: the digits (-1 empty) and the cursor
// (0-10). Key is a title key code (0-9 a digit, then Enter, Left, Right,
// Backspace, Delete); Up and Down do nothing. Key answers 1 when Enter was
// accepted (all ten digits set).
struct CodeEntry {
    int16_t digits[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int cursor = 0;
    int Key(int code);
    bool Complete() const;
};

// The five seeds of ten digits (digit 2k and 2k + 1 form seed k).
void SeedsFromDigits(const int16_t digits[10], uint8_t seeds[5]);

// Five seeds from the clock: the stream is seeded with (second + 60 minute
// + 3600 hour) mod 65536, as many values as the day of the year (0-365) are
// drawn and dropped (and one more when the time value is 65536 or more);
// then seed k := rand mod 100 in turn. The digits go to gNewGameChoices.
void RollWorldSeedsAt(int second, int minute, int hour, int yearDay);
// The same at the local time.
void RollWorldSeeds();

// A scenario the player can choose: the file's number and its title.
struct ScenarioListEntry {
    int number;
    std::string title;  // Shift-JIS
};
// The scenarios data\SinaNN.dat (00-09) that exist, hold at least 22 bytes
// and are written for the player's gender (byte 21: 0 a male hero, 1 a
// female hero), in file-number order.
std::vector<ScenarioListEntry> ListScenarios(uint8_t playerGender);

// The making of a new game in slot `slot` (0-5) of player `player` (0-3),
// around its world build (the title's setup and the command line's new game
// go through the same three calls):
// Begin fills the slot's directory entry from the seeds, the difficulty and
// the option bits (level 1) and reads the slot's priority events (99c).
// Record, once the build is done, names the entry after the scenario and
// the world, puts the slot's bit and weapon mastery in the player record,
// writes the first save with the slot directory (the entry kept) and that
// record in one commit, then empties the slot's committed chronicle; 1 when
// the slot is written and recorded (a save that failed puts the record back). A slot directory that cannot be written is said, and the game is
// made all the same: its entry is written with the next list.
// Abandon (a build or a first save that failed) puts the entry back as it
// was before Begin: the slot on disk is still the old one.
void BeginNewGameSlot(int player, int slot, const uint8_t seeds[5], int difficulty, int optionBits);
int RecordNewGameSlot(int player, int slot);
void AbandonNewGameSlot(int player, int slot);

// Before the command line's new game (which the title does not precede): the
// four player records are read and a player lost beside its saved games is
// made again from them, as the title does at each start (RecoverLostGames,
// said on standard error). A game is then made in `slot` of `player` only
// when the player is in use or has no game on disk: a player that stays free
// while games of its are on disk (nothing could name it again) is not
// replaced by the new game's hero over them; and only when the slot holds no
// game that cannot be read (SlotHoldsUnreadableGame), which the title would
// not offer either. Empty when the game may be made, else the one line that
// says why not.
std::string ClaimPlayerForCommandLineGame(int player, int slot);

// The dialogue, from the title's slot screen (a task). 1 when a game was
// made; 0 when the player cancelled or the game could not be made (said on
// the screen and on standard error).
int RunNewGameSetup();
