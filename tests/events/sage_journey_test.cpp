// The sage's journey in a new game built from a sample scenario: where the
// build puts the sage, the departure into the other world (world 0's land
// seen from the other side), a save made there, the goal chest that brings
// the party home, and the falls there: in a battle or by an item used at
// camp, with the game of the departure read back, or refused.
#include "events/story_sage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <functional>
#include <vector>

#include "battle/battle_request.h"
#include "camp/camp_menu.h"
#include "camp/item_use.h"
#include "events/event_records.h"
#include "field/field_state.h"
#include "field/field_view.h"
#include "field/overland_moves.h"
#include "field/wandering_groups.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "gamedata/story_flags.h"
#include "meta/save_notice.h"
#include "meta/save_slots.h"
#include "meta/slot_directory.h"
#include "meta/slot_parts.h"
#include "platform/cp932.h"
#include "platform/text_log.h"
#include "support/test_support.h"
#include "ui/menu_fixture.h"
#include "world/game_dump.h"
#include "worldgen/game_tables.h"
#include "worldgen/new_game_steps.h"
#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"
#include "worldgen/world_fixture.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kVkKeypad1 = 97;

CharaRecord SageOf(const StoryState& s) {
    CharaRecord rec{};
    std::memcpy(&rec, s.sage, sizeof s.sage);
    return rec;
}

bool SameCells(const std::vector<WorldCell>& a, const std::vector<WorldCell>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(WorldCell)) == 0;
}

class SageJourneyTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        StopFieldView();  // no field view runs here, whatever a test before left
        ASSERT_TRUE(root_.Ready());
        LoadGameTables();
        std::string error;
        // Scenario 0 closes the road of story flag 54 in this game.
        ASSERT_TRUE(BuildRequestedNewGame(Request(0, 2, "0123456789"), &error)) << error;
        ASSERT_TRUE(TestStoryFlag(54));
        gGame.inputMode = 1;
        gGame.messageSpeed = 4;
        gGame.autoSave = 1;
        gGame.statusNumbersShown = 1;
        ClearSlotDirEntry(0, 0);
    }
    void TearDown() override {
        KillAllTasks();
        FreeWorldData();
        FreeGameTables();
        ResetEventRecords();
        gCurrentWorld = 0;
        MenuTest::TearDown();
    }

    // Runs the body in a task to its end, letting go of the next of the
    // keys every few frames.
    void RunInTask(std::function<void()> body, std::vector<int> keys = {kVkEnter}) {
        struct Run {
            std::function<void()>* body;
            int done;
        } run{&body, 0};
        ASSERT_TRUE(SpawnTask([](void* a) { (*static_cast<Run*>(a)->body)(); }, &run,
                              [](void* a) { static_cast<Run*>(a)->done = 1; }, &run));
        size_t next = 0;
        for (int frame = 0; frame < 20000 && !run.done; ++frame) {
            if (frame % 7 == 6)
                Release({keys[next++ % keys.size()]});
            else
                Idle();
            RunTaskRound();
        }
        ASSERT_EQ(run.done, 1) << "still running";
    }

    // The party in the sage's town, on its cell.
    void StandOnSage() {
        gCurrentWorld = 0;
        gFieldState.fieldKind = FIELD_TOWN;
        gCurrentScene = FIELD_TOWN;
        gFieldState.townIndex = gStoryState.sageTown;
        gFieldState.townX = gStoryState.sageTownX;
        gFieldState.townY = gStoryState.sageTownY;
        ASSERT_EQ(IsPartyOnSage(), 1);
    }
    // ... and gone into the other world.
    void Depart() {
        StandOnSage();
        ASSERT_EQ(DepartForOtherWorld(), 1);
    }

    TempDir dir_;
    CopiedGameRoot root_{dir_ / "game"};
};

TEST_F(SageJourneyTest, TheBuildPutsTheSageOnAStreetOfALaterTownOfTheFirstWorld) {
    const StoryState& s = gStoryState;
    EXPECT_EQ(s.sageState, SAGE_NOT_MET);
    EXPECT_EQ(SageOf(s).templ.type, kSageTemplate);
    const int town = s.sageTown;
    ASSERT_GT(town, 0) << "the first town is the story quest giver's";
    ASSERT_LE(town, LastTownOf(0));
    const TownRecord* rec = GetTownRecord(town);
    EXPECT_EQ(rec->type, 0) << "an ordinary town";
    EXPECT_EQ(rec->flags & FACILITY_CASTLE, 0);
    // A street cell with streets on its four sides, as the giver's.
    for (const auto& [dx, dy] : {std::pair{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}})
        EXPECT_EQ(ReadTownCellSafe(town, s.sageTownX + dx, s.sageTownY + dy), 1) << dx << "," << dy;
    // The other world starts at the entrance of world 0's last dungeon.
    const DungeonRecord* goal = GetDungeonRecord(LastDungeonOf(0));
    ASSERT_EQ(goal->place, kOnWorldMap);
    EXPECT_EQ(s.otherWorldX, goal->x);
    EXPECT_EQ(s.otherWorldY, goal->y);
    EXPECT_EQ(s.otherWorldFieldKind, FIELD_OVERLAND);

    // A scenario that closes no road has no sage, and a new game forgets the
    // sage of the game before it.
    for (int flag = 50; flag <= 58; ++flag) ClearStoryFlag(flag);
    PlaceSageForNewGame();
    EXPECT_EQ(gStoryState.sageState, SAGE_NOT_MET);
    EXPECT_EQ(SageOf(gStoryState).templ.type, 0);
    gFieldState.fieldKind = FIELD_TOWN;
    gFieldState.townIndex = town;
    EXPECT_EQ(IsSageTownVisit(), 0);
}

TEST_F(SageJourneyTest, TheOtherWorldIsACopyOfTheFirstWorldsMapThatIsForgotten) {
    const WorldMap before = WorldMapSlot(0);
    // The talk: the offer, "go" (1) and the departure.
    StandOnSage();
    RunInTask([] { PlaySageTalk(); }, {kVkEnter, kVkKeypad1});
    EXPECT_EQ(gCurrentWorld, kOtherWorld);
    EXPECT_EQ(gStoryState.sageState, SAGE_IN_OTHER_WORLD);
    EXPECT_EQ(gFieldState.fieldKind, FIELD_OVERLAND);
    EXPECT_TRUE(SameCells(gWorldMap.cells, before.cells));
    // World 0's places are the places here: the goal dungeon is entered from
    // the start.
    EXPECT_EQ(LastDungeonOfWorld(), LastDungeonOf(0));
    int dungeon = -1;
    ASSERT_EQ(FindDungeonEntranceAt(gFieldState.overlandX, gFieldState.overlandY, &dungeon), 1);
    EXPECT_EQ(dungeon, LastDungeonOf(0));
    EXPECT_EQ(gFieldState.siteKind, SITE_DUNGEON) << "Enter goes in";
    EXPECT_EQ(gFieldState.dungeonIndex, dungeon);
    // What changes here never reaches world 0's map.
    gWorldMap.SetTerrain(1, 1, TERRAIN_OPENED);
    StoreCurrentWorldMap();
    EXPECT_TRUE(SameCells(WorldMapSlot(0).cells, before.cells));
    EXPECT_EQ(WorldMapSlotRecord(0).width, before.rec.width);
}

// Without the save of the departure nobody leaves, and the failed save is
// said on the screen.
TEST_F(SageJourneyTest, ADepartureWhoseSaveFailsStaysAndIsSaid) {
    StandOnSage();
    const int state = gStoryState.sageState;
    const std::string part = dir_ / ("game/save/" + SlotFileName(gGame.player, gGame.saveSlot + 50, "17c"));
    std::filesystem::create_directories(part + "/x");  // a folder where a part of the hidden slot goes
    StderrCapture capture;
    EXPECT_EQ(DepartForOtherWorld(), 0);
    EXPECT_NE(capture.Take().find("cannot save"), std::string::npos);
    EXPECT_EQ(gCurrentWorld, 0);
    EXPECT_EQ(gStoryState.sageState, state);
    EXPECT_EQ(gFieldState.fieldKind, FIELD_TOWN);
    EXPECT_TRUE(IsSaveFailedNoticeShown());
}

TEST_F(SageJourneyTest, AGameSavedInTheOtherWorldLoadsBackThere) {
    Depart();
    const int x = gFieldState.overlandX, y = gFieldState.overlandY;
    gWorldMap.SetTerrain(1, 1, TERRAIN_OPENED);  // forgotten by the save: a copy of world 0's comes back
    ASSERT_EQ(SaveSlotAll(gGame.player, gGame.saveSlot, 0), 1);
    gCurrentWorld = 1;  // another game was played meanwhile
    LoadWorldMap(1);
    gFieldState = FieldState{};
    ASSERT_EQ(LoadSlotAll(gGame.player, gGame.saveSlot), 1);
    EXPECT_EQ(gCurrentWorld, kOtherWorld);
    EXPECT_EQ(gStoryState.sageState, SAGE_IN_OTHER_WORLD);
    EXPECT_EQ(gFieldState.fieldKind, FIELD_OVERLAND);
    EXPECT_EQ(gFieldState.overlandX, x);
    EXPECT_EQ(gFieldState.overlandY, y);
    EXPECT_TRUE(SameCells(gWorldMap.cells, WorldMapSlot(0).cells));
}

TEST_F(SageJourneyTest, TheGoalChestBringsThePartyBackToTheSage) {
    Depart();
    int goal = -1, floor = -1;
    GetOtherWorldGoal(&goal, &floor);
    EXPECT_EQ(goal, LastDungeonOf(0));
    EXPECT_EQ(floor, DungeonFloorCount(goal) - 1) << "the deepest floor";
    EXPECT_EQ(IsOnOtherWorldGoalFloor(goal, floor), 1);
    EXPECT_EQ(IsOnOtherWorldGoalFloor(goal, floor - 1), 0);
    gFieldState.fieldKind = FIELD_DUNGEON;
    gCurrentScene = FIELD_DUNGEON;
    gFieldState.dungeonIndex = goal;
    gFieldState.floor = floor;
    RunInTask([] { RunChestStoryScene(); });
    EXPECT_EQ(gStoryState.sageState, SAGE_BACK_WITH_IT);
    EXPECT_EQ(gCurrentWorld, 0);
    EXPECT_EQ(gFieldState.fieldKind, FIELD_TOWN);
    EXPECT_EQ(gFieldState.townIndex, gStoryState.sageTown);
    EXPECT_EQ(gFieldState.townX, gStoryState.sageTownX);
    EXPECT_EQ(gFieldState.townY, gStoryState.sageTownY);
    // Leaving the town puts the party on the town's block of world 0.
    EXPECT_EQ(gFieldState.overlandX, GetTownRecord(gStoryState.sageTown)->x);
    EXPECT_EQ(gFieldState.overlandY, GetTownRecord(gStoryState.sageTown)->y);
    EXPECT_EQ(GetPartyMember(0), static_cast<uint32_t>(kHeroRosterIndex));
    // The scene ended with an auto-save of the game back home.
    FieldState saved{};
    const std::vector<uint8_t> part = ReadFileBytes(dir_ / "game/save/vel10000" "17c");
    ASSERT_EQ(part.size(), sizeof saved + 4);
    std::memcpy(&saved, part.data(), sizeof saved);
    EXPECT_EQ(saved.fieldKind, FIELD_TOWN);
    EXPECT_EQ(part[sizeof saved], 0) << "saved in world 0";
}

TEST_F(SageJourneyTest, TheHeroFallingInTheOtherWorldWakesAtTheSageWithTheGameOfTheDeparture) {
    const uint32_t gold = gParty.gold;
    Depart();
    gParty.gold = gold + 500;  // found there, lost with the fall
    BattleRequest request{};
    request.result = RESULT_DEFEAT;
    request.memberOutcome[0] = OUTCOME_FALLEN;
    RunInTask([&] { ApplyBattleLosses(&request); });
    EXPECT_EQ(gGameOverFlag, 0) << "no end of the game";
    EXPECT_EQ(gStoryState.sageState, SAGE_BACK_EMPTY);
    EXPECT_EQ(gCurrentWorld, 0);
    EXPECT_EQ(gFieldState.fieldKind, FIELD_TOWN);
    EXPECT_EQ(gFieldState.townIndex, gStoryState.sageTown);
    EXPECT_EQ(gParty.gold, gold);
    EXPECT_TRUE(SameCells(gWorldMap.cells, WorldMapSlot(0).cells));
}


// What the fall in the other world leaves in the slot: the game of the
// departure, woken at the sage's (the sage's town, on the sage's cell, the
// land of world 0, the sage's state "back without it"), with the options
// the player had set meanwhile. The slot held a save made in the other
// world before: the auto-save after the return writes over it.
TEST_F(SageJourneyTest, TheSlotAfterAFallInTheOtherWorldHoldsTheDepartureWokenAtTheSage) {
    const uint32_t gold = gParty.gold;
    Depart();
    gParty.gold = gold + 500;
    gGame.animationSpeed = 4;  // the player's options, changed in the other world
    gGame.messageSpeed = 3;
    ASSERT_EQ(SaveSlotAll(gGame.player, gGame.saveSlot, 0), 1);
    BattleRequest request{};
    request.result = RESULT_DEFEAT;
    request.memberOutcome[0] = OUTCOME_FALLEN;
    RunInTask([&] { ApplyBattleLosses(&request); });
    ASSERT_EQ(gGameOverFlag, 0);

    // Whatever runs now is forgotten: the slot is read back.
    gCurrentWorld = kOtherWorld;
    LoadWorldMap(kOtherWorld);
    gFieldState = FieldState{};
    gStoryState.sageState = SAGE_IN_OTHER_WORLD;
    gParty.gold = 0;
    gGame.animationSpeed = 1;
    gGame.messageSpeed = 0;
    ASSERT_EQ(LoadSlotAll(gGame.player, gGame.saveSlot), 1);
    EXPECT_EQ(gStoryState.sageState, SAGE_BACK_EMPTY);
    EXPECT_EQ(gCurrentWorld, 0);
    EXPECT_TRUE(SameCells(gWorldMap.cells, WorldMapSlot(0).cells));
    EXPECT_EQ(gFieldState.fieldKind, FIELD_TOWN);
    EXPECT_EQ(gFieldState.townIndex, gStoryState.sageTown);
    EXPECT_EQ(gFieldState.townX, gStoryState.sageTownX);
    EXPECT_EQ(gFieldState.townY, gStoryState.sageTownY);
    EXPECT_EQ(gParty.gold, gold) << "what was found there is lost";
    EXPECT_EQ(gGame.animationSpeed, 4);
    EXPECT_EQ(gGame.messageSpeed, 3);
    EXPECT_EQ(gGame.autoSave, 1);
}

// The game of the departure comes back the way the journey record loads a
// slot: the tables are read again and the party reset before the records
// are replaced, so that nothing of the other world stays behind.
TEST_F(SageJourneyTest, TheGameOfTheDepartureComesBackWithTheTablesReadAgain) {
    const CharaTemplate template9 = gCharaTemplates[9];
    Depart();
    gCharaTemplates[9].level = static_cast<uint8_t>(template9.level + 7);  // a table changed in the other world
    gParty.gold = gParty.gold + 900;
    int woke = -1;
    RunInTask([&] { woke = ReturnFromOtherWorldFailure(); });
    EXPECT_EQ(woke, 1);
    EXPECT_EQ(std::memcmp(&gCharaTemplates[9], &template9, sizeof template9), 0);
    EXPECT_EQ(gStoryState.sageState, SAGE_BACK_EMPTY);
    EXPECT_EQ(gGame.saveSlot, 0) << "the game goes on in its own slot";
}

// A hidden slot that is there but cannot be read is no way back: it is
// said, the hero's fall ends the game as it would anywhere, and the slot
// keeps the game last saved.
TEST_F(SageJourneyTest, ARefusedGameOfTheDepartureIsSaidAndTheSlotIsNotSavedOver) {
    TempDir logDir;
    ASSERT_TRUE(OpenTextLog(logDir / "shown.log"));
    Depart();
    ASSERT_EQ(SaveSlotAll(gGame.player, gGame.saveSlot, 0), 1);  // an auto-save in the other world
    const std::string hidden = dir_ / "game/save/vel10050" "02c";
    std::vector<uint8_t> cut = ReadFileBytes(hidden);
    ASSERT_GT(cut.size(), 10u);
    cut.resize(cut.size() / 2);
    WriteFileBytes(hidden, cut);
    const std::vector<uint8_t> slotBefore = ReadFileBytes(dir_ / "game/save/vel1000002c");
    const std::vector<uint8_t> fieldBefore = ReadFileBytes(dir_ / "game/save/vel1000017c");

    BattleRequest request{};
    request.result = RESULT_DEFEAT;
    request.memberOutcome[0] = OUTCOME_FALLEN;
    RunInTask([&] { ApplyBattleLosses(&request); });
    CloseTextLog();
    EXPECT_EQ(gGameOverFlag, 1) << "the fall ends the game";
    EXPECT_EQ(gStoryState.sageState, SAGE_IN_OTHER_WORLD) << "nobody woke at the sage's";
    EXPECT_EQ(gCurrentWorld, kOtherWorld);
    EXPECT_TRUE(LogHasLine(ReadFileText(logDir / "shown.log"), " message: ",
                           Cp932ToUtf8("旅立ちの時の記録が壊れていて、読み込めなかった。")));
    EXPECT_EQ(ReadFileBytes(dir_ / "game/save/vel1000002c"), slotBefore);
    EXPECT_EQ(ReadFileBytes(dir_ / "game/save/vel1000017c"), fieldBefore);
    gGameOverFlag = 0;
}

// An item used at camp that fells the hero in the other world: the party
// wakes at the sage's and the camp closes, so that the field shows the
// sage's town; with the departure's game refused the game is over.
TEST_F(SageJourneyTest, AFallByAnItemAtCampClosesTheCampOnTheWayBack) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "read back");
        gGameOverFlag = 0;
        gCampLeaveRequest = 0;
        Depart();
        if (refused) WriteFileBytes(dir_ / "game/save/vel10050" "02c", std::vector<uint8_t>{1, 2, 3});
        GetPartyChara(0)->curStats[STAT_HP] = 0;
        int fallen = -1;
        RunInTask([&] { fallen = CheckUserFallen(0); });
        if (refused) {
            EXPECT_EQ(fallen, 1);
            EXPECT_EQ(gGameOverFlag, 1);
            EXPECT_EQ(gCurrentWorld, kOtherWorld);
        } else {
            EXPECT_EQ(fallen, 2);
            EXPECT_EQ(gGameOverFlag, 0);
            EXPECT_EQ(gCampLeaveRequest, 1) << "the camp closes";
            EXPECT_EQ(gCurrentWorld, 0);
            EXPECT_EQ(gStoryState.sageState, SAGE_BACK_EMPTY);
        }
    }
    gGameOverFlag = 0;
    gCampLeaveRequest = 0;
}

}  // namespace
