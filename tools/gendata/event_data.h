// The sample Data/Event.dat: 300 side events in the exact layout the game
// reads (see worldgen/event_table.h), with scripts in the event script
// language.
//
// The first records are the events the slots draw, each one errand
// (event_errands.h) and one of them a member who goes off alone and comes
// back; the others have no steps and a start condition that never holds,
// so no slot draws them and the footprints do not list them. An errand is
// one event only: the slots never draw an event twice in a game, and no
// more events are drawn than the 16 a game keeps as used, so no errand is
// offered again as new by another of its kind. Record n's random-message
// record is n. An event's first step brings on the one who asks and asks
// whether to help; each later step meets that one again where it can be (or
// the party finds alone what the errand needs), tells how the errand stands
// and asks whether to go on (the next step) or leave (the event ends); the
// last step ends the errand, rewards the party and ends the event. The
// steps leave the place of the first before the errand is done. No step
// carries a second script, which would play each time the step's occasion
// came again while the event waits elsewhere (a town's entering at every
// door, an inn's or a temple's entry, which ends the visit); the last steps
// of some set the second-script flag with no script (length 0), which
// nothing runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "worldgen/event_table.h"

// What the event footprints say of sample event n: a name and up to six
// lines (Shift-JIS).
struct EventFootprintText {
    std::string name;
    std::vector<std::string> lines;
};
EventFootprintText DescribeSampleEvent(int n);

// Clause 0-2 of the rumours of sample event n's errand (two lines, "@n"
// between them, each to be followed by "らしい").
const char* SampleEventRumour(int n, int clause);
// Whether sample event n's first step has someone who asks ($c1(1)).
bool SampleEventHasAsker(int n);
// Whether the slots can draw sample event n (the others have no steps).
bool IsSampleEventDrawn(int n);

// The 300 records. Deterministic.
std::vector<EventRecord> BuildEventTable();

// The file image: the records back to back.
std::vector<uint8_t> EncodeEventDat(const std::vector<EventRecord>& table);

// Writes Data/Event.dat under `root` (the Data folder must exist). False
// with a message in *error when the file cannot be written.
bool WriteEventData(const std::string& root, std::string* error);
