// The story quest and the one-off scenes on a fake party: the gift scene
// played through its menu in a task, the rules that tie the quest items to
// their bearers, the pending scenes and the story chest, the goddess's
// blessings and the sphinx's riddle.
#include "events/story_quest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "events/event_records.h"
#include "events/story_scenes.h"
#include "events/story_triggers.h"
#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/equipment.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/player_records.h"
#include "gamedata/story_flags.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "support/test_support.h"
#include "story_fixture.h"

namespace {

constexpr int kGiverX = 5, kGiverY = 6;

// The hero at level 3 in the first town, on the giver's cell.
class StoryQuestTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        gStoryQuest.giverX = kGiverX;
        gStoryQuest.giverY = kGiverY;
        gFieldState.fieldKind = FIELD_TOWN;
        gFieldState.townIndex = 0;
        gFieldState.townX = kGiverX;
        gFieldState.townY = kGiverY;
        Member(3);  // the hero
        SRand(11);
    }

    int32_t Weapon(int number) { return CreateStockItemInstance(1, number); }
    int BagCountOf(int number) {
        int n = 0;
        for (int k = 0, count = BeginBagList(); k < count; ++k) n += GetItemNumber(BagListAt(k)) == number;
        return n;
    }

    // Plays the scene, answering with the key; with a second key, every
    // answer after the first is that key.
    void RunInTask(std::function<void()> body, int answerKey, int secondKey = -1) {
        PlayScene(std::move(body), answerKey, secondKey, 3000);
    }
    // `then`: the answer to every question after the choice (the sort of a
    // full bag asks more).
    void PlayGift(int choice, int then = -1) {
        CheckFieldStoryScenes();
        ASSERT_EQ(GetPendingStoryScene(), 1);
        RunInTask([] { RunPendingStoryScene(0, nullptr); }, kVkKeypad0 + choice, then < 0 ? -1 : kVkKeypad0 + then);
        EXPECT_EQ(GetPendingStoryScene(), 0);
    }
};

TEST_F(StoryQuestTest, TheGiftWaitsForALowHeroOnTheGiversCellInTheFirstTown) {
    const struct {
        int heroLevel, town, x, y;
        int due;
    } cases[] = {
        {4, 0, kGiverX, kGiverY, 1},
        {5, 0, kGiverX, kGiverY, 0},      // the hero is past level 4
        {4, 1, kGiverX, kGiverY, 0},      // another town
        {4, 0, kGiverX + 1, kGiverY, 0},  // beside the giver: the marker shows, no scene
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.heroLevel << " town " << c.town << " x " << c.x);
        GetRosterChara(0)->templ.level = static_cast<uint8_t>(c.heroLevel);
        gFieldState.townIndex = c.town;
        gFieldState.townX = c.x;
        gFieldState.townY = c.y;
        EXPECT_EQ(IsGiftDue(), c.due);
        EXPECT_EQ(IsGiftSceneOpen(), c.heroLevel <= 4 && c.town == 0);
        gStoryScenePending = 0;
        CheckFieldStoryScenes();
        EXPECT_EQ(GetPendingStoryScene(), c.due);
    }
}

TEST_F(StoryQuestTest, ChoiceThreeGivesTheBladeAndStartsThePoisonQuest) {
    PlayGift(3);
    // The saved record's byte 1 is the quest type.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&gStoryQuest)[1], 3);
    EXPECT_EQ(gStoryQuest.active, 1);
    EXPECT_EQ(gStoryQuest.finished, 0);
    EXPECT_EQ(gGame.storyQuestType, 3);
    EXPECT_EQ(gGame.storyQuestAccepted, 1);
    EXPECT_EQ(gGame.storyQuestClosed, 0);
    EXPECT_EQ(BagCountOf(460), 1);
    EXPECT_EQ(IsGiftSceneOpen(), 0);  // the giver is gone
}

TEST_F(StoryQuestTest, ChoiceNineOrAFullBagDeclinedClosesTheQuestsForTheGame) {
    for (bool fullBag : {false, true}) {
        SCOPED_TRACE(fullBag ? "a full bag" : "choice 9");
        ResetEventRecords();
        gStoryQuest.giverX = kGiverX;
        gStoryQuest.giverY = kGiverY;
        gGame.storyQuestClosed = 0;
        ResetItemWorld();
        if (fullBag)
            for (int k = 0; k < 99; ++k) AddBagItem(Weapon(10));
        // With a full bag the sort is declined ("いいえ", 9).
        if (fullBag)
            PlayGift(1, 9);
        else
            PlayGift(9);
        EXPECT_EQ(gStoryQuest.finished, 1);
        EXPECT_EQ(gStoryQuest.type, 0);
        EXPECT_EQ(gStoryQuest.active, 0);
        EXPECT_EQ(gGame.storyQuestClosed, 1);
        EXPECT_EQ(BagCountOf(462), 0);
        EXPECT_EQ(IsGiftSceneOpen(), 0);
    }
}

TEST_F(StoryQuestTest, TheSpiritsSpellFollowsTheStaffAndTheStaffComesBackWhenItsBearerLeaves) {
    ApplyGiftChoice(2, 1);
    const int member = Member(3);
    CharaRecord* rec = GetRosterChara(member);
    const int32_t staff = Weapon(461);
    rec->equip[0] = staff;
    NotifyQuestItemEquip(1, staff);
    EXPECT_EQ(gStoryQuest.q2Member, member);
    EXPECT_EQ(GetRosterSpellSlot1(member), kSpiritSpell);
    gStoryQuest.q2Elements[0] = 7;
    // Every swap moves the spell with the staff, and clears the counters.
    for (int swap = 0; swap < 4; ++swap) {
        std::swap(rec->equip[0], rec->equip[1]);
        StoryWeaponSwapHook(rec);
        const bool inHand = swap % 2 == 1;
        EXPECT_EQ(GetRosterSpellSlot1(member), inHand ? kSpiritSpell : -1) << "swap " << swap;
        EXPECT_EQ(gStoryQuest.q2Elements[0], 0);
    }
    // With 99 items the bearer keeps the staff on leaving; with 98 it comes back.
    for (int k = 0; k < 99; ++k) AddBagItem(Weapon(10));
    EXPECT_EQ(ReclaimQuestItem(rec), -1);
    EXPECT_EQ(rec->equip[0], staff);
    RemoveBagItem(BagListAt(0));
    EXPECT_EQ(ReclaimQuestItem(rec), staff);
    EXPECT_EQ(rec->equip[0], -1);
    EXPECT_EQ(BagCountOf(461), 1);
    EXPECT_EQ(gStoryQuest.q2Member, kNoQuestMember);
}

TEST_F(StoryQuestTest, QuestItemsMarkTheirBearersAndTheStoryCharactersNeverCarryTheBlade) {
    const struct {
        int quest, number;
        int32_t none;
    } cases[] = {
        {3, 460, kNoQuestMember},
        {4, 464, kNoQuestMember},
        {5, 478, kNoFairyMember},
        {6, 479, kNoQuestMember},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quest);
        ResetEventRecords();
        ApplyGiftChoice(c.quest, 1);
        auto bearer = [&] {
            switch (c.quest) {
            case 3: return static_cast<int32_t>(gStoryQuest.q3Member);
            case 4: return static_cast<int32_t>(gStoryQuest.q4Member);
            case 5: return static_cast<int32_t>(gStoryQuest.q5Member);
            default: return static_cast<int32_t>(gStoryQuest.q6Member);
            }
        };
        const int32_t item = Weapon(c.number);
        NotifyQuestItemEquip(0, Weapon(c.number + 100));  // another item marks nobody
        EXPECT_EQ(bearer(), c.none);
        NotifyQuestItemEquip(0, item);
        EXPECT_EQ(bearer(), 0);
        NotifyQuestEquipChange(GetRosterChara(0), item);
        EXPECT_EQ(bearer(), c.none);
    }
    // Roster entry 4 is a story character: the blade does not make it the bearer.
    ResetEventRecords();
    ApplyGiftChoice(3, 1);
    while (CountPartyMembers() < 5) Member(3);
    ASSERT_EQ(GetPartyMember(4), 4u);
    NotifyQuestItemEquip(4, Weapon(460));
    EXPECT_EQ(gStoryQuest.q3Member, kNoQuestMember);
    // Once the quests are closed nothing follows the items.
    gGame.storyQuestClosed = 1;
    NotifyQuestItemEquip(0, Weapon(460));
    EXPECT_EQ(gStoryQuest.q3Member, kNoQuestMember);
}

// After a transformation the new form keeps only what its classes allow:
// spells by the spell class, scrolls and tools by the scroll class. For the
// poison quest the items go straight back to the towns; otherwise into the
// bag. A spell slot holds a spell's number, not an item: a refused spell is
// forgotten and nothing of it reaches the bag.
TEST_F(StoryQuestTest, AChangedFormGivesUpTheSpellsScrollsAndToolsItsClassesRefuse) {
    const int member = Member(5);
    CharaRecord* rec = GetRosterChara(member);
    const struct {
        uint32_t classes;
        bool spellStays, othersStay;
    } cases[] = {
        {0xFFFFFFFFu, true, true},
        {1u << 23, true, false},
        {1u << 24, false, true},
        {0, false, false},
    };
    for (int quest : {3, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "quest " << quest << " classes " << c.classes);
            const int32_t spell = 57;  // a spell's number
            const int32_t scroll = CreateStockItemInstance(3, 120);
            const int32_t tool = CreateStockItemInstance(4, 200);
            PutRosterSlot(member, SLOT_SPELL2, spell);
            PutRosterSlot(member, SLOT_SCROLL3, scroll);
            PutRosterSlot(member, SLOT_TOOL8, tool);
            rec->templ.equipMask = c.classes;
            const int bag = BeginBagList();
            TakeQuestItems(member, quest);
            EXPECT_EQ(GetRosterSlot(member, SLOT_SPELL2), c.spellStays ? spell : -1);
            EXPECT_EQ(GetRosterSlot(member, SLOT_SCROLL3), c.othersStay ? scroll : -1);
            EXPECT_EQ(GetRosterSlot(member, SLOT_TOOL8), c.othersStay ? tool : -1);
            const int released = c.othersStay ? 0 : 2;
            EXPECT_EQ(BeginBagList(), bag + (quest == 3 ? 0 : released));
            for (int n = 0, count = BeginBagList(); n < count; ++n) EXPECT_NE(BagListAt(n), spell);
            for (int kind : {SLOT_SPELL2, SLOT_SCROLL3, SLOT_TOOL8}) TakeRosterSlot(member, kind);
            ClearItemList(&gBag);
        }
    }
}

TEST_F(StoryQuestTest, AFlowerSceneIsClearedWithoutAnySceneAndAChestOnlyFollowsTheBattleJustWon) {
    gStoryScenePending = 1;
    gPendingStoryScene.kind = STORY_SCENE_FLOWER;
    RunPendingStoryScene(0, nullptr);
    EXPECT_EQ(GetPendingStoryScene(), 0);

    // The dragon quest: a young dragon in the party finds the stones.
    ApplyGiftChoice(4, 1);
    const int dragon = Member(5, 228);
    gStoryQuest.q4Member = dragon;
    const int32_t stone = CreateStockItemInstance(6, 263);
    EXPECT_EQ(CheckStoryChestReward(62), 1);
    int32_t found = -1;
    EXPECT_EQ(TakePendingStoryChest(&found), 1);
    EXPECT_EQ(found, stone);
    EXPECT_EQ(gStoryQuest.q4DragonStones[0], 1);
    // A second group of that type yields nothing; nor does a type without a stone.
    EXPECT_EQ(CheckStoryChestReward(62), 0);
    EXPECT_EQ(TakePendingStoryChest(nullptr), 0);
    EXPECT_EQ(CheckStoryChestReward(63), 0);
}

// --- The goddess ---------------------------------------------------------------------

TEST(GoddessScene, TheBlessingsOfferedGrowWithTheCompletedGames) {
    const struct {
        int completed;
        const char* keys;
    } cases[] = {{0, "12349"}, {1, "123459"}, {2, "1234569"}, {3, "1234569"}, {4, "12345679"}, {6, "123456789"}};
    for (const auto& c : cases) EXPECT_EQ(GoddessBlessingKeys(c.completed), c.keys) << c.completed;
}

TEST_F(StoryQuestTest, TheFirstBlessingGivesItsRowAndEveryBlessingShowsTheNumbers) {
    CharaRecord* hero = GetRosterChara(0);
    // 剛健: 8, 1, 2, 7, 2, 3, 3, 2, each with a draw of 0 or 1, the first 4 more.
    const int row[8] = {12, 1, 2, 7, 2, 3, 3, 2};
    for (int seed = 1; seed <= 8; ++seed) {
        SRand(static_cast<uint32_t>(seed));
        gGame.statusNumbersShown = 0;
        ApplyGoddessBlessing(1);
        for (int k = 0; k < 8; ++k) {
            EXPECT_GE(hero->templ.growth[k], row[k]) << k;
            EXPECT_LE(hero->templ.growth[k], row[k] + 1) << k;
        }
        EXPECT_EQ(hero->templ.level, 3);
        EXPECT_EQ(gGame.statusNumbersShown, 1);
        EXPECT_EQ(AreStatNumbersHidden(), 0);
    }
    // Worked by hand: seeded with 1 the stream's first eight draws are 41,
    // 18467, 6334, 26500, 19169, 15724, 11478 and 29358, whose parities give
    // 1, 1, 0, 0, 1, 0, 0, 0 to add to the row (and 4 to the first value).
    SRand(1);
    ApplyGoddessBlessing(1);
    const uint8_t drawn[8] = {13, 2, 2, 7, 3, 3, 3, 2};
    EXPECT_EQ(std::memcmp(drawn, hero->templ.growth, sizeof drawn), 0);
    uint8_t before[8];
    std::memcpy(before, hero->templ.growth, sizeof before);
    gGame.statusNumbersShown = 0;
    ApplyGoddessBlessing(9);
    EXPECT_EQ(std::memcmp(before, hero->templ.growth, sizeof before), 0);
    EXPECT_EQ(gGame.statusNumbersShown, 1);
}

// --- The megalith and the sphinx ------------------------------------------------------

TEST_F(StoryQuestTest, TheGrailOpensTheWayOnlyInTheDoubleNameMonthAndCanBeTriedAgain) {
    gGame.monthsPerYear = 12;
    gGame.doubleMonth = 5;
    gGame.month = 4;
    RunInTask([] { RunGrailPlacement(); }, kVkEnter);
    EXPECT_EQ(gGame.specialSceneKind5Done, 0);
    EXPECT_TRUE(Shown("しかし、何も起こらなかった。"));
    gGame.month = 5;
    RunInTask([] { RunGrailPlacement(); }, kVkEnter);
    EXPECT_EQ(gGame.specialSceneKind5Done, 1);
    // Once the way is open the megalith says nothing more.
    RunInTask([] { RunMegalithLook(); }, kVkEnter);
    EXPECT_FALSE(Shown("相変らず"));
}

TEST_F(StoryQuestTest, AWrongAnswerSendsThePartyAwayAndTheNextVisitIsGreetedAgain) {
    gGame.monthsPerYear = 12;
    gGame.doubleMonth = 3;
    // Without the golden bell the statue stays a statue.
    int state = 0;
    RunInTask([&] { RunSphinxScene(&state); }, kVkKeypad0 + 1);
    EXPECT_EQ(state, 0);
    EXPECT_FALSE(TestStoryFlag(60));
    AddBagItem(CreateStockItemInstance(6, 293));
    // Seed 3 proposes a wrong month at least once: "yes" to every question fails.
    SRand(3);
    const std::vector<SphinxQuestion> riddle = BuildSphinxRiddle(3, 12);
    ASSERT_FALSE(AreSphinxAnswersRight(riddle, {1, 1, 1, 1, 1}));
    SRand(3);
    RunInTask([&] { RunSphinxScene(&state); }, kVkKeypad0 + 1);
    EXPECT_EQ(state, 2);
    EXPECT_TRUE(TestStoryFlag(60));
    EXPECT_TRUE(Shown("愚か者よ。立ち去れい"));
    EXPECT_EQ(gGame.specialSceneKind241Done, 0);
    RunInTask([&] { RunSphinxScene(&state); }, kVkKeypad0 + 1);
    EXPECT_TRUE(Shown("懲りずに") || Shown("今度こそ") || Shown("おや、またおでましかい"));
}

// --- The strait ----------------------------------------------------------------------

TEST_F(StoryQuestTest, TheBoatmanTakesThePartyOverAndTellsHisWholeTaleOnlyTheFirstTime) {
    const auto count = [this](const std::string& part) {
        const std::string log = ReadFileText(logPath_), utf8 = Cp932ToUtf8(part);
        int n = 0;
        for (size_t at = log.find(utf8); at != std::string::npos; at = log.find(utf8, at + 1)) ++n;
        return n;
    };
    int state = 1;
    RunInTask([&] { RunStraitCrossing(&state); }, kVkEnter);
    EXPECT_EQ(state, 2) << "the party is on board";
    EXPECT_EQ(TestStoryFlag(62), 1);
    EXPECT_EQ(count("一隻の小舟が現れた。"), 1);
    EXPECT_EQ(count("小舟を操るのは、黒いローブをかぶった"), 1);
    EXPECT_EQ(count("伝説のカロンの舟に乗り込んだ。"), 1);

    state = 1;
    RunInTask([&] { RunStraitCrossing(&state); }, kVkEnter);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(count("一隻の小舟が現れた。"), 2);
    EXPECT_EQ(count("小舟を操るのは、黒いローブをかぶった"), 1) << "later crossings leave out the first line";
    EXPECT_EQ(count("骸骨は、肉のない手を"), 2);
    EXPECT_EQ(count("伝説のカロンの舟に乗り込んだ。"), 2);
}

// --- The sphinx ----------------------------------------------------------------------

TEST(SphinxRiddle, OnlyTheFiveRightAnswersPass) {
    for (uint32_t seed : {1u, 2u, 3u, 77u}) {
        SRand(seed);
        // Double-name month 3 of 12: 3, 5, 7, 9, 11, 1, 3, 5.
        const std::vector<SphinxQuestion> riddle = BuildSphinxRiddle(3, 12);
        ASSERT_EQ(riddle.size(), 5u);
        EXPECT_EQ(riddle[0].askedMonth, 7);
        std::set<int> asked;
        for (size_t q = 1; q < 5; ++q) asked.insert(riddle[q].askedMonth);
        EXPECT_EQ(asked, (std::set<int>{9, 11, 1, 3}));
        for (const SphinxQuestion& q : riddle) {
            const int truth = (q.askedMonth + 1) % 12 + 1;
            if (q.proposalTrue) EXPECT_EQ(q.proposedMonth, truth);
            else EXPECT_TRUE(q.proposedMonth != truth && q.proposedMonth != (truth + 1) % 12 + 1);
        }
        int accepted = 0;
        for (int mask = 0; mask < 32; ++mask) {
            std::vector<int> answers;
            for (int q = 0; q < 5; ++q) answers.push_back(mask >> q & 1 ? 1 : 2);
            accepted += AreSphinxAnswersRight(riddle, answers);
        }
        EXPECT_EQ(accepted, 1) << seed;
    }
}

}  // namespace
