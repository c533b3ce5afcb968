// The step helpers of both event systems: the path of steps found by
// reading the steps' scripts, what a linked step resolves to, the
// persistent actors, the handed-out items, and the party's things.
#include "events/event_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/event_records.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "worldgen/scenario.h"

namespace {

// One planned step of a test line: its place kind, occurrence and script, and whether it is timed.
// Line casts each number to uint8_t, so values above 255 would wrap.
struct StepPlan {
    int locationKind;
    int occurrence;
    const char* script;
    int timedFlag = 0;
};

// SetUp resets the event records and empties every scenario line, so each test sees only the line
// it builds. TearDown empties the lines again.
class EventStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEventRecords();
        for (auto& line : gScenarioSummary.lists) line.clear();
    }
    void TearDown() override {
        for (auto& line : gScenarioSummary.lists) line.clear();
    }
    // Scenario slot 0 runs these steps.
    static void Line(const std::vector<StepPlan>& plans) {
        // The line is a single group. Its steps are numbered from 1 in the order of the plans, so
        // plans[0] is step 1 in every expectation below.
        SinaGroup group;
        for (const StepPlan& castEntry : plans) {
            SinaEventEntry step;
            step.fields.locationKind = static_cast<uint8_t>(castEntry.locationKind);
            step.fields.occurrence = static_cast<uint8_t>(castEntry.occurrence);
            step.fields.timedFlag = static_cast<uint8_t>(castEntry.timedFlag);
            step.fields.worldNumber = 1;
            step.fields.areaNumber = 1;
            step.script1 = castEntry.script;
            group.steps.push_back(step);
        }
        // Replaces slot 0's line as a whole; the lists of the other slots stay empty.
        gScenarioSummary.lists[0] = {group};
    }
};

TEST_F(EventStepsTest, APredecessorIsTheFirstStepWhoseScriptLeadsThere) {
    Line({{1, 4, "\\ev(2)"}, {1, 4, "\\wk\r\n\\yn(4,5)"}, {1, 4, "\\bt(6,4)"}, {7, 18, "\\fn"},
          {1, 4, "\\fn\r\n\\ev(6)"}, {1, 4, "\\pt(1,2,9)"}});
    const ScriptPolicy& p = kEventScriptPolicy;
    EXPECT_EQ(FindStepPredecessor(p, 0, 4, {}), 2);  // step 3's \bt(6,4) is never reached
    // The last argument holds steps to skip. With step 2 skipped, step 3's \bt(6,4) is read, and
    // its second argument counts as a way to 4.
    EXPECT_EQ(FindStepPredecessor(p, 0, 4, {2}), 3);
    // Step 2 also has \yn(4,5), but step 1's \ev(2) comes first, so step 1 is the predecessor of
    // 2.
    EXPECT_EQ(FindStepPredecessor(p, 0, 2, {}), 1);
    EXPECT_EQ(FindStepPredecessor(p, 0, 6, {}), 3);
    EXPECT_EQ(FindStepPredecessor(p, 0, 6, {3}), 0);  // step 5 stops reading at its \fn
    EXPECT_EQ(FindStepPredecessor(p, 0, 9, {}), 6);  // \pt's third argument
    // Nothing leads to step 1, so the search gives 0.
    EXPECT_EQ(FindStepPredecessor(p, 0, 1, {}), 0);
    // The path walks back through predecessors from the target and lists them first to last: 4
    // comes after 2, which comes after 1, giving {1, 2, 4}.
    EXPECT_EQ(BuildStepPath(p, 0, 4), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(BuildStepPath(p, 0, 1), (std::vector<int>{1}));
    // A line that does not parse ends the whole search.
    Line({{1, 4, "\\ev(2)"}, {1, 4, "\\yn"}, {1, 4, "\\ev(3)"}});
    EXPECT_EQ(FindStepPredecessor(p, 0, 3, {}), 0);
}

TEST_F(EventStepsTest, ALinkedStepTakesThePlaceAndOccasionOfItsPath) {
    // Kinds 7, 3 and 7 on the way back from step 4: kind 3.
    Line({{7, 4, "\\ev(2)"}, {3, 5, "\\ev(3)"}, {7, 18, "\\ev(4)"}, {7, 18, "\\fn"}, {7, 18, "\\fn"}});
    const ScriptPolicy& p = kEventScriptPolicy;
    // The path is 1, 2, 3, 4. Walking back from step 4, the first kind that is not 7 is step 2's
    // kind 3.
    EXPECT_EQ(ResolveStepLocationKind(p, 0, 4), 3);
    EXPECT_EQ(GetStepLocationKind(p, 0, 4), 3);
    EXPECT_EQ(ResolveStepPlaceStep(p, 0, 4), 2);
    // The occurrence comes from the place step (step 2's 5), not from step 4's own 18.
    EXPECT_EQ(GetStepOccurrence(p, 0, 4), 5);
    EXPECT_EQ(GetStepOccurrenceName(p, 0, 4), "よろず屋");
    // Step 5: no script leads to it: an empty path, kind 0, place "なし".
    EXPECT_TRUE(BuildStepPath(p, 0, 5).empty());
    EXPECT_EQ(GetStepLocationKind(p, 0, 5), 0);
    EXPECT_EQ(GetEventStepPlaceName(5, 0), "なし");
    // 39 falls outside the named occurrences and gets the fallback name.
    EXPECT_EQ(OccurrenceName(38), std::string("謁見"));
    EXPECT_EQ(OccurrenceName(39), std::string("不明"));
}

TEST_F(EventStepsTest, ATimedStepNothingLeadsToIsPassedByTheStepAfterIt) {
    // Nothing leads to step 2, which is timed; step 1 leads to step 3.
    Line({{1, 4, "\\ev(3)"}, {7, 18, "\\fn", 1}, {7, 18, "\\fn"}});
    int next = 0;
    // With step 2 skipped, no script names it, so the step before it is used. Step 1 is returned,
    // and next is set to step 3, the step that step 1 leads to.
    EXPECT_EQ(FindStepPredecessorOrNext(kEventScriptPolicy, 0, 2, {2}, &next), 1);
    EXPECT_EQ(next, 3);
    // Step 2 is reached through step 1 and then step 3.
    EXPECT_EQ(BuildStepPath(kEventScriptPolicy, 0, 2), (std::vector<int>{1, 3, 2}));
    // The kind comes from step 1, the first step of the path.
    EXPECT_EQ(ResolveStepLocationKind(kEventScriptPolicy, 0, 2), 1);
}

TEST_F(EventStepsTest, PersistentActorsAreKeptUntilTheStoreIsFull) {
    Line({{1, 4, "\\fn"}, {1, 4, "\\fn"}});
    // Step 2's first actor is given kind 12 and keys (1, 2), so only that exact key pair counts as
    // referenced.
    SinaActorEntry& castEntry = gScenarioSummary.lists[0][0].steps[1].fields.actors[0];
    castEntry.kind = 12;
    castEntry.a = 1;
    castEntry.b = 2;
    EXPECT_EQ(IsEventStepReferenced(1, 2, 0), 1);
    EXPECT_EQ(IsEventStepReferenced(1, 3, 0), 0);
    EXPECT_EQ(IsEventStepReferenced(2, 2, 0), 0);
    CastActor actor{};
    actor.kind = 1;
    // Each store uses a new second key and fills the next free entry, so entry i holds key i. One
    // more store beyond the size fails.
    for (int i = 0; i < kActorStoreSize; ++i) EXPECT_EQ(StoreEventPersistentActor(1, i, 0, actor), 1);
    EXPECT_EQ(StoreEventPersistentActor(1, 99, 0, actor), 0);
    EXPECT_EQ(FindEventPersistentActor(1, 7, 0), 7);
    EXPECT_EQ(FindEventPersistentActor(1, 99, 0), -1);
    EXPECT_EQ(FindEventPersistentActor(-1, -1, 1), -1);  // the keys of a free entry name nobody
}

TEST_F(EventStepsTest, HandedOutItemsMoveUpWhenOneIsTaken) {
    // Fifty items fill slot 1's list; the fifty-first is refused.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(AddHandedOutItem(1, 300 + i, i % 2), 1);
    EXPECT_EQ(AddHandedOutItem(1, 400, 0), 0);
    EXPECT_EQ(RemoveHandedOutItem(1, 349), 1);  // the 50th
    // Removing the last item shifts nothing, and its place becomes kNoHandedOutItem.
    EXPECT_EQ(gSideEventSlots[1].handedOut[48].number, 348);
    EXPECT_EQ(gSideEventSlots[1].handedOut[49].number, kNoHandedOutItem);
    EXPECT_EQ(RemoveHandedOutItem(1, 300), 1);
    // Removing the first item moves every later item up by one.
    EXPECT_EQ(gSideEventSlots[1].handedOut[0].number, 301);
    // The item is gone already, so a second removal fails.
    EXPECT_EQ(RemoveHandedOutItem(1, 300), 0);
    EXPECT_EQ(AddHandedOutItem(3, 1, 0), 0);  // no such slot
}

TEST_F(EventStepsTest, ThingsAreTakenFromTheirHolder) {
    // The tables get 500 weapon and 400 item records, so weapon 470 and item 12 are inside them.
    AllocRecordTable(&gWeaponTable, 500);
    AllocRecordTable(&gItemTable, 400);
    AllocRoster();
    ResetParty();
    ResetItemWorld();
    // Two active members with every slot emptied; member m is roster entry m.
    for (int m = 0; m < 2; ++m) {
        GetRosterEntry(m)->state = ROSTER_ACTIVE;
        CharaRecord* rec = GetRosterChara(m);
        for (auto& s : rec->equip) s = kEmptySlot;
        for (auto& s : rec->spellScroll) s = kEmptySlot;
        for (auto& s : rec->tools) s = kEmptySlot;
        AddPartyMember(m, m);
    }
    const int32_t sword = CreateItemInstance(ITEM_KIND_WEAPON, 470, ITEM_STATE_EQUIPMENT, 0);
    const int32_t herb = CreateItemInstance(ITEM_KIND_ITEM, 12, ITEM_STATE_ITEM, 0);
    GetRosterChara(1)->equip[2] = sword;
    AddBagItem(herb);
    int32_t id = -1;
    // The holder codes are 2 for the sword equipped on member 1, 0 for the herb in the bag, and
    // 255 when nobody holds the thing. id receives the instance found.
    EXPECT_EQ(FindItemHolder(470, 1, &id), 2);
    EXPECT_EQ(id, sword);
    EXPECT_EQ(FindItemHolder(12, 0, &id), 0);
    EXPECT_EQ(FindItemHolder(13, 0), 255);
    // With a main actor, only its own slots count.
    EXPECT_EQ(TakeItemFromParty(470, 0, 0), 0);
    EXPECT_EQ(TakeItemFromParty(470, 0, -1), 1);
    EXPECT_EQ(GetRosterChara(1)->equip[2], kEmptySlot);
    // The event form takes the herb out of the bag, which leaves it empty, so the next party take
    // finds nothing.
    EXPECT_EQ(TakeItemFromEventParty(12, 1, -1), 1);
    EXPECT_EQ(BeginBagList(), 0);
    EXPECT_EQ(TakeItemFromParty(12, 1, -1), 0);
    // The edges of the range: weapon 465 counts and 464 does not; item 290 counts.
    EXPECT_TRUE(IsUniqueStoryThing(465, 1));
    EXPECT_FALSE(IsUniqueStoryThing(464, 1));
    EXPECT_TRUE(IsUniqueStoryThing(290, 0));
    // The fixture does not tear down the party and roster, so this test frees them itself.
    ResetParty();
    FreeRoster();
}

}  // namespace
