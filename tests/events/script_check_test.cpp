// The check for scenario authors: each kind of fault is found on its line
// and said, and a sound script passes.
#include "events/script_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp932.h"

namespace {

// Runs CheckScript with a fixed context: the event has 4 steps and slot 0 has 3, which the cases
// "step 5 past the event's 4 steps" and "step 4 past the 3 steps of slot 0" rely on. Occurrence
// defaults to 1; only the facility case passes another value (6).
std::vector<ScriptFault> Check(const ScriptPolicy& policy, const std::string& script, int occurrence = 1) {
    ScriptCheckContext context;
    context.stepCount = 4;
    context.occurrence = occurrence;
    // Makes \ap_ev(1,3) pass in the sound event script while \ap_ev(1,4) reports "past the 3 steps
    // of slot 0", so \ap_ev's first argument 1 names this slot 0.
    context.lineStepCounts[0] = 3;
    context.lineStepCounts[8] = 5;
    return CheckScript(policy, script, context);
}

// Renders faults one per line as "line: message", converting each CP932 message to UTF-8 so tests
// can compare against UTF-8 literals. An empty result means no fault, which the sound-script test
// uses as a pass.
std::string Said(const std::vector<ScriptFault>& faults) {
    std::string text;
    for (const ScriptFault& f : faults) text += std::to_string(f.line) + ": " + Cp932ToUtf8(f.what) + "\n";
    return text;
}

TEST(ScriptCheck, ASoundScriptHasNoFault) {
    // Lines end in CRLF except the last. Every label is reached through \if, \goto or \select, and
    // the script uses full-width text, @n and $nm(2) inside \ms.
    const std::string script =
        "\\ms($,行こう①。@n$nm(2)も一緒に。)\r\n\\wk\r\n\\if($money,>=,100,rich,poor)\r\n"
        "#Label rich\r\n\\gt(2,50)\r\n\\goto(end)\r\n#Label poor\r\n\\fset($f_1,$day)\r\n"
        "\\select(3,右,r,左,l,戻る,end)\r\n#Label r\r\n#Label l\r\n#Label end\r\n\\yn(2,0)";
    EXPECT_EQ(Said(Check(kSideScriptPolicy, script)), "");
    // The same numeric flag form that passes here (232) is checked per policy: 133 fails under the
    // event policy in the fault table, so ranges are not shared between policies.
    EXPECT_EQ(Said(Check(kEventScriptPolicy, "\\fset($e___3,1)\r\n\\fset(232,2)\r\n\\ms_ev(5)\r\n\\ap_ev(1,3)")), "");
    EXPECT_EQ(Said(Check(kEventScriptPolicy, "\\ms(0,$dr_dun(1)の$rg_dun(4)、$dr_ar(32))")), "");
}

TEST(ScriptCheck, NamesEachFaultOnItsLine) {
    // One fault case: the policy and script, the line expected to carry the fault (0 for faults of
    // the whole script, such as the NUL and the empty script), a substring of its UTF-8 message,
    // and the occurrence.
    const struct {
        const ScriptPolicy* policy;
        std::string script;
        int line;
        const char* says;
        int occurrence = 1;
    } cases[] = {
        {&kSideScriptPolicy, "\\wk\r\n\\mss(0,x)", 2, "unknown command '\\mss'"},
        {&kSideScriptPolicy, "\\FN", 1, "unknown command"},
        {&kSideScriptPolicy, "\\warp(1)", 1, "scenario events only"},
        {&kSideScriptPolicy, "\\yn", 1, "no '(' right after the command"},
        {&kSideScriptPolicy, "\\yn 2,3", 1, "unknown command"},
        {&kSideScriptPolicy, "\\goto(nowhere)", 1, "label 'nowhere' not found"},
        {&kSideScriptPolicy, "#Label top\r\n\\goto(top)", 1, "first line"},
        {&kSideScriptPolicy, "#Label top\r\n\\goto(top)", 2, "stands on the first line"},
        {&kSideScriptPolicy, "\\if(1,=>,2,a,a)\r\n#Label a", 1, "comparison operator"},
        {&kSideScriptPolicy, "\\fset($f_9,1)", 1, "flag index out of range"},
        {&kSideScriptPolicy, "\\fset(0,1)", 1, "flag index 0 out of range"},
        {&kSideScriptPolicy, "\\fadd($f_1,$money)\r\n\\gt(2,$money)", 2, "'$money' is read as a flag"},
        {&kSideScriptPolicy, "\\fset($f_1,$mony)", 1, "unknown numeric variable"},
        {&kEventScriptPolicy, "\\fset($e___0,1)", 1, "flag index out of range"},
        {&kEventScriptPolicy, "\\fset(133,1)", 1, "flag index 133 out of range"},
        {&kSideScriptPolicy, "\\ms(-1,x)", 1, "speaker outside"},
        {&kSideScriptPolicy, "\\ms(0,前@x後)", 1, "'@' not followed by 'n'"},
        {&kSideScriptPolicy, "\\ms(0,$c1(17))", 1, "step 17 outside 1-16"},
        {&kSideScriptPolicy, "\\lt(zora,x)", 1, "full-width name"},
        {&kSideScriptPolicy, "\\yn(2,5)", 1, "step 5 past the event's 4 steps"},
        {&kSideScriptPolicy, "\\bt(2,3)", 1, "over a facility", 6},
        {&kSideScriptPolicy, "\\select(5,a,b)", 1, "choice count 5 outside 2-4"},
        {&kSideScriptPolicy, "\\select(2,a,x,b,y)\r\n#Label x", 1, "label 'y' not found"},
        {&kSideScriptPolicy, "\\gt(1,400)", 1, "item number 400"},
        {&kSideScriptPolicy, "\\st(1,15)", 1, "change code 15"},
        {&kSideScriptPolicy, "\\ef(17,1,2)", 1, "effect 17 has no picture"},
        {&kSideScriptPolicy, "\\eset(300)", 1, "event 300"},
        {&kSideScriptPolicy, "\\de(0,1,5)", 1, "party member 0"},
        {&kSideScriptPolicy, "\\goto(" + std::string(70, 'a') + ")", 1, "longer than 63 bytes"},
        {&kEventScriptPolicy, "\\ch_prm(13,1)", 1, "character code 13"},
        {&kEventScriptPolicy, "\\evi_get(17)", 1, "evidence number 17"},
        {&kEventScriptPolicy, "\\ap_ev(1,4)", 1, "step 4 past the 3 steps of slot 0"},
        {&kEventScriptPolicy, "\\ms_ev(100)", 1, "step 100 past"},
        {&kEventScriptPolicy, "\\warp(12)", 1, "world pair 12"},
        {&kEventScriptPolicy, "\\ms(0,$nm_lnd(12))", 1, "one digit"},
        // Ours name the lair of world 1-4, and the step of $dr_ar as $ar does.
        {&kEventScriptPolicy, "\\ms(0,$dr_dun(0))", 1, "$dr_dun: world 0 outside 1-4"},
        {&kEventScriptPolicy, "\\ms(0,$dr_dun(5))", 1, "$dr_dun: world 5 outside 1-4"},
        {&kEventScriptPolicy, "\\ms(0,西の$rg_dun(9))", 1, "$rg_dun: world 9 outside 1-4"},
        {&kEventScriptPolicy, "\\ms(0,$rg_dun($))", 1, "$rg_dun: world '$' outside 1-4"},
        {&kEventScriptPolicy, "\\ms(0,$dr_ar(33))", 1, "$dr_ar: step 33 outside 1-32"},
        {&kSideScriptPolicy, std::string("\\wk\r\n\0\\fn", 8), 0, "after a NUL"},
        {&kSideScriptPolicy, std::string("\r\n", 2), 0, "empty"},
    };
    for (const auto& c : cases) {
        // Converts the script for the trace so a failing case shows which script it was.
        SCOPED_TRACE(Cp932ToUtf8(c.script));
        const std::vector<ScriptFault> faults = Check(*c.policy, c.script, c.occurrence);
        bool found = false;
        for (const ScriptFault& f : faults)
            if (f.line == c.line && Cp932ToUtf8(f.what).find(c.says) != std::string::npos) found = true;
        // On failure, prints every fault the checker did report.
        EXPECT_TRUE(found) << Said(faults);
    }
}

// 300 lines of \wk: the side policy reports going over 255 lines, but the event policy reports
// nothing, so this limit belongs to the policy.
TEST(ScriptCheck, ReportsLinesBeyondTheRunnersLimit) {
    std::string script;
    for (int i = 0; i < 300; ++i) script += "\\wk\r\n";
    EXPECT_NE(Said(Check(kSideScriptPolicy, script)).find("more than 255 lines"), std::string::npos);
    EXPECT_EQ(Said(Check(kEventScriptPolicy, script)), "");
}

// Record 0 is left as allocated. Record 1 has a bad second script and an empty second step. Record
// 2 claims 17 steps, with no scripts set.
TEST(ScriptCheck, WalksEveryStepOfATable) {
    EventTable table;
    AllocEventTable(&table, 3);
    table.records[1].head.stepCount = 2;
    SetEventScripts(&table.records[1].steps[0], "\\ev(2)", "\\goto(x)", true);
    SetEventScripts(&table.records[1].steps[1], "", "", false);
    table.records[2].head.stepCount = 17;
    std::vector<std::string> faults;
    // The return value counts the faults, which are appended in order of event, then step, then
    // script.
    EXPECT_EQ(CheckEventTableScripts(table, &faults), 3);
    ASSERT_EQ(faults.size(), 3u);
    // The prefix numbers step and script from 1 (steps[0] is "step 1", the second SetEventScripts
    // argument is "script 2"), followed by the line within that script.
    EXPECT_EQ(faults[0], "event 1 step 1 script 2: line 1: label 'x' not found");
    // An empty first script is reported as missing rather than checked line by line.
    EXPECT_EQ(faults[1], "event 1 step 2: no first script");
    // A step count above 16 is reported once at event level, without any step prefix.
    EXPECT_EQ(faults[2], "event 2: 17 steps, more than 16");
    FreeEventTable(&table);
}

}  // namespace
