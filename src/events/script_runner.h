// The script runners: one step's script of a side event (Event.dat, three
// side slots) or of a scenario event line (nine slots), run command by
// command inside the slot's task. Both are one runner over the two
// ScriptPolicy values; what differs is read from the policy.
//
// A step that does not happen over an open facility is played as a scene on
// the battle grid: the step's cast becomes a scene group handed to the
// scene director, which the commands drive one command word at a time. The
// scene stays up across a return into a linked step that goes on with it.
//
// The result of a script (see script_language.h): a step number to go on
// with, 0 the event is over, -1 over without the follow-ups. An absent or
// empty script returns 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "battle/scene_director.h"
#include "events/event_records.h"
#include "events/script_language.h"
#include "ui/menu_widgets.h"
#include "ui/message_window.h"

// The runner's record of who speaks (filled by \ms, cleared by \wk, \yn,
// \pt and \select).
struct ScriptSpeaker {
    CharaRecord record{};
    int32_t number = 0;  // as \ms resolved it: -1, 0 narration, 1-10
    uint8_t hidden = 0;  // the profile card hides the name
    bool present = false;
};

// The state of one runner; one for each event system.
struct ScriptRunnerState {
    explicit ScriptRunnerState(const ScriptPolicy* p) : policy(p) {}
    const ScriptPolicy* policy;
    ScriptLines lines;
    FieldSceneRequest scene{};
    FieldSceneRequest sceneSaved{};
    int32_t savedScene = -1;  // the scene to restore when a continued scene ends
    MessageRequest message{};
    int messageDone = 0;
    std::string messageText;  // what the message window shows
};
extern ScriptRunnerState gSideScriptRunner;
extern ScriptRunnerState gEventScriptRunner;

// The side event that a script asked to be placed next (-1 none).
extern int32_t gPendingSideEvent;
void SetPendingSideEvent(int event);

// Runs script 1 of the slot's current step (which 1) or script 2 of its
// previous step (which 2); resume 1 continues the scene of the step before.
// Only from a task.
int RunSideEventStep(SideEventCast* cast, int slot, int which, int resume);
int RunEventStep(int which, int slot, SideEventCast* cast, int resume);

// 1 when the text loads as exactly one line, "\fn".
int IsScriptOnlyEnd(std::string_view text);
int IsEventScriptOnlyEnd(int slot, std::string_view text);
// 1 when the text's first line is "\cb".
int ScriptStartsWithComeBack(std::string_view text);
int EventScriptStartsWithComeBack(int slot, std::string_view text);

// While the bag holds more than 98 things the sort screen opens; 0 when the
// player gives it up, 1 once there is room. Only from a task.
int MakeRoomForRewardItems(int reason, int lowWindow);
// The join question of a scenario script's \pt, the field's recruiting
// question with the dismissal screen while the party is full, on the lower
// line when lowWindow is set: 1 joins (the dismissed member's roster index
// and party slot go to the outputs given), 0 declined. Only from a task.
int AskEventMember(int reason, int flag, int lowWindow, const CharaRecord* speaker, int* out, int* out2);

// The value helpers of \gt and \lo: by the level l of party member 1,
// rand() mod (l^3 x n / 2) + n x ((l + 1)^4 / 2000), and (l + 1)^2 x n / 5.
// A modulus of 0 or less gives 0 for the random part (no draw).
int64_t RandomGoldAmount(int64_t n);
int64_t LevelExperienceAmount(int64_t n);

// The action code of a \ef effect number 1-50 (-1 for a number without one).
int EffectActionCode(int effect);

// The story characters' roster indexes by code 0-12 (-1 outside), and the
// pair of world indexes a link code 0-11 names (false outside).
int StoryRosterIndex(int code);
bool WorldPair(int code, int* a, int* b);

// The place of the yes/no buttons (and of the question's other windows).
const MenuLayout& ScriptYesNoLayout(int lowWindow);
// A text of a side event's random messages with the marks of the slot's
// running event filled, as a script's message would show them (the town's
// rumours and letters). 1 when the whole text expanded.
int ExpandSideSlotText(int slot, std::string_view text, std::string* out);
// A message of step `step` of scenario slot `slot`'s line, with its marks
// filled as the step's script would show them (the checks of a scenario's
// texts). 1 when the whole text expanded.
int ExpandEventSlotText(int slot, int step, std::string_view text, std::string* out);
