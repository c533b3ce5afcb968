/*
 * Checks the weapon and item tables. The tests confirm that the record structs match the on-disk
 * byte layout, and that LoadItemTables, ReadWeaponDat and ReadItemDat return file contents byte
 * for byte. They also cover how missing files, short files and out-of-range numbers end in zeroed
 * records and specific return codes. The fixture points the game root at a fresh temporary
 * directory with an empty Data folder, and each test writes Weapon.dat and item.dat there from
 * pattern records. The fixture frees the global tables afterwards, so no test sees another test's
 * load. Further tests pin the item action code mapping and the special equipment tables.
 */
#include "gamedata/item_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/unique_weapons.h"
#include "support/test_support.h"

namespace {

// Raw byte image of a record, padding included, so tests can compare whole records without
// per-field code.
template <typename Record>
std::vector<uint8_t> Bytes(const Record& r) {
    std::vector<uint8_t> out(sizeof r);
    std::memcpy(out.data(), &r, sizeof r);
    return out;
}

template <typename Record>
bool IsZero(const Record& r) {
    // Compares against sizeof r zero bytes, so padding bytes must be zero too.
    return Bytes(r) == std::vector<uint8_t>(sizeof r, 0);
}

// Records whose every byte depends on the number, so a record read from the
// wrong place or cut short shows.
WeaponRecord PatternWeapon(int n) {
    WeaponRecord w;
    auto* bytes = reinterpret_cast<uint8_t*>(&w);
    // For n = 2, byte i is 15 + i, wrapping past 255. Since 7 is odd, records n and n+1 differ at
    // every byte the loop sets.
    for (size_t i = 0; i < sizeof w; ++i) bytes[i] = static_cast<uint8_t>(n * 7 + i + 1);
    // Overwriting the number keeps the pattern elsewhere while making each record's number equal
    // its index in the file, which the lookup tests rely on.
    w.number = static_cast<uint16_t>(n);
    return w;
}

ItemRecord PatternItem(int n) {
    ItemRecord r;
    auto* bytes = reinterpret_cast<uint8_t*>(&r);
    // Step 11 and start 3 give a pattern distinct from PatternWeapon's.
    for (size_t i = 0; i < sizeof r; ++i) bytes[i] = static_cast<uint8_t>(n * 11 + i + 3);
    r.number = static_cast<uint16_t>(n);
    return r;
}

template <typename Record>
std::vector<uint8_t> FileImage(Record (*pattern)(int), int count) {
    // Records are concatenated with no header, so record n starts at n * sizeof(Record).
    std::vector<uint8_t> out;
    for (int n = 0; n < count; ++n) {
        std::vector<uint8_t> bytes = Bytes(pattern(n));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

class ItemTablesTest : public ::testing::Test {
protected:
    // dir_ is declared before root_, so it is built first and its path exists when root_ takes it.
    // The Data folder starts empty, so a test that writes no file exercises the missing-file case.
    ItemTablesTest() : root_(dir_.Path()) { std::filesystem::create_directories(dir_ / "Data"); }
    // Frees the global tables this test loaded, so the next test starts with none.
    ~ItemTablesTest() override { FreeItemTables(); }

    void WriteWeaponDat(const std::vector<uint8_t>& bytes) { WriteFileBytes(dir_ / "Data/Weapon.dat", bytes); }
    void WriteItemDat(const std::vector<uint8_t>& bytes) { WriteFileBytes(dir_ / "Data/item.dat", bytes); }

    TempDir dir_;
    ScopedGameRoot root_;
};

// Each case sets one field on a zeroed record and expects a kItemTableRecordSize image that is
// zero except for the listed bytes at the listed offset. The whole-image compare also fails if the
// struct size differs from kItemTableRecordSize.
TEST(ItemRecordLayout, FieldsLieAtTheirFileOffsetsLittleEndian) {
    struct Case {
        const char* field;
        std::function<void(WeaponRecord&)> setWeapon;
        std::function<void(ItemRecord&)> setItem;
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    // Multibyte values must appear low byte first, e.g. price -2 as FE FF FF FF at 34.
    // Description[125] at 175 puts the weapon description's start at 50, and the second effect at
    // 42 stores its one-byte kind before a two-byte value written as 02 01.
    const Case cases[] = {
        {"weapon number", [](WeaponRecord& w) { w.number = 0x1234; }, nullptr, 0, {0x34, 0x12}},
        {"weapon type", [](WeaponRecord& w) { w.type = 19; }, nullptr, 21, {19}},
        {"weapon stat requirement", [](WeaponRecord& w) { w.statRequirement = 9; }, nullptr, 25, {9}},
        {"weapon futile family", [](WeaponRecord& w) { w.futileFamily = 16; }, nullptr, 29, {16}},
        {"weapon element", [](WeaponRecord& w) { w.element = ELEMENT_ALL; }, nullptr, 31, {4}},
        {"weapon spell", [](WeaponRecord& w) { w.spell = 0xBEEF; }, nullptr, 32, {0xEF, 0xBE}},
        {"weapon price", [](WeaponRecord& w) { w.price = LeI32(-2); }, nullptr, 34, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"weapon effect place", [](WeaponRecord& w) { w.effectPlace = 10; }, nullptr, 38, {10}},
        {"weapon second effect", [](WeaponRecord& w) { w.effects[1] = {24, LeU16(0x0102)}; }, nullptr, 42,
         {24, 0x02, 0x01}},
        {"weapon third effect value", [](WeaponRecord& w) { w.effects[2].value = 0x5566; }, nullptr, 46, {0x66, 0x55}},
        {"weapon sale", [](WeaponRecord& w) { w.sale = 2; }, nullptr, 49, {2}},
        {"weapon description", [](WeaponRecord& w) { w.description[125] = 'x'; }, nullptr, 175, {'x'}},
        {"item level", nullptr, [](ItemRecord& r) { r.level = 7; }, 21, {7}},
        {"item use verb", nullptr, [](ItemRecord& r) { r.useVerb = 9; }, 24, {9}},
        {"item second target", nullptr, [](ItemRecord& r) { r.secondTarget = 4; }, 26, {4}},
        {"item power", nullptr, [](ItemRecord& r) { r.power = 200; }, 30, {200}},
        {"item price", nullptr, [](ItemRecord& r) { r.price = 0x01020304; }, 31, {0x04, 0x03, 0x02, 0x01}},
        {"item discard", nullptr, [](ItemRecord& r) { r.discard = 1; }, 35, {1}},
        {"item uses", nullptr, [](ItemRecord& r) { r.uses = 3; }, 38, {3}},
        {"item scroll", nullptr, [](ItemRecord& r) { r.scroll = 1; }, 39, {1}},
        {"item description", nullptr, [](ItemRecord& r) { r.description[0] = 'd'; }, 40, {'d'}},
        {"item battle weight", nullptr, [](ItemRecord& r) { r.battleWeight = 5; }, 163, {5}},
        {"item icon", nullptr, [](ItemRecord& r) { r.icon = 7; }, 164, {7}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> expected(kItemTableRecordSize, 0);
        std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + c.offset);
        // A case with no weapon setter is an item case, and its setItem must then be non-null.
        if (c.setWeapon) {
            WeaponRecord w{};
            c.setWeapon(w);
            EXPECT_EQ(Bytes(w), expected) << c.field;
        } else {
            ItemRecord r{};
            c.setItem(r);
            EXPECT_EQ(Bytes(r), expected) << c.field;
        }
    }
}

TEST_F(ItemTablesTest, WholeFilesComeBackByteForByte) {
    const std::vector<uint8_t> weapons = FileImage(PatternWeapon, kWeaponCount);
    const std::vector<uint8_t> items = FileImage(PatternItem, kItemCount);
    WriteWeaponDat(weapons);
    WriteItemDat(items);

    // After loading, both counts must equal the full table sizes, and memory must equal the file
    // images exactly.
    LoadItemTables();
    ASSERT_EQ(gWeaponTable.count, kWeaponCount);
    ASSERT_EQ(gItemTable.count, kItemCount);
    EXPECT_EQ(std::memcmp(gWeaponTable.records.get(), weapons.data(), weapons.size()), 0);
    EXPECT_EQ(std::memcmp(gItemTable.records.get(), items.data(), items.size()), 0);

    std::vector<WeaponRecord> direct(kWeaponCount);
    // ReadWeaponDat returns 1 when every requested record came back.
    EXPECT_EQ(ReadWeaponDat(direct.data(), kWeaponCount, 0), 1);
    EXPECT_EQ(std::memcmp(direct.data(), weapons.data(), weapons.size()), 0);
}

TEST_F(ItemTablesTest, ReadsARunOfRecordsFromWhereItIsAsked) {
    WriteWeaponDat(FileImage(PatternWeapon, kWeaponCount));
    WriteItemDat(FileImage(PatternItem, kItemCount));
    WeaponRecord weapons[5];
    // Start 10 with count 5 reads file records 10 to 14 into slots 0 to 4.
    ASSERT_EQ(ReadWeaponDat(weapons, 5, 10), 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Bytes(weapons[i]), Bytes(PatternWeapon(10 + i))) << i;
    ItemRecord items[2];
    // Starting at 398 reads the last two item records, so a read ending exactly at the end of the
    // file still succeeds.
    ASSERT_EQ(ReadItemDat(items, 2, 398), 1);
    EXPECT_EQ(Bytes(items[1]), Bytes(PatternItem(399)));

    // Past the end, or asked nonsense: 0, and nothing written.
    WeaponRecord untouched[1] = {PatternWeapon(77)};
    // A start equal to kWeaponCount is one past the last record. A negative start or a negative
    // count is also refused, and the buffer keeps its old contents.
    EXPECT_EQ(ReadWeaponDat(untouched, 1, kWeaponCount), 0);
    EXPECT_EQ(ReadWeaponDat(untouched, 1, -1), 0);
    EXPECT_EQ(ReadWeaponDat(untouched, -1, 0), 0);
    EXPECT_EQ(Bytes(untouched[0]), Bytes(PatternWeapon(77)));
}

TEST_F(ItemTablesTest, MissingFilesLeaveZeroedTablesAndTheGameGoesOn) {
    StderrCapture capture;
    LoadItemTables();
    // Each table reports its full path and the reason in parentheses, weapon first, then item.
    EXPECT_EQ(capture.Take(), "vm5: cannot read the weapon table " + dir_ / "Data/Weapon.dat" +
                                  " (missing); what it lacks starts as zeros\n"
                                  "vm5: cannot read the item table " + dir_ / "Data/item.dat" +
                                  " (missing); what it lacks starts as zeros\n");
    // Counts stay at full size even with no file, so lookups of valid numbers return 1 with
    // all-zero records.
    ASSERT_EQ(gWeaponTable.count, kWeaponCount);
    ASSERT_EQ(gItemTable.count, kItemCount);
    WeaponRecord w = PatternWeapon(1);
    ItemRecord r = PatternItem(1);
    EXPECT_EQ(GetWeaponRecord(&w, 499), 1);
    EXPECT_EQ(GetItemRecord(&r, 0), 1);
    EXPECT_TRUE(IsZero(w));
    EXPECT_TRUE(IsZero(r));
}

TEST_F(ItemTablesTest, AShortFileLoadsItsWholeRecordsAndLeavesTheRestZero) {
    // 100 records and a torn 101st: the torn one is not half read.
    std::vector<uint8_t> weapons = FileImage(PatternWeapon, 101);
    // 100 whole records plus only the first 50 bytes of record 100.
    weapons.resize(100 * kItemTableRecordSize + 50);
    WriteWeaponDat(weapons);
    WriteItemDat(FileImage(PatternItem, 3));

    StderrCapture capture;
    LoadItemTables();
    std::string said = capture.Take();
    // The message gives how many whole records the file held out of the expected count.
    EXPECT_NE(said.find("vm5: cannot read the weapon table " + dir_ / "Data/Weapon.dat" + " (holds 100 of " +
                        std::to_string(kWeaponCount) + " records); what it lacks starts as zeros\n"),
              std::string::npos)
        << said;
    WeaponRecord w;
    GetWeaponRecord(&w, 99);
    EXPECT_EQ(Bytes(w), Bytes(PatternWeapon(99)));
    // Record 100, partly present in the file, reads as zero just like the records wholly absent.
    for (int n : {100, 101, 499}) {
        GetWeaponRecord(&w, n);
        EXPECT_TRUE(IsZero(w)) << n;  // empty name, type 0, price 0
    }
    ItemRecord r;
    GetItemRecord(&r, 2);
    EXPECT_EQ(Bytes(r), Bytes(PatternItem(2)));
    GetItemRecord(&r, 3);
    EXPECT_TRUE(IsZero(r));

    std::vector<WeaponRecord> direct(kWeaponCount);
    // Returns 0 because fewer records came back than were asked for, yet the whole records, up to
    // 99, still arrive in the buffer.
    EXPECT_EQ(ReadWeaponDat(direct.data(), kWeaponCount, 0), 0);  // fewer came back
    EXPECT_EQ(Bytes(direct[99]), Bytes(PatternWeapon(99)));
    EXPECT_TRUE(IsZero(direct[100]));
}

TEST_F(ItemTablesTest, ReloadingReplacesTheTablesAndFreeingEmptiesThem) {
    WriteWeaponDat(FileImage(PatternWeapon, kWeaponCount));
    LoadItemTables();
    std::filesystem::remove(dir_ / "Data/Weapon.dat");
    // With the weapon file gone, record 7 reads as zeros, so a reload drops the earlier contents
    // rather than keeping them.
    LoadItemTables();  // a table reset before a new game reads the files again
    WeaponRecord w;
    GetWeaponRecord(&w, 7);
    EXPECT_TRUE(IsZero(w));

    // After freeing, a lookup returns 0 but still zeroes the output record.
    FreeItemTables();
    EXPECT_EQ(gWeaponTable.count, 0);
    EXPECT_EQ(gWeaponTable.records, nullptr);
    w = PatternWeapon(3);
    EXPECT_EQ(GetWeaponRecord(&w, 0), 0);
    EXPECT_TRUE(IsZero(w));
}

TEST_F(ItemTablesTest, LookupsOutsideTheTableGiveAZeroedRecord) {
    WriteWeaponDat(FileImage(PatternWeapon, kWeaponCount));
    WriteItemDat(FileImage(PatternItem, kItemCount));
    LoadItemTables();
    struct Case {
        int number;
        int weaponFound, itemFound;
    };
    // With full files, weapons 0 to 499 and items 0 to 399 are found. 0x10005 must fail, so the
    // number is not cut to 16 bits before the range check, where it would become the valid 5.
    // INT_MIN is written as -0x7FFFFFFF - 1 so the literal stays an int.
    const Case cases[] = {
        {0, 1, 1},   {399, 1, 1},   {400, 1, 0},    {499, 1, 0},         {500, 0, 0},
        {-1, 0, 0},  {0xFFFF, 0, 0}, {0x10000 + 5, 0, 0}, {-0x7FFFFFFF - 1, 0, 0},
    };
    for (const Case& c : cases) {
        WeaponRecord w = PatternWeapon(9);
        ItemRecord r = PatternItem(9);
        EXPECT_EQ(GetWeaponRecord(&w, c.number), c.weaponFound) << c.number;
        EXPECT_EQ(GetItemRecord(&r, c.number), c.itemFound) << c.number;
        // A found record equals the pattern of its number, so lookups index by number. A miss
        // overwrites the pattern-9 input with zeros rather than leaving it in place.
        EXPECT_EQ(Bytes(w), c.weaponFound ? Bytes(PatternWeapon(c.number)) : Bytes(WeaponRecord{})) << c.number;
        EXPECT_EQ(Bytes(r), c.itemFound ? Bytes(PatternItem(c.number)) : Bytes(ItemRecord{})) << c.number;
    }
}

TEST(ItemActionCodes, EveryNumberMapsToItsCode) {
    // The table by code, as the battle's dispatch lists it; every number not
    // listed is 0xF0.
    const std::vector<std::pair<int, std::vector<std::pair<int, int>>>> byCode = {
        {0x00, {{181, 185}, {224, 228}, {303, 303}}}, {0x01, {{186, 188}}},
        {0x10, {{189, 193}, {229, 233}}},             {0x20, {{194, 198}, {234, 238}, {292, 292}}},
        {0x21, {{204, 208}}},                         {0x22, {{199, 203}}},
        {0x23, {{209, 211}, {260, 260}, {293, 293}}}, {0x24, {{212, 216}, {239, 243}, {290, 291}}},
        {0x30, {{32, 34}}},   {0x40, {{35, 37}}},   {0x50, {{61, 65}}},   {0x51, {{66, 68}}},
        {0x52, {{69, 73}}},   {0x53, {{74, 76}}},   {0x54, {{56, 56}}},   {0x55, {{80, 82}, {287, 287}}},
        {0x56, {{77, 79}, {258, 259}, {285, 286}}}, {0x57, {{83, 85}, {296, 296}}},
        {0x58, {{86, 88}}},   {0x60, {{164, 168}}}, {0x61, {{159, 163}}}, {0x62, {{169, 171}, {252, 252}}},
        {0x70, {{172, 176}}}, {0x71, {{177, 179}}}, {0x80, {{50, 50}}},   {0x81, {{148, 152}, {249, 249}}},
        {0x82, {{89, 93}, {253, 253}}}, {0x83, {{132, 136}}}, {0x84, {{116, 120}}}, {0x85, {{100, 104}}},
        {0x86, {{51, 51}}},   {0x87, {{153, 155}}}, {0x88, {{94, 96}}},   {0x89, {{137, 139}}},
        {0x8A, {{121, 123}}}, {0x8B, {{105, 107}}}, {0x8C, {{52, 52}}},   {0x90, {{108, 112}}},
        {0x91, {{124, 128}}}, {0x92, {{140, 144}}}, {0x93, {{113, 115}}}, {0x94, {{129, 131}}},
        {0x95, {{145, 147}}}, {0x96, {{97, 99}, {257, 257}}}, {0xA0, {{5, 7}}}, {0xA1, {{13, 15}}},
        {0xA2, {{21, 23}}},   {0xA3, {{46, 48}}},   {0xA4, {{29, 31}}},   {0xA5, {{49, 49}}},
        {0xA6, {{43, 45}}},   {0xB0, {{0, 4}}},     {0xB1, {{8, 12}}},    {0xB2, {{16, 20}}},
        {0xB3, {{24, 28}}},   {0xB4, {{288, 288}}}, {0xB5, {{38, 42}}},   {0xC0, {{60, 60}}},
        {0xC1, {{58, 58}}},   {0xC2, {{59, 59}}},   {0xC3, {{57, 57}}},   {0xC4, {{289, 289}}},
        {0xC5, {{326, 330}}}, {0xD2, {{180, 180}}}, {0xE0, {{244, 248}}}, {0xF1, {{54, 54}}},
        {0xF2, {{55, 55}}},   {0xF3, {{156, 158}}}, {0xF4, {{217, 219}}}, {0xF5, {{220, 220}}},
        {0xF6, {{221, 221}, {332, 333}}}, {0xF7, {{254, 254}}}, {0xF8, {{279, 279}}},
        {0xF9, {{222, 222}, {251, 251}}}, {0xFA, {{223, 223}}}, {0xFB, {{273, 273}, {331, 331}}},
        {0xFC, {{271, 271}}}, {0xFD, {{272, 272}}}, {0xFE, {{274, 274}}},
    };
    // Every number up to 999 starts at 0xF0, then each inclusive range writes its code. For
    // example, {0xB0, {0, 4}} sets 0 through 4 to 0xB0.
    std::vector<int> expected(1000, 0xF0);
    for (const auto& [code, ranges] : byCode)
        for (auto [lo, hi] : ranges)
            for (int n = lo; n <= hi; ++n) expected[n] = code;
    // Checking well past the highest listed number, 333, shows that the default holds there.
    for (int n = 0; n < 1000; ++n) EXPECT_EQ(ItemActionCodeOfNumber(n), expected[n]) << n;
    // 49 and 50 are neighbouring single-number entries with different codes, pinned directly.
    EXPECT_EQ(ItemActionCodeOfNumber(49), 0xA5);
    EXPECT_EQ(ItemActionCodeOfNumber(50), 0x80);
    // Negative numbers and numbers at or above 0xFFFF also give 0xF0.
    for (int n : {-1, 0xFFFF, 0x10000}) EXPECT_EQ(ItemActionCodeOfNumber(n), 0xF0) << n;
}

TEST(SpecialWeapons, TablesNameTheSpecialPiecesOfEachGroup) {
    const std::vector<uint16_t> group1 = {452, 455, 456, 457, 458, 459, 460, 461, 462, 463, 465, 466, 467, 468, 469};
    auto numbers = SpecialEquipmentNumbers(1);
    // The returned range must match in order and in length, not only as a set.
    EXPECT_EQ(std::vector<uint16_t>(numbers.begin(), numbers.end()), group1);
    for (uint16_t n : group1) EXPECT_EQ(IsSpecialEquipment(1, n), 1) << n;
    EXPECT_EQ(IsSpecialEquipment(1, 464), 0);  // not in the table: it may be collected
    // Membership is per group: 453 belongs to group 2, not group 1, and 452 to group 1, not group
    // 2.
    EXPECT_EQ(IsSpecialEquipment(1, 453), 0);  // another group's
    EXPECT_EQ(IsSpecialEquipment(2, 453), 1);
    EXPECT_EQ(IsSpecialEquipment(3, 454), 1);
    EXPECT_EQ(IsSpecialEquipment(4, 478), 1);
    EXPECT_EQ(IsSpecialEquipment(2, 452), 0);
    // Groups outside 1 to 4 have no table, so they give an empty list and no membership.
    for (int group : {0, 5, -1}) {
        EXPECT_TRUE(SpecialEquipmentNumbers(group).empty()) << group;
        EXPECT_EQ(IsSpecialEquipment(group, 452), 0) << group;
    }
    // The copies list, repeats included, is compared in order. Each entry is a group-1 number from
    // 455 to 459.
    const std::vector<uint16_t> copies = {458, 458, 456, 456, 455, 459, 459, 458, 456, 458, 459, 457, 457, 457};
    EXPECT_EQ(std::vector<uint16_t>(std::begin(kPlacedSpecialCopies), std::end(kPlacedSpecialCopies)), copies);
    EXPECT_EQ(kFirstPlacedSpecialWeapon, 452);
}

}  // namespace
