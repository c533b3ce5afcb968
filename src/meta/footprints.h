// The event footprints ("イベントの足跡"): the side events the player has
// seen in any game, and their exchange with other players through small bit
// files. In the hand-over mode the player selects events and saves them for
// another player (ev_trade\vel5_trade.dat); in the browse-and-register mode
// the events of another player's file placed in ev_regi\ are merged into the
// player's received set (ev_regi\MyDat.dat), and the player registers up to
// five events, which the drawing of side events takes first.
//
// The incoming file comes from another player: one of the wrong size or
// with bits beyond the last event is refused and said, and the received set
// is only ever replaced whole.
#pragma once

#include <cstdint>

#include "meta/event_bit_set.h"

inline constexpr const char* kReceivedEventsPath = ".\\ev_regi\\MyDat.dat";
inline constexpr const char* kIncomingEventsPath = ".\\ev_regi\\vel5_trade.dat";
inline constexpr const char* kHandOverEventsPath = ".\\ev_trade\\vel5_trade.dat";
inline constexpr const char* kRegisteredEventsPath = ".\\ev_regi\\ev_regi.dat";
inline constexpr int kMaxRegisteredEvents = 5;

enum FootprintMode : uint8_t {
    FOOTPRINT_HAND_OVER = 1,
    FOOTPRINT_REGISTER = 2,
    FOOTPRINT_CLOSED = 255,
};
// Set by the title before it starts the screen; 255 once it has closed.
extern uint8_t gFootprintMode;

enum FootprintFileState : int {
    FOOTPRINT_FILE_REFUSED = -1,  // there, but not a set: said on standard error
    FOOTPRINT_FILE_ABSENT = 0,
    FOOTPRINT_FILE_READ = 1,
};
// Reads a set file (exactly 38 bytes, no bit beyond event 299). Anything
// but READ leaves *out clear.
FootprintFileState ReadFootprintFile(const char* path, EventBitSet* out);
// Writes a set file whole, crash-safely, making its folder when missing. A
// file there that could not be read is kept aside first
// (KeepDamagedFileAside). 1 when written; 0 said on standard error.
int WriteFootprintFile(const char* path, const EventBitSet& set);

// The event of the (n + 1)-th registered event (set bit of ev_regi.dat from
// event 0); -1 when the file cannot be read or has fewer.
int GetRegisteredEvent(int n);

// What became of the incoming file when the register screen opened.
enum IncomingOutcome : int {
    INCOMING_NONE = 0,         // no file, or nothing new in it
    INCOMING_REGISTERED,       // new events merged and MyDat.dat written
    INCOMING_REFUSED,          // the file is damaged: nothing taken
    INCOMING_NOT_WRITTEN,      // new events, but MyDat.dat could not be written
};
// The register screen's opening: reads the received set into *received and
// merges the incoming file's new events (not seen, not yet received) into
// it, writing MyDat.dat when any were added.
IncomingOutcome ReceiveIncomingEvents(EventBitSet* received);

// The registered events the register screen starts with selected (at most
// five).
EventBitSet PreselectRegisteredEvents();

// Saves the selection: the hand-over file (mode 1) or the registered events
// (mode 2). 1 when written.
int SaveFootprintSelection(int mode, const EventBitSet& selection);

// Starts the screen in gFootprintMode as a task; *runningFlag is set now and
// cleared when it has closed.
void StartFootprintScreen(int* runningFlag);
