// The step loop with the field task running over a small world: the clock
// per step, auto-saves around changes of place, the save command's notice,
// and the hand-overs that return to the field.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "field/field_input.h"
#include "field/field_state.h"
#include "field/field_task.h"
#include "field/field_view.h"
#include "field/wandering_groups.h"
#include "field/mini_map.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/save_slots.h"
#include "meta/slot_parts.h"
#include "platform/cp932.h"
#include "platform/text_log.h"
#include "support/test_support.h"
#include "support/test_world.h"
#include "ui/menu_fixture.h"
#include "ui/message_window.h"

namespace {

constexpr int kNum6 = 102;   // held: a step east
constexpr int kNum2 = 98;    // held: a step south
constexpr int kNum9 = 105;   // the camp menu
constexpr int kF5 = 116;

class FieldStepTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        ClearShutdownMark();
        FreeRoster();
        ClearPartyRecord();
        ClearItemInstances();
        ClearItemList(&gBag);
        ClearItemList(&gStoredItems);
        ResetSlotBlocks();
        std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
        gGame.statusNumbersShown = 1;  // the goddess has spoken
        gGame.inputMode = 1;
        gGame.messageSpeed = 0;
        gGame.movementSpeed = 4;  // the view glides a step over 3 to 5 frames
        SetUpTestWorld({.name = "テスト王国", .towns = {"ミドルの町"}, .mapSize = 40});
        for (WorldCell& c : gWorldMap.cells) c.overlay = TERRAIN_PLAIN;
        InitCalendar("テスト王国");
        // A town on the overland map at (10, 12), a one-cell town.
        TownRecord* town = GetTownRecord(0);
        town->value255 = 255;
        town->x = 10;
        town->y = 12;
        gWorldMap.Cell(10, 12).tile = 121;
        town->layoutType = 13;
        town->mapWidth = 21;
        town->mapHeight = 32;
        town->entranceX = 10;
        town->entranceY = 31;
        for (LeI32& b : town->buildings) b = 255;
        GetTownCells(0)->assign(21 * 32, TownCell{});
        for (TownCell& c : *GetTownCells(0)) c.code = 1;
        CopyWorldMapToSlot(0);
        gFieldState = FieldState{};
        gFieldState.fieldKind = FIELD_OVERLAND;
        gCurrentScene = SCENE_FIELD;
        gFieldState.overlandX = 10;
        gFieldState.overlandY = 20;
        StartFieldTask();
        Frames(3);
    }
    void TearDown() override {
        gCurrentScene = SCENE_TITLE;  // the field task ends
        Frames(3);
        gWanderingGroupsOff = 0;
        FreeGeneratedWorlds();
        MenuTest::TearDown();
    }
    // Holds a key for n frames, then lets go and lets the field settle
    // (the view's glide after a step included).
    void HoldFor(int key, int n) {
        for (int i = 0; i < n; ++i) {
            source_.down = {key};
            Frame();
        }
        source_.down.clear();
        Frames(kSettleFrames);
    }
    void Press(int key) {
        source_.down = {key};
        Frame();
        source_.down.clear();
        Frames(kSettleFrames);
    }
    static constexpr int kSettleFrames = 8;
    // The field kind word of the slot's saved field state (part 17c).
    int SavedFieldKind() {
        const std::vector<uint8_t> part = ReadFileBytes(dir_ / "save/vel1000017c");
        if (part.size() < 20) return -1;
        return part[16] | (part[17] << 8) | (part[18] << 16) | (part[19] << 24);
    }
    TempDir dir_;
    ScopedGameRoot root_{dir_.Path()};
};

TEST_F(FieldStepTest, EveryStepMovesTheClockByTheFieldsCost) {
    const uint32_t start = gGame.clock;
    HoldFor(kNum6, 4);
    const int moved = gFieldState.overlandX - 10;
    EXPECT_GT(moved, 0);
    EXPECT_EQ(gGame.clock - start, 10u * moved);
    // Water ahead: the refused steps cost nothing.
    const int x = gFieldState.overlandX;
    gWorldMap.Cell(x + 1, 20).tile = 70;
    const uint32_t before = gGame.clock;
    HoldFor(kNum6, 4);
    EXPECT_EQ(gFieldState.overlandX, x);
    EXPECT_EQ(gGame.clock, before);
    EXPECT_EQ(gFieldState.overlandFacing, STEP_EAST);
}

TEST_F(FieldStepTest, PlacesAreEnteredAndLeftFreeOfTimeWithTheirAutoSaves) {
    gGame.autoSave = 1;
    gFieldState.overlandY = 11;
    HoldFor(kNum2, 1);  // onto the town
    ASSERT_EQ(gFieldState.overlandY, 12);
    EXPECT_EQ(gFieldState.siteKind, SITE_TOWN);
    const uint32_t atTown = gGame.clock;
    const int switches = FieldViewSwitchCount();
    Press(13);  // Enter: into the town
    EXPECT_EQ(FieldViewSwitchCount(), switches + 1) << "the view switches its layers once";
    EXPECT_EQ(GetShownFieldKind(), KIND_CODE_TOWN);
    EXPECT_EQ(gFieldState.fieldKind, FIELD_TOWN);
    EXPECT_EQ(gCurrentScene, FIELD_TOWN);
    EXPECT_EQ(gFieldState.townY, 31);
    EXPECT_EQ(gGame.clock, atTown);
    EXPECT_EQ(SavedFieldKind(), FIELD_OVERLAND) << "saved before the switch";
    // A town step costs 2; the north border only turns.
    HoldFor(104, 1);
    EXPECT_EQ(gFieldState.townY, 30);
    EXPECT_EQ(gGame.clock, atTown + 2);
    EXPECT_EQ(FieldViewSwitchCount(), switches + 1) << "a step in the same place keeps the layers";
    // A loaded game switches the layers even in the same kind of place.
    ResetShownKind();
    Frames(2);
    EXPECT_EQ(FieldViewSwitchCount(), switches + 2);
    EXPECT_EQ(GetShownFieldKind(), KIND_CODE_TOWN);
    // Out through the south border: saved after the switch.
    HoldFor(kNum2, 1);
    HoldFor(kNum2, 1);
    EXPECT_EQ(gFieldState.fieldKind, FIELD_OVERLAND);
    EXPECT_EQ(gGame.clock, atTown + 4);
    EXPECT_EQ(SavedFieldKind(), FIELD_OVERLAND);
    EXPECT_EQ(gFieldState.overlandX, 10);
    EXPECT_EQ(gFieldState.overlandY, 12);
}

TEST_F(FieldStepTest, TheSaveNoticeFollowsTheSavesResult) {
    Press(kF5);
    EXPECT_STREQ(GetPromptWindowText(nullptr), "セーブしました。");
    EXPECT_EQ(SavedFieldKind(), FIELD_OVERLAND);
    Press(13);
    EXPECT_EQ(IsPromptWindowOpen(), 0);
    // A save folder that cannot be written: the notice says so.
    std::filesystem::remove_all(dir_ / "save");
    WriteFileBytes(dir_ / "save", {1});
    Press(kF5);
    EXPECT_STREQ(GetPromptWindowText(nullptr), "セーブできませんでした。");
    Press(13);
}

TEST_F(FieldStepTest, TheCampClosesWithItsLastEntryAndTheFieldWalksOn) {
    Press(kNum9);
    EXPECT_EQ(gCurrentScene, SCENE_SUBSCREEN);
    EXPECT_EQ(IsFieldViewHidden(), 1);
    Press(kNum9);  // "キャンプ終了"
    Frames(2);
    EXPECT_EQ(gCurrentScene, FIELD_OVERLAND);
    EXPECT_EQ(IsFieldViewHidden(), 0);
    HoldFor(kNum6, 2);
    EXPECT_GT(gFieldState.overlandX, 10) << "the field walks on";
}

TEST_F(FieldStepTest, TheStepThatEndsTheProtectiveEffectSaysSoAndWaits) {
    ASSERT_TRUE(OpenTextLog(dir_ / "shown.log"));
    gParty.effectTimer = 15;
    HoldFor(kNum6, 1);
    EXPECT_EQ(gParty.effectTimer, 5u);
    HoldFor(kNum6, 1);  // the effect runs out with this step
    const int x = gFieldState.overlandX;
    EXPECT_EQ(x, 12);
    // The notice holds the field until it is confirmed.
    HoldFor(kNum6, 3);
    EXPECT_EQ(gFieldState.overlandX, x);
    Press(13);
    HoldFor(kNum6, 1);
    EXPECT_EQ(gFieldState.overlandX, x + 1);
    CloseTextLog();
    const std::string text = ReadFileText(dir_ / "shown.log");
    const std::string notice = Cp932ToUtf8("ディナドの効力が切れました!!");
    ASSERT_NE(text.find(notice), std::string::npos) << text;
    EXPECT_EQ(text.find(notice, text.find(notice) + 1), std::string::npos) << "said once";
}

// A held walking key walks on: the field takes its move in the first frame
// it waits for a command, and a step costs that frame and the glide of the
// view, 48 pixels at 4 x the movement speed a frame (12, 6, 4 and 3
// frames). So a hold of n frames walks 1 + (n - 1) / (glide + 1) cells: a
// hold shorter than one step is one cell, a longer one walks on at once,
// as fast as the speed setting lets it.
TEST_F(FieldStepTest, AHeldKeyWalksEveryStepThePacingAllows) {
    gWanderingGroupsOff = 1;  // no group comes in the way
    for (int speed : {1, 2, 3, 4}) {
        gGame.movementSpeed = static_cast<uint8_t>(speed);
        const int glide = 48 / (4 * speed);
        for (int frames : {1, glide + 1, glide + 2, 2 * glide + 3, 30, 60}) {
            Frames(20);  // the last glide ends
            gFieldState.overlandX = 10;
            UpdateFieldViewOrigin();
            HoldFor(kNum6, frames);
            EXPECT_EQ(gFieldState.overlandX - 10, 1 + (frames - 1) / (glide + 1))
                << "speed " << speed << ", held " << frames << " frames";
        }
    }
}

// A tap that came and went between two frames is one press: held in the
// first, let go in the next, it walks one cell.
TEST_F(FieldStepTest, ATapBetweenTwoFramesWalksOneCell) {
    const int x = gFieldState.overlandX;
    source_.edges = {{kNum6, true}, {kNum6, false}};
    Frames(kSettleFrames);
    EXPECT_EQ(gFieldState.overlandX, x + 1);
}

TEST_F(FieldStepTest, KeypadThreeTogglesTheMiniMapOnlyOnTheOverlandMap) {
    constexpr int kNum3 = 99;
    constexpr int kMainRow3 = 51;  // a menu key, no field command
    Press(kMainRow3);
    EXPECT_EQ(IsMiniMapShown(), 0);
    Press(kNum3);
    EXPECT_EQ(IsMiniMapShown(), 1);
    HoldFor(kNum6, 1);
    EXPECT_EQ(IsMiniMapShown(), 1) << "it stays while the party walks";
    Press(kNum3);
    EXPECT_EQ(IsMiniMapShown(), 0);
    Press(kNum3);
    Press(kNum9);  // a menu over the field hides it
    EXPECT_EQ(IsMiniMapShown(), 0);
    Press(kNum9);
    Frames(2);
    // In a town the key does nothing.
    gFieldState.overlandX = 10;
    gFieldState.overlandY = 11;
    HoldFor(kNum2, 1);
    Press(13);
    ASSERT_EQ(gFieldState.fieldKind, FIELD_TOWN);
    Press(kNum3);
    EXPECT_EQ(IsMiniMapShown(), 0);
}

}  // namespace

// A new game: the goddess holds the field before its first step until a key
// is pressed, speaks, offers only the blessings of a player who has completed
// no game (keypad 5 is not one of them), and once answered the numbers show
// and the field walks on.
TEST_F(FieldStepTest, TheGoddessCallsBeforeTheFirstStepAndTheNumbersShowOnceSheIsAnswered) {
    constexpr int kNum5 = 101;
    ASSERT_TRUE(OpenTextLog(dir_ / "shown.log"));
    gGame.statusNumbersShown = 0;
    Frames(kSettleFrames);
    EXPECT_EQ(GetOpenMessageRequest(), nullptr) << "she waits for a key";
    const int x = gFieldState.overlandX;
    Press(kNum6);  // the key she waits for: no step
    EXPECT_EQ(gFieldState.overlandX, x);
    ASSERT_NE(GetOpenMessageRequest(), nullptr);
    EXPECT_EQ(IsFieldViewHidden(), 1);
    Press(13);  // her first line: the blessings are offered
    Press(kNum5);
    Press(kNum6);
    Press(13);
    EXPECT_EQ(gGame.statusNumbersShown, 0) << "no blessing chosen yet";
    Press(kNum9);  // none
    Press(13);     // her prayer
    Press(13);     // her last line
    Frames(4);
    EXPECT_EQ(gGame.statusNumbersShown, 1);
    EXPECT_EQ(IsFieldViewHidden(), 0);
    CloseTextLog();
    const std::string shown = ReadFileText(dir_ / "shown.log");
    for (const char* line : {"私は貴女をこの世界に呼び寄せた者。", "menu: 剛健", "menu: 秀麗", "menu: なし",
                             "さあ、まずは城へとお向かい下さい。"})
        EXPECT_NE(shown.find(Cp932ToUtf8(line)), std::string::npos) << Cp932ToUtf8(line) << "\n" << shown;
    EXPECT_EQ(shown.find(Cp932ToUtf8("menu: 剣舞")), std::string::npos) << shown;
    HoldFor(kNum6, 1);
    EXPECT_EQ(gFieldState.overlandX, x + 1) << "the field walks on without her";
}
