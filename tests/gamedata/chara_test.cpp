/*
 * Tests the character data in several groups. It checks the byte layout of templates and records
 * against their file and save offsets, and loading the template table from Data/Chara.dat, which
 * either takes the whole table or falls back to zeros. It also covers template lookup by type,
 * building records from a template, the template field and type predicates, the unique type list,
 * the zukan seen-bits, the slot getters, and the condition, family and stat enums. Table tests run
 * in a temporary directory made the game root and free the table after each case. Record tests
 * allocate a zeroed table and fill two templates by hand.
 */
#include "gamedata/chara.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "support/layout_check.h"
#include "support/test_support.h"
#include "worldgen/game_tables.h"

namespace {

TEST(CharaLayout, TemplateFieldsLieAtTheirFileOffsets) {
    using T = CharaTemplate;
    // Each row pairs a file offset and byte width with a distinctive value and a reader for the
    // field that must hold it. Name bytes 0 and 18 are at offsets 2 and 20, so the name takes 19
    // bytes.
    ExpectLayout<T>({
        {0, 2, 0x0123, [](const T& t) { return uint32_t(t.type); }},
        {2, 1, 0x41, [](const T& t) { return uint32_t(uint8_t(t.name[0])); }},
        {20, 1, 0x42, [](const T& t) { return uint32_t(uint8_t(t.name[18])); }},
        {21, 1, 1, [](const T& t) { return uint32_t(t.randomName); }},
        {22, 2, 0x0155, [](const T& t) { return uint32_t(t.appearance); }},
        {24, 1, 3, [](const T& t) { return uint32_t(t.gender); }},
        {25, 2, 0x0102, [](const T& t) { return uint32_t(t.followerTypes[0]); }},
        {27, 2, 0xFFFF, [](const T& t) { return uint32_t(t.followerTypes[1]); }},
        {30, 1, 12, [](const T& t) { return uint32_t(t.family); }},
        {31, 1, 0x18, [](const T& t) { return uint32_t(t.flags); }},
        {32, 1, 0x01, [](const T& t) { return uint32_t(t.secondFlags); }},
        {33, 1, 2, [](const T& t) { return uint32_t(t.immunity); }},
        {34, 1, 7, [](const T& t) { return uint32_t(t.battleTrait); }},
        {35, 1, 12, [](const T& t) { return uint32_t(t.resistKind); }},
        {36, 1, 9, [](const T& t) { return uint32_t(t.weakKind); }},
        {37, 2, 0x0156, [](const T& t) { return uint32_t(t.resistType); }},
        {39, 2, 0x0157, [](const T& t) { return uint32_t(t.weakType); }},
        {41, 1, 2, [](const T& t) { return uint32_t(t.speechKind); }},
        {42, 1, 0x61, [](const T& t) { return uint32_t(t.traits); }},
        {43, 1, 0x03, [](const T& t) { return uint32_t(t.battleFlags); }},
        {44, 1, 1, [](const T& t) { return uint32_t(t.moveKind); }},
        {45, 1, 23, [](const T& t) { return uint32_t(t.level); }},
        {46, 1, 11, [](const T& t) { return uint32_t(t.growth[0]); }},
        {53, 1, 18, [](const T& t) { return uint32_t(t.growth[7]); }},
        {54, 2, 0x00B5, [](const T& t) { return uint32_t(t.spells[0]); }},
        {58, 2, 0x0131, [](const T& t) { return uint32_t(t.spells[2]); }},
        {60, 4, 0x007FFFFF, [](const T& t) { return uint32_t(t.equipMask); }},
        {64, 1, 4, [](const T& t) { return uint32_t(t.kinGroup); }},
        {65, 2, 0x0107, [](const T& t) { return uint32_t(t.dislikedType); }},
        {67, 1, 5, [](const T& t) { return uint32_t(t.expFactor); }},
        {68, 1, 6, [](const T& t) { return uint32_t(t.goldFactor); }},
        {69, 1, 1, [](const T& t) { return uint32_t(t.keyFlag); }},
        {70, 1, 1, [](const T& t) { return uint32_t(t.chestFlag); }},
        {71, 1, 45, [](const T& t) { return uint32_t(t.actionChance); }},
        {73, 1, 1, [](const T& t) { return uint32_t(t.fixedStat[0]); }},
        {80, 1, 1, [](const T& t) { return uint32_t(t.fixedStat[7]); }},
        {81, 2, 0x03E7, [](const T& t) { return uint32_t(t.statValue[0]); }},
        {95, 2, 0x0123, [](const T& t) { return uint32_t(t.statValue[7]); }},
        {97, 1, 9, [](const T& t) { return uint32_t(t.joinGold); }},
        {98, 1, 35, [](const T& t) { return uint32_t(t.chestChance); }},
        {99, 2, 0x00B6, [](const T& t) { return uint32_t(t.evolvedSpell[0]); }},
        {103, 2, 0xFFFF, [](const T& t) { return uint32_t(t.evolvedSpell[2]); }},
        {105, 2, 0x0014, [](const T& t) { return uint32_t(t.evolveNeed[0]); }},
        {121, 2, 0x0050, [](const T& t) { return uint32_t(t.evolveNeed[8]); }},
        {123, 1, 0xAB, [](const T& t) { return uint32_t(t.reserved123[0]); }},
        {127, 1, 0xCD, [](const T& t) { return uint32_t(t.reserved123[4]); }},
    });
}

TEST(CharaLayout, RecordFieldsLieAtTheirSaveOffsetsAlsoWhereUnaligned) {
    using R = CharaRecord;
    // The template starts at record offset 4, so template offset n appears at n + 4: level at 49,
    // the last reserved byte at 131. Four-byte fields such as birthTime at 154 and exp at 201 sit
    // at odd offsets, so the struct cannot have padding. The offsets also give the array sizes: 41
    // affinities, 12 stats per block, 5 equipment slots, 8 spell or scroll slots, 3 spell uses, 8
    // tools, 8 condition counters and 3 wards.
    ExpectLayout<R>({
        {0, 4, 0x80000001u, [](const R& r) { return uint32_t(int32_t(r.serial)); }},
        {4, 2, 0x0105, [](const R& r) { return uint32_t(r.templ.type); }},
        {49, 1, 17, [](const R& r) { return uint32_t(r.templ.level); }},
        {131, 1, 0x77, [](const R& r) { return uint32_t(r.templ.reserved123[4]); }},
        {132, 1, 0x82, [](const R& r) { return uint32_t(uint8_t(r.personalName[0])); }},
        {151, 1, 21, [](const R& r) { return uint32_t(r.startAge); }},
        {152, 1, 22, [](const R& r) { return uint32_t(r.age); }},
        {153, 1, 1, [](const R& r) { return uint32_t(r.ageKnown); }},
        {154, 4, 12345678, [](const R& r) { return uint32_t(int32_t(r.birthTime)); }},
        {158, 1, 100, [](const R& r) { return uint32_t(r.affinity[0]); }},
        {198, 1, 200, [](const R& r) { return uint32_t(r.affinity[40]); }},
        {199, 2, 0x0301, [](const R& r) { return uint32_t(r.conditions); }},
        {201, 4, 550, [](const R& r) { return uint32_t(int32_t(r.exp)); }},
        {205, 4, 1620000, [](const R& r) { return uint32_t(int32_t(r.expNext)); }},
        {209, 2, 999, [](const R& r) { return uint32_t(r.baseStats[STAT_MAX_HP]); }},
        {231, 2, 321, [](const R& r) { return uint32_t(r.baseStats[STAT_DEFENCE]); }},
        {233, 1, 150, [](const R& r) { return uint32_t(r.morale); }},
        {234, 2, 998, [](const R& r) { return uint32_t(r.effStats[STAT_MAX_HP]); }},
        {256, 2, 654, [](const R& r) { return uint32_t(r.effStats[STAT_DEFENCE]); }},
        {258, 2, 997, [](const R& r) { return uint32_t(r.curStats[STAT_MAX_HP]); }},
        {262, 2, 45, [](const R& r) { return uint32_t(r.curStats[STAT_HP]); }},
        {280, 2, 123, [](const R& r) { return uint32_t(r.curStats[STAT_DEFENCE]); }},
        {282, 4, 144, [](const R& r) { return uint32_t(int32_t(r.wages)); }},
        {286, 4, 0xFFFFFFFFu, [](const R& r) { return uint32_t(int32_t(r.equip[0])); }},
        {302, 4, 77, [](const R& r) { return uint32_t(int32_t(r.equip[4])); }},
        {306, 4, 78, [](const R& r) { return uint32_t(int32_t(r.mainWeaponMemo)); }},
        {310, 4, 181, [](const R& r) { return uint32_t(int32_t(r.spellScroll[0])); }},
        {338, 4, 79, [](const R& r) { return uint32_t(int32_t(r.spellScroll[7])); }},
        {342, 2, 65535, [](const R& r) { return uint32_t(r.spellUses[0]); }},
        {346, 2, 3, [](const R& r) { return uint32_t(r.spellUses[2]); }},
        {348, 4, 80, [](const R& r) { return uint32_t(int32_t(r.tools[0])); }},
        {376, 4, 81, [](const R& r) { return uint32_t(int32_t(r.tools[7])); }},
        {380, 2, 5, [](const R& r) { return uint32_t(r.condTurns[0]); }},
        {394, 2, 6, [](const R& r) { return uint32_t(r.condTurns[7]); }},
        {396, 2, 7, [](const R& r) { return uint32_t(r.wardTurns[WARD_SHIELD]); }},
        {400, 2, 8, [](const R& r) { return uint32_t(r.wardTurns[WARD_LEVITATION]); }},
        {402, 1, 41, [](const R& r) { return uint32_t(r.wardValue[WARD_SHIELD]); }},
        {404, 1, 39, [](const R& r) { return uint32_t(r.wardValue[WARD_LEVITATION]); }},
        {405, 4, 1, [](const R& r) { return uint32_t(int32_t(r.formState)); }},
        {409, 4, 8400, [](const R& r) { return uint32_t(int32_t(r.formEndTime)); }},
        {413, 1, 12, [](const R& r) { return uint32_t(r.savedLevel); }},
        {414, 1, 30, [](const R& r) { return uint32_t(r.savedStartAge); }},
        {415, 1, 31, [](const R& r) { return uint32_t(r.savedAge); }},
        {416, 2, 400, [](const R& r) { return uint32_t(r.savedBaseStats[0]); }},
        {438, 2, 401, [](const R& r) { return uint32_t(r.savedBaseStats[11]); }},
        {440, 2, 0xBEEF, [](const R& r) { return uint32_t(uint16_t(int16_t(r.reserved440))); }},
    });
}

TEST(CharaLayout, AnyRecordImageSurvivesARoundTripThroughTheStruct) {
    std::array<uint8_t, kCharaRecordSize> image;
    // An odd multiplier makes the byte pattern run through all 256 values before repeating, so a
    // shifted or dropped byte shows up in the comparison.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 37 + 11);
    CharaRecord record;
    std::memcpy(&record, image.data(), sizeof record);
    // Copying by value must carry every byte, reserved ones included.
    CharaRecord copy = record;  // records travel by value between owners
    std::array<uint8_t, kCharaRecordSize> back;
    std::memcpy(back.data(), &copy, sizeof copy);
    EXPECT_EQ(back, image);
}

// --- The template table ------------------------------------------------------

// A Chara.dat of `records` records, record n of type n with a marker byte,
// followed by `extraBytes` more bytes.
std::vector<uint8_t> MakeCharaDat(int records, int extraBytes = 0) {
    // Surplus bytes are 0xEE so they differ from record contents. Each record is then zeroed and
    // given its type as a two-byte little-endian number at offset 0.
    std::vector<uint8_t> bytes(static_cast<size_t>(records) * kCharaTemplateSize + extraBytes, 0xEE);
    for (int n = 0; n < records; ++n) {
        uint8_t* record = bytes.data() + n * kCharaTemplateSize;
        std::memset(record, 0, kCharaTemplateSize);
        WriteLe(record, 0, 2, static_cast<uint32_t>(n));
        // Offset 45 is the template level. Using n % 31 makes records differ beyond their type.
        record[45] = static_cast<uint8_t>(n % 31);  // level
    }
    return bytes;
}

bool IsZero(const CharaTemplate& templ) {
    // Compares the whole struct byte by byte with a value-initialized template.
    static const CharaTemplate zero{};
    return std::memcmp(&templ, &zero, sizeof zero) == 0;
}

class CharaTableTest : public ::testing::Test {
protected:
    // Only the Data folder is made here; each test writes the file itself.
    void SetUp() override { std::filesystem::create_directories(dir_ / "Data"); }
    void TearDown() override { FreeCharaTemplates(); }
    void WriteDat(const std::vector<uint8_t>& bytes) { WriteFileBytes(dir_ / "Data/Chara.dat", bytes); }

    TempDir dir_;
    // Declared after dir_, so the directory exists before it becomes the game root.
    ScopedGameRoot root_{dir_.Path()};
};

TEST_F(CharaTableTest, LoadsTheWholeFileOrLeavesTheTableZeroed) {
    struct Case {
        const char* what;
        bool present;
        int records;
        int extraBytes;
        int expected;
    };
    // A load succeeds only with 400 whole records. The case of 399 records and 127 bytes is one
    // byte under that and still fails. Longer files load, and the surplus, torn or whole, is
    // ignored.
    const Case cases[] = {
        {"missing", false, 0, 0, 0},
        {"empty", true, 0, 0, 0},
        {"whole records but too few", true, 100, 0, 0},
        {"one byte short", true, 399, 127, 0},
        {"exact", true, 400, 0, 1},
        {"a record too many", true, 401, 0, 1},
        {"a torn extra record", true, 400, 77, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without the file, so a file left by the previous case cannot leak into
        // the next.
        std::filesystem::remove(dir_ / "Data/Chara.dat");
        if (c.present) WriteDat(MakeCharaDat(c.records, c.extraBytes));
        StderrCapture capture;
        EXPECT_EQ(LoadCharaTemplates(), c.expected);
        // A table that falls back to zeros is said, with the file and the reason.
        std::string said = capture.Take();
        // On success nothing goes to stderr. On failure the message starts with the fixed prefix
        // and the file path, followed by the reason in parentheses.
        if (c.expected)
            EXPECT_EQ(said, "");
        else
            EXPECT_EQ(said.rfind("vm5: cannot read the character table " + dir_ / "Data/Chara.dat" + " (", 0), 0u)
                << said;
        ASSERT_NE(gCharaTemplates, nullptr);  // the game goes on with a table either way
        // Types on both sides of 100 are sampled: a load that kept the 100 records of the short
        // case would set types 0 to 99 and fail the zero check.
        for (int type : {0, 1, 99, 100, 398, 399}) {
            const CharaTemplate& templ = gCharaTemplates[type];
            if (c.expected) {
                EXPECT_EQ(templ.type, type);
                EXPECT_EQ(templ.level, type % 31);
            } else {
                EXPECT_TRUE(IsZero(templ)) << "template " << type;
            }
        }
    }
}

TEST_F(CharaTableTest, ReadsARunOfRecordsFromAnyFirstRecord) {
    WriteDat(MakeCharaDat(400));
    CharaTemplate buffer[5];
    // The arguments are the buffer, the record count and the first record; 5 records from record
    // 10 give types 10 to 14.
    ASSERT_EQ(ReadCharaTemplates(buffer, 5, 10), 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(buffer[i].type, 10 + i);

    // Past the end: nothing half read stays behind.
    std::memset(static_cast<void*>(buffer), 0x5A, sizeof buffer);
    // Records 398 to 402 run past the 400 in the file, so the call fails and zeroes the whole
    // buffer over the 0x5A fill. A negative first record fails too.
    EXPECT_EQ(ReadCharaTemplates(buffer, 5, 398), 0);
    for (const CharaTemplate& templ : buffer) EXPECT_TRUE(IsZero(templ));
    EXPECT_EQ(ReadCharaTemplates(buffer, 5, -1), 0);
}

TEST_F(CharaTableTest, NumbersOutsideTheTableGiveAZeroedTemplate) {
    // Even with no table loaded, lookup returns a zeroed template rather than null.
    EXPECT_TRUE(IsZero(*GetCharaTemplate(5))) << "no table loaded yet";
    WriteDat(MakeCharaDat(400));
    ASSERT_EQ(LoadCharaTemplates(), 1);
    // 0x10005 would land on type 5 if cut to 16 bits, so its zero result shows the full number is
    // checked. The two-argument form writes the same pointer it returns.
    for (int type : {-1, 0xFFFF, 400, 0x10005, -400}) {
        const CharaTemplate* out = nullptr;
        const CharaTemplate* templ = GetCharaTemplate(&out, type);
        EXPECT_EQ(out, templ);
        EXPECT_TRUE(IsZero(*templ)) << "type " << type;
    }
    for (int type : {0, 237, 399}) {
        // Inside the range the lookup returns the table entry itself, not a copy.
        EXPECT_EQ(GetCharaTemplate(type), &gCharaTemplates[type]);
        EXPECT_EQ(GetCharaTemplate(type)->type, type);
    }
}

TEST_F(CharaTableTest, TheGameTablesLoadAndFreeTheTemplates) {
    WriteDat(MakeCharaDat(400));
    // LoadGameTables reads Chara.dat from the game root. FreeGameTables nulls the table, after
    // which lookups fall back to zeros again.
    LoadGameTables();
    EXPECT_EQ(GetCharaTemplate(383)->type, 383);
    FreeGameTables();
    EXPECT_EQ(gCharaTemplates, nullptr);
    EXPECT_TRUE(IsZero(*GetCharaTemplate(383)));
}

// --- Records -----------------------------------------------------------------

class CharaRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        AllocCharaTemplates(&gCharaTemplates, kCharaTemplateCount);
        // Template 12 has a name, level 3 and FAMILY_LOWER. Template 13 has only its type, with an
        // empty name. The serial counter starts at 40, so the first record takes 40.
        CharaTemplate& named = gCharaTemplates[12];
        named.type = 12;
        StoreCp932Field(named.name, sizeof named.name, "ゴブリン");
        named.level = 3;
        named.family = FAMILY_LOWER;
        gCharaTemplates[13].type = 13;  // no name
        gCharaSerialCounter = 40;
    }
    void TearDown() override { FreeCharaTemplates(); }
};

TEST_F(CharaRecordTest, AFreshRecordTakesTheNextSerialAndEmptySlots) {
    CharaRecord rec;
    // The 0x6B fill exposes any byte InitCharaFromTemplate leaves unwritten.
    std::memset(static_cast<void*>(&rec), 0x6B, sizeof rec);
    // With keep flag 0 the call returns 0, takes the current serial, advances the counter, copies
    // the template byte for byte and empties every slot.
    EXPECT_EQ(InitCharaFromTemplate(&rec, 12, 0), 0);
    EXPECT_EQ(rec.serial, 40);
    EXPECT_EQ(gCharaSerialCounter, 41u);
    EXPECT_EQ(std::memcmp(&rec.templ, &gCharaTemplates[12], sizeof rec.templ), 0);
    // Empty equipment, spell, scroll and tool slots all read -1, while the main weapon memo starts
    // at 0.
    for (int kind : {0, 1, 2, 3, 4}) EXPECT_EQ(GetEquipSlot(&rec, kind), -1);
    for (int kind = SLOT_SPELL1; kind <= SLOT_SCROLL5; ++kind) EXPECT_EQ(GetSpellScrollSlot(&rec, kind), -1);
    for (int kind = SLOT_TOOL1; kind <= SLOT_TOOL8; ++kind) EXPECT_EQ(GetToolSlot(&rec, kind), -1);
    EXPECT_EQ(rec.mainWeaponMemo, 0);
    // Everything else starts from zero.
    EXPECT_EQ(rec.personalName[0], 0);
    EXPECT_EQ(rec.conditions, 0);
    EXPECT_EQ(rec.affinity[40], 0);
    EXPECT_EQ(rec.baseStats[STAT_MAX_HP], 0);
    EXPECT_EQ(rec.reserved440, 0);

    CharaRecord second;
    // The next record takes 41, one past the first.
    InitCharaFromTemplate(&second, 12, 0);
    EXPECT_EQ(second.serial, 41);
}

TEST_F(CharaRecordTest, AnEmptyKindNameBecomesTheDefaultName) {
    CharaRecord rec;
    InitCharaFromTemplate(&rec, 13, 0);
    // An empty kind name is replaced by the fixed default name. A type the table lacks copies a
    // zeroed template, so the type reads 0 and the same default name is used.
    EXPECT_STREQ(rec.templ.name, "ダーナ・オシー");
    EXPECT_EQ(rec.personalName[0], 0);
    // The same for a number the table does not hold.
    InitCharaFromTemplate(&rec, 0xFFFF, 0);
    EXPECT_EQ(rec.templ.type, 0);
    EXPECT_STREQ(rec.templ.name, "ダーナ・オシー");
}

TEST_F(CharaRecordTest, KeepingARecordReplacesOnlyItsKind) {
    CharaRecord rec;
    InitCharaFromTemplate(&rec, 12, 0);
    StoreCp932Field(rec.personalName, sizeof rec.personalName, "ミーア");
    rec.equip[SLOT_WEAPON1] = 7;
    rec.spellScroll[0] = 181;
    rec.tools[3] = 9;
    rec.affinity[0] = 150;
    rec.exp = 200;
    rec.conditions = COND_POISON;
    CharaRecord before = rec;

    // With keep flag 1 the call returns 1, replaces only the template part and keeps the serial
    // without touching the counter.
    EXPECT_EQ(InitCharaFromTemplate(&rec, 13, 1), 1);
    EXPECT_EQ(gCharaSerialCounter, 41u) << "the serial counter does not move";
    EXPECT_EQ(rec.templ.type, 13);
    EXPECT_STREQ(rec.templ.name, "ダーナ・オシー");
    // Offset 132 is where personalName begins, just past the template. Everything from there to
    // the end of the record must be unchanged.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t*>(&rec) + 132,
                          reinterpret_cast<const uint8_t*>(&before) + 132, kCharaRecordSize - 132),
              0);
    EXPECT_EQ(rec.serial, before.serial);
}

TEST_F(CharaRecordTest, FieldTestsCompareOneTemplateField) {
    CharaRecord rec;
    InitCharaFromTemplate(&rec, 12, 0);
    rec.templ.immunity = IMMUNITY_POISON;
    rec.templ.battleTrait = 6;
    rec.templ.moveKind = 1;
    rec.templ.kinGroup = 5;
    // Each predicate compares a single template field. TestCharaFlags returns the flags ANDed with
    // the mask, not a plain 0 or 1.
    rec.templ.flags = CHARA_FLAG_HP_REGEN | CHARA_FLAG_COPIES_LOOK;

    EXPECT_EQ(IsCreatureFamily(&rec, FAMILY_LOWER), 1);
    EXPECT_EQ(IsCreatureFamily(&rec, FAMILY_BEAST), 0);
    EXPECT_EQ(HasImmunityKind(&rec, IMMUNITY_POISON), 1);
    EXPECT_EQ(HasImmunityKind(&rec, IMMUNITY_PARALYSIS), 0);
    EXPECT_EQ(HasBattleTrait(&rec, 6), 1);
    EXPECT_EQ(HasBattleTrait(&rec, 7), 0);
    EXPECT_EQ(IsMoveKind(&rec, 1), 1);
    EXPECT_EQ(IsMoveKind(&rec, 0), 0);
    EXPECT_EQ(IsCharaAttr68(&rec, 5), 1);
    EXPECT_EQ(IsCharaAttr68(&rec, 4), 0);
    EXPECT_EQ(TestCharaFlags(&rec, CHARA_FLAG_HP_REGEN | CHARA_FLAG_MP_REGEN), CHARA_FLAG_HP_REGEN);
    EXPECT_EQ(TestCharaFlags(&rec, 0xFF), CHARA_FLAG_HP_REGEN | CHARA_FLAG_COPIES_LOOK);
    EXPECT_EQ(TestCharaFlags(&rec, CHARA_FLAG_MP_REGEN), 0);

    const std::pair<int, int (*)(const CharaRecord*)> typeTests[] = {
        {243, IsCharaType243}, {244, IsCharaType244}, {245, IsCharaType245}, {246, IsCharaType246},
        {380, IsCharaType380}, {381, IsCharaType381}, {382, IsCharaType382},
    };
    // Every type test is run on every listed type, so each must answer 1 only for its own number.
    for (const auto& [type, test] : typeTests) {
        for (const auto& [other, unused] : typeTests) {
            rec.templ.type = static_cast<uint16_t>(other);
            EXPECT_EQ(test(&rec), other == type ? 1 : 0) << "test of " << type << " on " << other;
        }
    }
}

TEST(CharaUniqueTypes, SeventyOneOneOfAKindTypes) {
    int count = 0;
    // The count over every table type must equal kUniqueCharaTypeCount. Types outside the table,
    // negative or 0xFFFF, count as not unique.
    for (int type = 0; type < kCharaTemplateCount; ++type) count += IsUniqueCharaType(type);
    EXPECT_EQ(count, kUniqueCharaTypeCount);
    for (int type : {34, 345, 7, 213, 283}) EXPECT_EQ(IsUniqueCharaType(type), 1) << type;
    for (int type : {0, 214, 237, 342, 0xFFFF, -1}) EXPECT_EQ(IsUniqueCharaType(type), 0) << type;
}

class GameZukanTest : public ::testing::Test {
protected:
    // The game's bits point at a zeroed local array; TearDown nulls the pointer again.
    void SetUp() override { gGameZukanBits.bits = bits_.data(); }
    void TearDown() override { gGameZukanBits.bits = nullptr; }
    // Bit n is bit n % 8 of byte n / 8, lowest bit first.
    bool Bit(int n) const { return bits_[n / 8] & (1 << (n % 8)); }
    std::array<uint8_t, kZukanByteSize> bits_{};
};

TEST_F(GameZukanTest, TwoTypesUseTheirOwnBitsWhateverTheirLook) {
    // Ordinary types mark the bit numbered by their appearance.
    MarkGameZukanSeen(77, 17);
    EXPECT_TRUE(Bit(17));
    EXPECT_EQ(IsGameZukanSeen(77, 17), 1);
    EXPECT_EQ(IsGameZukanSeen(78, 18), 0);

    // Type 120 uses bit 401 and type 202 uses bit 402, whatever their appearance, so a query for
    // 120 with appearance 99 still finds the mark.
    MarkGameZukanSeen(120, 30);
    EXPECT_TRUE(Bit(401));
    EXPECT_FALSE(Bit(30));
    EXPECT_EQ(IsGameZukanSeen(120, 99), 1);
    EXPECT_EQ(IsGameZukanSeen(5, 30), 0);

    MarkGameZukanSeen(202, 0);
    EXPECT_TRUE(Bit(402));
    EXPECT_FALSE(Bit(0));
}

TEST_F(GameZukanTest, AnAppearanceBeyondTheBitsIsIgnored) {
    const auto before = bits_;
    // The 51 bytes hold bits 0 to 407. Appearance 408, 0xFFFF and -1 change nothing and read as
    // unseen.
    MarkGameZukanSeen(5, 408);
    MarkGameZukanSeen(5, 0xFFFF);
    MarkGameZukanSeen(5, -1);
    EXPECT_EQ(bits_, before);
    EXPECT_EQ(IsGameZukanSeen(5, 408), 0);
    MarkGameZukanSeen(5, 407);  // the last bit of the 51 bytes
    EXPECT_TRUE(Bit(407));

    gGameZukanBits.bits = nullptr;  // before a game allocates them
    // With no bits allocated, marking does nothing and queries answer 0.
    MarkGameZukanSeen(120, 0);
    EXPECT_EQ(IsGameZukanSeen(120, 0), 0);
}

TEST(CharaSlots, GettersReadTheirSlotsAndAnswerEmptyOutsideThem) {
    CharaRecord rec{};
    // Distinct values per slot show which array and index each getter reads.
    for (int i = 0; i < kEquipSlotCount; ++i) rec.equip[i] = 100 + i;
    for (int i = 0; i < kSpellScrollSlotCount; ++i) rec.spellScroll[i] = 200 + i;
    for (int i = 0; i < kToolSlotCount; ++i) rec.tools[i] = 300 + i;
    EXPECT_EQ(GetEquipSlot(&rec, SLOT_WEAPON1), 100);
    EXPECT_EQ(GetEquipSlot(&rec, SLOT_ARMOUR_C), 104);
    EXPECT_EQ(GetSpellScrollSlot(&rec, SLOT_SPELL1), 200);
    EXPECT_EQ(GetSpellScrollSlot(&rec, SLOT_SCROLL5), 207);
    EXPECT_EQ(GetToolSlot(&rec, SLOT_TOOL1), 300);
    EXPECT_EQ(GetToolSlot(&rec, SLOT_TOOL8), 307);

    // A 16-bit "none" in a spell slot reads empty; in a scroll slot it is an id.
    rec.spellScroll[SLOT_SPELL2 - SLOT_SPELL1] = 0xFFFF;
    rec.spellScroll[SLOT_SCROLL1 - SLOT_SPELL1] = 0xFFFF;
    // Spells and scrolls share one array, spells first. 0xFFFF reads as empty only in a spell
    // slot.
    EXPECT_EQ(GetSpellScrollSlot(&rec, SLOT_SPELL2), -1);
    EXPECT_EQ(GetSpellScrollSlot(&rec, SLOT_SCROLL1), 0xFFFF);

    // Each list tries kinds just outside the getter's own range, and all of them must read -1.
    for (int kind : {-1, 5, 15}) EXPECT_EQ(GetEquipSlot(&rec, kind), -1) << kind;
    for (int kind : {4, 15, 24, 32}) EXPECT_EQ(GetSpellScrollSlot(&rec, kind), -1) << kind;
    for (int kind : {23, 31, 40, 0xFFFF}) EXPECT_EQ(GetToolSlot(&rec, kind), -1) << kind;
    // Only the first weapon and the armour slots count as worn; the second weapon does not.
    EXPECT_TRUE(IsWornSlot(SLOT_WEAPON1) && IsWornSlot(SLOT_ARMOUR_A) && IsWornSlot(SLOT_ARMOUR_C));
    EXPECT_FALSE(IsWornSlot(SLOT_WEAPON2) || IsWornSlot(SLOT_SPELL1) || IsWornSlot(SLOT_TOOL1));
}

TEST(CharaEnums, ConditionBitsMapToTheirCountersAndTexts) {
    const struct {
        uint16_t bit;
        int turnIndex;
        const char* name;
    } cases[] = {
        {COND_NORMAL, -1, "正常"},   {COND_SEAL, 0, "呪封"},  {COND_POISON, 1, "病毒"},
        {COND_CHARM, 2, "魅了"},     {COND_DRUNK, 3, "泥酔"}, {COND_PANIC, 4, "恐慌"},
        {COND_PARALYSIS, 5, "麻痺"}, {COND_SLEEP, 6, "睡眠"}, {COND_STONE, 7, "石化"},
        {COND_DYING, -1, "瀕死"},    {COND_DEAD, -1, "死亡"}, {COND_POISON | COND_SLEEP, -1, nullptr},
        {0x400, -1, nullptr},
    };
    // Seal to stone map to counters 0 to 7. Normal, dying and dead have no counter. A combination
    // of bits or an unknown bit gives -1 and a null name.
    for (const auto& c : cases) {
        EXPECT_EQ(ConditionTurnIndex(c.bit), c.turnIndex) << c.bit;
        if (c.name) {
            EXPECT_STREQ(ConditionName(c.bit), c.name) << c.bit;
        } else {
            EXPECT_EQ(ConditionName(c.bit), nullptr) << c.bit;
        }
    }
    EXPECT_STREQ(CreatureFamilyName(FAMILY_HUMANOID), "人型");
    EXPECT_STREQ(CreatureFamilyName(FAMILY_UNSET), "設定なし");
    // A family number past the known ones gives a null name.
    EXPECT_EQ(CreatureFamilyName(17), nullptr);

    const int blockOf[kStatKindCount] = {STAT_MAX_HP, STAT_MAX_MP, STAT_INTELLIGENCE, STAT_STRENGTH,
                                         STAT_CHARM,  STAT_AGILITY, STAT_DEXTERITY,    STAT_INSIGHT};
    // The eight stat kinds map onto their positions in the twelve-entry stat block.
    for (int kind = 0; kind < kStatKindCount; ++kind) EXPECT_EQ(StatKindToIndex(kind), blockOf[kind]);
}

}  // namespace
