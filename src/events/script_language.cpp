/*
 * Reads event scripts for two runners, a side runner and a scenario runner, each described by a
 * `ScriptPolicy`. A policy sets the line limit, the buffer size for one argument, how many
 * commands the runner knows, the step range and the variable table. `ScriptLines` cuts a stored
 * script into lines and caches each line's command. `ParseScriptCommandArgs` reads a command's
 * arguments through `ScriptArgs`, one kind letter per argument. Flag numbers resolve either to
 * eight global side flags or to the banks of a scenario event slot. `ExpandMessage` turns a
 * message's `$` variables and `@n` marks into text, with CP932-aware scanning.
 */
#include "events/script_language.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "events/event_records.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "meta/name_entry.h"
#include "platform/cp932.h"
#include "worldgen/letters.h"

// Each entry's index is its `ScriptCommand` value. `FindScriptCommand` only searches the first
// `policy.commandCount` entries, so the order also decides which commands the side runner knows.
// In the argument string, n, w, v, x, f and o are read by the matching case in
// `ParseScriptCommandArgs`; any other letter stores only the text, with the value 0.
const ScriptCommandInfo kScriptCommands[kScriptCommandCount] = {
    {"\\ms", "M"},          {"\\wk", ""},         {"\\yn", "nn"},       {"\\bt", "nn"},      {"\\pt", "nnn"},
    {"\\np", "n"},          {"\\by", "w"},        {"\\re", "w"},        {"\\cb", "n"},       {"\\gt", "nv"},
    {"\\lo", "nv"},         {"\\st", "wn"},       {"\\de", "wwv"},      {"\\ev", "n"},       {"\\lt", "S"},
    {"\\fn", ""},           {"\\char_status", "fwn"}, {"\\fset", "fx"}, {"\\fadd", "fx"},    {"\\fsub", "fx"},
    {"\\fmul", "fx"},       {"\\fdiv", "fx"},     {"\\if", "xoxLL"},    {"\\if_scan", "fvwov"}, {"\\ef", "nww"},
    {"\\eset", "v"},        {"\\sestart", "v"},   {"\\goto", "L"},      {"#Label", ""},      {"\\select", "C"},
    {"\\ch_prm", "nn"},     {"\\warp", "n"},      {"\\evi_get", "n"},   {"\\evi_los", "n"},  {"\\evi_chk", "n"},
    {"\\twn_rin", "nn"},    {"\\twn_rvl", "nn"},  {"\\eap_mnt", "n"},   {"\\eap_brc", "n"},  {"\\eap_brg", "n"},
    {"\\eap_shr", "n"},     {"\\epi_msg", "n"},   {"\\prm_set", "vwn"}, {"\\ap_ev", "nn"},   {"\\ac_ev", "nn"},
    {"\\ms_ev", "n"},
};

namespace {

// Names are matched as prefixes, and the first entry that matches wins.
const ScriptVariableName kSideVariables[] = {
    {"$ar", VAR_AR},       {"$po", VAR_PO},   {"$c1", VAR_C1},   {"$c2", VAR_C2},  {"$c3", VAR_C3},
    {"$c4", VAR_C4},       {"$c5", VAR_C5},   {"$nm", VAR_NM},   {"$money", VAR_MONEY}, {"$day", VAR_DAY},
    {"$time", VAR_TIME},   {"$lap", VAR_LAP}, {"$party", VAR_PARTY},
};
// $nm stands last: its prefix would otherwise take the six longer names.
const ScriptVariableName kEventVariables[] = {
    {"$ar", VAR_AR},         {"$po", VAR_PO},         {"$c1", VAR_C1},         {"$c2", VAR_C2},
    {"$c3", VAR_C3},         {"$c4", VAR_C4},         {"$c5", VAR_C5},         {"$money", VAR_MONEY},
    {"$day", VAR_DAY},       {"$time", VAR_TIME},     {"$lap", VAR_LAP},       {"$party", VAR_PARTY},
    {"$nm_lnd", VAR_NM_LND}, {"$nm_are", VAR_NM_ARE}, {"$nm_chr", VAR_NM_CHR}, {"$nm_itm", VAR_NM_ITM},
    {"$nm_csl", VAR_NM_CSL}, {"$nm_dun", VAR_NM_DUN}, {"$dr_dun", VAR_DR_DUN}, {"$rg_dun", VAR_RG_DUN},
    {"$dr_ar", VAR_DR_AR},   {"$nm", VAR_NM},
};

// `Line` returns a reference, so an out-of-range index needs a string that lives for the whole
// program.
const std::string kNoLine;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The position of the first byte b at or after `from` that starts a
// character (a trail byte of a double-byte character is passed over).
size_t FindByteInText(std::string_view text, size_t from, char b) {
    // Skipping the byte after a lead byte means a trail byte that equals `b` is never mistaken for
    // it.
    for (size_t i = from; i < text.size(); ++i) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if (static_cast<char>(c) == b) return i;
        if (IsCp932LeadByte(c)) ++i;
    }
    return std::string_view::npos;
}

// The first '$' or '@' at or after `from`, by character.
size_t FindMessageMark(std::string_view text, size_t from) {
    for (size_t i = from; i < text.size(); ++i) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if (c == '$' || c == '@') return i;
        if (IsCp932LeadByte(c)) ++i;
    }
    return std::string_view::npos;
}

}  // namespace

// The fields are positional, so they must follow the declaration order of `ScriptPolicy`. The side
// runner knows only the first `kSideCommandCount` commands and uses the shorter variable table.
const ScriptPolicy kSideScriptPolicy = {
    SCRIPT_SIDE, 255, 64, kSideCommandCount, 16, 20, 219, -1, 8,
    kSideVariables, static_cast<int>(sizeof kSideVariables / sizeof kSideVariables[0]),
};
const ScriptPolicy kEventScriptPolicy = {
    SCRIPT_SCENARIO, 512, 128, kScriptCommandCount, 32, 21, 38, 255, 8,
    kEventVariables, static_cast<int>(sizeof kEventVariables / sizeof kEventVariables[0]),
};

// Any kind other than `SCRIPT_SCENARIO` gets the side policy.
const ScriptPolicy& ScriptPolicyOf(ScriptRunnerKind kind) {
    return kind == SCRIPT_SCENARIO ? kEventScriptPolicy : kSideScriptPolicy;
}

// --- Lines -------------------------------------------------------------------

int ScriptLines::Load(std::string_view stored, const ScriptPolicy& policy) {
    Unload();
    policy_ = &policy;
    const size_t nul = stored.find('\0');
    if (nul != std::string_view::npos) stored = stored.substr(0, nul);
    size_t pos = 0;
    while (pos < stored.size()) {
        while (pos < stored.size() && (stored[pos] == '\r' || stored[pos] == '\n')) ++pos;
        if (pos >= stored.size()) break;
        size_t end = pos;
        while (end < stored.size() && stored[end] != '\r' && stored[end] != '\n') ++end;
        // Lines past `policy.maxLines` are not kept, only counted in `dropped_`.
        if (static_cast<int>(lines_.size()) < policy.maxLines) {
            lines_.emplace_back(stored.substr(pos, end - pos));
            // The command is found once, with the policy given at load, so `Command(n)` never
            // parses again.
            commands_.push_back(FindScriptCommand(lines_.back(), policy));
        } else {
            ++dropped_;
        }
        pos = end;
    }
    return lines_.empty() ? 0 : 1;
}

void ScriptLines::Unload() {
    lines_.clear();
    commands_.clear();
    current_ = 0;
    dropped_ = 0;
}

const std::string& ScriptLines::Line(int n) const {
    return n >= 0 && n < Count() ? lines_[static_cast<size_t>(n)] : kNoLine;
}

int ScriptLines::Advance() {
    // The current line stays on the last line and the answer is 0. On an empty script, `Count() -
    // 1` is -1, so the answer is also 0.
    if (current_ >= Count() - 1) return 0;
    ++current_;
    return 1;
}

int ScriptLines::SetLine(int n) {
    // `n` is stored as given; `Line` and `Command` answer `kNoLine` and `CMD_UNKNOWN` for any
    // index outside the script.
    current_ = n;
    return 1;
}

ScriptCommand ScriptLines::Command(int n) const {
    return n >= 0 && n < Count() ? commands_[static_cast<size_t>(n)] : CMD_UNKNOWN;
}

ScriptCommand FindScriptCommand(std::string_view line, const ScriptPolicy& policy) {
    // The name is everything before the first '(', or the whole line, and it must equal a keyword
    // exactly: "\ms(1,hi)" gives "\ms". Keywords are tried before the '#' test.
    const std::string_view name = line.substr(0, std::min(line.size(), line.find('(')));
    for (int i = 0; i < policy.commandCount; ++i)
        if (name == kScriptCommands[i].keyword) return static_cast<ScriptCommand>(i);
    if (!line.empty() && line[0] == '#') return CMD_LABEL;
    return CMD_UNKNOWN;
}

// A line takes part if it holds a '#' anywhere. Its second blank-separated word is compared by
// prefix, so label "st" matches the word "start". The first match wins, and 0 (also the first
// line's index) means none.
int FindScriptLabel(const ScriptLines& lines, std::string_view label) {
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string& line = lines.Line(i);
        if (line.find('#') == std::string::npos) continue;
        // The second word between blanks.
        size_t p = line.find_first_not_of(' ');
        if (p == std::string::npos) continue;
        p = line.find(' ', p);
        if (p == std::string::npos) continue;
        p = line.find_first_not_of(' ', p);
        if (p == std::string::npos) continue;
        const size_t end = std::min(line.size(), line.find(' ', p));
        const std::string_view word(line.data() + p, end - p);
        if (word.substr(0, label.size()) == label) return i;
    }
    return 0;
}

// --- Arguments ---------------------------------------------------------------

ScriptArgs::ScriptArgs(std::string_view afterName, const ScriptPolicy& policy)
    : workCapacity_(static_cast<size_t>(policy.workBufferSize - 1)) {
    // Without a leading '(' the text stays empty, so every `Next` call reports a missing argument.
    opened_ = !afterName.empty() && afterName[0] == '(';
    text_ = opened_ ? afterName.substr(1) : std::string_view{};
}

// Leading separators are skipped. A non-last token runs to the next ',' and the last one runs to
// ')'. For "3,4)", `Next(false)` gives "3" and `Next(true)` gives "4".
bool ScriptArgs::Next(bool last) {
    const char separator = last ? ')' : ',';
    while (pos_ < text_.size() && text_[pos_] == separator) ++pos_;
    if (pos_ >= text_.size()) {
        missing_ = true;
        return false;
    }
    size_t end = text_.find(separator, pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view token = text_.substr(pos_, end - pos_);
    pos_ = end < text_.size() ? end + 1 : end;
    // An overlong token is cut to `workBufferSize - 1` bytes, on a CP932 character boundary, and
    // the cut is remembered in `overlong_`.
    if (token.size() > workCapacity_) {
        overlong_ = true;
        token = token.substr(0, Cp932PrefixLength(token, workCapacity_));
    }
    work_.assign(token);
    return true;
}

bool ScriptArgs::WorkHasDollar() const { return work_.find('$') != std::string::npos; }

// `out` is reset first. An unknown command gives 0. A command without arguments gives 1 without
// looking at the line. Any other command needs '(' right after its keyword.
int ParseScriptCommandArgs(const ScriptPolicy& policy, int owner, ScriptCommand command, std::string_view line,
                           ScriptCommandArgs* out) {
    *out = ScriptCommandArgs{};
    if (command < 0 || command >= kScriptCommandCount) return 0;
    const ScriptCommandInfo& info = kScriptCommands[command];
    const std::string_view kinds = info.args;
    if (kinds.empty()) return 1;
    const size_t nameLength = std::strlen(info.keyword);
    ScriptArgs args(line.size() >= nameLength ? line.substr(nameLength) : std::string_view{}, policy);
    if (!args.Opened()) return 0;
    auto finish = [&]() {
        out->overlong = args.Overlong();
        return 1;
    };
    if (kinds == "C") {
        // The count, then a text and a label per choice.
        const bool present = args.Next(false);
        out->text[0].assign(args.Work());
        out->value[0] = ScriptFlagArgument(policy, args.Work());
        out->count = 1;
        if (!present) out->missing = true;
        if (out->value[0] < 2 || out->value[0] > 4) return finish();
        const int texts = static_cast<int>(out->value[0]) * 2;
        for (int i = 1; i <= texts; ++i) {
            if (!args.Next(i == texts)) out->missing = true;
            out->text[i].assign(args.Work());
        }
        out->count = texts + 1;
        return finish();
    }
    // These only need the '(' check here; `ParseMessageArgs` and `ParseLetterArgs` read their
    // texts.
    if (kinds == "M" || kinds == "S") return finish();
    for (size_t i = 0; i < kinds.size(); ++i) {
        const bool present = args.Next(i + 1 == kinds.size());
        const std::string_view work = args.Work();
        out->text[i].assign(work);
        int64_t& value = out->value[i];
        switch (kinds[i]) {
        case 'n': value = ReadScriptInteger(work); break;
        case 'w': value = ScriptWhoArgument(work); break;
        case 'v': value = ScriptValueArgument(policy, owner, work); break;
        case 'x': value = ScriptNumberArgument(policy, owner, work); break;
        case 'f': value = ScriptFlagArgument(policy, work); break;
        case 'o': value = CompareOperatorIndex(work); break;
        default: value = 0; break;
        }
        // An absent argument of kind n, v or x is not marked missing; the other kinds mark it.
        if (!present && kinds[i] != 'n' && kinds[i] != 'v' && kinds[i] != 'x') out->missing = true;
    }
    out->count = static_cast<int>(kinds.size());
    return finish();
}

// Reads optional blanks, an optional sign, then digits, and stops at the first other byte: "-5x"
// gives -5 and "" gives 0. The magnitude stops growing at 2^32 and is then clamped, so
// "99999999999" gives 2147483647.
int32_t ReadScriptInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t{1} << 32) value = int64_t{1} << 32;  // far beyond int32 already
    }
    if (negative) value = -value;
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Matching is exact, so " =" gives -1. The indices are the ones `CompareScriptValues` switches on.
int CompareOperatorIndex(std::string_view text) {
    static const char* const kOperators[] = {"=", ">", "<", "!=", ">=", "<="};
    for (int i = 0; i < 6; ++i)
        if (text == kOperators[i]) return i;
    return -1;
}

// An operator of -1, or any other unknown one, compares false.
bool CompareScriptValues(int64_t a, int op, int64_t b) {
    switch (op) {
    case 0: return a == b;
    case 1: return a > b;
    case 2: return a < b;
    case 3: return a != b;
    case 4: return a >= b;
    case 5: return a <= b;
    default: return false;
    }
}

// --- Flags -------------------------------------------------------------------

int32_t gScriptFlags[8];

// These eight flags belong to the side runner. An index outside 0-7 reads 0, and a write to it is
// ignored.
void ClearScriptFlags() { std::memset(gScriptFlags, 0, sizeof gScriptFlags); }
int32_t GetScriptFlag(int n) { return n >= 0 && n < 8 ? gScriptFlags[n] : 0; }
void SetScriptFlag(int n, int32_t v) {
    if (n >= 0 && n < 8) gScriptFlags[n] = v;
}

namespace {

// Reads a single digit only; a non-digit, or a position past the end, gives 0.
int DigitAt(std::string_view token, size_t at) {
    if (at >= token.size() || token[at] < '0' || token[at] > '9') return 0;
    return token[at] - '0';
}

// The slot's bank for a bank index 0-2 and its size; null for another.
LeI32* EventBank(int owner, int bank, int* size) {
    // Bank 0 is `bankF` with 8 entries; banks 1 and 2 are `bankE` and `bankG` with 32 each.
    if (owner < 0 || owner >= kScenarioEventSlots) return nullptr;
    EventSlot& slot = gEventSlots[owner];
    switch (bank) {
    case 0: *size = 8; return slot.bankF;
    case 1: *size = 32; return slot.bankE;
    case 2: *size = 32; return slot.bankG;
    default: return nullptr;
    }
}

// Bank and 0-based index of a folded scenario flag number; false outside.
bool LocateEventFlag(int owner, int32_t number, LeI32** flag) {
    // The hundreds pick the bank and the rest is a 1-based index into it: 105 gives `bankE[4]`.
    // Both 100 (index 0) and 9 (past `bankF`'s 8 entries) give false.
    if (number < 1) return false;
    const int bank = EventVarBankOf(number);
    const int n = number - 100 * bank;
    int size = 0;
    LeI32* values = EventBank(owner, bank, &size);
    if (!values || n < 1 || n > size) return false;
    *flag = &values[n - 1];
    return true;
}

}  // namespace

// A token shorter than four bytes, or one without a digit in its fourth byte, gives 0, which
// `GetScriptFlagNumbered` rejects.
int ParseScriptFlagNumber(std::string_view token) { return DigitAt(token, 3); }
bool IsScriptFlagToken(std::string_view token) { return token.size() > 1 && token[1] == 'f'; }

// Only the second byte is looked at, so any token with 'f' there counts as bank 0.
int ParseEventVarBank(std::string_view token) {
    if (token.size() < 2) return -1;
    switch (token[1]) {
    case 'f': return 0;
    case 'e': return 1;
    case 'g': return 2;
    default: return -1;
    }
}

int EventVarBankOf(int folded) { return folded < 100 ? 0 : folded < 200 ? 1 : 2; }

namespace {

// The scenario flag a token names, folded; 0 for no bank.
int32_t EventFlagOfToken(std::string_view token) {
    // Banks 1 and 2 read their digit from the sixth byte and pass it through the bank's fold.
    switch (ParseEventVarBank(token)) {
    case 0: return DigitAt(token, 3);
    case 1: return FoldEventVarE(DigitAt(token, 5));
    case 2: return FoldEventVarG(DigitAt(token, 5));
    default: return 0;
    }
}

}  // namespace

// A token with '$' gives the flag's number, not its value; a token without '$' is read as a
// literal.
int32_t ScriptFlagArgument(const ScriptPolicy& policy, std::string_view token) {
    if (token.find('$') == std::string_view::npos) return ReadScriptInteger(token);
    return policy.kind == SCRIPT_SIDE ? ParseScriptFlagNumber(token) : EventFlagOfToken(token);
}

// `value` is zeroed first, so a flag that cannot be found reads as 0. Side numbers 1-8 map to
// `gScriptFlags[0-7]`.
int GetScriptFlagNumbered(const ScriptPolicy& policy, int owner, int32_t number, int32_t* value) {
    *value = 0;
    if (policy.kind == SCRIPT_SIDE) {
        if (number < 1 || number > 8) return 0;
        *value = gScriptFlags[number - 1];
        return 1;
    }
    LeI32* flag = nullptr;
    if (!LocateEventFlag(owner, number, &flag)) return 0;
    *value = *flag;
    return 1;
}

int SetScriptFlagNumbered(const ScriptPolicy& policy, int owner, int32_t number, int32_t value) {
    if (policy.kind == SCRIPT_SIDE) {
        if (number < 1 || number > 8) return 0;
        gScriptFlags[number - 1] = value;
        return 1;
    }
    LeI32* flag = nullptr;
    if (!LocateEventFlag(owner, number, &flag)) return 0;
    *flag = value;
    return 1;
}

// The lookup's result is ignored: a flag that cannot be found gives 0.
int64_t ScriptValueArgument(const ScriptPolicy& policy, int owner, std::string_view token) {
    if (token.find('$') == std::string_view::npos) return ReadScriptInteger(token);
    const int32_t number = policy.kind == SCRIPT_SIDE ? ParseScriptFlagNumber(token) : EventFlagOfToken(token);
    int32_t value = 0;
    GetScriptFlagNumbered(policy, owner, number, &value);
    return value;
}

// A '$' token that is not a flag of this runner is read as a game variable by `ReadScriptNumber`.
int64_t ScriptNumberArgument(const ScriptPolicy& policy, int owner, std::string_view token) {
    if (token.find('$') == std::string_view::npos) return ReadScriptInteger(token);
    const bool flag = policy.kind == SCRIPT_SIDE ? IsScriptFlagToken(token) : ParseEventVarBank(token) >= 0;
    if (!flag) return ReadScriptNumber(policy, token);
    return ScriptValueArgument(policy, owner, token);
}

// Any '$' in the token gives -1.
int32_t ScriptWhoArgument(std::string_view token) {
    return token.find('$') != std::string_view::npos ? -1 : ReadScriptInteger(token);
}

// Only the day is used; the month and the year are dropped.
int64_t ScriptDayOfMonth() {
    int32_t day = 0, month = 0, year = 0;
    LetterDateOf(static_cast<uint32_t>(gGame.clock), &day, &month, &year);
    return day;
}

// The day length is raised to at least 1 so the division cannot be by zero. With clock 250 and day
// length 100, time is 50 and lap is 2, each cut to 16 bits. Other variables, or a token not
// starting with '$', give 0.
int64_t ReadScriptNumber(const ScriptPolicy& policy, std::string_view token) {
    if (token.empty() || token[0] != '$') return 0;
    size_t length = 0;
    const uint32_t clock = static_cast<uint32_t>(gGame.clock);
    const uint32_t day = std::max<uint32_t>(1, static_cast<uint32_t>(gGame.dayLength));
    switch (MatchScriptVariable(policy, token, &length)) {
    case VAR_MONEY: return static_cast<uint32_t>(gParty.gold);
    case VAR_DAY: return ScriptDayOfMonth();
    case VAR_TIME: return static_cast<uint16_t>(clock % day);
    case VAR_LAP: return static_cast<uint16_t>(clock / day);
    case VAR_PARTY: return CountPartyMembers();
    default: return 0;
    }
}

// --- Messages ----------------------------------------------------------------

ScriptVariable MatchScriptVariable(const ScriptPolicy& policy, std::string_view text, size_t* length) {
    // This is a prefix match with the first entry winning, which is why a shorter name must come
    // after the longer names it begins.
    for (int i = 0; i < policy.variableCount; ++i) {
        const std::string_view name = policy.variables[i].name;
        if (text.substr(0, name.size()) == name) {
            *length = name.size();
            return policy.variables[i].variable;
        }
    }
    *length = 0;
    return VAR_NONE;
}

// The defaults are -1 and 0. Variables in the first group take no argument. Those in the next
// group take exactly three bytes, "(d)", where '$' gives -1.
int CheckVariableArgument(const ScriptPolicy& policy, ScriptVariable variable, std::string_view afterName,
                          int32_t* value, size_t* consumed, std::string* why) {
    auto fail = [&](const std::string& what) {
        if (why) *why = what;
        return 0;
    };
    *value = -1;
    *consumed = 0;
    switch (variable) {
    case VAR_MONEY:
    case VAR_DAY:
    case VAR_TIME:
    case VAR_LAP:
    case VAR_PARTY:
    case VAR_NM_CSL:
        return 1;
    case VAR_NM_LND:
    case VAR_NM_ARE:
    case VAR_NM_DUN:
    case VAR_DR_DUN:
    case VAR_RG_DUN: {
        // One digit (or '$') in parentheses, exactly.
        if (afterName.size() < 3 || afterName[0] != '(' || afterName[2] != ')')
            return fail("needs one digit in parentheses");
        const char c = afterName[1];
        if (c != '$' && (c < '0' || c > '9')) return fail("needs one digit in parentheses");
        // Ours name the last dungeon of the first w worlds, w 1-4: any
        // other w would show nothing, or world 4's words.
        if ((variable == VAR_DR_DUN || variable == VAR_RG_DUN) && (c < '1' || c > '0' + kWorldSlotCount))
            return fail("world " + (c == '$' ? std::string("'$'") : std::string(1, c)) + " outside 1-" +
                        std::to_string(kWorldSlotCount));
        *value = c == '$' ? -1 : c - '0';
        *consumed = 3;
        return 1;
    }
    default:
        break;
    }
    if (variable == VAR_NONE) return fail("unknown variable");
    if (afterName.empty() || afterName[0] != '(') return fail("needs its argument in parentheses");
    const size_t close = afterName.find(')');
    if (close == std::string_view::npos) return fail("its argument has no closing ')'");
    const std::string_view argument = afterName.substr(1, close - 1);
    *consumed = close + 1;
    const int32_t n = ReadScriptInteger(argument);
    const bool dollar = argument.find('$') != std::string_view::npos;
    // Step variables need 1 to `maxStep`; a '$' argument reads as 0 and fails.
    if ((variable >= VAR_AR && variable <= VAR_C5) || variable == VAR_DR_AR) {
        if (n < 1 || n > policy.maxStep) return fail("step " + std::to_string(n) + " outside 1-" +
                                                     std::to_string(policy.maxStep));
        *value = n;
        return 1;
    }
    // $nm and the scenario's names of characters and items.
    if (dollar) return 1;
    if (n < 0 || n > policy.maxStep) return fail("argument " + std::to_string(n) + " outside 0-" +
                                                 std::to_string(policy.maxStep));
    *value = n;
    return 1;
}

// The message is everything after the last ',', so it cannot hold a ','; it keeps its ')', which
// `ExpandMessage` stops at. The speaker is the first token.
int ParseMessageArgs(std::string_view afterName, const ScriptPolicy& policy, ScriptMessageArgs* out,
                     std::string* why) {
    auto fail = [&](const char* what) {
        if (why) *why = what;
        return 0;
    };
    ScriptArgs args(afterName, policy);
    if (!args.Opened()) return fail("no '(' after the command");
    const size_t comma = args.Text().rfind(',');
    if (comma == std::string_view::npos) return fail("no ',' before the message");
    args.Next(false);
    if (args.WorkHasDollar()) {
        out->who = -1;
    } else {
        out->who = ReadScriptInteger(args.Work());
        if (out->who < 0 || out->who > 10) return fail("speaker outside -1 ('$') and 0-10");
    }
    out->message = args.Text().substr(comma + 1);
    return 1;
}

int ParseLetterArgs(std::string_view afterName, const ScriptPolicy& policy, ScriptMessageArgs* out,
                    std::string* why) {
    auto fail = [&](const std::string& what) {
        if (why) *why = what;
        return 0;
    };
    out->sender = VAR_NONE;
    out->senderValue = -1;
    out->senderName.clear();
    ScriptArgs args(afterName, policy);
    if (!args.Opened()) return fail("no '(' after the command");
    const size_t comma = args.Text().rfind(',');
    if (comma == std::string_view::npos) return fail("no ',' before the message");
    args.Next(false);
    // The variable must begin the argument text, since matching starts there and not in the token.
    if (args.WorkHasDollar()) {
        const std::string_view text = args.Text();
        size_t length = 0;
        const ScriptVariable variable = MatchScriptVariable(policy, text, &length);
        if (variable == VAR_NONE) return fail("unknown sender variable");
        int32_t value = -1;
        size_t consumed = 0;
        std::string reason;
        if (!CheckVariableArgument(policy, variable, text.substr(length), &value, &consumed, &reason))
            return fail("sender: " + reason);
        out->sender = variable;
        out->senderValue = value;
    } else {
        const std::string_view name = args.Work();
        // A literal sender must be non-empty, at most 18 bytes, and pass `ValidateFullWidthText`.
        if (name.empty() || name.size() > 18 || !ValidateFullWidthText(name))
            return fail("sender is neither a variable nor a full-width name of at most 18 bytes");
        out->senderName.assign(name);
    }
    out->message = args.Text().substr(comma + 1);
    return 1;
}

// Text is appended to `out`, which is never cleared, and on failure the part already expanded
// stays. "Hi@nthere)" adds "Hi\r\nthere". The first ')' after the last mark ends the message.
int ExpandMessage(const ScriptPolicy& policy, std::string_view message, const ScriptNames& names, std::string* out,
                  std::string* why) {
    auto fail = [&](const std::string& what) {
        if (why) *why = what;
        return 0;
    };
    size_t pos = 0;
    for (;;) {
        const size_t mark = FindMessageMark(message, pos);
        if (mark == std::string_view::npos) {
            const size_t close = FindByteInText(message, pos, ')');
            if (close == std::string_view::npos) {
                out->append(message.substr(pos));
                return fail("the message has no closing ')'");
            }
            out->append(message.substr(pos, close - pos));
            return 1;
        }
        out->append(message.substr(pos, mark - pos));
        if (message[mark] == '@') {
            if (mark + 1 >= message.size() || message[mark + 1] != 'n') return fail("'@' not followed by 'n'");
            out->append("\r\n");
            pos = mark + 2;
            continue;
        }
        size_t length = 0;
        const ScriptVariable variable = MatchScriptVariable(policy, message.substr(mark), &length);
        // The fault shows at most 8 bytes starting at the mark.
        if (variable == VAR_NONE) return fail("unknown variable at '" + std::string(message.substr(mark, 8)) + "'");
        int32_t value = -1;
        size_t consumed = 0;
        std::string reason;
        const std::string_view afterName = message.substr(mark + length);
        if (!CheckVariableArgument(policy, variable, afterName, &value, &consumed, &reason))
            return fail(std::string(message.substr(mark, length)) + ": " + reason);
        pos = mark + length + consumed;
        switch (variable) {
        case VAR_AR:
            if (names.stepPlace) names.stepPlace(names.context, value, out);
            break;
        case VAR_PO:
            if (names.stepOccurrence) names.stepOccurrence(names.context, value, out);
            break;
        case VAR_C1:
        case VAR_C2:
        case VAR_C3:
        case VAR_C4:
        case VAR_C5:
            // The actor's index, 1-5, comes from the variable's distance from `VAR_C1`, so C1 to
            // C5 must stay in order.
            if (names.actorName) names.actorName(names.context, value, variable - VAR_C1 + 1, out);
            break;
        case VAR_NM:
            if (names.memberName) names.memberName(names.context, value, out);
            break;
        case VAR_MONEY: out->append(FormatFullWidthNumber(static_cast<uint32_t>(gParty.gold))); break;
        case VAR_DAY: out->append(FormatFullWidthNumber(ScriptDayOfMonth())); break;
        // In a message, time is the phase's name; `ReadScriptNumber` gives a number for it
        // instead.
        case VAR_TIME: out->append(DayPhaseName(gGame.phase)); break;
        case VAR_LAP:
            out->append(FormatFullWidthNumber(static_cast<uint32_t>(gGame.clock) /
                                              std::max<uint32_t>(1, static_cast<uint32_t>(gGame.dayLength))));
            break;
        case VAR_PARTY: out->append(FormatFullWidthNumber(CountPartyMembers())); break;
        default:
            // Every other variable, such as the scenario's names, is left to `worldName`; with no
            // callback set it adds nothing.
            if (names.worldName) names.worldName(names.context, variable, value, out);
            break;
        }
    }
}

// Each digit becomes two CP932 bytes, 0x82 followed by 0x4F plus the digit, and '-' becomes 0x81
// 0x7C, so -12 gives six bytes.
std::string FormatFullWidthNumber(int64_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    out.reserve(digits.size() * 2);
    for (char c : digits) {
        if (c == '-') {
            out += '\x81';
            out += '\x7C';
        } else {
            out += '\x82';
            out += static_cast<char>(0x4F + (c - '0'));
        }
    }
    return out;
}

const char* DayPhaseName(int phase) {
    static const char* const kPhases[4] = {"朝", "昼", "夕", "夜"};
    // `& 3` keeps any phase inside the table: phase 6 picks index 2.
    return kPhases[phase & 3];
}
