// The map screen's lists and its move, the keys screen the camp opens after
// the key crystal, and the calendar's three years.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camp/camp_fixture.h"
#include "camp/keys_calendar.h"
#include "camp/map_screen.h"
#include "gamedata/dungeon_keys.h"
#include "support/test_world.h"

namespace {

constexpr int kVkPlus = 107;  // the keypad's +

class MapScreenTest : public CampTest {
protected:
    void SetUp() override {
        CampTest::SetUp();
        Member(0, "アレン");
    }
    // World 0 with these towns and two dungeons; the towns listed in
    // `known` and both dungeons are known (entered), the second being the
    // one reached through a town; two regions of one land and one of
    // another have been visited. Every town stands in a region never visited
    // (row 3), so only entering makes it known.
    void World(int towns, std::vector<int> known) {
        std::vector<std::string> names;
        for (int t = 0; t < towns; ++t) names.push_back("町" + std::to_string(t));
        SetUpTestWorld({.name = "テスト王国",
                        .towns = names,
                        .dungeons = {"北の迷宮", "忘れられた迷宮"},
                        .mapSize = 40,
                        .lands = {"北の国", "", "南の国", "東の国"}});
        for (int t = 0; t < towns; ++t) {
            GetTownRecord(t)->x = 2 * t;
            GetTownRecord(t)->y = 30;
        }
        for (int t : known) GetTownRecord(t)->campWord = 1;
        GetDungeonRecord(0)->campWord = 1;
        GetDungeonRecord(0)->x = 33;
        GetDungeonRecord(0)->y = 7;
        // The dungeon reached through a town is never listed.
        GetDungeonRecord(1)->campWord = 1;
        gWorldPlan.inTownDungeon = 1;
        // Regions of one land share its name.
        gWorldMap.regions[1].nameIndex = gWorldMap.regions[0].nameIndex;
        for (int r : {0, 1, 2}) gWorldMap.regions[r].known = 1;
    }
    void Open(int fromItem) {
        screen_ = ScreenRequest{};
        screen_.quitRequest = fromItem;
        screen_.running = 1;
        StartMapScreen(&screen_);
        Frames(4);
    }
    void Key(int digit) {
        Press(NumKey(digit));
        Frames(2);
    }
    std::string Label(int slot) { return Text(gMenuWidgets.buttons[slot]); }
    ScreenRequest screen_{};
};

TEST_F(MapScreenTest, FromTheFieldTheLandsAreListedAndNothingMovesTheParty) {
    World(3, {0, 2});
    Open(0);
    EXPECT_TRUE(Shown("町0"));
    EXPECT_TRUE(Shown("町2"));
    EXPECT_FALSE(Shown("町1")) << "an unknown town";
    EXPECT_TRUE(Shown("北の迷宮"));
    EXPECT_FALSE(Shown("忘れられた迷宮"));
    EXPECT_EQ(CountShown("map: 北の国"), 1) << "a land once, whatever its regions";
    EXPECT_TRUE(Shown("南の国"));
    EXPECT_FALSE(Shown("東の国")) << "a land never visited";
    EXPECT_EQ(Label(2), "下へ");
    for (int i = 0; i < 4; ++i) Key(2);  // down to the last entry, a land
    EXPECT_EQ(Label(0), "") << "no 決定 from the field";
    Key(9);
    ASSERT_TRUE(RunUntil([&] { return screen_.running == 0; }));
    EXPECT_EQ(gFieldState.overlandX, 10);
}

TEST_F(MapScreenTest, FromTheMapItemOnlyPlacesAreListedAndTheChoiceMovesThePartyOntoItsCell) {
    World(3, {0, 2});
    gFieldState.fieldKind = FIELD_DUNGEON;
    Open(1);
    EXPECT_FALSE(Shown("北の国"));
    EXPECT_EQ(Label(0), "決定") << "the first entry is selected at once with keys";
    Key(2);  // 町2
    Key(0);
    ASSERT_TRUE(RunUntil([&] { return screen_.running == 0; }));
    EXPECT_EQ(gFieldState.fieldKind, FIELD_OVERLAND);
    EXPECT_EQ(gFieldState.overlandX, 4);
    EXPECT_EQ(gFieldState.overlandY, 30);
    EXPECT_EQ(gFieldState.siteKind, SITE_TOWN);
    EXPECT_EQ(gFieldState.townIndex, 2);

    Open(1);
    Key(2);
    Key(2);  // the dungeon
    Key(0);
    ASSERT_TRUE(RunUntil([&] { return screen_.running == 0; }));
    EXPECT_EQ(gFieldState.overlandX, 33);
    EXPECT_EQ(gFieldState.overlandY, 7);
    EXPECT_EQ(gFieldState.siteKind, SITE_DUNGEON);
    EXPECT_EQ(gFieldState.dungeonIndex, 0);
}

// Early in a game the party has entered nothing: the map item still lists
// the places whose sites it has seen, those standing uncovered in the
// regions it has been to (regions 0-2: x 0-29, y 0-9), and moves the party.
TEST_F(MapScreenTest, TheMapItemListsThePlacesSeenInVisitedRegions) {
    World(4, {});
    const auto site = [](auto* record, int x, int y, int hidden) {
        record->x = x;
        record->y = y;
        record->hidden = hidden;
    };
    site(GetTownRecord(0), 12, 4, 0);   // region 1: seen
    site(GetTownRecord(1), 22, 8, 1);   // region 2, but covered
    site(GetTownRecord(2), 32, 4, 0);   // region 3: never visited
    site(GetTownRecord(3), 29, 9, 0);   // region 2's last cell
    GetDungeonRecord(0)->campWord = 0;
    GetDungeonRecord(0)->place = kOnWorldMap;
    site(GetDungeonRecord(0), 5, 5, 0);  // region 0
    gFieldState.fieldKind = FIELD_DUNGEON;
    Open(1);
    EXPECT_TRUE(Shown("map: 町0"));
    EXPECT_FALSE(Shown("map: 町1")) << "a covered site is not seen";
    EXPECT_FALSE(Shown("map: 町2")) << "a region never visited";
    EXPECT_TRUE(Shown("map: 町3"));
    EXPECT_TRUE(Shown("map: 北の迷宮"));
    EXPECT_FALSE(Shown("忘れられた迷宮"));
    Key(0);  // 町0, selected at once
    ASSERT_TRUE(RunUntil([&] { return screen_.running == 0; }));
    EXPECT_EQ(gFieldState.fieldKind, FIELD_OVERLAND);
    EXPECT_EQ(gFieldState.overlandX, 12);
    EXPECT_EQ(gFieldState.overlandY, 4);
    EXPECT_EQ(gFieldState.townIndex, 0);
}

// Fifteen entries fill one page; the sixteenth makes a second.
TEST_F(MapScreenTest, APageHoldsFifteenEntries) {
    TestWorld world{.name = "テスト王国", .mapSize = 40};
    for (int t = 0; t < 10; ++t) world.towns.push_back("町" + std::to_string(t));
    for (int d = 0; d < 6; ++d) world.dungeons.push_back("迷宮" + std::to_string(d));
    SetUpTestWorld(world);
    gWorldPlan.inTownDungeon = -1;
    for (int t = 0; t < 10; ++t) GetTownRecord(t)->campWord = 1;
    for (int d = 0; d < 5; ++d) GetDungeonRecord(d)->campWord = 1;
    Open(1);
    EXPECT_EQ(gMenuWidgets.arrowNext, nullptr);
    Key(9);
    ASSERT_TRUE(RunUntil([&] { return screen_.running == 0; }));

    GetDungeonRecord(5)->campWord = 1;
    Open(1);
    ASSERT_NE(gMenuWidgets.arrowNext, nullptr);
    EXPECT_FALSE(Shown("迷宮5"));
    Release({kVkPlus});
    RunTaskRound();
    Frames(2);
    EXPECT_TRUE(Shown("迷宮5"));
    EXPECT_NE(gMenuWidgets.arrowPrev, nullptr);
    Key(9);
    ASSERT_TRUE(RunUntil([&] { return screen_.running == 0; }));
}

TEST_F(MapScreenTest, MouseOnlyControlOffersNoUpAndDown) {
    World(3, {0, 2});
    SetMode(INPUT_MOUSE);
    Open(0);
    EXPECT_EQ(Label(2), "");
    EXPECT_EQ(Label(8), "");
    EXPECT_EQ(Label(9), "戻る");
    Release({kVkRightButton});
    RunTaskRound();
    ASSERT_TRUE(RunUntil([&] { return screen_.running == 0; }));
}

class KeysCalendarTest : public CampTest {
protected:
    void SetUp() override {
        CampTest::SetUp();
        Member(0, "アレン");
        ResetKeyTables();
    }
    void TearDown() override {
        FreeKeyTables();
        CampTest::TearDown();
    }
    // The key crystal used from the possessions screen's tools.
    void UseKeyCrystal() {
        gGame.messageSpeed = 4;  // the announcement closes by itself
        ItemRecord& r = ItemDef(220, "鍵の水晶");
        r.target = 1;
        AddBagItem(CreateItemInstance(ITEM_KIND_ITEM, 220, ITEM_STATE_ITEM, 0));
        StartTheCamp();
        for (int key : {3, 3, 1, 0, 2, 1}) {  // 所持品, 道具, the row, 決定, 使う, アレン
            Press(NumKey(key));
            Frames(3);
        }
    }
};

TEST_F(KeysCalendarTest, WithoutKeysOrALockTheCrystalOpensNoKeysScreen) {
    ASSERT_EQ(KeysScreenKind(), 0);
    UseKeyCrystal();
    ASSERT_TRUE(RunUntil([&] { return !CampRunning(); }));
    EXPECT_EQ(request_.itemCode, 220);
    EXPECT_EQ(request_.itemArg, 0);
    EXPECT_EQ(request_.resultCode, -1) << "the field's key hint gets -1";
}

TEST_F(KeysCalendarTest, WithAKeyHeldTheCrystalOpensTheKeysScreenAfterTheMenu) {
    AllocKeys(3);
    StoreCp932Field(gKeys.keys[2].name, kKeyNameFieldSize, "銀");
    TakeKey(2);
    ASSERT_EQ(KeysScreenKind(), 1);
    UseKeyCrystal();
    ASSERT_TRUE(RunUntil([&] { return Shown("銀の鍵"); }));
    EXPECT_TRUE(Shown("notice: 鍵\n")) << "the title of a keys-only screen";
    EXPECT_TRUE(CampRunning());
    Press(NumKey(1));
    ASSERT_TRUE(RunUntil([&] { return !CampRunning(); }));
    EXPECT_EQ(request_.itemCode, 220);
    EXPECT_EQ(request_.resultCode, 2) << "the chosen key's id";
}

// Three pages, one year each from the current one; thirteen months fill
// the first column and five of the second.
TEST_F(KeysCalendarTest, TheCalendarShowsThreeYears) {
    gGame.monthsPerYear = 13;
    gGame.daysPerMonth = 25;
    gGame.year = 1200;
    std::memset(gGame.eraName, 0, sizeof gGame.eraName);
    std::memcpy(gGame.eraName, "テスト", std::strlen("テスト"));
    bool done = false;
    SpawnTask([](void* d) {
        CalendarScreen();
        *static_cast<bool*>(d) = true;
    }, &done, nullptr, nullptr);
    Frames(3);
    EXPECT_TRUE(Shown("テスト暦1200年"));
    EXPECT_EQ(CountShown(" 1～25日"), 13);
    for (int page = 1; page <= 3; ++page) {
        Release({kVkPlus});
        RunTaskRound();
        Frames(2);
    }
    EXPECT_TRUE(Shown("テスト暦1201年"));
    EXPECT_TRUE(Shown("テスト暦1202年"));
    EXPECT_FALSE(Shown("テスト暦1203年")) << "no fourth page";
    EXPECT_EQ(gMenuWidgets.arrowNext, nullptr);
    Press(NumKey(9));
    ASSERT_TRUE(RunUntil([&] { return done; }));
}

}  // namespace
