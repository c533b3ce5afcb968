#include "worldgen/world_generator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "gamedata/story_flags.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "support/test_support.h"
#include "world_fixture.h"
#include "worldgen/kingdoms.h"
#include "worldgen/place_records.h"
#include "worldgen/regions.h"
#include "worldgen/world_map.h"

namespace {

// --- Golden dumps ----------------------------------------------------------------
//
// The dumps of a few fixed codes per sample scenario, with every dungeon
// floor and town map, are kept in tests/worldgen/golden. A change that alters a world must update them on
// purpose: run this test with VM5_REGENERATE_GOLDEN=1 in the environment and
// look at the difference before committing it.

std::string GoldenPath(const GoldenCode& g) {
    return std::string(VM5_GOLDEN_DIR) + "/sina" + std::to_string(g.scenario) + "_d" + std::to_string(g.difficulty) +
           "_" + g.code + ".txt";
}

TEST(WorldGenerator, MatchesTheGoldenDumps) {
    for (const GoldenCode& g : kGoldenCodes) {
        SCOPED_TRACE(GoldenPath(g));
        const WorldBuildRequest request = Request(g.scenario, g.difficulty, g.code);
        if (!BuildSampleWorld(request)) continue;
        ExpectGoldenText(GoldenPath(g), DumpWorlds(request));
    }
}

// The first line names the code; everything after it is the world.
std::string WorldPart(const std::string& dump) { return dump.substr(dump.find('\n')); }

TEST(WorldGenerator, TheCodeAloneFixesTheWorldsAndSeeds1And3AreNotRead) {
    const WorldBuildRequest a = Request(2, 2, "1020304050");
    ASSERT_TRUE(BuildSample(a));
    const std::string first = DumpWorlds(a);
    ASSERT_TRUE(BuildSample(a));
    EXPECT_EQ(DumpWorlds(a), first);

    const WorldBuildRequest otherUnread = Request(2, 2, "9920994050");
    ASSERT_TRUE(BuildSample(otherUnread));
    EXPECT_EQ(WorldPart(DumpWorlds(otherUnread)), WorldPart(first));

    const WorldBuildRequest otherSecond = Request(2, 2, "1021304050");
    ASSERT_TRUE(BuildSample(otherSecond));
    EXPECT_NE(WorldPart(DumpWorlds(otherSecond)), WorldPart(first));
}

// A special world before the last sets its story flag; the later worlds must
// not clear it again.
TEST(WorldGenerator, AnEarlierSpecialWorldKeepsItsStoryFlag) {
    LoadSampleScenario(1);
    // World 1 becomes the special world (a hidden land, its last group with
    // one dungeon: flag 52) and world 3 an ordinary one.
    gScenario.places[1].head.specialKind = 2;
    gScenario.places[1].head.specialSite = 2;
    gScenario.places[3].head.specialKind = 0;
    gScenario.places[3].head.specialSite = -1;
    const WorldBuildRequest request = Request(1, 2, "1122334455");
    std::string error;
    ASSERT_TRUE(GenerateRequestedWorlds(request, &error)) << error;
    EXPECT_EQ(PerWorld(1).storyFlagToSet, 52);
    EXPECT_EQ(TestStoryFlag(52), 1);
}

// --- Invariants over many codes ------------------------------------------------

int MapSizeOfGroups(int groups) { return groups >= 5 ? 80 : groups == 4 ? 60 : 40; }

bool IsEdgeLinkCell(int w, int x, int y) {
    for (const WorldLink& l : gWorldPlan.worlds[w].links)
        if (l.partner && l.kind >= 1 && l.kind <= 3 && l.x == x && l.y == y) return true;
    return false;
}

// The circled-digit marks a scenario puts where a random name goes.
const char* const kNameMarks[] = {"①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧"};

// Where a mark stands in a name, at a character boundary; npos when none.
size_t FirstMark(std::string_view name) {
    for (size_t i = 0; i + 1 < name.size(); i += IsCp932LeadByte(static_cast<uint8_t>(name[i])) ? 2 : 1)
        for (const char* mark : kNameMarks)
            if (name.substr(i, 2) == mark) return i;
    return std::string_view::npos;
}

// A name made from a scenario's name: every mark replaced, and nothing cut,
// so the scenario's words before and after its mark are all there.
void ExpectRenamed(std::string_view given, std::string_view made, const char* what) {
    EXPECT_EQ(FirstMark(made), std::string_view::npos) << what << " keeps a mark: " << Cp932ToUtf8(made);
    const size_t mark = FirstMark(given);
    if (mark == std::string_view::npos) return;
    const std::string_view before = given.substr(0, mark), after = given.substr(mark + 2);
    EXPECT_TRUE(made.size() >= before.size() + after.size() && made.starts_with(before) && made.ends_with(after))
        << what << " \"" << Cp932ToUtf8(made) << "\" cut from \"" << Cp932ToUtf8(given) << "\"";
}

void ExpectNamesWhole() {
    for (int w = 0; w < kWorldCount; ++w) {
        const SinaPlaceHead& head = gScenario.places[w].head;
        const KingdomRecord& kingdom = gKingdoms[w];
        ExpectRenamed(Cp932FieldText(head.name, sizeof head.name), Cp932FieldText(kingdom.name, kKingdomNameSize),
                      "kingdom name");
        ExpectRenamed(Cp932FieldText(head.secondName, sizeof head.secondName),
                      Cp932FieldText(kingdom.secondName, kKingdomNameSize), "second name");
        const WorldMap map = WorldMapSlot(w);
        const std::string_view mapName = Cp932FieldText(map.rec.mapName, kWorldNameSize);
        EXPECT_TRUE(mapName.ends_with("王国") && FirstMark(mapName) == std::string_view::npos)
            << "world " << w << " map name " << Cp932ToUtf8(mapName);
        const std::string_view second = Cp932FieldText(map.rec.secondName, kWorldNameSize);
        EXPECT_EQ(FirstMark(second), std::string_view::npos) << "world " << w << " second name " << Cp932ToUtf8(second);
    }
    const std::string_view castle = Cp932FieldText(gWorld.head.castleName, kPlaceNameSize);
    EXPECT_TRUE(castle.ends_with("城")) << Cp932ToUtf8(castle);
}

void ExpectWorldInvariants(const std::string& where) {
    SCOPED_TRACE(where);
    ExpectNamesWhole();
    // Map sizes: the largest group count of the world's size group.
    for (int w = 0; w < kWorldCount; ++w) {
        int most = 0;
        for (int v = 0; v < kWorldCount; ++v)
            if ((gKingdoms[v].sizeGroupFlag != 0) == (gKingdoms[w].sizeGroupFlag != 0))
                most = std::max(most, static_cast<int>(gKingdoms[v].groupCount));
        ASSERT_EQ(WorldMapSlotRecord(w).width, MapSizeOfGroups(most)) << "world " << w;
    }
    for (int w = 0; w < kWorldCount; ++w) {
        const WorldMap map = WorldMapSlot(w);
        const int size = map.Size();
        ASSERT_EQ(static_cast<int>(map.cells.size()), size * size);
        // The border is sea but where a link crosses it.
        for (int i = 0; i < size; ++i) {
            const int border[4][2] = {{i, 0}, {i, size - 1}, {0, i}, {size - 1, i}};
            for (const auto& c : border) {
                if (map.Terrain(c[0], c[1]) == TERRAIN_SEA) continue;
                EXPECT_TRUE(IsEdgeLinkCell(w, c[0], c[1]))
                    << "world " << w << " border cell (" << c[0] << ", " << c[1] << ") is " << map.Terrain(c[0], c[1]);
            }
        }
        // Edge links meet their partner's on the same line; every used link
        // cell is on the map.
        static constexpr int kOpposite[4] = {LINK_SOUTH, LINK_NORTH, LINK_EAST, LINK_WEST};
        for (int s = 0; s < 4; ++s) {
            const WorldLink& l = gWorldPlan.worlds[w].links[s];
            if (!l.partner || l.kind < 1 || l.kind > 5) continue;
            EXPECT_TRUE(map.OnMap(l.x, l.y)) << "world " << w << " slot " << s;
            if (l.kind >= 4) {
                EXPECT_EQ(map.Terrain(l.x, l.y), l.kind == 5 ? 85 - s : TERRAIN_PLAIN) << "inner link of world " << w;
                continue;
            }
            const WorldLink& p = gWorldPlan.worlds[l.partner - 1].links[kOpposite[s]];
            EXPECT_EQ(p.partner, w + 1);
            EXPECT_EQ(p.kind, l.kind);
            if (s < 2) {
                EXPECT_EQ(p.x, l.x) << "world " << w << " slot " << s;
                EXPECT_EQ(l.y, s == LINK_NORTH ? 0 : size - 1);
            } else {
                EXPECT_EQ(p.y, l.y) << "world " << w << " slot " << s;
                EXPECT_EQ(l.x, s == LINK_WEST ? 0 : size - 1);
            }
        }
        // At most 25 named areas (land names 4-28).
        for (const RegionCell& r : map.regions) {
            EXPECT_GE(r.nameIndex, 0);
            EXPECT_LT(r.nameIndex, kAreaNameLimit);
            EXPECT_GE(r.placeNumber, 5 * w + 1);
            EXPECT_LE(r.placeNumber, 5 * w + 5);
        }
        // The places of the world stand on its map.
        for (int t = FirstTownOf(w); t <= LastTownOf(w); ++t) {
            const TownRecord& town = gWorld.towns[static_cast<size_t>(t)];
            EXPECT_EQ(town.world, w);
            EXPECT_TRUE(map.OnMap(town.x, town.y)) << "town " << t;
            EXPECT_NE(Cp932FieldText(town.name, kPlaceNameSize), "") << "town " << t;
        }
        for (int d = FirstDungeonOf(w); d <= LastDungeonOf(w); ++d) {
            const DungeonRecord& dungeon = gWorld.dungeons[static_cast<size_t>(d)];
            EXPECT_EQ(dungeon.world, w);
            if (dungeon.place == kOnWorldMap) {
                EXPECT_TRUE(map.OnMap(dungeon.x, dungeon.y)) << "dungeon " << d;
            } else {
                EXPECT_EQ(dungeon.type, DUNGEON_IN_TOWN);
            }
        }
    }
    // The start: on plain ground beside the capital's block.
    const TownRecord& capital = gWorld.towns[0];
    EXPECT_EQ(capital.type, TOWN_CAPITAL);
    const int dx = gGame.startX - capital.x, dy = gGame.startY - capital.y;
    const bool beside = (dx == -1 && dy == 0) || (dx == 0 && dy == -1) || (dx == 0 && dy == 2) || (dx == 2 && dy == 0);
    EXPECT_TRUE(beside) << "start (" << gGame.startX << ", " << gGame.startY << ") capital (" << capital.x << ", "
                        << capital.y << ")";
    EXPECT_EQ(WorldMapSlot(0).Terrain(gGame.startX, gGame.startY), TERRAIN_PLAIN);
    // After the call world 0 is current.
    EXPECT_EQ(gCurrentWorld, 0);
}

// Every gate stands with its sides once the maps are tiled.
void ExpectGatesWithSides() {
    for (int w = 0; w < kWorldCount; ++w) {
        CopyWorldMapFromSlot(w);
        TileWorldMap();
        const int size = gWorldMap.Size();
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int c = gWorldMap.Terrain(x, y);
                if (c == TERRAIN_GATE_WE) {
                    EXPECT_EQ(gWorldMap.Terrain(x, y - 1), TERRAIN_GATE_WE_TOP);
                    EXPECT_GE(gWorldMap.Cell(x, y - 1).tile, 3000);
                }
                if (c == TERRAIN_GATE_NS) {
                    EXPECT_EQ(gWorldMap.Terrain(x - 1, y), TERRAIN_GATE_NS_LEFT);
                    EXPECT_EQ(gWorldMap.Terrain(x + 1, y), TERRAIN_GATE_NS_RIGHT);
                    EXPECT_EQ(gWorldMap.Cell(x, y).tile, 6132);
                }
            }
    }
}

#ifdef VM5_SANITIZE_BUILD
constexpr int kSweepCodes = 3;
#else
constexpr int kSweepCodes = 200;
#endif

class WorldSweep : public ::testing::TestWithParam<SweepCase> {};

// Many codes for every sample scenario and difficulty: every build ends (no
// retry loop spins) and every world keeps the invariants.
TEST_P(WorldSweep, EveryCodeBuildsWorldsThatKeepTheInvariants) {
    const SweepCase c = GetParam();
    GameRand codes(static_cast<uint32_t>(2024 + c.scenario * 10 + c.difficulty));
    int gates = 0;
    for (int n = 0; n < kSweepCodes; ++n) {
        const WorldBuildRequest request = SweepRequest(c.scenario, c.difficulty, codes);
        const std::string where = RequestText(request);
        SCOPED_TRACE(where);
        if (!BuildSample(request)) continue;
        ExpectWorldInvariants(where);
        if (HasFailure()) return;
        if (n % 20 == 0) {
            ExpectGatesWithSides();
            ++gates;
        }
    }
    EXPECT_GT(gates, 0);
}

INSTANTIATE_TEST_SUITE_P(SampleScenarios, WorldSweep, ::testing::ValuesIn(kEverySweepCase), SweepCaseName);

// The samples keep the last dungeon off the special sites (their stories
// walk the party to it): the special world's other layouts, the dungeon on a
// site (2), the town and the dungeon (3), and the paired dungeons of a last
// group of three (kind 2), built from a sample over many codes, keep the
// invariants too.
TEST(WorldGenerator, EveryLayoutOfTheSpecialSitesKeepsTheInvariants) {
    struct Layout {
        uint8_t kind;
        int8_t site;
        bool threeDungeons;  // a last group of three: the paired dungeons (kind 2)
    };
    const Layout layouts[] = {{1, 2, false}, {1, 3, false}, {2, 1, true}, {2, 2, true}, {2, 3, true}};
    GameRand codes(4711);
    for (const Layout& l : layouts) {
        for (int n = 0; n < kSweepCodes / 10 + 1; ++n) {
            const WorldBuildRequest request = SweepRequest(1, 2, codes);
            const std::string where = RequestText(request) + " special kind " + std::to_string(l.kind) + " site " +
                                      std::to_string(l.site);
            SCOPED_TRACE(where);
            LoadSampleScenario(1);
            SinaPlace& special = gScenario.places[3];
            special.head.specialKind = l.kind;
            special.head.specialSite = l.site;
            std::vector<SinaDungeonDef>& last = special.members.back().dungeons;
            while (l.threeDungeons && last.size() < 3) last.push_back(last.front());
            std::string error;
            ASSERT_TRUE(GenerateRequestedWorlds(request, &error)) << error;
            ExpectWorldInvariants(where);
            if (HasFailure()) return;
        }
    }
}

}  // namespace
