// Town maps: the rules the fixed town tables keep, the builder on hand-made
// towns, and the towns of sample worlds.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "gamedata/game_record.h"
#include "platform/game_rand.h"
#include "support/test_world.h"
#include "town_checks.h"
#include "world_fixture.h"
#include "worldgen/town_maps.h"
#include "worldgen/town_tables.h"

namespace {

constexpr int kLayoutTypes[] = {13, 22, 23};

// --- The tables -------------------------------------------------------------------

struct Layout {
    int type;
    int variant;
    TownLayoutSize size;
    std::vector<uint8_t> codes;

    Layout(int t, int v) : type(t), variant(v), size(TownLayoutSizeOf(t)) {
        const auto s = TownStreetLayout(t, v);
        codes.assign(s.begin(), s.end());
    }
    uint8_t& At(int x, int y) { return codes[static_cast<size_t>(y) * size.width + x]; }
    int Code(int x, int y) const {
        return x < 0 || y < 0 || x >= size.width || y >= size.height
                   ? 0
                   : codes[static_cast<size_t>(y) * size.width + x];
    }
    // Every slot that can take a building turned to building body: the worst
    // that the buildings around a street can do to it.
    void BlockSlots(int except = -1) {
        for (int s = 0; s < size.slots; ++s) {
            if (s == except || (IsCastleVariant(variant) && s == kCastleSlot)) continue;
            for (int i : TownBuildingSlot(type, s)) codes[static_cast<size_t>(i)] = TCELL_EMPTY;
        }
    }
    void Stamp(int slot, int picture) {
        const auto cells = TownBuildingSlot(type, slot);
        const auto pic = TownBuildingPicture(picture);
        for (size_t i = 0; i < cells.size(); ++i) codes[static_cast<size_t>(cells[i])] = pic[i];
    }
    std::vector<char> Reached() const {
        return town_checks::StreetsReached(codes, size.width, size.height, size.entranceX, size.entranceY);
    }
};

int GroupBase(int variant) { return variant <= 2 ? 0 : variant <= 5 ? 15 : variant <= 8 ? 30 : 45; }

TEST(TownTables, EveryLayoutHasItsSizeSlotsAndAStreetAtTheEntrance) {
    for (int type : kLayoutTypes) {
        const TownLayoutSize size = TownLayoutSizeOf(type);
        const std::set<int> cells = [&] {
            std::set<int> all;
            for (int s = 0; s < size.slots; ++s) {
                const auto slot = TownBuildingSlot(type, s);
                EXPECT_EQ(slot.size(), 42u) << type << " slot " << s;
                for (int i : slot) {
                    EXPECT_TRUE(i >= 0 && i < size.width * size.height) << type << " slot " << s;
                    EXPECT_TRUE(all.insert(i).second) << type << ": slots overlap at cell " << i;
                }
            }
            return all;
        }();
        EXPECT_TRUE(TownBuildingSlot(type, size.slots).empty());
        EXPECT_FALSE(cells.count(size.entranceY * size.width + size.entranceX)) << type;
        for (int v = 0; v < kTownVariantCount; ++v) {
            const Layout l(type, v);
            ASSERT_EQ(l.codes.size(), static_cast<size_t>(size.width) * size.height) << type << "/" << v;
            EXPECT_EQ(l.Code(size.entranceX, size.entranceY), TCELL_STREET) << type << "/" << v;
        }
    }
    const int expected[][4] = {{13, 21, 32, 6}, {22, 42, 22, 8}, {23, 42, 32, 12}};
    for (const auto& e : expected) {
        const TownLayoutSize s = TownLayoutSizeOf(e[0]);
        EXPECT_EQ(s.width, e[1]);
        EXPECT_EQ(s.height, e[2]);
        EXPECT_EQ(s.slots, e[3]);
        EXPECT_EQ(s.entranceX, 10);
        EXPECT_EQ(s.entranceY, e[2] - 1);
    }
    int x = 0, y = 0;
    TownSlotCorner(13, 0, &x, &y);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 4);
}

// Ordinary variants hold only street and open ground; a castle variant holds
// its gate (4), front (9) and door (8) once (twice side by side in a fairy
// town of layout 22), all inside slot 1, which never takes a building, and
// the castle's gate opens onto a street reached from the entrance.
TEST(TownTables, TheCastleStandsInSlotOneAndNoOtherSlot) {
    for (int type : kLayoutTypes)
        for (int v = 0; v < kTownVariantCount; ++v) {
            SCOPED_TRACE(std::to_string(type) + "/" + std::to_string(v));
            Layout l(type, v);
            std::set<int> castleSlot;
            for (int i : TownBuildingSlot(type, kCastleSlot)) castleSlot.insert(i);
            int count[256] = {};
            for (size_t i = 0; i < l.codes.size(); ++i) {
                const int c = l.codes[i];
                ++count[c];
                if (c == TCELL_CASTLE_GATE || c == TCELL_CASTLE_DOOR || c == TCELL_CASTLE_FRONT) {
                    EXPECT_TRUE(castleSlot.count(static_cast<int>(i))) << "castle cell " << i << " outside slot 1";
                }
                EXPECT_TRUE(c == 0 || c == 1 || c == 4 || c == 8 || c == 9) << "code " << c;
            }
            const int castles = !IsCastleVariant(v) ? 0 : type == 22 && v >= 9 ? 2 : 1;
            EXPECT_EQ(count[TCELL_CASTLE_GATE], castles);
            EXPECT_EQ(count[TCELL_CASTLE_DOOR], castles);
            EXPECT_EQ(count[TCELL_CASTLE_FRONT], castles);
            if (!castles) continue;
            l.BlockSlots();
            const std::vector<char> reached = l.Reached();
            for (int y = 0; y < l.size.height; ++y)
                for (int x = 0; x < l.size.width; ++x)
                    if (l.Code(x, y) == TCELL_CASTLE_GATE) {
                        EXPECT_TRUE(reached[static_cast<size_t>(y + 1) * l.size.width + x]) << x << ", " << y;
                        EXPECT_EQ(l.Code(x, y - 1), TCELL_CASTLE_FRONT);
                        EXPECT_EQ(l.Code(x, y - 2), TCELL_CASTLE_DOOR);
                    }
        }
}

TEST(TownTables, PicturesAreGroupsOfFifteenWithOneDoorPerFacility) {
    for (int n = 0; n < kTownPictureCount; ++n) {
        const auto pic = TownBuildingPicture(n);
        ASSERT_EQ(pic.size(), 42u) << n;
        int doors = 0;
        for (uint8_t c : pic) {
            EXPECT_LE(c, 2) << n;
            doors += c == TCELL_DOOR;
        }
        const int offset = n % 15;
        const bool filler = offset >= 9 && offset <= 12;
        EXPECT_EQ(doors, filler ? 0 : 1) << "picture " << n;
        // Every picture is ringed by street on its top, left and bottom.
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(pic[static_cast<size_t>(x)], TCELL_STREET) << n;
            EXPECT_EQ(pic[static_cast<size_t>(36 + x)], TCELL_STREET) << n;
        }
        for (int y = 0; y < 7; ++y) EXPECT_EQ(pic[static_cast<size_t>(y * 6)], TCELL_STREET) << n;
    }
    EXPECT_TRUE(TownBuildingPicture(60).empty());
    EXPECT_TRUE(TownBuildingPicture(-1).empty());
    // The temple of the first group, as the town's visitors know it.
    const uint8_t temple[42] = {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0,
                                0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 1, 1, 1, 1, 1, 1};
    const auto pic = TownBuildingPicture(8);
    EXPECT_TRUE(std::equal(pic.begin(), pic.end(), temple));
}

// Whichever buildings stand around it, every picture of a variant's group
// in every slot has its door on a street that the entrance reaches.
TEST(TownTables, EveryDoorInEverySlotOpensOntoAStreetTheEntranceReaches) {
    for (int type : kLayoutTypes)
        for (int v = 0; v < kTownVariantCount; ++v)
            for (int s = 0; s < TownLayoutSizeOf(type).slots; ++s) {
                if (IsCastleVariant(v) && s == kCastleSlot) continue;
                for (int p = GroupBase(v); p < GroupBase(v) + 15; ++p) {
                    Layout l(type, v);
                    l.BlockSlots(s);
                    l.Stamp(s, p);
                    const std::vector<char> reached = l.Reached();
                    for (int y = 0; y < l.size.height; ++y)
                        for (int x = 0; x < l.size.width; ++x) {
                            if (l.Code(x, y) != TCELL_DOOR) continue;
                            bool open = false;
                            for (const auto& d : {std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -1}, std::pair{1, 0}}) {
                                const int nx = x + d.first, ny = y + d.second;
                                open |= l.Code(nx, ny) == TCELL_STREET &&
                                        reached[static_cast<size_t>(ny) * l.size.width + nx];
                            }
                            EXPECT_TRUE(open) << type << "/" << v << " slot " << s << " picture " << p;
                        }
                }
            }
}

// The item spot and the in-town dungeon's entrance each need a 3 x 3 square
// of street: two squares apart from each other stay, whatever the buildings.
TEST(TownTables, EveryVariantKeepsTwoSquaresOfStreetBesideItsBuildings) {
    for (int type : kLayoutTypes)
        for (int v = 0; v < kTownVariantCount; ++v) {
            Layout l(type, v);
            l.BlockSlots();
            const std::vector<char> reached = l.Reached();
            auto street = [&](int x, int y) {
                return l.Code(x, y) == TCELL_STREET && reached[static_cast<size_t>(y) * l.size.width + x];
            };
            std::vector<std::pair<int, int>> centres;
            for (int y = 1; y + 1 < l.size.height; ++y)
                for (int x = 1; x + 1 < l.size.width; ++x) {
                    bool all = true;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) all &= street(x + dx, y + dy);
                    if (all) centres.emplace_back(x, y);
                }
            bool apart = false;
            for (const auto& a : centres)
                for (const auto& b : centres) apart |= std::abs(a.first - b.first) >= 3 || std::abs(a.second - b.second) >= 3;
            EXPECT_TRUE(apart) << type << "/" << v << ": " << centres.size() << " squares";
        }
}

// The facility flags a town can get and the layout types they come with:
// place 1 (the capital) 246 in layout 23; places 6, 11, 16 and 18 121 in
// layout 23; the chosen place of 3, 8, 13, 17 58 or 54 in layout 22, the
// others in 13; the last of 7/9/10 73 and of 12/14/15 114 in layout 22; any
// other place 2, 18 or 1.
TEST(TownTables, EveryLayoutKeepsTwoFreeSlotsAfterTheLargestFacilitySet) {
    struct Set {
        int layout;
        int flags;
        bool capital;
    };
    const Set sets[] = {{23, 246, true}, {23, 121, false}, {22, 58, false}, {22, 54, false}, {13, 58, false},
                        {13, 54, false}, {22, 73, false},  {22, 114, false}, {13, 18, false}, {23, 18, false}};
    for (const Set& s : sets) {
        const int buildings = std::popcount(static_cast<unsigned>(s.flags & 0x7F));
        const int slots = TownLayoutSizeOf(s.layout).slots - (s.capital ? 1 : 0);
        EXPECT_GE(slots - buildings, 2) << "layout " << s.layout << " flags " << s.flags;
    }
}

// --- The builder on hand-made towns ----------------------------------------------

class TownTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
        FreeGeneratedWorlds();
    }
    void TearDown() override { FreeGeneratedWorlds(); }

    // World 0 with one town of this type, layout and flags (and one dungeon
    // that is not in it), built from the stream seeded with `seed`.
    static TownRecord& BuildOne(int type, int layout, int flags, uint32_t seed = 7) {
        TestWorld w;
        w.towns = {"t"};
        w.townFlags = {flags};
        w.dungeons = {"d"};
        SetUpTestWorld(w);
        gWorldPlan.inTownDungeon = -1;
        TownRecord& t = gWorld.towns[0];
        t.type = type;
        t.layoutType = layout;
        SRand(seed);
        BuildAllTownMaps(2);
        return t;
    }

    static int Buildings(const TownRecord& t) {
        int n = 0;
        for (int s = 0; s < kTownMaxSlots; ++s) n += t.buildings[s] != 255;
        return n;
    }
    // The buildings whose offset in their group lies in [lo, hi].
    static int Pictures(const TownRecord& t, int lo, int hi) {
        int n = 0;
        for (int s = 0; s < kTownMaxSlots; ++s)
            n += t.buildings[s] != 255 && t.buildings[s] % 15 >= lo && t.buildings[s] % 15 <= hi;
        return n;
    }
};

// Slot counts by type, the variant each type takes, and the buildings of
// each facility. The fairy town in the small layout has one slot left after
// four facilities: one private house and no draw for more (the draw of
// rand() % 0 that once stood there); with five facilities, no house at all;
// with more facilities than slots, the building stops when the slots run out.
TEST_F(TownTest, SlotsFillByTypeAndFacilities) {
    struct Case {
        int type, layout, flags;
        int buildings;          // slots that get a building
        int facilities;         // of them facility buildings (offsets 0-8)
        int minHouses, maxHouses;
        int variantLo, variantHi;
    };
    const Case cases[] = {
        {0, 23, 121, 12, 5, 1, 3, 3, 5},  // ordinary, layout 23
        {1, 23, 246, 11, 5, 1, 3, 0, 0},  // the capital
        {5, 23, 121, 11, 5, 1, 3, 9, 9},  // the fairy town
        {5, 22, 73, 7, 3, 1, 3, 9, 9},
        {0, 22, 114, 8, 4, 1, 3, 6, 8},
        {0, 13, 58, 6, 4, 1, 2, 3, 8},
        {3, 13, 2, 6, 1, 1, 3, 3, 5},
        {6, 22, 2, 8, 1, 1, 3, 3, 5},
        {5, 13, 58, 5, 4, 1, 1, 9, 9},   // one slot left: one house, no draw
        {5, 13, 121, 5, 5, 0, 0, 9, 9},  // none left
        {5, 13, 0x7F, 5, 5, 0, 0, 9, 9}, // more facilities than slots
        {0, 13, 128, 6, 0, 1, 3, 3, 8},  // the castle bit alone
    };
    for (const Case& c : cases)
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE("type " + std::to_string(c.type) + " layout " + std::to_string(c.layout) + " flags " +
                         std::to_string(c.flags) + " seed " + std::to_string(seed));
            const TownRecord& t = BuildOne(c.type, c.layout, c.flags, seed);
            ASSERT_GE(t.layoutVariant, c.variantLo);
            ASSERT_LE(t.layoutVariant, c.variantHi);
            EXPECT_EQ(Buildings(t), c.buildings);
            EXPECT_EQ(Pictures(t, 0, 8), c.facilities);
            const int houses = Pictures(t, 13, 14);
            EXPECT_GE(houses, c.minHouses);
            EXPECT_LE(houses, c.maxHouses);
            EXPECT_EQ(houses > 0, (t.flags & (FACILITY_HOUSE_A | FACILITY_HOUSE_B)) != 0);
            for (int s = 0; s < kTownMaxSlots; ++s)
                if (t.buildings[s] != 255) { EXPECT_EQ(t.buildings[s] / 15, GroupBase(t.layoutVariant) / 15); }
            if (IsCastleVariant(t.layoutVariant)) { EXPECT_EQ(t.buildings[kCastleSlot], 255); }
            town_checks::ExpectTownInvariants("hand-made");
            if (HasFailure()) return;
        }
}

// The draws of the layout: none for the capital and the fairy town; one for
// types 3 and 6 and for layouts 22 and 23; two for layout 13, whose second
// draw picks between the two groups of ordinary variants.
TEST_F(TownTest, TheLayoutVariantFollowsItsDraws) {
    struct Case {
        int type, layout, draws;
    };
    const Case cases[] = {{1, 23, 0}, {5, 13, 0}, {3, 22, 1}, {6, 13, 1}, {0, 23, 1},
                          {2, 22, 1}, {4, 13, 2}, {0, 13, 2}, {9, 23, 1}};
    for (const Case& c : cases)
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            TestWorld w;
            w.towns = {"t"};
            SetUpTestWorld(w);
            TownRecord& t = gWorld.towns[0];
            t.type = c.type;
            t.layoutType = c.layout;
            AllocTownMap(0, 0);
            SRand(seed);
            ChooseTownLayout(0);
            GameRand replay(seed);
            int expected;
            if (c.type == 1) expected = 0;
            else if (c.type == 5) expected = 9;
            else if (c.type == 3 || c.type == 6 || c.layout == 23) expected = replay.Next() % 3 + 3;
            else if (c.layout == 22) expected = replay.Next() % 3 + 6;
            else {
                const int r = replay.Next() % 3;
                expected = replay.Next() % 2 == 1 ? r + 3 : r + 6;
            }
            EXPECT_EQ(t.layoutVariant, expected) << c.type << "/" << c.layout << " seed " << seed;
            EXPECT_EQ(gGameRand.State(), replay.State()) << c.type << "/" << c.layout << " seed " << seed;
            const auto layout = TownStreetLayout(c.layout, expected);
            for (int i = 0; i < static_cast<int>(layout.size()); ++i)
                ASSERT_EQ(ReadTownCellSafe(0, i % t.mapWidth, i / t.mapWidth), layout[static_cast<size_t>(i)]);
        }
}

TEST_F(TownTest, FacilityWordsStartAsTheFacilitiesExpectAndANewMonthRefillsTheTavern) {
    TownRecord& t = BuildOne(0, 22, 0x2 | 0x8 | 0x10);
    const int expected[22] = {0, 0, 1, -1, 0, 0, 2, 0, -1, 3, 0, 0, 0, 0, -1, 8, 0, -1, 0, -1, 0, -1};
    for (int i = 0; i < 22; ++i)
        if (expected[i] >= 0) { EXPECT_EQ(t.facilityWords[i], expected[i]) << "word " << i; }
    for (int i = 7; i <= 12; ++i) t.facilityWords[i] = 99;
    ResetAllTownsState2();
    EXPECT_EQ(t.facilityWords[7], 0);
    EXPECT_EQ(t.facilityWords[8], 99);
    EXPECT_EQ(t.facilityWords[9], 3);
    EXPECT_EQ(t.facilityWords[12], 0);
}

TEST_F(TownTest, StreetsCutOffFromTheEntranceBecomeOpenGround) {
    BuildOne(0, 13, 0);
    const TownRecord& t = gWorld.towns[0];
    // An island of street in a building's body, and one street beside the
    // entrance's road that stays.
    std::vector<std::pair<int, int>> body;
    for (int y = 0; y < t.mapHeight; ++y)
        for (int x = 0; x < t.mapWidth; ++x)
            if (IsTownSpaceFree3x3(0, x, y, TCELL_EMPTY)) body.emplace_back(x, y);
    ASSERT_FALSE(body.empty());
    const auto [ix, iy] = body.front();
    SwapTownCell(TCELL_STREET, 0, ix, iy);
    ASSERT_EQ(SwapTownCell(TCELL_STREET, 0, t.entranceX, t.entranceY - 1), TCELL_STREET);
    DropUnreachableTownCells(0);
    EXPECT_EQ(GetTownCell(0, ix, iy), TCELL_EMPTY);
    EXPECT_EQ(GetTownCell(0, t.entranceX, t.entranceY - 1), TCELL_STREET);
    EXPECT_EQ(GetTownCell(0, t.entranceX, t.entranceY), TCELL_STREET);
}

TEST_F(TownTest, CellAccessStaysOnTheMap) {
    BuildOne(0, 22, 0x10);
    const TownRecord& t = gWorld.towns[0];
    const int w = t.mapWidth, h = t.mapHeight;
    for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{w, 0}, std::pair{0, h},
                               std::pair{1 << 30, 1 << 30}}) {
        EXPECT_EQ(ReadTownCellSafe(0, x, y), 0);
        EXPECT_EQ(SwapTownCell(TCELL_STREET, 0, x, y), 0);
        EXPECT_EQ(IsTownSpaceFree3x3(0, x, y, TCELL_EMPTY), 0);
    }
    EXPECT_EQ(ReadTownCellSafe(1, 0, 0), 0);  // no such town
    EXPECT_EQ(ReadTownCellSafe(-1, 0, 0), 0);
    // A square on the map's edge is not inside it.
    EXPECT_EQ(IsTownSpaceFree3x3(0, 0, 5, GetTownCell(0, 0, 5)), 0);
    EXPECT_EQ(IsTownCellEmpty(0, -5, -5), 1);

    // The item spot's and the entrance's changes.
    int x = -1, y = -1;
    SRand(3);
    ASSERT_EQ(PlaceTownItemSpot(0, &x, &y), 1);
    EXPECT_EQ(IsTownCellItem(0, x, y), 1);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) { EXPECT_EQ(GetTownCell(0, x + dx, y + dy), TCELL_STREET); }
    SetTownCellItemFound(0, x, y);
    EXPECT_EQ(IsTownCellItemFound(0, x, y), 1);
    SetTownCellItemTaken(0, x, y);
    EXPECT_EQ(IsTownCellItemTaken(0, x, y), 1);
    EXPECT_EQ(SwapTownCell(TCELL_DUNGEON_ENTRANCE, 0, x, y), TCELL_ITEM_TAKEN);
    EXPECT_EQ(IsTownCellDungeonEntrance(0, x, y), 1);
    SetTownCellDungeonEntranceUsed(0, x, y);
    EXPECT_EQ(IsTownCellDungeonEntranceUsed(0, x, y), 1);

    // A map without a square of street takes no spot and draws nothing.
    ReplaceTownCellCode(0, TCELL_STREET, TCELL_EMPTY);
    const uint32_t before = gGameRand.State();
    EXPECT_EQ(PlaceTownItemSpot(0, &x, &y), 0);
    EXPECT_EQ(gGameRand.State(), before);

    TileAllTownMaps();
    const std::vector<TownCell>& cells = *GetTownCells(0);
    for (const TownCell& c : cells) {
        EXPECT_EQ(c.tile1, c.code);
        EXPECT_EQ(c.tile2, c.code);
    }
}

TEST_F(TownTest, TheInTownDungeonGetsItsEntranceOnASquareOfStreet) {
    TestWorld w;
    w.towns = {"a", "b"};
    w.dungeons = {"d0", "d1"};
    SetUpTestWorld(w);
    for (TownRecord& t : gWorld.towns) t.layoutType = 22;
    gWorldPlan.inTownDungeon = 1;
    gWorld.dungeons[1].place = 1;
    SRand(11);
    BuildAllTownMaps(1);
    const DungeonRecord& d = gWorld.dungeons[1];
    EXPECT_EQ(GetTownCell(1, d.x, d.y), TCELL_DUNGEON_ENTRANCE);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) { EXPECT_EQ(GetTownCell(1, d.x + dx, d.y + dy), TCELL_STREET); }
    town_checks::ExpectTownInvariants("in-town dungeon");
}

TEST_F(TownTest, TheEntranceLandNameIsNoneForTheSpecialTownTypes) {
    TestWorld w;
    w.towns = {"t"};
    w.mapSize = 40;
    w.lands = {"Land"};
    SetUpTestWorld(w);
    TownRecord& t = gWorld.towns[0];
    for (int type : {0, 1, 2, 3, 4, 5, 6, 7}) {
        t.type = type;
        const char* name = GetTownEntranceLandName(0);
        EXPECT_EQ(name == nullptr, type >= 3 && type <= 6) << type;
    }
    EXPECT_EQ(GetTownEntranceLandName(5), nullptr);
}

// --- Sample worlds ----------------------------------------------------------------

TEST(TownWorlds, TheCapitalAndTheFairyTownTakeTheirCastleLayouts) {
    for (int scenario = 0; scenario < 3; ++scenario) {
        SCOPED_TRACE("scenario " + std::to_string(scenario));
        ASSERT_TRUE(BuildSampleWorld(Request(scenario, 2, "1234567890")));
        town_checks::ExpectTownInvariants("sample");
        int capitals = 0, fairies = 0;
        for (const TownRecord& t : gWorld.towns) {
            capitals += t.type == TOWN_CAPITAL;
            fairies += t.type == TOWN_FAIRY;
        }
        EXPECT_EQ(capitals, 1);
        EXPECT_EQ(fairies, 1);
    }
    FreeGeneratedWorlds();
}

}  // namespace
