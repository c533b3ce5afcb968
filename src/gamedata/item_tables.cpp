/*
 * Holds the weapon and item tables in memory and fills them from their data files at start-up.
 * LoadItemTables allocates each table zeroed, then ReadRecordFile copies as many whole fixed-size
 * records as the file holds and reports once when a file is missing or short. Lookups copy one
 * record out through CopyRecord, which zeroes the output for any number the table cannot answer.
 * ItemActionCodeOfNumber maps an item number to its action code by walking an ordered table of
 * ranges.
 */
#include "gamedata/item_tables.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "platform/report.h"

WeaponTable gWeaponTable;
ItemTable gItemTable;

namespace {

// Whole records [first, first + count) of a table file into `out`.
int ReadRecordFile(std::string_view path, void* out, int count, int first, std::string* why) {
    // Negative arguments are refused before the casts to size_t below.
    if (count < 0 || first < 0) return 0;
    std::vector<uint8_t> bytes;
    // The file read is capped at 64 MiB.
    if (!ReadWholeFile(path, &bytes, 64u << 20, why)) return 0;
    // For example, first = 2 starts at byte 352.
    const size_t start = static_cast<size_t>(first) * kItemTableRecordSize;
    const size_t wanted = static_cast<size_t>(count);
    size_t taken = 0;
    // A start past the end of the file leaves taken at 0 and falls through to the message.
    if (start <= bytes.size()) {
        // Counts whole records only: from start 0, a 1000-byte file gives 5 records (880 bytes),
        // and the 120 trailing bytes are not copied.
        const size_t available = (bytes.size() - start) / kItemTableRecordSize;
        taken = available < wanted ? available : wanted;
        ByteReader reader(bytes.data() + start, taken * kItemTableRecordSize);
        reader.ReadBytes(out, taken * kItemTableRecordSize);
        if (taken == wanted) return 1;
    }
    // For example, "holds 5 of 500 records".
    if (why) *why = "holds " + std::to_string(taken) + " of " + std::to_string(wanted) + " records";
    return 0;
}

// A table that falls back to zeros is said, once.
void ReportShortTable(std::string_view path, const char* what, const std::string& why) {
    ReportOnce("cannot read the " + std::string(what) + " table " + ResolveGamePath(path) + " (" + why +
               "); what it lacks starts as zeros");
}

template <typename Record>
int CopyRecord(const RecordTable<Record>& table, Record* out, int number) {
    // A freed or unallocated table has null records, so it fails here as well.
    if (number < 0 || number >= table.count || !table.records) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    *out = table.records[number];
    return 1;
}

// The action code table by ranges of item numbers: each entry covers the
// numbers from the previous entry's last + 1 up to its own last.
struct ActionRange {
    uint16_t last;
    uint8_t code;
};
// Entries are in ascending order of last, and the first entry whose last is at least the number
// wins.
constexpr ActionRange kActionRanges[] = {
    {4, 0xB0},   {7, 0xA0},   {12, 0xB1},  {15, 0xA1},  {20, 0xB2},  {23, 0xA2},  {28, 0xB3},
    {31, 0xA4},  {34, 0x30},  {37, 0x40},  {42, 0xB5},  {45, 0xA6},  {48, 0xA3},  {49, 0xA5},
    {50, 0x80},  {51, 0x86},  {52, 0x8C},  {53, 0xF0},  {54, 0xF1},  {55, 0xF2},  {56, 0x54},
    {57, 0xC3},  {58, 0xC1},  {59, 0xC2},  {60, 0xC0},  {65, 0x50},  {68, 0x51},  {73, 0x52},
    {76, 0x53},  {79, 0x56},  {82, 0x55},  {85, 0x57},  {88, 0x58},  {93, 0x82},  {96, 0x88},
    {99, 0x96},  {104, 0x85}, {107, 0x8B}, {112, 0x90}, {115, 0x93}, {120, 0x84}, {123, 0x8A},
    {128, 0x91}, {131, 0x94}, {136, 0x83}, {139, 0x89}, {144, 0x92}, {147, 0x95}, {152, 0x81},
    {155, 0x87}, {158, 0xF3}, {163, 0x61}, {168, 0x60}, {171, 0x62}, {176, 0x70}, {179, 0x71},
    {180, 0xD2}, {185, 0x00}, {188, 0x01}, {193, 0x10}, {198, 0x20}, {203, 0x22}, {208, 0x21},
    {211, 0x23}, {216, 0x24}, {219, 0xF4}, {220, 0xF5}, {221, 0xF6}, {222, 0xF9}, {223, 0xFA},
    {228, 0x00}, {233, 0x10}, {238, 0x20}, {243, 0x24}, {248, 0xE0}, {249, 0x81}, {250, 0xF0},
    {251, 0xF9}, {252, 0x62}, {253, 0x82}, {254, 0xF7}, {256, 0xF0}, {257, 0x96}, {259, 0x56},
    {260, 0x23}, {270, 0xF0}, {271, 0xFC}, {272, 0xFD}, {273, 0xFB}, {274, 0xFE}, {278, 0xF0},
    {279, 0xF8}, {284, 0xF0}, {286, 0x56}, {287, 0x55}, {288, 0xB4}, {289, 0xC4}, {291, 0x24},
    {292, 0x20}, {293, 0x23}, {295, 0xF0}, {296, 0x57}, {302, 0xF0}, {303, 0x00}, {325, 0xF0},
    {330, 0xC5}, {331, 0xFB}, {333, 0xF6},
};

}  // namespace

int ReadWeaponDat(WeaponRecord* table, int count, int first, std::string* why) {
    return ReadRecordFile(kWeaponDatPath, table, count, first, why);
}

int ReadItemDat(ItemRecord* table, int count, int first, std::string* why) {
    return ReadRecordFile(kItemDatPath, table, count, first, why);
}

int GetWeaponRecord(WeaponRecord* out, int number) { return CopyRecord(gWeaponTable, out, number); }

int GetItemRecord(ItemRecord* out, int number) { return CopyRecord(gItemTable, out, number); }

// Allocating before reading means any record a file lacks is left zero.
void LoadItemTables() {
    AllocRecordTable(&gWeaponTable, kWeaponCount);
    AllocRecordTable(&gItemTable, kItemCount);
    std::string why;
    if (!ReadWeaponDat(gWeaponTable.records.get(), gWeaponTable.count, 0, &why))
        ReportShortTable(kWeaponDatPath, "weapon", why);
    if (!ReadItemDat(gItemTable.records.get(), gItemTable.count, 0, &why)) ReportShortTable(kItemDatPath, "item", why);
}

// After this both counts are 0, so every later record lookup gives a zeroed record and 0.
void FreeItemTables() {
    FreeIfNotNull(&gWeaponTable);
    FreeIfNotNull(&gItemTable);
}

uint8_t ItemActionCodeOfNumber(int number) {
    // A negative number gets the same code as a number past every range.
    if (number < 0) return 0xF0;
    for (const ActionRange& range : kActionRanges)
        if (number <= range.last) return range.code;
    return 0xF0;
}
