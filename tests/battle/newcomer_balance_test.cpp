// A new player's first battles: over many seed codes of every sample
// scenario, a lone hero fresh from the start, at the normal difficulty,
// wins most of the groups met where the story begins, beside the capital
// and on the first floor of the capital's area's dungeon, where the story's
// own line leads first.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "battle/battle_pacing.h"
#include "battle/battle_runs.h"
#include "gamedata/party.h"
#include "platform/game_rand.h"
#include "support/test_support.h"
#include "world/game_dump.h"
#include "worldgen/game_tables.h"

namespace {

#ifdef VM5_SANITIZE_BUILD
constexpr int kCodes = 3;
#else
constexpr int kCodes = 40;
#endif

class NewcomerBalance : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        std::error_code error;
        std::filesystem::copy(VM5_GENERATED_DATA, dir_ / "Data", std::filesystem::copy_options::recursive, error);
        ASSERT_FALSE(error) << error.message();
        LoadGameTables();
        SetBattleInstant(1);
    }
    void TearDown() override {
        SetBattleInstant(0);
        FreeGameTables();
    }

    // One battle with the seed against a group drawn where the party stands.
    static bool Won(const BattleSnapshot& start, bool inDungeon, uint32_t seed, std::string* met) {
        RestoreBattleSnapshot(start);
        if (inDungeon) {
            const int dungeon = StoryFirstDungeon();
            EXPECT_GE(dungeon, 0);
            if (dungeon < 0 || !StandAtDungeonEntrance(dungeon)) return false;
        }
        SRand(seed);
        std::string why;
        const int index = ChooseBattleGroup(-1, &why);
        EXPECT_GE(index, 0) << why;
        if (index < 0) return false;
        gCurrentEnemyGroup = index;
        const EnemyGroup& group = gEnemyGroups[static_cast<size_t>(index)];
        *met = std::to_string(group.memberCount) + " of level " + std::to_string(group.level);
        const BattleRequest request = FightAutomaticBattle(BattleKindOfGroup(group));
        return request.result == RESULT_VICTORY;
    }

    TempDir dir_;
    ScopedGameRoot root_{dir_.Path()};
};

TEST_P(NewcomerBalance, ALoneNewHeroWinsMostBattlesBesideTheCapitalAndInItsDungeon) {
    const int scenario = GetParam();
    int won[2] = {}, fought = 0;
    std::string lost;
    for (int c = 0; c < kCodes; ++c) {
        // Unsigned: each pair is two digits, which the compiler can see.
        const unsigned u = static_cast<unsigned>(c), s = static_cast<unsigned>(scenario);
        char code[11];
        std::snprintf(code, sizeof code, "%02u%02u%02u%02u%02u", (u * 37 + 11) % 100, (u * 13 + s * 7) % 100,
                      (u * 29 + 5) % 100, (u * 3 + 41) % 100, (u * 53 + 17) % 100);
        WorldBuildRequest request;
        request.scenario = scenario;
        request.difficulty = 2;
        ASSERT_TRUE(ParseSeedCode(code, request.seeds));
        std::string error;
        ASSERT_TRUE(BuildRequestedNewGame(request, &error)) << code << ": " << error;
        ASSERT_EQ(CountPartyMembers(), 1) << "the hero sets out alone";
        BattleSnapshot start;
        TakeBattleSnapshot(&start);
        for (int place = 0; place < 2; ++place) {
            std::string met;
            if (Won(start, place == 1, static_cast<uint32_t>(c + 1), &met))
                ++won[place];
            else
                lost += std::string(code) + (place ? " dungeon: " : " start: ") + met + "\n";
        }
        ++fought;
    }
    // Nine in ten; a single battle lost now and then is the game's.
    EXPECT_GE(won[0] * 10, fought * 9) << won[0] << " of " << fought << " beside the capital; lost:\n" << lost;
    EXPECT_GE(won[1] * 10, fought * 9) << won[1] << " of " << fought << " in the dungeon; lost:\n" << lost;
    RecordProperty("won_beside_the_capital", won[0]);
    RecordProperty("won_in_the_dungeon", won[1]);
}

INSTANTIATE_TEST_SUITE_P(SampleScenarios, NewcomerBalance, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Scenario" + std::to_string(info.param);
                         });

}  // namespace
