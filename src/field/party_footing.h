// Where a loaded game's party stands.
#pragma once

#include <string>

// When the cell the field state gives the party, on the map of its field
// kind, is one no step could end on (a damaged or edited save), moves the
// party to the nearest cell of that map it may stand on: fewest columns plus
// rows away, then the upper row, then the left column. Returns the line
// that says where it stood and what became of it; empty when it stood where
// it may. Off the four worlds (the sage's journey) the overland map is not
// the party's to judge, and nothing is done.
std::string SettlePartyFooting();
