// Item use outside battle: the effects by action code and number, what is
// spent, the item codes left for the camp, and a user who falls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "camp/camp_fixture.h"
#include "camp/item_use.h"
#include "gamedata/conditions.h"
#include "ui/list_pager.h"
#include "support/test_world.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

namespace {

class ItemUseTest : public CampTest {
protected:
    void SetUp() override {
        CampTest::SetUp();
        gGame.messageSpeed = 0;
        hero_ = Member(0, "アレン", 10, 100);
        second_ = Member(1, "リナ", 10, 100);
        ClearCampGlobals();
    }
    // Runs the call in a task, confirming each line as it comes.
    void RunUse(const std::function<void()>& call) {
        struct Job {
            std::function<void()> call;
            bool done = false;
        } job{call};
        SpawnTask(
            [](void* j) {
                auto* job = static_cast<Job*>(j);
                job->call();
                job->done = true;
            },
            &job, nullptr, nullptr);
        for (int i = 0; i < 600 && !job.done; ++i) {
            if (i % 3 == 2)
                Press(kVkEnter);
            else
                Frame();
        }
        ASSERT_TRUE(job.done);
    }
    // An item.dat item of that number as the data set makes it: a tool of
    // `uses` uses with power and camp target.
    int32_t Tool(int number, const char* name, int target, int power, int uses) {
        ItemRecord& r = ItemDef(number, name);
        r.target = static_cast<uint8_t>(target);
        r.power = static_cast<uint8_t>(power);
        r.uses = static_cast<uint8_t>(uses);
        r.environment = 0;
        return CreateItemInstance(ITEM_KIND_ITEM, number, ITEM_STATE_ITEM, uses);
    }
    CharaRecord* hero_ = nullptr;
    CharaRecord* second_ = nullptr;
};

// Herb 224 (action code 0x00) made party-wide: nobody is hurt, so one line
// says it did nothing, and the herb is spent all the same.
TEST_F(ItemUseTest, APartyWidePotionOnAFullPartySaysOnceItDidNothingAndIsSpent) {
    const int32_t herb = Tool(224, "薬草", 3, 20, 1);
    AddBagItem(herb);
    int fell = -1;
    RunUse([&] { fell = UseItemInCamp(0, -1, -1, ItemUseOf(herb)); });
    EXPECT_EQ(fell, 0);
    EXPECT_TRUE(Shown("薬草を使った。"));
    EXPECT_EQ(CountShown("効果がなかった。"), 1);
    EXPECT_EQ(GetItemState(herb), ITEM_STATE_SPENT);
    EXPECT_EQ(BeginBagList(), 0);
}

TEST_F(ItemUseTest, APotionRestoresUpToTheMaximumAndSaysHowMuch) {
    const int32_t herb = Tool(224, "薬草", 2, 20, 1);
    AddBagItem(herb);
    second_->curStats[STAT_HP] = 90;  // of 100: 10 restored of the 20
    RunUse([&] { UseItemInCamp(0, 1, -1, ItemUseOf(herb)); });
    EXPECT_EQ(second_->curStats[STAT_HP], 100);
    EXPECT_TRUE(Shown("リナは体力が10回復！"));
    EXPECT_FALSE(Shown("効果がなかった。"));
}

TEST_F(ItemUseTest, ALimitedItemStaysWhileItHasUsesAndAnUnlimitedOneNeverLeaves) {
    const int32_t horn = Tool(224, "薬草の束", 2, 5, 3);
    AddBagItem(horn);
    RunUse([&] { UseItemInCamp(0, -1, -1, ItemUseOf(horn)); });
    EXPECT_EQ(GetItemUsesLeft(horn), 2);
    EXPECT_EQ(BeginBagList(), 1);
    const int32_t bell = Tool(225, "癒しの鈴", 2, 5, 0);
    hero_->tools[3] = bell;
    for (int i = 0; i < 3; ++i) RunUse([&] { UseItemInCamp(0, -1, 3, ItemUseOf(bell)); });
    EXPECT_EQ(hero_->tools[3], bell);
}

TEST_F(ItemUseTest, TheCureLinesNameTheFirstConditionOfTheirList) {
    struct Case {
        int before;
        int code;
        const char* line;
    };
    for (const Case c : {Case{COND_POISON | COND_PARALYSIS, 0x20, "●の麻痺が治った。"},
                         Case{COND_POISON, 0x20, "●の毒がぬけた。"},
                         Case{COND_DRUNK | COND_SLEEP, 0x21, "●は目を覚ました。"},
                         Case{COND_SLEEP, 0x23, "●は目を覚ました。"},
                         Case{COND_CHARM, 0x23, "●は正気に戻った。"},
                         Case{COND_STONE | COND_SEAL, 0x24, "●は呪縛を破った。"},
                         Case{0, 0x24, "●の呪文封が解けた。"},
                         Case{COND_STONE, 0x22, "●は呪縛を破った。"}})
        EXPECT_EQ(std::string(CureLineText(c.before, c.code)), c.line) << c.before << " " << c.code;
}

TEST_F(ItemUseTest, ACureOfCode23WakesASleeper) {
    // Number 260 carries action code 0x23; a strong power passes the roll.
    const int32_t bell = Tool(260, "目覚めの鈴", 2, 250, 0);
    AddCondition(second_, COND_SLEEP, 50);
    RunUse([&] { UseItemInCamp(0, 1, -1, ItemUseOf(bell)); });
    EXPECT_EQ(second_->conditions & COND_SLEEP, 0);
    EXPECT_TRUE(Shown("リナは目を覚ました。"));
}

TEST_F(ItemUseTest, TheItemsTheCampActsOnLeaveTheirCodes) {
    struct Case {
        int number;
        int code;
        int arg;
    };
    for (const Case c : {Case{255, 255, -1}, Case{273, 273, -1}, Case{331, 273, -1}, Case{220, 220, 1}}) {
        ClearCampGlobals();
        const int32_t item = Tool(c.number, "道具", 1, 1, 0);
        RunUse([&] { UseItemInCamp(1, -1, -1, ItemUseOf(item)); });
        EXPECT_EQ(gCampItemCode, c.code) << c.number;
        EXPECT_EQ(gCampItemArg, c.arg) << c.number;
    }
}

// A spell whose HP cost takes the caster to 0.
TEST_F(ItemUseTest, ACasterFelledByTheCostStaysBehindAndTheHeroEndsTheGame) {
    ItemRecord& spell = ItemDef(224, "命の代償");
    spell.target = 2;
    spell.power = 0;  // it restores nothing
    spell.costKind = 2;
    spell.cost = 40;
    second_->spellScroll[0] = 224;
    second_->curStats[STAT_HP] = 40;
    int fell = -1;
    RunUse([&] { fell = UseItemInCamp(1, 0, 0, SpellUseOf(224)); });
    EXPECT_EQ(fell, 1);
    EXPECT_EQ(CountPartyMembers(), 1);
    EXPECT_EQ(GetRosterEntry(1)->state, ROSTER_TRAVEL);
    EXPECT_EQ(GetRosterEntry(1)->locationKind, 1) << "left on the overland map";
    EXPECT_EQ(gCampLeaveRequest, 0);
    EXPECT_EQ(gGameOverFlag, 0);

    hero_->spellScroll[0] = 224;
    hero_->curStats[STAT_HP] = 40;
    RunUse([&] { fell = UseItemInCamp(0, -1, 0, SpellUseOf(224)); });
    EXPECT_EQ(fell, 1);
    EXPECT_EQ(gGameOverFlag, 1);
    EXPECT_EQ(gCampLeaveRequest, 1);
    EXPECT_EQ(CountPartyMembers(), 1) << "the hero stays in the party";
}

// The ward (item 221, action code 0xF6) of power 3 sets the party's effect
// timer to 3 x 800 = 2,400 time units; while a timer runs, however little
// of it is left, a second ward does nothing and is spent all the same.
TEST_F(ItemUseTest, TheWardSetsThePartysTimerOnlyWhenNoneRuns) {
    const int32_t first = Tool(221, "魔よけの香", 1, 3, 1);
    const int32_t second = CreateItemInstance(ITEM_KIND_ITEM, 221, ITEM_STATE_ITEM, 1);
    AddBagItem(first);
    AddBagItem(second);
    gParty.effectTimer = 0;
    int ok = -1;
    RunUse([&] { ok = ApplyItemEffect(ItemUseOf(first), 0, 0, -1); });
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(static_cast<uint32_t>(gParty.effectTimer), 2400u);
    EXPECT_FALSE(Shown("効果がなかった。"));
    gParty.effectTimer = 1;
    RunUse([&] { ok = ApplyItemEffect(ItemUseOf(second), 0, 0, -1); });
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(static_cast<uint32_t>(gParty.effectTimer), 1u);
    EXPECT_TRUE(Shown("効果がなかった。"));
    EXPECT_EQ(BeginBagList(), 0) << "both are spent";
}

// A member felled by the cost in a dungeon stays behind there: place kind
// 2 with the dungeon's index, the floor and the cell.
TEST_F(ItemUseTest, AMemberFelledInADungeonStaysOnItsFloorAndCell) {
    ItemRecord& spell = ItemDef(224, "命の代償");
    spell.target = 1;
    spell.costKind = 2;
    spell.cost = 40;
    second_->spellScroll[0] = 224;
    second_->curStats[STAT_HP] = 40;
    gFieldState.fieldKind = FIELD_DUNGEON;
    gFieldState.dungeonIndex = 1;
    gFieldState.floor = 2;
    gFieldState.dungeonX = 7;
    gFieldState.dungeonY = 9;
    int fell = -1;
    RunUse([&] { fell = UseItemInCamp(1, -1, 0, SpellUseOf(224)); });
    EXPECT_EQ(fell, 1);
    const RosterEntry* left = GetRosterEntry(1);
    EXPECT_EQ(left->state, ROSTER_TRAVEL);
    EXPECT_EQ(left->locationKind, 2);
    EXPECT_EQ(left->town, 1) << "the dungeon's index";
    EXPECT_EQ(left->destination, 2) << "the floor";
    EXPECT_EQ(static_cast<uint32_t>(left->travelData), 7u);
    EXPECT_EQ(static_cast<uint32_t>(left->travelData2), 9u);
}

// The lower dungeon of a pair (type 17) of index 4, 6 or 8 leads out at the
// entrance of the one before it (3, 5, 7); any other dungeon at its own.
TEST_F(ItemUseTest, TheEscapeFromALowerPairedDungeonLeadsOutOfItsUpperOne) {
    std::vector<std::string> names;
    for (int d = 0; d < 9; ++d) names.push_back("迷宮" + std::to_string(d));
    SetUpTestWorld({.name = "テスト王国", .towns = {"ミドルの町"}, .dungeons = names, .mapSize = 40});
    gWorldPlan.inTownDungeon = -1;
    for (int d = 0; d < 9; ++d) {
        GetDungeonRecord(d)->x = 3 * d + 1;
        GetDungeonRecord(d)->y = 30 - d;
    }
    struct Case {
        int index, type, outOf;
    };
    const Case cases[] = {{4, 17, 3}, {6, 17, 5}, {8, 17, 7}, {5, 17, 5}, {3, 17, 3}, {6, 16, 6}, {6, 0, 6}};
    for (const Case& c : cases) {
        GetDungeonRecord(c.index)->type = c.type;
        gFieldState.fieldKind = FIELD_DUNGEON;
        gFieldState.dungeonIndex = c.index;
        const int32_t scroll = Tool(222, "脱出の巻物", 1, 5, 1);  // action code 0xF9
        RunUse([&] { UseItemInCamp(0, -1, -1, ItemUseOf(scroll)); });
        EXPECT_EQ(gFieldState.fieldKind, FIELD_OVERLAND) << c.index;
        EXPECT_EQ(gFieldState.overlandX, 3 * c.outOf + 1) << c.index << " type " << c.type;
        EXPECT_EQ(gFieldState.overlandY, 30 - c.outOf) << c.index << " type " << c.type;
        GetDungeonRecord(c.index)->type = 0;
    }
}

// The path paving (item 274, action code 0xFE) lays the path on the 3 x 3
// block around the party, its own cell included, wherever the world tile is
// 65-119; the ring beyond it stays as it was.
TEST_F(ItemUseTest, ThePathPavingTakesTheThreeByThreeBlockAroundTheParty) {
    for (WorldCell& c : gWorldMap.cells) c.tile = c.overlay = 0;
    gFieldState.fieldKind = FIELD_OVERLAND;
    gFieldState.overlandX = 20;
    gFieldState.overlandY = 20;
    for (int y = 18; y <= 22; ++y)
        for (int x = 18; x <= 22; ++x) gWorldMap.Cell(x, y).tile = 70;
    gWorldMap.Cell(19, 19).tile = 64;   // just below the range
    gWorldMap.Cell(21, 19).tile = 65;   // its ends
    gWorldMap.Cell(19, 21).tile = 119;
    gWorldMap.Cell(21, 21).tile = 120;  // just above
    const int32_t paving = Tool(274, "舗装の石", 1, 1, 1);
    RunUse([&] { UseItemInCamp(0, -1, -1, ItemUseOf(paving)); });
    for (int y = 18; y <= 22; ++y)
        for (int x = 18; x <= 22; ++x) {
            const bool block = x >= 19 && x <= 21 && y >= 19 && y <= 21;
            const int tile = gWorldMap.Cell(x, y).tile;
            const bool paved = block && tile >= 65 && tile <= 119;
            EXPECT_EQ(gWorldMap.Cell(x, y).overlay == 37, paved) << x << "," << y;
        }
    EXPECT_FALSE(Shown("効果がなかった。"));
    EXPECT_EQ(gWorldMap.Cell(20, 20).overlay, 37) << "the party's own cell";
    EXPECT_EQ(gWorldMap.Cell(19, 19).overlay, 0);
    EXPECT_EQ(gWorldMap.Cell(21, 21).overlay, 0);
}

// Out onto the entrance, which the top bar names at once, however the party
// came into the dungeon (here from the town, whose cell it no longer stands on).
TEST_F(ItemUseTest, TheEscapeLeadsOutOfTheDungeonToItsEntrance) {
    DungeonRecord* dungeon = GetDungeonRecord(0);
    dungeon->place = kOnWorldMap;
    dungeon->x = 14;
    dungeon->y = 17;
    gFieldState.fieldKind = FIELD_DUNGEON;
    gFieldState.dungeonIndex = 0;
    gFieldState.siteKind = SITE_TOWN;
    gFieldState.townIndex = 0;
    gWorldPlan.inTownDungeon = -1;
    const int32_t scroll = Tool(222, "脱出の巻物", 1, 5, 1);  // action code 0xF9
    RunUse([&] { UseItemInCamp(0, -1, -1, ItemUseOf(scroll)); });
    EXPECT_EQ(gFieldState.fieldKind, FIELD_OVERLAND);
    EXPECT_EQ(gFieldState.overlandX, 14);
    EXPECT_EQ(gFieldState.overlandY, 17);
    CreateTopBarTexts();
    UpdateTopBarTexts();
    EXPECT_EQ(Text(GetTopBarText(1)), "北の迷宮");
    DestroyTopBarTexts();
}

}  // namespace
