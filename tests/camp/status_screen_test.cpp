// The status page: the texts it shows for a character, the radar's points,
// and the screen run from the camp.
#include <gtest/gtest.h>

#include "camp/camp_fixture.h"
#include "camp/status_screen.h"
#include "gamedata/conditions.h"

namespace {

class StatusScreenTest : public CampTest {
protected:
    void SetUp() override {
        CampTest::SetUp();
        hero_ = Member(0, "アレン", 10, 100);
    }
    std::string Value(int row) { return MakeStatusTexts(hero_, 0).values[row]; }
    CharaRecord* hero_ = nullptr;
};

TEST_F(StatusScreenTest, TheRowsShowTheCharactersValues) {
    hero_->templ.gender = GENDER_FEMALE;
    hero_->ageKnown = 1;
    hero_->age = 17;
    hero_->exp = 1234;
    hero_->expNext = 2000;
    hero_->wages = 55;
    StoreCp932Field(hero_->templ.name, kCharaNameSize, "剣士");
    EXPECT_EQ(Value(0), "アレン");
    EXPECT_EQ(Value(1), "剣士");
    EXPECT_EQ(Value(2), "人型");
    EXPECT_EQ(Value(3), "17");
    EXPECT_EQ(Value(4), "女性");
    EXPECT_EQ(Value(5), "正常");
    EXPECT_EQ(Value(6), "10");
    EXPECT_EQ(Value(7), "  1234/  2000");
    EXPECT_EQ(Value(8), "    55");
    EXPECT_EQ(Value(13), "　") << "an empty spell slot";

    hero_->ageKnown = 0;
    hero_->templ.gender = 7;
    hero_->templ.level = 30;
    EXPECT_EQ(Value(3), "？？");
    EXPECT_EQ(Value(4), "？？");
    EXPECT_EQ(Value(7), "--------/----------");
}

TEST_F(StatusScreenTest, TheFirstConditionByPrecedenceIsShown) {
    struct Case {
        int conditions;
        const char* shown;
    };
    for (const Case c : {Case{0, "正常"}, Case{COND_SLEEP | COND_PARALYSIS, "睡眠"},
                         Case{COND_DEAD | COND_SLEEP | COND_SEAL, "死亡"}, Case{COND_POISON | COND_SEAL, "病毒"},
                         Case{COND_DYING | COND_STONE, "瀕死"}, Case{COND_DRUNK | COND_CHARM, "泥酔"}})
        EXPECT_EQ(StatusConditionName(c.conditions), std::string(c.shown)) << c.conditions;
}

// The family byte indexes a table of 17 names; a damaged one must not read
// past it.
TEST_F(StatusScreenTest, AFamilyBeyondTheTableShowsUnset) {
    hero_->templ.family = FAMILY_DRAGON;
    EXPECT_EQ(Value(2), "ドラゴン");
    for (int family : {16, 17, 200, 255}) {
        hero_->templ.family = static_cast<uint8_t>(family);
        EXPECT_EQ(Value(2), "設定なし") << family;
    }
}

TEST_F(StatusScreenTest, WithOnlyTheFirstHandArmedTheSecondShowsTheBareHand) {
    EquipSlot(hero_, SLOT_WEAPON1, NewWeapon(WEAPON_TYPE_SWORD, 20));
    // Attack: strength 100 plus the sword's 20; the bare hand: strength alone.
    EXPECT_EQ(Value(9), "120");
    EXPECT_EQ(Value(10), "100");
    EquipSlot(hero_, SLOT_WEAPON2, NewWeapon(WEAPON_TYPE_SWORD, 5));
    EXPECT_EQ(Value(10), "105");
}

TEST_F(StatusScreenTest, TheRadarStepsOutByTheStatOverTheLevel) {
    // Level 10: strength 100 reaches point 10 of the up-right axis, (44, 44);
    // maximum HP 200 is beyond point 10 and stands on point 11, 71 up; an
    // insight below the level stays at the centre.
    hero_->effStats[STAT_STRENGTH] = 100;
    hero_->effStats[STAT_MAX_HP] = 200;
    hero_->effStats[STAT_INSIGHT] = 9;
    hero_->effStats[STAT_CHARM] = 50;
    PolygonPoint p[8];
    RadarPoints(hero_, p);
    EXPECT_EQ(p[0].x, 843);
    EXPECT_EQ(p[0].y, 291 - 71);
    EXPECT_EQ(p[1].x, 843 + 44);
    EXPECT_EQ(p[1].y, 291 - 44);
    EXPECT_EQ(p[2].x, 843);
    EXPECT_EQ(p[2].y, 291);
    EXPECT_EQ(p[3].x, 843 + 22) << "charm 50 at level 10: point 5 down-right";
    EXPECT_EQ(p[3].y, 291 + 22);
    hero_->templ.level = 0;  // a damaged record divides by nothing
    RadarPoints(hero_, p);
    EXPECT_EQ(p[1].x, 843 + 48);
}

TEST_F(StatusScreenTest, TheScreenSwitchesMembersByTheirKeysAndLeaves) {
    Member(1, "リナ");
    StartTheCamp();
    Press(NumKey(1));
    Frames(4);
    EXPECT_TRUE(Shown("アレン"));
    EXPECT_TRUE(Shown("装備可能武器"));
    Press(NumKey(2));
    Frames(2);
    EXPECT_TRUE(Shown("リナ"));
    Press(NumKey(4));  // no member in slot 4: nothing happens
    Frames(2);
    Press(NumKey(9));
    Frames(3);
    EXPECT_TRUE(CampRunning());
    EXPECT_TRUE(MenuShown()) << "back in the camp menu";
    EXPECT_EQ(gSubScreenState, CAMP_MENU);
}

}  // namespace
