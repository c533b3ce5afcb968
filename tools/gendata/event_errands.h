// The errands of the sample side events: each errand is one event of
// Data/Event.dat from its first step to its last, asked by one person, who
// meets the party again at each later step where that person can be (a
// townsperson stays in town: the party goes on alone and comes back), and
// the rumours of it that Data/RandMsg.dat tells (record n of the one is
// about event n of the other).
//
// Whatever the asker says is the asker's own: no two errands share a line,
// no line comes twice in one errand, and its endings are speech marks or
// plain forms every manner of speech shares, so that the asker keeps one
// manner of speech from the first step to the last.
//
// The words are laid out for the windows that show them: a message of more
// than ten characters has two lines or more, and a line holds at most 29
// characters with every name (nine characters) and speech mark at its
// longest; lines said in the journal of rumours or in a letter at most 20.
// Narrow literals are Shift-JIS.
#pragma once

#include <cstdint>
#include <vector>

// Where an errand's first step is met: the open land, a town's streets, its
// inn, its temple.
enum class Spot { Open, Street, Inn, Temple, Depths };

struct Errand {
    const char* name;  // the footprint's name of the errand
    // What the errand is, as the footprints tell it: one line of plain
    // words (the footprint screen expands no speech mark, name or break),
    // in the present, and nothing of how it ends, which the player may
    // never have seen: it may have been turned down at the first step.
    const char* footprint;
    Spot spot;         // where its first step is met
    // The one who asks: a character of a template (kind 1) or a townsperson
    // (kinds 2-10, showing the picture of the template `askerPicture`), who
    // belongs where it is met. The game makes a townsperson of either sex,
    // in that one's manner of speech, whatever picture it shows: one who
    // shows a boy, a girl or an old man says no speech mark, only plain
    // forms, so that it never speaks as another.
    uint8_t askerKind;
    uint16_t askerPicture;
    // The first step. "$c1(#)" names the asker of the step it is said in,
    // "$ar(#)" that step's place.
    const char* sight;     // what the party comes upon (narration, one line)
    const char* meeting;   // how the asker comes to it (narration, one line)
    const char* request;   // what it asks (its words)
    const char* question;  // the request the party answers yes or no to (its words)
    const char* accept;    // what the party does when it says yes (narration, one line)
    const char* decline;   // and when it says no (narration)
    // The later steps where the asker meets the party: how the errand
    // stands, and its request to go on, one of each for each such step in
    // turn (empty where the errand's event has no such step).
    const char* progress[2];
    const char* goOn[2];
    // What it says of the party's strength where it takes its measure:
    // seasoned (the leader of level 10 or more), and not yet.
    const char* seasoned;
    const char* green;
    // What the party finds at a step where the asker is not (narration).
    const char* clue;
    const char* done;    // how the errand ends (narration)
    const char* thanks;  // the asker's thanks, where it is there at the end
    // What the town says of it: three clauses of two lines, each followed
    // by "らしい".
    const char* rumours[3];
};

const std::vector<Errand>& SampleErrands();
