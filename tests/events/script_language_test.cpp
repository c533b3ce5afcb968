// The event script language shared by the two runners: how a script is cut
// into lines, how a line is recognised, how labels are found, how the
// arguments are read (with their quirks), the flags and variables, and how
// a message text is checked and expanded.
#include "events/script_language.h"

#include <gtest/gtest.h>

#include <string>

#include "events/event_records.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"

namespace {

std::string Nul(const std::string& text) { return text + std::string(1, '\0'); }

TEST(ScriptLines, CutsAtEveryRunOfBreaksAndStopsAtTheFirstNul) {
    ScriptLines lines;
    ASSERT_EQ(lines.Load(Nul("\r\n\\wk\r\n\r\n\n\\fn \r#Label a"), kSideScriptPolicy), 1);
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines.Line(0), "\\wk");
    EXPECT_EQ(lines.Line(1), "\\fn ");  // kept byte for byte, blank and all
    EXPECT_EQ(lines.Line(2), "#Label a");
    // A NUL inside the stored bytes ends the script there.
    ASSERT_EQ(lines.Load(std::string("\\wk\r\n\0\\fn\r\n", 11), kSideScriptPolicy), 1);
    EXPECT_EQ(lines.Count(), 1);
    // Nothing before the NUL, nothing but breaks, or no bytes at all: no script.
    EXPECT_EQ(lines.Load(Nul(""), kSideScriptPolicy), 0);
    EXPECT_EQ(lines.Load("\r\n\r\n", kSideScriptPolicy), 0);
    EXPECT_EQ(lines.Load("", kSideScriptPolicy), 0);
    EXPECT_EQ(lines.Count(), 0);
}

TEST(ScriptLines, KeepsAtMostTheRunnersLineCount) {
    std::string text;
    for (int i = 0; i < 600; ++i) text += "\\wk\r\n";
    ScriptLines lines;
    ASSERT_EQ(lines.Load(text, kSideScriptPolicy), 1);
    EXPECT_EQ(lines.Count(), 255);
    EXPECT_EQ(lines.Dropped(), 345);
    ASSERT_EQ(lines.Load(text, kEventScriptPolicy), 1);
    EXPECT_EQ(lines.Count(), 512);
}

TEST(ScriptLines, RecognisesCommandsByExactName) {
    const struct {
        const char* line;
        ScriptCommand side;
        ScriptCommand scenario;
    } cases[] = {
        {"\\ms(0,x)", CMD_MS, CMD_MS},
        {"\\wk", CMD_WK, CMD_WK},
        {"\\select(2,a,b,c,d)", CMD_SELECT, CMD_SELECT},
        {"\\ms_ev(3)", CMD_UNKNOWN, CMD_MS_EV},   // scenario only
        {"\\warp(4)", CMD_UNKNOWN, CMD_WARP},
        {"\\FSET(1,2)", CMD_UNKNOWN, CMD_UNKNOWN},  // case differs
        {"\\fset (1,2)", CMD_UNKNOWN, CMD_UNKNOWN}, // a blank before '('
        {" \\wk", CMD_UNKNOWN, CMD_UNKNOWN},
        {"\\wk(", CMD_WK, CMD_WK},
        {"#Label start", CMD_LABEL, CMD_LABEL},
        {"#anything", CMD_LABEL, CMD_LABEL},
        {"#Label", CMD_LABEL, CMD_LABEL},
        {"ms(0,x)", CMD_UNKNOWN, CMD_UNKNOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(FindScriptCommand(c.line, kSideScriptPolicy), c.side);
        EXPECT_EQ(FindScriptCommand(c.line, kEventScriptPolicy), c.scenario);
    }
    for (int i = 0; i < kScriptCommandCount; ++i)
        EXPECT_EQ(FindScriptCommand(std::string(kScriptCommands[i].keyword) + "(1)", kEventScriptPolicy), i);
}

TEST(ScriptLines, FindsLabelsByPrefixOfTheSecondWordButNeverOnLineZero) {
    ScriptLines lines;
    lines.Load("\\wk\r\n#Label start\r\n#Label other\r\n\\ms(0,#x y)\r\n", kSideScriptPolicy);
    EXPECT_EQ(FindScriptLabel(lines, "start"), 1);
    EXPECT_EQ(FindScriptLabel(lines, "st"), 1);     // a leading part names it
    EXPECT_EQ(FindScriptLabel(lines, "start2"), 0); // a longer name does not
    EXPECT_EQ(FindScriptLabel(lines, "oth"), 2);
    EXPECT_EQ(FindScriptLabel(lines, ""), 1);       // the first line with a second word
    EXPECT_EQ(FindScriptLabel(lines, "y)"), 3);     // any line holding '#' is looked at
    lines.Load("#Label top\r\n\\wk\r\n", kSideScriptPolicy);
    EXPECT_EQ(FindScriptLabel(lines, "top"), 0);    // found on line 0: as not found
}

// The arguments of one line, values and texts, as a command reads them.
ScriptCommandArgs Args(const std::string& line, const ScriptPolicy& policy = kSideScriptPolicy) {
    ScriptCommandArgs a;
    EXPECT_EQ(ParseScriptCommandArgs(policy, 0, FindScriptCommand(line, policy), line, &a), 1) << line;
    return a;
}

TEST(ScriptArguments, ReadTheQuirksOfTheTokenizer) {
    // Surplus arguments end up in the last one: "5,6" reads 5.
    ScriptCommandArgs a = Args("\\yn(4,5,6)");
    EXPECT_EQ(a.value[0], 4);
    EXPECT_EQ(a.value[1], 5);
    EXPECT_EQ(a.text[1], "5,6");
    // A missing number repeats the one before; the first missing one is 0.
    a = Args("\\pt(2,7)");
    EXPECT_EQ(a.value[2], 7);
    a = Args("\\yn()");
    EXPECT_EQ(a.value[0], 0);
    EXPECT_EQ(a.value[1], 0);
    // An empty argument is no argument: the next one moves up.
    a = Args("\\pt(,3,4)");
    EXPECT_EQ(a.value[0], 3);
    EXPECT_EQ(a.value[1], 4);
    EXPECT_EQ(a.value[2], 4);
    // Blanks stay: a number may lead with them, a label keeps them.
    a = Args("\\if( 3,>=, -2,a b,c)");
    EXPECT_EQ(a.value[0], 3);
    EXPECT_EQ(a.value[1], 4);
    EXPECT_EQ(a.value[2], -2);
    EXPECT_EQ(a.text[3], "a b");
    EXPECT_EQ(a.text[4], "c");
    // An operator outside the six matches nothing.
    EXPECT_EQ(Args("\\if(1,=>,1,a,b)").value[1], -1);
    // \goto takes everything up to ')'.
    EXPECT_EQ(Args("\\goto(end, now)").text[0], "end, now");
    // No '(' behind the name: the line does not parse.
    ScriptCommandArgs none;
    EXPECT_EQ(ParseScriptCommandArgs(kSideScriptPolicy, 0, CMD_YN, "\\yn 4,5", &none), 0);
}

TEST(ScriptArguments, CutAnArgumentToTheWorkBuffer) {
    const std::string label(100, 'a');
    ScriptCommandArgs side = Args("\\goto(" + label + ")");
    EXPECT_EQ(side.text[0].size(), 63u);
    EXPECT_TRUE(side.overlong);
    ScriptCommandArgs scenario = Args("\\goto(" + label + ")", kEventScriptPolicy);
    EXPECT_EQ(scenario.text[0].size(), 100u);
    EXPECT_FALSE(scenario.overlong);
}

TEST(ScriptArguments, ReadNumbersAsTheCLibraryDoes) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"12", 12}, {"  -7x", -7}, {"+3", 3}, {"", 0}, {"abc", 0}, {"4,5", 4},
        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadScriptInteger(c.text), c.value) << c.text;
}

TEST(ScriptArguments, SelectReadsItsChoicesUpToTheClosingParenthesis) {
    ScriptCommandArgs a = Args("\\select(2,はい,yes,いいえ,no)");
    ASSERT_EQ(a.count, 5);
    EXPECT_EQ(a.value[0], 2);
    EXPECT_EQ(a.text[1], "はい");
    EXPECT_EQ(a.text[4], "no");
    gScriptFlags[2] = 99;
    EXPECT_EQ(Args("\\select($f_3,a,b,c,d,e,f)").value[0], 3);  // the flag's number, not its value
    EXPECT_EQ(Args("\\select(5,a,b)").count, 1);                 // a count outside 2-4 reads no choice
}

class ScriptFlagsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearScriptFlags();
        InitEventSlot(2);
    }
};

TEST_F(ScriptFlagsTest, SideFlagsAreReadFromTheFourthByte) {
    gScriptFlags[2] = 42;
    EXPECT_EQ(ScriptFlagArgument(kSideScriptPolicy, "$f_3"), 3);
    EXPECT_EQ(ScriptFlagArgument(kSideScriptPolicy, "7"), 7);
    EXPECT_EQ(ScriptValueArgument(kSideScriptPolicy, 0, "$f?3"), 42);
    EXPECT_EQ(ScriptValueArgument(kSideScriptPolicy, 0, "$x_3"), 42);  // v: any '$' token is a flag
    EXPECT_EQ(ScriptNumberArgument(kSideScriptPolicy, 0, "$f_3"), 42);
    EXPECT_EQ(ScriptWhoArgument("$"), -1);
    EXPECT_EQ(ScriptWhoArgument(" 4"), 4);
    // A digit naming no flag, a short token or no digit: reads 0, writes nothing.
    for (const char* token : {"$f_9", "$f_0", "$f", "$f_x"}) {
        SCOPED_TRACE(token);
        EXPECT_EQ(ScriptValueArgument(kSideScriptPolicy, 0, token), 0);
        EXPECT_EQ(SetScriptFlagNumbered(kSideScriptPolicy, 0, ScriptFlagArgument(kSideScriptPolicy, token), 5), 0);
    }
    EXPECT_EQ(SetScriptFlagNumbered(kSideScriptPolicy, 0, 9, 5), 0);
    EXPECT_EQ(SetScriptFlagNumbered(kSideScriptPolicy, 0, -1, 5), 0);
    for (int32_t v : gScriptFlags) EXPECT_TRUE(v == 0 || v == 42);
}

TEST_F(ScriptFlagsTest, ScenarioBanksAreChosenByTheSecondByte) {
    EventSlot& slot = gEventSlots[2];
    slot.bankF[2] = 1;
    slot.bankE[2] = 2;
    slot.bankG[8] = 3;
    EXPECT_EQ(ScriptFlagArgument(kEventScriptPolicy, "$f_3"), 3);
    EXPECT_EQ(ScriptFlagArgument(kEventScriptPolicy, "$e___3"), 103);
    EXPECT_EQ(ScriptFlagArgument(kEventScriptPolicy, "$g___9"), 209);
    EXPECT_EQ(ScriptFlagArgument(kEventScriptPolicy, "$q_3"), 0);
    EXPECT_EQ(ScriptValueArgument(kEventScriptPolicy, 2, "$e___3"), 2);
    EXPECT_EQ(ScriptValueArgument(kEventScriptPolicy, 2, "$g___9"), 3);
    EXPECT_EQ(ScriptValueArgument(kEventScriptPolicy, 2, "$f_3"), 1);
    EXPECT_EQ(ScriptValueArgument(kEventScriptPolicy, 2, "$q_3"), 0);
    // Plain numbers reach every flag of a bank; beyond it nothing is written.
    EXPECT_EQ(SetScriptFlagNumbered(kEventScriptPolicy, 2, 105, 7), 1);
    EXPECT_EQ(slot.bankE[4], 7);
    EXPECT_EQ(SetScriptFlagNumbered(kEventScriptPolicy, 2, 232, 8), 1);
    EXPECT_EQ(slot.bankG[31], 8);
    for (int32_t bad : {0, 9, 99, 100, 133, 200, 233, 999}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(SetScriptFlagNumbered(kEventScriptPolicy, 2, bad, 5), 0);
        int32_t v = -1;
        EXPECT_EQ(GetScriptFlagNumbered(kEventScriptPolicy, 2, bad, &v), 0);
        EXPECT_EQ(v, 0);
    }
    EXPECT_EQ(SetScriptFlagNumbered(kEventScriptPolicy, 9, 1, 5), 0);  // no such slot
}

class ScriptVariablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = gGame;
        savedParty_ = gParty;
        gGame.dayLength = 800;
        gGame.daysPerMonth = 20;
        gGame.monthsPerYear = 12;
        gGame.startMonth = 2;
        gGame.startDay = 5;
        gGame.startYear = 300;
        gGame.clock = 800 * 3 + 250;
        gGame.phase = 1;
        gParty.gold = 1234;
        for (LeU32& member : gParty.members) member = kPartySlotEmpty;
    }
    void TearDown() override {
        gGame = saved_;
        gParty = savedParty_;
    }
    GameRecord saved_;
    PartyRecord savedParty_;
};

TEST_F(ScriptVariablesTest, NumericVariablesReadTheGameRecord) {
    const ScriptPolicy& side = kSideScriptPolicy;
    EXPECT_EQ(ReadScriptNumber(side, "$money"), 1234);
    // Day of the month: ((clock + 800 x (20 x 1 + 4)) / 800) mod 20 + 1 =
    // (3 + 24) mod 20 + 1 = 8.
    EXPECT_EQ(ReadScriptNumber(side, "$day"), 8);
    EXPECT_EQ(ReadScriptNumber(side, "$time"), 250);
    EXPECT_EQ(ReadScriptNumber(side, "$lap"), 3);
    EXPECT_EQ(ReadScriptNumber(side, "$moneybags"), 1234);  // by leading bytes
    EXPECT_EQ(ReadScriptNumber(side, "$nm"), 0);
    EXPECT_EQ(ReadScriptNumber(side, "$zzz"), 0);
    EXPECT_EQ(ReadScriptNumber(side, "money"), 0);
    gParty.gold = 4000000000u;
    EXPECT_EQ(ReadScriptNumber(side, "$money"), 4000000000ll);  // compared whole, not as a negative int
    EXPECT_EQ(ScriptNumberArgument(side, 0, "$money"), 4000000000ll);
}

// A message expanded with fixed names: place "P<s>", occurrence "O<s>",
// actor "A<s>.<k>", member "M<m>", world names "W<v>".
int Expand(const ScriptPolicy& policy, const std::string& message, std::string* out, std::string* why = nullptr) {
    ScriptNames names;
    names.stepPlace = [](void*, int s, std::string* o) { *o += "P" + std::to_string(s); };
    names.stepOccurrence = [](void*, int s, std::string* o) { *o += "O" + std::to_string(s); };
    names.actorName = [](void*, int s, int k, std::string* o) { *o += "A" + std::to_string(s) + "." + std::to_string(k); };
    names.memberName = [](void*, int m, std::string* o) { *o += "M" + std::to_string(m); };
    names.worldName = [](void*, ScriptVariable v, int a, std::string* o) {
        *o += "W" + std::to_string(v) + ":" + std::to_string(a);
    };
    out->clear();
    return ExpandMessage(policy, message, names, out, why);
}

TEST_F(ScriptVariablesTest, MessagesExpandTheirMarksAndVariables) {
    const struct {
        const ScriptPolicy* policy;
        const char* message;
        int ok;
        const char* text;
    } cases[] = {
        {&kSideScriptPolicy, "$c1(3)が来た@nよ)", 1, "A3.1が来た\r\nよ"},
        {&kSideScriptPolicy, "所持金$money)", 1, "所持金１２３４"},
        {&kSideScriptPolicy, "$party人$lap日目$day日)", 1, "０人３日目８日"},
        {&kSideScriptPolicy, "今は$time)", 1, "今は昼"},
        {&kSideScriptPolicy, "$ar(2)で$po(16))", 1, "P2でO16"},
        {&kSideScriptPolicy, "$nm(0)と$nm($)と$nm(16))", 1, "M0とM-1とM16"},
        {&kSideScriptPolicy, "（括弧）の中)後", 1, "（括弧）の中"},   // full-width parentheses are text
        {&kSideScriptPolicy, "a)b$money)", 1, "a)b１２３４"},       // ')' before a variable is text
        {&kSideScriptPolicy, "　表@n)", 1, "　表\r\n"},              // 0x40 and 0x5C trail bytes are no marks
        {&kSideScriptPolicy, "前@x後)", 0, "前"},                     // '@' before anything but 'n' stops
        {&kSideScriptPolicy, "前@", 0, "前"},
        {&kSideScriptPolicy, "$c1(17))", 0, ""},                      // step 17: only the scenario has it
        {&kEventScriptPolicy, "$c1(17))", 1, "A17.1"},
        {&kEventScriptPolicy, "$c1(33))", 0, ""},
        {&kSideScriptPolicy, "$ar(0))", 0, ""},
        {&kSideScriptPolicy, "$ar 3)", 0, ""},                        // no parentheses
        {&kSideScriptPolicy, "$nm(17))", 0, ""},
        {&kSideScriptPolicy, "$zz)", 0, ""},
        {&kSideScriptPolicy, "$nm_lnd(1))", 0, ""},                   // the side table has no $nm_lnd
        {&kEventScriptPolicy, "$nm_lnd(1)と$nm_csl)", 1, "W13:1とW17:-1"},
        {&kEventScriptPolicy, "$nm_dun(12))", 0, ""},                 // one digit only
        {&kEventScriptPolicy, "$dr_dun(4)の$rg_dun(4))", 1, "W19:4のW20:4"},
        {&kEventScriptPolicy, "$rg_dun(4)", 0, "W20:4"},              // no closing ')'
        {&kEventScriptPolicy, "前$dr_dun(0))", 0, "前"},               // the lair of world 1-4 only
        {&kEventScriptPolicy, "$dr_dun(1)と$rg_dun(5))", 0, "W19:1と"},
        {&kEventScriptPolicy, "$rg_dun(9))", 0, ""},
        {&kEventScriptPolicy, "$dr_dun($))", 0, ""},
        {&kSideScriptPolicy, "$dr_dun(4))", 0, ""},                   // the scenario's only
        {&kEventScriptPolicy, "$dr_ar(4)の$ar(4))", 1, "W21:4のP4"},  // a step, as $ar takes it
        {&kEventScriptPolicy, "$dr_ar(33))", 0, ""},
        {&kSideScriptPolicy, "$dr_ar(4))", 0, ""},
        {&kEventScriptPolicy, "$nm_chr(12)と$nm_itm($))", 1, "W15:12とW16:-1"},
        {&kEventScriptPolicy, "$nm(2))", 1, "M2"},
        {&kSideScriptPolicy, "閉じない", 0, "閉じない"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::string out, why;
        EXPECT_EQ(Expand(*c.policy, c.message, &out, &why), c.ok) << why;
        EXPECT_EQ(out, c.text);
        if (!c.ok) {
            EXPECT_FALSE(why.empty());
        }
    }
    for (int phase : {0, 2, 3}) {
        gGame.phase = static_cast<uint8_t>(phase);
        std::string out;
        Expand(kSideScriptPolicy, "$time)", &out);
        static const char* const kNames[4] = {"朝", "昼", "夕", "夜"};
        EXPECT_EQ(out, kNames[phase]);
    }
}

TEST(ScriptMessages, FullWidthNumbersUseTheProjectsOwnForms) {
    EXPECT_EQ(FormatFullWidthNumber(1234), "\x82\x50\x82\x51\x82\x52\x82\x53");
    EXPECT_EQ(FormatFullWidthNumber(0), "\x82\x4F");
    EXPECT_EQ(FormatFullWidthNumber(-59), "\x81\x7C\x82\x54\x82\x58");
}

TEST(ScriptMessages, ParseTheSpeakerAndTheSender) {
    ScriptMessageArgs args;
    std::string why;
    ASSERT_EQ(ParseMessageArgs("(3,本文、続き)", kSideScriptPolicy, &args, &why), 1);
    EXPECT_EQ(args.who, 3);
    EXPECT_EQ(args.message, "本文、続き)");
    ASSERT_EQ(ParseMessageArgs("($,a,b,c)", kSideScriptPolicy, &args, &why), 1);
    EXPECT_EQ(args.who, -1);
    EXPECT_EQ(args.message, "c)");  // after the last ','
    EXPECT_EQ(ParseMessageArgs("(-5,x)", kSideScriptPolicy, &args, &why), 0);
    EXPECT_EQ(ParseMessageArgs("(11,x)", kSideScriptPolicy, &args, &why), 0);
    EXPECT_EQ(ParseMessageArgs("(x)", kSideScriptPolicy, &args, &why), 0);
    EXPECT_EQ(ParseMessageArgs("0,x)", kSideScriptPolicy, &args, &why), 0);

    ASSERT_EQ(ParseLetterArgs("(アルス,元気です)", kSideScriptPolicy, &args, &why), 1) << why;
    EXPECT_EQ(args.sender, VAR_NONE);
    EXPECT_EQ(args.senderName, "アルス");
    EXPECT_EQ(ParseLetterArgs("(アルsu,x)", kSideScriptPolicy, &args, &why), 0);           // half-width
    EXPECT_EQ(ParseLetterArgs("(アアアアアアアアアア,x)", kSideScriptPolicy, &args, &why), 0);  // 20 bytes
    ASSERT_EQ(ParseLetterArgs("($c2(3),x)", kSideScriptPolicy, &args, &why), 1);
    EXPECT_EQ(args.sender, VAR_C2);
    EXPECT_EQ(args.senderValue, 3);
    ASSERT_EQ(ParseLetterArgs("($nm($),x)", kSideScriptPolicy, &args, &why), 1);
    EXPECT_EQ(args.senderValue, -1);
    EXPECT_EQ(ParseLetterArgs("($c2(17),x)", kSideScriptPolicy, &args, &why), 0);
    EXPECT_EQ(ParseLetterArgs("($c2(17),x)", kEventScriptPolicy, &args, &why), 1);
    EXPECT_EQ(ParseLetterArgs("($who,x)", kSideScriptPolicy, &args, &why), 0);
}

}  // namespace
