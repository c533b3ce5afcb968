// The automatic battles of vm5-battle are the game's own: the story quests
// that watch a battle see its acts and play their scenes in it, with no
// frame passing and no task to wait in, and the root the tool reads stays
// as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "battle/battle_pacing.h"
#include "battle/battle_runs.h"
#include "events/event_records.h"
#include "events/story_quest.h"
#include "gamedata/chara.h"
#include "gamedata/chara_create.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/game_rand.h"
#include "platform/path_resolver.h"
#include "support/test_support.h"
#include "world/game_dump.h"
#include "worldgen/game_tables.h"

namespace {

class AutomaticBattleStoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::error_code error;
        std::filesystem::copy(VM5_GENERATED_DATA, dir_ / "Data", std::filesystem::copy_options::recursive, error);
        ASSERT_FALSE(error) << error.message();
        // As the tool opens it.
        SetGameRoot(dir_.Path(), ROOT_READ_ONLY);
        LoadGameTables();
        WorldBuildRequest request;
        request.scenario = 0;
        request.difficulty = 2;
        ASSERT_TRUE(ParseSeedCode("0123456789", request.seeds));
        std::string why;
        ASSERT_TRUE(BuildRequestedNewGame(request, &why)) << why;
        SetBattleInstant(1);
    }
    void TearDown() override {
        SetBattleInstant(0);
        FreeGameTables();
        gStoryQuest = StoryQuest{};
    }

    // The first active roster character from 10 on joins as the second member.
    int AddMember() {
        for (int index = 10; index < kRosterCount; ++index) {
            const RosterEntry* entry = GetRosterEntry(index);
            if (entry->state != ROSTER_ACTIVE || FindPartySlot(index) != kPartySlotEmpty || entry->chara.templ.level == 0)
                continue;
            AddPartyMember(1, index);
            return index;
        }
        return -1;
    }

    // A battle from the start against a group drawn for the place.
    BattleRequest Fight(const BattleSnapshot& start, uint32_t seed) {
        RestoreBattleSnapshot(start);
        SRand(seed);
        const int index = ChooseBattleGroup(-1, nullptr);
        EXPECT_GE(index, 0);
        gCurrentEnemyGroup = index;
        return FightAutomaticBattle(BattleKindOfGroup(gEnemyGroups[static_cast<size_t>(index)]));
    }

    TempDir dir_;
    ScopedGameRoot root_{dir_.Path()};
};

TEST_F(AutomaticBattleStoryTest, TheScythesSmokeCountsTheBearersActsAndRaisesItInTheToolsFight) {
    ApplyGiftChoice(3, 1);
    const int member = AddMember();
    ASSERT_GE(member, 0);
    gStoryQuest.q3Member = member;
    gStoryQuest.q3Actions = 20;  // the smoke's chance at its most, one in two
    // Too green for the smoke (999 experience), the bearer's acts still count.
    GetRosterChara(member)->exp = 999;
    BattleSnapshot start;
    TakeBattleSnapshot(&start);
    Fight(start, 1);
    EXPECT_GT(gStoryQuest.q3Actions, 20) << "the bearer's acts were not counted";
    EXPECT_EQ(GetRosterChara(member)->templ.type, start.roster[member].chara.templ.type);

    start.roster[member].chara.exp = 1000;
    int risen = 0;
    for (uint32_t seed = 1; seed <= 20 && !risen; ++seed) {
        Fight(start, seed);
        const CharaRecord* rec = GetRosterChara(member);
        if (rec->templ.type != 245 && rec->templ.type != 380) continue;
        risen = 1;
        // Risen and standing, the quest waits for it again; fallen, it is over.
        EXPECT_EQ(gStoryQuest.q3Member, kNoQuestMember);
        EXPECT_EQ(gStoryQuest.finished, rec->curStats[STAT_HP] > 0 ? 0 : 1);
    }
    EXPECT_EQ(risen, 1) << "the smoke never rose";
    // The chronicle entry the scene writes is refused: the root holds only
    // what it held.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "save"));
}

TEST_F(AutomaticBattleStoryTest, EachToolFightCountsForTheBeastInTheParty) {
    ApplyGiftChoice(6, 1);
    const int member = AddMember();
    ASSERT_GE(member, 0);
    CharaRecord* beast = GetRosterChara(member);
    CreateChara(263, ORIGIN_ROSTER, beast, beast->templ.level, 0);
    gStoryQuest.q6Member = member;
    gStoryQuest.q6Battles = 100;
    BattleSnapshot start;
    TakeBattleSnapshot(&start);
    Fight(start, 1);
    EXPECT_EQ(gStoryQuest.q6Battles, 101);
    EXPECT_EQ(gStoryQuest.q6Wildness, 1);
    // The next fight starts from the same game again.
    Fight(start, 2);
    EXPECT_EQ(gStoryQuest.q6Battles, 101);
}

}  // namespace
