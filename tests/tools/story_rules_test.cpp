// The rules by which vm5-story plays and judges a code, each as the README
// states it, with the expectations worked out from its words: which falls
// are one defeat, which battles are fled and by which side, when a leg is
// lost, a code stuck or finished, which answer each question gets, and the
// codes that follow one another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_field.h"
#include "gendata/scenario_data.h"
#include "meta/ending.h"
#include "platform/text_log.h"
#include "story/story_rules.h"
#include "story/story_runs.h"
#include "support/test_support.h"
#include "worldgen/scenario.h"

namespace {

// A battle at the foe's lair: on the way to step 5, two kinds of opponents,
// the party on cell (4, 9) of floor 1 of dungeon 3, the hero at level 6.
BattleSight Lair() {
    BattleSight s;
    s.step = 5;
    s.kinds = {100, 120};
    s.place = {7000, 301, 4, 9};
    s.level = 6;
    return s;
}

// "Two falls are one defeat when they come on the same leg against the same
// kinds of opponents (for a fall outside a battle, none), with the party on
// the same cell of the same map and the hero at the same level; deaths
// counts different defeats, the falls are counted apart."
TEST(StoryRules, FallsAreOneDefeatOnlyWhenLegKindsPlaceAndLevelAreTheSame) {
    struct Case {
        const char* what;
        void (*change)(BattleSight*);
        bool newDefeat;
    };
    const Case cases[] = {
        {"the same battle again", [](BattleSight*) {}, false},
        {"on another leg", [](BattleSight* s) { s->step = 6; }, true},
        {"against other kinds", [](BattleSight* s) { s->kinds = {100}; }, true},
        {"on another map", [](BattleSight* s) { s->place[1] = 302; }, true},
        {"on another cell", [](BattleSight* s) { s->place[2] = 5; }, true},
        {"with the hero a level higher", [](BattleSight* s) { s->level = 7; }, true},
        {"outside a battle, on the same cell", [](BattleSight* s) { s->kinds.clear(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DefeatBook book;
        StoryLeg leg;
        ASSERT_TRUE(book.NoteFall(Lair(), &leg));
        BattleSight again = Lair();
        c.change(&again);
        EXPECT_EQ(book.NoteFall(again, &leg), c.newDefeat);
        EXPECT_EQ(leg.falls, 2);
        EXPECT_EQ(leg.deaths, c.newDefeat ? 2 : 1);
    }
    // A defeat met three times, and a fall outside a battle met twice: five
    // falls, two defeats.
    DefeatBook book;
    StoryLeg leg;
    BattleSight outside;
    outside.step = 5;
    outside.place = {6000, 0, 30, 31};
    outside.level = 6;
    for (const BattleSight& fall : {Lair(), outside, Lair(), outside, Lair()}) book.NoteFall(fall, &leg);
    EXPECT_EQ(leg.falls, 5);
    EXPECT_EQ(leg.deaths, 2);
}

// "A battle against the same kinds of opponents that beat the party on this
// leg, with the hero at no higher level than then, is fled" (wherever it
// is met); a fall outside a battle makes no battle one to flee.
TEST(StoryRules, ABattleIsFledAgainstTheKindsThatBeatThePartyOnItsLegUnlessTheHeroGrew) {
    DefeatBook book;
    StoryLeg leg;
    book.NoteFall(Lair(), &leg);
    struct Case {
        const char* what;
        void (*change)(BattleSight*);
        bool flees;
    };
    const Case cases[] = {
        {"the same battle", [](BattleSight*) {}, true},
        {"elsewhere on the leg", [](BattleSight* s) { s->place = {6000, 0, 12, 40}; }, true},
        {"with the hero a level lower", [](BattleSight* s) { s->level = 5; }, true},
        {"with the hero a level higher", [](BattleSight* s) { s->level = 7; }, false},
        {"on the next leg", [](BattleSight* s) { s->step = 6; }, false},
        {"against one of the kinds alone", [](BattleSight* s) { s->kinds = {120}; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BattleSight battle = Lair();
        c.change(&battle);
        EXPECT_EQ(book.Flees(battle), c.flees);
    }
    DefeatBook outsideOnly;
    BattleSight outside;
    outside.step = 5;
    outside.level = 6;
    outsideOnly.NoteFall(outside, &leg);
    EXPECT_FALSE(outsideOnly.Flees(outside));
}

// "five different defeats or fifteen falls on one leg lose the code"
TEST(StoryRules, FiveDefeatsOrFifteenFallsOnALegLoseTheCode) {
    const StoryOptions options;
    const struct {
        int deaths, falls;
        bool lost;
    } cases[] = {{4, 14, false}, {5, 5, true}, {4, 15, true}, {1, 15, true}, {0, 0, false}};
    for (const auto& c : cases) {
        StoryLeg leg;
        leg.deaths = c.deaths;
        leg.falls = c.falls;
        EXPECT_EQ(LegLost(leg, options), c.lost) << c.deaths << " deaths, " << c.falls << " falls";
    }
}

// What the player does around the fights: "rest at the camp when the hero
// is below half his HP"; after a fall "a hero below 90 % of his HP rests",
// then "20 steps a fall on that leg are walked about, starting each time in
// another direction"; fleeing, "the open side nearest the hero".
TEST(StoryRules, RestsDetoursAndTheSideAFleeingPartyTakes) {
    EXPECT_TRUE(HeroWorn(49));
    EXPECT_FALSE(HeroWorn(50));
    EXPECT_FALSE(HeroRested(89));
    EXPECT_TRUE(HeroRested(90));
    EXPECT_EQ(DetourSteps(1), 20);
    EXPECT_EQ(DetourSteps(3), 60);
    std::vector<int> ways;
    for (int falls = 1; falls <= 4; ++falls) ways.push_back(DetourWay(falls));
    EXPECT_EQ(ways, (std::vector<int>{1, 2, 3, 0}));
    // Bits by side: north 1, west 2, east 4, south 8. The hero on row 2,
    // column 14 (cell 46): north 2 cells away, west 14, east 1, south 13.
    const struct {
        int cell;
        unsigned open;
        int side;
    } cases[] = {
        {46, 0xF, EXIT_EAST},  {46, 0xB, EXIT_NORTH}, {46, 0xA, EXIT_SOUTH}, {46, 0x2, EXIT_WEST},
        {46, 0x0, -1},         {1, 0xF, EXIT_NORTH},  {255, 0x9, EXIT_SOUTH}, {255, 0x6, EXIT_EAST},
    };
    for (const auto& c : cases) EXPECT_EQ(NearestOpenSide(c.cell, c.open), c.side) << c.cell << " " << c.open;
    EXPECT_EQ(kRetreatOrders, 4);  // "up to four times a battle"
}

// "--answers ... each: the second answer the first time it is asked, the
// next one each time again, the first one last and from then on"; first and
// second; "the same question gets the same answer a third time while the
// ... steps, the party's members and the world are as they were at the
// first" is stuck.
TEST(StoryRules, WhichAnswerEachQuestionGetsAndWhenAnswersGoRoundInCircles) {
    const struct {
        AnswerRule rule;
        size_t choices;
        std::vector<size_t> picks;  // the 1st, 2nd ... time it is asked
    } cases[] = {
        {ANSWER_FIRST, 3, {0, 0, 0}},        {ANSWER_SECOND, 3, {1, 1, 1}},
        {ANSWER_SECOND, 1, {0, 0}},          {ANSWER_EACH, 3, {1, 2, 0, 0, 0}},
        {ANSWER_EACH, 2, {1, 0, 0}},         {ANSWER_EACH, 1, {0, 0}},
    };
    for (const auto& c : cases) {
        std::vector<size_t> picks;
        for (size_t times = 0; times < c.picks.size(); ++times)
            picks.push_back(AnswerIndex(c.rule, c.choices, static_cast<int>(times)));
        EXPECT_EQ(picks, c.picks) << "rule " << c.rule << ", " << c.choices << " choices";
    }

    const std::vector<int> story = {1, 4, 0, 0}, moved = {1, 5, 0, 0};
    SameAnswer same;
    EXPECT_FALSE(AnswersInCircles(&same, 2, story, 100));
    EXPECT_FALSE(AnswersInCircles(&same, 2, story, 200));
    EXPECT_TRUE(AnswersInCircles(&same, 2, story, 300));
    EXPECT_EQ(same.times, 3);
    EXPECT_EQ(same.since, 100u);
    // The story moved, or another answer: counted again from there.
    same = SameAnswer{};
    EXPECT_FALSE(AnswersInCircles(&same, 2, story, 100));
    EXPECT_FALSE(AnswersInCircles(&same, 2, moved, 200));
    EXPECT_FALSE(AnswersInCircles(&same, 2, moved, 300));
    EXPECT_FALSE(AnswersInCircles(&same, 1, moved, 400));
    EXPECT_FALSE(AnswersInCircles(&same, 1, moved, 500));
    EXPECT_TRUE(AnswersInCircles(&same, 1, moved, 600));
    EXPECT_EQ(same.since, 400u);
}

// "it is stuck when a step does not answer on its place six times ..., a
// leg runs past 360,000 frames, ..., the game asks for nothing for 30,000
// frames, a stage of the ending stands for 36,000 frames, or a battle's turn
// counter ... passes 1,000"
TEST(StoryRules, TheBoundsPastWhichACodeIsStuck) {
    const StoryOptions options;
    EXPECT_FALSE(StepNeverAnswers(6));
    EXPECT_TRUE(StepNeverAnswers(7));
    EXPECT_FALSE(LegTooLong(360000, options));
    EXPECT_TRUE(LegTooLong(360001, options));
    EXPECT_FALSE(GameSilent(30000));
    EXPECT_TRUE(GameSilent(30001));
    EXPECT_FALSE(EndingStageStands(36000));
    EXPECT_TRUE(EndingStageStands(36001));
    EXPECT_FALSE(BattleTooLong(1000, options));
    EXPECT_TRUE(BattleTooLong(1001, options));
}

// "what the player saw go wrong on the way (a line that went back to a step
// the step it left does not lead to)": a step that sends the line back by
// its own \ev, or by a step of its \yn, \bt or \pt (not the \pt's
// actor), read up to its first \fn, went where the scenario means.
TEST(StoryRules, ALineThatGoesBackIsNotedOnlyWhereTheStepItLeftLeadsNowhereThere) {
    struct Case {
        const char* script;
        int to;
        bool leads;
    } cases[] = {
        {"\\ms(7,Go.)\r\n\\wk\r\n\\ev(4)\r\n", 4, true},
        {"\\ms(7,Go.)\r\n\\wk\r\n\\ev(4)\r\n", 3, false},
        {"\\yn(2,5)\r\n", 2, true},
        {"\\yn(2,5)\r\n", 5, true},
        {"\\bt(6,5)\r\n", 5, true},
        {"\\pt(3,7,8)\r\n", 8, true},
        {"\\pt(3,7,8)\r\n", 3, false},
        {"\\fn\r\n\\ev(4)\r\n", 4, false},
        {"", 1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ScriptLeadsTo(c.script, c.to), c.leads) << c.script << " to " << c.to;
}

// Every sample's audience asks whether the king's knight comes along; both
// answers (steps 7 and 8) lead back to the mage (step 4), who asks whether
// the party is ready: no code that reaches the audience went wrong there.
// Nothing leads from the king's last words (9) back to the gate (1).
TEST(StoryRules, TheSamplesAudienceLeadsBackToTheMageByDesign) {
    for (int n = 0; n < kSampleScenarioCount; ++n) {
        SCOPED_TRACE("scenario " + std::to_string(n));
        const Scenario sample = BuildSampleScenario(n);
        const std::vector<SinaEventEntry>& steps = sample.events.lists[kScenarioEventListCount - 1][0].steps;
        ASSERT_GE(steps.size(), 9u);
        EXPECT_TRUE(ScriptLeadsTo(steps[2].script1, 7));
        EXPECT_TRUE(ScriptLeadsTo(steps[2].script1, 8));
        EXPECT_TRUE(ScriptLeadsTo(steps[6].script1, 4));
        EXPECT_TRUE(ScriptLeadsTo(steps[7].script1, 4));
        EXPECT_FALSE(ScriptLeadsTo(steps[8].script1, 1));
    }
}

// "A code is finished only when the ending went through each of those
// stages back to the title (the epilogue, the ending text and the chronicle
// roll, the fate cards, the staff roll, the question whether to save ...,
// the closing movie), the slot is marked cleared, and the game's text log
// ... holds the hero's fate card."
TEST(StoryRules, AFinishedStoryWentThroughEveryStageClearedTheSlotAndShowedTheHerosCard) {
    uint32_t every = 0;
    for (int stage : {1, 2, 3, 4, 5, 6, 7, 8}) every |= 1u << stage;
    EXPECT_EQ(EndingShortOf(every, true), "");
    const struct {
        int stage;
        const char* name;
    } stages[] = {{ENDING_EPILOGUE_MOVIE, "epilogue movie"}, {ENDING_TEXT, "ending text"},
                  {ENDING_CHRONICLE, "chronicle roll"},      {ENDING_FATES, "fate cards"},
                  {ENDING_STAFF_ROLL, "staff roll"},         {ENDING_CONFIRM, "save confirmation"},
                  {ENDING_FINAL_SAVE, "final save"},         {ENDING_CLOSING_MOVIE, "closing movie"}};
    for (const auto& s : stages)
        EXPECT_EQ(EndingShortOf(every & ~(1u << s.stage), true),
                  std::string("the ending went back to the title without its ") + s.name);
    EXPECT_EQ(EndingShortOf(every, false),
              "the ending's save of the completed scenario did not mark the slot cleared");

    // The log's cards: name / title / age; the foe's has no age.
    const std::string others = "9000 ending: ミラ / 吟遊詩人 / 19歳\n"
                               "9400 ending: ガルド / 老騎士 / 61歳\n"
                               "9800 ending: ヴェルダ / 魔女\n";
    const std::string hero = "10200 ending: ゆうしゃ / ダーナの勇者 / 18歳\n";
    int cards = -1;
    EXPECT_EQ(FateCardsShortOf(others + hero, "ゆうしゃ", &cards), "");
    EXPECT_EQ(cards, 3);
    EXPECT_EQ(FateCardsShortOf(others, "ゆうしゃ", &cards),
              "the ending went back to the title, but the log holds no fate card of the hero (2 cards)");
    EXPECT_EQ(cards, 2);
    // The hero named where a card is not: a message, or a card of another
    // whose name begins like his.
    const std::string notCards = "5000 message: ゆうしゃ / 18歳\n"
                                 "10200 ending: ゆうしゃ様 / 従者 / 30歳\n";
    EXPECT_NE(FateCardsShortOf(others + notCards, "ゆうしゃ", &cards), "");
    EXPECT_EQ(cards, 3);
}

// The same rule where the tool applies it, to the log a finished run leaves:
// a code that came back to the title is finished only when the log holds
// the hero's card; without it, without a log to read, or with a log that
// lost lines on the way (what it lost may be what went wrong, however whole
// its ending looks), the code is stuck and says why.
TEST(StoryRules, ACodeWhoseLogShowsNoCardOfTheHeroIsNotFinished) {
    TempDir dir;
    const std::string others = "9000 ending: ミラ / 吟遊詩人 / 19歳\n"
                               "9400 ending: ガルド / 老騎士 / 61歳\n"
                               "9800 ending: ヴェルダ / 魔女\n";
    const std::string heroCard = "10200 ending: ゆうしゃ / ダーナの勇者 / 18歳\n";
    const struct {
        const char* what;
        std::string log;  // none: no log written
        bool linesLost;
        StoryEnd end;
        std::string why;
    } cases[] = {
        {"the hero's card shown", others + heroCard, false, END_FINISHED, ""},
        {"no card of the hero", others, false, END_STUCK,
         "the ending went back to the title, but the log holds no fate card of the hero (2 cards)"},
        {"no log", "", false, END_STUCK, "the text log cannot be read"},
        {"the hero's card shown, lines lost", others + heroCard, true, END_STUCK,
         "the text log lost lines, so it cannot show the ending"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / (std::string(c.what) + ".log");
        if (!c.log.empty()) WriteFileBytes(path, std::vector<uint8_t>(c.log.begin(), c.log.end()));
        // The run's log as the game kept it: a line that a full disk took,
        // or every line written. Opening a log forgets an earlier one's loss.
        ASSERT_TRUE(OpenTextLog(c.linesLost ? "/dev/full" : dir / "kept.log"));
        LogShownText("message", "x");
        CloseTextLog();
        ASSERT_EQ(TextLogFailed(), c.linesLost);
        StoryResult result;
        result.end = END_FINISHED;
        result.leg = "ending";
        CheckEndingLog(path, &result);
        EXPECT_EQ(result.end, c.end);
        // The reason begins so (a file that cannot be read adds the system's
        // word for it).
        if (c.why.empty())
            EXPECT_EQ(result.why, "");
        else
            EXPECT_EQ(result.why.rfind(c.why, 0), 0u) << result.why;
    }
    // No loss is left for another test to find.
    OpenTextLog(dir / "kept.log");
    CloseTextLog();
}

// "Codes follow each other with every two-digit seed one higher
// (7182818284, 7283828385, …)"
TEST(StoryRules, EachCodeHasEverySeedOneHigher) {
    EXPECT_EQ(CodeText("7182818284", 0), "7182818284");
    EXPECT_EQ(CodeText("7182818284", 1), "7283828385");
    EXPECT_EQ(CodeText("7182818284", 2), "7384838486");
    EXPECT_EQ(CodeText("0099509901", 1), "0100510002");
}

}  // namespace
