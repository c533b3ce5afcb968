// The errands of the sample side events: each event of Data/Event.dat is
// one errand from its first step to its last, asked by one person, who
// meets the party again at each later step, and the rumours of it that
// Data/RandMsg.dat tells (record n of the one is about event n of the
// other).
//
// The words are laid out for the windows that show them: a message of more
// than ten characters has two lines or more, and a line holds at most 29
// characters with every name (nine characters) and speech mark at its
// longest; lines said in the journal of rumours or in a letter at most 20.
// Narrow literals are Shift-JIS.
#pragma once

#include <cstdint>
#include <vector>

// Where an errand's step is met: the open land, a town's streets, its inn,
// its temple, a dungeon.
enum class Spot { Open, Street, Inn, Temple, Depths };

// A set of spots, bit (1 << spot).
inline constexpr unsigned SpotBit(Spot s) { return 1u << static_cast<unsigned>(s); }
inline constexpr unsigned kTownSpots = SpotBit(Spot::Street) | SpotBit(Spot::Inn) | SpotBit(Spot::Temple);
inline constexpr unsigned kEverySpot = kTownSpots | SpotBit(Spot::Open) | SpotBit(Spot::Depths);

struct Errand {
    const char* name;  // the footprint's name of the errand
    Spot spot;         // where its first step is met
    // The one who asks: a character of a template (kind 1) or a townsperson
    // (kinds 2-10, showing the picture of the template `askerPicture`), who
    // belongs where it is met.
    uint8_t askerKind;
    uint16_t askerPicture;
    unsigned later;  // the spots its later steps may be met at
    // The first step. "$c1(#)" names the asker of the step it is said in.
    const char* sight;     // what the party comes upon (narration, one line)
    const char* meeting;   // how the asker comes to it (narration, one line)
    const char* request;   // what it asks (its words, two lines, speech marks)
    const char* question;  // the question the party answers (two lines)
    const char* accept;    // what the party does when it says yes (one line)
    const char* decline;   // and when it says no (two lines)
    // The later steps: the asker's words on how the errand stands, one for
    // each step in turn (two lines each).
    const char* progress[3];
    const char* done;  // how the errand ends (narration, two lines)
    // What the town says of it: three clauses of two lines, each followed
    // by "らしい".
    const char* rumours[3];
};

const std::vector<Errand>& SampleErrands();
