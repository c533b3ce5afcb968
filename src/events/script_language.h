// The event script language: what the side-event and the scenario-event
// runners share. A script is a Shift-JIS text of command lines:
//
//   \ms(0,旅人が手を振っている。@n「やあ」)
//   \if($money,>=,100,rich,poor)
//   #Label rich
//
// This file holds the line object, the command table, the label search,
// the argument reader with its value kinds, the flags and numeric variables
// and the checks of a message text. The two runners differ only by the
// ScriptPolicy they pass: line and buffer sizes, the commands they know,
// the step range of the text variables, the flag store.
//
// Scripts come from files a scenario author wrote: every procedure here is
// bounded by the text it is given and by the policy's sizes, and a
// malformed line or argument is refused rather than read past.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum ScriptRunnerKind : int {
    SCRIPT_SIDE = 0,      // the events of Event.dat
    SCRIPT_SCENARIO = 1,  // the scenario's own event lines
};

// The commands by table number (also the command word a staged scene
// receives while the command runs).
enum ScriptCommand : int {
    CMD_UNKNOWN = -1,
    CMD_MS = 0,
    CMD_WK = 1,
    CMD_YN = 2,
    CMD_BT = 3,
    CMD_PT = 4,
    CMD_NP = 5,
    CMD_BY = 6,
    CMD_RE = 7,
    CMD_CB = 8,
    CMD_GT = 9,
    CMD_LO = 10,
    CMD_ST = 11,
    CMD_DE = 12,
    CMD_EV = 13,
    CMD_LT = 14,
    CMD_FN = 15,
    CMD_CHAR_STATUS = 16,
    CMD_FSET = 17,
    CMD_FADD = 18,
    CMD_FSUB = 19,
    CMD_FMUL = 20,
    CMD_FDIV = 21,
    CMD_IF = 22,
    CMD_IF_SCAN = 23,
    CMD_EF = 24,
    CMD_ESET = 25,
    CMD_SESTART = 26,
    CMD_GOTO = 27,
    CMD_LABEL = 28,
    CMD_SELECT = 29,
    CMD_CH_PRM = 30,
    CMD_WARP = 31,
    CMD_EVI_GET = 32,
    CMD_EVI_LOS = 33,
    CMD_EVI_CHK = 34,
    CMD_TWN_RIN = 35,
    CMD_TWN_RVL = 36,
    CMD_EAP_MNT = 37,
    CMD_EAP_BRC = 38,
    CMD_EAP_BRG = 39,
    CMD_EAP_SHR = 40,
    CMD_EPI_MSG = 41,
    CMD_PRM_SET = 42,
    CMD_AP_EV = 43,
    CMD_AC_EV = 44,
    CMD_MS_EV = 45,
};
inline constexpr int kSideCommandCount = 30;
inline constexpr int kScriptCommandCount = 46;

// One row of the command table. Argument kinds, one letter each:
//   n number, w who (a '$' argument is the main actor, -1), v number or
//   flag value, x number, flag value or numeric variable, f flag to write,
//   o comparison operator, L label, T choice text; and three shapes read
//   by their own parsers: M (\ms), S (\lt), C (\select).
struct ScriptCommandInfo {
    const char* keyword;
    const char* args;
};
extern const ScriptCommandInfo kScriptCommands[kScriptCommandCount];

// The text variables of message texts, by runner, in match order.
enum ScriptVariable : int {
    VAR_NONE = -1,
    VAR_AR = 0,
    VAR_PO,
    VAR_C1,
    VAR_C2,
    VAR_C3,
    VAR_C4,
    VAR_C5,
    VAR_NM,
    VAR_MONEY,
    VAR_DAY,
    VAR_TIME,
    VAR_LAP,
    VAR_PARTY,
    VAR_NM_LND,
    VAR_NM_ARE,
    VAR_NM_CHR,
    VAR_NM_ITM,
    VAR_NM_CSL,
    VAR_NM_DUN,
    // Where the last dungeon of the first w worlds lies: the compass word
    // from the party's overland position to it, and the land name of the
    // region of its entrance. The words that send the party there say it
    // as a person would, and the lair moves with every code.
    VAR_DR_DUN,
    VAR_RG_DUN,
    // Where step s of the line happens, seen from the capital: the compass
    // word from the capital to the step's marked cell on the land of the
    // capital's world. The words that send the party to someone waiting on
    // the land say where as a person would, before the party has walked
    // that land (its name alone is not on the map until then).
    VAR_DR_AR,
};
struct ScriptVariableName {
    const char* name;
    ScriptVariable variable;
};

struct ScriptPolicy {
    ScriptRunnerKind kind;
    int maxLines;            // 255 / 512
    int workBufferSize;      // an argument holds one byte less
    int commandCount;        // 30 / 46
    int maxStep;             // step numbers of $ar, $po, $c1-$c5: 1..maxStep
    int actorNameSize;       // 20 / 21 bytes per recorded actor name
    int facilityOccurrence;  // the occurrence besides 5-10, 12-17, 19 that runs over a facility
    int32_t emptyCastKind;   // the kind of an unfilled scene cast entry
    int flagCount;           // side: 8; scenario: bank E and G hold 32, F 8
    const ScriptVariableName* variables;
    int variableCount;
};
extern const ScriptPolicy kSideScriptPolicy;
extern const ScriptPolicy kEventScriptPolicy;
const ScriptPolicy& ScriptPolicyOf(ScriptRunnerKind kind);

// --- Lines -----------------------------------------------------------------

// The lines of one loaded script with the cursor of the runner.
class ScriptLines {
public:
    // Cuts the stored bytes into lines at CR and LF (a run of breaks is one
    // break; no line is empty). A NUL ends the text wherever it stands. 1 on
    // success; 0, with no lines, for a text that holds nothing before its
    // first NUL (an absent or empty script) or nothing but breaks. Lines
    // beyond the policy's limit are dropped (Dropped() tells how many).
    int Load(std::string_view stored, const ScriptPolicy& policy);
    void Unload();

    int Count() const { return static_cast<int>(lines_.size()); }
    int Current() const { return current_; }
    const std::string& Line(int n) const;
    const std::string& CurrentLine() const { return Line(current_); }
    // 0 when the cursor is on the last line or beyond; else the next line, 1.
    int Advance();
    // The cursor to line n (any n: a line outside the script reads as empty).
    int SetLine(int n);
    void JumpToEnd() { current_ = Count(); }
    // The command of line n by the policy's table (CMD_UNKNOWN outside).
    ScriptCommand Command(int n) const;
    ScriptCommand CurrentCommand() const { return Command(current_); }
    int Dropped() const { return dropped_; }
    const ScriptPolicy* Policy() const { return policy_; }

private:
    std::vector<std::string> lines_;
    std::vector<ScriptCommand> commands_;
    const ScriptPolicy* policy_ = nullptr;
    int current_ = 0;
    int dropped_ = 0;
};

// The command of a line: the text before the first '(' (the whole line
// without one) compared byte for byte with the table's first
// policy.commandCount keywords; else a line that begins with '#' is a label
// line; else CMD_UNKNOWN.
ScriptCommand FindScriptCommand(std::string_view line, const ScriptPolicy& policy);

// The line of the first label line whose name (its second blank-separated
// word) begins with the label's bytes; only lines holding a '#' are looked
// at. 0 when none matches or the match is line 0.
int FindScriptLabel(const ScriptLines& lines, std::string_view label);

// --- Arguments -------------------------------------------------------------

// Reads the arguments of one command line the way the runners do: the
// text from '(' on is cut into tokens at ',' (the last one at ')'); runs of
// separators are skipped, so an empty argument is no argument and the next
// moves up; every token goes into a work buffer of the policy's size, which
// keeps the last text when a token is missing.
class ScriptArgs {
public:
    // `afterName` is the line from the end of the command name on.
    ScriptArgs(std::string_view afterName, const ScriptPolicy& policy);
    // False when the text after the name does not start with '('.
    bool Opened() const { return opened_; }
    // Takes the next token; the last argument of a command reads up to ')'.
    // False when there was none (the work buffer is left as it was).
    bool Next(bool last);
    // The work buffer's text.
    std::string_view Work() const { return work_; }
    bool WorkHasDollar() const;
    // True once any token was longer than the work buffer holds (it was cut
    // at a character boundary) or a token was missing.
    bool Overlong() const { return overlong_; }
    bool Missing() const { return missing_; }
    // The rest of the argument text (after the last token taken).
    std::string_view Rest() const { return text_.substr(pos_); }
    // The whole argument text after '('.
    std::string_view Text() const { return text_; }

private:
    std::string_view text_;
    size_t pos_ = 0;
    std::string work_;
    size_t workCapacity_;
    bool opened_ = false;
    bool overlong_ = false;
    bool missing_ = false;
};

// The arguments of one command line by the kinds of its table row: each
// argument's value (n, w, v, x, f: the number; o: the operator index) and
// the work buffer's text it was read from. \select reads its count (a
// flag reference gives its number) and, for a count of 2-4, the choices'
// texts and labels, the last one up to ')'. \ms and \lt have parsers of
// their own (ParseMessageArgs, ParseLetterArgs).
struct ScriptCommandArgs {
    int count = 0;
    int64_t value[9] = {};
    std::string text[9];
    bool overlong = false;  // an argument was cut to the work buffer
    bool missing = false;   // an argument of kind w, f, o, L or T was missing
};
// 0 when the text after the command name does not start with '('; 1 for a
// command without arguments.
int ParseScriptCommandArgs(const ScriptPolicy& policy, int owner, ScriptCommand command, std::string_view line,
                           ScriptCommandArgs* out);

// A decimal number as the C library reads one: leading white space, an
// optional sign, digits; anything else ends it; no digits give 0. Held to
// the int32 range.
int32_t ReadScriptInteger(std::string_view text);

// The comparison operators "=" ">" "<" "!=" ">=" "<=" as 0-5; -1 for any
// other text (compared whole).
int CompareOperatorIndex(std::string_view text);
// a op b by an operator index; false for -1.
bool CompareScriptValues(int64_t a, int op, int64_t b);

// --- Flags -----------------------------------------------------------------
//
// Side scripts have the 8 flags gScriptFlags; scenario scripts the three
// banks of their slot: F (8, numbers 1-99), E (32, 101-199) and G (32,
// 201 and up). A flag token is '$', a letter (side 'f'; scenario 'f', 'e'
// or 'g') and the flag's digit at the fourth (F) or sixth (E, G) byte. A
// flag number outside its bank reads 0 and takes no write.

extern int32_t gScriptFlags[8];
void ClearScriptFlags();
int32_t GetScriptFlag(int n);          // n 0-7
void SetScriptFlag(int n, int32_t v);  // n 0-7

// The digit a flag token names, or 0 for a token too short or a byte that
// is no digit. Side: the fourth byte, whatever the letter.
int ParseScriptFlagNumber(std::string_view token);
// The second byte is 'f'.
bool IsScriptFlagToken(std::string_view token);

// Scenario banks: 0 F, 1 E, 2 G by the token's second byte, -1 other.
int ParseEventVarBank(std::string_view token);
inline int FoldEventVarE(int n) { return n + 100; }
inline int FoldEventVarG(int n) { return n + 200; }
int EventVarBankOf(int folded);  // 0 below 100, 1 below 200, else 2

// Kind f: the number of the flag a token names (side: the digit; scenario:
// the digit folded by its bank, 0 for no bank); a plain number as it stands.
int32_t ScriptFlagArgument(const ScriptPolicy& policy, std::string_view token);
// A flag by number: side 1-8; scenario folded as above. 0 (and 0 read) for
// a number outside its bank.
int GetScriptFlagNumbered(const ScriptPolicy& policy, int owner, int32_t number, int32_t* value);
int SetScriptFlagNumbered(const ScriptPolicy& policy, int owner, int32_t number, int32_t value);
// Kind v: a '$' token is a flag reference (side: the fourth byte's flag,
// whatever the letter; scenario: by bank, 0 for no bank); else the number.
int64_t ScriptValueArgument(const ScriptPolicy& policy, int owner, std::string_view token);
// Kind x: as v, except that a '$' token whose letter names no flag (side:
// not 'f'; scenario: none of f, e, g) is a numeric variable.
int64_t ScriptNumberArgument(const ScriptPolicy& policy, int owner, std::string_view token);
// Kind w: -1 for a token holding '$', else the number.
int32_t ScriptWhoArgument(std::string_view token);

// The numeric variables $money, $day, $time, $lap and $party (matched by
// their leading bytes in table order); 0 for any other token.
int64_t ReadScriptNumber(const ScriptPolicy& policy, std::string_view token);
// The day of the month by the calendar of the game record.
int64_t ScriptDayOfMonth();

// --- Messages --------------------------------------------------------------

// The variable at the start of `text` ('$' included) by the policy's table,
// or VAR_NONE; *length its name's bytes.
ScriptVariable MatchScriptVariable(const ScriptPolicy& policy, std::string_view text, size_t* length);
// Whether a variable takes its argument in parentheses, and how the text
// behind the name is taken: *value the argument's value (-1 for '$'), and
// *consumed the bytes of the argument text behind the name. 1 when it is
// acceptable; 0 with *why when not.
int CheckVariableArgument(const ScriptPolicy& policy, ScriptVariable variable, std::string_view afterName,
                          int32_t* value, size_t* consumed, std::string* why);

// The parts of a message line: the speaker (\ms), the sender (\lt) and the
// text behind the last ',' of the argument text.
struct ScriptMessageArgs {
    int32_t who = 0;                  // \ms: -1 main actor, 0 narration, 1-10
    ScriptVariable sender = VAR_NONE; // \lt: the sender's variable
    int32_t senderValue = -1;
    std::string senderName;           // \lt: a literal full-width name
    std::string_view message;         // from after the last ',' to the line's end
};
// \ms: the first token is the speaker, -1 with a '$' anywhere, else a
// number 0-10. 0 (with *why) when not, or when the line has no ','.
int ParseMessageArgs(std::string_view afterName, const ScriptPolicy& policy, ScriptMessageArgs* out,
                     std::string* why);
// \lt: the sender is a text variable of the runner's table with an
// acceptable argument, or a literal of at most 18 bytes of full-width
// characters.
int ParseLetterArgs(std::string_view afterName, const ScriptPolicy& policy, ScriptMessageArgs* out,
                    std::string* why);

// What a message text expands its variables to. The runner gives the
// running slot's answers; a null member leaves the text empty.
struct ScriptNames {
    void* context = nullptr;
    // $ar(s), $po(s), $c1(s)..$c5(s) (actor 1-5), $nm(m), and the
    // scenario's names; each appends to out.
    void (*stepPlace)(void* context, int step, std::string* out) = nullptr;
    void (*stepOccurrence)(void* context, int step, std::string* out) = nullptr;
    void (*actorName)(void* context, int step, int actor, std::string* out) = nullptr;
    void (*memberName)(void* context, int who, std::string* out) = nullptr;
    void (*worldName)(void* context, ScriptVariable variable, int argument, std::string* out) = nullptr;
};

// Expands a message text: "@n" becomes CR LF, every variable its text; the
// text ends at the first ')' after the last variable. 1 when the whole text
// expanded; 0 at the first fault (a '@' before anything but 'n', a variable
// unknown or with an unacceptable argument, no closing ')'), with what was
// expanded so far in *out and the fault in *why.
int ExpandMessage(const ScriptPolicy& policy, std::string_view message, const ScriptNames& names, std::string* out,
                  std::string* why = nullptr);

// n in full-width digits: each digit its two-byte form (0x82 0x4F-0x58), a
// minus sign 0x81 0x7C.
std::string FormatFullWidthNumber(int64_t n);
// 朝 昼 夕 夜 by the day phase 0-3 of the calendar.
const char* DayPhaseName(int phase);
