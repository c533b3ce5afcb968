// The sample Data/RandMsg.dat: 300 records of random messages, one for each
// side event of Event.dat, in the exact 4,016-byte layout the game reads.
//
// Every text is a full-width Shift-JIS line built from the record's number:
// five rumours, three story lines told in turn, the words of the event's
// character met on the road and a line heard in a town facility.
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
