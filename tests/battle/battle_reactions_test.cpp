// The members' own acts in battle and what they say: the speaker test, one
// act of each kind with the affinities it moves, the line the table gives
// for a situation and the speaker's traits, and the balloon that shows it.
#include <functional>
#include <string>

#include "battle/battle_reactions.h"
#include "battle_fixture.h"
#include "platform/cp932.h"
#include "platform/task.h"
#include "ui/message_window.h"
#include "ui/menu_fixture.h"

namespace {

constexpr uint8_t kTrait10 = 0x10;

class ReactionsTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        gBattleSpeech = BattleSpeechRequest{};
        gSpeechTaskRunning = 0;
    }

    // Members 0-2 and opponents 5-6, all hale, all speaking, without traits.
    void Sides(int members = 3) {
        for (int i = 0; i < members; ++i) {
            CharaRecord* rec = Member(i, 300 + i, 10);
            rec->templ.traits = 0;
            rec->templ.battleFlags = 0;
            rec->templ.speechKind = SPEECH_SPEAKS;
            for (int j = 0; j < members; ++j) rec->affinity[j] = 100;
        }
        Group({100, 100});
        SetUpUnits();
    }
    static CharaRecord* Rec(int u) { return UnitChara(u); }
    static int Affinity(int a, int b) { return GetRosterAffinity(a, b); }
    static void SetAffinity(int a, int b, int v) { GetRosterChara(a)->affinity[b] = static_cast<uint8_t>(v); }
    static void Wound(int u, int percent) {
        SetStat(u, STAT_MAX_HP, 100);
        SetStat(u, STAT_HP, percent);
    }
    // The situation of the last line asked for, 0 when nobody spoke.
    static int Said() {
        const int s = gBattleSpeech.situation;
        gBattleSpeech = BattleSpeechRequest{};
        return s;
    }
    // Seeds the generator where the first draws pass the tests.
    static void SeedWhere(const std::function<bool()>& draws) {
        for (uint32_t seed = 1; seed < 200000; ++seed) {
            SRand(seed);
            if (draws()) {
                SRand(seed);
                return;
            }
        }
        FAIL() << "no seed";
    }
    static bool Below(int n, int bound) { return static_cast<int>(Rand() % n) < bound; }
};

TEST_F(ReactionsTest, OnlyAListedMemberFreeOfTheHoldingConditionsSpeaks) {
    Sides();
    ProtestFriendlyHit(1);
    EXPECT_EQ(Said(), 18);
    EXPECT_EQ(gBattleSpeech.busy, 0);  // nothing shown in a battle run at once
    for (uint16_t condition : {COND_STONE, COND_SLEEP, COND_PANIC, COND_DRUNK, COND_CHARM}) {
        Rec(1)->conditions = condition;
        ProtestFriendlyHit(1);
        EXPECT_EQ(Said(), 0) << condition;
    }
    Rec(1)->conditions = COND_DYING;  // hurt, but free to speak
    ProtestFriendlyHit(1);
    EXPECT_EQ(Said(), 18);
    RemoveFromSideList(2);
    ProtestFriendlyHit(2);
    EXPECT_EQ(Said(), 0);
    ProtestFriendlyHit(5);  // opponents never
    EXPECT_EQ(Said(), 0);
}

TEST_F(ReactionsTest, ACallForHelpTurnsFriendsWhoLikeTheCallerOnItsAttacker) {
    Sides();
    Unit(5).target = 1;
    SetAffinity(0, 1, 200);  // 150 points over 50: always answers
    SetAffinity(2, 1, 50);   // not over 50: never, and nothing is drawn
    SetAffinity(1, 0, 100);
    SetAffinity(1, 2, 100);
    CallForHelp(1);
    EXPECT_EQ(Said(), 1);
    EXPECT_EQ(Unit(0).target, 5);
    EXPECT_EQ(Unit(2).target, kNoUnit);
    EXPECT_EQ(Affinity(1, 0), 101);
    EXPECT_EQ(Affinity(1, 2), 99);

    // With trait 0x10 it waits for a healer instead: marked, nobody turns,
    // and while marked nobody comes to its rescue.
    Rec(2)->templ.traits = kTrait10;
    Unit(5).target = 2;
    Unit(0).target = kNoUnit;
    SetAffinity(0, 2, 200);
    CallForHelp(2);
    EXPECT_EQ(Said(), 1);
    EXPECT_EQ(Unit(2).spontaneousMark, 1);
    EXPECT_EQ(Unit(0).target, kNoUnit);
    Wound(2, 10);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(CanRescue(0, 2), 0);

    // The healer it waited for is thanked and the mark goes.
    Rec(2)->templ.traits = 0;
    Unit(0).spontaneousMark = 1;
    SetAffinity(2, 0, 100);
    EXPECT_EQ(AnswerHelpCallWithAid(2, 0), 1);
    EXPECT_EQ(Said(), 2);
    EXPECT_EQ(Affinity(2, 0), 101);
    EXPECT_EQ(Unit(0).spontaneousMark, 0);
    EXPECT_EQ(AnswerHelpCallWithAid(2, 0), 0);
}

TEST_F(ReactionsTest, ALoneMembersCallChangesNoAffinity) {
    Sides(1);
    Unit(5).target = 0;
    const int before = Affinity(0, 0);
    CallForHelp(0);
    EXPECT_EQ(Said(), 1);
    EXPECT_EQ(Affinity(0, 0), before);
}

TEST_F(ReactionsTest, TheWeakMemberTheFallenOpponentHuntedThanksItsAvenger) {
    Sides();
    for (int m : {1, 2}) {
        Rec(m)->templ.traits = kTrait10;
        Wound(m, 30);
    }
    // Only the member the fallen opponent targeted may thank; it draws its
    // 10 % and passes.
    Unit(5).target = 2;
    SetAffinity(0, 2, 100);
    SeedWhere([] { return Below(100, 10); });
    EXPECT_EQ(OfferAvengerThanks(0, 5), 1);
    EXPECT_EQ(Said(), 2);
    EXPECT_EQ(Affinity(0, 2), 101);

    // The avenger was the weak member itself: the offer counts (no rescue
    // follows), nobody speaks.
    SeedWhere([] { return Below(100, 10); });
    EXPECT_EQ(OfferAvengerThanks(2, 5), 1);
    EXPECT_EQ(Said(), 0);
    EXPECT_EQ(OfferAvengerThanks(5, 5), 0);  // an opponent's blow
}

TEST_F(ReactionsTest, ARescueByTheHighestSlotStrikesBackOrFallsThroughToTheSpells) {
    Sides();
    Wound(1, 20);
    Unit(6).target = 1;
    // Members 0 and 2 both qualify; the bold member 2, the higher slot,
    // turns on the wounded friend's attacker.
    Rec(2)->templ.battleFlags = 0x01;
    SetAffinity(2, 1, 100);
    SeedWhere([] { return Below(100, 5) && Below(100, 5); });
    EXPECT_EQ(OfferRescue(1), 1);
    EXPECT_EQ(Unit(2).target, 6);
    EXPECT_EQ(Unit(0).target, kNoUnit);
    EXPECT_EQ(Affinity(2, 1), 101);
    EXPECT_EQ(Said(), 3);

    // Targeted by nobody, it falls through to the spells; a healer without
    // a healing spell does nothing at all.
    Unit(6).target = kNoUnit;
    Unit(2).target = kNoUnit;
    Rec(2)->templ.traits = kTrait10;
    RescueMember(2, 1);
    EXPECT_EQ(Unit(2).target, kNoUnit);
    EXPECT_EQ(Unit(2).spellAction.code, 0);
    EXPECT_EQ(Said(), 0);
    EXPECT_EQ(OfferRescue(5), 0);
}

TEST_F(ReactionsTest, UrgingSpeaksOnceHoweverManyWereUrged) {
    Sides();
    Rec(0)->templ.traits = TRAIT_FIERCE;
    Rec(0)->templ.battleFlags = 0x01;
    for (int m : {1, 2}) {
        Unit(m).command = CMD_DEFEND;
        SetAffinity(0, m, 100);
    }
    Rec(2)->templ.traits = TRAIT_TAKES_OTHER_SEX;
    SetAffinity(2, 0, 100);
    // Both pass their 5 %; member 1 is spoken to (70 %), member 2 obeys.
    SeedWhere([] { return Below(100, 5) && Rand() % 100 >= 30 && Below(100, 5) && Rand() % 100 < 30; });
    UrgeDefenderToFight(0);
    EXPECT_EQ(Said(), 4);
    EXPECT_EQ(Affinity(0, 1), 99);
    EXPECT_EQ(Unit(1).command, CMD_DEFEND);
    EXPECT_EQ(Unit(2).command, CMD_AUTO);
    EXPECT_EQ(Unit(2).shownCommand, CMD_AUTO);
    EXPECT_EQ(Affinity(2, 0), 99);  // trait 0x08 resents it either way
}

TEST_F(ReactionsTest, TheDyingAreUrgedToFleeAndAStrikeForAMarkedFriendIsCredited) {
    Sides();
    Rec(0)->templ.traits = TRAIT_FIERCE | kTrait10;
    Rec(1)->conditions = COND_DYING;
    Rec(1)->templ.battleFlags = 0x01;  // the bold resent being told
    Unit(1).command = CMD_ATTACK;
    SetAffinity(1, 0, 100);
    // Its 10 % passes and it is told to flee (30 %).
    SeedWhere([] { return Below(100, 10) && Rand() % 100 < 30; });
    UrgeDyingToFlee(0);
    EXPECT_EQ(Said(), 5);
    EXPECT_EQ(Unit(1).command, CMD_AUTO);
    EXPECT_EQ(Affinity(1, 0), 99);

    // Member 2 called for help and was marked; member 0 strikes the
    // opponent that targets it: the fierce member 2 credits member 0.
    Rec(2)->templ.traits = TRAIT_FIERCE;
    Unit(0).spontaneousMark = 1;
    Unit(5).target = 2;
    SetAffinity(2, 0, 100);
    CreditHelpCallByStrike(0, 5);
    EXPECT_EQ(Affinity(2, 0), 101);
    EXPECT_EQ(Unit(0).spontaneousMark, 0);
    EXPECT_EQ(Said(), 0);  // nothing is said

    // Left to an enemy by a member it does not like (at most 50): it says so.
    SetAffinity(1, 2, 51);
    SpeakLeftUnguarded(1, 2);
    EXPECT_EQ(Said(), 0);
    SetAffinity(1, 2, 50);
    SpeakLeftUnguarded(1, 2);
    EXPECT_EQ(gBattleSpeech.other, Rec(2));  // the line names it
    EXPECT_EQ(Said(), 19);
}

TEST_F(ReactionsTest, AGuardedMemberSendsItsGuardToFight) {
    Sides();
    Unit(1).guardWard = 2;
    Unit(1).command = CMD_GUARD;
    SeedWhere([] { return Rand() % 10 == 0; });
    SpeakWhileGuarding(2);
    // The ward said its line (25), the guard answered (26) and attacks.
    EXPECT_EQ(Said(), 26);
    EXPECT_EQ(Unit(1).command, CMD_ATTACK);

    // Both must speak.
    Unit(1).command = CMD_GUARD;
    Rec(1)->templ.speechKind = 2;
    SeedWhere([] { return Rand() % 10 == 0; });
    SpeakWhileGuarding(2);
    EXPECT_EQ(Said(), 0);
    EXPECT_EQ(Unit(1).command, CMD_GUARD);
}

TEST_F(ReactionsTest, AffinitiesStopAtTheirBounds) {
    Sides();
    Unit(5).target = 1;
    SetAffinity(0, 1, 200);
    SetAffinity(1, 0, 200);
    SetAffinity(2, 1, 0);
    SetAffinity(1, 2, 0);
    CallForHelp(1);
    EXPECT_EQ(Affinity(1, 0), 200);
    EXPECT_EQ(Affinity(1, 2), 0);
}

// --- The line table -----------------------------------------------------------------------------

// Lines compare as the game holds them (Shift-JIS, as these literals are).
std::string Text(const char* s) { return s ? std::string(s) : std::string("(none)"); }

TEST_F(ReactionsTest, TheTableGivesTheLineByTheSituationAndTheSpeaker) {
    Sides();
    CharaRecord* s = Rec(1);
    CharaRecord* other = Rec(0);
    StoreCp932Field(other->personalName, sizeof other->personalName, "アレン");
    struct Case {
        int situation;
        uint8_t speech, traits, traits2;
        const char* line;  // null: no line
        int expand;
    };
    const Case cases[] = {
        {1, 1, 0, 0, "敵を倒して③！", 1},
        {1, 1, 0x10, 0, "魔法で援護して③！", 1},
        {1, 1, 0, 0x01, nullptr, 0},
        {1, 2, 0, 0, "敵を倒して③！", 1},  // babbled by the speaker's manner
        {2, 2, 0x10, 0, "♪♪♪♪♪♪♪", 0},
        {2, 1, 0, 0, nullptr, 0},
        {3, 1, 0, 0x01, "①が倒す②！", 1},
        {5, 1, 0x12, 0, "逃げて③", 1},
        {15, 1, 0x02, 0, "アレンの仇は①がとる②！", 1},
        {15, 2, 0x02, 0, nullptr, 0},
        {16, 1, 0, 0, "アレンがやられるなんて…。", 1},
        {18, 2, 0, 0, "×××××××", 0},
        {19, 1, 0, 0, "アレン！こっちの敵も倒して③！", 1},
        {21, 2, 0, 0, "××××", 0},
        {24, 2, 0x08, 0, "▲○☆↓？！", 0},
        {24, 1, 0, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        s->templ.speechKind = c.speech;
        s->templ.traits = c.traits;
        s->templ.battleFlags = c.traits2;
        int expand = -1;
        const char* line = ChooseSpeechLine(c.situation, s, other, &expand);
        SCOPED_TRACE(c.situation);
        EXPECT_EQ(Text(line), c.line ? c.line : "(none)");
        if (c.line) {
            EXPECT_EQ(expand, c.expand);
        }
    }
    // A companion of the sisterly family is named with ⑥.
    s->templ.speechKind = 1;
    s->templ.traits = 0;
    s->templ.battleFlags = 0;
    other->templ.family = 13;
    EXPECT_EQ(Text(ChooseSpeechLine(19, s, other, nullptr)), "アレン⑥！こっちの敵も倒して③！");
}

TEST_F(ReactionsTest, TheLinesThatDependOnHealthAndTheDrawnGroups) {
    Sides();
    CharaRecord* s = Rec(1);
    // Not healed: only below 30 % of the maximum.
    SetStat(1, STAT_MAX_HP, 100);
    SetStat(1, STAT_HP, 30);
    EXPECT_EQ(ChooseSpeechLine(20, s, Rec(0), nullptr), nullptr);
    SetStat(1, STAT_HP, 29);
    EXPECT_NE(ChooseSpeechLine(20, s, Rec(0), nullptr), nullptr);
    // Leaving the field while low (HP × 3 < maximum) and fierce: the second
    // group, drawn by rand() % 6.
    s->templ.traits = TRAIT_FIERCE;
    SetStat(1, STAT_HP, 33);
    SRand(7);
    const int pick = static_cast<int>(Rand() % 6);
    const char* const fierce[] = {"今日は負け⑰。", "ちょっと調子が悪いだけ④。", "どうやら①はここまでのよう⑩。",
                                  "今は撤退⑩。", "今はまだ、この命を賭けて戦う時ではない②。",
                                  "この傷では、これ以上の戦闘は無理④。"};
    SRand(7);
    EXPECT_EQ(Text(ChooseSpeechLine(21, s, nullptr, nullptr)), fierce[pick]);
    // The ward's second line names its guard.
    s->templ.traits = 0;
    StoreCp932Field(Rec(2)->personalName, sizeof Rec(2)->personalName, "リナ");
    SeedWhere([] { return Rand() % 3 == 1; });
    EXPECT_EQ(Text(ChooseSpeechLine(25, s, Rec(2), nullptr)), "リナに守られているだけじゃない②。");
}

// --- The balloon, frame by frame ---------------------------------------------------------------

class SpeechBalloonTest : public ReactionsTest {
protected:
    void SetUp() override {
        ReactionsTest::SetUp();
        ResetTasks();
        gMenuWidgets = MenuWidgets{};
        gHudState = HudState{};
        SetBattleInstant(0);
        SetSpriteRenderer(&renderer_);
        PublishInputManager(&input_);
        gGame.battleMessageSpeed = 2;
    }
    void TearDown() override {
        KillAllTasks();
        ResetTasks();
        gMenuWidgets = MenuWidgets{};
        gHudState = HudState{};
        ReleaseSpriteRenderer();
        PublishInputManager(nullptr);
        ReactionsTest::TearDown();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) RunTaskRound();
    }
    // Runs the act inside a task of its own, as the battle does, for up to
    // ten frames; an act that waits longer (a chatter line waits until its
    // balloon has gone) goes on in the later frames.
    void InTask(void (*act)()) {
        actDone_ = 0;
        SpawnTask([](void* a) { reinterpret_cast<void (*)()>(a)(); }, reinterpret_cast<void*>(act),
                  [](void* d) { *static_cast<int*>(d) = 1; }, &actDone_);
        for (int i = 0; i < 10 && !actDone_; ++i) RunTaskRound();
    }
    int actDone_ = 0;
    FakeMenuInput source_;
    InputManager input_{&source_};
    Renderer renderer_{nullptr};
};

TEST_F(SpeechBalloonTest, OneBalloonShowsTheLatestLineAndGoesWhenItsTimeIsUp) {
    Sides();
    InTask([] { ProtestFriendlyHit(1); });
    // Running from the request on, so the next line goes into the same
    // balloon instead of starting a second one.
    EXPECT_EQ(gSpeechTaskRunning, 1);
    EXPECT_EQ(gBattleSpeech.busy, 1);
    const int tasks = LiveTaskCount();
    InTask([] { ProtestFriendlyHit(2); });
    EXPECT_EQ(LiveTaskCount(), tasks);
    EXPECT_EQ(gBattleSpeech.anchor, 2);
    Frames(kSpeechTimeout + 5);
    EXPECT_EQ(gBattleSpeech.busy, 0);
    EXPECT_EQ(gSpeechTaskRunning, 0);
}

TEST_F(SpeechBalloonTest, AStopClosesTheTaskWithinAFrameAndTheNextLineStartsAnew) {
    Sides();
    gGame.battleMessageSpeed = 0;  // the balloon would wait for the player
    InTask([] { ProtestFriendlyHit(1); });
    ASSERT_EQ(gSpeechTaskRunning, 1);
    Frames(20);
    EXPECT_EQ(gBattleSpeech.busy, 1);
    StopBattleSpeech();
    Frames(2);
    EXPECT_EQ(gSpeechTaskRunning, 0);
    EXPECT_EQ(gBattleSpeech.busy, 0);
    InTask([] { ProtestFriendlyHit(2); });
    EXPECT_EQ(gSpeechTaskRunning, 1);
}

// A line the speaker's words or a name went into is laid out at its
// phrases for the balloon; a fixed line goes to the balloon exactly as
// given, for its own wrap, which puts the same break after "、".
TEST_F(SpeechBalloonTest, OnlyALineThatHoldsTheMomentIsLaidOutForTheBalloon) {
    Sides();
    CharaRecord* leader = GetRosterChara(0);
    leader->templ.gender = GENDER_MALE;
    StoreCp932Field(leader->personalName, sizeof leader->personalName, "ゆうしゃ");
    // An elder (manner of speech 3): ⑥ 君, ⑭ んじゃな.
    CharaRecord* elder = Rec(1);
    elder->templ.gender = GENDER_MALE;
    elder->templ.family = 0;
    elder->templ.traits = TRAIT_ELDER;
    const struct {
        const char* what;
        void (*say)();
        const char* given;
    } kCases[] = {
        {"the casting line", [] { SayCastingLine(1); }, "空を渡りし優しき風よ、私達に力を…。"},
        // "ゆうしゃ君は後ろで控えているだけなんじゃな？", 44 bytes: the medium
        // balloon's 40. After "後ろで" (18 bytes) 30 × 22 / 40 + 25 = 41.5;
        // after "ゆうしゃ君は" (12) 21 + 25 + 40 for a line so short; its
        // own wrap cut "…なんじ / ゃな？".
        {"a complaint naming the leader", [] { SayRearComplaint(1, 1); },
         "ゆうしゃ君は後ろで\r\n控えているだけなんじゃな？"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        InTask(c.say);
        const MessageRequest* shown = GetOpenMessageRequest();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(Cp932ToUtf8(shown->text ? shown->text : ""), Cp932ToUtf8(c.given));
        Frames(kSpeechTimeout + 5);
        EXPECT_EQ(actDone_, 1);
    }
}

}  // namespace
