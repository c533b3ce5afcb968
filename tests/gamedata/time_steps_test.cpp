#include "gamedata/time_steps.h"

#include <gtest/gtest.h>

#include <cstring>

#include "field/field_state.h"
#include "gamedata/chara_fixture.h"
#include "gamedata/conditions.h"
#include "gamedata/party.h"

namespace {

constexpr uint32_t kYear = 13 * 30 * kDayLength;  // the fixture's calendar: 312,000 units

class TimeSteps : public CharaWorld {
protected:
    void SetUp() override {
        CharaWorld::SetUp();
        ResetParty();
        std::memset(static_cast<void*>(&gFieldState), 0, sizeof gFieldState);
        gGame.startYear = 500;
        gGame.startMonth = 1;
        gGame.startDay = 1;
        gGame.year = 500;
        gGame.month = 1;
        gGame.day = 1;
    }
    void TearDown() override {
        ResetParty();
        CharaWorld::TearDown();
    }

    // The clock at `clock` with the calendar's phase and date following it.
    static void SetClock(uint32_t clock) {
        gGame.clock = clock;
        UpdateCalendar();
    }

    // Roster entry `index` joins the party as a live character of that type
    // and level, with `hp` of 200 HP and no conditions.
    static CharaRecord* Member(int index, int type, int level, int hp = 200) {
        CharaRecord* rec = Live(index, type, GENDER_MALE, level);
        rec->curStats[STAT_MAX_HP] = 200;
        rec->curStats[STAT_HP] = static_cast<uint16_t>(hp);
        AddPartyMember(CountPartyMembers(), index);
        return rec;
    }

    // A template of a form: its own growth, so that each form has stats of
    // its own, and every spell slot of the kind empty.
    static CharaTemplate& FormTemplate(int type, uint8_t hpGrowth, uint8_t mpGrowth, int gender = GENDER_MALE) {
        CharaTemplate& t = Template(type, "カタチ");
        t.gender = static_cast<uint8_t>(gender);
        t.growth[STAT_KIND_MAX_HP] = hpGrowth;
        t.growth[STAT_KIND_MAX_MP] = mpGrowth;
        for (int k = STAT_KIND_INTELLIGENCE; k < kStatKindCount; ++k) t.growth[k] = 3;
        t.equipMask = 0xFFFFFFFFu;
        return t;
    }

    // A roster adventurer built as that kind at that level, in the party.
    static CharaRecord* FormMember(int index, int type, int level) {
        RosterEntry* entry = GetRosterEntry(index);
        CreateChara(type, ORIGIN_ROSTER, &entry->chara, level, 0);
        entry->state = ROSTER_ACTIVE;
        AddPartyMember(CountPartyMembers(), index);
        return &entry->chara;
    }
};

// --- Once a day ---------------------------------------------------------------------------

TEST_F(TimeSteps, ADayPaysWagesOnceToEveryoneButTheLeader) {
    Member(0, kHeroCharaType, 5);
    Member(10, 100, 7);
    Member(11, 100, 12);
    GetRosterChara(11)->wages = 3;
    SetClock(795);
    gGame.sleptToday = 1;

    AdvanceTime(10, 0);  // over the day boundary
    EXPECT_EQ(gGame.sleptToday, 0);
    EXPECT_EQ(GetRosterChara(0)->wages, 0);
    EXPECT_EQ(GetRosterChara(10)->wages, 49);
    EXPECT_EQ(GetRosterChara(11)->wages, 3 + 144);

    gGame.sleptToday = 1;
    AdvanceTime(10, 0);  // the same day
    EXPECT_EQ(gGame.sleptToday, 1);
    EXPECT_EQ(GetRosterChara(11)->wages, 147);

    AdvanceTime(kDayLength * 3, 0);  // three days in one step: paid once
    EXPECT_EQ(GetRosterChara(10)->wages, 98);
    EXPECT_EQ(GetRosterChara(11)->wages, 291);

    // Wages stop at the top of their field instead of wrapping.
    GetRosterChara(11)->wages = 0x7FFFFFFF - 100;
    PayWages();
    EXPECT_EQ(GetRosterChara(11)->wages, 0x7FFFFFFF);
}

TEST_F(TimeSteps, KinGrowFonderAndTheDislikedCooler) {
    struct Case {
        const char* what;
        int mDislikes, mKin;  // the member
        int cType, cKin;      // the one beside it
        int delta;            // m's affinity toward c per day
    };
    const Case cases[] = {
        {"same kin group", 0xFFFF, 3, 101, 3, +1},
        {"other kin group", 0xFFFF, 3, 101, 4, 0},
        {"disliked kind", 101, 3, 101, 3, -1},  // dislike wins over kinship
        {"dislikes another kind, same group", 102, 3, 101, 3, +1},
        {"no dislike, no group", 0xFFFF, 0, 101, 0, 0},
        {"a dislike but no group: group 0 is shared", 102, 0, 101, 0, +1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetParty();
        CharaRecord* m = Member(10, 100, 5);
        CharaRecord* other = Member(11, c.cType, 5);
        m->templ.dislikedType = static_cast<uint16_t>(c.mDislikes);
        m->templ.kinGroup = static_cast<uint8_t>(c.mKin);
        other->templ.kinGroup = static_cast<uint8_t>(c.cKin);
        m->affinity[11] = 100;
        m->affinity[10] = 100;  // toward itself: never touched

        DailyKinAffinity();
        EXPECT_EQ(m->affinity[11], 100 + c.delta);
        EXPECT_EQ(m->affinity[10], 100);
    }

    // Both ways, once per ordered pair, within 0-200.
    ResetParty();
    CharaRecord* a = Member(10, 100, 5);
    CharaRecord* b = Member(11, 101, 5);
    CharaRecord* hater = Member(12, 102, 5);
    a->templ.kinGroup = b->templ.kinGroup = 3;
    hater->templ.dislikedType = 100;
    a->affinity[11] = 200;
    b->affinity[10] = 150;
    hater->affinity[10] = 0;
    hater->affinity[11] = 50;
    DailyKinAffinity();
    EXPECT_EQ(a->affinity[11], 200);
    EXPECT_EQ(b->affinity[10], 151);
    EXPECT_EQ(hater->affinity[10], 0);
    EXPECT_EQ(hater->affinity[11], 50);  // neither disliked nor of its group
}

// --- Every clock move ----------------------------------------------------------------------

TEST_F(TimeSteps, TheRosterAgesByTheCalendar) {
    struct Case {
        const char* what;
        int index;
        int state;
        int32_t birth;
        uint32_t clock;
        int age;
    };
    const Case cases[] = {
        {"birthday not yet", 10, ROSTER_ACTIVE, 1000, 1000, 20},
        {"birthday just past", 10, ROSTER_ACTIVE, 1000, 1001, 21},
        {"a year on, before the birthday", 10, ROSTER_ACTIVE, 1000, kYear + 500, 21},
        {"born at the year's end: the year boundary", 10, ROSTER_ACTIVE, int32_t(kYear), kYear - 1, 20},
        {"born at the year's end: on the boundary", 10, ROSTER_ACTIVE, int32_t(kYear), kYear, 21},
        {"waiting entries age", 12, ROSTER_WAITING, 0, 10, 21},
        {"entry 1 never ages", 1, ROSTER_ACTIVE, 0, 10 * kYear, 17},
        {"travelling entries do not", 12, ROSTER_TRAVEL, 0, 10 * kYear, 17},
        {"empty entries do not", 12, ROSTER_EMPTY, 0, 10 * kYear, 17},
        {"unused entries do not", 12, 0, 0, 10 * kYear, 17},
        {"ages stop at 255", 10, ROSTER_ACTIVE, 0, 300 * kYear, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RosterEntry* entry = GetRosterEntry(c.index);
        entry->state = static_cast<uint8_t>(c.state);
        entry->chara.startAge = 20;
        entry->chara.age = 17;
        entry->chara.birthTime = c.birth;
        gGame.clock = c.clock;
        AgeRoster();
        EXPECT_EQ(entry->chara.age, c.age);
    }
}

TEST_F(TimeSteps, StepRecoveryHealsCountsDownAndFeedsTheLeech) {
    CharaRecord* hero = Member(0, kHeroCharaType, 5, 150);
    CharaRecord* poisoned = Member(10, 100, 5, 150);
    CharaRecord* dying = Member(11, 100, 5, 5);
    CharaRecord* leech = Member(12, 190, 5, 150);
    CharaRecord* full = Member(13, 100, 5, 200);
    AddCondition(poisoned, COND_POISON, 3);
    AddCondition(dying, COND_DYING, 0);
    SetWard(full, WARD_SHIELD, 2, 41);
    full->curStats[STAT_MAX_MP] = 10;
    full->curStats[STAT_MP] = 10;
    full->templ.flags = CHARA_FLAG_MP_REGEN;

    // A maximum of 200 HP regains 1 HP on every draw (draw % 200 < 210).
    AdvanceTime(2, 1);
    EXPECT_EQ(hero->curStats[STAT_HP], 151 - 1);      // +1, then 1 to the leech
    EXPECT_EQ(poisoned->curStats[STAT_HP], 150);      // not normal: nothing back
    EXPECT_EQ(GetConditionTurns(poisoned, COND_POISON), 2);
    EXPECT_EQ(dying->curStats[STAT_HP], 6);           // dying still heals
    EXPECT_EQ(leech->curStats[STAT_HP], 152);         // its own 1 and the hero's
    EXPECT_EQ(full->curStats[STAT_HP], 200);          // capped at the maximum
    EXPECT_EQ(full->curStats[STAT_MP], 10);
    EXPECT_EQ(full->wardTurns[WARD_SHIELD], 1);

    // Without regen nothing of this runs.
    AdvanceTime(2, 0);
    EXPECT_EQ(leech->curStats[STAT_HP], 152);
    EXPECT_EQ(full->wardTurns[WARD_SHIELD], 1);

    // A hero at 1 HP feeds nobody.
    hero->curStats[STAT_HP] = 1;
    AddCondition(hero, COND_POISON, 5);  // and gets nothing back while poisoned
    AdvanceTime(2, 1);
    EXPECT_EQ(hero->curStats[STAT_HP], 1);
    EXPECT_EQ(leech->curStats[STAT_HP], 153);
    EXPECT_EQ(full->wardTurns[WARD_SHIELD], 0);
    EXPECT_EQ(full->wardValue[WARD_SHIELD], 0);
}

// --- Form changes ---------------------------------------------------------------------------

TEST_F(TimeSteps, TheTimedFormKeepsWhatIsItsOwnAndTheShareOfHpLost) {
    FormTemplate(kTimedFormType, 5, 3);
    FormTemplate(kTimedFormChangedType, 12, 0).traits = TRAIT_ELDER;
    Member(0, kHeroCharaType, 5);
    CharaRecord* rec = FormMember(10, kTimedFormType, 10);
    SetClock(1234);
    rec->curStats[STAT_HP] = rec->curStats[STAT_MAX_HP] / 2;
    rec->curStats[STAT_MP] = 0;
    rec->exp = 4321;
    rec->spellScroll[0] = 77;
    rec->spellScroll[3] = 5;  // a scroll slot: an item, kept as items are
    rec->equip[2] = 9;
    rec->affinity[0] = 180;
    rec->startAge = 25;
    rec->age = 27;
    rec->conditions = COND_POISON;
    const CharaRecord before = *rec;

    ASSERT_EQ(TransformInto342(rec), 1);
    EXPECT_EQ(rec->templ.type, kTimedFormChangedType);
    EXPECT_EQ(rec->formState, kFormChanged);
    EXPECT_EQ(rec->formEndTime, 1234 + 400);
    EXPECT_EQ(rec->savedLevel, 10);
    EXPECT_EQ(std::memcmp(rec->savedBaseStats, before.baseStats, sizeof before.baseStats), 0);
    EXPECT_EQ(rec->serial, before.serial);
    EXPECT_EQ(rec->exp, 4321);
    EXPECT_EQ(rec->expNext, before.expNext);
    EXPECT_EQ(rec->spellScroll[0], 77);
    EXPECT_EQ(rec->spellScroll[3], 5);
    EXPECT_EQ(rec->equip[2], 9);
    EXPECT_EQ(std::memcmp(rec->affinity, before.affinity, sizeof before.affinity), 0);
    EXPECT_EQ(rec->conditions, COND_POISON);
    // Its own, larger maximum, at the same 50 %; MP empty as before.
    EXPECT_GT(rec->curStats[STAT_MAX_HP], before.curStats[STAT_MAX_HP]);
    EXPECT_EQ(rec->curStats[STAT_HP], rec->curStats[STAT_MAX_HP] - rec->curStats[STAT_MAX_HP] * 50 / 100);
    EXPECT_EQ(rec->curStats[STAT_MP], 0);
    // Its own ages (an elder: 40-79), the old ones kept aside.
    EXPECT_GE(rec->age, 40);
    EXPECT_EQ(rec->startAge, rec->age);
    EXPECT_EQ(rec->savedStartAge, 25);
    EXPECT_EQ(rec->savedAge, 27);

    EXPECT_EQ(TransformInto342(rec), 0);  // already changed
    EXPECT_EQ(rec->formEndTime, 1234 + 400);

    // A level gained in the changed form stays after the change back.
    AddCharaLevels(ORIGIN_ROSTER, rec, 1, 1);
    ASSERT_EQ(rec->templ.level, 11);
    const int32_t exp = rec->exp;
    rec->curStats[STAT_HP] = rec->curStats[STAT_MAX_HP];
    SetClock(2000);
    ASSERT_EQ(RevertFrom342(rec), 1);
    EXPECT_EQ(rec->templ.type, kTimedFormType);
    EXPECT_EQ(rec->formState, kFormNormal);
    EXPECT_EQ(rec->templ.level, 11);
    EXPECT_GT(rec->baseStats[STAT_MAX_HP], before.baseStats[STAT_MAX_HP]);  // a level's growth on top
    EXPECT_EQ(rec->curStats[STAT_HP], rec->curStats[STAT_MAX_HP]);
    EXPECT_EQ(rec->startAge, 25);
    EXPECT_EQ(rec->age, 27);
    EXPECT_EQ(rec->formEndTime, 2000 + 1600);
    EXPECT_EQ(rec->spellScroll[0], 77);
    EXPECT_EQ(rec->exp, exp);
}

TEST_F(TimeSteps, ChangingBackWithoutALevelGainedRestoresTheSavedStats) {
    FormTemplate(kToggleFormType, 5, 3);
    FormTemplate(kToggleFormChangedType, 9, 1);
    Member(0, kHeroCharaType, 5);
    CharaRecord* rec = FormMember(10, kToggleFormType, 8);
    const CharaRecord before = *rec;

    EXPECT_EQ(ToggleForm343(rec), 1);
    EXPECT_EQ(rec->templ.type, kToggleFormChangedType);
    EXPECT_EQ(rec->formEndTime, 0);  // no timer for this pair
    EXPECT_EQ(rec->age, before.age);
    EXPECT_EQ(ToggleForm343(rec), 0);
    EXPECT_EQ(rec->templ.type, kToggleFormType);
    EXPECT_EQ(rec->templ.level, 8);
    EXPECT_EQ(std::memcmp(rec->baseStats, before.baseStats, sizeof before.baseStats), 0);
    EXPECT_EQ(std::memcmp(rec->curStats, before.curStats, sizeof before.curStats), 0);

    rec->formState = 2;  // neither form: nothing happens
    EXPECT_EQ(ToggleForm343(rec), 0);
    EXPECT_EQ(rec->templ.type, kToggleFormType);
}

TEST_F(TimeSteps, RescalingKeepsTheShareLost) {
    struct Case {
        int oldHp, oldMax, newMax, newHp;
        int oldMp, oldMaxMp, newMaxMp, newMp;
    };
    const Case cases[] = {
        {50, 100, 300, 150, 10, 10, 40, 40},
        {1, 3, 100, 33, 0, 0, 25, 25},       // L = 67; no MP before: nothing lost
        {0, 80, 90, 0, 0, 30, 30, 0},
        {120, 100, 50, 50, 5, 20, 8, 2},     // above its maximum: nothing lost
        {10, 0, 70, 70, 3, 7, 7, 3},         // a maximum of 0 divides nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.oldHp << "/" << c.oldMax << " -> " << c.newMax);
        LeU16 oldBlock[kStatBlockSize] = {};
        LeU16 newBlock[kStatBlockSize] = {};
        oldBlock[STAT_HP] = static_cast<uint16_t>(c.oldHp);
        oldBlock[STAT_MAX_HP] = static_cast<uint16_t>(c.oldMax);
        oldBlock[STAT_MP] = static_cast<uint16_t>(c.oldMp);
        oldBlock[STAT_MAX_MP] = static_cast<uint16_t>(c.oldMaxMp);
        newBlock[STAT_MAX_HP] = static_cast<uint16_t>(c.newMax);
        newBlock[STAT_MAX_MP] = static_cast<uint16_t>(c.newMaxMp);
        RescaleHpMpOnTransform(oldBlock, newBlock);
        EXPECT_EQ(newBlock[STAT_HP], c.newHp);
        EXPECT_EQ(newBlock[STAT_MP], c.newMp);
    }
}

// A week of overland steps: the night kind changes with the day period, the
// timed form runs out after half a day and may not start again for two days.
TEST_F(TimeSteps, FormsOverAWeekOfSteps) {
    FormTemplate(kNightFormType, 5, 3, GENDER_RANDOM);
    FormTemplate(kNightFormChangedType, 8, 0, GENDER_FEMALE).appearance = 200;
    FormTemplate(kTimedFormType, 5, 3);
    FormTemplate(kTimedFormChangedType, 12, 0);
    Member(0, kHeroCharaType, 5);
    CharaRecord* night = FormMember(10, kNightFormType, 6);
    CharaRecord* timed = FormMember(11, kTimedFormType, 6);
    const int gender = night->templ.gender;
    const int appearance = night->templ.appearance;
    SetClock(0);
    ASSERT_TRUE(IsTransformOver(2));
    ASSERT_EQ(TransformInto342(timed), 1);
    EXPECT_FALSE(IsTransformOver(2));

    int nightChanges = 0;
    uint32_t revertedAt = 0;
    uint32_t overAt = 0;
    for (uint32_t step = 0; step < 7 * kDayLength / 10; ++step) {
        const int wasNight = night->formState;
        AdvanceTime(10, 1);
        const bool dark = gGame.phase >= 2;
        ASSERT_EQ(night->formState, dark ? kFormChanged : kFormNormal) << "clock " << gGame.clock;
        ASSERT_EQ(night->templ.type, dark ? kNightFormChangedType : kNightFormType);
        ASSERT_EQ(night->templ.appearance, dark ? kNightFormAppearance : appearance);
        ASSERT_EQ(night->templ.gender, gender);  // the changed kind's gender is never taken
        if (night->formState != wasNight) ++nightChanges;

        if (revertedAt == 0 && timed->formState == kFormNormal) revertedAt = gGame.clock;
        if (overAt == 0 && IsTransformOver(2)) overAt = gGame.clock;
    }
    EXPECT_EQ(nightChanges, 14);  // into the night form and back, each of seven days
    EXPECT_EQ(revertedAt, 400u);  // the first clock move that reached half a day
    EXPECT_EQ(timed->templ.type, kTimedFormType);
    EXPECT_EQ(overAt, 400u + 1600u);
    EXPECT_EQ(TransformInto342(timed), 1);

    // A night form left in its changed form during the day changes back at
    // the next clock move, whatever the step.
    SetClock(kDayLength * 8 + 700);
    AdvanceTime(0, 0);
    ASSERT_EQ(night->formState, kFormChanged);
    gGame.clock = kDayLength * 9 + 100;  // period 0, no step yet
    AdvanceTime(0, 0);
    EXPECT_EQ(night->formState, kFormNormal);
    EXPECT_EQ(night->templ.type, kNightFormType);
}

}  // namespace
