// The balance of the sample data as a player meets it: which kinds a hero
// of a level meets at each difficulty, and what the battles on the first
// roads pay against what the capital sells and the story lines ask for.
// The group-level table and the gold award are the game's rules; the
// tables, kinds, prices and places are our data.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gamedata/chara.h"
#include "gamedata/item_tables.h"
#include "gendata/chara_data.h"
#include "gendata/item_data.h"
#include "gendata/output_files.h"
#include "gendata/scenario_data.h"
#include "support/test_support.h"
#include "worldgen/encounter_table.h"
#include "worldgen/scenario.h"

namespace {

constexpr int kMaxHeroLevel = 30;
constexpr int kInnStayOccurrence = 12;

// The group levels the group-level rule gives a hero of level h in a place
// of level p at difficulty d (1 easy, 2 normal, 3 hard), clamped to 1..23:
// the rule's table band by band, each band's draw at its ends.
std::pair<int, int> GroupLevels(int d, int h, int p) {
    int lo = 0, hi = 0;
    if (h >= 2 * p + 6) {
        lo = hi = h - 4 + d;  // H - 3, H - 2, H - 1
    } else if (h >= 2 * p + 4) {
        lo = d == 1 ? h - 3 : h - 4 + d;  // H - 1 - (0..2); H - 2 + (0..2); H - 1 + (0..2)
        hi = lo + 2;
    } else if (h >= 2 * p) {
        lo = h - 4 + d;  // H - 3, H - 2, H - 1, + (0..4)
        hi = lo + 4;
    } else {
        lo = h - 2 + d;  // H - 1, H, H + 1, + (0..2)
        hi = lo + 2;
    }
    return {std::clamp(lo, 1, kEncounterLevels), std::clamp(hi, 1, kEncounterLevels)};
}

// For each row level 1..23, the lowest hero level that meets it at
// difficulty d anywhere (the rule reads a hero of level 20 in the last
// dungeon of all worlds, whatever his own).
std::vector<int> WeakestHeroMeetingRow(int d) {
    std::vector<int> weakest(kEncounterLevels + 1, kMaxHeroLevel + 1);
    for (int h = 1; h <= kMaxHeroLevel; ++h)
        for (int p = 0; p <= kEncounterLevels; ++p) {
            const auto [lo, hi] = GroupLevels(d, h, p);
            for (int r = lo; r <= hi; ++r) weakest[r] = std::min(weakest[r], h);
        }
    return weakest;
}

// Every encounter table the samples write, read back as the game reads it.
struct WrittenTable {
    std::string name;
    std::vector<EncounterRow> rows;
};
std::vector<WrittenTable> WrittenTables() {
    TempDir dir;
    std::string error;
    EXPECT_TRUE(MakeFolder(dir / "Data", &error)) << error;
    EXPECT_TRUE(WriteScenarioData(dir.Path(), &error)) << error;
    std::vector<WrittenTable> tables;
    AllocEncounterTable(kEncounterRowCount);
    for (const std::string& name : SampleEncounterFileNames()) {
        EXPECT_EQ(ReadEncounterTable(dir / ("Data/" + name), kEncounterRowCount, 0), 1) << name;
        tables.push_back({name, std::vector<EncounterRow>(gEncounterTable.begin(), gEncounterTable.end())});
    }
    FreeEncounterTable();
    return tables;
}

const std::vector<CharaTemplate>& Templates() {
    static const std::vector<CharaTemplate> templates = BuildCharaTemplates();
    return templates;
}

// The mean award of one defeated opponent of level a and gold factor b:
// rand() mod (((a + 1)² ÷ 2) × b), even over its values, plus
// ((a + 1)⁴ × b) ÷ 2000, divisions truncating.
double MeanGoldAward(int a, int b) {
    const int span = (a + 1) * (a + 1) / 2 * b;
    const int fixed = (a + 1) * (a + 1) * (a + 1) * (a + 1) * b / 2000;
    return (span - 1) / 2.0 + fixed;
}

// The mean gold of one opponent of a kind met in a row: a kind of no level
// of its own takes the group's, the row's.
double KindGold(int type, int rowLevel) {
    const CharaTemplate& kind = Templates().at(type);
    return MeanGoldAward(kind.level ? kind.level : rowLevel, kind.goldFactor);
}

// The mean gold a group adds after its head, by the group rule with every
// member defeated: for each of the head's two follower kinds a follower with
// 70 % and then another with 50 %, then with (5 - members) × 10 % one more
// kind of the row (each of the first `drawn` alike), which heads the next
// pass; five members at most.
double FollowersGold(const EncounterRow& row, int rowLevel, int drawn, int head, int members) {
    struct Branch {
        double chance;
        int members;
        double gold;
    };
    std::vector<Branch> branches = {{1.0, members, 0.0}};
    for (const uint16_t follower : Templates().at(head).followerTypes) {
        if (follower == kNoCharaType) continue;
        const double gold = KindGold(follower, rowLevel);
        std::vector<Branch> next;
        for (const Branch& b : branches) {
            if (b.members >= 5) {
                next.push_back(b);
                continue;
            }
            next.push_back({b.chance * 0.3, b.members, b.gold});
            if (b.members + 1 >= 5) {
                next.push_back({b.chance * 0.7, b.members + 1, b.gold + gold});
                continue;
            }
            next.push_back({b.chance * 0.35, b.members + 1, b.gold + gold});
            next.push_back({b.chance * 0.35, b.members + 2, b.gold + 2 * gold});
        }
        branches = next;
    }
    double sum = 0;
    for (const Branch& b : branches) {
        sum += b.chance * b.gold;
        if (b.members >= 5) continue;
        const double more = b.chance * (5 - b.members) * 0.1 / drawn;
        for (int i = 0; i < drawn; ++i) {
            const int type = row.candidates[i].type;
            sum += more * (KindGold(type, rowLevel) + FollowersGold(row, rowLevel, drawn, type, b.members + 1));
        }
    }
    return sum;
}

TEST(SampleBalance, NoHeroMeetsAKindAboveHisLevelsTierAtAnyDifficulty) {
    // At the hard difficulty a hero of level 1 meets rows 2-4; at the easy
    // one, rows up to his level + 1.
    EXPECT_EQ(WeakestHeroMeetingRow(3)[4], 1);
    EXPECT_EQ(WeakestHeroMeetingRow(3)[5], 2);
    EXPECT_EQ(WeakestHeroMeetingRow(2)[4], 2);
    EXPECT_EQ(WeakestHeroMeetingRow(1)[3], 2);

    // The rule the tables keep: of the kinds a difficulty draws (the first
    // three at the easy one, four at the normal, five at the hard), a hero
    // of level n meets no plain kind (candidates 0-2) above tier n, and
    // none of the harder difficulties' own kinds (3 and 4, by night or once
    // only or not) above tier n + 1.
    const std::vector<WrittenTable> tables = WrittenTables();
    for (int d = 1; d <= 3; ++d) {
        const std::vector<int> weakest = WeakestHeroMeetingRow(d);
        const int drawn = d + 2;
        int faults = 0;
        for (const WrittenTable& table : tables)
            for (int c = 0; c < kEncounterClasses; ++c)
                for (int level = 1; level <= kEncounterLevels; ++level)
                    for (int i = 0; i < drawn; ++i) {
                        const int type = table.rows[c * kEncounterLevels + level - 1].candidates[i].type;
                        const int bound = weakest[level] + (i < 3 ? 0 : 1);
                        if (CharaMonsterTier(type) <= bound) continue;
                        if (++faults <= 5)
                            ADD_FAILURE() << "difficulty " << d << ", " << table.name << " class " << c << " row "
                                          << level << " candidate " << i << ": tier " << CharaMonsterTier(type)
                                          << " met by a hero of level " << weakest[level];
                    }
        EXPECT_EQ(faults, 0) << "difficulty " << d;
    }
}

TEST(SampleBalance, TenBattlesOnTheFirstRoadsPayTheCapitalsCheapestGearAndAStoryLinesNight) {
    // The award worked out by hand: a level-1 opponent of factor 4 draws
    // modulo ((1 + 1)² ÷ 2) × 4 = 8, 0-7, 3.5 on average, and adds
    // 2⁴ × 4 ÷ 2000 = 0; one of level 9 and factor 3 draws modulo
    // (10² ÷ 2) × 3 = 150, 74.5 on average, and adds 10⁴ × 3 ÷ 2000 = 15.
    EXPECT_DOUBLE_EQ(MeanGoldAward(1, 4), 3.5);
    EXPECT_DOUBLE_EQ(MeanGoldAward(9, 3), 89.5);

    // The capital keeps in stock the ordinary goods (never sold back) of
    // the first level; the cheapest weapon or armour among them.
    int cheapest = 0;
    for (const WeaponRecord& w : BuildWeaponTable())
        if (w.level == 1 && w.sale == SALE_NEVER && (cheapest == 0 || w.price < cheapest)) cheapest = w.price;
    ASSERT_GT(cheapest, 0);

    // The first roads: the first world's tables, the rows a new hero meets
    // at the normal difficulty; a group led by each of the four kinds it
    // draws alike, with its followers, all defeated.
    const std::vector<int> weakest = WeakestHeroMeetingRow(2);
    double poorest = 0;
    std::string where;
    for (const WrittenTable& table : WrittenTables()) {
        if (EncounterTableWorld(table.name) != 0) continue;
        for (int c = 0; c < kEncounterClasses; ++c)
            for (int level = 1; level <= kEncounterLevels && weakest[level] == 1; ++level) {
                const EncounterRow& row = table.rows[c * kEncounterLevels + level - 1];
                double sum = 0;
                for (int i = 0; i < 4; ++i)
                    sum += KindGold(row.candidates[i].type, level) +
                           FollowersGold(row, level, 4, row.candidates[i].type, 1);
                if (where.empty() || sum / 4 < poorest) {
                    poorest = sum / 4;
                    where = table.name + " class " + std::to_string(c) + " row " + std::to_string(level);
                }
            }
    }
    ASSERT_FALSE(where.empty());
    EXPECT_GE(10 * poorest, cheapest) << where << " pays " << poorest << " a battle; the cheapest piece costs "
                                      << cheapest;

    // A night a story line asks for at an inn of the first world, for a
    // hero alone ((town level + 1) × 5 Ｇ), is paid by half of those battles.
    int nights = 0;
    for (int n = 0; n < kSampleScenarioCount; ++n) {
        const Scenario scenario = BuildSampleScenario(n);
        for (const std::vector<SinaGroup>& line : scenario.events.lists)
            for (const SinaGroup& group : line)
                for (const SinaEventEntry& step : group.steps) {
                    if (step.fields.occurrence != kInnStayOccurrence || step.fields.worldNumber != 1) continue;
                    const int level = scenario.places[0].members.at(step.fields.areaNumber - 1).level;
                    ++nights;
                    EXPECT_LE((level + 1) * 5, 5 * poorest) << "scenario " << n << ", a night in area "
                                                             << step.fields.areaNumber;
                }
    }
    EXPECT_GT(nights, 0);
}

}  // namespace
