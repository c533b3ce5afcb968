// The event slots as the game runs them: a town with an inn and one event of
// each system whose steps happen at the inn (so that their scripts run
// without a staged scene), the slot tasks spawned the way the game spawns
// them, and the triggers raised the way the field and the facilities raise
// them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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

struct StepSpec {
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

    static void SideEvent(int n, const std::vector<StepSpec>& steps, int startChance = 0) {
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
    static void ScenarioLine(int slot, const std::vector<StepSpec>& steps) {
        SinaGroup group;
        for (const StepSpec& s : steps) {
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

TEST_F(EventSlotsTest, AResetSlotForgetsEveryNameOfTheGameBefore) {
    std::memset(gEventSlots[3].actorNames, 'A', sizeof gEventSlots[3].actorNames);
    gEventSlots[3].memberIndex = 2;
    InitEventSlot(3);
    for (const auto& step : gEventSlots[3].actorNames)
        for (const auto& name : step) EXPECT_EQ(name[0], 0);
    EXPECT_EQ(gEventSlots[3].memberIndex, -1);
}

}  // namespace
