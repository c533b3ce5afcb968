// The special quests after the gift, on a fake party: what each counts and
// checks, when its scene is due, and what the scene leaves behind (the
// member's new kind, its gifts, the quest closed or still open).
#include "events/story_quests.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle/battle_request.h"
#include "events/battle_story_hooks.h"
#include "events/event_records.h"
#include "events/story_quest.h"
#include "events/story_triggers.h"
#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "support/test_support.h"
#include "story_fixture.h"

namespace {

// The hero at level 10 in a dungeon; every template speaks and may use
// every class.
class SpecialQuestTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        gGame.dayLength = kDayLength;
        for (int t = 0; t < kCharaTemplateCount; ++t) {
            gCharaTemplates[t].type = static_cast<uint16_t>(t);
            gCharaTemplates[t].speechKind = SPEECH_SPEAKS;
            gCharaTemplates[t].equipMask = 0xFFFFFFFFu;
        }
        gFieldState.fieldKind = FIELD_DUNGEON;
        Member(10);  // the hero
        SRand(7);
    }

    // The members are men.
    int Member(int level, int type = 300) {
        const int index = StoryTest::Member(level, type);
        GetRosterChara(index)->templ.gender = GENDER_MALE;
        return index;
    }
    // A quest of that type begins as the gift begins it.
    void Quest(int type) { ApplyGiftChoice(type, 1); }

    // Plays the pending scene, answering with the key, until it ends.
    void PlayPending(int unit = 0, CharaRecord* chara = nullptr, int answerKey = kVkKeypad0 + 1) {
        ASSERT_EQ(GetPendingStoryScene(), 1);
        PlayScene([unit, chara] { RunPendingStoryScene(unit, chara); }, answerKey);
        EXPECT_EQ(GetPendingStoryScene(), 0);
    }
};

// --- The spirits' blessing ------------------------------------------------------------

TEST_F(SpecialQuestTest, TheSpiritsComeAfterTenSummonsEachAndBlessTheirMemberOnceThreeHaveCome) {
    Quest(2);
    const int member = Member(8);
    gStoryQuest.q2Member = member;
    for (int k = 0; k < 9; ++k) CountElementActionOfSpirit(1);  // water, nine times: not yet
    EXPECT_EQ(gStoryQuest.q2Spirits[0], -1);
    CountElementActionOfSpirit(1);
    EXPECT_EQ(gStoryQuest.q2Spirits[0], 231);
    CountElementActionOfSpirit(1);  // never twice
    EXPECT_EQ(gStoryQuest.q2Spirits[1], -1);
    for (int k = 0; k < 10; ++k) CountElementAction(20);  // fire
    // Two spirits: no blessing after the battle.
    EXPECT_EQ(CheckAfterBattleStoryScenes(), 0);
    EXPECT_EQ(GetPendingStoryScene(), 0);
    for (int k = 0; k < 10; ++k) CountElementAction(23);  // earth
    for (int k = 0; k < 10; ++k) CountElementAction(22);  // wind: no place left
    EXPECT_EQ(gStoryQuest.q2Spirits[0], 231);
    EXPECT_EQ(gStoryQuest.q2Spirits[1], 230);
    EXPECT_EQ(gStoryQuest.q2Spirits[2], 233);

    CheckAfterBattleStoryScenes();
    EXPECT_EQ(gPendingStoryScene.kind, STORY_SCENE_SPIRITS);
    PlayPending();
    const CharaRecord* rec = GetRosterChara(member);
    EXPECT_EQ(rec->templ.type, 244);
    EXPECT_EQ(rec->templ.level, 8);
    // Each spirit's gift in the order they came: water, fire, earth.
    EXPECT_EQ(GetRosterSpellSlot1(member), 58);
    EXPECT_EQ(GetRosterSpellSlot2(member), 57);
    EXPECT_EQ(GetRosterSpellSlot3(member), 60);
    EXPECT_TRUE(Shown("清らかな水の心"));
    EXPECT_TRUE(Shown("穏やかな地の心"));
    EXPECT_EQ(gStoryQuest.finished, 1);
    EXPECT_EQ(gGame.storyQuestClosed, 1);
}

TEST_F(SpecialQuestTest, TheBlessingPassesOverTheStoryCharactersAndForgetsAMemberWhoLeft) {
    Quest(2);
    while (CountPartyMembers() < 5) Member(5);
    for (int k = 0; k < 3; ++k) gStoryQuest.q2Spirits[k] = 230 + k;
    gStoryQuest.q2Member = 4;  // a story character
    EXPECT_FALSE(IsSpiritsBlessingDue());
    gStoryQuest.q2Member = 3;
    EXPECT_TRUE(IsSpiritsBlessingDue());
    RemovePartyMember(3);
    EXPECT_FALSE(IsSpiritsBlessingDue());
    EXPECT_EQ(gStoryQuest.q2Member, kNoQuestMember);
}

// --- The poison smoke -------------------------------------------------------------------

TEST_F(SpecialQuestTest, TheSmokeRisesByTheMembersActsSpellsAndLevelNeverAboveHalf) {
    Quest(3);
    const int member = Member(10);
    gStoryQuest.q3Member = member;
    CharaRecord* rec = GetRosterChara(member);
    rec->exp = 1000;
    rec->spellScroll[1] = 30;  // one spell
    // Three acts, one spell, level 10: h = 5 × (3 + 2 × 1) + 10 = 35.
    // Level 40 and twenty acts would give 5 × 22 + 40 = 150: held to 50.
    const struct {
        int acts, level, h;
    } cases[] = {{3, 10, 35}, {20, 40, 50}};
    for (const auto& c : cases) {
        gStoryQuest.q3Actions = c.acts;
        rec->templ.level = static_cast<uint8_t>(c.level);
        for (uint32_t seed = 1; seed < 60; ++seed) {
            GameRand draw(seed);
            const int roll = static_cast<int>(draw.Next() % 100);
            SRand(seed);
            EXPECT_EQ(IsPoisonSmokeDue(), roll < c.h) << "seed " << seed << " roll " << roll;
        }
    }
    // Experience of 999 or less, or a member outside the party: no draw.
    rec->exp = 999;
    SRand(3);
    EXPECT_FALSE(IsPoisonSmokeDue());
    EXPECT_EQ(gGameRand.State(), GameRand(3).State());
}

TEST_F(SpecialQuestTest, AStandingMemberRisesAsARevenantAndTheQuestGoesOnAFallenMaidenEndsIt) {
    Quest(3);
    const int member = Member(12);
    CharaRecord* rec = GetRosterChara(member);
    gStoryQuest.q3Member = member;
    gStoryQuest.q3Actions = 9;
    rec->spellScroll[0] = 30;
    rec->curStats[STAT_HP] = 5;
    gStoryScenePending = 1;
    gPendingStoryScene.kind = STORY_SCENE_POISON;
    PlayPending(-1, rec);
    EXPECT_EQ(rec->templ.type, 245);
    EXPECT_EQ(rec->templ.level, 12);
    EXPECT_EQ(rec->spellScroll[0], -1);
    EXPECT_EQ(rec->curStats[STAT_HP], rec->curStats[STAT_MAX_HP]);
    EXPECT_EQ(gStoryQuest.q3Actions, 0);
    EXPECT_EQ(gStoryQuest.q3Member, kNoQuestMember);
    EXPECT_EQ(gGame.storyQuestClosed, 0);  // open: the blade may raise another
    EXPECT_TRUE(Shown("死神の鎌から怪しい煙"));

    // A fallen woman of a changed form rises as the maiden; the quest ends.
    const int maiden = Member(9);
    CharaRecord* her = GetRosterChara(maiden);
    her->templ.gender = GENDER_FEMALE;
    her->formState = 1;
    her->curStats[STAT_HP] = 0;
    gStoryQuest.q3Member = maiden;
    gStoryScenePending = 1;
    gPendingStoryScene.kind = STORY_SCENE_POISON;
    PlayPending(-1, her);
    EXPECT_EQ(her->templ.type, 380);
    EXPECT_EQ(her->templ.gender, GENDER_FEMALE);
    EXPECT_TRUE(Shown("煙に身体の毒が溶け込"));
    EXPECT_EQ(gGame.storyQuestClosed, 1);
    // Without a character the pending smoke plays nothing.
    Quest(3);
    gGame.storyQuestClosed = 0;
    gStoryScenePending = 1;
    gPendingStoryScene.kind = STORY_SCENE_POISON;
    RunPendingStoryScene(0, nullptr);
    EXPECT_EQ(GetPendingStoryScene(), 0);
}

TEST_F(SpecialQuestTest, TheBattleCountsTheBearersActsAndAFallenBearerWaitsForItsRevival) {
    ResetBattleState();  // no unit stands
    Quest(3);
    const int member = Member(40);
    gStoryQuest.q3Member = member;
    CharaRecord* rec = GetRosterChara(member);
    rec->exp = 1000;
    gStoryQuest.q3Actions = 19;
    uint32_t seed = 1;
    while (GameRand(seed).Next() % 100 >= 50) ++seed;  // the smoke's draw passes
    SRand(seed);
    OnPartyUnitActed(0);  // the hero's act counts for nobody
    EXPECT_EQ(gStoryQuest.q3Actions, 19);
    OnPartyUnitActed(1);
    EXPECT_EQ(gStoryQuest.q3Actions, 20);
    // No unit stands for the member (it fell in its act): the smoke waits
    // for the end of the step, which asks for the member to raise.
    ASSERT_EQ(GetPendingStoryScene(), 1);
    EXPECT_EQ(gPendingStoryScene.kind, STORY_SCENE_POISON);
    EXPECT_EQ(StoryEventWatchesMember(1), 1);
    EXPECT_EQ(StoryEventWatchesMember(0), 0);
    EXPECT_EQ(PendingUndeadRevivalTarget(), member);
}

// --- The young black dragon ---------------------------------------------------------

TEST_F(SpecialQuestTest, TheDragonsQuestMeetsTheCreaturesOfThePlaceOnlyWithItsDragonInTheParty) {
    Quest(4);
    EXPECT_EQ(GetDragonQuestEncounter(6), kNoEncounterType);  // nobody wears the gear
    const int dragon = Member(5, 228);
    gStoryQuest.q4Member = dragon;
    const std::set<int> class6 = {62, 153};
    int met = 0;
    for (int k = 0; k < 200; ++k) {
        const int type = GetDragonQuestEncounter(6);
        if (type == kNoEncounterType) continue;
        ++met;
        EXPECT_TRUE(class6.count(type)) << type;
    }
    EXPECT_GT(met, 100);  // 70 % of the asks
    EXPECT_LT(met, 180);
    EXPECT_EQ(GetDragonQuestEncounter(1), kNoEncounterType);
    RemovePartyMember(1);
    EXPECT_EQ(GetDragonQuestEncounter(6), kNoEncounterType);
    EXPECT_EQ(gStoryQuest.q4Member, kNoQuestMember);  // forgotten
}

TEST_F(SpecialQuestTest, TheEightStonesMakeTheYoungDragonAKingAndAreGone) {
    Quest(4);
    const int dragon = Member(9, 228);
    gStoryQuest.q4Member = dragon;
    gStoryQuest.q4DragonStones[2] = 1;
    for (int k = 0; k < 8; ++k) AddBagItem(CreateStockItemInstance(6, 263 + k));
    const int32_t crown = CreateStockItemInstance(4, 464);
    GetRosterChara(dragon)->equip[4] = crown;
    gStoryScenePending = 1;
    gPendingStoryScene.kind = STORY_SCENE_DRAGON;
    PlayPending();
    const CharaRecord* rec = GetRosterChara(dragon);
    EXPECT_EQ(rec->templ.type, 246);
    EXPECT_EQ(rec->templ.level, 9);
    EXPECT_EQ(rec->equip[4], -1);
    EXPECT_EQ(BeginBagList(), 0);  // the stones crumbled
    EXPECT_TRUE(Shown("若き竜王よ。"));
    EXPECT_EQ(gGame.storyQuestClosed, 1);
    EXPECT_EQ(gStoryQuest.q4Member, kNoQuestMember);
}

// --- The fairies' companion -----------------------------------------------------------

TEST_F(SpecialQuestTest, TheRobesBearerIsWatchedFromItsLevelOnAndLosesTheRobeBelowIt) {
    Quest(5);
    gWeaponTable.records[478].level = 8;
    const int member = Member(7);
    gStoryQuest.q5Member = member;
    GetRosterChara(member)->equip[2] = CreateStockItemInstance(4, 478);
    GetRosterChara(member)->equip[0] = CreateStockItemInstance(1, 10);
    // Below the robe's level: the robe back into the bag, the rest stripped.
    EXPECT_FALSE(CheckFlowerBearer());
    EXPECT_EQ(gStoryQuest.q5Member, kNoFairyMember);
    EXPECT_EQ(GetRosterChara(member)->equip[2], -1);
    EXPECT_EQ(GetRosterChara(member)->equip[0], -1);
    ASSERT_EQ(BeginBagList(), 1);
    EXPECT_EQ(GetItemNumber(BagListAt(0)), 478);

    // At the level: the robe comes off, the watch begins and lasts.
    gStoryQuest.q5Member = member;
    GetRosterChara(member)->templ.level = 8;
    gFieldState.dungeonIndex = 3;
    gFieldState.floor = 1;
    gFieldState.dungeonX = 11;
    gFieldState.dungeonY = 12;
    gGame.nextDayStart = 4000;
    gGame.storyQuestType = 5;
    RecordFlowerPlace();
    CheckBattleStoryScenes();
    EXPECT_EQ(gPendingStoryScene.kind, STORY_SCENE_FLOWER);
    EXPECT_EQ(gStoryQuest.q5Stage, 1);
    EXPECT_EQ(gStoryQuest.q5Place, 3);
    EXPECT_EQ(gStoryQuest.q5X, 11);
    EXPECT_EQ(gStoryQuest.q5StoredDayStart, 4000);
    EXPECT_TRUE(CheckFlowerBearer());

    // The watched bearer falls: after the battle the fairies have it.
    TakeFallenFlowerBearer(member);
    EXPECT_EQ(FindPartySlot(member), kPartySlotEmpty);
    EXPECT_EQ(GetRosterEntry(member)->state, ROSTER_TRAVEL);
    EXPECT_EQ(GetRosterEntry(member)->subState, 11);
}

TEST_F(SpecialQuestTest, TheFairiesTalkOfTheFlowerAndItsPlaceOpensTheFlowersStage) {
    Quest(5);
    gStoryQuest.q5Stage = 1;
    gStoryQuest.q5FieldKind = FIELD_DUNGEON;
    gStoryQuest.q5Place = 0;
    // Not on the overland map: the fairies never gather.
    EXPECT_EQ(IsFairyTalkDue(), 0);
    ASSERT_NO_FATAL_FAILURE(PlayScene([] { PlayFairyTalkScene(); }));
    EXPECT_EQ(gStoryQuest.q5Stage, 2);
    EXPECT_TRUE(Shown("小妖精達が集まって"));
    EXPECT_TRUE(Shown("鮮やかな青色の"));
}

TEST_F(SpecialQuestTest, AtTheFlowerTheLostMemberIsAFairyWhoJoinsOnYes) {
    Quest(5);
    const int member = Member(6);
    GetRosterChara(0)->templ.level = 14;
    gStoryQuest.q5Member = member;
    gStoryQuest.q5Stage = 2;
    gStoryQuest.q5FieldKind = FIELD_DUNGEON;
    gStoryQuest.q5Place = 3;
    gStoryQuest.q5Floor = 1;
    gStoryQuest.q5X = 11;
    gStoryQuest.q5Y = 12;
    RemovePartyMember(1);
    GetRosterEntry(member)->state = ROSTER_TRAVEL;
    GetRosterEntry(member)->subState = 11;
    gFieldState.dungeonIndex = 3;
    gFieldState.floor = 2;  // another floor: no flower
    EXPECT_EQ(GetFlowerMarker(nullptr, nullptr, nullptr), 0);
    gFieldState.floor = 1;
    int x = 0, y = 0;
    CharaRecord* fairy = nullptr;
    ASSERT_EQ(GetFlowerMarker(&x, &y, &fairy), 1);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(fairy->templ.type, 249);
    gFieldState.dungeonX = 11;
    gFieldState.dungeonY = 11;
    EXPECT_EQ(IsFlowerMeetingDue(), 0);
    gFieldState.dungeonY = 12;
    EXPECT_EQ(IsFlowerMeetingDue(), 1);

    ASSERT_NO_FATAL_FAILURE(PlayScene([] { PlayFlowerMeetingScene(); }, kVkKeypad0 + 1));
    const CharaRecord* rec = GetRosterChara(member);
    EXPECT_EQ(rec->templ.type, 249);
    EXPECT_EQ(rec->templ.level, 14);  // the hero's
    EXPECT_NE(FindPartySlot(member), kPartySlotEmpty);
    EXPECT_EQ(GetRosterEntry(member)->state, ROSTER_ACTIVE);
    EXPECT_EQ(gStoryQuest.q5Member, kNoFairyMember);
    EXPECT_EQ(gStoryQuest.q5Stage, -1);
    EXPECT_EQ(gGame.storyQuestClosed, 1);
    EXPECT_TRUE(Shown("１本だけ咲いている"));
}

// --- The untameable beast -------------------------------------------------------------

TEST_F(SpecialQuestTest, TheBeastGrowsWildOnlyAfterItsHundredthBattleAndNotInStoryScenes) {
    Quest(6);
    const int beast = Member(10, 263);
    gStoryQuest.q6Member = beast;
    for (int k = 0; k < 100; ++k) CountBeastBattle(0);
    EXPECT_EQ(gStoryQuest.q6Battles, 100);
    EXPECT_EQ(gStoryQuest.q6Wildness, 0);
    for (int kind = 5; kind <= 8; ++kind) CountBeastBattle(kind);  // scenes and their battles
    EXPECT_EQ(gStoryQuest.q6Battles, 100);
    CountBeastBattle(2);
    EXPECT_EQ(gStoryQuest.q6Wildness, 1);
    for (int k = 0; k < 300; ++k) CountBeastBattle(1);
    EXPECT_EQ(gStoryQuest.q6Battles, 255);
    EXPECT_EQ(gStoryQuest.q6Wildness, 101);
    // At full wildness the chain breaks on any step outside a town.
    EXPECT_TRUE(IsBeastBreakOutDue());
    gFieldState.fieldKind = FIELD_TOWN;
    EXPECT_FALSE(IsBeastBreakOutDue());
}

TEST_F(SpecialQuestTest, TheBeastsKinComeOnlyToTheForestOfItsPlaceClass) {
    Quest(6);
    gGame.storyQuestType = 6;
    EXPECT_EQ(GetBeastQuestEncounter(6), kNoEncounterType);  // no chain, no beast
    AddBagItem(CreateStockItemInstance(4, 479));
    int met = 0;
    for (int k = 0; k < 500; ++k) {
        EXPECT_EQ(GetBeastQuestEncounter(5), kNoEncounterType);
        met += GetBeastQuestEncounter(6) == 263;
    }
    EXPECT_GT(met, 50);  // a fifth of the asks
    EXPECT_LT(met, 160);
}

}  // namespace
