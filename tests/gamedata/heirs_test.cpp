// Heirs of an earlier game, from hand-made 401-byte records of its roster.
#include "gamedata/heirs.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "gamedata/chara_fixture.h"
#include "gamedata/new_game_roster.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"

namespace {

// State byte that Put writes into a record's header by default. ResetImport writes 5 into every
// record to mark it empty, and a Person given another state (1 in the dropped-couples table) is
// not taken as present.
constexpr uint8_t kActive = 4;

// One earlier-roster record for Put. The defaults give an active male humanoid of type 100, named
// at random, with HP growth 3, no MP growth and three empty spell slots (-1). index is a roster
// index into records, so it must lie below records.size().
struct Person {
    int index;
    uint8_t gender = GENDER_MALE;
    uint16_t type = 100;
    uint8_t randomName = 1;
    uint8_t family = FAMILY_HUMANOID;
    uint8_t state = kActive;
    uint8_t hpGrowth = 3;
    uint8_t mpGrowth = 0;
    std::array<int32_t, 3> slots{-1, -1, -1};
};

// The earlier roster: 35 empty records, the outcome bits and the party list.
class HeirTest : public CharaWorld {
protected:
    // The base world is set up first, then ResetImport, so every test starts from a full roster of
    // empty records with no selection and no outcome bits.
    void SetUp() override {
        CharaWorld::SetUp();
        ResetImport();
    }
    // Heir records left by BuildHeirRecords are freed before the base world goes, so no test sees
    // another test's heirs.
    void TearDown() override {
        FreeHeirRecords();
        CharaWorld::TearDown();
    }

    // A fresh earlier roster, for each case of a table.
    void ResetImport() {
        // Frees the heirs of the previous table case; without this a case could read a count or
        // record built by the one before it.
        FreeHeirRecords();
        records.assign(kImportedCharaCount, ImportedCharaRecord{});
        for (int i = 0; i < kImportedCharaCount; ++i) {
            records[i].header[kImportedStateOffset] = 5;  // empty
            // By default each serial equals its roster index; the MakeHeir test changes one serial
            // to show that the parents are checked by index.
            records[i].chara.serial = i;
        }
        // The whole selection block is zeroed, then SetSelection({}) fills all four party entries
        // with 0xFFFF, so no one is selected.
        std::memset(selection, 0, sizeof selection);
        SetSelection({});
        std::memset(outcomes, 0, sizeof outcomes);
    }

    // Writes state, cause byte 4 and the kind block. The kind block is a CharaTemplate of which
    // only the first kImportedKindBlockSize bytes are copied. The name is "N<index>" in CP932, so
    // heirs can be traced back to their source record. The same three slots go both into the
    // template's spells and into spellSlots.
    ImportedCharaRecord& Put(const Person& p) {
        ImportedCharaRecord& r = records[p.index];
        r.header[kImportedStateOffset] = p.state;
        r.header[kImportedCauseOffset] = 4;
        CharaTemplate kind{};
        kind.type = p.type;
        kind.randomName = p.randomName;
        kind.gender = p.gender;
        kind.family = p.family;
        kind.growth[STAT_KIND_MAX_HP] = p.hpGrowth;
        kind.growth[STAT_KIND_MAX_MP] = p.mpGrowth;
        // A slot of -1 becomes 0xFFFF in the 16-bit template field.
        for (int k = 0; k < 3; ++k) kind.spells[k] = static_cast<uint16_t>(p.slots[k]);
        std::memcpy(r.chara.kind, &kind, kImportedKindBlockSize);
        StoreCp932Field(r.chara.personalName, kCharaNameSize, "N" + std::to_string(p.index));
        for (int k = 0; k < 3; ++k) r.chara.spellSlots[k] = p.slots[k];
        return r;
    }
    // Sets the affinity in both directions; a single direction is not enough for a pair.
    void Mutual(int a, int b, uint8_t value) {
        records[a].chara.affinity[b] = value;
        records[b].chara.affinity[a] = value;
    }
    // Pads the list to four entries with 0xFFFF and copies each as 4 bytes from byte 4 of the
    // selection on; bytes 0 to 3 stay as they are. For example {14, 15} becomes 14, 15, 0xFFFF,
    // 0xFFFF, and an 0xFFFF entry ends the list for the reader.
    void SetSelection(std::vector<int32_t> indexes) {
        indexes.resize(4, 0xFFFF);
        for (int k = 0; k < 4; ++k) std::memcpy(selection + 4 + 4 * k, &indexes[k], 4);
    }
    // Built from the fixture's current buffers at each call, so Put calls made after one build are
    // seen by the next Import.
    HeirImport Import() const { return HeirImport{outcomes, records, selection}; }
    // GetHeirRecord returns null past the count, so call this only for n below the heir count.
    static std::string HeirName(int n) { return Name(GetHeirRecord(n)->personalName); }

    std::vector<ImportedCharaRecord> records;
    uint8_t outcomes[kImportedFlagsSize];
    uint8_t selection[kImportedSelectionSize];
};

TEST_F(HeirTest, ImportedRecordLayout) {
    // The checked offsets are 62 plus a field offset. Type 0x0123 shows its low byte 0x23 first,
    // so it is stored little-endian. Female shows as byte value 3.
    EXPECT_EQ(sizeof(ImportedCharaRecord), 401u);
    ImportedCharaRecord r{};
    Put({.index = 0, .gender = GENDER_FEMALE, .type = 0x0123, .family = 15, .mpGrowth = 9, .slots = {7, 8, 9}});
    // Copies the record out of the vector before reading its raw bytes.
    std::memcpy(&r, &records[0], sizeof r);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
    EXPECT_EQ(bytes[62 + 4], 0x23);   // type
    EXPECT_EQ(bytes[62 + 25], 1);     // random-name flag
    EXPECT_EQ(bytes[62 + 28], 3);     // gender
    EXPECT_EQ(bytes[62 + 34], 15);    // family
    EXPECT_EQ(bytes[62 + 51], 9);     // maximum-MP growth
    EXPECT_EQ(bytes[62 + 58], 7);     // spell 1
    EXPECT_EQ(bytes[62 + 76], 'N');   // name
    // spellSlots are 32-bit: slot 1 starts at offset 248 and slot 3 at 256, each showing its low
    // byte.
    EXPECT_EQ(bytes[62 + 248], 7);    // spell slot 1
    EXPECT_EQ(bytes[62 + 256], 9);    // spell slot 3
}

// Who pairs: mutual affinity of at least 180 between opposite genders, the
// highest alone.
TEST_F(HeirTest, CouplesFormOnlyFromOneMutualBestMatch) {
    struct Case {
        const char* what;
        uint8_t genderB;
        // Only these two bytes change per case; 10 and 11 get opposite genders unless genderB is
        // male.
        uint8_t ab, ba;  // affinities 10 -> 11 and 11 -> 10
        int rivalAffinity;  // 10 -> 12 and back; 0: no rival
        int heirs;
    };
    // In the tie case, 10 likes 11 and 12 both at 190, so 10 has no single best and pairs with
    // neither. In the last case the rival gets only 185, below 190, so 10 still picks 11.
    const Case cases[] = {
        {"a mutual match", GENDER_FEMALE, 200, 200, 0, 1},
        {"the same gender never pairs", GENDER_MALE, 200, 200, 0, 0},
        {"one side below 180", GENDER_FEMALE, 200, 179, 0, 0},
        {"a tie at the best stays single", GENDER_FEMALE, 190, 190, 190, 0},
        {"a lower rival leaves the best", GENDER_FEMALE, 190, 190, 185, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetImport();
        Put({.index = 10});
        Put({.index = 11, .gender = c.genderB});
        records[10].chara.affinity[11] = c.ab;
        records[11].chara.affinity[10] = c.ba;
        if (c.rivalAffinity) {
            Put({.index = 12, .gender = GENDER_FEMALE});
            Mutual(10, 12, static_cast<uint8_t>(c.rivalAffinity));
        }
        EXPECT_EQ(BuildHeirRecords(Import()), c.heirs);
        EXPECT_EQ(GetHeirCount(), c.heirs);
        // Compares the string pointers, so this block runs for whichever case sits at cases[3];
        // reordering the table moves it.
        if (c.what == cases[3].what) {
            // Even with no heir made, the plan marks all three records of the tie as used.
            for (int i : {10, 11, 12}) EXPECT_EQ(GetHeirPlan().used[i], 1) << i;
        }
    }
}

TEST_F(HeirTest, ChildTakesOneParentsKindAndTheBetterGrowth) {
    // Record 10's growths are HP 5 and MP 1; record 11's are HP 2 and MP 4. Each growth of the
    // child is the larger of the two: HP 5 and MP 4.
    Put({.index = 10, .type = 120, .hpGrowth = 5, .mpGrowth = 1});
    Put({.index = 11, .gender = GENDER_FEMALE, .type = 130, .randomName = 0, .hpGrowth = 2, .mpGrowth = 4});
    Mutual(10, 11, 200);
    // ASSERT because GetHeirRecord(0) is read right after and would be null with no heir.
    ASSERT_EQ(BuildHeirRecords(Import()), 1);
    const CharaRecord* child = GetHeirRecord(0);
    // Only record 10 has a random name: the child is of its kind, with no draw.
    EXPECT_EQ(child->templ.type, 120);
    EXPECT_EQ(HeirName(0), "N10");
    EXPECT_EQ(child->templ.growth[STAT_KIND_MAX_HP], 5);
    EXPECT_EQ(child->templ.growth[STAT_KIND_MAX_MP], 4);
}

TEST_F(HeirTest, CouplesOfStoryRecordsUnnamedKindsOrAbsentPartnersAreDropped) {
    struct Case {
        const char* what;
        Person a, b;
    };
    // Each case breaks one condition while keeping a mutual 200 between opposite genders: a story
    // index (33), kind type 243, a partner whose state is 1, or neither parent named at random.
    const Case cases[] = {
        {"a story record", {.index = 33}, {.index = 11, .gender = GENDER_FEMALE}},
        {"type 243", {.index = 10, .type = 243}, {.index = 11, .gender = GENDER_FEMALE}},
        {"partner away", {.index = 10}, {.index = 11, .gender = GENDER_FEMALE, .state = 1}},
        {"neither named at random", {.index = 10, .randomName = 0}, {.index = 11, .gender = GENDER_FEMALE, .randomName = 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetImport();
        Put(c.a);
        Put(c.b);
        Mutual(c.a.index, c.b.index, 200);
        // PrepareHeirCouples returns the number of planned heirs, and a dropped couple leaves the
        // partner entry at -1.
        EXPECT_EQ(PrepareHeirCouples(Import()), 0);
        EXPECT_EQ(GetHeirPlan().partner[c.a.index], -1);
        EXPECT_EQ(BuildHeirRecords(Import()), 0);
    }
}

// The story's own couple only keeps records 0 and 4 (or 5) out of the
// search: it plans no heir and gives record 0 no spouse.
TEST_F(HeirTest, TheStoryCoupleKeepsRecord0FromTheSearch) {
    // Bit 16 goes with record 4 and bit 17 with record 5. For example, bit 16 sets outcomes[2] to
    // 0x01 and bit 17 sets outcomes[2] to 0x02.
    for (int bit : {16, 17}) {
        SCOPED_TRACE(bit);
        ResetImport();
        Put({.index = 0});
        Put({.index = bit == 16 ? 4 : 5, .gender = GENDER_FEMALE});
        Put({.index = 10, .gender = GENDER_FEMALE});
        // Record 0 and record 10 would otherwise pair: opposite genders, with a mutual 200.
        Mutual(0, 10, 200);
        outcomes[bit / 8] = static_cast<uint8_t>(1u << (bit % 8));
        EXPECT_EQ(PrepareHeirCouples(Import()), 0);
        EXPECT_EQ(GetHeirPlan().spouse, -1);
    }
}

// Record 0's spouse is not the parent of a child: the spouse record itself becomes heir 0, with
// its own type, name and spell slots.
TEST_F(HeirTest, Record0sSpouseComesAlongAsTheFirstHeir) {
    Put({.index = 0});
    Put({.index = 12, .gender = GENDER_FEMALE, .type = 150, .slots = {21, -1, 23}});
    // 190 is above the pairing threshold of 180.
    Mutual(0, 12, 190);
    ASSERT_EQ(BuildHeirRecords(Import()), 1);
    EXPECT_EQ(GetHeirPlan().spouse, 12);
    const CharaRecord* heir = GetHeirRecord(0);
    EXPECT_EQ(heir->templ.type, 150);
    EXPECT_EQ(HeirName(0), "N12");
    // Slot 2 is -1 and is not checked; slots 1 and 3 pass into spellScroll unchanged.
    EXPECT_EQ(heir->spellScroll[0], 21);
    EXPECT_EQ(heir->spellScroll[2], 23);
}

// The count left out a spouse of type 244 while the heir step wrote it, one
// record past the array; both now use the same test.
TEST_F(HeirTest, ASpouseOfType244NeitherCountsNorIsWritten) {
    Put({.index = 0});
    Put({.index = 12, .gender = GENDER_FEMALE, .type = 244});
    Mutual(0, 12, 190);
    // A type-244 spouse gives no heir at all.
    EXPECT_EQ(BuildHeirRecords(Import()), 0);
    // With a couple beside it, the one heir is the couple's child.
    Put({.index = 20});
    Put({.index = 21, .gender = GENDER_FEMALE});
    Mutual(20, 21, 200);
    ASSERT_EQ(BuildHeirRecords(Import()), 1);
    EXPECT_NE(GetHeirRecord(0)->templ.type, 244);
    // With a count of 1, the record past it answers null.
    EXPECT_EQ(GetHeirRecord(1), nullptr);
}

TEST_F(HeirTest, SinglesComeAlongUpToFourHeirs) {
    Put({.index = 0});
    Put({.index = 12, .gender = GENDER_FEMALE});
    Mutual(0, 12, 190);  // the spouse: the first heir
    // Types 114 to 117 mark which single each heir came from.
    for (int i : {14, 15, 16, 17}) Put({.index = i, .type = static_cast<uint16_t>(100 + i)});
    SetSelection({14, 15, 16, 17});
    // Five are planned: the spouse and the four selected singles.
    EXPECT_EQ(PrepareHeirCouples(Import()), 5);
    // The fifth planned heir is dropped and only lowers the count.
    ASSERT_EQ(BuildHeirRecords(Import()), 4);
    EXPECT_EQ(HeirName(0), "N12");
    std::vector<int> types;
    // Heirs 1 to 3 are the singles that were kept; which of the four is dropped is left open, so
    // each type is only checked to lie in 114 to 117.
    for (int n = 1; n < 4; ++n) types.push_back(GetHeirRecord(n)->templ.type);
    EXPECT_EQ(types.size(), 3u);
    for (int t : types) EXPECT_TRUE(t >= 114 && t <= 117);
}

TEST_F(HeirTest, OnlyTheFirstFourCouplesHaveAChild) {
    // Six couples, each the other's one best match: six heirs are planned,
    // but at most four are made, the couples taken in index order.
    for (int i = 10; i < 22; i += 2) {
        Put({.index = i});
        Put({.index = i + 1, .gender = GENDER_FEMALE});
        Mutual(i, i + 1, 200);
    }
    // Index pairs (10, 11) through (20, 21), all six planned.
    EXPECT_EQ(PrepareHeirCouples(Import()), 6);
    ASSERT_EQ(BuildHeirRecords(Import()), 4);
    for (int n = 0; n < 4; ++n) {
        const std::string name = HeirName(n);
        // Heir n comes from couple n, and the child may carry either parent's name.
        EXPECT_TRUE(name == "N" + std::to_string(10 + 2 * n) || name == "N" + std::to_string(11 + 2 * n))
            << n << ": " << name;
    }
    EXPECT_EQ(GetHeirRecord(4), nullptr);
}

TEST_F(HeirTest, SinglesThatMayNotComeAreSkipped) {
    // Each Put here stands for one rule by which a selected single is refused.
    Put({.index = 3});                  // a story record
    Put({.index = 10, .type = 245});    // a kind that stays
    Put({.index = 11});                 // has a partner
    Put({.index = 12, .gender = GENDER_FEMALE});
    Mutual(11, 12, 200);
    Put({.index = 13});
    Put({.index = 14});
    SetSelection({3, 10, 11, 40});  // 40: no such record
    // Of 3, 10, 11 and 40, none is taken as a single, so only the couple 11/12 is planned.
    EXPECT_EQ(PrepareHeirCouples(Import()), 1);  // the couple only
    // The 0xFFFF in the second entry ends the list, so 14 is never read.
    SetSelection({13, 0xFFFF, 14});  // the list ends before 14
    // Two planned: the couple plus single 13.
    EXPECT_EQ(PrepareHeirCouples(Import()), 2);
    EXPECT_EQ(GetHeirPlan().singles[0], 13);
    EXPECT_EQ(GetHeirPlan().singleCount, 1);
}

// The plain edition has 32 records: nothing past them is read (the
// sanitizer build checks), and a selection naming record 33 finds nothing.
TEST_F(HeirTest, ThePlainEditionsThirtyTwoRecordsAreAllThatIsRead) {
    // Shrinks the roster to kImportedCharaCountPlain records, so any read past them lands outside
    // the vector.
    std::vector<ImportedCharaRecord> plain(records.begin(), records.begin() + kImportedCharaCountPlain);
    records = plain;
    Put({.index = 30});
    Put({.index = 31, .gender = GENDER_FEMALE});
    Mutual(30, 31, 200);
    SetSelection({33});
    // The one heir is the child of couple 30/31; selection 33 adds nothing.
    EXPECT_EQ(BuildHeirRecords(Import()), 1);
}

TEST_F(HeirTest, MakeHeirTestsTheParentsByRosterIndexNotBySerial) {
    Put({.index = 10});
    Put({.index = 11, .gender = GENDER_FEMALE});
    records[10].chara.serial = 3;  // a story serial on an ordinary record
    CharaRecord child{};
    // Returns 1 when it writes a child, 0 when a parent index is refused.
    EXPECT_EQ(MakeHeir(records, 10, 11, &child), 1);
    Put({.index = 6});
    // The same partner with parent index 6 is refused, so the refusal here comes from the index
    // alone.
    EXPECT_EQ(MakeHeir(records, 6, 11, &child), 0);
    EXPECT_EQ(MakeHeir(records, 10, 35, &child), 0);  // no such record
}

TEST_F(HeirTest, SpellsAreInheritedByTheChildsKind) {
    struct Case {
        const char* what;
        uint8_t mpA, mpB;
        uint16_t typeB;
        std::array<int32_t, 3> slotsA;
        // Draws after the first, which picks the kind since both parents are named at random.
        int draws;           // after the draw of the kind
        int32_t firstSpell;  // -1: none
    };
    // With no MP growth on either side, the slots are ignored and no spell is set. An empty first
    // slot on a parent ends the spell draws after one. When b has a's kind (120) and casts
    // nothing, a's spells pass over with no draw.
    const Case cases[] = {
        {"neither casts", 0, 0, 130, {5, 6, 7}, 0, -1},
        // Both named at random: one draw picks the kind; seeded so it is a's.
        {"kinds differ, both cast: three draws", 2, 3, 130, {5, 6, 7}, 3, 5},
        {"an empty parent slot stops the draws", 2, 3, 130, {-1, 6, 7}, 1, -1},
        {"a's kind and b casts nothing: a's spells", 2, 0, 120, {5, 6, 7}, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetImport();
        Put({.index = 10, .type = 120, .mpGrowth = c.mpA, .slots = c.slotsA});
        // Both parents carry the same slots, so the first spell is 5 whichever parent the spell
        // draws take it from.
        Put({.index = 11, .gender = GENDER_FEMALE, .type = c.typeB, .mpGrowth = c.mpB, .slots = c.slotsA});
        // Find a seed whose first draw takes parent a.
        uint32_t seed = 1;
        while (GameRand(seed).Next() % 100 >= 50) ++seed;
        SRand(seed);
        CharaRecord child{};
        ASSERT_EQ(MakeHeir(records, 10, 11, &child), 1);
        EXPECT_EQ(child.templ.type, 120);
        GameRand expected(seed);
        // Replays 1 + draws steps from the same seed; matching states prove MakeHeir drew exactly
        // that many numbers.
        for (int k = 0; k < 1 + c.draws; ++k) expected.Next();
        EXPECT_EQ(gGameRand.State(), expected.State());
        EXPECT_EQ(child.spellScroll[0], c.firstSpell);
        // The template's spells hold kNoSpell where spellScroll holds -1.
        EXPECT_EQ(child.templ.spells[0], c.firstSpell == -1 ? kNoSpell : c.firstSpell);
    }
}

TEST_F(HeirTest, Record0IsSpokenForWhenTheStoryMatchedIt) {
    struct Case {
        int s2, c2, s4, c4, s5, c5;
        int spoken;
    };
    const Case cases[] = {
        {4, 4, 4, 4, 5, 0, 1}, {4, 4, 5, 5, 4, 4, 1}, {4, 4, 5, 3, 4, 4, 0},
        {1, 0, 4, 4, 5, 2, 1}, {1, 0, 5, 3, 4, 4, 1}, {1, 0, 5, 1, 4, 4, 0},
        {4, 4, 5, 0, 5, 0, 0},
    };
    // The records are not reset between cases, but each case rewrites all six bytes, so nothing
    // carries over.
    for (const Case& c : cases) {
        records[2].header[kImportedStateOffset] = static_cast<uint8_t>(c.s2);
        records[2].header[kImportedCauseOffset] = static_cast<uint8_t>(c.c2);
        records[4].header[kImportedStateOffset] = static_cast<uint8_t>(c.s4);
        records[4].header[kImportedCauseOffset] = static_cast<uint8_t>(c.c4);
        records[5].header[kImportedStateOffset] = static_cast<uint8_t>(c.s5);
        records[5].header[kImportedCauseOffset] = static_cast<uint8_t>(c.c5);
        // The six values are streamed with no separators, so the failure message shows them as one
        // run of digits.
        EXPECT_EQ(IsRecord0Spoken(records), c.spoken) << c.s2 << c.c2 << c.s4 << c.c4 << c.s5 << c.c5;
    }
}

// --- The heirs in the roster -----------------------------------------------------

TEST_F(HeirTest, HeirsFillEntries23To26AndTheRestStayEmpty) {
    // Sets the serial counter to a known value before the heirs take serials in the roster.
    gCharaSerialCounter = 1;
    Template(kHeroCharaType);
    Live(kHeroRosterIndex, kHeroCharaType, GENDER_MALE, 3);
    // Level 0 for kind 120 and level 4 for kind 130, against a hero of level 3.
    Template(120).level = 0;
    Template(130).level = 4;
    for (LeU16& spell : gCharaTemplates[130].evolvedSpell) spell = 9;
    Put({.index = 10, .gender = GENDER_FEMALE, .type = 120, .hpGrowth = 7, .mpGrowth = 2, .slots = {31, 32, -1}});
    // No affinity between 10 and 11, so both come as singles: two heirs.
    Put({.index = 11, .type = 130});
    SetSelection({10, 11});
    ASSERT_EQ(BuildHeirRecords(Import()), 2);
    // Moves the heirs into roster entries and consumes them, which leaves the heir count at 0 and
    // the record list empty.
    SetUpHeirEntries();
    EXPECT_EQ(GetHeirCount(), 0);
    EXPECT_TRUE(gHeirRecords.records.empty());
    int seen120 = 0;
    // The order of the two heirs in entries 23 and 24 is left open; seen120 checks that record
    // 10's heir appears exactly once.
    for (int entry : {23, 24}) {
        const RosterEntry* e = GetRosterEntry(entry);
        EXPECT_EQ(e->state, ROSTER_ACTIVE);
        EXPECT_EQ(e->origin, ROSTER_ORIGIN_RESIDENT);
        EXPECT_EQ(e->locationKind, kRosterLocationTown);
        EXPECT_EQ(e->town, kRosterNone);
        EXPECT_EQ(e->placeClass, 9);
        const CharaRecord& rec = e->chara;
        for (LeU16 spell : rec.templ.evolvedSpell) EXPECT_EQ(spell, kNoSpell);
        if (rec.templ.type != 120) continue;
        ++seen120;
        EXPECT_EQ(Name(rec.personalName), "N10");
        EXPECT_EQ(rec.templ.gender, GENDER_FEMALE);
        EXPECT_EQ(rec.templ.growth[STAT_KIND_MAX_HP], 7);
        EXPECT_EQ(rec.spellScroll[0], 31);
        EXPECT_GE(rec.templ.level, 1);  // near the hero's 3
        EXPECT_LE(rec.templ.level, 3);
    }
    EXPECT_EQ(seen120, 1);
    // Only two heirs exist, so the two remaining entries stay empty.
    for (int entry : {25, 26}) EXPECT_EQ(GetRosterEntry(entry)->state, ROSTER_EMPTY);
}

}  // namespace
