// The step events, the treasure, the enemy groups and the field battle on a
// world built from a sample scenario, run in a task the way the field runs
// them, with the headless menu frame answering the waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "battle/battle_kind.h"
#include "battle/battle_pacing.h"
#include "battle/battle_request.h"
#include "camp/camp_sleep.h"
#include "field/camp_map_effects.h"
#include "field/dungeon_moves.h"
#include "field/enemy_groups.h"
#include "events/story_sage.h"
#include "field/field_state.h"
#include "field/field_task.h"
#include "field/field_view.h"
#include "worldgen/world_generator.h"
#include "field/party_cell_meetings.h"
#include "field/step_events.h"
#include "field/treasure.h"
#include "field/wandering_groups.h"
#include "field/field_lines.h"
#include "gamedata/chara.h"
#include "gamedata/conditions.h"
#include "gamedata/dungeon_keys.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "gamedata/story_flags.h"
#include "events/battle_story_hooks.h"
#include "events/event_records.h"
#include "events/story_quest.h"
#include "meta/chronicle.h"
#include "meta/slot_directory.h"
#include "platform/cp932.h"
#include "platform/text_log.h"
#include "ui/message_window.h"
#include "ui/prompt_window.h"
#include "support/test_support.h"
#include "platform/game_rand.h"
#include "ui/menu_fixture.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/encounter_table.h"
#include "worldgen/place_records.h"
#include "worldgen/world_fixture.h"
#include "worldgen/world_map.h"
#include "worldgen/kingdoms.h"

namespace {

constexpr int kFoeType = 120;
constexpr int kVkNum1 = 97;
constexpr int kVkNum9 = 105;

class FieldEventsTest : public MenuTest {
protected:
    static void SetUpTestSuite() { built_ = BuildSampleWorld(Request(0, 1, "0123456789")); }
    static void TearDownTestSuite() { FreeGeneratedWorlds(); }

    void SetUp() override {
        MenuTest::SetUp();
        ASSERT_TRUE(built_);
        gFieldState = FieldState{};
        gCurrentWorld = 0;
        CopyWorldMapFromSlot(0);
        gGame.inputMode = 1;
        gGame.messageSpeed = 4;
        gGame.animationSpeed = 4;
        gGame.autoSave = 0;
        gGame.statusNumbersShown = 1;  // the goddess has spoken
        gGame.player = 0;
        gGame.saveSlot = 0;
        gGameOverFlag = 0;
        ClearSlotDirEntry(0, 0);
        gSlotDirectory[0].difficulty = 2;
        AllocCharaTemplates(&gCharaTemplates, kCharaTemplateCount);
        for (int t = 0; t < kCharaTemplateCount; ++t) {
            gCharaTemplates[t].type = static_cast<uint16_t>(t);
            gCharaTemplates[t].followerTypes[0] = kNoCharaType;
            gCharaTemplates[t].followerTypes[1] = kNoCharaType;
        }
        FreeRoster();
        AllocRoster();
        ResetParty();
        ClearEnemyGroups();
        ResetItemWorld();
        SetBattleInstant(1);
        AllocEncounterTable(kEncounterRowCount);
        SRand(99);
    }
    void TearDown() override {
        SetBattleInstant(0);
        KillAllTasks();
        // A rest cut short by an ambush leaves its battle waiting for the
        // field, which the tests that rest never run.
        gSleepAmbushPending = 0;
        ClearEnemyGroups();
        ResetParty();
        FreeRoster();
        FreeCharaTemplates();
        ClearSlotDirEntry(0, 0);
        gGameOverFlag = 0;
        MenuTest::TearDown();
    }

    // Roster entries 0.. as party members with that HP.
    CharaRecord* Member(int hp = 50, int level = 5, int rosterIndex = -1) {
        const int index = rosterIndex >= 0 ? rosterIndex : CountPartyMembers();
        RosterEntry* entry = GetRosterEntry(index);
        entry->state = ROSTER_ACTIVE;
        CharaRecord* rec = &entry->chara;
        *rec = CharaRecord{};
        rec->templ.type = static_cast<uint16_t>(300 + index);
        rec->templ.level = static_cast<uint8_t>(level);
        rec->templ.speechKind = SPEECH_SPEAKS;
        rec->baseStats[STAT_MAX_HP] = rec->effStats[STAT_MAX_HP] = rec->curStats[STAT_MAX_HP] = 999;
        rec->curStats[STAT_HP] = static_cast<uint16_t>(hp);
        for (auto& slot : rec->equip) slot = kEmptySlot;
        for (auto& slot : rec->spellScroll) slot = kEmptySlot;
        for (auto& slot : rec->tools) slot = kEmptySlot;
        rec->mainWeaponMemo = kEmptySlot;
        std::memcpy(rec->personalName, "\x83\x41\x83\x8B", 4);  // アル
        AddPartyMember(CountPartyMembers(), index);
        return rec;
    }

    // Every candidate of every row is the foe type.
    static void FillEncounterTable(int type = kFoeType) {
        for (EncounterRow& row : gEncounterTable)
            for (EncounterCandidate& c : row.candidates) {
                c.type = static_cast<uint16_t>(type);
                c.kind = ENCOUNTER_ANY;
            }
    }

    // Runs the body in a task to its end, confirming every few frames.
    // Every seventh frame the next of `keys` (Enter by default) is pressed.
    void RunInTask(std::function<void()> body, int limit = 20000, std::vector<int> keys = {kVkEnter}) {
        struct Run {
            std::function<void()>* body;
            int done;
        } run{&body, 0};
        ASSERT_TRUE(SpawnTask([](void* a) { (*static_cast<Run*>(a)->body)(); }, &run,
                              [](void* a) { static_cast<Run*>(a)->done = 1; }, &run));
        size_t next = 0;
        for (int frame = 0; frame < limit && !run.done; ++frame) {
            if (frame % 7 == 6)
                Release({keys[next++ % keys.size()]});
            else
                Idle();
            RunTaskRound();
        }
        ASSERT_EQ(run.done, 1) << "still running";
    }

    // The party on the first cell of a code, on floor minFloor or deeper,
    // of the first dungeon that has one. The dungeon names no encounter
    // file, so the table the test wrote stays.
    bool StandOn(int code, int minFloor = 0) {
        for (int d = 0; d < TotalDungeonCount(); ++d)
            for (int f = minFloor; f < DungeonFloorCount(d); ++f) {
                const DungeonFloor* floor = GetDungeonFloor(d, f);
                for (int y = 0; floor && y < floor->height; ++y)
                    for (int x = 0; x < floor->width; ++x)
                        if (GetDungeonCell(d, f, x, y) == code) {
                            GetDungeonRecord(d)->placeNumber = 0;
                            gFieldState.fieldKind = FIELD_DUNGEON;
                            gCurrentScene = FIELD_DUNGEON;
                            gFieldState.dungeonIndex = d;
                            gFieldState.floor = f;
                            gFieldState.dungeonX = x;
                            gFieldState.dungeonY = y;
                            return true;
                        }
            }
        return false;
    }
    // The party on a plain floor cell of a dungeon floor, made a cell of that code.
    void StandOnFloorMadeInto(int code, int minFloor = 0) {
        ASSERT_TRUE(StandOn(DCELL_FLOOR, minFloor));
        SwapDungeonCell(code, gFieldState.dungeonIndex, gFieldState.floor, gFieldState.dungeonX, gFieldState.dungeonY);
    }

    static bool built_;
};
bool FieldEventsTest::built_ = false;

TEST_F(FieldEventsTest, GoldAwardsScaleByDifficultyAndOption) {
    struct Case {
        int difficulty, bits;
        uint32_t award;
    } cases[] = {{1, 0, 202}, {2, 0, 101}, {3, 0, 51}, {1, 4, 404}};
    Member();
    Member();
    for (const Case& c : cases) {
        gSlotDirectory[0].difficulty = c.difficulty;
        gSlotDirectory[0].optionBits = c.bits;
        EXPECT_EQ(ScaleGoldAward(101), c.award);
        gParty.gold = 7;
        RunInTask([] { AwardGold(101); });
        EXPECT_EQ(gParty.gold, 7 + c.award) << c.difficulty << " " << c.bits;
    }
}

TEST_F(FieldEventsTest, ChestGoldNeedsALevelOfAtLeastOne) {
    StandOnFloorMadeInto(DCELL_CHEST);
    DungeonRecord* dungeon = GetDungeonRecord(gFieldState.dungeonIndex);
    struct Case {
        int level, lo, hi;
    } cases[] = {{0, 18, 117}, {1, 18, 117}, {2, 18, 117}, {9, 1010, 1509}};
    for (const Case& c : cases) {
        dungeon->level = c.level;
        for (int i = 0; i < 300; ++i) {
            const int gold = RollChestGold();
            EXPECT_GE(gold, c.lo) << c.level;
            EXPECT_LE(gold, c.hi) << c.level;
        }
    }
    // A town's gold cell with a dungeon index beyond the world.
    gFieldState.dungeonIndex = 100000;
    const int gold = RollChestGold();
    EXPECT_GE(gold, 18);
    EXPECT_LE(gold, 117);
}

TEST_F(FieldEventsTest, AChestOfThreeItemsFillsTheBagAndOpens) {
    Member();
    StandOnFloorMadeInto(DCELL_BARRIER_CHEST);
    const int d = gFieldState.dungeonIndex, f = gFieldState.floor, x = gFieldState.dungeonX, y = gFieldState.dungeonY;
    while (BeginFloorTreasureList(d, f) > 0) RemoveFloorTreasureItem(d, f, FloorTreasureListAt(0));
    for (int i = 0; i < 3; ++i) AddFloorTreasureItem(d, f, CreateItemInstance(ITEM_KIND_WEAPON, 1 + i, ITEM_STATE_EQUIPMENT, 0));
    EXPECT_EQ(ClassifyTreasureHere(), TREASURE_ITEMS);
    int result = -1;
    RunInTask([&] { result = RunChestEvent(); });
    EXPECT_EQ(result, STEP_NOTHING);
    EXPECT_EQ(BeginBagList(), 3);
    EXPECT_EQ(BeginFloorTreasureList(d, f), 0);
    EXPECT_EQ(GetDungeonCell(d, f, x, y), DCELL_BARRIER_CHEST_OPENED);
    // An empty list makes the chest a gold chest.
    SwapDungeonCell(DCELL_BARRIER_CHEST, d, f, x, y);
    EXPECT_EQ(ClassifyTreasureHere(), TREASURE_GOLD);
}

TEST_F(FieldEventsTest, AFullBagWhoseSortIsGivenUpChangesNothing) {
    Member();
    StandOnFloorMadeInto(DCELL_BARRIER_CHEST);
    const int d = gFieldState.dungeonIndex, f = gFieldState.floor, x = gFieldState.dungeonX, y = gFieldState.dungeonY;
    while (BeginFloorTreasureList(d, f) > 0) RemoveFloorTreasureItem(d, f, FloorTreasureListAt(0));
    for (int i = 0; i < 3; ++i) AddFloorTreasureItem(d, f, CreateItemInstance(ITEM_KIND_WEAPON, 1 + i, ITEM_STATE_EQUIPMENT, 0));
    for (int i = 0; i < kBagFullCount; ++i) AddBagItem(CreateItemInstance(ITEM_KIND_ITEM, 5, ITEM_STATE_ITEM, 0));
    // The full bag is told (Enter), and the sort declined ("いいえ", 9).
    RunInTask([] { RunChestEvent(); }, 20000, {kVkEnter, kVkNum9});
    EXPECT_EQ(BeginBagList(), kBagFullCount);
    EXPECT_EQ(BeginFloorTreasureList(d, f), 3);
    EXPECT_EQ(GetDungeonCell(d, f, x, y), DCELL_BARRIER_CHEST);
}

// What the player was shown while the object lived, from the text log.
class ShownTexts {
public:
    ShownTexts() { EXPECT_TRUE(OpenTextLog(dir_ / "log.txt")); }
    ~ShownTexts() { CloseTextLog(); }
    bool Holds(const std::string& cp932) const {
        return ReadFileText(dir_ / "log.txt").find(Cp932ToUtf8(cp932)) != std::string::npos;
    }

private:
    TempDir dir_;
};

// The first chest with items on a tower's top floor lets out the smoke and
// the party's own copies, once in a game: the story's smoke narration, the
// battle of copies, and the items only for a party that won; other floors,
// other dungeons and a second time give the items at once.
TEST_F(FieldEventsTest, ATowersTopChestLetsOutTheSmokeAndThePartysCopiesOnce) {
    Member(999, 30);
    int d = -1, f = -1;
    for (int i = 0; i < TotalDungeonCount() && d < 0; ++i) {
        const int top = DungeonFloorCount(i) - 1;
        const DungeonFloor* floor = GetDungeonFloor(i, top);
        for (int y = 0; floor && y < floor->height && d < 0; ++y)
            for (int x = 0; x < floor->width && d < 0; ++x)
                if (GetDungeonCell(i, top, x, y) == DCELL_FLOOR) {
                    d = i;
                    f = top;
                    gFieldState.fieldKind = FIELD_DUNGEON;
                    gCurrentScene = FIELD_DUNGEON;
                    gFieldState.dungeonIndex = d;
                    gFieldState.floor = f;
                    gFieldState.dungeonX = x;
                    gFieldState.dungeonY = y;
                }
    }
    ASSERT_GE(d, 0);
    DungeonRecord* dungeon = GetDungeonRecord(d);
    const int kindBefore = dungeon->kind;
    const int x = gFieldState.dungeonX, y = gFieldState.dungeonY;
    // A shut chest with one weapon on floor `at`, and an empty bag.
    auto fill = [&](int at) {
        SwapDungeonCell(DCELL_BARRIER_CHEST, d, at, x, y);
        ClearItemList(&gBag);
        while (BeginFloorTreasureList(d, at) > 0) RemoveFloorTreasureItem(d, at, FloorTreasureListAt(0));
        AddFloorTreasureItem(d, at, CreateItemInstance(ITEM_KIND_WEAPON, 1, ITEM_STATE_EQUIPMENT, 0));
    };
    struct Case {
        const char* what;
        int kind, floorDelta, done;
        bool battle;
    } cases[] = {
        {"a labyrinth's top floor", 5, 0, 0, false},
        {"a tower's lower floor", 4, -1, 0, false},
        {"a tower, copies already fought", 4, 0, 1, false},
        {"a tower's top floor", 4, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (f + c.floorDelta < 0) continue;
        dungeon->kind = c.kind;
        gFieldState.floor = f + c.floorDelta;
        gGame.partyCopyBattleDone = c.done;
        gBattleKind.kind = 0;
        const int at = gFieldState.floor;
        fill(at);
        ShownTexts shown;
        RunInTask([] { RunChestEvent(); }, 200000, {kVkEnter});
        EXPECT_EQ(shown.Holds("宝箱を開けようとした瞬間、宝箱の中から、"), c.battle);
        EXPECT_EQ(gBattleKind.kind == BATTLE_PARTY_COPIES, c.battle);
        EXPECT_EQ(gGame.partyCopyBattleDone, c.battle ? 1 : c.done);
        // Won, the items follow; otherwise the chest stays shut with them
        // (and a retreat steps the party off it).
        const bool opened = GetDungeonCell(d, at, x, y) == DCELL_BARRIER_CHEST_OPENED;
        EXPECT_EQ(opened, BeginBagList() == 1);
        EXPECT_EQ(opened, BeginFloorTreasureList(d, at) == 0);
        if (!c.battle) {
            EXPECT_TRUE(opened);
        }
        if (c.battle) {
            // A second time there is no battle, only the items.
            gBattleKind.kind = 0;
            gFieldState.dungeonX = x;
            gFieldState.dungeonY = y;
            if (!opened) {
                RunInTask([] { RunChestEvent(); }, 200000, {kVkEnter});
                EXPECT_EQ(GetDungeonCell(d, f, x, y), DCELL_BARRIER_CHEST_OPENED);
            }
            fill(f);
            RunInTask([] { RunChestEvent(); }, 200000, {kVkEnter});
            EXPECT_NE(gBattleKind.kind, BATTLE_PARTY_COPIES);
            EXPECT_EQ(GetDungeonCell(d, f, x, y), DCELL_BARRIER_CHEST_OPENED);
        }
    }
    dungeon->kind = kindBefore;
    gFieldState.floor = f;
    gGame.partyCopyBattleDone = 0;
}

TEST_F(FieldEventsTest, KeysFromChestsAndBattleDropsAreHeldAndNamed) {
    Member();
    StandOnFloorMadeInto(DCELL_BARRIER_CHEST);
    const int d = gFieldState.dungeonIndex, f = gFieldState.floor;
    for (const bool chest : {true, false}) {
        SCOPED_TRACE(chest ? "chest" : "drop");
        ResetKeyTables();
        AllocKeys(2);
        std::memcpy(gKeys.keys[1].name, "青銅", 4);
        const int32_t key = CreateItemInstance(ITEM_KIND_KEY, 1, 64, 0);
        ClearItemList(&gBag);
        while (BeginFloorTreasureList(d, f) > 0) RemoveFloorTreasureItem(d, f, FloorTreasureListAt(0));
        ClearItemList(&gFloorDrops[static_cast<size_t>(d)][static_cast<size_t>(f)]);
        ShownTexts shown;
        if (chest) {
            SwapDungeonCell(DCELL_BARRIER_CHEST, d, f, gFieldState.dungeonX, gFieldState.dungeonY);
            AddFloorTreasureItem(d, f, key);
            RunInTask([] { RunChestEvent(); });
        } else {
            AddFloorDropItem(d, f, key);
            DropSceneRequest drops{};
            drops.keysAllowed = 1;
            RunInTask([&] {
                ASSERT_EQ(StartBattleDropScene(&drops), 1);
                while (!drops.done) WaitFrames(1);
            });
        }
        EXPECT_EQ(IsKeyHeld(1), 1);
        EXPECT_EQ(BeginHeldKeyList(), 1);
        EXPECT_EQ(BeginBagList(), 0);
        EXPECT_EQ(BeginFloorTreasureList(d, f), 0);
        EXPECT_EQ(gFloorDrops[static_cast<size_t>(d)][static_cast<size_t>(f)].Count(), 0);
        EXPECT_TRUE(shown.Holds("青銅の鍵を手に入れた。"));
    }
    ResetKeyTables();
}

// The young dragon's stone left by a won battle comes out of the battle's
// chest into the bag and counts as found; the next drop gives it no more.
TEST_F(FieldEventsTest, ADragonStoneOfTheBattleJustWonComesOutOfItsChestOnce) {
    Member();
    CharaRecord* dragon = Member();
    dragon->templ.type = 228;
    StandOnFloorMadeInto(DCELL_BARRIER_CHEST);
    const int d = gFieldState.dungeonIndex, f = gFieldState.floor;
    ClearItemList(&gBag);
    ClearItemList(&gFloorDrops[static_cast<size_t>(d)][static_cast<size_t>(f)]);
    const int32_t stone = CreateItemInstance(ITEM_KIND_ITEM, 263, ITEM_STATE_ITEM, 0);
    ResetStoryQuestRecord();
    ApplyGiftChoice(4, 1);
    gStoryQuest.q4Member = 1;
    ASSERT_EQ(StoryQuestDropFor(62), 1);
    const auto drop = [&] {
        DropSceneRequest drops{};
        drops.itemsAllowed = 1;
        RunInTask([&] {
            if (StartBattleDropScene(&drops))
                while (!drops.done) WaitFrames(1);
        });
    };
    drop();
    ASSERT_EQ(BeginBagList(), 1);
    EXPECT_EQ(BagListAt(0), stone);
    EXPECT_EQ(gStoryQuest.q4DragonStones[0], 1);
    // Another group of that type: no stone is left for it.
    EXPECT_EQ(StoryQuestDropFor(62), 0);
    drop();
    EXPECT_EQ(BeginBagList(), 1);
    ResetStoryQuestRecord();
    gGame.storyQuestType = 0;
    gGame.storyQuestAccepted = 0;
}

TEST_F(FieldEventsTest, LegendaryArmsKeptAfterASortGoIntoTheChronicle) {
    TempDir root;
    ASSERT_TRUE(std::filesystem::create_directories(root / "save"));
    ScopedGameRoot scoped(root.Path());
    Member();
    StandOnFloorMadeInto(DCELL_BARRIER_CHEST);
    const int d = gFieldState.dungeonIndex, f = gFieldState.floor;
    const std::string place(DungeonName(d));
    ASSERT_FALSE(place.empty());
    struct Case {
        int number;
        bool told;
    } cases[] = {{457, true}, {455, true}, {454, false}, {460, false}};
    for (const Case& c : cases) {
        ASSERT_EQ(ClearChronicleCommitted(), 1);
        ASSERT_EQ(ClearChronicleWorking(), 1);
        ClearItemList(&gBag);
        for (int i = 0; i < kBagFullCount; ++i) AddBagItem(CreateItemInstance(ITEM_KIND_ITEM, 5, ITEM_STATE_ITEM, 0));
        while (BeginFloorTreasureList(d, f) > 0) RemoveFloorTreasureItem(d, f, FloorTreasureListAt(0));
        const int32_t arms = CreateItemInstance(ITEM_KIND_WEAPON, c.number, ITEM_STATE_EQUIPMENT, 0);
        AddFloorTreasureItem(d, f, arms);
        SwapDungeonCell(DCELL_BARRIER_CHEST, d, f, gFieldState.dungeonX, gFieldState.dungeonY);
        // The sort screen makes room while it is open: the player drops an
        // item, agrees to sort ("はい", 1) and goes back (9).
        ASSERT_TRUE(SpawnTask(
            [](void*) {
                while (!IsPromptWindowOpen()) WaitFrames(1);
                RemoveBagItem(BagListAt(0));
            },
            nullptr, nullptr, nullptr));
        RunInTask([] { RunChestEvent(); }, 20000, {kVkEnter, kVkNum1, kVkNum9});
        EXPECT_EQ(BeginBagList(), kBagFullCount) << c.number;
        EXPECT_EQ(BeginFloorTreasureList(d, f), 0) << c.number;
        std::string chronicle;
        ASSERT_EQ(ReadChronicle(&chronicle), 1);
        EXPECT_EQ(chronicle.find(place) != std::string::npos, c.told) << c.number << ": " << chronicle;
    }
}

TEST_F(FieldEventsTest, AKindSixtyFourChestHidesAMonsterOneTimeInFloorPlusOne) {
    struct Case {
        int floor;
        double share;
    } cases[] = {{0, 1.0}, {3, 0.25}};
    for (const Case& c : cases) {
        StandOnFloorMadeInto(DCELL_CHEST, c.floor);
        ASSERT_EQ(gFieldState.floor, c.floor);
        int monsters = 0;
        for (int i = 0; i < 2000; ++i) monsters += ClassifyTreasureHere() == TREASURE_MONSTER;
        EXPECT_NEAR(monsters / 2000.0, c.share, 0.04) << c.floor;
    }
}

TEST_F(FieldEventsTest, APitDropsThePartyAndLeavesEveryoneOneHpAtLeast) {
    Member(1);
    Member(3);
    ASSERT_TRUE(StandOn(DCELL_PIT_HIDDEN));
    const int floor = gFieldState.floor;
    int result = -1;
    RunInTask([&] { result = RunPitEvent(); });
    EXPECT_EQ(result, STEP_OVER);
    EXPECT_NE(gFieldState.floor, floor);
    EXPECT_GE(GetPartyChara(0)->curStats[STAT_HP], 1);
    EXPECT_GE(GetPartyChara(1)->curStats[STAT_HP], 1);
}

TEST_F(FieldEventsTest, ARopeInTheBagSparesTheFallIntoASeenPit) {
    Member(10);
    Member(10);
    ASSERT_TRUE(StandOn(DCELL_PIT_HIDDEN));
    SwapDungeonCell(DCELL_PIT, gFieldState.dungeonIndex, gFieldState.floor, gFieldState.dungeonX, gFieldState.dungeonY);
    AddBagItem(CreateItemInstance(ITEM_KIND_ITEM, kRopeItemNumber, ITEM_STATE_ITEM, 0));
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(StandOn(DCELL_PIT));
        RunInTask([] { RunPitEvent(); });
    }
    EXPECT_EQ(GetPartyChara(0)->curStats[STAT_HP], 10);
    EXPECT_EQ(GetPartyChara(1)->curStats[STAT_HP], 10);
}

TEST_F(FieldEventsTest, TrapsHurtOneOrEveryoneByTheDungeonLevel) {
    for (int i = 0; i < 4; ++i) Member(999);
    StandOnFloorMadeInto(DCELL_TRAP_SEEN);  // kind 1
    GetDungeonRecord(gFieldState.dungeonIndex)->level = 10;
    struct Case {
        int code;
        bool everyone;
    } cases[] = {{DCELL_TRAP_SEEN, false}, {DCELL_TRAP_SEEN + 1, false}, {DCELL_TRAP_SEEN + 3, true}, {DCELL_TRAP_SEEN + 4, true}};
    for (const Case& c : cases) {
        int most = 0;
        std::set<int> hurtCounts;
        for (int run = 0; run < 40; ++run) {
            for (int s = 0; s < 4; ++s) {
                GetPartyChara(s)->curStats[STAT_HP] = 999;
                GetPartyChara(s)->conditions = 0;
            }
            SwapDungeonCell(c.code, gFieldState.dungeonIndex, gFieldState.floor, gFieldState.dungeonX, gFieldState.dungeonY);
            RunInTask([] { RunTrapEvent(); });
            int hurt = 0;
            for (int s = 0; s < 4; ++s) {
                const int lost = 999 - GetPartyChara(s)->curStats[STAT_HP];
                most = std::max(most, lost);
                hurt += lost > 0;
                // A condition only with damage.
                if (lost == 0) {
                    EXPECT_EQ(GetPartyChara(s)->conditions & (COND_PARALYSIS | COND_POISON), 0);
                }
            }
            hurtCounts.insert(hurt);
        }
        EXPECT_LE(most, 23) << c.code;
        EXPECT_EQ(*hurtCounts.rbegin() > 1, c.everyone) << c.code;
    }
}

TEST_F(FieldEventsTest, TheRandomWarpStaysWhenNoCellQualifies) {
    ASSERT_TRUE(StandOn(DCELL_FLOOR));
    // No floor above the party's: no warp target, and no endless drawing.
    gFieldState.floor = 0;
    EXPECT_EQ(WarpAtRandom(), 0);
}

TEST_F(FieldEventsTest, GroupLevelsFollowTheBandsOfHeroAndPlace) {
    Member(50, 1);
    StandOn(DCELL_FLOOR);
    DungeonRecord* dungeon = GetDungeonRecord(gFieldState.dungeonIndex);
    dungeon->level = 3;  // P = 3
    struct Case {
        int hero, difficulty, lo, hi;
    } cases[] = {
        {12, 1, 9, 9},   {12, 3, 11, 11},  // H >= 2P + 6
        {10, 1, 7, 9},   {10, 2, 8, 10},   {11, 3, 10, 12},  // 2P + 4 <= H < 2P + 6
        {6, 1, 3, 7},    {9, 3, 8, 12},    // 2P <= H < 2P + 4
        {2, 1, 1, 3},    {5, 3, 6, 8},     // H < 2P
        {40, 3, 23, 23}, {1, 1, 1, 2},     // clamped to 1..23
    };
    for (const Case& c : cases) {
        GetRosterChara(0)->templ.level = static_cast<uint8_t>(c.hero);
        gSlotDirectory[0].difficulty = c.difficulty;
        std::set<int> seen;
        for (int i = 0; i < 300; ++i) seen.insert(RollEnemyGroupLevel());
        EXPECT_EQ(*seen.begin(), c.lo) << c.hero << "/" << c.difficulty;
        EXPECT_EQ(*seen.rbegin(), c.hi) << c.hero << "/" << c.difficulty;
    }
    // The last dungeon of all counts the hero as level 20.
    gFieldState.dungeonIndex = TotalDungeonCount() - 1;
    GetDungeonRecord(gFieldState.dungeonIndex)->level = 0;
    GetRosterChara(0)->templ.level = 1;
    gSlotDirectory[0].difficulty = 1;
    EXPECT_EQ(RollEnemyGroupLevel(), 17);
}

TEST_F(FieldEventsTest, PlaceClassesByDungeonKindAndTheTenPercentDraw) {
    Member();
    StandOn(DCELL_FLOOR);
    DungeonRecord* dungeon = GetDungeonRecord(gFieldState.dungeonIndex);
    // The built world is the suite's: its kind goes back afterwards.
    struct KindBack {
        DungeonRecord* dungeon;
        decltype(DungeonRecord::kind) kind;
        ~KindBack() { dungeon->kind = kind; }
    } back{dungeon, dungeon->kind};
    struct Case {
        int kind, placeClass;
        bool drawsZero;
    } cases[] = {{0, 8, true}, {2, 13, false}, {3, 12, false}};
    for (const Case& c : cases) {
        dungeon->kind = c.kind;
        int zeros = 0;
        for (int i = 0; i < 2000; ++i) {
            const int pc = GetEncounterPlaceClass();
            if (pc == 0) {
                ++zeros;
                continue;
            }
            ASSERT_EQ(pc, c.placeClass);
        }
        if (c.drawsZero)
            EXPECT_NEAR(zeros, 200, 50);
        else
            EXPECT_EQ(zeros, 0);
    }
}

TEST_F(FieldEventsTest, GroupRollsTakeTheRowOfClassAndLevel) {
    Member();
    StandOn(DCELL_FLOOR);
    // Every row offers its own type: class * 23 + level - 1 + 1.
    for (int r = 0; r < kEncounterRowCount; ++r)
        for (EncounterCandidate& c : gEncounterTable[static_cast<size_t>(r)].candidates) {
            c.type = static_cast<uint16_t>(r + 1 > 399 ? 399 : r + 1);
            c.kind = ENCOUNTER_ANY;
        }
    EnemyGroup group{};
    group.placeClass = 8;
    group.level = 5;
    gCharaTemplates[8 * 23 + 5].followerTypes[0] = 7;
    ASSERT_EQ(RollEnemyGroup(&group), 1);
    EXPECT_EQ(group.kind, GROUP_WANDERING);
    EXPECT_EQ(group.moveState, MOVE_WANDER);
    EXPECT_EQ(group.members[0].templ.type, 8 * 23 + 5);
    for (uint32_t m = 1; m < group.memberCount; ++m)
        EXPECT_TRUE(group.members[m].templ.type == 7 || group.members[m].templ.type == 8 * 23 + 5) << m;
    // A unique leader comes alone.
    for (EncounterCandidate& c : gEncounterTable[8 * 23 + 4].candidates) c.type = kUniqueCharaTypes[0];
    gCharaTemplates[kUniqueCharaTypes[0]].followerTypes[0] = 7;
    group.level = 5;
    ASSERT_EQ(RollEnemyGroup(&group), 1);
    EXPECT_EQ(group.memberCount, 1u);
}

TEST_F(FieldEventsTest, GroupsVanishByPlaceAndPartyEffect) {
    Member();
    StandOn(DCELL_FLOOR);
    struct Case {
        bool dungeon;
        uint32_t effect;
        int vanish;
    } cases[] = {{true, 0, 60}, {true, 100, 90}, {false, 0, 40}, {false, 100, 80}};
    for (const Case& c : cases) {
        if (c.dungeon) {
            StandOn(DCELL_FLOOR);
        } else {
            gFieldState.fieldKind = FIELD_OVERLAND;
            gFieldState.overlandX = 5;
            gFieldState.overlandY = 5;
        }
        gParty.effectTimer = c.effect;
        int gone = 0;
        for (int trial = 0; trial < 200; ++trial) {
            ClearEnemyGroups();
            for (int g = 0; g < 10; ++g) AddEnemyGroupToList(EnemyGroup{});  // still groups
            MoveEnemyGroups();
            gone += 10 - GetEnemyGroupCount();
        }
        EXPECT_NEAR(gone / 20.0, c.vanish, 4) << c.dungeon << " " << c.effect;
    }
}

TEST_F(FieldEventsTest, NewGroupsAppearByPlaceAndPartyEffect) {
    Member();
    FillEncounterTable();
    StandOn(DCELL_FLOOR);
    // A party boxed in nowhere: pick a floor cell with four open neighbours.
    const int d = gFieldState.dungeonIndex, f = gFieldState.floor;
    const DungeonFloor* floor = GetDungeonFloor(d, f);
    bool found = false;
    for (int y = 1; y < floor->height - 1 && !found; ++y)
        for (int x = 1; x < floor->width - 1 && !found; ++x) {
            gFieldState.dungeonX = x;
            gFieldState.dungeonY = y;
            found = !IsCellBlockedForGroups(x, y) && !IsCellBlockedForGroups(x - 1, y) &&
                    !IsCellBlockedForGroups(x + 1, y) && !IsCellBlockedForGroups(x, y - 1) &&
                    !IsCellBlockedForGroups(x, y + 1);
        }
    ASSERT_TRUE(found);
    struct Case {
        uint32_t effect;
        int chance;
    } cases[] = {{0, 10}, {100, 5}};
    for (const Case& c : cases) {
        gParty.effectTimer = c.effect;
        int made = 0;
        for (int trial = 0; trial < 4000; ++trial) {
            ClearEnemyGroups();
            TrySpawnWanderingGroup();
            made += GetEnemyGroupCount();
        }
        EXPECT_NEAR(made / 40.0, c.chance, 1.5) << c.effect;
    }
}

TEST_F(FieldEventsTest, APursuerWithNoFreeNeighbourStaysWhereItIs) {
    Member();
    StandOn(DCELL_FLOOR);
    const int d = gFieldState.dungeonIndex, f = gFieldState.floor;
    const DungeonFloor* floor = GetDungeonFloor(d, f);
    // A floor cell whose four neighbours are plain floor.
    int px = -1, py = -1;
    for (int y = 1; y < floor->height - 1 && px < 0; ++y)
        for (int x = 1; x < floor->width - 1 && px < 0; ++x)
            if (GetDungeonCell(d, f, x, y) == DCELL_FLOOR && GetDungeonCell(d, f, x - 1, y) == DCELL_FLOOR &&
                GetDungeonCell(d, f, x + 1, y) == DCELL_FLOOR && GetDungeonCell(d, f, x, y - 1) == DCELL_FLOOR &&
                GetDungeonCell(d, f, x, y + 1) == DCELL_FLOOR) {
                px = x;
                py = y;
            }
    ASSERT_GE(px, 0);
    gFieldState.dungeonX = 0;  // the party stands away from the group
    gFieldState.dungeonY = 0;
    EnemyGroup pursuer{};
    pursuer.kind = GROUP_WANDERING;
    pursuer.moveState = MOVE_WANDER;
    pursuer.heading = STEP_SOUTH;
    pursuer.memberCount = 1;
    pursuer.members[0].templ.battleFlags = 0x03;
    pursuer.x = px;
    pursuer.y = py;
    // Walled in on all four sides, then with the west side open.
    for (const bool westOpen : {false, true}) {
        for (int dir = 0; dir < 4; ++dir) {
            int x = px, y = py;
            StepCell(dir, &x, &y);
            SwapDungeonCell(westOpen && dir == STEP_WEST ? DCELL_FLOOR : DCELL_ROCK, d, f, x, y);
        }
        int stayed = 0, pursued = 0;
        for (int trial = 0; trial < 600; ++trial) {
            ClearEnemyGroups();
            AddEnemyGroupToList(pursuer);
            MoveEnemyGroups();
            if (GetEnemyGroupCount() == 0) continue;  // vanished
            const EnemyGroup& g = gEnemyGroups[0];
            if (g.moveState == MOVE_PURSUE) {
                ++pursued;
                EXPECT_EQ(g.x, px - 1);
                EXPECT_EQ(g.heading, STEP_WEST);
            } else if (g.x == px && g.y == py) {
                ++stayed;
                EXPECT_EQ(g.heading, STEP_SOUTH);
            }
            EXPECT_TRUE(g.y == py && (g.x == px || (westOpen && g.x == px - 1))) << g.x << "," << g.y;
        }
        EXPECT_GT(stayed, 0);
        EXPECT_EQ(pursued > 0, westOpen);
    }
    for (int dir = 0; dir < 4; ++dir) {
        int x = px, y = py;
        StepCell(dir, &x, &y);
        SwapDungeonCell(DCELL_FLOOR, d, f, x, y);
    }
}

TEST_F(FieldEventsTest, ALinkBesideThePartyIsToldOnlyByAnAbleMember) {
    // A told link with plain floor beside it.
    bool found = false;
    for (int d = 0; d < TotalDungeonCount() && !found; ++d)
        for (int f = 0; f < DungeonFloorCount(d) && !found; ++f) {
            const DungeonFloor* floor = GetDungeonFloor(d, f);
            gFieldState.fieldKind = FIELD_DUNGEON;
            gFieldState.dungeonIndex = d;
            gFieldState.floor = f;
            for (int y = 1; floor && y < floor->height - 1 && !found; ++y)
                for (int x = 1; x < floor->width - 1 && !found; ++x) {
                    if (GetDungeonCell(d, f, x, y) != DCELL_LINK) continue;
                    const int kind = LinkCellKind(x, y);
                    if (kind != 1 && kind != 16 && kind != 17 && kind != 32 && kind != 255) continue;
                    for (int dir = 0; dir < 4 && !found; ++dir) {
                        int nx = x, ny = y;
                        StepCell(dir, &nx, &ny);
                        if (GetDungeonCell(d, f, nx, ny) != DCELL_FLOOR) continue;
                        gFieldState.dungeonX = nx;
                        gFieldState.dungeonY = ny;
                        found = true;
                    }
                }
        }
    ASSERT_TRUE(found);
    CharaRecord* rec = Member();
    rec->templ.kinGroup = 1;
    for (const uint16_t conditions : {uint16_t{COND_SLEEP}, uint16_t{0}}) {
        rec->conditions = conditions;
        ShownTexts shown;
        RunInTask([] { SenseSurroundings(); });
        EXPECT_EQ(shown.Holds("ワープ"), conditions == 0) << conditions;
    }
}

// A hidden dungeon found on the overland map is told by the word of its own
// name ("…の迷宮" is found as a 迷宮, never as a cave), whether the step's
// sensing finds it beside the party or the camp's search finds it in view.
TEST_F(FieldEventsTest, AFoundDungeonIsToldByTheWordOfItsName) {
    const char* const kWords[] = {"迷宮", "洞窟", "遺跡", "塔"};
    CharaRecord* finder = Member();
    std::set<int> kinds;
    for (int d = FirstDungeonOfWorld(); d <= LastDungeonOfWorld(); ++d) {
        DungeonRecord* dungeon = GetDungeonRecord(d);
        if (!dungeon || dungeon->place != kOnWorldMap || d == JoiningDungeonIndex() ||
            !kinds.insert(dungeon->kind).second)
            continue;
        const std::string word(DungeonKindWord(dungeon->kind));
        ASSERT_NE(std::string(Cp932FieldText(dungeon->name, kPlaceNameSize)).find(word), std::string::npos)
            << "dungeon " << d << " of kind " << static_cast<int>(dungeon->kind) << " is named otherwise";
        const DungeonRecord before = *dungeon;
        const struct {
            const char* by;
            std::function<void()> find;
        } sites[] = {
            {"sensing", [] { SenseSurroundings(); }},
            {"the camp's search", [finder] { SearchSurroundings(600, finder); }},
        };
        for (const auto& site : sites) {
            SCOPED_TRACE(std::string(site.by) + ", dungeon kind " + std::to_string(before.kind));
            CopyWorldMapFromSlot(0);
            dungeon->hidden = 1;
            gFieldState.fieldKind = FIELD_OVERLAND;
            gCurrentScene = FIELD_OVERLAND;
            gFieldState.overlandX = dungeon->x + (dungeon->x > 0 ? -1 : 1);
            gFieldState.overlandY = dungeon->y;
            UpdateFieldViewOrigin();
            ShownTexts shown;
            RunInTask(site.find);
            EXPECT_EQ(dungeon->hidden, 0);
            for (const char* other : kWords)
                EXPECT_EQ(shown.Holds(std::string(other) + "が") || shown.Holds(std::string(other) + "を"),
                          word == other)
                    << Cp932ToUtf8(other);
        }
        *dungeon = before;
    }
    CopyWorldMapFromSlot(0);
    EXPECT_EQ(kinds.count(0), 1u) << "a dungeon of kind 0, named a 迷宮, in the first world";
}

TEST_F(FieldEventsTest, NoSurpriseWhileThePartyEffectRuns) {
    Member(50, 1);
    StandOn(DCELL_FLOOR);
    EnemyGroup group{};
    group.kind = GROUP_WANDERING;
    group.candidateKind = 0;
    int surprises = 0;
    for (int i = 0; i < 3000; ++i) surprises += CheckSurprise(&group);
    EXPECT_GT(surprises, 0);
    gParty.effectTimer = 50;
    for (int i = 0; i < 3000; ++i) EXPECT_EQ(CheckSurprise(&group), 0);
    gParty.effectTimer = 0;
    group.candidateKind = 1;  // never surprises
    for (int i = 0; i < 3000; ++i) EXPECT_EQ(CheckSurprise(&group), 0);
}

TEST_F(FieldEventsTest, ACalledAdventurerIsMetOnceAndAFailedCallLeavesNoneReady) {
    // A charming hero: the called adventurer, at 150 toward the party, asks
    // to join at once.
    CharaRecord* hero = Member();
    hero->baseStats[STAT_CHARM] = hero->effStats[STAT_CHARM] = hero->curStats[STAT_CHARM] = 20;
    StandOn(DCELL_FLOOR);
    // Every candidate is an adventurer type: the call succeeds.
    const int adventurer = kUniqueCharaTypes[0];
    gCharaTemplates[adventurer].traits = 0;
    FillEncounterTable(adventurer);
    ASSERT_EQ(PrepareCalledAdventurer(), 1);
    EXPECT_EQ(IsCalledAdventurerReady(), 1);
    EXPECT_EQ(gEnemyGroups[static_cast<size_t>(gCurrentEnemyGroup)].kind, GROUP_ADVENTURERS);
    RunInTask([] { MeetCalledAdventurer(nullptr); });
    EXPECT_EQ(IsCalledAdventurerReady(), 0);
    EXPECT_EQ(GetEnemyGroupCount(), 0);
    EXPECT_EQ(CountPartyMembers(), 2);
    // A second call that finds no adventurer leaves nothing ready, and a
    // meeting without a call meets nobody.
    ASSERT_EQ(PrepareCalledAdventurer(), 1);
    gCharaTemplates[adventurer].traits = 0x01;  // no longer an adventurer; no wanderer fits
    EXPECT_EQ(PrepareCalledAdventurer(), 0);
    EXPECT_EQ(IsCalledAdventurerReady(), 0);
    // A stale index that names another kind of group is not met.
    ClearEnemyGroups();
    gCalledAdventurerReady = 1;
    int x = 0, y = 0;
    GetPartyPosition(&x, &y);
    EnemyGroup wanderers{};
    wanderers.kind = GROUP_WANDERING;
    wanderers.x = x;
    wanderers.y = y;
    gCurrentEnemyGroup = AddEnemyGroupToList(wanderers);
    RunInTask([] { EXPECT_EQ(MeetCalledAdventurer(nullptr), 0); });
    EXPECT_EQ(GetEnemyGroupCount(), 1);
    EXPECT_EQ(IsCalledAdventurerReady(), 0);
}

// An alarm's group is rolled again while its leader is one of a kind, five
// times at most; a chest's monster makes an ordinary group.
TEST_F(FieldEventsTest, TheAlarmRollsPastUniqueLeadersAndTheChestMonsterIsAGroup) {
    Member();
    StandOn(DCELL_FLOOR);
    FillEncounterTable(kUniqueCharaTypes[0]);
    int index = -1;
    EXPECT_EQ(SpawnAmbushGroupAtParty(&index), 0);
    EXPECT_EQ(GetEnemyGroupCount(), 0);
    int out = -1;
    RunInTask([&] { EXPECT_EQ(FightAlarmGroup(&out), 0); });
    EXPECT_EQ(out, 0);
    FillEncounterTable();
    ASSERT_EQ(SpawnAmbushGroupAtParty(&index), 1);
    EXPECT_EQ(gEnemyGroups[static_cast<size_t>(index)].kind, GROUP_WANDERING);
    EXPECT_FALSE(IsUniqueCharaType(gEnemyGroups[static_cast<size_t>(index)].members[0].templ.type));
    ClearEnemyGroups();
    ASSERT_EQ(SpawnTemplate298GroupAtParty(&index), 1);
    EXPECT_EQ(gEnemyGroups[static_cast<size_t>(index)].kind, GROUP_WANDERING);
    EXPECT_EQ(gEnemyGroups[static_cast<size_t>(index)].members[0].templ.type, 298);
    ClearEnemyGroups();
}

// Who leaves on a quarrel: an average of 50 or less only in a party of
// three or more, an affinity of 10 or less toward anybody, never the hero
// nor the royal family; a companion of the other sex may go along.
TEST_F(FieldEventsTest, AQuarrelSendsTheFirstUnhappyMemberAway) {
    struct Case {
        int members;          // roster 0, then 11, 12, ... (or 2 as the second with royal)
        bool royal;           // the second member is of the royal family
        int towardHero;       // the second member's affinity toward the hero
        int towardOthers;     // and toward the rest
        int left;             // members who leave
    } cases[] = {
        {2, false, 40, 100, 0},   // alone with the hero: no average rule
        {2, false, 10, 100, 1},
        {3, false, 50, 50, 1},    // average 50 among three
        {3, false, 60, 50, 0},
        {2, true, 0, 100, 0},
    };
    for (const Case& c : cases) {
        ResetParty();
        Member(50, 5, 0);
        for (int m = 1; m < c.members; ++m) {
            CharaRecord* rec = Member(50, 5, m == 1 && c.royal ? 2 : 10 + m);
            std::memset(rec->affinity, c.towardOthers, sizeof rec->affinity);
            if (m == 1) rec->affinity[0] = static_cast<uint8_t>(c.towardHero);
        }
        for (int m = 2; m < c.members; ++m) std::memset(GetPartyChara(m)->affinity, 150, sizeof(CharaRecord::affinity));
        int result = -1;
        RunInTask([&] { result = CheckMemberQuarrel(); });
        EXPECT_EQ(result, c.left > 0 ? 1 : 0) << c.members << " " << c.towardHero;
        EXPECT_EQ(CountPartyMembers(), c.members - c.left) << c.members << " " << c.towardHero;
    }

    // A man who cannot bear the hero asks the woman he likes best along;
    // she likes him better than the hero and goes.
    ResetParty();
    Member(50, 5, 0);
    CharaRecord* leaver = Member(50, 5, 11);
    CharaRecord* companion = Member(50, 5, 12);
    CharaRecord* stays = Member(50, 5, 13);
    leaver->templ.gender = GENDER_MALE;
    companion->templ.gender = GENDER_FEMALE;
    stays->templ.gender = GENDER_FEMALE;
    std::memset(stays->affinity, 150, sizeof stays->affinity);
    std::memset(companion->affinity, 100, sizeof companion->affinity);
    companion->affinity[11] = 150;
    std::memset(leaver->affinity, 100, sizeof leaver->affinity);
    leaver->affinity[0] = 5;
    leaver->affinity[12] = 200;  // always asked: rand() % 100 < 100
    leaver->affinity[13] = 150;
    RunInTask([] { EXPECT_EQ(CheckMemberQuarrel(), 1); });
    ASSERT_EQ(CountPartyMembers(), 2);
    EXPECT_EQ(GetPartyMember(1), 13u);
    EXPECT_NE(GetRosterEntry(11)->locationKind, kRosterNone);
    EXPECT_NE(GetRosterEntry(12)->locationKind, kRosterNone);
}

TEST_F(FieldEventsTest, GroupListAndMembersKeepTheirOrder) {
    EnemyGroup group{};
    CharaRecord rec{};
    for (int i = 0; i < 5; ++i) {
        rec.serial = 10 + i;
        EXPECT_EQ(AddEnemyGroupMember(&group, rec), i);
    }
    EXPECT_EQ(AddEnemyGroupMember(&group, rec), -1);
    RemoveEnemyGroupMember(&group, 1);
    EXPECT_EQ(group.memberCount, 4u);
    EXPECT_EQ(group.members[1].serial, 12);
    EXPECT_EQ(group.members[3].serial, 14);
    EXPECT_EQ(group.members[4].serial, 0);
    RemoveEnemyGroupMember(&group, 7);
    EXPECT_EQ(group.memberCount, 4u);
    EnemyGroup* out = nullptr;
    EXPECT_EQ(GetEnemyGroup(0, &out), 0);
    EXPECT_EQ(RemoveEnemyGroup(0), 0);
    EXPECT_EQ(AddEnemyGroupToList(group), 0);
    EXPECT_EQ(AddEnemyGroupToList(group), 1);
    EXPECT_EQ(GetEnemyGroup(1, &out), 1);
    gCurrentEnemyGroup = 1;
    ClearEnemyGroups();
    EXPECT_EQ(GetEnemyGroupCount(), 0);
    EXPECT_EQ(gCurrentEnemyGroup, 0);
}

TEST_F(FieldEventsTest, DirectionToThePartyTestsOneCoordinateAtATime) {
    gFieldState.fieldKind = FIELD_OVERLAND;
    gFieldState.overlandX = 10;
    gFieldState.overlandY = 10;
    struct Case {
        int x, y, dir;
    } cases[] = {{11, 10, STEP_WEST}, {9, 10, STEP_EAST}, {10, 11, STEP_NORTH}, {10, 9, STEP_SOUTH},
                 {11, 11, STEP_WEST}, {9, 3, STEP_EAST},  {10, 10, kNoDirection}};
    for (const Case& c : cases) EXPECT_EQ(GetDirectionToPlayer(c.x, c.y), c.dir) << c.x << "," << c.y;
}

// The conjunction cell of the marked world rises out of the sea in the
// calendar's double-name month and sinks back in any other month, once each
// way, whether the party moved or not; elsewhere, or before the flag, it stays.
TEST_F(FieldEventsTest, TheConjunctionCellRisesInTheDoubleNameMonthAndSinksAfterIt) {
    const int x = 5, y = 5;
    ASSERT_TRUE(gWorldMap.OnMap(x, y));
    gWorldMap.SetTerrain(x, y, TERRAIN_SEA);
    gGame.conjunctionX = x;
    gGame.conjunctionY = y;
    gGame.monthsPerYear = 12;
    gGame.doubleMonth = 4;
    gGame.month = 4;
    gFieldState.fieldKind = FIELD_OVERLAND;
    gFieldCommand.moved = 0;
    const uint8_t markBefore = PerWorld(0).storyFlagToSet;
    ClearStoryFlag(57);
    ClearStoryFlag(STORYFLAG_CONJUNCTION_ON);
    ClearStoryFlag(STORYFLAG_CONJUNCTION_OFF);

    PerWorld(0).storyFlagToSet = '9';
    RunStepEvents();
    EXPECT_EQ(gWorldMap.Terrain(x, y), TERRAIN_SEA) << "not before story flag 57";
    SetStoryFlag(57);
    PerWorld(0).storyFlagToSet = 255;
    RunStepEvents();
    EXPECT_EQ(gWorldMap.Terrain(x, y), TERRAIN_SEA) << "not outside the marked world";

    PerWorld(0).storyFlagToSet = '9';
    RunStepEvents();
    EXPECT_EQ(gWorldMap.Terrain(x, y), 44);
    EXPECT_EQ(IsConjunctionCellOn(), 1);
    gWorldMap.SetTerrain(x, y, TERRAIN_SEA);
    RunStepEvents();
    EXPECT_EQ(gWorldMap.Terrain(x, y), TERRAIN_SEA) << "it rises once a month";

    gGame.month = 5;
    gWorldMap.SetTerrain(x, y, 44);
    RunStepEvents();
    EXPECT_EQ(gWorldMap.Terrain(x, y), TERRAIN_SEA);
    EXPECT_EQ(IsConjunctionCellOff(), 1);
    EXPECT_EQ(IsConjunctionCellOn(), 0);
    gWorldMap.SetTerrain(x, y, 44);
    RunStepEvents();
    EXPECT_EQ(gWorldMap.Terrain(x, y), 44) << "and sinks once";

    gGame.month = 4;
    RunStepEvents();
    EXPECT_EQ(gWorldMap.Terrain(x, y), 44);
    EXPECT_EQ(IsConjunctionCellOn(), 1) << "the next double-name month raises it again";

    PerWorld(0).storyFlagToSet = markBefore;
    ClearStoryFlag(57);
    ClearStoryFlag(STORYFLAG_CONJUNCTION_ON);
    ClearStoryFlag(STORYFLAG_CONJUNCTION_OFF);
    CopyWorldMapFromSlot(0);
}

// --- The field battle ------------------------------------------------------------

// The goal floor of the first world, the deepest floor of world 0's last
// dungeon, is quiet: floors count from 0, so it is the dungeon's floor
// count less one. No group walks there, none is met or made, no rest is
// ambushed (the checks draw nothing), and its alarm calls nobody.
TEST_F(FieldEventsTest, TheFirstWorldsGoalFloorIsQuiet) {
    const int goal = LastDungeonOf(0);
    const int deepest = DungeonFloorCount(goal) - 1;
    ASSERT_GE(deepest, 1);
    const struct {
        int dungeon, floor;
        int quiet;
    } cases[] = {
        {goal, deepest, 1}, {goal, deepest - 1, 0}, {goal, deepest + 1, 0}, {goal - 1, deepest, 0}, {goal, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(IsFirstWorldGoalFloor(c.dungeon, c.floor), c.quiet) << c.dungeon << " " << c.floor;

    Member();
    FillEncounterTable();
    for (const int floor : {deepest, deepest - 1}) {
        SCOPED_TRACE(floor);
        ClearEnemyGroups();
        gFieldState.fieldKind = FIELD_DUNGEON;
        gCurrentScene = FIELD_DUNGEON;
        gFieldState.dungeonIndex = goal;
        gFieldState.floor = floor;
        const DungeonFloor* f = GetDungeonFloor(goal, floor);
        ASSERT_NE(f, nullptr);
        for (int y = 0; y < f->height; ++y)
            for (int x = 0; x < f->width; ++x)
                if (GetDungeonCell(goal, floor, x, y) == DCELL_FLOOR) {
                    gFieldState.dungeonX = x;
                    gFieldState.dungeonY = y;
                }
        SRand(5);
        const uint32_t before = gGameRand.State();
        int met = 0, ambushed = 0;
        RunInTask([&] {
            for (int step = 0; step < 50; ++step) {
                met += CheckMeetingAfterGroupsMove() != 0;
                ambushed += CheckSleepAmbush();
                gSleepAmbushPending = 0;
            }
        });
        if (floor == deepest) {
            EXPECT_EQ(met, 0);
            EXPECT_EQ(ambushed, 0);
        }
        if (floor == deepest) {
            EXPECT_EQ(gGameRand.State(), before) << "nothing is drawn on the quiet floor";
            EXPECT_EQ(GetEnemyGroupCount(), 0);
        } else {
            EXPECT_NE(gGameRand.State(), before) << "the floor above has its groups";
        }
        gSleepAmbushPending = 0;
    }
    ClearEnemyGroups();
}

class FieldBattleTest : public FieldEventsTest {
protected:
    void SetUp() override {
        FieldEventsTest::SetUp();
        Member(50, 5);
        Member(50, 5);
        StandOn(DCELL_FLOOR);
        gFieldState.dungeonFacing = STEP_EAST;
        gCharaTemplates[kFoeType].expFactor = 10;
        gCharaTemplates[kFoeType].goldFactor = 10;
        gCharaTemplates[kFoeType].level = 5;
        FillEncounterTable();
        EnemyGroup group{};
        group.level = 5;
        group.placeClass = 8;
        group.x = gFieldState.dungeonX;
        group.y = gFieldState.dungeonY;
        ASSERT_EQ(RollEnemyGroup(&group), 1);
        gCurrentEnemyGroup = AddEnemyGroupToList(group);
    }
    // The party on a floor cell with floor to its west; its x.
    int StandWithFloorToTheWest() {
        const int d = gFieldState.dungeonIndex, f = gFieldState.floor;
        const DungeonFloor* floor = GetDungeonFloor(d, f);
        for (int y = 0; y < floor->height; ++y)
            for (int x = 1; x < floor->width; ++x)
                if (GetDungeonCell(d, f, x, y) == DCELL_FLOOR && GetDungeonCell(d, f, x - 1, y) == DCELL_FLOOR) {
                    gFieldState.dungeonX = x;
                    gFieldState.dungeonY = y;
                    return x;
                }
        return -1;
    }
    // Makes the met group and the party such that the battle ends the way
    // asked: hale, strong members fell the foes at the first blow; the hero
    // leaves the field at once; the hero, asleep with 1 HP, falls to the
    // first blow.
    enum class Ending { kWin, kFlee, kFall };
    void Prepare(Ending ending) {
        ASSERT_FALSE(gEnemyGroups.empty());
        EnemyGroup* group = &gEnemyGroups.back();
        CharaRecord* hero = GetPartyChara(0);
        for (int m = 0; m < CountPartyMembers(); ++m) {
            CharaRecord* rec = GetPartyChara(m);
            rec->baseStats[STAT_AGILITY] = rec->effStats[STAT_AGILITY] = rec->curStats[STAT_AGILITY] = 50;
            rec->curStats[STAT_HP] = rec->curStats[STAT_MAX_HP];  // hale: badly hurt members hold back
            rec->morale = 150;
        }
        for (uint32_t i = 0; i < group->memberCount; ++i) {
            CharaRecord& foe = group->members[i];
            foe.templ.flags = 0;
            foe.templ.actionChance = 0;
            foe.curStats[STAT_AGILITY] = ending == Ending::kFall ? 400 : 10;
            foe.curStats[STAT_ATTACK] = ending == Ending::kFall ? 900 : 1;
            foe.curStats[STAT_DEXTERITY] = 900;
            foe.curStats[STAT_MAX_HP] = foe.curStats[STAT_HP] = ending == Ending::kFall ? 999 : 20;
            foe.morale = 100;
        }
        switch (ending) {
        case Ending::kWin:
            for (int m = 0; m < CountPartyMembers(); ++m) {
                CharaRecord* rec = GetPartyChara(m);
                rec->baseStats[STAT_ATTACK] = rec->effStats[STAT_ATTACK] = rec->curStats[STAT_ATTACK] = 500;
                rec->baseStats[STAT_DEXTERITY] = rec->effStats[STAT_DEXTERITY] = rec->curStats[STAT_DEXTERITY] = 900;
            }
            break;
        case Ending::kFlee: {
            RosterTactics* tactics = nullptr;
            GetPartyTactics(0, &tactics);
            tactics->mode = 0;
            hero->templ.flags |= CHARA_FLAG_LEAVES;
            break;
        }
        case Ending::kFall:
            hero->curStats[STAT_HP] = 1;
            AddCondition(hero, COND_SLEEP, 200);
            break;
        }
    }
    int Fight(Ending ending) {
        Prepare(ending);
        int result = -1;
        RunInTask([&] { result = RunFieldBattle(0, gCurrentEnemyGroup, 0, 0, 1, 0); });
        return result;
    }
};

TEST_F(FieldBattleTest, VictoryRemovesTheGroupAndPaysScaledGold) {
    gSlotDirectory[0].difficulty = 1;
    gParty.gold = 0;
    const int32_t exp = GetPartyChara(0)->exp;
    EXPECT_EQ(Fight(Ending::kWin), 0);
    EXPECT_EQ(GetEnemyGroupCount(), 0);
    EXPECT_GT(gParty.gold, 0u);
    EXPECT_EQ(gParty.gold % 2, 0u);  // doubled on difficulty 1
    EXPECT_GT(GetPartyChara(0)->exp, exp);
    EXPECT_EQ(gCurrentScene, FIELD_DUNGEON);
}

TEST_F(FieldBattleTest, RetreatStepsBackByTheExitSideAndCountsAFlight) {
    const int x = StandWithFloorToTheWest();
    ASSERT_GT(x, 0);
    EXPECT_EQ(Fight(Ending::kFlee), STEP_MOVED_BACK);
    // Facing east, the party leaves by the west side.
    EXPECT_EQ(gFieldState.dungeonX, x - 1);
    EXPECT_EQ(gFieldState.dungeonFacing, STEP_WEST);
    ASSERT_EQ(GetEnemyGroupCount(), 1);
    EXPECT_EQ(gEnemyGroups[0].flights, 1);
}

TEST_F(FieldBattleTest, ARetreatNeverStepsOffTheMapOrIntoAWall) {
    const int d = gFieldState.dungeonIndex, f = gFieldState.floor;
    const int px = StandWithFloorToTheWest(), py = gFieldState.dungeonY;
    ASSERT_GT(px, 0);
    struct Case {
        int west;  // the cell west of the party; -1: the party on the floor's west edge
        bool moves;
    } cases[] = {{DCELL_FLOOR, true}, {DCELL_ROCK, false}, {DCELL_CLOSED_GATE, false}, {-1, false}};
    BattleRequest request{};
    request.result = RESULT_RETREAT;
    request.retreatSide = SIDE_WEST;
    for (const Case& c : cases) {
        gFieldState.dungeonX = c.west < 0 ? 0 : px;
        gFieldState.dungeonY = py;
        gFieldState.dungeonFacing = STEP_EAST;
        if (c.west >= 0) SwapDungeonCell(c.west, d, f, px - 1, py);
        const int x = gFieldState.dungeonX;
        StepBackAfterRetreat(&request);
        EXPECT_EQ(gFieldState.dungeonX, c.moves ? x - 1 : x) << c.west;
        EXPECT_EQ(gFieldState.dungeonY, py) << c.west;
        EXPECT_EQ(gFieldState.dungeonFacing, c.moves ? STEP_WEST : STEP_EAST) << c.west;
    }
    SwapDungeonCell(DCELL_FLOOR, d, f, px - 1, py);
}

TEST_F(FieldBattleTest, TheHerosFallEndsTheGame) {
    EXPECT_EQ(Fight(Ending::kFall), STEP_GAME_LOST);
    EXPECT_EQ(gGameOverFlag, 1);
}

TEST_F(FieldBattleTest, AnOrdinaryFallenMemberLeavesForTheCurrentPlace) {
    ResetParty();
    Member(50, 5, 0);
    Member(50, 5, 11);
    BattleRequest request{};
    request.result = RESULT_VICTORY;
    request.memberOutcome[0] = OUTCOME_PRESENT;
    request.memberOutcome[1] = OUTCOME_FALLEN;
    ApplyBattleLosses(&request);
    EXPECT_EQ(gGameOverFlag, 0);
    EXPECT_EQ(CountPartyMembers(), 1);
    EXPECT_EQ(GetRosterEntry(11)->state, ROSTER_TRAVEL);
}

// A camp's rest in a named dungeon rolls for an ambush at 80 and 160
// elapsed units only; a rest that an event shortened rolls nothing.
TEST_F(FieldBattleTest, ARestIsAmbushedOnlyAtItsTwoRollsAndNotWhileAnEventWaits) {
    gCharaTemplates[kFoeType].traits |= 0x01;  // a kind that falls on sleepers
    auto rest = [&](uint32_t seed, int units, int noAmbush) {
        ClearEnemyGroups();
        SRand(seed);
        int elapsed = -1;
        RunInTask([&] { elapsed = CampRestSteps(units, noAmbush); });
        return elapsed;
    };
    std::set<int> cutAt;
    uint32_t seedAt80 = 0;
    for (uint32_t s = 1; s <= 300 && (seedAt80 == 0 || cutAt.size() < 2); ++s) {
        const int elapsed = rest(s, 320, 0);
        if (elapsed == 320) continue;
        cutAt.insert(elapsed);
        if (elapsed == 80 && seedAt80 == 0) seedAt80 = s;
    }
    ASSERT_NE(seedAt80, 0u) << "no seed up to 300 was ambushed at 80";
    for (int at : cutAt) EXPECT_TRUE(at == 80 || at == 160) << at;

    // The same draws: a rest of 160 is cut at 80 unless a camp-sleep event
    // waits.
    EXPECT_EQ(rest(seedAt80, 160, 0), 80);
    EXPECT_EQ(rest(seedAt80, 160, 1), 160);

    // With chance meetings off (the walks' test option) the same draws let
    // the party sleep on, and an alarm calls nobody.
    gWanderingGroupsOff = 1;
    EXPECT_EQ(rest(seedAt80, 160, 0), 160);
    EXPECT_EQ(GetEnemyGroupCount(), 0);
    EXPECT_EQ(IsSleepAmbushPending(), 0);
    int out = -1;
    RunInTask([&] { EXPECT_EQ(FightAlarmGroup(&out), 0); });
    EXPECT_EQ(out, 0);
    EXPECT_EQ(GetEnemyGroupCount(), 0);
    gWanderingGroupsOff = 0;
    ClearEnemyGroups();
}

}  // namespace

// --- A walk into a group with the field task running -------------------------------

namespace {

constexpr int kNum6 = 102;

class FieldWalkBattleTest : public FieldBattleTest {
protected:
    void SetUp() override {
        FieldBattleTest::SetUp();
        // A floor cell with floor to the east; the group waits there.
        const int d = gFieldState.dungeonIndex, f = gFieldState.floor;
        const DungeonFloor* floor = GetDungeonFloor(d, f);
        bool found = false;
        for (int y = 1; y < floor->height - 1 && !found; ++y)
            for (int x = 1; x < floor->width - 2 && !found; ++x)
                if (GetDungeonCell(d, f, x, y) == DCELL_FLOOR && GetDungeonCell(d, f, x + 1, y) == DCELL_FLOOR) {
                    gFieldState.dungeonX = x;
                    gFieldState.dungeonY = y;
                    found = true;
                }
        ASSERT_TRUE(found);
        startX_ = gFieldState.dungeonX;
        EnemyGroup group = gEnemyGroups[0];
        group.x = startX_ + 1;
        group.y = gFieldState.dungeonY;
        group.moveState = MOVE_STILL;
        gFieldState.dungeonFacing = STEP_EAST;
        gGameMode = MODE_GAME;
        gGame.battleMessageSpeed = 4;
        SetBattleInstant(0);  // the battle plays frame by frame in the field's task
        StartFieldTask();  // starts with an empty list
        Frames(3);
        AddEnemyGroupToList(group);
    }
    void TearDown() override {
        gCurrentScene = SCENE_TITLE;  // the field task ends
        Frames(3);
        FieldBattleTest::TearDown();
    }
    // One step east into the prepared group, then confirmations until the
    // field is back (or the game is over).
    void StepIntoGroupAndFight(Ending ending) {
        Prepare(ending);
        source_.down = {kNum6};
        Frame();
        source_.down.clear();
        for (int i = 0; i < 600 && gCurrentScene != SCENE_BATTLE; ++i) Frame();  // the step glides first
        ASSERT_EQ(gCurrentScene, SCENE_BATTLE);
        for (int i = 0; i < 6000 && gCurrentScene != FIELD_DUNGEON && gCurrentScene != SCENE_GAMEOVER; ++i) {
            if (i % 10 == 1)
                Hold({kVkNum1});  // held, then let go: "行動" in the battle's top menu
            else if (i % 5 == 4)
                Release({kVkEnter});
            else
                Idle();
            RunTaskRound();
        }
        // The rewards follow once the field is back: confirm their messages.
        for (int i = 0; i < 600; ++i) {
            if (i % 5 == 4)
                Release({kVkEnter});
            else
                Idle();
            RunTaskRound();
        }
    }
    int startX_ = 0;
};

TEST_F(FieldWalkBattleTest, VictoryOnTheWalkRemovesTheGroupAndPays) {
    gParty.gold = 0;
    StepIntoGroupAndFight(Ending::kWin);
    EXPECT_EQ(gCurrentScene, FIELD_DUNGEON);
    EXPECT_EQ(gFieldState.dungeonX, startX_ + 1);
    for (const EnemyGroup& g : gEnemyGroups) EXPECT_FALSE(g.x == startX_ + 1 && g.y == gFieldState.dungeonY);
    EXPECT_GT(gParty.gold, 0u);
}

TEST_F(FieldWalkBattleTest, RetreatOnTheWalkStepsBackTheWayThePartyCame) {
    const uint32_t clock = gGame.clock;
    StepIntoGroupAndFight(Ending::kFlee);
    EXPECT_EQ(gCurrentScene, FIELD_DUNGEON);
    EXPECT_EQ(gFieldState.dungeonX, startX_);
    // The step and the battle's turns both moved the clock.
    EXPECT_GT(gGame.clock - clock, 2u);
}

TEST_F(FieldWalkBattleTest, TheHerosFallOnTheWalkReachesTheGameOver) {
    StepIntoGroupAndFight(Ending::kFall);
    EXPECT_EQ(gCurrentScene, SCENE_GAMEOVER);
    EXPECT_EQ(gGameMode, MODE_GAMEOVER);
}

}  // namespace
