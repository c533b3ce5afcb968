// The sample Data/RandMsg.dat: 300 records of random messages, one for each
// side event of Event.dat, in the exact 4,016-byte layout the game reads.
//
// Record n tells of side event n's errand, in full-width Shift-JIS with the
// script marks a side event's slot fills ("@n", $ar(1), $c1(1)): five
// rumours, three story lines told in turn (each with its teller before the
// first line break, for the journal), the words of someone met on the road
// and the body of a letter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/rand_msg.h"

// The 300 records, record n with source id n mod 256. Deterministic.
std::vector<RandMsgRecord> BuildRandMsgTable();

// The file image: the records back to back, 1,204,800 bytes.
std::vector<uint8_t> EncodeRandMsgDat(const std::vector<RandMsgRecord>& table);

// Writes Data/RandMsg.dat under `root` (the Data folder must exist). False
// with a message in *error when the file cannot be written.
bool WriteRandMsgData(const std::string& root, std::string* error);
