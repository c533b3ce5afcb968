// Every script the data generator writes, run by the game's own runners to
// its end: the side events of the generated Data/Event.dat over a world of
// the first sample scenario, and each sample scenario's event lines over a
// world built from that scenario. The party of three answers yes to one
// script and no to the next, so both ways of the questions are taken, and
// the scenes' battles are won, lost or left undecided in turn. Each
// script must end within a bound of frames and hand back 0, -1 or a step its
// event has (script 2 of a step: any result), leaving no scene behind. An
// errand asked at the capital's inn or temple is played there through the
// slot's task, and the party comes back through that door while it waits
// elsewhere. The story's foe is shown at its lair with the numbers it
// fights with from its first frame there.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "battle/battle_request.h"
#include "events/event_placement.h"
#include "events/event_records.h"
#include "events/event_slot_common.h"
#include "events/event_slots.h"
#include "events/field_triggers.h"
#include "events/script_runner.h"
#include "events/side_slots.h"
#include "field/enemy_groups.h"
#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/new_game_roster.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/slot_directory.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/text_log.h"
#include "town/facilities.h"
#include "town/facility_modes.h"
#include "town/facility_visit.h"
#include "ui/hud_bars.h"
#include "ui/message_window.h"
#include "ui/prompt_window.h"
#include "support/test_support.h"
#include "ui/menu_fixture.h"
#include "worldgen/event_table.h"
#include "gendata/scenario_data.h"
#include "worldgen/place_records.h"
#include "worldgen/world_fixture.h"
#include "worldgen/world_generator.h"

namespace {

// The slot stands where the step happens, as the step's own fields say.
void PlaceSlotAt(EventSlot* slot, const SinaEventEntry& entry) {
    slot->cursor.world = entry.fields.worldNumber;
    slot->cursor.area = entry.fields.areaNumber;
    slot->cursor.locationKind = entry.fields.locationKind;
    slot->cursor.dungeon = entry.fields.dungeonNumber;
    slot->cursor.occurrence = entry.fields.occurrence;
}

constexpr int kFrameLimit = 6000;
constexpr int kKeypad1 = 97;
constexpr int kVkLetterClose = 105;  // keypad 9
constexpr int kKeypad2 = 98;
constexpr int kMonsterType = 120;

class SampleScriptsTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        ASSERT_TRUE(root_.Ready());
        savedGame_ = gGame;
        ASSERT_EQ(LoadCharaTemplates(), 1);
        LoadItemTables();
        AllocEventTable(&gEventTable, kEventRecordCount);
        ASSERT_EQ(ReadEventTable(&gEventTable, kEventRecordCount), 1);
        ClearSlotDirEntry(0, 0);
        gSlotDirectory[0].difficulty = 2;
        gDirectorBattleChoice = 1;
    }
    void TearDown() override {
        KillAllTasks();
        ResetParty();
        FreeRoster();
        ClearEnemyGroups();
        FreeEventTable(&gEventTable);
        FreeItemTables();
        FreeCharaTemplates();
        FreeGeneratedWorlds();
        gScenarioSummary = ScenarioEvents{};
        gDirectorBattleChoice = 0;
        ClearSlotDirEntry(0, 0);
        gGame = savedGame_;
        gFieldState = FieldState{};
        MenuTest::TearDown();
    }

    // The world of sample scenario n, with a fresh game record over it.
    void BuildWorld(int scenario) {
        FreeGeneratedWorlds();
        ASSERT_TRUE(BuildSampleWorld(Request(scenario, 2, "0123456789")));
        gGame.inputMode = 1;
        gGame.messageSpeed = 4;
        gGame.autoSave = 0;
        gGame.saveSlot = -1;  // nothing is written beside a slot
        gGame.clock = 1234;
    }

    // Before each script: three members of the hero's template, some gold,
    // an empty bag, fresh event records and flags, the field on the
    // overland map.
    void FreshParty() {
        ResetParty();
        FreeRoster();
        AllocRoster();
        for (int m = 0; m < 3; ++m) {
            GetRosterEntry(m)->state = ROSTER_ACTIVE;
            InitCharaFromTemplate(GetRosterChara(m), kHeroCharaType, 0);
            AddPartyMember(m, m);
        }
        gParty.gold = 1000;
        while (BeginBagList() > 0) RemoveBagItem(BagListAt(0));
        ClearEnemyGroups();
        ResetEventRecords();
        ClearScriptFlags();
        gPendingSideEvent = -1;
        gFieldState = FieldState{};
        gFieldState.fieldKind = FIELD_OVERLAND;
        gCurrentScene = SCENE_FIELD;
        gGameOverFlag = 0;
    }

    // The cast the slot builds from a step's actor entries: a monster of the
    // sample templates stands for each actor the step names.
    template <typename ActorEntry>
    static SideEventCast CastOf(const ActorEntry (&actors)[5]) {
        SideEventCast cast{};
        for (int i = 0; i < 5; ++i) {
            cast.actors[i].kind = actors[i].kind == 255 ? -1 : actors[i].kind;
            if (actors[i].kind != 0 && actors[i].kind != 255)
                InitCharaFromTemplate(&cast.actors[i].record, kMonsterType, 0);
        }
        return cast;
    }

    // Runs the script in a task, letting go of Enter, of the answer and now
    // and then of keypad 9 (a letter's "閉じる") in turn; a battle is won, lost or left undecided by turns. The result,
    // or -99 when the script did not end in time.
    int RunToEnd(bool scenario, int which, SideEventCast cast, int answer, int resume = 0,
                 const std::function<void()>& eachFrame = nullptr) {
        gDirectorBattleChoice = 1 + runs_ % 3;
        struct Job {
            bool scenario;
            int which;
            SideEventCast cast;
            int resume;
            int result = -99;
            int done = 0;
        } job{scenario, which, cast, resume};
        auto body = [](void* a) {
            Job* j = static_cast<Job*>(a);
            j->result = j->scenario ? RunEventStep(j->which, 0, &j->cast, j->resume)
                                    : RunSideEventStep(&j->cast, 0, j->which, j->resume);
        };
        EXPECT_EQ(SpawnTask(body, &job, [](void* a) { static_cast<Job*>(a)->done = 1; }, &job), 1);
        for (int frame = 0; frame < kFrameLimit && !job.done; ++frame) {
            if (frame % 6 == 2) Release({kVkEnter});
            else if (frame % 6 == 5) Release({answer});
            else if (frame % 12 == 3) Release({kVkLetterClose});
            else Idle();
            RunTaskRound();
            if (eachFrame) eachFrame();
        }
        if (!job.done) {
            KillAllTasks();
            ResetTasks();
            return -99;
        }
        return job.result;
    }

    // The result is one the slot can act on, and the scene is gone.
    static void ExpectSoundEnd(int result, int which, int steps, const std::string& where) {
        EXPECT_NE(result, -99) << where << ": did not end within " << kFrameLimit << " frames";
        if (which == 1 && result != -99) {
            EXPECT_TRUE(result >= -1 && result <= steps) << where << ": result " << result << " of " << steps;
        }
        EXPECT_EQ(GetEnemyGroupCount(), 0) << where << ": the scene's group stayed";
        EXPECT_EQ(gCurrentScene, SCENE_FIELD) << where;
    }

    TempDir dir_;
    CopiedGameRoot root_{dir_ / "game"};
    GameRecord savedGame_;
    int runs_ = 0;
};

TEST_F(SampleScriptsTest, EverySideEventScriptRunsToItsEnd) {
    BuildWorld(0);
    for (int e = 0; e < kEventRecordCount; ++e) {
        const EventRecord& record = gEventTable.records[static_cast<size_t>(e)];
        const int steps = record.head.stepCount;
        ASSERT_TRUE(steps >= 0 && steps <= kEventStepCount) << "event " << e;  // 0: never drawn
        for (int s = 1; s <= steps; ++s) {
            const EventEntry& step = record.steps[static_cast<size_t>(s - 1)];
            for (int which : {1, 2}) {
                if (which == 2 && step.script2.empty()) continue;
                FreshParty();
                SideEventSlot& slot = gSideEventSlots[0];
                slot.eventNumber = e;
                slot.state = 2;
                SideStepCursor& cursor = which == 1 ? slot.cursor : slot.previous;
                cursor.step = s;
                cursor.area = step.fields.areaNumber;
                cursor.locationKind = step.fields.locationKind;
                cursor.occurrence = step.fields.occurrence;
                const int answer = runs_++ % 2 ? kKeypad2 : kKeypad1;
                int result = RunToEnd(false, which, CastOf(step.fields.actors), answer);
                // An answer that leads to a linked step goes on at once in
                // the scene of the question, as the slot's task does.
                if (which == 1 && result >= 1 && result <= steps) {
                    const EventStepFields& next = record.steps[static_cast<size_t>(result - 1)].fields;
                    if (next.locationKind == 7 && next.occurrence == 18 && next.conditionKind == 0) {
                        cursor.step = result;
                        result = RunToEnd(false, 1, CastOf(next.actors), answer, 1);
                    }
                }
                ExpectSoundEnd(result, which, steps,
                               "event " + std::to_string(e) + " step " + std::to_string(s) + " script " +
                                   std::to_string(which));
                if (HasFailure()) return;
            }
        }
    }
}

// Every errand asked in the capital, at its inn, its temple or on entering
// it, played where it is asked through the slot's own task: the party
// takes it, and the errand waits at its next step elsewhere. Coming back
// through the door of the inn or the temple (the inn for an errand asked
// on entering), the party finds it as it always is: nothing of the errand
// is said or run there, nor on the street when it steps out (where the
// field raises the trigger of entering), and the facility's own menu waits
// until the party chooses to leave.
TEST_F(SampleScriptsTest, TheDoorWhereAnErrandWasAskedLeadsToItsMenuWhileTheErrandWaitsElsewhere) {
    constexpr int kEntering = 4, kInn = 6, kTemple = 9;
    BuildWorld(0);
    const int capital = TownIndexById(1);
    ASSERT_GE(capital, 0);
    StartSideEventSlotTasks();
    std::set<int> played;
    for (int e = 0; e < kEventRecordCount; ++e) {
        const EventRecord& record = gEventTable.records[static_cast<size_t>(e)];
        const EventStepFields& first = record.steps[0].fields;
        if (record.head.stepCount < 2 || first.areaNumber != 1 || first.locationKind != 3 ||
            (first.occurrence != kEntering && first.occurrence != kInn && first.occurrence != kTemple))
            continue;
        SCOPED_TRACE("event " + std::to_string(e));
        FreshParty();
        gFieldState.fieldKind = FIELD_TOWN;
        gFieldState.townIndex = capital;
        ClearAllSideEventSlots();
        SideEventSlot& slot = gSideEventSlots[0];
        slot.eventNumber = e;
        gUsedSideEvents[0] = e;
        SetUpSideEvent(0);
        slot.state = 1;
        for (int frame = 0; frame < 10 && slot.state != 2; ++frame) {
            Idle();
            RunTaskRound();
        }
        ASSERT_EQ(slot.cursor.step, 1);
        // The party steps through the door of the inn or the temple, and
        // stays for some frames, a key let go of now and then: whether the
        // visit had ended by then. (The request outlives the test: a visit
        // still running at its end is ended by the tear-down.)
        static FacilityRequest request;
        auto enter = [&] {
            gCurrentScene = SCENE_SUBSCREEN;
            request = {first.occurrence == kTemple ? FAC_TEMPLE : FAC_INN, 1};
            if (first.occurrence == kTemple)
                StartTempleVisit(&request);
            else
                StartInnVisit(&request);
        };
        int requests = 0;
        auto stay = [&](const std::function<int(int)>& keyAt, int frames) {
            for (int frame = 0; frame < frames && (request.running || !RunHeldSideEvents()); ++frame) {
                const int key = keyAt(frame);
                if (key)
                    Release({key});
                else
                    Idle();
                RunTaskRound();
                TakeSounds();
                if (slot.request != 0) ++requests;
            }
            return request.running == 0;
        };
        // The errand is asked and taken ("引き受ける"): on entering the town
        // on the field, or at the facility's door.
        if (first.occurrence == kEntering) {
            gCurrentScene = SCENE_FIELD;
            ASSERT_EQ(HasSideEventAt102(), 1);
        } else {
            enter();
        }
        ASSERT_TRUE(stay([](int frame) { return frame % 6 == 2 ? kVkEnter : frame % 6 == 5 ? kKeypad1 : 0; }, kFrameLimit));
        const int waiting = slot.cursor.step;
        ASSERT_GE(waiting, 2) << "the errand was not taken";
        const EventStepFields& next = record.steps[static_cast<size_t>(waiting - 1)].fields;
        ASSERT_FALSE(next.areaNumber == first.areaNumber && next.locationKind == first.locationKind &&
                     next.occurrence == first.occurrence)
            << "step " << waiting << " waits where the errand was asked";
        // Back through the same door: the menu waits, however long the party
        // stands there confirming, until it leaves ("外に出る").
        requests = 0;
        enter();
        EXPECT_FALSE(stay([](int frame) { return frame % 6 == 2 ? kVkEnter : 0; }, 600))
            << "the visit ended before the party chose to leave";
        EXPECT_TRUE(stay([](int frame) { return frame == 0 ? kVkLetterClose : frame % 6 == 2 ? kVkEnter : 0; }, 600));
        EXPECT_EQ(requests, 0) << "the errand ran again at the door";
        // Out on the street.
        EXPECT_EQ(HasSideEventAt102(), 0) << "the errand ran again on the street";
        EXPECT_EQ(slot.cursor.step, waiting);
        played.insert(first.occurrence);
        if (HasFailure()) return;
    }
    EXPECT_EQ(played, (std::set<int>{kEntering, kInn, kTemple}))
        << "an errand asked on entering the capital, one at its inn and one at its temple";
}

class SampleScenarioScriptsTest : public SampleScriptsTest, public ::testing::WithParamInterface<int> {
protected:
    // The scenario's story line (line 8) put in slot 0 for its turn, with
    // the new game's roster: its steps. The lines as built stay in `built_`.
    const std::vector<SinaEventEntry>& StorySteps() {
        BuildWorld(GetParam());
        built_ = gScenarioSummary;
        gScenarioSummary.lists[0] = built_.lists[8];
        InitCharaTablesForNewGame(0);
        return gScenarioSummary.lists[0][0].steps;
    }
    ScenarioEvents built_;
};

TEST_P(SampleScenarioScriptsTest, EveryEventLineScriptRunsToItsEnd) {
    BuildWorld(GetParam());
    int scripts = 0;
    for (int k = 0; k < kScenarioEventListCount; ++k) {
        if (gScenarioSummary.lists[k].empty()) continue;
        // Slot k runs the first group of line k; the runner asks slot 0,
        // so the line is put there for its turn.
        const ScenarioEvents scenario = gScenarioSummary;
        gScenarioSummary.lists[0] = scenario.lists[k];
        const std::vector<SinaEventEntry>& steps = gScenarioSummary.lists[0][0].steps;
        const int count = static_cast<int>(steps.size());
        for (int s = 1; s <= count; ++s) {
            const SinaEventEntry& step = steps[static_cast<size_t>(s - 1)];
            for (int which : {1, 2}) {
                if ((which == 1 ? step.script1 : step.script2).empty()) continue;
                FreshParty();
                EventSlot& slot = gEventSlots[0];
                slot.state = 1;
                EventCursor& cursor = which == 1 ? slot.cursor : slot.previous;
                cursor.step = s;
                cursor.world = step.fields.worldNumber;
                cursor.area = step.fields.areaNumber;
                cursor.locationKind = step.fields.locationKind;
                cursor.dungeon = step.fields.dungeonNumber;
                cursor.occurrence = step.fields.occurrence;
                const int result =
                    RunToEnd(true, which, CastOf(step.fields.actors), runs_++ % 2 ? kKeypad2 : kKeypad1);
                ++scripts;
                ExpectSoundEnd(result, which, count,
                               "line " + std::to_string(k) + " step " + std::to_string(s) + " script " +
                                   std::to_string(which));
                if (HasFailure()) return;
            }
        }
        gScenarioSummary = scenario;
    }
    EXPECT_GT(scripts, 0);
}

// The king's knight asks to go along; only when the party takes him ("はい")
// does he vow to protect it, after the question is answered, and to "いいえ"
// the king answers in turn. Played for every sample's audience (the step of
// the ninth line that offers a companion) with the cast the slot gives it
// (the king and the queen of the new game's roster, the knight made for the
// step), and the linked step the answer leads to as the slot runs it; read
// from the text log.
TEST_P(SampleScenarioScriptsTest, TheKnightVowsOnlyWhenTakenAlongAndTheKingAnswersANo) {
    const std::vector<SinaEventEntry>& steps = StorySteps();
    int audience = 0;
    for (size_t s = 0; s < steps.size(); ++s)
        if (steps[s].script1.find("\\pt(") != std::string::npos) audience = static_cast<int>(s) + 1;
    ASSERT_GT(audience, 0);
    const std::string vow = Cp932ToUtf8("この命に代えても");
    for (const int answer : {kKeypad1, kKeypad2}) {
        SCOPED_TRACE(answer == kKeypad1 ? "yes" : "no");
        // The hero and a town adventurer.
        ResetParty();
        AddPartyMember(0, 0);
        GetRosterEntry(10)->state = ROSTER_ACTIVE;
        AddPartyMember(1, 10);
        gFieldState = FieldState{};
        gFieldState.fieldKind = FIELD_TOWN;
        gCurrentScene = SCENE_FIELD;
        ASSERT_TRUE(OpenTextLog(dir_ / "knight.log"));
        EventSlot& slot = gEventSlots[0];
        slot.state = 1;
        // The step and the one its answer leads to, each with its cast.
        int step = audience, result = 0;
        for (int resume = 0; resume < 2; ++resume) {
            const SinaEventEntry& entry = steps[static_cast<size_t>(step - 1)];
            slot.cursor.step = step;
            if (!resume) PlaceSlotAt(&slot, entry);
            SideEventCast cast{};
            BuildEventCast(kEventScriptPolicy, 0, step, slot.actorNames[step - 1][0],
                           static_cast<int>(sizeof slot.actorNames[0][0]), false, &cast);
            // While the question waits, nobody has answered it yet.
            result = RunToEnd(true, 1, cast, answer, resume, [&] {
                const char* prompt = GetPromptWindowText(nullptr);
                const MessageRequest* open = GetOpenMessageRequest();
                if (prompt && open && open->text && std::string(prompt).find("仲間に加え") != std::string::npos) {
                    EXPECT_EQ(std::string(open->text).find("この命に代えても"), std::string::npos)
                        << "the vow before the answer";
                }
            });
            ASSERT_GE(result, 1);
            ASSERT_LE(result, static_cast<int>(steps.size()));
            const SinaEventEntry& next = steps[static_cast<size_t>(result - 1)];
            if (resume || !(next.fields.locationKind == 7 && next.fields.occurrence == 18)) break;
            step = result;
        }
        CloseTextLog();
        const std::string log = ReadFileText(dir_ / "knight.log");  // UTF-8
        const size_t asked = log.find(Cp932ToUtf8("仲間に加えますか？"));
        ASSERT_NE(asked, std::string::npos) << log;
        // The king: the first to speak.
        const size_t first = log.find(" profile: ");
        ASSERT_NE(first, std::string::npos) << log;
        const std::string king = log.substr(first, log.find('\n', first) - first);
        const size_t kingAgain = log.find(king, asked);
        const size_t vowed = log.find(vow);
        EXPECT_EQ(CountPartyMembers(), answer == kKeypad1 ? 3 : 2);
        if (answer == kKeypad1) {
            ASSERT_NE(vowed, std::string::npos) << log;
            EXPECT_GT(vowed, asked) << log;
            EXPECT_EQ(kingAgain, std::string::npos) << log;
        } else {
            EXPECT_EQ(vowed, std::string::npos) << log;
            EXPECT_NE(kingAgain, std::string::npos) << "the king answers the no\n" << log;
        }
    }
    gScenarioSummary = built_;
}

// The story's foe is shown at its lair with the numbers it fights with: the
// strip of the scene's opponents (on the easiest difficulty, where it shows
// them) reads its HP, MP and level from the first frame it stands there,
// before its first line, to the battle, and they are a character's: a level
// of 1 or more and HP above zero. Played for every sample's lair (the step
// of the ninth line whose first actor is the foe and which fights) with the
// cast the slot gives it, from the new game's roster; read from the text log.
TEST_P(SampleScenarioScriptsTest, TheFoeIsShownWithTheNumbersItFightsWith) {
    const std::vector<SinaEventEntry>& steps = StorySteps();
    gGame.statusNumbersShown = 1;
    int lair = 0;
    for (size_t s = 0; s < steps.size(); ++s)
        if (steps[s].fields.actors[0].kind == 22 && steps[s].script1.find("\\bt(") != std::string::npos)
            lair = static_cast<int>(s) + 1;
    ASSERT_GT(lair, 0);
    const SinaEventEntry& entry = steps[static_cast<size_t>(lair - 1)];
    ResetParty();
    AddPartyMember(0, 0);
    gFieldState = FieldState{};
    gFieldState.fieldKind = FIELD_OVERLAND;
    gCurrentScene = SCENE_FIELD;
    EventSlot& slot = gEventSlots[0];
    slot.state = 1;
    slot.cursor.step = lair;
    PlaceSlotAt(&slot, entry);
    SideEventCast cast{};
    BuildEventCast(kEventScriptPolicy, 0, lair, slot.actorNames[lair - 1][0],
                   static_cast<int>(sizeof slot.actorNames[0][0]), false, &cast);
    const HudState hud = gHudState;
    StartTopBar();
    ASSERT_TRUE(OpenTextLog(dir_ / "lair.log"));
    // The foe as the scene holds it, up to the battle.
    CharaRecord fought{};
    RunToEnd(true, 1, cast, kKeypad1, 0, [&] {
        EnemyGroup* group = nullptr;
        if (GetEnemyGroup(gCurrentEnemyGroup, &group) && group->memberCount > 0) fought = group->members[0];
    });
    CloseTextLog();
    StopHudBars();
    for (int frame = 0; frame < 10 && IsTopBarRunning(); ++frame) RunTaskRound();
    gHudState.topBarMode = hud.topBarMode;
    gHudState.partyBarMode = hud.partyBarMode;
    gScenarioSummary = built_;

    const CharaRecord* foe = GetRosterChara(1);
    ASSERT_EQ(fought.serial, foe->serial) << "the foe never stood in the scene";
    EXPECT_GE(static_cast<int>(fought.templ.level), 1);
    EXPECT_GT(fought.curStats[STAT_MAX_HP], 0);
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "　HP %3d/%3d　MP %3d/%3d　LV %2d",
                  static_cast<int>(fought.curStats[STAT_HP]), static_cast<int>(fought.curStats[STAT_MAX_HP]),
                  static_cast<int>(fought.curStats[STAT_MP]), static_cast<int>(fought.curStats[STAT_MAX_MP]),
                  static_cast<int>(fought.templ.level));
    const std::string name(Cp932FieldText(foe->personalName, sizeof foe->personalName));
    const std::string shown = Cp932ToUtf8(name + numbers);
    const std::string log = ReadFileText(dir_ / "lair.log");  // UTF-8
    const std::string strip = " top strip: " + Cp932ToUtf8(name + "　");
    const size_t first = log.find(strip);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_LT(first, log.find(" message: ")) << "the foe spoke before it stood on the strip\n" << log;
    for (size_t at = first; at != std::string::npos; at = log.find(strip, at + 1)) {
        const size_t from = at + std::string(" top strip: ").size();
        EXPECT_EQ(log.substr(from, log.find('\n', from) - from), shown) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(SampleScenarios, SampleScenarioScriptsTest, ::testing::Range(0, kSampleScenarioCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Scenario" + std::to_string(info.param);
                         });

}  // namespace
