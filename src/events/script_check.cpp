/*
 * Checks a stored event script without running it and collects faults, each with a one-based line
 * or 0 for the whole script. Run loads the lines under the policy; CheckLine sorts out each line's
 * command, checks each argument by its kind letter in Argument, then applies per-command ranges,
 * step targets and labels in Command. The policy picks side or scenario rules such as which flags
 * exist, and the context gives the step counts that step references are checked against. The two
 * table functions run the checker over every step's scripts and turn faults into lines prefixed by
 * where they were found.
 */
#include "events/script_check.h"

#include <algorithm>
#include <cstring>

#include "events/script_runner.h"
#include "platform/cp932.h"

namespace {

// line_ holds the line being checked so the one-argument Fault can stamp it; faults_ is moved out
// by Run, so each Checker serves a single Run, as CheckScript uses it.
class Checker {
public:
    Checker(const ScriptPolicy& policy, const ScriptCheckContext& context) : policy_(policy), context_(context) {}

    std::vector<ScriptFault> Run(std::string_view stored) {
        // Only non-NUL bytes after the first NUL count, so trailing NUL padding is accepted while
        // text after a NUL is reported.
        const size_t nul = stored.find('\0');
        if (nul != std::string_view::npos && stored.find_first_not_of('\0', nul) != std::string_view::npos)
            Fault(0, "bytes after a NUL inside the script are never read");
        // A failed load ends the check with this fault, plus the NUL fault if one was found.
        if (!lines_.Load(stored, policy_)) {
            Fault(0, "the script is empty");
            return std::move(faults_);
        }
        // The loader drops lines past policy_.maxLines; with maxLines 100 and 103 lines the fault
        // reports the last 3.
        if (lines_.Dropped() > 0)
            Fault(0, "more than " + std::to_string(policy_.maxLines) + " lines: the last " +
                         std::to_string(lines_.Dropped()) + " are never read");
        for (int n = 0; n < lines_.Count(); ++n) CheckLine(n);
        return std::move(faults_);
    }

private:
    void Fault(int line, std::string what) { faults_.push_back({line, std::move(what)}); }
    void Fault(std::string what) { Fault(line_ + 1, std::move(what)); }

    // At most 40 bytes are quoted, converted from CP932 so the fault text is UTF-8.
    static std::string Quote(std::string_view text) { return "'" + Cp932ToUtf8(text.substr(0, 40)) + "'"; }

    // Both bounds are inclusive: Range(5, 1, 5) passes, Range(6, 1, 5) reports "6 outside 1-5".
    void Range(int64_t value, int64_t lo, int64_t hi, const char* what) {
        if (value < lo || value > hi)
            Fault(std::string(what) + " " + std::to_string(value) + " outside " + std::to_string(lo) + "-" +
                  std::to_string(hi));
    }
    // -1 ('$', the main actor) or lo..hi.
    void Who(int64_t value, int64_t lo, int64_t hi, const char* what) {
        if (value != -1) Range(value, lo, hi, what);
    }
    // A step a result names: 0 and -1 end the event, others must exist.
    void Step(int64_t value) {
        if (value == 0 || value == -1) return;
        if (value < 1 || value > context_.stepCount)
            Fault("step " + std::to_string(value) + " past the event's " + std::to_string(context_.stepCount) +
                  " steps");
    }

    bool FlagNumberValid(int64_t number) const {
        // Side scripts know flags 1-8; scenario scripts also 101-132 and 201-232.
        if (policy_.kind == SCRIPT_SIDE) return number >= 1 && number <= 8;
        return (number >= 1 && number <= 8) || (number >= 101 && number <= 132) || (number >= 201 && number <= 232);
    }

    // The flag a '$' token names for reading or writing.
    void FlagToken(std::string_view token) {
        const bool side = policy_.kind == SCRIPT_SIDE;
        const bool isFlag = side ? IsScriptFlagToken(token) : ParseEventVarBank(token) >= 0;
        if (!isFlag) {
            Fault(Quote(token) + " is read as a flag here but names none");
            return;
        }
        const int32_t number = ScriptFlagArgument(policy_, token);
        // A flag needs a nonzero index: side tokens by their parsed number, scenario tokens by the
        // number's last two digits, so 100 or 200 with no index fails.
        const bool digit = side ? ParseScriptFlagNumber(token) > 0 : number % 100 > 0;
        if (!digit || !FlagNumberValid(number)) Fault("flag index out of range in " + Quote(token));
    }

    // Kinds: 'f' a flag, as a '$' token or a plain number; 'v' checked only when it is a '$' flag;
    // 'x' a '$' flag or one of the money, day, time, lap and party variables; 'o' an operator
    // whose parsed value is negative when unknown. Other kinds are not checked here.
    void Argument(char kind, std::string_view token, int64_t value) {
        const bool dollar = token.find('$') != std::string_view::npos;
        switch (kind) {
        case 'f':
            if (dollar) FlagToken(token);
            else if (!FlagNumberValid(value)) Fault("flag index " + std::to_string(value) + " out of range");
            break;
        case 'v':
            if (dollar) FlagToken(token);
            break;
        case 'x':
            if (dollar) {
                const bool flag = policy_.kind == SCRIPT_SIDE ? IsScriptFlagToken(token) : ParseEventVarBank(token) >= 0;
                if (flag) {
                    FlagToken(token);
                } else {
                    size_t length = 0;
                    const ScriptVariable v = MatchScriptVariable(policy_, token, &length);
                    if (v != VAR_MONEY && v != VAR_DAY && v != VAR_TIME && v != VAR_LAP && v != VAR_PARTY)
                        Fault("unknown numeric variable " + Quote(token));
                }
            }
            break;
        case 'o':
            if (value < 0) Fault("unknown comparison operator " + Quote(token));
            break;
        default: break;
        }
    }

    void Label(std::string_view label) {
        if (FindScriptLabel(lines_, label) != 0) return;
        // Found on line 0 is not found: look again with a line before it.
        ScriptLines shifted;
        shifted.Load("x\r\n" + lines_.Line(0), policy_);
        const bool onFirst = FindScriptLabel(shifted, label) == 1;
        Fault("label " + Quote(label) + (onFirst ? " stands on the first line, where it is never found" : " not found"));
    }

    void Message(std::string_view message) {
        std::string out, why;
        // The message is expanded with empty names only to catch malformed text; the expansion is
        // discarded.
        if (!ExpandMessage(policy_, message, ScriptNames{}, &out, &why)) Fault("message: " + why);
    }

    void CheckLine(int n) {
        line_ = n;
        const std::string& line = lines_.Line(n);
        const ScriptCommand command = lines_.Command(n);
        // An unknown command is looked up again under the scenario policy, so a side script using
        // a scenario-only command gets its own fault. The quoted name is the text before '(' or
        // the whole line.
        if (command == CMD_UNKNOWN) {
            const std::string name = line.substr(0, std::min(line.size(), line.find('(')));
            ScriptCommand other = FindScriptCommand(line, kEventScriptPolicy);
            if (other != CMD_UNKNOWN) Fault("command " + Quote(name) + " is known to scenario events only");
            else Fault("unknown command " + Quote(name));
            return;
        }
        if (command == CMD_LABEL) {
            if (n == 0 && line.find(' ') != std::string::npos) Fault("a label on the first line is never found");
            return;
        }
        // The argument text is what follows the keyword's length in the line.
        const std::string_view afterName = std::string_view(line).substr(std::strlen(kScriptCommands[command].keyword));
        std::string why;
        // Messages and letters have their own parsers; after a successful parse only the message
        // text is checked further.
        if (command == CMD_MS || command == CMD_LT) {
            ScriptMessageArgs args;
            const int ok = command == CMD_MS ? ParseMessageArgs(afterName, policy_, &args, &why)
                                             : ParseLetterArgs(afterName, policy_, &args, &why);
            if (!ok) {
                Fault(why);
                return;
            }
            Message(args.message);
            return;
        }
        const std::string_view kinds = kScriptCommands[command].args;
        // A command with no argument kinds must have nothing after its name.
        if (kinds.empty()) {
            if (!afterName.empty()) Fault("text after the command is never read");
            return;
        }
        ScriptCommandArgs a;
        // A failed parse is reported as a missing '('; overlong and missing arguments are reported
        // but checking goes on.
        if (!ParseScriptCommandArgs(policy_, 0, command, line, &a)) {
            Fault("no '(' right after the command");
            return;
        }
        if (a.overlong) Fault("an argument longer than " + std::to_string(policy_.workBufferSize - 1) + " bytes");
        if (a.missing) Fault("a missing argument");
        // The kind string "C" skips the per-argument checks; Command still runs.
        if (kinds != "C")
            for (size_t i = 0; i < kinds.size(); ++i) Argument(kinds[i], a.text[i], a.value[i]);
        Command(command, a);
    }

    void Command(ScriptCommand command, const ScriptCommandArgs& a) {
        const int64_t* v = a.value;
        switch (command) {
        case CMD_YN:
        case CMD_BT:
            Step(v[0]);
            Step(v[1]);
            // A battle in a facility step is reported even though both result steps passed their
            // checks.
            if (command == CMD_BT && IsFacility(context_.occurrence))
                Fault("a battle in a step that runs over a facility is never fought");
            break;
        case CMD_PT:
            Range(v[0], 1, 5, "cast actor");
            Step(v[1]);
            Step(v[2]);
            break;
        case CMD_EV: Step(v[0]); break;
        case CMD_NP: Range(v[0], 1, 5, "cast actor"); break;
        case CMD_BY:
        case CMD_RE: Who(v[0], 1, 5, "party member"); break;
        case CMD_GT:
        case CMD_LO:
            // GT kinds run 0-5 and LO kinds 0-3; kind 0 checks a weapon number 0-499, kind 1 an
            // item number 0-399, and other kinds leave v[1] unchecked.
            Range(v[0], 0, command == CMD_GT ? 5 : 3, "kind");
            if (v[0] == 0) Range(v[1], 0, 499, "weapon number");
            if (v[0] == 1) Range(v[1], 0, 399, "item number");
            break;
        case CMD_ST:
            Who(v[0], 1, 10, "character");
            Range(v[1], 0, 14, "change code");
            break;
        case CMD_DE:
            Who(v[0], 1, 5, "party member");
            Who(v[1], 1, 5, "party member");
            break;
        case CMD_CHAR_STATUS:
            // Accepts -1, 1-5 and 11-15; 6 or 10 fails.
            if (v[1] != -1 && !(v[1] >= 1 && v[1] <= 5) && !(v[1] >= 11 && v[1] <= 15))
                Fault("character " + std::to_string(v[1]) + " is none of -1, 1-5, 11-15");
            Range(v[2], 1, 18, "measure");
            break;
        case CMD_IF:
            Label(a.text[3]);
            Label(a.text[4]);
            break;
        case CMD_IF_SCAN:
            Range(v[1], 1, 20, "measure");
            Who(v[2], 0, 5, "party member");
            break;
        case CMD_EF:
            // The effect number is clamped to -1..51 before the lookup, so a wild value is tested
            // as -1 or 51 while the fault shows the value written.
            if (EffectActionCode(static_cast<int>(std::clamp<int64_t>(v[0], -1, 51))) < 0)
                Fault("effect " + std::to_string(v[0]) + " has no picture");
            Who(v[1], 0, 21, "unit");
            Who(v[2], 0, 21, "unit");
            break;
        case CMD_ESET:
            // Only side scripts have the event number range-checked.
            if (policy_.kind == SCRIPT_SIDE) Range(v[0], 0, 299, "event");
            break;
        case CMD_SESTART: Range(v[0], 1, 95, "sound"); break;
        case CMD_GOTO: Label(a.text[0]); break;
        case CMD_SELECT:
            Range(v[0], 2, 4, "choice count");
            // Labels are read only when the count is in range: count 3 checks text[2], text[4] and
            // text[6].
            for (int k = 1; v[0] >= 2 && v[0] <= 4 && k <= v[0]; ++k) Label(a.text[2 * k]);
            break;
        case CMD_CH_PRM:
            Range(v[0], 0, 12, "character code");
            Range(v[1], 0, 14, "change code");
            break;
        case CMD_WARP:
        case CMD_EAP_MNT:
        case CMD_EAP_BRC:
        case CMD_EAP_BRG:
        case CMD_EAP_SHR: Range(v[0], 0, 11, "world pair"); break;
        case CMD_EVI_GET:
        case CMD_EVI_LOS:
        case CMD_EVI_CHK: Range(v[0], 1, 16, "evidence number"); break;
        case CMD_TWN_RIN:
        case CMD_TWN_RVL:
            Range(v[0], 1, 4, "world");
            Range(v[1], 1, 5, "area");
            break;
        case CMD_EPI_MSG: Range(v[0], 1, 256, "epilogue text"); break;
        case CMD_PRM_SET:
            Who(v[1], 1, 10, "character");
            Range(v[2], 0, 6, "stat");
            break;
        case CMD_AP_EV:
        case CMD_AC_EV: {
            Range(v[0], 1, 4, "slot");
            const int slot = static_cast<int>(command == CMD_AP_EV ? v[0] - 1 : v[0] + 3);
            OtherStep(slot, v[1]);
            break;
        }
        case CMD_MS_EV: OtherStep(8, v[0]); break;
        default: break;
        }
    }

    void OtherStep(int slot, int64_t step) {
        // A line index outside the list count is skipped silently; Range has already reported a
        // bad slot.
        if (slot < 0 || slot >= kScenarioEventListCount) return;
        const int count = context_.lineStepCounts[slot];
        // Steps on another line are checked against that line's first event's step count, and any
        // step of 100 or more is rejected whatever the count.
        if (step < 1 || step >= 100 || step > count)
            Fault("step " + std::to_string(step) + " past the " + std::to_string(count) + " steps of slot " +
                  std::to_string(slot));
    }

    bool IsFacility(int occurrence) const {
        // Facility occurrences are 5-10, 12-17, 19 and the policy's own facility occurrence.
        return (occurrence >= 5 && occurrence <= 10) || (occurrence >= 12 && occurrence <= 17) || occurrence == 19 ||
               occurrence == policy_.facilityOccurrence;
    }

    const ScriptPolicy& policy_;
    const ScriptCheckContext& context_;
    ScriptLines lines_;
    std::vector<ScriptFault> faults_;
    int line_ = 0;
};

}  // namespace

// A fresh Checker per call, so faults never carry over between scripts.
std::vector<ScriptFault> CheckScript(const ScriptPolicy& policy, std::string_view stored,
                                     const ScriptCheckContext& context) {
    return Checker(policy, context).Run(stored);
}

namespace {

// A line-0 fault is written without a line part, as "event 3 step 2 script 1: the script is
// empty".
void Report(const std::string& where, const std::vector<ScriptFault>& faults, std::vector<std::string>* out) {
    for (const ScriptFault& f : faults)
        out->push_back(where + (f.line ? ": line " + std::to_string(f.line) : std::string()) + ": " + f.what);
}

}  // namespace

// A record with too many steps gets one fault and none of its steps is checked. Otherwise each
// step's first script is required and checked, and a second script is checked when present. The
// count covers every script looked at, an empty first script included.
int CheckEventTableScripts(const EventTable& table, std::vector<std::string>* faults) {
    int checked = 0;
    for (size_t n = 0; n < table.records.size(); ++n) {
        const EventRecord& record = table.records[n];
        const std::string event = "event " + std::to_string(n);
        if (record.head.stepCount > kEventStepCount) {
            faults->push_back(event + ": " + std::to_string(record.head.stepCount) + " steps, more than 16");
            continue;
        }
        ScriptCheckContext context;
        context.stepCount = record.head.stepCount;
        for (int s = 0; s < record.head.stepCount; ++s) {
            const EventEntry& step = record.steps[static_cast<size_t>(s)];
            const std::string where = event + " step " + std::to_string(s + 1);
            // Each step's occurrence goes into the context so a battle in a facility step can be
            // caught.
            context.occurrence = step.fields.occurrence;
            ++checked;
            if (step.script1.empty()) faults->push_back(where + ": no first script");
            else Report(where + " script 1", CheckScript(kSideScriptPolicy, step.script1, context), faults);
            if (!step.script2.empty()) {
                ++checked;
                Report(where + " script 2", CheckScript(kSideScriptPolicy, step.script2, context), faults);
            }
        }
    }
    return checked;
}

int CheckScenarioScripts(const ScenarioEvents& events, std::vector<std::string>* faults) {
    ScriptCheckContext context;
    // For cross-line references each line counts the steps of its first event only, 0 for an empty
    // line.
    for (int k = 0; k < kScenarioEventListCount; ++k)
        context.lineStepCounts[k] = events.lists[k].empty() ? 0 : static_cast<int>(events.lists[k][0].steps.size());
    int checked = 0;
    for (int k = 0; k < kScenarioEventListCount; ++k) {
        for (size_t g = 0; g < events.lists[k].size(); ++g) {
            const SinaGroup& group = events.lists[k][g];
            context.stepCount = static_cast<int>(group.steps.size());
            const std::string event = "line " + std::to_string(k) + (g ? " event " + std::to_string(g) : "");
            // Events after the first in a line are still checked, but each gets this fault since a
            // slot never runs them.
            if (g > 0) faults->push_back(event + ": a slot runs only the first event of its line");
            for (size_t s = 0; s < group.steps.size(); ++s) {
                const SinaEventEntry& step = group.steps[s];
                const std::string where = event + " step " + std::to_string(s + 1);
                context.occurrence = step.fields.occurrence;
                ++checked;
                if (step.script1.empty()) faults->push_back(where + ": no first script");
                else Report(where + " script 1", CheckScript(kEventScriptPolicy, step.script1, context), faults);
                if (!step.script2.empty()) {
                    ++checked;
                    Report(where + " script 2", CheckScript(kEventScriptPolicy, step.script2, context), faults);
                }
            }
        }
    }
    return checked;
}
