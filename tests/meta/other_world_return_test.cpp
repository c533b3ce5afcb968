// The sage's journey and the hidden slot it leaves behind: the departure
// saves the whole game into this slot + 50, and a hero who falls in the
// other world comes back to that game with the options as they are now.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "events/event_records.h"
#include "events/story_sage.h"
#include "gamedata/game_record.h"
#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/party.h"
#include "gamedata/story_flags.h"
#include "meta/save_slots.h"
#include "meta/slot_directory.h"
#include "slot_fixture.h"

namespace {

class OtherWorldReturnTest : public SlotTest {
protected:
    void SetUp() override {
        SlotTest::SetUp();
        FillGame(2);
        SetPlayableHead();
        SetPlayableOptions();
        gGame.player = 1;
        gGame.saveSlot = 3;
        gGame.autoSave = 1;
        for (int player = 0; player < kPlayerCount; ++player)
            for (int slot = 0; slot < kSlotsPerPlayer; ++slot) ClearSlotDirEntry(player, slot);
        gStoryState.sageState = SAGE_TALKED;
    }
};

TEST_F(OtherWorldReturnTest, AFallRestoresTheGameOfTheDepartureWithTheOptionsOfNow) {
    ASSERT_EQ(DepartForOtherWorld(), 1);
    EXPECT_EQ(gStoryState.sageState, SAGE_IN_OTHER_WORLD);
    EXPECT_FALSE(Part(1, 53, "02c").empty());
    EXPECT_TRUE(Part(1, 3, "02c").empty()) << "the player's own slot is not written";
    // The game as the departure saved it, before the party went on into the
    // other world.
    const auto departed = SlotOnDisk(1, 53);
    const GameRecord atDeparture = gGame;
    const uint32_t gold = gParty.gold;

    // The journey changes everything, and the player changes the options.
    FillGame(5);
    SetPlayableHead();
    gGame.player = 1;
    gGame.saveSlot = 3;
    gGame.messageSpeed = 1;
    gGame.inputMode = 0;
    gGame.autoSave = 0;
    ASSERT_NE(gParty.gold, gold);
    ASSERT_EQ(RestoreGameSavedOnDeparture(), 1);
    EXPECT_EQ(gParty.gold, gold);
    EXPECT_EQ(gStoryState.sageState, SAGE_IN_OTHER_WORLD) << "as it was saved";
    EXPECT_EQ(gGame.messageSpeed, 1);
    EXPECT_EQ(gGame.inputMode, 0);
    EXPECT_EQ(gGame.autoSave, 0);
    EXPECT_EQ(gGame.saveSlot, 3) << "the game goes on in the slot it belongs to";
    // Everything but the options (speeds, volumes, controls, the auto-save
    // switch) is the game of the departure.
    constexpr size_t kFrom = offsetof(GameRecord, animationSpeed);
    constexpr size_t kTo = offsetof(GameRecord, autoSave) + sizeof gGame.autoSave;
    std::memcpy(reinterpret_cast<uint8_t*>(&gGame) + kFrom, reinterpret_cast<const uint8_t*>(&atDeparture) + kFrom,
                kTo - kFrom);
    EXPECT_TRUE(GameImage() == departed);
}

TEST_F(OtherWorldReturnTest, WithoutTheHiddenSlotNothingIsRestored) {
    const auto before = GameImage();
    EXPECT_EQ(RestoreGameSavedOnDeparture(), DEPARTURE_MISSING);
    EXPECT_EQ(GameImage(), before);
    // A part that is there but cut short is refused, and nothing changes.
    ASSERT_EQ(DepartForOtherWorld(), 1);
    const std::vector<uint8_t> whole = Part(1, 53, "05c");
    ASSERT_GT(whole.size(), 8u);
    WriteFileBytes(PartOnDisk(1, 53, "05c"), std::vector<uint8_t>(whole.begin(), whole.begin() + 8));
    const auto departed = GameImage();
    EXPECT_EQ(RestoreGameSavedOnDeparture(), DEPARTURE_REFUSED);
    EXPECT_EQ(GameImage(), departed);
}

// The first closed road in the order 57, 58, 55, 54 or 56, 50, 52 or 53, 51
// decides what the sage offers: the horn (55), the box (54, 56, 58) or the
// scroll (50-53, 57).
TEST_F(OtherWorldReturnTest, TheSageOffersWhatTheFirstClosedRoadNeeds) {
    const struct {
        std::vector<int> flags;
        int offer;
    } cases[] = {
        {{}, 0},          {{55}, 1},        {{54}, 2},     {{56}, 2},     {{58}, 2},
        {{50}, 3},        {{51}, 3},        {{52}, 3},     {{53}, 3},     {{57}, 3},
        {{55, 57}, 3},    {{55, 58}, 2},    {{54, 55}, 1}, {{51, 56}, 2}, {{59}, 0},
    };
    for (const auto& c : cases) {
        ClearAreaFlags();
        for (int flag : c.flags) SetStoryFlag(flag);
        EXPECT_EQ(SageOfferKind(), c.offer) << testing::PrintToString(c.flags);
    }
}

// The sage stands in its own town, on its cell, while it waits (states 1-4)
// and once it has a character.
TEST_F(OtherWorldReturnTest, TheSageStandsOnlyInItsTownWhileItWaits) {
    gStoryState.sageTown = 1;
    gStoryState.sageTownX = 4;
    gStoryState.sageTownY = 5;
    gFieldState.fieldKind = FIELD_TOWN;
    gFieldState.townIndex = 1;
    gFieldState.townX = 4;
    gFieldState.townY = 5;
    std::memset(gStoryState.sage, 0, sizeof gStoryState.sage);
    EXPECT_EQ(IsSageTownVisit(), 0) << "nobody placed the sage";
    CharaRecord sage{};
    sage.templ.type = kSageTemplate;
    std::memcpy(gStoryState.sage, &sage, sizeof gStoryState.sage);
    const struct {
        int state, town, fieldKind, visit;
    } cases[] = {
        {SAGE_NOT_MET, 1, FIELD_TOWN, 1},       {SAGE_IN_OTHER_WORLD, 1, FIELD_TOWN, 1},
        {SAGE_BACK_WITH_IT, 1, FIELD_TOWN, 0},  {SAGE_TALKED, 2, FIELD_TOWN, 0},
        {SAGE_TALKED, 1, FIELD_OVERLAND, 0},
    };
    for (const auto& c : cases) {
        gStoryState.sageState = c.state;
        gFieldState.townIndex = c.town;
        gFieldState.fieldKind = c.fieldKind;
        EXPECT_EQ(IsSageTownVisit(), c.visit) << c.state << " " << c.town;
        EXPECT_EQ(IsPartyOnSage(), c.visit);
        int x = 0, y = 0;
        CharaRecord* shown = nullptr;
        EXPECT_EQ(GetSageMarker(&x, &y, &shown), c.visit);
        if (c.visit) {
            EXPECT_TRUE(x == 4 && y == 5 && shown && shown->templ.type == kSageTemplate);
        }
    }
    gStoryState.sageState = SAGE_TALKED;
    gFieldState.townIndex = 1;
    gFieldState.fieldKind = FIELD_TOWN;
    gFieldState.townX = 5;
    EXPECT_EQ(IsPartyOnSage(), 0) << "beside the sage";
}

}  // namespace
