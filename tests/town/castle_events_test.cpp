// A castle visit with a side event waiting in the audience chamber: every
// castle, not only the fairy ruler's, waits for the event it took, so that
// the event plays here and is not held until it fires somewhere else.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "events/event_placement.h"
#include "events/event_records.h"
#include "events/event_slots.h"
#include "events/event_steps.h"
#include "events/event_triggers.h"
#include "events/field_triggers.h"
#include "events/script_runner.h"
#include "events/side_slots.h"
#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/system_data.h"
#include "town/facilities.h"
#include "town/facility_modes.h"
#include "town/facility_visit.h"
#include "ui/menu_fixture.h"
#include "worldgen/event_table.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

namespace {

// kTownArea serves both as the place number of every region and as the area of the event's steps,
// so the steps match the town the party is in.
constexpr int kTownArea = 1;
constexpr int kCastle = 10;  // the castle's facility code
constexpr int kEvent = 5;

class CastleEvents : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // gGame is copied here and restored in TearDown, because the test writes many of its
        // fields.
        savedGame_ = gGame;
        gGame.inputMode = 1;
        gGame.messageSpeed = 4;
        gGame.dayLength = 800;
        gGame.clock = 100;
        gGame.nextDayStart = 800;
        gGame.autoSave = 0;
        for (RegisteredEvent& r : gGame.registeredEvents) {
            r.used = 0;
            // 0xFFFF marks a registered entry as holding no event.
            r.eventId = 0xFFFF;
        }
        std::memset(gGame.storyFlags, 0, sizeof gGame.storyFlags);
        FreeRoster();
        AllocRoster();
        ResetParty();
        ResetEventRecords();
        savedSeenBits_ = gEventSeenBits;
        // The seen bits point at this fixture's zeroed array during the test; the pointer is
        // restored in TearDown.
        gEventSeenBits = seenBits_;
        RosterEntry* hero = GetRosterEntry(0);
        hero->state = ROSTER_ACTIVE;
        hero->chara = CharaRecord{};
        hero->chara.templ.level = 1;
        AddPartyMember(0, 0);

        gCurrentWorld = 0;
        AllocateWorldCells(&gWorldMap, 20);
        AllocateRegionCells(&gWorldMap);
        // Every region gets the town's area, so any cell of the world reads as kTownArea.
        for (RegionCell& r : gWorldMap.regions) r.placeNumber = kTownArea;
        gWorld.towns.assign(1, TownRecord{});
        TownRecord& town = gWorld.towns[0];
        town.id = 1;
        town.placeNumber = kTownArea;
        town.flags = 128;
        town.mapWidth = town.mapHeight = 8;
        TownCell street{};
        street.code = 1;
        // One town of 8 x 8, that is 64 street cells, all with code 1.
        gWorld.townCells.assign(1, std::vector<TownCell>(64, street));
        gFieldState = FieldState{};
        gFieldState.fieldKind = FIELD_TOWN;
        gFieldState.townIndex = 0;
        gCurrentScene = SCENE_SUBSCREEN;
        AllocEventTable(&gEventTable, kEventRecordCount);
        gEventSlotsStop = 0;
    }
    void TearDown() override {
        // Tasks are killed before the event table and world data are freed and the globals are
        // restored.
        KillAllTasks();
        FreeEventTable(&gEventTable);
        gWorld.towns.clear();
        gWorld.townCells.clear();
        gWorldMap = WorldMap{};
        gEventSeenBits = savedSeenBits_;
        ResetParty();
        FreeRoster();
        ResetEventRecords();
        gGame = savedGame_;
        MenuTest::TearDown();
    }

    // A side event whose first step happens in the town's castle and leads
    // to a second that only ends.
    static void CastleEvent() {
        // Both steps are set in the castle of the town's area. Step 0 runs "\ev(2)", and step 1
        // only runs "\fn".
        EventRecord& record = gEventTable.records[kEvent];
        record.head.stepCount = 2;
        for (int i = 0; i < 2; ++i) {
            EventStepFields& f = record.steps[static_cast<size_t>(i)].fields;
            f.areaNumber = kTownArea;
            f.locationKind = 3;
            f.occurrence = kCastle;
            f.timedFlag = 1;
            SetEventScripts(&record.steps[static_cast<size_t>(i)], i == 0 ? "\\ev(2)" : "\\fn", "", false);
        }
        ClearAllSideEventSlots();
        gSideEventSlots[0].eventNumber = kEvent;
        gUsedSideEvents[0] = kEvent;
        SetUpSideEvent(0);
        // The slot's state is set to 1 only after SetUpSideEvent has prepared slot 0.
        gSideEventSlots[0].state = 1;
    }

    // One frame is an idle call followed by one round of the tasks.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Idle();
            RunTaskRound();
        }
    }

    GameRecord savedGame_;
    uint8_t seenBits_[kEventSeenBytes] = {};
    uint8_t* savedSeenBits_ = nullptr;
};

TEST_F(CastleEvents, AnyCastleWaitsForTheSideEventItTook) {
    CastleEvent();
    StartSideEventSlotTasks();
    // Two frames let the slot take the event: state 2, with its cursor at step 1.
    Frames(2);
    ASSERT_EQ(gSideEventSlots[0].state, 2);
    ASSERT_EQ(gSideEventSlots[0].cursor.step, 1);

    FacilityRequest request{FAC_CASTLE, 1};
    StartCastleVisit(&request);
    // No key is pressed: the visit ends once the event has played.
    for (int frame = 0; frame < 600 && request.running; ++frame) Frames(1);
    EXPECT_EQ(request.running, 0);
    EXPECT_EQ(gSideEventSlots[0].previous.step, 1);
    // The played step is now previous, and the cursor has moved to 2, past the last of the two
    // steps.
    EXPECT_EQ(gSideEventSlots[0].cursor.step, 2);
}

}  // namespace
