/*
 * Tests the roster of 41 character entries (41 × 504 = 20664 bytes) and the party and guest
 * records built on it. The first tests pin each save field to its byte offset. The fixture fills
 * every entry with an active template character, gives two weapons and one item a sale rule, and
 * builds three towns where only town 2 keeps a store. The remaining tests drive the module's
 * globals (gRoster, gParty, gGuests, gTownStock, gGame) through relations, item slots, stripping,
 * state changes, recycling, party slots, guests, save blocks and ending names. SetUp and TearDown
 * reset these globals so each test starts from the same world.
 */
#include "gamedata/roster.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/new_game_roster.h"
#include "gamedata/party.h"
#include "gamedata/story_flags.h"
#include "events/event_records.h"
#include "field/enemy_groups.h"
#include "meta/system_data.h"
#include "support/test_world.h"
#include "platform/codec.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "support/layout_check.h"

namespace {

// --- Layouts ------------------------------------------------------------------

TEST(RosterLayout, EntryHeaderAndRecordLieAtTheirSaveOffsets) {
    using E = RosterEntry;
    // 41 entries of 504 bytes give 41 × 504 = 20664, the roster's size in a save.
    EXPECT_EQ(sizeof(RosterEntry), 504u);
    EXPECT_EQ(kRosterByteSize, 20664u);
    // Each row gives a byte offset, a width, a value, and the field that should read that value
    // back from those bytes. Byte 45 is not listed: it lies between travelData2 (41 to 44) and the
    // tactics block (46 to 58).
    ExpectLayout<E>({
        {0, 1, 6, [](const E& e) { return uint32_t(e.origin); }},
        {1, 2, 0x0123, [](const E& e) { return uint32_t(e.trueAppearance); }},
        {3, 1, 0x82, [](const E& e) { return uint32_t(uint8_t(e.trueName[0])); }},
        {21, 1, 0x41, [](const E& e) { return uint32_t(uint8_t(e.trueName[18])); }},
        {22, 1, 2, [](const E& e) { return uint32_t(e.partyMark); }},
        {23, 1, 255, [](const E& e) { return uint32_t(e.always255); }},
        {24, 1, 7, [](const E& e) { return uint32_t(e.state); }},
        {25, 1, 12, [](const E& e) { return uint32_t(e.subState); }},
        {26, 4, 0x89ABCDEFu, [](const E& e) { return uint32_t(e.stamp); }},
        {30, 1, 1, [](const E& e) { return uint32_t(e.activated); }},
        {31, 1, 1, [](const E& e) { return uint32_t(e.outOfReach); }},
        {32, 1, 1, [](const E& e) { return uint32_t(e.talked); }},
        {33, 1, 3, [](const E& e) { return uint32_t(e.locationKind); }},
        {34, 1, 17, [](const E& e) { return uint32_t(e.town); }},
        {35, 1, 9, [](const E& e) { return uint32_t(e.destination); }},
        {36, 1, 9, [](const E& e) { return uint32_t(e.placeClass); }},
        {37, 4, 0x0000FFFFu, [](const E& e) { return uint32_t(e.travelData); }},
        {41, 4, 0x01020304u, [](const E& e) { return uint32_t(e.travelData2); }},
        {46, 1, 2, [](const E& e) { return uint32_t(e.tactics.mode); }},
        {47, 4, 40, [](const E& e) { return uint32_t(e.tactics.target); }},
        {51, 4, 4, [](const E& e) { return uint32_t(e.tactics.value1); }},
        {55, 4, 7, [](const E& e) { return uint32_t(e.tactics.value2); }},
        {62, 4, 0x11223344u, [](const E& e) { return uint32_t(int32_t(e.chara.serial)); }},
        {66, 2, 245, [](const E& e) { return uint32_t(e.chara.templ.type); }},
        {194, 1, 0x83, [](const E& e) { return uint32_t(uint8_t(e.chara.personalName[0])); }},
        {220, 1, 150, [](const E& e) { return uint32_t(e.chara.affinity[0]); }},
        {295, 1, 99, [](const E& e) { return uint32_t(e.chara.morale); }},
        {500, 2, 0x0190, [](const E& e) { return uint32_t(e.chara.savedBaseStats[11]); }},
        {502, 2, 0xBEEF, [](const E& e) { return uint32_t(uint16_t(int16_t(e.chara.reserved440))); }},
    });
}

// The party record's five member slots take bytes 29 to 48, and effectTimer follows directly at
// 49, so the record ends at byte 53. The sixth-joiner check in a later test guards exactly that
// timer.
TEST(RosterLayout, PartyRecordAndGuestRecordLieAtTheirSaveOffsets) {
    using P = PartyRecord;
    ExpectLayout<P>({
        {21, 4, 0xFFFFFFFEu, [](const P& p) { return uint32_t(p.gold); }},
        {25, 4, 1, [](const P& p) { return uint32_t(p.sleeping); }},
        {29, 4, 0, [](const P& p) { return uint32_t(p.members[0]); }},
        {45, 4, 0xFFFF, [](const P& p) { return uint32_t(p.members[4]); }},
        {49, 4, 1600, [](const P& p) { return uint32_t(p.effectTimer); }},
    });
    using G = RosterRef;
    // The six fields of a guest reference sum to 21 bytes. recordSlot, at 17 to 20, is the field
    // the party block writes as zero.
    ExpectLayout<G>({
        {0, 4, 0x01020304u, [](const G& g) { return uint32_t(g.id); }},
        {4, 1, 2, [](const G& g) { return uint32_t(g.kind); }},
        {5, 4, 8, [](const G& g) { return uint32_t(g.owner); }},
        {9, 4, 3, [](const G& g) { return uint32_t(g.ref1); }},
        {13, 4, 1, [](const G& g) { return uint32_t(g.ref2); }},
        {17, 4, 0xDEADBEEFu, [](const G& g) { return uint32_t(g.recordSlot); }},
    });
    // The tactics block is mode (1 byte) plus target, value1 and value2 (4 bytes each): 1 + 12 =
    // 13.
    EXPECT_EQ(sizeof(RosterTactics), 13u);
    // The character record starts at entry offset 62 (where chara.serial lies), so it takes 504 −
    // 62 = 442 bytes, and six guest copies take 6 × 442 = 2652.
    EXPECT_EQ(sizeof(gGuestCopies), 2652u);
}

// --- Fixture ------------------------------------------------------------------

constexpr int kWeaponSellable = 10;  // sale 1
// The numbers of the weapon and item records that SetUp gives sale rules; every other record keeps
// what AllocRecordTable left in it.
constexpr int kWeaponBound = 11;     // sale 0: vanishes when its owner leaves
constexpr int kScrollSellable = 100;

// A roster with every entry holding a character, the item tables with a few
// records, and a world of three towns of which only town 2 keeps a store.
class RosterTest : public ::testing::Test {
protected:
    // gGame is zeroed first so the clock, story flags and weapon location from an earlier test do
    // not leak in. Every entry gets morale 100 and affinity 100 toward all 41 entries, so clamping
    // and resisting tests start from a known midpoint. gCharaSerialCounter is set to 1 before the
    // entries are filled, so each entry's serial comes from the same starting count in every test.
    void SetUp() override {
        std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
        SetUpTestWorld({.towns = {"", "", ""}});
        SetTestTownStore(2, 1);
        AllocRoster();
        gCharaSerialCounter = 1;
        for (int i = 0; i < kRosterCount; ++i) {
            RosterEntry* entry = GetRosterEntry(i);
            InitCharaFromTemplate(&entry->chara, 0, 0);
            entry->state = ROSTER_ACTIVE;
            entry->chara.morale = 100;
            std::memset(entry->chara.affinity, 100, sizeof entry->chara.affinity);
        }
        ResetParty();
        AllocRecordTable(&gWeaponTable, kWeaponCount);
        AllocRecordTable(&gItemTable, kItemCount);
        gWeaponTable.records[kWeaponSellable].sale = SALE_RETURNS;
        gWeaponTable.records[kWeaponBound].sale = SALE_NEVER;
        gItemTable.records[kScrollSellable].sale = SALE_RETURNS;
        FreeItemWorld();
        AllocItemWorldLists(3, {});
    }
    // Frees the roster, item instances, tables and worlds, and clears event records, so guests and
    // stock lists from one test cannot point into another's data.
    void TearDown() override {
        ResetParty();
        FreeRoster();
        FreeItemWorld();
        FreeItemTables();
        FreeGeneratedWorlds();
        ResetEventRecords();
    }

    // Gives entry `index` a weapon in every item slot but the spells, and a
    // spell number in spell slot 1. Returns the ids in stripping order.
    static std::vector<int32_t> Arm(int index, int weaponNumber) {
        // Each slot receives a fresh stock instance, so the ids are distinct and can be matched
        // against a store's list in order. spellScroll starts at index 3 because indexes 0 to 2
        // are spell slots. Index 0 then gets a plain spell number (94), which stripping keeps.
        // That yields 18 instances plus the spell: 19 held slots before stripping and 1 after.
        std::vector<int32_t> ids;
        CharaRecord* rec = GetRosterChara(index);
        auto give = [&](LeI32& slot) {
            slot = CreateStockItemInstance(ITEM_KIND_WEAPON, weaponNumber);
            ids.push_back(slot);
        };
        for (LeI32& slot : rec->equip) give(slot);
        for (int s = 3; s < kSpellScrollSlotCount; ++s) give(rec->spellScroll[s]);
        for (LeI32& slot : rec->tools) give(slot);
        rec->spellScroll[0] = 94;
        return ids;
    }

    // Counts every one of the 40 slot kinds that is not kEmptySlot. A spell number counts as held,
    // which is why stripped entries report 1.
    static int CountHeldItems(int index) {
        int n = 0;
        for (int kind = 0; kind < 40; ++kind)
            if (GetRosterSlot(index, kind) != kEmptySlot) ++n;
        return n;
    }
};

// --- Relations ----------------------------------------------------------------

TEST_F(RosterTest, MoraleStaysWithinItsBoundsAndTheCap) {
    // Morale is clamped to the range 10 to 200 and to the cap, and a cap below the current value
    // pulls it down. For example, 150 + 15 = 165, which the cap of 100 lowers to 100.
    struct Case {
        int morale, delta, cap, expected;
    };
    const Case cases[] = {
        {150, 15, 100, 100},  // the inn: a cap below the morale lowers it
        {5, 2, 200, 10},      // never below 10
        {199, 15, 250, 200},  // never above 200, whatever the cap
        {100, -95, 200, 10},
        {100, 20, 200, 120},
        {100, 20, 110, 110},
    };
    for (const Case& c : cases) {
        GetRosterChara(3)->morale = static_cast<uint8_t>(c.morale);
        EXPECT_EQ(AdjustRosterMorale(3, c.delta, c.cap), c.expected) << c.morale << " + " << c.delta;
        EXPECT_EQ(GetRosterMorale(3), c.expected);
    }
}

// Affinity is clamped to 0 to 200: 100 + 150 = 250 becomes 200, and 200 − 30 gives 170. Lowering
// from 0 stays at 0.
TEST_F(RosterTest, AffinityIsHeldBetween0And200) {
    AdjustRosterAffinity(4, 4, -200);
    EXPECT_EQ(GetRosterAffinity(4, 4), 0);
    AdjustRosterAffinity(4, 4, -200);
    EXPECT_EQ(GetRosterAffinity(4, 4), 0);
    AdjustRosterAffinity(4, 0, 150);
    EXPECT_EQ(GetRosterAffinity(4, 0), 200);
    AdjustRosterAffinity(4, 0, -30);
    EXPECT_EQ(GetRosterAffinity(4, 0), 170);
    // A target outside the 41 affinity bytes neither writes past them nor reads.
    const uint16_t conditions = GetRosterChara(4)->conditions;
    AdjustRosterAffinity(4, 41, 50);
    EXPECT_EQ(GetRosterChara(4)->conditions, conditions);
    EXPECT_EQ(GetRosterAffinity(4, 41), 0);
}

// The three indexes cover one below the roster, one past it (41), and a large value. Every call
// goes to a scratch entry instead, so the memcmp against the snapshot proves that no real entry
// was written.
TEST_F(RosterTest, IndexesOutsideTheRosterTouchNothingInIt) {
    std::vector<uint8_t> before(kRosterByteSize);
    std::memcpy(before.data(), gRoster.entries.get(), kRosterByteSize);
    for (int index : {-1, 41, 0xFFFF}) {
        GetRosterEntry(index)->state = ROSTER_GONE;
        EquipRoster0(index, 5);
        CreateRosterEntry(index, GetRosterChara(1));
        SetRosterGone(index, 1);
        EXPECT_EQ(RosterStateIs(index, ROSTER_GONE), 0) << index;  // scratch is zeroed on each access
        EXPECT_EQ(GetRosterEquip0(index), 0);
    }
    EXPECT_EQ(std::memcmp(before.data(), gRoster.entries.get(), kRosterByteSize), 0);
}

// --- Item slots ---------------------------------------------------------------

TEST_F(RosterTest, SlotAccessorsPutAndTakeAndTrackTheMainWeapon) {
    // Equipping slot 0 also records the instance in mainWeaponMemo, and unequipping slot 0 resets
    // the memo to kEmptySlot. Slot 1 never touches the memo.
    EquipRoster0(5, 70);
    EXPECT_EQ(GetRosterEquip0(5), 70);
    EXPECT_EQ(GetRosterChara(5)->mainWeaponMemo, 70);
    EquipRoster1(5, 71);
    EXPECT_EQ(GetRosterChara(5)->mainWeaponMemo, 70);  // only slot 0 is remembered
    EXPECT_EQ(UnequipRoster0(5), 70);
    EXPECT_EQ(GetRosterEquip0(5), kEmptySlot);
    EXPECT_EQ(GetRosterChara(5)->mainWeaponMemo, kEmptySlot);
    EXPECT_EQ(UnequipRoster1(5), 71);

    // The numbered accessors count from 1 and map onto one array. Spell slot 3 is spellScroll[2];
    // scroll slot 5 comes after the three spell slots, at spellScroll[7]; tool slot 8 is tools[7].
    SetRosterSpellSlot3(5, 105);
    SetRosterScrollSlot5(5, 72);
    SetRosterToolSlot8(5, 73);
    EXPECT_EQ(GetRosterChara(5)->spellScroll[2], 105);
    EXPECT_EQ(GetRosterChara(5)->spellScroll[7], 72);
    EXPECT_EQ(GetRosterChara(5)->tools[7], 73);
    EXPECT_EQ(TakeRosterSpellSlot3(5), 105);
    EXPECT_EQ(TakeRosterScrollSlot5(5), 72);
    EXPECT_EQ(TakeRosterToolSlot8(5), 73);
    EXPECT_EQ(GetRosterToolSlot8(5), kEmptySlot);
    // A spell slot holding the template's 16-bit "none" is empty to its taker too.
    GetRosterChara(5)->spellScroll[0] = 0xFFFF;
    EXPECT_EQ(TakeRosterSpellSlot1(5), kEmptySlot);

    // The party forms forward to the member of the slot.
    AddPartyMember(0, 9);
    AddPartyMember(1, 5);
    EquipParty0(1, 80);
    SetPartyToolSlot2(1, 81);
    EXPECT_EQ(GetRosterEquip0(5), 80);
    EXPECT_EQ(GetRosterChara(5)->mainWeaponMemo, 80);
    EXPECT_EQ(GetPartyToolSlot2(1), 81);
    EXPECT_EQ(UnequipParty0(1), 80);
    EXPECT_EQ(GetRosterChara(5)->mainWeaponMemo, kEmptySlot);
    EXPECT_EQ(GetPartyEquip0(0), kEmptySlot);
}

// --- Stripping ----------------------------------------------------------------

TEST_F(RosterTest, StrippingReturnsSellableItemsToAStoreTownAndKeepsSpells) {
    // SRand(7) fixes any random draw the move to a store town might take. Passing 0 as the second
    // argument strips without a resisting check.
    SRand(7);
    const std::vector<int32_t> ids = Arm(6, kWeaponSellable);
    const int32_t instances = CountItemInstances();
    StripRosterEntry(6, 0);
    EXPECT_EQ(CountHeldItems(6), 1);  // the spell number in slot 16
    EXPECT_EQ(GetRosterSpellSlot1(6), 94);
    // Every item lies in the one town with a store, in stripping order.
    EXPECT_EQ(gTownStock[2][0].ids, ids);
    EXPECT_TRUE(gTownStock[0][0].ids.empty());
    EXPECT_EQ(CountItemInstances(), instances);  // nothing is deleted
}

// A SALE_NEVER weapon is taken from its holder and put in no store. Instance 0, the first one Arm
// created, still exists with no holder.
TEST_F(RosterTest, AnItemThatCannotBeSoldLeavesTheGameWhenStripped) {
    Arm(6, kWeaponBound);
    StripRosterEntry(6, 0);
    EXPECT_EQ(CountHeldItems(6), 1);
    for (const auto& stocks : gTownStock) EXPECT_TRUE(stocks[0].ids.empty());
    EXPECT_EQ(IsItemPresent(0), 1);  // the instance lives on, held by nobody
}

// Characters of type 243, 244 and 245 keep the instance in equip slot 0 while slot 1 is stripped.
// Unequipping at the end of each pass leaves slot 0 empty before the next type is armed.
TEST_F(RosterTest, TheseKindsKeepTheirMainWeapon) {
    for (int type : {243, 244, 245}) {
        GetRosterChara(6)->templ.type = static_cast<uint16_t>(type);
        const std::vector<int32_t> ids = Arm(6, kWeaponSellable);
        StripRosterEntry(6, 0);
        EXPECT_EQ(GetRosterEquip0(6), ids[0]) << type;
        EXPECT_EQ(GetRosterEquip1(6), kEmptySlot);
        UnequipRoster0(6);
    }
}

// The probe uses GameRand with the same seed. This assumes that SRand(seed) followed by the next
// draw gives GameRand(seed).Next(), so each seed's first draw is known before stripping.
TEST_F(RosterTest, ResistingDependsOnAffinityTowardTheHero) {
    // Find seeds whose first draw keeps (< 50) and strips (>= 50).
    uint32_t keepSeed = 0, stripSeed = 0;
    for (uint32_t seed = 1; keepSeed == 0 || stripSeed == 0; ++seed) {
        GameRand probe(seed);
        (probe.Next() % 100 < 50 ? keepSeed : stripSeed) = seed;
    }
    struct Case {
        int affinity;
        uint32_t seed;
        bool kept;
    };
    // At 150 and above the entry always keeps its items, below 50 it never does, and in between a
    // draw below 50 keeps them. So affinity 50 with keepSeed keeps all 19 slots, and 149 with
    // stripSeed is left with 1.
    const Case cases[] = {
        {150, stripSeed, true},   // attached enough: never stripped, no draw
        {200, stripSeed, true},
        {49, keepSeed, false},    // never attached enough
        {0, keepSeed, false},
        {50, keepSeed, true},     // in between: the draw decides
        {149, stripSeed, false},
    };
    for (const Case& c : cases) {
        Arm(6, kWeaponSellable);
        GetRosterChara(6)->affinity[kHeroRosterIndex] = static_cast<uint8_t>(c.affinity);
        SRand(c.seed);
        StripRosterEntry(6, 1);
        EXPECT_EQ(CountHeldItems(6), c.kept ? 19 : 1) << "affinity " << c.affinity;
        // Strips without resisting so that the next case's Arm starts from an entry whose items
        // are back in the store.
        StripRosterEntry(6, 0);
    }
    // The affinity-150 case took no draw.
    SRand(stripSeed);
    GetRosterChara(6)->affinity[kHeroRosterIndex] = 150;
    StripRosterEntry(6, 1);
    GameRand fresh(stripSeed);
    EXPECT_EQ(Rand(), fresh.Next());
}

// --- State changes --------------------------------------------------------------

TEST_F(RosterTest, CreateRosterEntryRecordsAMetCharacterInATown) {
    // The clock becomes the entry's stamp. The tavern flag on town 2 is what makes it the home the
    // new entry is given.
    gGame.clock = 4321;
    gWorld.towns[2].flags = kTownFlagTavern;  // the one town that takes residents
    CharaRecord met;
    InitCharaFromTemplate(&met, 0, 0);
    std::memset(met.affinity, 100, sizeof met.affinity);
    met.morale = 77;
    CreateRosterEntry(30, &met);
    const RosterEntry* e = GetRosterEntry(30);
    EXPECT_EQ(e->origin, ROSTER_ORIGIN_MET);
    EXPECT_EQ(e->partyMark, 0);
    EXPECT_EQ(e->always255, 255);
    EXPECT_EQ(e->state, ROSTER_ACTIVE);
    EXPECT_EQ(e->subState, 4);
    EXPECT_EQ(e->stamp, 4321u);
    EXPECT_EQ(e->locationKind, 3);
    EXPECT_EQ(e->town, 2);
    EXPECT_EQ(e->tactics.mode, 2);
    EXPECT_EQ(e->tactics.target, 30u);
    EXPECT_EQ(e->tactics.value1, 4u);
    EXPECT_EQ(e->tactics.value2, 4u);
    EXPECT_EQ(e->chara.morale, 77);
    EXPECT_EQ(e->chara.serial, met.serial);
    // The copied record's neutral 100 toward its own new index became 0.
    EXPECT_EQ(GetRosterAffinity(30, 30), 0);
    EXPECT_EQ(GetRosterAffinity(30, 0), 100);
}

// Clearing strips the entry first, so its items reach town 2's store in Arm order. Every entry's
// affinity toward 28 is then reset to 0, and the entry's bytes end fully zero.
TEST_F(RosterTest, ClearRosterEntryForgetsTheCharacterAndItsItems) {
    const std::vector<int32_t> ids = Arm(28, kWeaponSellable);
    ClearRosterEntry(28);
    for (int j = 0; j < kRosterCount; ++j) EXPECT_EQ(GetRosterAffinity(j, 28), 0) << j;
    EXPECT_EQ(gTownStock[2][0].ids, ids);
    const RosterEntry zero{};
    EXPECT_EQ(std::memcmp(GetRosterEntry(28), &zero, sizeof zero), 0);

    // An empty entry is not stripped.
    Arm(29, kWeaponSellable);
    GetRosterEntry(29)->state = ROSTER_EMPTY;
    ClearRosterEntry(29);
    EXPECT_EQ(gTownStock[2][0].ids.size(), ids.size());
}

// The arguments after the index land in locationKind (2), town (5), destination (3), travelData
// (17) and travelData2 (23). The loud form sets subState 12 and outOfReach, and strips the entry
// down to its spell.
TEST_F(RosterTest, TravellingStampsMarksReclaimsAndStrips) {
    gGame.clock = 900;
    Arm(12, kWeaponSellable);
    SetRosterTravel(12, 1, 2, 5, 3, 17, 23);
    const RosterEntry* e = GetRosterEntry(12);
    EXPECT_EQ(e->state, ROSTER_TRAVEL);
    EXPECT_EQ(e->subState, 12);
    EXPECT_EQ(e->stamp, 900u);
    EXPECT_EQ(e->locationKind, 2);
    EXPECT_EQ(e->town, 5);
    EXPECT_EQ(e->destination, 3);
    EXPECT_EQ(e->travelData, 17u);
    EXPECT_EQ(e->travelData2, 23u);
    EXPECT_EQ(e->outOfReach, 1);
    EXPECT_EQ(CountHeldItems(12), 1);

    // The quiet form sets subState 11 and leaves outOfReach at 0.
    SetRosterTravelQuiet(13, 0, 1, 4, 255, 0xFFFF, 0xFFFF);
    EXPECT_EQ(GetRosterEntry(13)->subState, 11);
    EXPECT_EQ(GetRosterEntry(13)->outOfReach, 0);

    SetRosterGone(14, 0);
    EXPECT_TRUE(RosterStateIs(14, ROSTER_GONE));
    EXPECT_EQ(GetRosterEntry(14)->stamp, 900u);
}

// Activation writes into whatever gZukanSeenBits points to, so a local array is swapped in and the
// system's pointer is put back at the end.
TEST_F(RosterTest, ActivationOnlyFromItsOwnStateAndMarksTheEncyclopedia) {
    // The system's encyclopedia bits, as the system data holds them.
    uint8_t bits[kZukanSeenBytes] = {};
    uint8_t* const systemBits = gZukanSeenBits;
    gZukanSeenBits = bits;

    RosterEntry* pending = GetRosterEntry(15);
    pending->state = ROSTER_PENDING;
    pending->subState = 3;
    pending->trueAppearance = 250;
    // Filling all of trueName with 'A' leaves no terminator. The copied personalName must still
    // end, keeping 18 of the 19 bytes, as the check below shows.
    std::memset(pending->trueName, 'A', sizeof pending->trueName);  // a full field: no NUL
    pending->chara.templ.type = 100;
    pending->chara.templ.appearance = 251;
    std::memset(pending->chara.personalName, 'x', sizeof pending->chara.personalName);
    ActivatePendingRoster(15);
    EXPECT_TRUE(RosterStateIs(15, ROSTER_ACTIVE));
    EXPECT_TRUE(RosterCauseIs(15, 4));
    EXPECT_EQ(pending->chara.templ.appearance, 250);  // its own picture back
    EXPECT_EQ(pending->chara.templ.type, 100);
    EXPECT_EQ(std::string(pending->chara.personalName), std::string(18, 'A'));
    EXPECT_EQ(pending->chara.ageKnown, 1);

    RosterEntry* waiting = GetRosterEntry(16);
    waiting->state = ROSTER_WAITING;
    waiting->subState = 3;  // not both 2: stays
    // Waiting activation needs the waiting state together with subState 2; with subState 3 the
    // entry stays waiting.
    ActivateWaitingRoster(16);
    EXPECT_TRUE(RosterStateIs(16, ROSTER_WAITING));
    waiting->subState = 2;
    waiting->chara.templ.type = 120;
    waiting->chara.templ.appearance = 7;
    ActivateWaitingRoster(16);
    EXPECT_TRUE(RosterStateIs(16, ROSTER_ACTIVE));
    EXPECT_EQ(waiting->activated, 1);

    ActivatePendingRoster(16);  // sub-state is 4 now: nothing
    // Entry 15 as its true picture (bit 250), entry 16 by its special bit.
    uint8_t expected[kZukanSeenBytes] = {};
    expected[250 / 8] = 1 << (250 % 8);
    expected[401 / 8] = 1 << (401 % 8);
    EXPECT_EQ(std::memcmp(bits, expected, sizeof bits), 0);
    gZukanSeenBits = systemBits;
}

// Entries 3, 8, 20 and 40 live in town 6 (locationKind 3). Entry 20 is in the party and entry 17
// has the town without the location kind, so only 3, 8 and 40 match.
TEST_F(RosterTest, TownWalkFindsTheMatchingResidentsInOrder) {
    for (int i : {3, 8, 20, 40}) {
        GetRosterEntry(i)->locationKind = 3;
        GetRosterEntry(i)->town = 6;
    }
    GetRosterEntry(8)->subState = 9;
    GetRosterEntry(20)->partyMark = 1;
    GetRosterEntry(17)->town = 6;  // not living in a town

    // The first call returns how many entries match, not an index: 3 here, for entries 3, 8 and
    // 40. A 0 for the state or subState filter matches any value.
    EXPECT_EQ(FindFirstRosterInTown(6, 0, 0, 0), 3);
    std::vector<int> found;
    // The walk starts at −1. Each call moves index to the next match and returns nonzero, and it
    // returns 0 once the matches are used up.
    int index = -1;
    while (FindNextRosterInTown(&index)) found.push_back(index);
    EXPECT_EQ(found, (std::vector<int>{3, 8, 40}));
    EXPECT_EQ(FindNextRosterInTown(&index), 0);

    // Filtering on ROSTER_ACTIVE and subState 9 leaves only entry 8, so the count is 1.
    EXPECT_EQ(FindFirstRosterInTown(6, ROSTER_ACTIVE, 9, 0), 1);
    ASSERT_EQ(FindNextRosterInTown(&index), 1);
    EXPECT_EQ(index, 8);
    EXPECT_EQ(FindFirstRosterInTown(6, ROSTER_GONE, 0, 0), 0);
    EXPECT_EQ(FindNextRosterInTown(&index), 0);
}

// --- Recycling ------------------------------------------------------------------

TEST_F(RosterTest, RecyclingPrefersANeverUsedEntryFromTheTop) {
    // Stamps are set only on entries 27 to 34. An entry with serial 0 has never been used and is
    // taken before any stamp is compared: 34 beats 30, which is checked from the top, and both
    // beat the older 27.
    for (int i = 27; i <= 34; ++i) GetRosterEntry(i)->stamp = 1000 + i;
    GetRosterEntry(27)->stamp = 5;
    GetRosterChara(34)->serial = 0;
    GetRosterChara(30)->serial = 0;
    EXPECT_EQ(FindRecyclableRosterSlot(), 34);  // even though 27 is older
    GetRosterChara(34)->serial = 9;
    EXPECT_EQ(FindRecyclableRosterSlot(), 30);
}

// The lowest stamp wins (29 with 10), but a party member is skipped (next comes 31 with 20).
TEST_F(RosterTest, RecyclingTakesTheOldestOutsideThePartyAndTheQuest) {
    for (int i = 27; i <= 34; ++i) GetRosterEntry(i)->stamp = 1000 + i;
    GetRosterEntry(29)->stamp = 10;
    GetRosterEntry(31)->stamp = 20;
    GetRosterEntry(33)->stamp = 30;
    EXPECT_EQ(FindRecyclableRosterSlot(), 29);

    AddPartyMember(0, 29);
    EXPECT_EQ(FindRecyclableRosterSlot(), 31);

    // The swordsman's training holds its character.
    gStoryQuest.type = 1;
    gStoryQuest.active = 1;
    gStoryQuest.q1Member = 31;
    gGame.storyQuestType = 1;
    EXPECT_EQ(FindRecyclableRosterSlot(), 33);
    gGame.storyQuestClosed = 1;  // a closed quest holds nobody
    EXPECT_EQ(FindRecyclableRosterSlot(), 31);
}

// With equal stamps the scan keeps the first candidate it meets, 34. A lower entry takes over on a
// tie only when it is gone or travelling (30, then 28); a waiting entry 27 does not.
TEST_F(RosterTest, RecyclingBreaksATieTowardALowerEntryOnlyWhenItIsAway) {
    for (int i = 27; i <= 34; ++i) GetRosterEntry(i)->stamp = 50;
    EXPECT_EQ(FindRecyclableRosterSlot(), 34);  // active entries: the first one kept
    GetRosterEntry(30)->state = ROSTER_GONE;
    EXPECT_EQ(FindRecyclableRosterSlot(), 30);
    GetRosterEntry(28)->state = ROSTER_TRAVEL;
    EXPECT_EQ(FindRecyclableRosterSlot(), 28);
    GetRosterEntry(27)->state = ROSTER_WAITING;
    EXPECT_EQ(FindRecyclableRosterSlot(), 28);
}

// --- The party --------------------------------------------------------------------

TEST_F(RosterTest, JoiningSetsTheEntryUpForTheParty) {
    // Joining clears the stamp, marks the entry as in the party, sets the location fields to 255
    // and both travel fields to 0xFFFF, and points the tactics target at the joiner's own index.
    RosterEntry* e = GetRosterEntry(11);
    e->stamp = 77;
    e->locationKind = 3;
    e->town = 4;
    e->tactics.target = 2;
    AddPartyMember(CountPartyMembers(), 11);
    EXPECT_EQ(GetPartyMember(0), 11u);
    EXPECT_EQ(e->stamp, 0u);
    EXPECT_EQ(e->partyMark, 1);
    EXPECT_EQ(e->locationKind, 255);
    EXPECT_EQ(e->town, 255);
    EXPECT_EQ(e->destination, 255);
    EXPECT_EQ(e->travelData, 0xFFFFu);
    EXPECT_EQ(e->travelData2, 0xFFFFu);
    EXPECT_EQ(e->tactics.target, 11u);
    EXPECT_EQ(CountPartyMembers(), 1);
    EXPECT_EQ(FindPartySlot(11), 0u);
    EXPECT_EQ(FindPartySlot(12), kPartySlotEmpty);
}

// Entry 8's tactics target the leader (0), and entry 9's target entry 7.
TEST_F(RosterTest, RemovingTheLeaderMovesEveryoneUpAndRetargetsTactics) {
    gGame.clock = 640;
    for (int i : {0, 7, 8, 9}) AddPartyMember(CountPartyMembers(), i);
    GetRosterTactics(8)->target = 0;   // guards the leader
    GetRosterTactics(9)->target = 7;
    GetRosterChara(0)->conditions = COND_POISON | COND_STONE | COND_DYING | COND_DEAD | COND_SEAL;

    // Removing slot 0 returns the entry it held and moves every later member up one slot. Tactics
    // aimed at the departed entry 0 are aimed back at their owner (8 → 8), while a target that
    // stays in the party (7) is kept.
    EXPECT_EQ(RemovePartyMember(0), 0u);
    EXPECT_EQ(GetPartyMember(0), 7u);  // the new leader
    EXPECT_EQ(GetPartyMember(1), 8u);
    EXPECT_EQ(GetPartyMember(2), 9u);
    EXPECT_EQ(GetPartyMember(3), kPartySlotEmpty);
    EXPECT_EQ(GetRosterTactics(8)->target, 8u);
    EXPECT_EQ(GetRosterTactics(9)->target, 7u);

    const RosterEntry* left = GetRosterEntry(0);
    // Of the five conditions set before leaving, only COND_DEAD remains.
    EXPECT_EQ(left->chara.conditions, COND_DEAD);
    EXPECT_EQ(left->partyMark, 0);
    EXPECT_EQ(left->stamp, 640u);
    EXPECT_EQ(left->locationKind, 0);
    EXPECT_EQ(left->town, 255);
    EXPECT_EQ(left->tactics.target, 0u);
    EXPECT_EQ(RemovePartyMember(4), kPartySlotEmpty);
    EXPECT_EQ(CountPartyMembers(), 3);
}

// Used slots move forward in their original order (4, 2, 6), and the freed slots at the end read
// kPartySlotEmpty.
TEST_F(RosterTest, CompactingKeepsTheOrderOfTheUsedSlots) {
    const uint32_t slots[5] = {kPartySlotEmpty, 4, kPartySlotEmpty, 2, 6};
    for (int s = 0; s < 5; ++s) SetPartySlot(s, slots[s]);
    CompactPartySlots();
    const uint32_t expected[5] = {4, 2, 6, kPartySlotEmpty, kPartySlotEmpty};
    for (int s = 0; s < 5; ++s) EXPECT_EQ(GetPartyMember(s), expected[s]) << s;
}

// An empty party slot returns kPartySlotEmpty and nulls the out-pointer, so a stale pointer from
// an earlier call is not left behind.
TEST_F(RosterTest, EmptyAndOutOfRangeSlotsReadEmptyAndTakeNoWrite) {
    CharaRecord* rec = GetRosterChara(0);
    RosterTactics* block = GetRosterTactics(0);
    EXPECT_EQ(TryGetPartyChara(0, &rec), kPartySlotEmpty);
    EXPECT_EQ(rec, nullptr);
    EXPECT_EQ(GetPartyTactics(0, &block), kPartySlotEmpty);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(GetPartyMember(5), kPartySlotEmpty);
    EXPECT_EQ(GetPartyMember(-1), kPartySlotEmpty);

    for (int i = 0; i < 5; ++i) AddPartyMember(CountPartyMembers(), 20 + i);
    ASSERT_EQ(TryGetPartyChara(4, &rec), 24u);
    EXPECT_EQ(rec, GetRosterChara(24));
    gParty.effectTimer = 321;
    // A sixth joiner has no slot: it must not land on the timer after them.
    AddPartyMember(CountPartyMembers(), 30);
    SetPartySlot(5, 31);
    EXPECT_EQ(gParty.effectTimer, 321u);
    EXPECT_EQ(GetRosterEntry(30)->partyMark, 0);
    // So an event character becomes a guest.
    const uint32_t id = RegisterRosterRef(30);
    ASSERT_EQ(GetRosterRefChara(id, &rec), 1);
    EXPECT_EQ(rec, GetRosterChara(30));
}

TEST_F(RosterTest, PartySumsCountTheMembersOnly) {
    for (int i : {1, 2, 3}) AddPartyMember(CountPartyMembers(), i);
    GetRosterChara(1)->curStats[STAT_INSIGHT] = 40000;
    GetRosterChara(2)->curStats[STAT_INSIGHT] = 30000;
    GetRosterChara(3)->curStats[STAT_INSIGHT] = 7;
    GetRosterChara(4)->curStats[STAT_INSIGHT] = 500;  // not in the party
    // The sum is kept in 16 bits: 40000 + 30000 + 7 = 70007, which wraps to 70007 − 65536 = 4471.
    // Entry 4 is not in the party and adds nothing.
    EXPECT_EQ(SumPartyInsight(), uint16_t(70007));    // a 16-bit sum

    GetRosterChara(1)->templ.kinGroup = 1;
    GetRosterChara(2)->templ.kinGroup = 1;
    GetRosterChara(3)->templ.kinGroup = 2;
    GetRosterChara(2)->conditions = COND_SLEEP;
    // Sleep makes entry 2 unable, leaving only party slot 0 (entry 1), while poison does not. With
    // only entry 3 at kinGroup 2, CountPartyAttr68Is2 counts 1.
    int able[5];
    ASSERT_EQ(ListAbleMembers(able), 1);
    EXPECT_EQ(able[0], 0);
    GetRosterChara(2)->conditions = COND_POISON;  // poison does not stop it
    EXPECT_EQ(ListAbleMembers(able), 2);
    EXPECT_EQ(CountPartyAttr68Is2(), 1);

    GetRosterChara(1)->conditions = COND_POISON;
    // With entries 1 and 2 poisoned the count is 2; passing 1 as the second argument leaves one of
    // them out, giving 1.
    EXPECT_EQ(CountPartyWithStatus(COND_POISON, kPartySlotEmpty), 2);
    EXPECT_EQ(CountPartyWithStatus(COND_POISON, 1), 1);

    // Equipment effect 1 counts where the weapon's effects apply.
    WeaponRecord& w = gWeaponTable.records[kWeaponSellable];
    w.effectPlace = 1;
    w.effects[0] = {1, LeU16(uint16_t(30))};
    w.effects[2] = {1, LeU16(uint16_t(5))};
    w.effects[1] = {2, LeU16(uint16_t(0))};
    EquipParty2(0, CreateStockItemInstance(ITEM_KIND_ARMOUR, kWeaponSellable));
    EquipParty1(1, CreateStockItemInstance(ITEM_KIND_WEAPON, kWeaponSellable));  // spare: never counts
    SetWeaponLocationClass(0);
    EXPECT_EQ(SumPartyEquipEffect1(), 0);
    SetWeaponLocationClass(7);
    EXPECT_EQ(SumPartyEquipEffect1(), 35);
    EXPECT_EQ(CountPartyEquipEffect2(), 1);
    // Puts the location class back to 0 so later tests do not see class 7.
    SetWeaponLocationClass(0);
}

// --- Guests -----------------------------------------------------------------------

TEST_F(RosterTest, GuestIdsRiseAndAreNeverReused) {
    // Ids are handed out from 0 upward, one per registration of any kind, and an unregistered id
    // is never issued again: after b is removed the next id is 3, not 1.
    CharaRecord eventChara{};
    const uint32_t a = RegisterRosterRef(12);
    const uint32_t b = RegisterSideEventGuest(300, 2, 1, &eventChara);
    const uint32_t c = RegisterEventGuest(4, 6, 0, &eventChara);
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 1u);
    EXPECT_EQ(c, 2u);
    EXPECT_EQ(UnregisterRosterRef(b), 1);
    EXPECT_EQ(UnregisterRosterRef(b), 0);
    EXPECT_EQ(RegisterRosterRef(13), 3u);
    EXPECT_EQ(CountRosterRefs(), 3);
    EXPECT_EQ(gGuests.count, 3u);

    uint32_t id = 99;
    // GetRosterRefIdAt walks the live list, which closes up after a removal, so position 1 now
    // holds c.
    EXPECT_EQ(GetRosterRefIdAt(1, &id), 1);
    EXPECT_EQ(id, c);
    EXPECT_EQ(GetRosterRefIdAt(3, &id), 0);
    EXPECT_EQ(FindRosterRefByOwner(4, &id), 1);
    EXPECT_EQ(id, c);
    EXPECT_EQ(FindRosterRefByOwner(300, &id), 0);

    CharaRecord* rec = nullptr;
    EXPECT_EQ(GetRosterRefChara(c, &rec), 1);
    EXPECT_EQ(rec, &eventChara);
    EXPECT_EQ(GetRosterRefChara(b, &rec), 0);

    // The field's wandering groups go with the party, both ways.
    AddEnemyGroupToList(EnemyGroup{});
    ClearPartyRecord();
    EXPECT_EQ(CountRosterRefs(), 0);
    EXPECT_EQ(GetPartyMember(0), 0u);  // ClearPartyRecord leaves the slots 0
    EXPECT_EQ(GetEnemyGroupCount(), 0);
    AddEnemyGroupToList(EnemyGroup{});
    AddEnemyGroupToList(EnemyGroup{});
    ResetParty();
    EXPECT_EQ(GetPartyMember(0), kPartySlotEmpty);
    EXPECT_EQ(GetEnemyGroupCount(), 0);
}

// Eight guests are registered, but only the first six are copied. Copy 5 is entry 15, with morale
// 50 + 5 = 55.
TEST_F(RosterTest, GuestCopiesStopAfterSixOrAtAGuestWithoutARecord) {
    for (int i = 0; i < 8; ++i) {
        GetRosterChara(10 + i)->morale = static_cast<uint8_t>(50 + i);
        RegisterRosterRef(10 + i);
    }
    EXPECT_EQ(BuildGuestCopies(), 6);
    CharaRecord* copy = nullptr;
    ASSERT_EQ(GetGuestCopy(5, &copy), 1);
    EXPECT_EQ(copy->morale, 55);
    EXPECT_EQ(GetGuestCopy(6, &copy), 0);
    EXPECT_EQ(GetGuestCopy(-1, &copy), 0);

    ResetParty();
    RegisterRosterRef(10);
    // An event guest with a null record ends the copying, so only the first guest is copied. Copy
    // 1 keeps the zeros written before copying began.
    RegisterEventGuest(1, 0, 0, nullptr);
    RegisterRosterRef(11);
    EXPECT_EQ(BuildGuestCopies(), 1);
    ASSERT_EQ(GetGuestCopy(1, &copy), 1);
    EXPECT_EQ(copy->serial, 0);  // zeroed before the copying
}

// While the roster is freed, the guest resolves to nothing and no copies are built. After
// reallocation, the same id reaches the new roster's entry 12.
TEST_F(RosterTest, ARosterGuestFollowsTheRosterAcrossAReallocation) {
    const uint32_t id = RegisterRosterRef(12);
    FreeRoster();
    CharaRecord* rec = nullptr;
    EXPECT_EQ(GetRosterRefChara(id, &rec), 0);
    EXPECT_EQ(BuildGuestCopies(), 0);
    AllocRoster();
    GetRosterChara(12)->morale = 123;
    ASSERT_EQ(GetRosterRefChara(id, &rec), 1);
    EXPECT_EQ(rec->morale, 123);
}

// --- Saves ----------------------------------------------------------------------

TEST_F(RosterTest, RosterBlockRoundTripsAndRejectsDamagedInput) {
    // The block is an 8-byte header followed by the raw roster bytes. Reading restores
    // gCharaSerialCounter (777) from the header.
    for (int i = 0; i < kRosterCount; ++i) GetRosterEntry(i)->stamp = 1000u * i;
    gCharaSerialCounter = 777;
    ByteWriter out;
    WriteRosterBlock(&out);
    ASSERT_EQ(out.Size(), 8u + kRosterByteSize);
    const std::vector<uint8_t> saved = out.Bytes();

    FreeRoster();
    gCharaSerialCounter = 1;
    ByteReader in(saved);
    ASSERT_EQ(ReadRosterBlock(&in), 1);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(gCharaSerialCounter, 777u);
    EXPECT_EQ(std::memcmp(gRoster.entries.get(), saved.data() + 8, kRosterByteSize), 0);

    // The three damaged inputs are: one byte short; byte 4 altered, which is where the recorded
    // size sits according to the variable's name; and only 6 bytes, less than the header. Each
    // read fails before changing entry 3's stamp or the serial counter.
    std::vector<uint8_t> shortInput(saved.begin(), saved.end() - 1);
    std::vector<uint8_t> wrongSize = saved;
    wrongSize[4] ^= 1;
    for (const auto& bad : {shortInput, wrongSize, std::vector<uint8_t>(saved.begin(), saved.begin() + 6)}) {
        GetRosterEntry(3)->stamp = 5;
        ByteReader reader(bad);
        EXPECT_EQ(ReadRosterBlock(&reader), 0);
        EXPECT_EQ(GetRosterEntry(3)->stamp, 5u);
        EXPECT_EQ(gCharaSerialCounter, 777u);
    }
}

TEST_F(RosterTest, PartyBlockRoundTripsAndRelinksEveryGuest) {
    // Side event 300 runs in a slot and holds the actor of its step 2 as a
    // guest; scenario slot 7 holds none.
    SideEventSlot& slot = gSideEventSlots[1];
    slot.eventNumber = 300;
    slot.people.held[0].refId = 2;
    slot.people.held[0].step = 2;
    slot.people.held[0].actor = 1;
    CharaRecord& sideChara = slot.people.held[0].record;
    gParty.gold = 0xFFFFFFF0u;
    gParty.effectTimer = 99;
    for (int i : {0, 4}) AddPartyMember(CountPartyMembers(), i);
    RegisterRosterRef(12);
    const uint32_t gone = RegisterRosterRef(13);
    RegisterSideEventGuest(300, 2, 1, &sideChara);
    RegisterEventGuest(7, 3, 2, &sideChara);
    UnregisterRosterRef(gone);
    BuildGuestCopies();

    ByteWriter out;
    WritePartyBlock(&out);
    // The block is the 53-byte party record, the 4-byte next id, the 4-byte guest count, 21 bytes
    // for each of the 3 live guests, and the 2652 bytes of guest copies.
    ASSERT_EQ(out.Size(), 53u + 4 + 4 + 3 * 21 + 2652);
    const std::vector<uint8_t> saved = out.Bytes();
    EXPECT_EQ(saved[53], 4);  // next id
    EXPECT_EQ(saved[57], 3);  // guest count
    // Each guest's recordSlot (bytes 17 to 20 of its 21) is written as zero, so no memory address
    // reaches the file.
    for (int g = 0; g < 3; ++g)  // no pointer reaches the file
        EXPECT_EQ(std::vector<uint8_t>(saved.begin() + 61 + 21 * g + 17, saved.begin() + 61 + 21 * g + 21),
                  std::vector<uint8_t>(4, 0));

    ResetParty();
    ByteReader in(saved);
    ASSERT_EQ(ReadPartyBlock(&in), 1);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(gParty.gold, 0xFFFFFFF0u);
    EXPECT_EQ(GetPartyMember(1), 4u);
    EXPECT_EQ(gGuests.nextId, 4u);
    ASSERT_EQ(CountRosterRefs(), 3);
    CharaRecord* rec = nullptr;
    EXPECT_EQ(GetRosterRefChara(0, &rec), 1);
    EXPECT_EQ(rec, GetRosterChara(12));
    EXPECT_EQ(GetRosterRefChara(2, &rec), 1);
    EXPECT_EQ(rec, &sideChara);
    EXPECT_EQ(GetRosterRefChara(3, &rec), 0);  // its event is not running
    // Ids issued before the save were 0 to 3, so the restored counter hands out 4 next.
    EXPECT_EQ(RegisterRosterRef(1), 4u);       // ids go on where they were

    ByteWriter again;
    // Removing id 4 and winding nextId back to 4 undoes the registration above, so a second write
    // must reproduce the saved bytes exactly.
    UnregisterRosterRef(4);
    gGuests.nextId = 4;
    WritePartyBlock(&again);
    EXPECT_EQ(again.Bytes(), saved);
}

TEST_F(RosterTest, DamagedPartyBlocksFailAndLeaveThePartyAlone) {
    RegisterRosterRef(12);
    ByteWriter out;
    WritePartyBlock(&out);
    const std::vector<uint8_t> saved = out.Bytes();

    std::vector<std::vector<uint8_t>> bad;
    // The cuts fall at nothing, inside the party record (52), inside the next id and count (60),
    // inside the first guest (70), and one byte before the end.
    for (size_t cut : {size_t(0), size_t(52), size_t(60), size_t(70), saved.size() - 1})
        bad.emplace_back(saved.begin(), saved.begin() + cut);
    std::vector<uint8_t> huge = saved;
    // Byte 57 starts the guest count. A count of 0xFFFFFFFF, or of 2 with only one guest's bytes
    // present, must fail because the bytes run out.
    huge[57] = huge[58] = huge[59] = huge[60] = 0xFF;  // four billion guests announced
    bad.push_back(huge);
    std::vector<uint8_t> oneTooMany = saved;
    oneTooMany[57] = 2;
    bad.push_back(oneTooMany);

    // Each damaged read must fail without touching the existing party (entry 9 in slot 0) or its
    // one guest, whose owner is 20.
    for (const auto& bytes : bad) {
        ResetParty();
        AddPartyMember(0, 9);
        RegisterRosterRef(20);
        ByteReader in(bytes);
        EXPECT_EQ(ReadPartyBlock(&in), 0) << bytes.size() << " bytes";
        EXPECT_EQ(GetPartyMember(0), 9u);
        ASSERT_EQ(CountRosterRefs(), 1);
        uint32_t id = 0;
        EXPECT_EQ(FindRosterRefByOwner(20, &id), 1);
    }
}

// --- Story queries --------------------------------------------------------------

TEST_F(RosterTest, EndingNamesComeFromTheHeaderOnlyForChangedScenarioCharacters) {
    struct Case {
        int index;
        uint16_t type;
        const char* expected;
    };
    const Case cases[] = {
        {4, 30, "Record"},  {4, 31, "Header"},  {5, 315, "Record"}, {5, 0, "Header"},
        {7, 369, "Record"}, {8, 371, "Header"}, {6, 99, "Record"},  {9, 370, "Record"},
    };
    for (const Case& c : cases) {
        RosterEntry* e = GetRosterEntry(c.index);
        StoreCp932Field(e->chara.personalName, sizeof e->chara.personalName, "Record");
        StoreCp932Field(e->trueName, sizeof e->trueName, "Header");
        e->chara.templ.type = c.type;
        EXPECT_STREQ(GetRosterNameForEnding(c.index), c.expected) << c.index << " type " << c.type;
    }
    // A story character of another kind from the start keeps no name in
    // its header: the card names it by its record.
    RosterEntry* prince = GetRosterEntry(7);
    std::memset(prince->trueName, 0, sizeof prince->trueName);
    prince->chara.templ.type = 385;
    EXPECT_STREQ(GetRosterNameForEnding(7), "Record");
    // A name filling its whole field still comes back ended.
    std::memset(GetRosterChara(6)->personalName, 'N', kCharaNameSize);
    EXPECT_EQ(std::string(GetRosterNameForEnding(6)), std::string(kCharaNameSize, 'N'));
}

}  // namespace
