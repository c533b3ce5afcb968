// The two script runners on a fake party: one-line (and a few longer)
// scripts for every command, run in a task the way an event slot runs
// them, with the headless menu frame answering the waits. Each row checks
// the script's result and what the command changed.
#include "events/script_runner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "battle/battle_request.h"
#include "events/event_records.h"
#include "events/event_slots.h"
#include "events/event_steps.h"
#include "events/script_effects.h"
#include "field/enemy_groups.h"
#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/slot_directory.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/text_log.h"
#include "support/test_support.h"
#include "ui/menu_fixture.h"
#include "worldgen/event_table.h"
#include "worldgen/letters.h"
#include "worldgen/place_records.h"
#include "worldgen/scenario.h"

namespace {

constexpr int kEventNumber = 7;
constexpr int kVkYes = 97;  // keypad 1
constexpr int kVkNo = 98;   // keypad 2
constexpr int kVkClose = 105;  // keypad 9: the letter dialog's "閉じる"
constexpr int kInn = 6;        // a facility: the step runs without a scene
constexpr int kAnywhere = 1;   // a field occurrence: the step is staged

class ScriptRunnerTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        ASSERT_TRUE(OpenTextLog(logPath_));
        savedGame_ = gGame;
        gGame.inputMode = 1;
        gGame.messageSpeed = 4;
        gGame.dayLength = 800;
        gGame.daysPerMonth = 20;
        gGame.monthsPerYear = 12;
        gGame.startMonth = 1;
        gGame.startDay = 1;
        gGame.player = 0;
        gGame.saveSlot = 0;
        gGame.autoSave = 0;
        ClearSlotDirEntry(0, 0);
        gSlotDirectory[0].difficulty = 2;
        AllocCharaTemplates(&gCharaTemplates, kCharaTemplateCount);
        AllocRecordTable(&gWeaponTable, 500);
        AllocRecordTable(&gItemTable, 400);
        FreeRoster();
        AllocRoster();
        ResetParty();
        ResetItemWorld();
        ClearEnemyGroups();
        ResetEventRecords();
        ClearScriptFlags();
        gPendingSideEvent = -1;
        gFieldState = FieldState{};
        gFieldState.fieldKind = FIELD_OVERLAND;
        gCurrentScene = SCENE_FIELD;
        gGameOverFlag = 0;
        gDirectorBattleChoice = 1;
        AllocEventTable(&gEventTable, kEventRecordCount);
        gEventTable.records[kEventNumber].head.stepCount = 3;
        SideEventSlot& slot = gSideEventSlots[0];
        slot.eventNumber = kEventNumber;
        slot.state = 2;
        slot.cursor.step = 1;
        slot.cursor.occurrence = kInn;
        slot.cursor.area = 1;
        // The scenario's line 0: three steps; line 1 six, so that other
        // slots' steps can be asked for.
        for (auto& line : gScenarioSummary.lists) line.clear();
        SinaGroup group;
        group.steps.resize(3);
        gScenarioSummary.lists[0].push_back(group);
        group.steps.resize(6);
        gScenarioSummary.lists[1].push_back(group);
        gScenarioSummary.lists[8].push_back(group);
        gScenarioSummary.evidence.clear();
        EventSlot& es = gEventSlots[0];
        es.state = 1;
        es.cursor.step = 1;
        es.cursor.occurrence = kInn;
        es.cursor.world = 1;
        es.cursor.area = 1;
        cast_ = SideEventCast{};
        SRand(7);
    }
    void TearDown() override {
        KillAllTasks();
        CloseTextLog();
        FreeEventTable(&gEventTable);
        for (auto& line : gScenarioSummary.lists) line.clear();
        ClearEnemyGroups();
        ResetParty();
        FreeRoster();
        FreeCharaTemplates();
        gDirectorBattleChoice = 0;
        gGameOverFlag = 0;
        ClearSlotDirEntry(0, 0);
        gGame = savedGame_;
        MenuTest::TearDown();
    }

    // Roster entry n joins the party with that level and HP.
    CharaRecord* Member(int level = 5, int hp = 50, const char* name = "アル") {
        const int index = CountPartyMembers();
        RosterEntry* entry = GetRosterEntry(index);
        entry->state = ROSTER_ACTIVE;
        CharaRecord* rec = &entry->chara;
        *rec = CharaRecord{};
        rec->serial = 100 + index;
        rec->templ.type = static_cast<uint16_t>(300 + index);
        rec->templ.level = static_cast<uint8_t>(level);
        rec->templ.speechKind = SPEECH_SPEAKS;
        for (LeU16* block : {rec->baseStats, rec->effStats, rec->curStats}) {
            block[STAT_MAX_HP] = 200;
            block[STAT_MAX_MP] = 150;
        }
        rec->curStats[STAT_HP] = static_cast<uint16_t>(hp);
        rec->curStats[STAT_MP] = 60;
        for (auto& s : rec->equip) s = kEmptySlot;
        for (auto& s : rec->spellScroll) s = kEmptySlot;
        for (auto& s : rec->tools) s = kEmptySlot;
        rec->mainWeaponMemo = kEmptySlot;
        StoreCp932Field(rec->personalName, kCharaNameSize, name);
        for (uint8_t& a : rec->affinity) a = 100;
        AddPartyMember(index, index);
        return rec;
    }

    void SetScript(ScriptRunnerKind kind, int step, const std::string& script1, const std::string& script2 = "") {
        if (kind == SCRIPT_SIDE) {
            SetEventScripts(&gEventTable.records[kEventNumber].steps[static_cast<size_t>(step - 1)], script1, script2,
                            !script2.empty());
        } else {
            SinaEventEntry& entry = gScenarioSummary.lists[0][0].steps[static_cast<size_t>(step - 1)];
            entry.script1 = script1.empty() ? std::string() : script1 + std::string(1, '\0');
            entry.script2 = script2.empty() ? std::string() : script2 + std::string(1, '\0');
        }
    }
    void SetOccurrence(ScriptRunnerKind kind, int occurrence) {
        if (kind == SCRIPT_SIDE) gSideEventSlots[0].cursor.occurrence = occurrence;
        else gEventSlots[0].cursor.occurrence = occurrence;
    }

    // Runs the current step's script 1 to its end, letting go of Enter and
    // of the answer key in turn every `pace_` frames.
    int Run(ScriptRunnerKind kind, int answerKey = kVkYes, int which = 1) {
        struct Job {
            ScriptRunnerKind kind;
            int which;
            SideEventCast* cast;
            int result = -99;
            int done = 0;
        } job{kind, which, &cast_};
        auto body = [](void* a) {
            Job* j = static_cast<Job*>(a);
            j->result = j->kind == SCRIPT_SIDE ? RunSideEventStep(j->cast, 0, j->which, 0)
                                               : RunEventStep(j->which, 0, j->cast, 0);
        };
        EXPECT_EQ(SpawnTask(body, &job, [](void* a) { static_cast<Job*>(a)->done = 1; }, &job), 1);
        int frame = 0;
        for (; frame < 4000 && !job.done; ++frame) {
            SetCurrentFrame(static_cast<uint32_t>(frame));
            if (frame % pace_ == 2) Release({kVkEnter});
            else if (frame % pace_ == 5) Release({answerKey});
            else Idle();
            RunTaskRound();
        }
        framesRun_ = frame;
        EXPECT_EQ(job.done, 1) << "the script did not end";
        return job.result;
    }
    int Side(const std::string& script, int answerKey = kVkYes) {
        SetScript(SCRIPT_SIDE, 1, script);
        return Run(SCRIPT_SIDE, answerKey);
    }
    int Scenario(const std::string& script, int answerKey = kVkYes) {
        SetScript(SCRIPT_SCENARIO, 1, script);
        return Run(SCRIPT_SCENARIO, answerKey);
    }
    bool Shown(const std::string& head, const std::string& part) {
        return LogHasLine(ReadFileText(logPath_), head, Cp932ToUtf8(part));
    }

    TempDir dir_;
    std::string logPath_ = dir_ / "shown.log";
    GameRecord savedGame_;
    SideEventCast cast_{};
    int pace_ = 6;
    int framesRun_ = 0;  // frames the last Run took
};

// --- The flow of a script ------------------------------------------------------------

TEST_F(ScriptRunnerTest, FlagArithmeticAndTheResultOfSideScripts) {
    const struct {
        const char* script;
        int result;
        int32_t flags[3];  // flags 1-3 afterwards
    } cases[] = {
        // No result-setting command: 1.
        {"\\fset($f_1,5)", 1, {5, 0, 0}},
        {"\\fset($f_1,5)\r\n\\fadd($f_1,10)\r\n\\fdiv($f_1,4)", 1, {4, 0, 0}},  // 15 / 4: 3 and a rest, 4
        {"\\fset($f?3,5)\r\n\\fadd($f?3,$f?3)", 1, {0, 0, 10}},
        {"\\fset($f?3,10)\r\n\\fdiv($f?3,3)", 1, {0, 0, 4}},
        {"\\fset($f_1,7)\r\n\\fdiv($f_1,2)", 1, {4, 0, 0}},
        {"\\fset($f_1,-7)\r\n\\fdiv($f_1,2)", 1, {-2, 0, 0}},
        {"\\fdiv($f_1,5)", 1, {0, 0, 0}},
        {"\\fset($f_1,7)\r\n\\fdiv($f_1,0)", 1, {7, 0, 0}},  // by 0: unchanged
        {"\\fsub($f_2,3)\r\n\\fmul($f_2,-4)", 1, {0, 12, 0}},
        {"\\fset($f_1,65536)\r\n\\fmul($f_1,65536)", 1, {0, 0, 0}},  // 64-bit product, wrapped to 32
        {"\\fset($f_1,2147483647)\r\n\\fadd($f_1,1)", 1, {-2147483647 - 1, 0, 0}},
        {"\\fset(2,9)\r\n\\fset(9,9)\r\n\\fset($f_9,9)", 1, {0, 9, 0}},  // no flag 9: nothing written
        {"\\fset($f_1)", 1, {0, 0, 0}},          // missing value: the repeated token is a flag reference (0)
        {"\\ev(7)\r\n\\fset($f_1,1)", 7, {0, 0, 0}},
        {"\\fset($f_1,1)\r\n\\fn\r\n\\fset($f_2,1)", 0, {1, 0, 0}},
        {"\\EV(3)\r\n\\fset($f_1,1)", 1, {1, 0, 0}},   // a keyword of another case is skipped
        {"\\fset ($f_1,1)", 1, {0, 0, 0}},            // so is a blank before '('
        {"\\ev", 0, {0, 0, 0}},                       // a result-setting line that does not parse
        {"\\yn(4,5,6)", 4, {0, 0, 0}},                // reads 4 and "5,6"
        {"\\yn(2,5)\r\n\\fset($f_1,1)", 2, {1, 0, 0}}, // a later line still runs
        {"\\goto(ri)\r\n\\ev(9)\r\n#Label rich\r\n\\ev(2)", 2, {0, 0, 0}},
        {"#Label top\r\n\\goto(top)\r\n\\ev(4)", 4, {0, 0, 0}},  // a label on line 0 is not found
        {"\\goto(nowhere)\r\n\\ev(6)", 6, {0, 0, 0}},
        {"\\fset($f_1,1)\r\n#Label loop\r\n\\fadd($f_1,1)\r\n\\goto(loop)", 1, {1002, 0, 0}},
    };
    StderrCapture said;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ClearScriptFlags();
        EXPECT_EQ(Side(c.script), c.result);
        for (int f = 0; f < 3; ++f) EXPECT_EQ(gScriptFlags[f], c.flags[f]) << "flag " << f + 1;
    }
    // The loop that never waits is stopped, and said.
    EXPECT_NE(said.Take().find("jumps in a loop"), std::string::npos);
}

TEST_F(ScriptRunnerTest, ComparisonsChooseTheirLabel) {
    const std::string script = "\\if($money,>=,100,rich,poor)\r\n\\ev(5)\r\n#Label richer\r\n\\ev(2)\r\n#Label poor\r\n\\ev(3)";
    gParty.gold = 150;
    EXPECT_EQ(Side(script), 2);
    gParty.gold = 99;
    EXPECT_EQ(Side(script), 3);
    EXPECT_EQ(Side("\\if(1,=>,1,a,b)\r\n\\ev(5)\r\n#Label a\r\n\\ev(2)\r\n#Label b\r\n\\ev(3)"), 3);
    EXPECT_EQ(Side("\\if(1,!=,1,a,nolabel)\r\n\\ev(5)\r\n#Label a\r\n\\ev(2)"), 5);
    gScriptFlags[1] = 8;
    EXPECT_EQ(Side("\\if($f_2,<=,$party,a,b)\r\n\\ev(5)\r\n#Label a\r\n\\ev(2)\r\n#Label b\r\n\\ev(3)"), 3);
}

TEST_F(ScriptRunnerTest, AbsentEmptyAndCutScripts) {
    // No script 1 at all, an empty text, a NUL inside: the text ends there.
    SetScript(SCRIPT_SIDE, 1, "");
    EXPECT_EQ(Run(SCRIPT_SIDE), 0);
    gEventTable.records[kEventNumber].steps[0].script1 = std::string(1, '\0');
    EXPECT_EQ(Run(SCRIPT_SIDE), 0);
    gEventTable.records[kEventNumber].steps[0].script1 = std::string("\\fset($f_1,1)\r\n\0\\ev(3)\r\n", 24);
    EXPECT_EQ(Run(SCRIPT_SIDE), 1);
    EXPECT_EQ(gScriptFlags[0], 1);
    // A step the event does not have, and a slot without an event.
    gSideEventSlots[0].cursor.step = 4;
    EXPECT_EQ(Run(SCRIPT_SIDE), 0);
    gSideEventSlots[0].cursor.step = 1;
    gSideEventSlots[0].eventNumber = 300;
    EXPECT_EQ(Run(SCRIPT_SIDE), 0);
    // "\fn" alone ends before anything runs; script 2 of the previous step.
    gSideEventSlots[0].eventNumber = kEventNumber;
    EXPECT_EQ(Side("\\fn"), 0);
    SetScript(SCRIPT_SIDE, 2, "\\ev(3)", "\\fset($f_4,4)");
    gSideEventSlots[0].previous.step = 2;
    EXPECT_EQ(Run(SCRIPT_SIDE, kVkYes, 2), 1);
    EXPECT_EQ(gScriptFlags[3], 4);
    EXPECT_EQ(IsScriptOnlyEnd(std::string("\\fn") + '\0'), 1);
    EXPECT_EQ(IsScriptOnlyEnd(std::string("\\fn\r\n\\wk") + '\0'), 0);
    EXPECT_EQ(ScriptStartsWithComeBack(std::string("\\cb(1)\r\n\\fn") + '\0'), 1);
}

// --- Commands on the party -------------------------------------------------------------

TEST_F(ScriptRunnerTest, AnswersAndChoices) {
    Member();
    EXPECT_EQ(Side("\\ms(1,行くか？)\r\n\\yn(2,3)", kVkYes), 2);
    EXPECT_TRUE(Shown("message", "行くか？"));
    EXPECT_EQ(Side("\\yn(2,3)", kVkNo), 3);
    const std::string select = "\\select(2,はい,yes,いいえ,no)\r\n\\ev(9)\r\n#Label yes\r\n\\ev(2)\r\n#Label no\r\n\\ev(3)";
    EXPECT_EQ(Side(select, kVkNo), 3);
    EXPECT_TRUE(Shown("menu", "いいえ"));
    EXPECT_EQ(Side(select, kVkYes), 2);
    // The chosen choice's label is missing: the next line; a count outside 2-4 is refused.
    EXPECT_EQ(Side("\\select(2,a,x,b,y)\r\n\\ev(9)", kVkYes), 9);
    EXPECT_EQ(Side("\\select(5,a,x,b,y)\r\n\\ev(8)", kVkYes), 8);
    EXPECT_EQ(Side("\\select(1,a,x)\r\n\\ev(8)", kVkYes), 8);
}

TEST_F(ScriptRunnerTest, MessagesNameTheirSpeakers) {
    Member(5, 50, "アル");
    Member(5, 50, "ベル");
    EXPECT_EQ(Side("\\ms(1,$nm(2)と@n行こう)\r\n\\wk"), 1);
    EXPECT_EQ(gSideScriptRunner.messageText, "ベルと\r\n行こう");
    EXPECT_EQ(Side("\\ms(9,多すぎる$nm(5))\r\n\\wk"), 1);  // an empty cast actor: narration
    EXPECT_EQ(gSideScriptRunner.messageText, "多すぎるベル");
    // The main actor away from the party: narration; a speaker out of range: no message.
    gSideEventSlots[0].people.mainActor = 30;
    EXPECT_EQ(Side("\\ms($,いない)\r\n\\wk"), 1);
    EXPECT_TRUE(Shown("message", "いない"));
    EXPECT_EQ(Side("\\ms(-5,見えない)\r\n\\wk"), 1);
    EXPECT_FALSE(Shown("message", "見えない"));
    // A message the script leaves open closes when it ends.
    EXPECT_EQ(Side("\\ms(1,またね)"), 1);
    EXPECT_TRUE(IsMessageWindowClosed());
    // A stray '@' stops the expansion; the text so far is shown.
    EXPECT_EQ(Side("\\ms(0,ここまで@xここから)\r\n\\wk"), 1);
    EXPECT_EQ(gSideScriptRunner.messageText, "ここまで");
}

TEST_F(ScriptRunnerTest, GoldExperienceAndThings) {
    Member(1);
    gParty.gold = 10;
    EXPECT_EQ(Side("\\gt(2,100)"), 1);
    EXPECT_EQ(gParty.gold, 110u);
    EXPECT_TRUE(Shown("prompt", "100Ｇを手にいれた。"));
    EXPECT_EQ(Side("\\lo(2,100000)"), 1);
    EXPECT_EQ(gParty.gold, 0u);
    gParty.gold = 0xFFFFFFF0u;
    Side("\\gt(2,100)");
    EXPECT_EQ(gParty.gold, 0xFFFFFFFFu);
    // A level-1 leader: the random part's modulus 1 x n / 2 is 0 for n 1, 0
    // and -1: no draw, and nothing negative is paid.
    gParty.gold = 50;
    for (const char* line : {"\\gt(3,1)", "\\gt(3,0)", "\\gt(3,-1)", "\\lo(3,-1)", "\\lo(3,0)"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Side(line), 1);
        EXPECT_EQ(gParty.gold, 50u);
    }
    EXPECT_EQ(Side("\\gt(6,100)"), 1);  // no such kind: nothing, and the script goes on
    EXPECT_EQ(gParty.gold, 50u);
    // Experience shown doubled at difficulty 1.
    gSlotDirectory[0].difficulty = 1;
    EXPECT_EQ(Side("\\gt(4,100)"), 1);
    EXPECT_TRUE(Shown("prompt", "200の経験値を得た。"));
    // Things of the tables go into the bag; a unique one is noted for the event.
    EXPECT_EQ(Side("\\gt(0,480)"), 1);
    EXPECT_EQ(Side("\\gt(1,12)"), 1);
    ASSERT_EQ(BeginBagList(), 2);
    EXPECT_EQ(GetItemNumber(BagListAt(0)), 480);
    EXPECT_EQ(gSideEventSlots[0].handedOut[0].number, 480);
    EXPECT_EQ(gSideEventSlots[0].handedOut[0].itemClass, 1);
    EXPECT_EQ(gSideEventSlots[0].handedOut[1].number, kNoHandedOutItem);
    EXPECT_EQ(Side("\\gt(0,500)"), 1);  // beyond the weapon table: nothing
    EXPECT_EQ(BeginBagList(), 2);
    // A full bag opens the sort screen, whose message waits for no message
    // left open by the script; giving the sort up ("いいえ", 9) ends the event.
    for (int n = 2; n < 99; ++n) AddBagItem(CreateStockItemInstance(ITEM_KIND_ITEM, 12));
    EXPECT_EQ(Side("\\ms(1,持ちきれるか)\r\n\\gt(1,12)\r\n\\ev(5)", kVkClose), 0);
    EXPECT_EQ(BeginBagList(), 99);
    while (BeginBagList() > 2) RemoveBagItem(BagListAt(2));
    EXPECT_EQ(Side("\\lo(1,12)"), 1);
    EXPECT_EQ(BeginBagList(), 1);
    EXPECT_EQ(Side("\\lo(0,480)"), 1);
    EXPECT_EQ(BeginBagList(), 0);
    EXPECT_EQ(gSideEventSlots[0].handedOut[0].number, kNoHandedOutItem);
    // The scenario never treats a thing as unique: a new instance every time.
    EXPECT_EQ(Scenario("\\gt(0,480)\r\n\\gt(0,480)"), 1);
    ASSERT_EQ(BeginBagList(), 2);
    EXPECT_NE(BagListAt(0), BagListAt(1));
}

TEST_F(ScriptRunnerTest, RandomGoldAndLevelExperienceFollowTheirFormulas) {
    Member(10);
    // l = 10, n = 4: rand() mod (1000 x 4 / 2) + 4 x (11^4 / 2000) =
    // rand() mod 2000 + 4 x 7.
    SRand(31);
    const int draw = Rand();
    SRand(31);
    EXPECT_EQ(RandomGoldAmount(4), draw % 2000 + 28);
    // (l + 1)^2 x n / 5 = 121 x 5 / 5.
    EXPECT_EQ(LevelExperienceAmount(5), 121);
    EXPECT_EQ(LevelExperienceAmount(3), 72);  // 363 / 5, truncated
}

TEST_F(ScriptRunnerTest, ConditionsHpAndMp) {
    CharaRecord* one = Member(5, 50);
    Member(5, 50);
    const struct {
        const char* script;
        int hp;
        int mp;
        uint16_t conditions;
    } cases[] = {
        {"\\st(1,11)", 45, 60, 0},
        {"\\st(1,10)", 70, 60, 0},   // + max(200 / 10, 1)
        {"\\st(1,9)", 20, 60, 0},
        {"\\st(1,12)", 50, 75, 0},
        {"\\st(1,13)", 50, 54, 0},
        {"\\st(1,2)", 50, 60, COND_POISON},
        {"\\st(1,8)", 50, 60, COND_STONE},
        {"\\st(3,2)", 50, 60, 0},    // no third member
        {"\\st(1,15)", 50, 60, 0},   // no such code
        {"\\st(0,2)", 50, 60, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        one->curStats[STAT_HP] = 50;
        one->curStats[STAT_MP] = 60;
        one->conditions = 0;
        std::memset(one->condTurns, 0, sizeof one->condTurns);
        EXPECT_EQ(Side(c.script), 1);
        EXPECT_EQ(one->curStats[STAT_HP], c.hp);
        EXPECT_EQ(one->curStats[STAT_MP], c.mp);
        EXPECT_EQ(one->conditions, c.conditions);
    }
    // A place without a record gives 4 x -1 turns: at least one.
    one->conditions = 0;
    Side("\\st(1,2)");
    EXPECT_EQ(one->condTurns[ConditionTurnIndex(COND_POISON)], 1);
    // Knocked out: no HP, dead and dying, asleep.
    Side("\\st(1,14)");
    EXPECT_EQ(one->curStats[STAT_HP], 0);
    EXPECT_TRUE(one->conditions & COND_DEAD);
    EXPECT_TRUE(one->conditions & COND_SLEEP);
}

TEST_F(ScriptRunnerTest, AffinitiesMeasuresAndScans) {
    CharaRecord* one = Member(4);
    CharaRecord* two = Member(10);
    two->curStats[STAT_HP] = 150;
    EXPECT_EQ(Side("\\de(1,2,15)"), 1);
    EXPECT_EQ(GetRosterAffinity(0, 1), 115);
    EXPECT_EQ(gScriptFlags[7], 115);
    for (const char* line : {"\\de(0,1,5)", "\\de(1,3,5)", "\\de($,1,5)", "\\de(-2,1,5)"}) {
        SCOPED_TRACE(line);
        gScriptFlags[7] = -1;
        Side(line);
        EXPECT_EQ(gScriptFlags[7], -1);
    }
    EXPECT_EQ(GetRosterAffinity(0, 1), 115);

    Side("\\char_status($f_1,2,18)\r\n\\char_status($f_2,2,4)\r\n\\char_status($f_3,2,11)");
    EXPECT_EQ(gScriptFlags[0], 10);
    EXPECT_EQ(gScriptFlags[1], 15);   // 150 / 10
    EXPECT_EQ(gScriptFlags[2], 150);
    one->templ.level = 0;             // a level of 0 divides by 1
    Side("\\char_status($f_1,1,4)");
    EXPECT_EQ(gScriptFlags[0], 50);
    ClearScriptFlags();
    Side("\\char_status($f_1,3,18)\r\n\\char_status($f_2,1,19)");  // nobody; no such measure
    EXPECT_EQ(gScriptFlags[0], 0);
    EXPECT_EQ(gScriptFlags[1], 0);

    // Any member of level 5 or more: the second, flag 8 its number.
    Side("\\if_scan($f_1,18,0,>=,5)");
    EXPECT_EQ(gScriptFlags[0], 1);
    EXPECT_EQ(gScriptFlags[7], 2);
    Side("\\if_scan($f_1,18,1,>=,5)");
    EXPECT_EQ(gScriptFlags[0], 0);
    gScriptFlags[0] = gScriptFlags[7] = 9;
    Side("\\if_scan($f_1,18,3,>=,5)");  // beyond the party: both 0
    EXPECT_EQ(gScriptFlags[0], 0);
    EXPECT_EQ(gScriptFlags[7], 0);
    gScriptFlags[0] = gScriptFlags[7] = 9;
    Side("\\if_scan($f_1,99,0,>=,5)");  // an unknown measure sets nothing
    EXPECT_EQ(gScriptFlags[0], 9);
    // Measure 4 is HP / level on the side, maximum HP / level in a scenario.
    Side("\\if_scan($f_1,4,2,=,15)");
    EXPECT_EQ(gScriptFlags[0], 1);
    Scenario("\\if_scan($f_1,4,2,=,20)");
    EXPECT_EQ(gEventSlots[0].bankF[0], 1);
    // Things: carried by the second member.
    const int32_t sword = CreateItemInstance(ITEM_KIND_WEAPON, 40, ITEM_STATE_EQUIPMENT, 0);
    GetPartyChara(1)->equip[0] = sword;
    Side("\\if_scan($f_1,19,0,=,40)");
    EXPECT_EQ(gScriptFlags[0], 1);
    EXPECT_EQ(gScriptFlags[7], 2);
    Side("\\if_scan($f_1,19,1,=,40)");
    EXPECT_EQ(gScriptFlags[0], 0);
    Side("\\if_scan($f_1,19,0,=,41)");
    EXPECT_EQ(gScriptFlags[0], 0);
    EXPECT_EQ(gScriptFlags[7], 0);
}

TEST_F(ScriptRunnerTest, MembersWhoAreNotThereChangeNothing) {
    Member();
    Member();
    EventPeople& people = gSideEventSlots[0].people;
    // \by of the absent main actor, \re beyond the party, \by of a party of
    // one, \ef from a unit beyond 21, \eset of an event outside 0-299.
    people.mainActor = 30;
    EXPECT_EQ(Side("\\by($)\r\n\\re(9)\r\n\\re(0)\r\n\\ef(1,22,1)\r\n\\eset(300)\r\n\\eset(-1)"), 1);
    EXPECT_EQ(CountPartyMembers(), 2);
    EXPECT_EQ(people.joinerFlag, -1);
    EXPECT_EQ(gPendingSideEvent, -1);
    // Over a facility, \by takes the member out of the party at once.
    people.mainActor = -1;
    EXPECT_EQ(Side("\\by(5)"), 1);  // capped to the last member
    EXPECT_EQ(CountPartyMembers(), 1);
    EXPECT_EQ(people.joinerFlag, 1);
    EXPECT_EQ(GetRosterEntry(1)->state, ROSTER_GONE);
    EXPECT_EQ(Side("\\by(1)"), 1);  // the last member stays
    EXPECT_EQ(CountPartyMembers(), 1);
    // \eset names the next event and gives the slot one more draw.
    EXPECT_EQ(Side("\\eset(12)"), 1);
    EXPECT_EQ(gPendingSideEvent, 12);
    EXPECT_EQ(gSideEventSlots[0].drawCredit, 1);
    EXPECT_EQ(Scenario("\\eset(13)"), 1);
    EXPECT_EQ(gPendingSideEvent, 12);
}

TEST_F(ScriptRunnerTest, HeldActorsLettersAndRecruits) {
    Member(5, 50, "アル");
    cast_.actors[0].kind = 1;
    cast_.actors[0].record.serial = 555;
    StoreCp932Field(cast_.actors[0].record.personalName, kCharaNameSize, "ゾラ");
    EXPECT_EQ(Side("\\np(1)"), 1);
    const HeldActor& held = gSideEventSlots[0].people.held[0];
    EXPECT_NE(held.refId, -1);
    EXPECT_EQ(held.step, 1);
    EXPECT_EQ(held.actor, 1);
    EXPECT_EQ(CountRosterRefs(), 1);
    EXPECT_EQ(Side("\\np(6)"), 1);  // no sixth actor
    EXPECT_EQ(CountRosterRefs(), 1);

    const size_t letters = gLetterBook.letters.size();
    EXPECT_EQ(Side("\\lt(ゾーラ,お元気で@nまた会おう)", kVkClose), 1);
    ASSERT_EQ(gLetterBook.letters.size(), letters + 1);
    const LetterRecord& letter = gLetterBook.letters.back();
    // From the sender to the leader, whom a sender of the polite manner
    // calls "アルさん": the letter is headed to the leader and signed by
    // the sender.
    EXPECT_EQ(Cp932FieldText(letter.sender, sizeof letter.sender), "ゾーラ");
    EXPECT_EQ(Cp932FieldText(letter.addressee, sizeof letter.addressee), "アル");
    EXPECT_EQ(Cp932FieldText(letter.honorific, sizeof letter.honorific), "さん");
    EXPECT_EQ(Cp932FieldText(letter.body, sizeof letter.body), "お元気で\r\nまた会おう");
    EXPECT_NE(FindKeptLetter(letter.id), nullptr);
    EXPECT_TRUE(Shown("letter", "アルさんへ"));
    EXPECT_TRUE(Shown("letter", "ゾーラより"));
    EXPECT_FALSE(Shown("letter", "ゾーラさんへ"));
    // $nm(m) beyond the party names the last member.
    EXPECT_EQ(Side("\\lt($nm(3),よろしく)", kVkClose), 1);
    const LetterRecord& second = gLetterBook.letters.back();
    EXPECT_EQ(Cp932FieldText(second.sender, sizeof second.sender), "アル");
    EXPECT_EQ(Side("\\lt(zora,x)", kVkClose), 1);  // a half-width sender: no letter
    EXPECT_EQ(gLetterBook.letters.size(), letters + 2);

    // The actor joins: a roster entry is made and it is in the party.
    EXPECT_EQ(Side("\\pt(1,4,5)", kVkYes), 4);
    EXPECT_EQ(CountPartyMembers(), 2);
    EXPECT_EQ(Cp932FieldText(GetPartyChara(1)->personalName, kCharaNameSize), "ゾラ");
    EXPECT_EQ(Side("\\pt(2,4,5)", kVkYes), 5);  // an empty actor is never asked
    EXPECT_EQ(Side("\\pt(1,4,5)", kVkNo), 5);
}

// A book that writes no more letters: \lt writes none, keeps none (no -1
// that a save would write and its load refuse) and shows none.
TEST_F(ScriptRunnerTest, ALetterTheBookCannotWriteIsNeitherKeptNorShown) {
    Member(5, 50, "アル");
    for (const int32_t next : {kLetterIdLimit - 1, kLetterIdLimit}) {
        SCOPED_TRACE(next);
        gLetterBook = LetterBook{};
        gLetterBook.nextId = next;
        EXPECT_EQ(Side("\\lt(ゾーラ,お元気で)", kVkClose), 1);
        EXPECT_TRUE(gLetterBook.letters.empty());
        EXPECT_TRUE(gLetterBook.kept.empty());
        EXPECT_FALSE(Shown("menu", "閉じる"));
    }
    gLetterBook = LetterBook{};
}

// --- The staged scene ---------------------------------------------------------------------

TEST_F(ScriptRunnerTest, ABattleOnTheStagedScene) {
    Member();
    SetOccurrence(SCRIPT_SIDE, kAnywhere);
    cast_.actors[0].kind = 1;
    cast_.actors[0].record.templ.type = 120;
    const struct {
        int choice;
        int result;
    } cases[] = {{1, 3}, {2, 4}, {3, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        gDirectorBattleChoice = c.choice;
        gGameOverFlag = 0;
        EXPECT_EQ(Side("\\bt(3,4)"), c.result);
        EXPECT_EQ(GetEnemyGroupCount(), 0);  // the scene group is gone
        EXPECT_EQ(gCurrentScene, SCENE_FIELD);
        EXPECT_FALSE(IsFieldSceneDirectorRunning());
    }
    // A message still open when the battle begins is closed first.
    gDirectorBattleChoice = 1;
    EXPECT_EQ(Side("\\ms(0,来たな)\r\n\\bt(3,4)"), 3);
    // Over a facility nothing is staged: the battle cannot be fought.
    SetOccurrence(SCRIPT_SIDE, kInn);
    EXPECT_EQ(Side("\\bt(3,4)"), -1);
}

// A battle has the scene rebuilt for the next command only: once the
// director has answered that command, the runner clears the request.
TEST_F(ScriptRunnerTest, OnlyTheCommandAfterABattleRebuildsTheScene) {
    SetOccurrence(SCRIPT_SIDE, kAnywhere);
    cast_.actors[0].kind = 1;
    cast_.actors[0].record.templ.type = 120;
    const struct {
        const char* script;
        int rebuild;  // the request's flag once the step has ended
    } cases[] = {
        {"\\bt(4,5)", 1},
        {"\\bt(4,5)\r\n\\by(3)", 0},
        {"\\bt(4,5)\r\n\\by(3)\r\n\\by(2)", 0},
        {"\\bt(4,5)\r\n\\by(3)\r\n\\bt(4,5)", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ResetParty();
        Member(5, 50, "アル");
        Member(5, 50, "ベル");
        Member(5, 50, "セラ");
        EXPECT_EQ(Side(c.script), 4);
        EXPECT_EQ(gSideScriptRunner.scene.rebuild, c.rebuild);
        EXPECT_FALSE(IsFieldSceneDirectorRunning());
    }
}

// A loop runs to its end however long it takes: a counted loop of twelve
// effects (some 900 frames), one of four gifts to a player who takes 400
// frames to read each "…を手にいれた。" (a gift waits for the player, but
// says nothing of its own to him), and one that waits for the player 1,050
// times. Each gift is given, the script ends on its own last line, and
// nothing is said of a loop.
TEST_F(ScriptRunnerTest, ALoopRunsToItsEndHoweverLongItTakes) {
    Member();
    SetOccurrence(SCRIPT_SIDE, kAnywhere);
    const std::string counted = "\\fset($f_1,0)\r\n#Label loop\r\n\\fadd($f_1,1)\r\n";
    const struct {
        const char* what;
        std::string script;
        int pace;    // frames between two presses of Enter
        int rounds;  // times round the loop
        unsigned gold;
    } cases[] = {
        {"twelve effects", counted + "\\ef(8,1,1)\r\n\\if($f_1,<,12,loop,out)\r\n#Label out\r\n\\ev(3)", 6, 12, 0},
        {"four gifts, read slowly", counted + "\\gt(2,10)\r\n\\if($f_1,<,4,loop,out)\r\n#Label out\r\n\\ev(3)", 400, 4,
         40},
        // More rounds than a loop may jump within one frame.
        {"1,050 confirmations", counted + "\\wk\r\n\\if($f_1,<,1050,loop,out)\r\n#Label out\r\n\\ev(3)", 3, 1050, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearScriptFlags();
        gParty.gold = 0;
        pace_ = c.pace;
        StderrCapture said;
        EXPECT_EQ(Side(c.script), 3);
        EXPECT_EQ(gScriptFlags[0], c.rounds);
        EXPECT_EQ(gParty.gold, c.gold);
        EXPECT_GT(framesRun_, 600) << "longer than ten seconds";
        EXPECT_EQ(said.Take(), "");
    }
    const std::string log = ReadFileText(logPath_), gift = "prompt: " + Cp932ToUtf8("10Ｇを手にいれた。");
    size_t prompts = 0;
    for (size_t at = log.find(gift); at != std::string::npos; at = log.find(gift, at + 1)) ++prompts;
    EXPECT_EQ(prompts, 4u);
}

TEST_F(ScriptRunnerTest, AStagedMemberLeavesThroughTheDirector) {
    Member(5, 50, "アル");
    Member(5, 50, "ベル");
    SetOccurrence(SCRIPT_SIDE, kAnywhere);
    EXPECT_EQ(Side("\\by(2)\r\n\\ev(2)"), 2);
    EXPECT_EQ(CountPartyMembers(), 1);
    EXPECT_EQ(gSideEventSlots[0].people.joinerFlag, 1);
    EXPECT_EQ(Cp932FieldText(gSideEventSlots[0].people.joiner.personalName, kCharaNameSize), "ベル");
    // The last member neither goes over to the scene nor leaves with a
    // story change: the party always keeps one.
    cast_.actors[0].kind = 13;
    EXPECT_EQ(Side("\\re(1)"), 1);
    EXPECT_EQ(CountPartyMembers(), 1);
    EXPECT_EQ(cast_.actors[0].record.serial, GetPartyChara(0)->serial);  // the copy is still made
    GetRosterEntry(0)->state = ROSTER_ACTIVE;
    SetOccurrence(SCRIPT_SCENARIO, kAnywhere);
    EXPECT_EQ(Scenario("\\ch_prm(8,1)"), 1);  // code 8 is roster entry 1, not in the party: nothing
    GetRosterEntry(2)->state = ROSTER_ACTIVE;
    RemovePartyMember(0);
    AddPartyMember(0, 2);
    EXPECT_EQ(Scenario("\\ch_prm(0,1)"), 1);
    EXPECT_EQ(CountPartyMembers(), 1);
}

// --- The scenario's own commands -----------------------------------------------------------

TEST_F(ScriptRunnerTest, ScenarioFlagsEvidenceAndOtherSlots) {
    Member();
    EventSlot& slot = gEventSlots[0];
    EXPECT_EQ(Scenario("\\fset($e___3,5)\r\n\\fset(105,7)\r\n\\fset($g___1,$e___3)\r\n\\fset($f_2,9)"), 1);
    EXPECT_EQ(slot.bankE[2], 5);
    EXPECT_EQ(slot.bankE[4], 7);
    EXPECT_EQ(slot.bankG[0], 5);
    EXPECT_EQ(slot.bankF[1], 9);
    EXPECT_EQ(gScriptFlags[1], 0);  // the side flags are not the scenario's

    EXPECT_EQ(Scenario("\\evi_get(3)\r\n\\evi_chk(3)"), 1);
    EXPECT_EQ(gEvidenceStates[2], 1);
    EXPECT_EQ(slot.bankF[7], 1);
    EXPECT_EQ(Scenario("\\evi_los(3)\r\n\\evi_chk(3)\r\n\\evi_get(17)\r\n\\evi_get(0)"), 1);
    EXPECT_EQ(gEvidenceStates[2], 2);
    EXPECT_EQ(slot.bankF[7], 0);

    // Other slots' steps: slot k - 1 (1-4), k + 3, slot 8; a step the line
    // lacks, a step of 100 or more or a slot outside 0-8 does nothing.
    EXPECT_EQ(Scenario("\\ap_ev(2,5)\r\n\\ms_ev(3)"), 1);
    EXPECT_EQ(gEventSlots[1].request, 105);
    EXPECT_EQ(gEventSlots[8].request, 103);
    gEventSlots[1].request = 0;
    EXPECT_EQ(Scenario("\\ap_ev(2,7)\r\n\\ap_ev(2,100)\r\n\\ap_ev(9,1)\r\n\\ms_ev(0)\r\n\\ac_ev(1,1)"), 1);
    EXPECT_EQ(gEventSlots[1].request, 0);
    EXPECT_EQ(gEventSlots[4].request, 0);  // slot 4 has no line

    EXPECT_EQ(Scenario("\\epi_msg(3)"), 1);
    EXPECT_EQ(gEpilogueTextNumber, 2);
}

TEST_F(ScriptRunnerTest, StoryCharactersAndStats) {
    CharaRecord* one = Member();
    GetRosterEntry(2)->state = ROSTER_WAITING;
    GetRosterEntry(2)->subState = 2;
    EXPECT_EQ(Scenario("\\ch_prm(13,1)\r\n\\ch_prm(0,15)\r\n\\ch_prm(-1,0)"), 1);
    EXPECT_EQ(GetRosterEntry(2)->state, ROSTER_WAITING);
    // Waiting code 0 joins (roster index 2).
    EXPECT_EQ(Scenario("\\ch_prm(0,7)"), 1);
    EXPECT_EQ(FindPartySlot(2), 1u);
    EXPECT_EQ(GetRosterEntry(2)->state, ROSTER_ACTIVE);
    // ...and leaves again with change 1.
    EXPECT_EQ(Scenario("\\ch_prm(0,1)"), 1);
    EXPECT_EQ(FindPartySlot(2), kPartySlotEmpty);
    EXPECT_EQ(GetRosterEntry(2)->state, ROSTER_TRAVEL);
    EXPECT_EQ(GetRosterEntry(2)->subState, 1);

    EXPECT_EQ(Scenario("\\prm_set(1200,1,3)\r\n\\prm_set(-5,1,4)\r\n\\prm_set(80,7,3)"), 1);
    EXPECT_EQ(one->baseStats[STAT_STRENGTH], 999);
    EXPECT_EQ(one->baseStats[STAT_CHARM], 0);
    EXPECT_EQ(Scenario("\\warp(12)\r\n\\warp(-1)\r\n\\twn_rin(1,9)\r\n\\twn_rvl(5,1)"), 1);
    EXPECT_EQ(gEventSlots[0].request, 0);
}

TEST_F(ScriptRunnerTest, WarpGoesOneCellInwardOfTheLink) {
    // Code 4 is the pair (world index 1, world index 2): the party stands one
    // cell inward of world 2's north link toward world 3 (1-based) and the
    // slot asks for the switch to world index 1.
    const WorldPlan saved = gWorldPlan;
    WorldLink& link = gWorldPlan.worlds[1].links[LINK_NORTH];
    link.partner = 3;
    link.kind = 2;
    link.x = 10;
    link.y = 0;
    EXPECT_EQ(Scenario("\\warp(4)"), 1);
    EXPECT_EQ(gFieldState.overlandX, 10);
    EXPECT_EQ(gFieldState.overlandY, 1);
    EXPECT_EQ(gEventSlots[0].request, 201);
    // A link of kind 4 stands inside the map: the party stands on it.
    gEventSlots[0].request = 0;
    link.kind = 4;
    EXPECT_EQ(Scenario("\\warp(4)"), 1);
    EXPECT_EQ(gFieldState.overlandY, 0);
    // No link toward that world: nothing moves.
    gEventSlots[0].request = 0;
    EXPECT_EQ(Scenario("\\warp(3)"), 1);
    EXPECT_EQ(gEventSlots[0].request, 0);
    gWorldPlan = saved;
}

// $dr_ar(s) tells the way from the capital to the cell of step s, a step of
// the land: only when the step's marker stands on the world map, and in the
// capital's own world, has it a cell the capital's map can point at. The
// capital (world 0) stands at (20, 20); the marker at (23, 18): dx 3, dy -2,
// ax 3, ay 2: from 12 (北) down one for 2 < 12 and one for 4 < 9, not for
// 6 < 6: 10, 北東. The marker never placed is the slot's reset one (-1, -1),
// which would read 北西; one in a town, or on the map of another world,
// at (23, 18) would read 北東.
TEST(StepDirectionTest, OnlyAStepOnTheCapitalsMapHasADirection) {
    const std::vector<TownRecord> savedTowns = gWorld.towns;
    const EventSlot savedSlot = gEventSlots[0];
    gWorld.towns.assign(1, TownRecord{});
    TownRecord& capital = gWorld.towns[0];
    capital.type = TOWN_CAPITAL;
    capital.world = 0;
    capital.x = 20;
    capital.y = 20;
    const struct {
        const char* what;
        int worldNumber, fieldKind, x, y;
        const char* said;
    } kCases[] = {
        {"on the capital's map", 1, FIELD_OVERLAND, 23, 18, "北東"},
        {"never placed", 1, -1, -1, -1, ""},
        {"placed in a town", 1, FIELD_TOWN, 23, 18, ""},
        {"on another world's map", 2, FIELD_OVERLAND, 23, 18, ""},
    };
    for (const auto& c : kCases) {
        for (auto& line : gScenarioSummary.lists) line.clear();
        SinaGroup group;
        group.steps.resize(1);
        group.steps[0].fields.locationKind = 1;  // a step of the land
        group.steps[0].fields.occurrence = 3;
        group.steps[0].fields.worldNumber = static_cast<uint16_t>(c.worldNumber);
        group.steps[0].fields.areaNumber = 1;
        gScenarioSummary.lists[0].push_back(group);
        EventStepMarker& marker = gEventSlots[0].markers[0];
        marker.fieldKind = c.fieldKind;
        marker.x = c.x;
        marker.y = c.y;
        std::string out;
        EXPECT_EQ(ExpandEventSlotText(0, 1, "$dr_ar(1)の方角)", &out), 1) << c.what;
        EXPECT_EQ(Cp932ToUtf8(out), Cp932ToUtf8(std::string(c.said) + "の方角")) << c.what;
    }
    for (auto& line : gScenarioSummary.lists) line.clear();
    gEventSlots[0] = savedSlot;
    gWorld.towns = savedTowns;
}

// The unit an \ef "who" number names: 0 unit 0, 1-10 unit w - 1, above 10
// unit w - 6 (so 10 is the fifth cast actor's slot 9, and 11 the first
// opponent slot 5 again); nothing past the sixteenth unit, and nothing for
// a negative number but -1, which names only a fallen main actor (none
// here).
TEST(ScriptEffectUnitTest, EachWhoNumberNamesItsUnit) {
    const struct {
        int who, unit;
    } cases[] = {{0, 0},   {1, 0},   {5, 4},   {6, 5},   {9, 8},  {10, 9},  {11, 5},
                 {12, 6},  {15, 9},  {16, 10}, {21, 15}, {22, -1}, {-1, -1}, {-2, -1}};
    for (const auto& c : cases) EXPECT_EQ(ScriptEffectUnit(c.who, nullptr), c.unit) << "who " << c.who;
}

}  // namespace
