// Meeting adventurers: the talk's score and the block, and whole meetings on
// a built world (the battle field laid out, the talk answered by keys, the
// outcome carried out), with the battle fought at once.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "battle/battle_command_bar.h"
#include "battle/battle_pacing.h"
#include "events/event_records.h"
#include "field/adventurer_talk.h"
#include "field/enemy_groups.h"
#include "field/field_state.h"
#include "field/field_task.h"
#include "field/wandering_groups.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "gamedata/rand_msg.h"
#include "gamedata/roster.h"
#include "meta/slot_directory.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "support/test_support.h"
#include "ui/menu_fixture.h"
#include "ui/message_window.h"
#include "ui/prompt_window.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/encounter_table.h"
#include "worldgen/event_table.h"
#include "worldgen/world_fixture.h"
#include "worldgen/world_generator.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kNum1 = 97;
constexpr int kNum2 = 98;
constexpr int kNum3 = 99;
constexpr int kNum6 = 102;
constexpr int kNum9 = 105;
constexpr int kAdventurerType = 34;
constexpr int kHeroCharm = 60;
constexpr int kMetCharm = 40;  // the score is 40 + the met one's average affinity

class AdventurerTalkTest : public MenuTest {
protected:
    static void SetUpTestSuite() { built_ = BuildSampleWorld(Request(0, 1, "0123456789")); }
    static void TearDownTestSuite() { FreeGeneratedWorlds(); }

    void SetUp() override {
        MenuTest::SetUp();
        ASSERT_TRUE(built_);
        gFieldState = FieldState{};
        gCurrentWorld = 0;
        CopyWorldMapFromSlot(0);
        SetMode(1);
        gGame.messageSpeed = 0;
        gGame.battleMessageSpeed = 4;
        gGame.animationSpeed = 4;
        gGame.autoSave = 0;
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
        ResetEncounterOnceFlags();
        SetBattleInstant(1);
        SRand(7);
        StandOnFloor();
        ASSERT_TRUE(OpenTextLog(dir_ / "log.txt"));
    }
    void TearDown() override {
        CloseTextLog();
        SetBattleInstant(0);
        KillAllTasks();
        ClearEnemyGroups();
        ResetParty();
        FreeRoster();
        FreeCharaTemplates();
        FreeEncounterOnceFlags();
        ClearSlotDirEntry(0, 0);
        gGameOverFlag = 0;
        MenuTest::TearDown();
    }

    static void Plain(CharaRecord* rec, int type, int charm) {
        *rec = CharaRecord{};
        rec->templ.type = static_cast<uint16_t>(type);
        rec->templ.level = 5;
        rec->templ.speechKind = SPEECH_SPEAKS;
        rec->baseStats[STAT_MAX_HP] = rec->effStats[STAT_MAX_HP] = rec->curStats[STAT_MAX_HP] = 200;
        rec->curStats[STAT_HP] = 200;
        // The battle recomputes what is in play from the base values.
        rec->baseStats[STAT_CHARM] = rec->effStats[STAT_CHARM] = rec->curStats[STAT_CHARM] = static_cast<uint16_t>(charm);
        for (auto& slot : rec->equip) slot = kEmptySlot;
        for (auto& slot : rec->spellScroll) slot = kEmptySlot;
        for (auto& slot : rec->tools) slot = kEmptySlot;
        rec->mainWeaponMemo = kEmptySlot;
        std::memcpy(rec->personalName, "\x83\x41\x83\x8B", 4);  // アル
    }
    // Roster entries 0, 1, ... as party members; the hero's charm is fixed.
    void PartyOf(int count) {
        for (int i = 0; i < count; ++i) {
            RosterEntry* entry = GetRosterEntry(i);
            entry->state = ROSTER_ACTIVE;
            Plain(&entry->chara, 300 + i, kHeroCharm);
            AddPartyMember(i, i);
        }
    }
    void StandOnFloor() {
        for (int d = 0; d < TotalDungeonCount(); ++d) {
            const DungeonFloor* floor = GetDungeonFloor(d, 0);
            for (int y = 0; floor && y < floor->height; ++y)
                for (int x = 0; x < floor->width; ++x)
                    if (GetDungeonCell(d, 0, x, y) == DCELL_FLOOR) {
                        gFieldState.fieldKind = FIELD_DUNGEON;
                        gCurrentScene = FIELD_DUNGEON;
                        gFieldState.dungeonIndex = d;
                        gFieldState.floor = 0;
                        gFieldState.dungeonX = x;
                        gFieldState.dungeonY = y;
                        return;
                    }
        }
        FAIL() << "no floor cell";
    }
    // A group of one adventurer on the party's cell whose affinity toward
    // every member is `affinity`; its index.
    int MeetAdventurer(int affinity, int kind = GROUP_ADVENTURERS, int rosterIndex = kNoRosterIndex) {
        EnemyGroup group{};
        group.kind = kind;
        group.x = gFieldState.dungeonX;
        group.y = gFieldState.dungeonY;
        group.level = 5;
        group.rosterIndex = rosterIndex;
        group.memberCount = 1;
        Plain(&group.members[0], kAdventurerType, kMetCharm);
        std::memset(group.members[0].affinity, affinity, sizeof group.members[0].affinity);
        return AddEnemyGroupToList(group);
    }
    bool Shown(const std::string& cp932) const {
        return ReadFileText(dir_ / "log.txt").find(Cp932ToUtf8(cp932)) != std::string::npos;
    }
    // The same across the log's marks of a window's line breaks.
    bool Said(const std::string& cp932) const {
        std::string log = ReadFileText(dir_ / "log.txt");
        for (size_t at; (at = log.find(" / ")) != std::string::npos;) log.erase(at, 3);
        return log.find(Cp932ToUtf8(cp932)) != std::string::npos;
    }
    static bool TalkMenuUp() {
        const BattleButtonRow& row = GetBattleButtonRow(0);
        return row.label && std::string(row.label) == "加える";
    }
    // The dismissal's choice of the member to send away.
    static bool DismissalUp() {
        const char* text = IsPromptWindowOpen() ? GetPromptWindowText(nullptr) : nullptr;
        return text && std::string(text) == "誰をパーティーから外しますか？";
    }
    // Runs the meeting in a task: lines are confirmed, and each time the
    // talk's menu is up the next key is pressed (held one frame, let go the
    // next). The meeting's StepResult.
    int Meet(int group, std::vector<int> keys) {
        int result = -1, done = 0;
        struct Run {
            int group;
            int* result;
        } run{group, &result};
        EXPECT_TRUE(SpawnTask([](void* a) {
            auto* r = static_cast<Run*>(a);
            *r->result = RunEncounterWithTalk(r->group);
        }, &run, [](void* d) { *static_cast<int*>(d) = 1; }, &done));
        size_t next = 0;
        int held = 0;
        for (int frame = 0; frame < 20000 && !done; ++frame) {
            if (held) {
                Idle();
                held = 0;
            } else if ((TalkMenuUp() || DismissalUp()) && next < keys.size() && frame % 4 == 0) {
                Hold({keys[next++]});
                held = 1;
            } else if (frame % 3 == 2) {
                Release({kVkEnter});  // lines wait for a confirmation at message speed 0
            } else {
                Idle();
            }
            RunTaskRound();
        }
        EXPECT_EQ(done, 1) << "the meeting never ended";
        return result;
    }

    static bool built_;
    TempDir dir_;
};
bool AdventurerTalkTest::built_ = false;

// Score = hero's charm - the met one's + its average affinity + 20; worked
// by hand for a hero of charm 60 and a met adventurer of charm 40.
TEST_F(AdventurerTalkTest, ScoreAndBlockFollowCharmsAndAffinities) {
    struct Case {
        int members;
        std::vector<int> affinities;  // toward party slots 0..
        int score;
        int blocked;
    } cases[] = {
        {1, {100}, 140, 0},
        {1, {40}, 80, 0},  // alone with the hero: no average rule
        {1, {10}, 50, 1},  // but the hero's own byte
        {2, {100, 10}, 95, 1},
        {2, {60, 40}, 90, 1},  // average exactly 50
        {2, {60, 42}, 91, 0},
    };
    for (const Case& c : cases) {
        ResetParty();
        PartyOf(c.members);
        CharaRecord met;
        Plain(&met, kAdventurerType, kMetCharm);
        for (size_t i = 0; i < c.affinities.size(); ++i) met.affinity[i] = static_cast<uint8_t>(c.affinities[i]);
        EXPECT_EQ(GetTalkScore(&met), c.score) << c.members << " " << c.affinities[0];
        EXPECT_EQ(IsTalkBlocked(&met), c.blocked) << c.members << " " << c.affinities[0];
    }
}

// Above 180 the adventurer asks itself; at 180 the menu comes, and "去る"
// parts the two parties.
TEST_F(AdventurerTalkTest, AnEagerAdventurerJoinsAtOnceAndOneAt180IsAsked) {
    PartyOf(1);
    EXPECT_EQ(Meet(MeetAdventurer(141), {}), 0);
    ASSERT_EQ(CountPartyMembers(), 2);
    const int joined = static_cast<int>(GetPartyMember(1));
    EXPECT_GE(joined, kFirstRecyclableRoster);
    EXPECT_LE(joined, kLastRecyclableRoster);
    EXPECT_EQ(GetRosterChara(joined)->templ.type, kAdventurerType);
    EXPECT_EQ(GetEnemyGroupCount(), 0);
    EXPECT_EQ(TestEncounterOnceFlag(kAdventurerType), 1);
    EXPECT_TRUE(Shown("もついて行く"));
    EXPECT_EQ(gCurrentScene, FIELD_DUNGEON);

    ResetParty();
    PartyOf(1);
    EXPECT_EQ(Meet(MeetAdventurer(140), {kNum9}), 0);
    EXPECT_EQ(CountPartyMembers(), 1);
    EXPECT_EQ(GetEnemyGroupCount(), 0);
    EXPECT_TRUE(Shown("どうしますか？"));
    EXPECT_TRUE(Shown("立ち去った。"));
}

// A willing adventurer's greeting in its balloon of 20-byte lines: "俺も一緒
// に冒険したいぜ！" is 24 bytes, and the window's wrap left "ぜ！" alone. It
// breaks after a phrase, and the window adds no break of its own.
TEST_F(AdventurerTalkTest, TheGreetingsBalloonBreaksAtAPhrase) {
    PartyOf(1);
    const int g = MeetAdventurer(140);
    EnemyGroup* group = nullptr;
    ASSERT_TRUE(GetEnemyGroup(g, &group));
    group->members[0].templ.traits = 0x06;  // 俺 and ぜ
    Meet(g, {kNum9});
    EXPECT_TRUE(Shown("message: 俺も一緒に / 冒険したいぜ！"));
}

TEST_F(AdventurerTalkTest, AskingToJoinNeedsAScoreOfAHundred) {
    struct Case {
        int affinity;
        int joins;
    } cases[] = {{60, 1}, {59, 0}};
    for (const Case& c : cases) {
        ResetParty();
        PartyOf(1);
        Meet(MeetAdventurer(c.affinity), {kNum1, kNum9});
        EXPECT_EQ(CountPartyMembers(), 1 + c.joins) << c.affinity;
        EXPECT_EQ(GetEnemyGroupCount(), 0) << c.affinity;
    }
}

// With five members a willing adventurer needs the dismissal; backing out
// of it (取消) sends nobody away and the talk goes on without a refusal.
TEST_F(AdventurerTalkTest, AFullPartyThatDismissesNobodyKeepsTalking) {
    PartyOf(5);
    Meet(MeetAdventurer(100), {kNum1, kNum9, kNum9});
    EXPECT_EQ(CountPartyMembers(), 5);
    EXPECT_TRUE(Shown("誰をパーティーから外しますか？"));
    for (const char* refusal : {"別れが辛い", "やりたいようにやる", "好きにさせて", "指図される", "一人にしといて"})
        EXPECT_FALSE(Shown(refusal)) << refusal;
}

// A roster adventurer who is fought keeps the lowered affinity in the
// roster; the group is gone after the battle.
TEST_F(AdventurerTalkTest, FightingARosterAdventurerLowersItsAffinityInTheRoster) {
    PartyOf(1);
    const int index = 12;
    RosterEntry* entry = GetRosterEntry(index);
    entry->state = ROSTER_ACTIVE;
    Plain(&entry->chara, kAdventurerType, kMetCharm);
    std::memset(entry->chara.affinity, 70, sizeof entry->chara.affinity);
    EnemyGroup* group = nullptr;
    const int g = MeetAdventurer(70, GROUP_LONE_ADVENTURER, index);
    Meet(g, {kNum3});
    EXPECT_EQ(GetRosterChara(index)->affinity[0], 20);
    EXPECT_EQ(GetEnemyGroup(0, &group), 0);
}

// Asked for news, an adventurer passes on, half the times a side event runs,
// that event's line for a meeting on the road with the slot's marks filled;
// without a running event, or when the event has no such line, a tip.
TEST_F(AdventurerTalkTest, NewsIsTheRunningSideEventsRoadLineOrATip) {
    EventTable keptEvents = std::move(gEventTable);
    RandMsgTable keptMessages = std::move(gRandMsgTable);
    AllocEventTable(&gEventTable, kEventRecordCount);
    AllocRandMsgTable(&gRandMsgTable, kRandMsgCount);
    EventRecord& event = gEventTable.records[5];
    event.head.stepCount = 1;
    event.head.randMsg = 7;
    event.steps[0].fields.locationKind = 4;
    event.steps[0].fields.occurrence = 1;
    std::strcpy(gRandMsgTable.records[7].texts[8], "北の沼は$party人で");
    std::strcpy(gRandMsgTable.records[7].texts[0], "町の噂");  // a tavern's line, never the road's
    const std::string tips[] = {"ダーナ", "ドラゴン", "魔物", "撤退", "占い師", "商人", "罠", "協力", "持ち替え",
                                "能力", "生命力", "女狐"};
    auto tipShown = [&] {
        bool any = false;
        for (const std::string& tip : tips) any = any || Shown(tip);
        return any;
    };
    struct Case {
        int running;
        const char* roadLine;  // null: the record has none
    } cases[] = {{1, "北の沼は１人で"}, {0, nullptr}, {1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.running);
        for (SideEventSlot& slot : gSideEventSlots) slot = SideEventSlot{};
        for (SideEventSlot& slot : gSideEventSlots) slot.eventNumber = -1;
        if (c.running) {
            gSideEventSlots[1].eventNumber = 5;
            gSideEventSlots[1].state = 2;
            gSideEventSlots[1].cursor.step = 1;
        }
        if (!c.roadLine) gRandMsgTable.records[7].texts[8][0] = '\0';
        StartTextLog();  // a fresh log per case
        ResetParty();
        PartyOf(1);
        // A score of 100: never the come-along line, always news.
        Meet(MeetAdventurer(60), {kNum2, kNum2, kNum2, kNum2, kNum2, kNum2, kNum9});
        if (c.roadLine) {
            EXPECT_TRUE(Shown(c.roadLine));
        }
        EXPECT_FALSE(Shown("$party"));
        EXPECT_FALSE(Shown("町の噂"));
        EXPECT_TRUE(tipShown());
    }
    for (SideEventSlot& slot : gSideEventSlots) slot = SideEventSlot{};
    gEventTable = std::move(keptEvents);
    gRandMsgTable = std::move(keptMessages);
}

// --- Meetings on a walk, with the field task running ---------------------------------

class AdventurerWalkTest : public AdventurerTalkTest {
protected:
    void SetUp() override {
        AdventurerTalkTest::SetUp();
        // A floor cell with two more to the east, where the adventurers wait.
        const int d = gFieldState.dungeonIndex;
        const DungeonFloor* floor = GetDungeonFloor(d, 0);
        bool found = false;
        for (int y = 1; y < floor->height - 1 && !found; ++y)
            for (int x = 1; x < floor->width - 2 && !found; ++x)
                if (GetDungeonCell(d, 0, x, y) == DCELL_FLOOR && GetDungeonCell(d, 0, x + 1, y) == DCELL_FLOOR &&
                    GetDungeonCell(d, 0, x + 2, y) == DCELL_FLOOR) {
                    gFieldState.dungeonX = x;
                    gFieldState.dungeonY = y;
                    found = true;
                }
        ASSERT_TRUE(found);
        gFieldState.dungeonFacing = STEP_EAST;
        gGame.statusNumbersShown = 1;  // the goddess has spoken
        gGameMode = MODE_GAME;
        PartyOf(1);
        StartFieldTask();
        Frames(3);
    }
    void TearDown() override {
        gCurrentScene = SCENE_TITLE;  // the field task ends
        Frames(3);
        AdventurerTalkTest::TearDown();
    }
    // A plain group one cell east, standing still, led by a character of
    // the type; the party steps onto it, the meeting makes it the adventurer
    // of that type, and the talk's menu is answered with the keys; then until
    // the field is back.
    void StepIntoAdventurer(int type, std::vector<int> keys) {
        EnemyGroup group{};
        group.kind = GROUP_NEW;
        group.x = gFieldState.dungeonX + 1;
        group.y = gFieldState.dungeonY;
        group.level = 5;
        group.rosterIndex = kNoRosterIndex;
        group.moveState = MOVE_STILL;
        group.memberCount = 1;
        Plain(&group.members[0], type, kMetCharm);
        AddEnemyGroupToList(group);
        gWanderingGroupsOff = 1;
        source_.down = {kNum6};
        Frame();
        source_.down.clear();
        // The meeting's lines wait for a confirmation at message speed 0.
        bool met = false;
        size_t next = 0;
        int held = 0;
        for (int i = 0; i < 8000 && !(met && gCurrentScene == FIELD_DUNGEON); ++i) {
            met = met || gCurrentScene == SCENE_BATTLE;
            if (held) {
                Idle();
                held = 0;
            } else if (TalkMenuUp() && next < keys.size() && i % 4 == 0) {
                Hold({keys[next++]});
                held = 1;
            } else if (i % 3 == 2) {
                Release({kVkEnter});
            } else {
                Idle();
            }
            RunTaskRound();
        }
        ASSERT_TRUE(met);
        ASSERT_EQ(gCurrentScene, FIELD_DUNGEON);
        gWanderingGroupsOff = 0;
    }
};

// The party walks east onto a group led by an adventurer: asked along, the
// adventurer (made anew for the meeting) joins as a new roster entry. Further
// east, one whose charm is far above the hero's refuses and is fought; each
// group is gone afterwards.
TEST_F(AdventurerWalkTest, OneAdventurerJoinsOnTheWalkAndTheNextRefusesAndIsFought) {
    constexpr int kJoiner = 34;  // adventurer types: unique, and they talk
    constexpr int kRefuser = 35;
    gCharaTemplates[kJoiner].speechKind = SPEECH_SPEAKS;
    gCharaTemplates[kRefuser].speechKind = SPEECH_SPEAKS;
    gCharaTemplates[kRefuser].growth[STAT_KIND_CHARM] = 150;  // a charm of 150 a level
    StepIntoAdventurer(kJoiner, {kNum1});
    ASSERT_EQ(CountPartyMembers(), 2);
    const int joined = static_cast<int>(GetPartyMember(1));
    EXPECT_GE(joined, kFirstRecyclableRoster);
    EXPECT_LE(joined, kLastRecyclableRoster);
    const RosterEntry* entry = GetRosterEntry(joined);
    EXPECT_EQ(entry->state, ROSTER_ACTIVE);
    EXPECT_EQ(entry->chara.templ.type, kJoiner);
    EXPECT_EQ(GetEnemyGroupCount(), 0);
    EXPECT_EQ(TestEncounterOnceFlag(kJoiner), 1);
    EXPECT_TRUE(Said("一緒に冒険したい"));  // the greeting of a willing one
    EXPECT_FALSE(Said("立ち去った"));

    StepIntoAdventurer(kRefuser, {kNum1, kNum3});
    bool refused = false;
    for (const char* line : {"別れが辛い", "やりたいようにやる", "好きにさせて", "指図される", "一人にしといて"})
        refused = refused || Said(line);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(Shown("行動"));  // the fight's top menu
    EXPECT_EQ(TestEncounterOnceFlag(kRefuser), 0);
    EXPECT_EQ(GetEnemyGroupCount(), 0);
    EXPECT_EQ(gGameOverFlag, 0);
}

}  // namespace
