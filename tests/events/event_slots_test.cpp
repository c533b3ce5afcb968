// The event slots as the game runs them: a town with an inn and one event of
// each system whose steps happen at the inn (so that their scripts run
// without a staged scene), the slot tasks spawned the way the game spawns
// them, and the triggers raised the way the field and the facilities raise
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "battle/battle_figures.h"
#include "camp/tactics_screen.h"
#include "events/event_conditions.h"
#include "events/event_placement.h"
#include "events/event_queries.h"
#include "events/event_records.h"
#include "events/event_slots.h"
#include "events/event_steps.h"
#include "events/event_triggers.h"
#include "events/field_triggers.h"
#include "events/script_runner.h"
#include "events/side_slots.h"
#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "gamedata/story_flags.h"
#include "meta/slot_directory.h"
#include "meta/system_data.h"
#include "platform/codec.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "ui/menu_fixture.h"
#include "worldgen/event_table.h"
#include "worldgen/place_records.h"
#include "worldgen/scenario.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kInn = 6;        // a facility occurrence: no staged scene
constexpr int kTownArea = 1;   // the town's id
constexpr int kEvent = 5;

struct StepPlan {
    int area = kTownArea;
    int locationKind = 3;
    int occurrence = kInn;
    std::string script;
    int timedFlag = 1;  // no deadline
    int days = 0;
};

class EventSlotsTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        savedGame_ = gGame;
        gGame.inputMode = 1;
        gGame.messageSpeed = 4;
        gGame.dayLength = 800;
        gGame.clock = 100;
        gGame.nextDayStart = 800;
        gGame.player = 0;
        gGame.saveSlot = 0;
        gGame.autoSave = 0;
        for (RegisteredEvent& r : gGame.registeredEvents) {
            r.used = 0;
            r.eventId = 0xFFFF;
        }
        std::memset(gGame.storyFlags, 0, sizeof gGame.storyFlags);
        ClearSlotDirEntry(0, 0);
        AllocCharaTemplates(&gCharaTemplates, kCharaTemplateCount);
        AllocRecordTable(&gWeaponTable, 500);
        AllocRecordTable(&gItemTable, 400);
        FreeRoster();
        AllocRoster();
        ResetParty();
        ResetItemWorld();
        ResetEventRecords();
        gPendingSideEvent = -1;
        savedSeenBits_ = gEventSeenBits;
        std::memset(seenBits_, 0, sizeof seenBits_);
        gEventSeenBits = seenBits_;
        Member(1);

        // One world whose map is one area, with one town holding an inn.
        gCurrentWorld = 0;
        AllocateWorldCells(&gWorldMap, 20);
        AllocateRegionCells(&gWorldMap);
        for (RegionCell& r : gWorldMap.regions) r.placeNumber = kTownArea;
        gWorld.towns.assign(1, TownRecord{});
        TownRecord& town = gWorld.towns[0];
        town.id = 1;
        town.placeNumber = kTownArea;
        town.flags = 2;  // an inn
        town.mapWidth = town.mapHeight = 8;
        TownCell street{};
        street.code = 1;
        gWorld.townCells.assign(1, std::vector<TownCell>(64, street));
        gFieldState = FieldState{};
        gFieldState.fieldKind = FIELD_TOWN;
        gFieldState.townIndex = 0;
        gCurrentScene = SCENE_FIELD;

        AllocEventTable(&gEventTable, kEventRecordCount);
        for (auto& line : gScenarioSummary.lists) line.clear();
        gEventSlotsStop = 0;
        SRand(11);
    }
    void TearDown() override {
        KillAllTasks();
        FreeEventTable(&gEventTable);
        for (auto& line : gScenarioSummary.lists) line.clear();
        gWorld.towns.clear();
        gWorld.townCells.clear();
        gWorldMap = WorldMap{};
        gEventSeenBits = savedSeenBits_;
        ResetParty();
        FreeRoster();
        FreeCharaTemplates();
        ResetEventRecords();
        gGame = savedGame_;
        MenuTest::TearDown();
    }

    CharaRecord* Member(int level) {
        const int index = CountPartyMembers();
        RosterEntry* entry = GetRosterEntry(index);
        entry->state = ROSTER_ACTIVE;
        CharaRecord* rec = &entry->chara;
        *rec = CharaRecord{};
        rec->serial = 100 + index;
        rec->templ.level = static_cast<uint8_t>(level);
        for (auto& s : rec->equip) s = kEmptySlot;
        for (auto& s : rec->spellScroll) s = kEmptySlot;
        for (auto& s : rec->tools) s = kEmptySlot;
        AddPartyMember(index, index);
        return rec;
    }

    static void SideEvent(int n, const std::vector<StepPlan>& steps, int startChance = 0) {
        EventRecord& record = gEventTable.records[static_cast<size_t>(n)];
        record.head.stepCount = static_cast<uint8_t>(steps.size());
        record.head.startChance = static_cast<uint16_t>(startChance);
        for (size_t i = 0; i < steps.size(); ++i) {
            EventStepFields& f = record.steps[i].fields;
            f.areaNumber = static_cast<uint16_t>(steps[i].area);
            f.locationKind = static_cast<uint8_t>(steps[i].locationKind);
            f.occurrence = static_cast<uint8_t>(steps[i].occurrence);
            f.timedFlag = static_cast<uint8_t>(steps[i].timedFlag);
            f.deadlineDays = static_cast<uint8_t>(steps[i].days);
            SetEventScripts(&record.steps[i], steps[i].script, "", false);
        }
    }

    // Line `slot` of the scenario: its steps in world 1.
    static void ScenarioLine(int slot, const std::vector<StepPlan>& steps) {
        SinaGroup group;
        for (const StepPlan& s : steps) {
            SinaEventEntry entry;
            entry.fields.worldNumber = 1;
            entry.fields.areaNumber = static_cast<uint16_t>(s.area);
            entry.fields.locationKind = static_cast<uint8_t>(s.locationKind);
            entry.fields.occurrence = static_cast<uint8_t>(s.occurrence);
            entry.fields.timedFlag = static_cast<uint8_t>(s.timedFlag);
            entry.fields.deadlineDays = static_cast<uint8_t>(s.days);
            entry.script1 = s.script + std::string(1, '\0');
            group.steps.push_back(entry);
        }
        gScenarioSummary.lists[slot].assign(1, group);
    }

    // Puts the event into side slot 0 the way a draw does.
    static void PlaceSideEvent(int event, int credit) {
        ClearAllSideEventSlots();
        gSideEventSlots[0].eventNumber = event;
        gUsedSideEvents[0] = event;
        SetUpSideEvent(0);
        gSideEventSlots[0].drawCredit = credit;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Idle();
            RunTaskRound();
        }
    }
    // The caller's wait after a trigger took a request.
    bool WaitUntilServed(int (*runHeld)()) {
        for (int frame = 0; frame < 600; ++frame) {
            if (runHeld()) return true;
            Frames(1);
        }
        return false;
    }

    GameRecord savedGame_;
    uint8_t seenBits_[kEventSeenBytes] = {};
    uint8_t* savedSeenBits_ = nullptr;
};

// --- Side events ------------------------------------------------------------------------------

TEST_F(EventSlotsTest, ASideEventStartsRunsItsStepsAndDrawsTheNextAtItsEnd) {
    SideEvent(kEvent, {{.script = "\\ev(2)"}, {.script = "\\fn"}});
    SideEvent(40, {{.script = "\\fn"}});  // what the draw after the end finds
    PlaceSideEvent(kEvent, 1);
    SideEventSlot& slot = gSideEventSlots[0];
    slot.state = 1;
    StartSideEventSlotTasks();
    Frames(2);
    EXPECT_EQ(slot.state, 2);
    EXPECT_EQ(slot.cursor.step, 1);
    EXPECT_EQ(slot.cursor.area, kTownArea);
    EXPECT_EQ(gSideEventStartedFlags[0], 1);

    // Entering the inn: the slot takes the trigger and holds it until the
    // caller lets it run.
    ASSERT_EQ(RaiseSideEventTrigger(104, kInn), 1);
    Frames(3);
    EXPECT_EQ(slot.cursor.step, 1);
    ASSERT_TRUE(WaitUntilServed(RunHeldSideEvents));
    EXPECT_EQ(slot.cursor.step, 2);
    EXPECT_EQ(slot.previous.step, 1);
    EXPECT_TRUE(IsEventFootprintSeen(kEvent));

    // A step that only ends: the slot serves it alone; the event ends and
    // its draw credit brings the next event.
    EXPECT_EQ(RaiseSideEventTrigger(104, kInn), 0);
    Frames(3);
    EXPECT_EQ(slot.eventNumber, 40);
    EXPECT_EQ(slot.state, 0);
    EXPECT_EQ(slot.drawCredit, 0);
    EXPECT_EQ(gUsedSideEvents[1], 40);
    // Nothing else was drawable: a later end leaves the slot empty.
}

TEST_F(EventSlotsTest, APassedDeadlineTakesTheEventBackAStepOrEndsItAtItsFirst) {
    SideEvent(kEvent, {{.script = "\\ev(2)", .timedFlag = 0, .days = 2}, {.script = "\\ev(3)"}, {.script = "\\fn"}});
    PlaceSideEvent(kEvent, 0);
    SideEventSlot& slot = gSideEventSlots[0];
    slot.state = 1;
    StartSideEventSlotTasks();
    Frames(2);
    ASSERT_EQ(RaiseSideEventTrigger(104, kInn), 1);
    ASSERT_TRUE(WaitUntilServed(RunHeldSideEvents));
    ASSERT_EQ(slot.cursor.step, 2);
    // Step 1 was timed: two days after the next day change.
    EXPECT_EQ(slot.deadline, 800u + 2 * 800u);

    gGame.clock = 2400;
    EXPECT_EQ(RaiseSideEventTrigger(101, 0), 0);  // reported, not waited for
    EXPECT_EQ(slot.request, 2);
    Frames(2);
    EXPECT_EQ(slot.cursor.step, 1);
    EXPECT_EQ(slot.state, 2);

    // Step 1 recorded anew keeps step 1 as the step before, whose deadline
    // has passed again; a deadline at step 1 ends the event.
    EXPECT_EQ(slot.deadline, 2400u);
    EXPECT_EQ(RaiseSideEventTrigger(104, kInn), 0);
    Frames(2);
    EXPECT_EQ(slot.eventNumber, -1);
}

TEST_F(EventSlotsTest, ADeadlineOfNoDaysEndsWhereTheNextDayDoes) {
    SideEvent(kEvent, {{.script = "\\ev(2)", .timedFlag = 0, .days = 0}, {.script = "\\fn"}});
    PlaceSideEvent(kEvent, 0);
    gSideEventSlots[0].state = 1;
    StartSideEventSlotTasks();
    Frames(2);
    ASSERT_EQ(RaiseSideEventTrigger(104, kInn), 1);
    ASSERT_TRUE(WaitUntilServed(RunHeldSideEvents));
    // 2 x the next day change - the clock: 1600 - 100.
    EXPECT_EQ(gSideEventSlots[0].deadline, 1500u);
}

TEST_F(EventSlotsTest, TheHeroReachingLevelSixReplacesAnIdleEvent) {
    SideEvent(kEvent, {{.script = "\\fn"}});
    for (int n : {41, 42, 43}) SideEvent(n, {{.script = "\\fn"}});
    PlaceSideEvent(kEvent, 0);
    StartSideEventSlotTasks();
    gSideEventHeroLevel = 5;
    GetRosterChara(0)->templ.level = 6;
    EXPECT_EQ(CheckHeroLevelMilestone(), 1);
    // The empty slots drew at once.
    EXPECT_NE(gSideEventSlots[1].eventNumber, -1);
    EXPECT_NE(gSideEventSlots[2].eventNumber, -1);
    Frames(3);
    const int replaced = gSideEventSlots[0].eventNumber;
    EXPECT_TRUE(replaced >= 41 && replaced <= 43) << replaced;
    EXPECT_EQ(gSideEventSlots[0].state, 0);
    // Slot 0 gained two credits; the replacement took one.
    EXPECT_EQ(gSideEventSlots[0].drawCredit, 1);
    // Only a change of level counts.
    EXPECT_EQ(CheckHeroLevelMilestone(), 0);
}

TEST_F(EventSlotsTest, DrawnEventsStartByTheirChanceOnceTheCastleGateOpenedThem) {
    // The start chance in per mille at levels 0-2, worked by hand:
    // 50 + 1050 x 1 / 3 = 400, 50 + 1050 x 2 / 3 = 750.
    EXPECT_EQ(SideEventStartThreshold(50, 0), 50);
    EXPECT_EQ(SideEventStartThreshold(50, 1), 400);
    EXPECT_EQ(SideEventStartThreshold(50, 2), 750);

    SideEvent(kEvent, {{.script = "\\fn"}}, 1000);
    PlaceSideEvent(kEvent, 0);
    SideEventStartCheck();
    EXPECT_EQ(gSideEventSlots[0].state, 0);  // the gate has not been passed

    // The castle gate: story flag 0, and a scenario step waiting there runs.
    ScenarioLine(0, {{.occurrence = 35, .script = "\\ev(2)"}, {.script = "\\fn"}});
    StartEventsForNewGame();
    StartEventSlotTasks();
    int state[2] = {1, 0};
    StartCastleGateScene(state);
    for (int frame = 0; frame < 60 && state[0] != 0; ++frame) Frames(1);
    EXPECT_EQ(state[0], 0);
    EXPECT_EQ(TestStoryFlag(0), 1);
    EXPECT_EQ(gEventSlots[0].cursor.step, 2);

    struct Job {
        int done = 0;
    } job;
    SpawnTask([](void*) { SideEventStartCheck(); }, nullptr, [](void* j) { static_cast<Job*>(j)->done = 1; }, &job);
    Frames(2);
    EXPECT_EQ(job.done, 1);
    EXPECT_EQ(gSideEventSlots[0].state, 1);
}

TEST_F(EventSlotsTest, AnEmptyCastleGateLetsThePartyThroughToTheCastle) {
    int state[2] = {1, 0};
    StartCastleGateScene(state);
    for (int frame = 0; frame < 600 && state[0] != 0; ++frame) {
        if (frame % 6 == 5) {
            Release({kVkEnter});
            RunTaskRound();
        } else {
            Frames(1);
        }
    }
    EXPECT_EQ(state[0], 0);
    EXPECT_EQ(state[1], 1) << "nobody keeps the gate: the party stands inside";
    EXPECT_EQ(TestStoryFlag(0), 1);
}

TEST_F(EventSlotsTest, AnActorWhoLeftThePartyAbandonsTheEvent) {
    SideEvent(kEvent, {{.script = "\\ev(2)"}, {.script = "\\fn"}});
    SideEvent(42, {{.script = "\\fn"}});
    PlaceSideEvent(kEvent, 1);
    SideEventSlot& slot = gSideEventSlots[0];
    slot.state = 1;
    StartSideEventSlotTasks();
    Frames(2);
    slot.people.mainActor = 7;  // not in the party
    EXPECT_EQ(RaiseSideEventTrigger(104, kInn), 0);
    EXPECT_EQ(slot.request, 1);
    Frames(2);
    EXPECT_EQ(slot.eventNumber, 42);  // abandoned, and the credit drew anew
}

TEST_F(EventSlotsTest, TriggersMatchOnlyTheirOccasionAndPlace) {
    SideEvent(kEvent, {{.script = "\\ev(2)"}, {.script = "\\fn"}});
    PlaceSideEvent(kEvent, 0);
    SideEventSlot& slot = gSideEventSlots[0];
    slot.state = 2;
    RecordSideStep(0, 1);
    EXPECT_EQ(RaiseSideEventTrigger(104, 7), 0);  // the tavern
    EXPECT_EQ(RaiseSideEventTrigger(102, 0), 0);
    gFieldState.fieldKind = FIELD_OVERLAND;
    EXPECT_EQ(RaiseSideEventTrigger(104, kInn), 0);
    gFieldState.fieldKind = FIELD_TOWN;
    gWorld.towns[0].placeNumber = 2;  // another town
    EXPECT_EQ(RaiseSideEventTrigger(104, kInn), 0);
    gWorld.towns[0].placeNumber = kTownArea;
    EXPECT_EQ(RaiseSideEventTrigger(104, kInn), 1);
    EXPECT_EQ(slot.request, 4);
    EXPECT_EQ(slot.hold, 1);
}

TEST_F(EventSlotsTest, TheItemTriggerMatchesOnlyAStepWaitingForThatItem) {
    SideEvent(kEvent, {{.script = "\\fn"}});
    gEventTable.records[kEvent].steps[0].fields.conditionKind = 11;
    gEventTable.records[kEvent].steps[0].fields.conditionValue = 33;
    PlaceSideEvent(kEvent, 0);
    gSideEventSlots[0].state = 2;
    RecordSideStep(0, 1);
    EXPECT_EQ(RaiseSideEventTrigger(104, kInn), 0);  // kind 11 never holds otherwise
    EXPECT_EQ(HasSideEventAt106(34, 0), 0);
    EXPECT_EQ(HasSideEventAt106(33, 0), 1);  // even a step that only ends waits for the user
    EXPECT_EQ(gSideEventSlots[0].request, 4);
    EXPECT_EQ(gSideEventSlots[0].memberIndex, 0);
}

// --- Conditions and places ----------------------------------------------------------------------

TEST_F(EventSlotsTest, StepConditions) {
    gParty.gold = 500;
    GetRosterChara(0)->templ.type = 77;
    const struct {
        int kind, value;
        uint32_t clock;
        bool holds;
    } cases[] = {
        {0, 0, 0, true},     {1, 1, 0, true},      {1, 2, 0, false},    {2, 1, 0, true},
        {3, 500, 0, true},   {3, 501, 0, false},   {4, 500, 0, true},   {11, 0, 0, false},
        {12, 1, 0, true},    {12, 2, 0, false},    {13, 77, 0, true},   {13, 78, 0, false},
        {14, 2, 1599, false}, {14, 2, 1600, true},
        {15, 1, 100, true},  {15, 0, 700, true},   {15, 0, 100, false},
        {15, 4, 1600, true}, {15, 4, 1601, false}, {15, 5, 1200, true}, {15, 5, 1201, false},
        {99, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " value " << c.value << " clock " << c.clock);
        ScriptStep step;
        step.conditionKind = c.kind;
        step.conditionValue = c.value;
        gGame.clock = c.clock;
        int member = -1;
        EXPECT_EQ(StepConditionHolds(step, kTownArea, 0, false, &member), c.holds);
    }
    // A step of another world, or of no world at all, never holds.
    ScriptStep step;
    int member = -1;
    EXPECT_FALSE(StepConditionHolds(step, 6, 0, false, &member));
    EXPECT_FALSE(StepConditionHolds(step, -1, 0, false, &member));
    EXPECT_FALSE(StepConditionHolds(step, 0, 0, false, &member));
    EXPECT_EQ(AreaWorld(-1), -1);
}

TEST_F(EventSlotsTest, TheNearestPlaceSearchKeepsToItsRangeFirst) {
    // Areas 6-12 exist; only 12 holds a town with an inn.
    AllocateWorldCells(&gWorldMap, 30);
    AllocateRegionCells(&gWorldMap);
    for (size_t r = 0; r < gWorldMap.regions.size(); ++r) gWorldMap.regions[r].placeNumber = static_cast<int>(6 + r % 7);
    gWorld.towns[0].placeNumber = 12;
    // Area value 22 (world 1): 6-10 first; none of them holds an inn, so the
    // search goes on upward from the drawn code, below the last code
    // collected (12): 11, then nothing.
    EXPECT_EQ(FindNearestPlaceInRange(8, 3, kInn, 6, 10), -1);
    gWorld.towns[0].placeNumber = 11;
    EXPECT_EQ(FindNearestPlaceInRange(8, 3, kInn, 6, 10), 11);
    gWorld.towns[0].placeNumber = 9;
    EXPECT_EQ(FindNearestPlaceInRange(8, 3, kInn, 6, 10), 9);   // the code above
    EXPECT_EQ(FindNearestPlaceInRange(10, 3, kInn, 6, 10), 9);  // the code below
    EXPECT_EQ(FindNearestPlace(12, 3, kInn), 9);                // downward
    EXPECT_EQ(FindNearestPlace(8, 3, 7), -1);                   // no tavern anywhere
    EXPECT_EQ(FindNearestPlace(8, 1, 1), 8);                    // an area place needs nothing
}

TEST_F(EventSlotsTest, MarkerSearchesEndWhenNoCellQualifies) {
    // A town of streets but no street with four street neighbours: the
    // marker is left unset instead of searched for ever.
    std::vector<TownCell>& cells = gWorld.townCells[0];
    for (int i = 0; i < 64; ++i) cells[static_cast<size_t>(i)].code = (i / 8) % 2 == 0 ? 1 : 0;
    SideEvent(kEvent, {{.occurrence = 3, .script = "\\fn"}});
    gEventTable.records[kEvent].steps[0].fields.actors[0].kind = 2;
    PlaceSideEvent(kEvent, 0);
    EXPECT_EQ(gSideEventSlots[0].markers[0].key, -1);

    // With one open cell the marker takes it, off the border.
    for (TownCell& c : cells) c.code = 0;
    for (int y = 2; y <= 4; ++y)
        for (int x = 2; x <= 4; ++x) cells[static_cast<size_t>(y * 8 + x)].code = 1;
    PlaceSideEvent(kEvent, 0);
    const SideStepMarker& m = gSideEventSlots[0].markers[0];
    EXPECT_EQ(m.key, 1 + kEvent * 1000);
    EXPECT_EQ(m.fieldKind, 8000);
    EXPECT_EQ(m.x, 3);
    EXPECT_EQ(m.y, 3);
    EXPECT_STREQ(gSideEventSlots[0].actorNames[0][0], "店主");
}

TEST_F(EventSlotsTest, TheDrawSkipsNumbersOutsideTheTableAndEventsAlreadyUsed) {
    SideEvent(3, {{.script = "\\fn"}});
    SideEvent(4, {{.script = "\\fn"}});
    gGame.registeredEvents[0].eventId = 303;  // beyond the table: no event
    gGame.registeredEvents[1].eventId = 4;
    ClearAllSideEventSlots();
    EXPECT_EQ(DrawSideEvent(0, 1), 4);  // the registered event first
    EXPECT_EQ(gGame.registeredEvents[1].used, 1);
    EXPECT_EQ(DrawSideEvent(1, 0), 3);  // 193-263 has nothing: 0-192
    EXPECT_EQ(DrawSideEvent(2, 0), -1);  // both used
    EXPECT_EQ(gSideEventSlots[2].eventNumber, -1);
}

TEST_F(EventSlotsTest, TheQueriesReadTheStepInForce) {
    SideEvent(kEvent, {{.script = "\\ev(2)"}, {.script = "\\fn"}});
    EventStepFields& f = gEventTable.records[kEvent].steps[0].fields;
    f.effectKind = 5;
    f.mask = 2 << EVENT_FACILITY_CASTLE;
    PlaceSideEvent(kEvent, 0);
    SideEventSlot& slot = gSideEventSlots[0];
    slot.state = 2;
    RecordSideStep(0, 1);
    EXPECT_EQ(IsCastleClosedByEvent(), 0);  // the step has not run
    RecordSideStep(0, 2);
    EXPECT_EQ(IsCastleClosedByEvent(), 1);
    EXPECT_EQ(IsFacilityClosedByEvent(EVENT_FACILITY_INN), 0);
    gWorld.towns[0].placeNumber = 2;
    EXPECT_EQ(IsCastleClosedByEvent(), 0);  // only in the step's town
    gWorld.towns[0].placeNumber = kTownArea;

    f.effectKind = 1;
    f.mask = 2 << 1;  // the town with id 3
    EXPECT_EQ(IsTownMarkedByEvent(0), 0);
    gWorld.towns[0].placeNumber = 3;
    EXPECT_EQ(IsTownMarkedByEvent(0), 1);

    f.effectKind = 8;
    f.mask = 2 << 0;  // party slot 0
    slot.people.reservedMembers[0] = 0;
    EXPECT_EQ(IsCharaReservedByEvent(0), 1);
    AbandonSideEventsReserving(0);
    EXPECT_EQ(slot.request, 1);
}

// --- Scenario events -------------------------------------------------------------------------------

TEST_F(EventSlotsTest, AScenarioStepOfEnteringRunsWhenThePartyEntersItsTown) {
    ScenarioLine(0, {{.occurrence = 4, .script = "\\ms_ev(2)\r\n\\ev(2)"}, {.occurrence = 1, .script = "\\fn"}});
    ScenarioLine(8, {{.occurrence = 35, .script = "\\fn"}, {.occurrence = 35, .script = "\\fn"}});
    StartEventsForNewGame();
    for (const EventSlot& s : gEventSlots) EXPECT_EQ(s.state, 1);
    EXPECT_EQ(gEventSlots[0].cursor.step, 1);
    StartEventSlotTasks();
    ASSERT_EQ(HasEventAt102(), 1);
    ASSERT_TRUE(WaitUntilServed(RunHeldEvents));
    EXPECT_EQ(gEventSlots[0].cursor.step, 2);
    // \ms_ev moved slot 8 to its step 2 at once.
    Frames(1);
    EXPECT_EQ(gEventSlots[8].cursor.step, 2);
    EXPECT_EQ(gEventSlots[8].previous.step, 1);
}

TEST_F(EventSlotsTest, SlotEightsEndLeadsToTheEndingAndMinusOneStopsTheNineWithoutIt) {
    for (int result : {0, -1}) {
        SCOPED_TRACE(result);
        KillAllTasks();
        ResetTasks();
        gEventSlotsStop = 0;
        gGameMode = MODE_NONE;
        ScenarioLine(8, {{.occurrence = kInn, .script = "\\ev(" + std::to_string(result) + ")"}});
        ScenarioLine(0, {{.occurrence = 1, .script = "\\fn"}});
        StartEventsForNewGame();
        StartEventSlotTasks();
        ASSERT_EQ(RaiseEventTrigger(104, kInn), 1);
        WaitUntilServed(RunHeldEvents);
        Frames(12);
        EXPECT_EQ(gEventSlots[8].state, 2);
        EXPECT_EQ(gEventSlotsStop, 255);
        EXPECT_EQ(gGameMode, result == 0 ? MODE_ENDING : MODE_NONE);
        EXPECT_FALSE(AreEventSlotTasksRunning());
    }
}

TEST_F(EventSlotsTest, AWarpPutsThePartyInwardOfTheLinkAndSwitchesTheWorld) {
    // \warp(4): from the second world (index 1) by its link toward the third.
    std::memset(static_cast<void*>(&gWorldPlan), 0, sizeof gWorldPlan);
    WorldLink& link = gWorldPlan.worlds[1].links[LINK_NORTH];
    link.partner = 3;
    link.kind = 2;
    link.x = 10;
    link.y = 0;
    ScenarioLine(0, {{.occurrence = kInn, .script = "\\warp(4)\r\n\\ev(2)"}, {.script = "\\fn"}});
    StartEventsForNewGame();
    StartEventSlotTasks();
    ASSERT_EQ(RaiseEventTrigger(104, kInn), 1);
    ASSERT_TRUE(WaitUntilServed(RunHeldEvents));
    EXPECT_EQ(gFieldState.overlandX, 10);
    EXPECT_EQ(gFieldState.overlandY, 1);  // one cell inward of a northern link
    EXPECT_EQ(gCurrentWorld, 1);
    EXPECT_EQ(gFieldState.fieldKind, FIELD_OVERLAND);
    EXPECT_EQ(gEventSlots[0].cursor.step, 2);
    std::memset(static_cast<void*>(&gWorldPlan), 0, sizeof gWorldPlan);
    gCurrentWorld = 0;
}

// A request left waiting on one line (as a camp's sleep leaves it) and the
// request a trigger takes on another are served one after the other: each
// script runs its own lines, waits for its own confirmation, and leaves its
// own line at the step it names.
TEST_F(EventSlotsTest, TwoWaitingLinesRunTheirScriptsOneAfterTheOther) {
    ScenarioLine(5, {{.occurrence = kInn, .script = "\\ms(0,A)\r\n\\wk\r\n\\ev(3)"},
                     {.occurrence = 1, .script = "\\fn"},
                     {.occurrence = 1, .script = "\\fn"}});
    ScenarioLine(8, {{.occurrence = kInn, .script = "\\ms(0,B)\r\n\\wk\r\n\\ms(0,C)\r\n\\wk\r\n\\ev(2)"},
                     {.occurrence = 1, .script = "\\fn"}});
    StartEventsForNewGame();
    StartEventSlotTasks();
    gEventSlots[5].request = 4;  // taken by an earlier trigger, not yet let go
    gEventSlots[5].go = 0;
    ASSERT_EQ(RaiseEventTrigger(104, kInn), 1);
    bool served = false;
    for (int frame = 0; frame < 600 && !served; ++frame) {
        served = RunHeldEvents() != 0;
        if (frame % 6 == 0) Release({13});
        else Idle();
        RunTaskRound();
    }
    ASSERT_TRUE(served);
    Frames(4);
    EXPECT_EQ(gEventSlots[8].state, 1);
    EXPECT_EQ(gEventSlots[8].cursor.step, 2);
    EXPECT_EQ(gEventSlots[5].state, 1);
    EXPECT_EQ(gEventSlots[5].cursor.step, 3);
}

// The other order: a higher line takes a request while a lower line's
// script runs (here a second trigger, raised while line 5 waits for its
// confirmation). The top-down scan would let line 8 go at once, beside line
// 5; it waits until line 5's script is done. (Both requests waiting at once,
// whichever line holds which, the scan already serves one at a time.)
TEST_F(EventSlotsTest, ARequestTakenOnAHigherLineWhileALowerLinesScriptRunsWaitsForIt) {
    constexpr int kStore = 5;
    ScenarioLine(5, {{.occurrence = kInn, .script = "\\ms(0,A)\r\n\\wk\r\n\\ev(3)"},
                     {.occurrence = 1, .script = "\\fn"},
                     {.occurrence = 1, .script = "\\fn"}});
    ScenarioLine(8, {{.occurrence = kStore, .script = "\\ms(0,B)\r\n\\wk\r\n\\ms(0,C)\r\n\\wk\r\n\\ev(2)"},
                     {.occurrence = 1, .script = "\\fn"}});
    StartEventsForNewGame();
    StartEventSlotTasks();
    ASSERT_EQ(RaiseEventTrigger(104, kInn), 1);
    EXPECT_EQ(gEventSlots[8].request, 0) << "line 8's step is not at the inn";
    bool served = false, taken = false;
    for (int frame = 0; frame < 600 && !served; ++frame) {
        served = RunHeldEvents() != 0;
        if (!taken && gEventSlots[5].go == 1) {
            Frames(1);  // line 5's script is under way, waiting for its confirmation
            ASSERT_EQ(RaiseEventTrigger(104, kStore), 1);
            ASSERT_EQ(gEventSlots[8].request, 4);
            taken = true;
        }
        if (frame % 6 == 3) Release({13});
        else Idle();
        RunTaskRound();
    }
    ASSERT_TRUE(taken);
    ASSERT_TRUE(served);
    Frames(4);
    EXPECT_EQ(gEventSlots[5].state, 1);
    EXPECT_EQ(gEventSlots[5].cursor.step, 3);
    EXPECT_EQ(gEventSlots[8].state, 1);
    EXPECT_EQ(gEventSlots[8].cursor.step, 2);
}

TEST_F(EventSlotsTest, AResetSlotForgetsEveryNameOfTheGameBefore) {
    std::memset(gEventSlots[3].actorNames, 'A', sizeof gEventSlots[3].actorNames);
    gEventSlots[3].memberIndex = 2;
    InitEventSlot(3);
    for (const auto& step : gEventSlots[3].actorNames)
        for (const auto& name : step) EXPECT_EQ(name[0], 0);
    EXPECT_EQ(gEventSlots[3].memberIndex, -1);
}


// --- The occurrence checks, case by case ---------------------------------------------------

// A seed after which the first draw modulo 100 is `value`.
uint32_t SeedDrawing(int value) {
    for (uint32_t seed = 1;; ++seed) {
        SRand(seed);
        if (Rand() % 100 == value) return seed;
    }
}

// Where a case puts the party.
enum Where { OVERLAND_IN_REGION, OVERLAND_ELSEWHERE, IN_TOWN, ON_MARKER, BESIDE_MARKER };

struct OccurrenceCase {
    const char* what;
    int locationKind;
    int occurrence;
    int code;
    int argument;
    Where where;
    int draw;            // the first draw modulo 100 (the chance's)
    int conditionKind;   // 15: the time of day, value 1 (the morning, when the clock stands at 100)
    int fallen;          // a member fell in the last battle
    bool matches;
};

// The occurrence checks of both systems (the trigger codes, the place test,
// the near and anywhere chances, the marker cell, the closed facility's
// condition of the time of day, the fallen companion, camp talk), with the
// outcome the trigger table says for each.
const OccurrenceCase kOccurrenceCases[] = {
    {"near, in the step's region, 19 < 20", 1, 2, 101, 0, OVERLAND_IN_REGION, 19, 0, 0, true},
    {"near, in the step's region, 20 is not below 20", 1, 2, 101, 0, OVERLAND_IN_REGION, 20, 0, 0, false},
    {"near, another region", 1, 2, 101, 0, OVERLAND_ELSEWHERE, 0, 0, 0, false},
    {"near never in a town", 3, 2, 101, 0, IN_TOWN, 0, 0, 0, false},
    {"anywhere, 9 < 10", 1, 1, 101, 0, OVERLAND_IN_REGION, 9, 0, 0, true},
    {"anywhere, 10 is not below 10", 1, 1, 101, 0, OVERLAND_IN_REGION, 10, 0, 0, false},
    {"anywhere in the town", 3, 1, 101, 0, IN_TOWN, 5, 0, 0, true},
    {"entering", 3, 4, 102, 0, IN_TOWN, 99, 0, 0, true},
    {"102 does not take a step of chance", 3, 1, 102, 0, IN_TOWN, 0, 0, 0, false},
    {"102 does not take a marker step", 3, 3, 102, 0, ON_MARKER, 0, 0, 0, false},
    {"102 does not take a fallen companion", 3, 21, 102, 0, IN_TOWN, 0, 0, 0, false},
    {"101 does not take entering", 3, 4, 101, 0, IN_TOWN, 0, 0, 0, false},
    {"on the marker", 3, 3, 101, 0, ON_MARKER, 99, 0, 0, true},
    {"beside the marker", 3, 3, 101, 0, BESIDE_MARKER, 0, 0, 0, false},
    {"the inn entered", 3, kInn, 104, kInn, IN_TOWN, 99, 0, 0, true},
    {"another facility entered", 3, kInn, 104, 7, IN_TOWN, 0, 0, 0, false},
    {"a service of the inn", 3, 12, 105, 12, IN_TOWN, 99, 0, 0, true},
    {"the closed tavern in the morning", 3, 7, 108, 7, IN_TOWN, 99, 15, 0, true},
    {"the closed tavern without a time condition", 3, 7, 108, 7, IN_TOWN, 0, 0, 0, false},
    {"a fallen companion", 3, 21, 110, 0, IN_TOWN, 99, 0, 1, true},
    {"no companion fell", 3, 21, 110, 0, IN_TOWN, 0, 0, 0, false},
    {"110 does not take a step of chance", 3, 1, 110, 0, IN_TOWN, 0, 0, 1, false},
    {"a code no step answers", 3, 4, 103, 0, IN_TOWN, 0, 0, 0, false},
};

class OccurrenceCasesTest : public EventSlotsTest, public ::testing::WithParamInterface<bool> {
protected:
    // The step's place and the party where the case puts it; the marker of
    // the step on a town cell.
    void Place(Where where, int region) {
        const int columns = gWorldMap.rec.regionWidth;
        gFieldState.fieldKind = where == OVERLAND_IN_REGION || where == OVERLAND_ELSEWHERE ? FIELD_OVERLAND : FIELD_TOWN;
        const int r = where == OVERLAND_ELSEWHERE ? (region + 1) % static_cast<int>(gWorldMap.regions.size()) : region;
        gFieldState.overlandX = r % columns * 10 + 5;
        gFieldState.overlandY = r / columns * 10 + 5;
        gFieldState.townX = where == BESIDE_MARKER ? 5 : 4;
        gFieldState.townY = 4;
    }
};

TEST_P(OccurrenceCasesTest, EachTriggerTakesOnlyTheStepsItsTableNames) {
    const bool scenario = GetParam();
    gWorld.towns[0].flags = 2 | 16;  // an inn and a tavern
    for (const OccurrenceCase& c : kOccurrenceCases) {
        SCOPED_TRACE(c.what);
        StepPlan first{.locationKind = c.locationKind, .occurrence = c.occurrence, .script = "\\ev(2)"};
        int region = 0;
        if (scenario) {
            ScenarioLine(0, {first, {.script = "\\fn"}});
            gScenarioSummary.lists[0][0].steps[0].fields.conditionKind = static_cast<uint8_t>(c.conditionKind);
            gScenarioSummary.lists[0][0].steps[0].fields.conditionValue = 1;
            StartEventsForNewGame();
            for (int k = 1; k < kScenarioEventSlots; ++k) gEventSlots[k].state = 0;
            EventStepMarker& m = gEventSlots[0].markers[0];
            m.fieldKind = FIELD_TOWN;
            m.x = 4;
            m.y = 4;
            region = gEventSlots[0].stepRegions[0];
        } else {
            SideEvent(kEvent, {first, {.script = "\\fn"}});
            gEventTable.records[kEvent].steps[0].fields.conditionKind = static_cast<uint8_t>(c.conditionKind);
            gEventTable.records[kEvent].steps[0].fields.conditionValue = 1;
            PlaceSideEvent(kEvent, 0);
            gSideEventSlots[0].state = 2;
            RecordSideStep(0, 1);
            SideStepMarker& m = gSideEventSlots[0].markers[0];
            m.key = 1 + kEvent * 1000;
            m.fieldKind = FIELD_TOWN;
            m.x = 4;
            m.y = 4;
            region = gSideEventSlots[0].stepRegions[0];
        }
        if (c.where == OVERLAND_IN_REGION || c.where == OVERLAND_ELSEWHERE) {
            ASSERT_GE(region, 0);
        }
        Place(c.where, region);
        gLastFallenUnit = c.fallen ? 2 : -1;
        SRand(SeedDrawing(c.draw));
        const int taken = scenario ? RaiseEventTrigger(c.code, c.argument) : RaiseSideEventTrigger(c.code, c.argument);
        gLastFallenUnit = -1;
        EXPECT_EQ(taken, c.matches ? 1 : 0);
        EXPECT_EQ(scenario ? static_cast<int>(gEventSlots[0].request) : static_cast<int>(gSideEventSlots[0].request),
                  c.matches ? 4 : 0);
        gEventSlots[0].request = 0;
        gSideEventSlots[0].request = 0;
    }
}

// A step of camp talk is about the member the hero talked to: that member
// becomes the slot's member index, so that the step's script has its "$"
// (here the level \char_status reads of the main actor).
TEST_P(OccurrenceCasesTest, CampTalkMakesThePartnerTheStepsMember) {
    const bool scenario = GetParam();
    Member(1);
    Member(7);  // party slot 2: the partner
    StepPlan first{.locationKind = 3, .occurrence = 20, .script = "\\char_status($f_1,$,18)\r\n\\ev(2)"};
    SetCampTalkChoice(2);
    if (scenario) {
        ScenarioLine(0, {first, {.script = "\\fn"}});
        StartEventsForNewGame();
        for (int k = 1; k < kScenarioEventSlots; ++k) gEventSlots[k].state = 0;
        StartEventSlotTasks();
        ASSERT_EQ(RaiseEventTrigger(105, 20), 1);
        EXPECT_EQ(gEventSlots[0].memberIndex, 2);
        ASSERT_TRUE(WaitUntilServed(RunHeldEvents));
        EXPECT_EQ(gEventSlots[0].cursor.step, 2);
        EXPECT_EQ(static_cast<int>(gEventSlots[0].bankF[0]), 7);
    } else {
        SideEvent(kEvent, {first, {.script = "\\fn"}});
        PlaceSideEvent(kEvent, 0);
        gSideEventSlots[0].state = 1;
        StartSideEventSlotTasks();
        Frames(2);
        ASSERT_EQ(RaiseSideEventTrigger(105, 20), 1);
        EXPECT_EQ(gSideEventSlots[0].memberIndex, 2);
        ASSERT_TRUE(WaitUntilServed(RunHeldSideEvents));
        EXPECT_EQ(gSideEventSlots[0].cursor.step, 2);
        EXPECT_EQ(GetScriptFlag(0), 7);
    }
    // Another occurrence leaves the member index as the slot had it.
    ScriptStep step;
    int member = -1;
    EXPECT_TRUE(StepConditionHolds(step, kTownArea, 4, scenario, &member));
    EXPECT_EQ(member, -1);
    SetCampTalkChoice(0);
}

// --- Every trigger against every occurrence ---------------------------------------------------

// A trigger as a caller raises it, and the occurrences of the steps it
// answers: always, or only while the party stands on the step's marker.
struct TriggerRow {
    int code;
    int argument;
    std::vector<int> answers;
    std::vector<int> onMarker;
};

std::vector<int> Span(int first, int last) {
    std::vector<int> out;
    for (int o = first; o <= last; ++o) out.push_back(o);
    return out;
}

// The triggers the field, the facilities, the camp and the use screen
// raise on the side slots, with what each answers; 103 is no trigger. The
// item trigger (106) answers a step of any occurrence that waits for the
// item used.
const TriggerRow kSideTriggers[] = {
    {101, 0, {1, 2}, {3}},
    {102, 0, {4}, {}},
    {104, 5, {5}, {}},   {104, 6, {6}, {}},   {104, 7, {7}, {}},   {104, 8, {8}, {}},
    {104, 9, {9}, {}},   {104, 10, {10}, {}}, {104, 19, {19}, {}},
    {108, 5, {5}, {}},   {108, 7, {7}, {}},
    {105, 11, {11}, {}}, {105, 20, {20}, {}}, {105, 13, {13}, {}}, {105, 14, {14}, {}},
    {105, 12, {12}, {}}, {105, 15, {15}, {}}, {105, 16, {16}, {}}, {105, 17, {17}, {}},
    {110, 0, {21}, {}},
    {106, 0, Span(0, 38), {}},
    {103, 0, {}, {}},
};

// The same on the scenario slots, which besides answer the castle's gate
// and audience, and on a field step their area entries, the town seen from
// the map and the deepest floor's chest and door, on the marker.
std::vector<TriggerRow> ScenarioTriggers() {
    std::vector<TriggerRow> rows(std::begin(kSideTriggers), std::end(kSideTriggers));
    rows[0].onMarker = Span(22, 34);
    rows[0].onMarker.insert(rows[0].onMarker.begin(), 3);
    rows[0].onMarker.push_back(36);
    rows[0].onMarker.push_back(37);
    rows.push_back({104, 35, {35}, {}});
    rows.push_back({104, 38, {38}, {}});
    return rows;
}

class TriggerTableTest : public EventSlotsTest {
protected:
    static constexpr int kItem = 12;

    // Step 1 of the system's event in slot 0 happens anywhere on the map of
    // the party's area; the party stands on the overland map in the step's
    // region, on its marker or beside it. A companion fell in the last
    // battle and the chance of a step anywhere or near passes, so that the
    // trigger and the occurrence alone decide.
    void SetUpStep(bool scenario) {
        scenario_ = scenario;
        AllocateWorldCells(&gWorldMap, 20);
        AllocateRegionCells(&gWorldMap);
        for (RegionCell& r : gWorldMap.regions) r.placeNumber = kTownArea;
        const StepPlan plan{.locationKind = 1, .occurrence = 1, .script = "\\ev(2)"};
        int region = -1;
        if (scenario) {
            ScenarioLine(0, {plan, {.script = "\\fn"}});
            StartEventsForNewGame();
            for (int k = 1; k < kScenarioEventSlots; ++k) gEventSlots[k].state = 0;
            region = gEventSlots[0].stepRegions[0];
        } else {
            SideEvent(kEvent, {plan, {.script = "\\fn"}});
            PlaceSideEvent(kEvent, 0);
            gSideEventSlots[0].state = 2;
            RecordSideStep(0, 1);
            region = gSideEventSlots[0].stepRegions[0];
        }
        ASSERT_GE(region, 0);
        const int columns = gWorldMap.rec.regionWidth;
        gFieldState.fieldKind = FIELD_OVERLAND;
        markerX_ = region % columns * 10 + 5;
        markerY_ = region / columns * 10 + 5;
        if (scenario) {
            EventStepMarker& m = gEventSlots[0].markers[0];
            m.fieldKind = FIELD_OVERLAND;
            m.x = markerX_;
            m.y = markerY_;
        } else {
            SideStepMarker& m = gSideEventSlots[0].markers[0];
            m.key = 1 + kEvent * 1000;
            m.fieldKind = FIELD_OVERLAND;
            m.x = markerX_;
            m.y = markerY_;
        }
    }

    // Whether the trigger takes the step of that occurrence (the closed
    // facility's step waits for the morning, the item trigger's step for
    // the item).
    bool Takes(const TriggerRow& row, int occurrence, bool onMarker) {
        gFieldState.overlandX = markerX_ + (onMarker ? 0 : 1);
        gFieldState.overlandY = markerY_;
        const int kind = row.code == 108 ? 15 : row.code == 106 ? 11 : 0;
        const int value = row.code == 108 ? 1 : row.code == 106 ? kItem : 0;
        if (scenario_) {
            gScenarioSummary.lists[0][0].steps[0].fields.conditionKind = static_cast<uint8_t>(kind);
            gScenarioSummary.lists[0][0].steps[0].fields.conditionValue = value;
            gEventSlots[0].cursor.occurrence = occurrence;
            gEventSlots[0].request = 0;
            gEventSlots[0].go = 0;
        } else {
            gEventTable.records[kEvent].steps[0].fields.conditionKind = static_cast<uint8_t>(kind);
            gEventTable.records[kEvent].steps[0].fields.conditionValue = value;
            gSideEventSlots[0].cursor.occurrence = occurrence;
            gSideEventSlots[0].request = 0;
            gSideEventSlots[0].hold = 0;
        }
        gLastFallenUnit = 2;
        SRand(SeedDrawing(0));
        int taken = 0;
        if (row.code == 106)
            taken = scenario_ ? HasEventAt106(kItem, 0) : HasSideEventAt106(kItem, 0);
        else
            taken = scenario_ ? RaiseEventTrigger(row.code, row.argument) : RaiseSideEventTrigger(row.code, row.argument);
        gLastFallenUnit = -1;
        const int request = scenario_ ? gEventSlots[0].request : gSideEventSlots[0].request;
        EXPECT_EQ(request, taken ? 4 : 0);
        return taken == 1;
    }

    void ExpectTable(const std::vector<TriggerRow>& rows) {
        for (const TriggerRow& row : rows)
            for (int occurrence = 0; occurrence <= 38; ++occurrence)
                for (const bool onMarker : {true, false}) {
                    const auto has = [&](const std::vector<int>& list) {
                        return std::find(list.begin(), list.end(), occurrence) != list.end();
                    };
                    const bool expected = has(row.answers) || (onMarker && has(row.onMarker));
                    EXPECT_EQ(Takes(row, occurrence, onMarker), expected)
                        << "trigger " << row.code << "," << row.argument << " occurrence " << occurrence
                        << (onMarker ? " on the marker" : " beside it");
                }
    }

    bool scenario_ = false;
    int markerX_ = 0, markerY_ = 0;
};

TEST_F(TriggerTableTest, EachSideTriggerAnswersItsOccurrencesAndNoOther) {
    SetUpStep(false);
    ExpectTable({std::begin(kSideTriggers), std::end(kSideTriggers)});
}

TEST_F(TriggerTableTest, EachScenarioTriggerAnswersItsOccurrencesAndNoOther) {
    SetUpStep(true);
    ExpectTable(ScenarioTriggers());
}

INSTANTIATE_TEST_SUITE_P(BothSystems, OccurrenceCasesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Scenario") : std::string("Side");
                         });

// --- The side slots' draw sources --------------------------------------------------------

// Each slot draws from its own range of Event.dat first, then from the
// first world's events 0-192; a new game's first draw always from 0-192.
TEST_F(EventSlotsTest, EachSideSlotDrawsFromItsOwnRangeThenTheFirstWorlds) {
    const struct {
        int slot;
        int first;
        std::vector<int> qualifying;  // every other event fails its start condition
        int drawn;
    } cases[] = {
        {0, 0, {192}, 192},       {0, 0, {193}, -1},        {0, 0, {264, 299}, -1},
        {1, 0, {193, 5}, 193},    {1, 0, {263, 5}, 263},    {1, 0, {264}, -1},     {1, 0, {5}, 5},
        {2, 0, {264, 5}, 264},    {2, 0, {299, 5}, 299},    {2, 0, {263}, -1},     {2, 0, {192}, 192},
        {1, 1, {193, 5}, 5},      {2, 1, {264, 5}, 5},      {2, 1, {299}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " first " << c.first << " "
                                        << testing::PrintToString(c.qualifying));
        for (int e = 0; e < kEventRecordCount; ++e) {
            EventRecord& record = gEventTable.records[static_cast<size_t>(e)];
            record = EventRecord{};
            const bool qualifies = std::find(c.qualifying.begin(), c.qualifying.end(), e) != c.qualifying.end();
            record.head.conditionKind = qualifies ? 0 : 99;  // 99: a kind that never holds
            record.head.stepCount = 1;
            record.steps[0].fields.areaNumber = 1;
            record.steps[0].fields.locationKind = 3;
            record.steps[0].fields.occurrence = kInn;
        }
        ClearAllSideEventSlots();
        EXPECT_EQ(DrawSideEvent(c.slot, c.first), c.drawn);
        EXPECT_EQ(gSideEventSlots[c.slot].eventNumber, c.drawn);
    }
}

// --- The scenario's condition variants -----------------------------------------------------

// Where a scenario step's condition differs from a side step's: kinds 5 and
// 6 and 13 take the last matching member (the side the first), kind 12 asks
// for at least as many members (the side exactly as many).
TEST_F(EventSlotsTest, ScenarioConditionsTakeTheLastMemberAndCountAtLeast) {
    // The hero (the fixture's), two speakers who like the hero 150 and 180
    // and share a character type, and a third speaker of another type.
    CharaRecord* a = Member(1);
    CharaRecord* b = Member(1);
    CharaRecord* c = Member(1);
    for (CharaRecord* m : {a, b, c}) m->templ.speechKind = SPEECH_SPEAKS;
    a->affinity[0] = 150;
    b->affinity[0] = 180;
    c->affinity[0] = 30;
    a->templ.type = b->templ.type = 77;
    c->templ.type = 78;
    const struct {
        int kind, value;
        bool scenario;
        bool holds;
        int member;  // the member index the condition leaves (-1 untouched)
    } cases[] = {
        {5, 100, false, true, 1},  {5, 100, true, true, 2},  {5, 181, true, false, -1},
        {6, 180, false, true, 1},  {6, 180, true, true, 3},  {6, 29, false, false, -1},
        {12, 3, false, false, -1}, {12, 3, true, true, -1},  {12, 4, false, true, -1},
        {12, 4, true, true, -1},   {12, 5, true, false, -1}, {12, 5, false, false, -1},
        {13, 77, false, true, 1},  {13, 77, true, true, 2},  {13, 79, true, false, -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << k.kind << " value " << k.value << " scenario " << k.scenario);
        ScriptStep step;
        step.conditionKind = k.kind;
        step.conditionValue = k.value;
        int member = -1;
        EXPECT_EQ(StepConditionHolds(step, kTownArea, 4, k.scenario, &member), k.holds);
        EXPECT_EQ(member, k.member);
    }
}

}  // namespace
