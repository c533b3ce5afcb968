// An event script a scenario author wrote, whatever its bytes: the parser,
// the check and the message expansion of both runners read it without
// reading outside it, and both runners run it on a fake party of three, the
// player answering every screen a script opens, for a budget of frames
// after which the script is cut at the line under way; a line that waits
// for ever is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "battle/battle_request.h"
#include "events/event_records.h"
#include "events/event_steps.h"
#include "events/script_check.h"
#include "events/script_language.h"
#include "events/script_runner.h"
#include "field/enemy_groups.h"
#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "fuzz_platform.h"
#include "platform/input_manager.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "worldgen/event_table.h"
#include "worldgen/letters.h"
#include "worldgen/scenario.h"

namespace {

// A script may run long: a loop goes round as often as it says (up to the
// runner's thousand jumps), each time perhaps waiting for the player, and
// some the search meets ran for a minute. The harness gives each run a
// budget of frames, then cuts the script at the line under way, as \ev
// does, so that it ends there: the fuzzer's pace is the harness's to keep,
// not the game's. What is never forgiven is one line held longer than its
// longest wait (a sound of at most 3600 frames, a screen answered within a
// few hundred) without a task of its starting or ending: such a line waits
// for ever, in the game too.
constexpr int kRunFrames = 150;
constexpr int kStallLimit = 20000;
constexpr int kFrameLimit = 2000000;
// The bag holds 97 things, so that the third gift of a thing opens the sort
// screen well within the budget.
constexpr int kBagItems = 97;
constexpr int kEventNumber = 4;

// A party of three speaking members, a side event and a scenario line of
// three steps whose first step carries the script.
void SetUpGame(const std::string& script, bool staged) {
    KillAllTasks();
    ResetTasks();
    gGame = GameRecord{};
    gGame.inputMode = 1;
    gGame.messageSpeed = 4;
    gGame.dayLength = 800;
    gGame.daysPerMonth = 20;
    gGame.monthsPerYear = 12;
    gGame.saveSlot = -1;  // no slot: nothing is written beside one
    gGame.clock = 1234;
    AllocRoster();
    ResetParty();
    ResetItemWorld();
    ClearEnemyGroups();
    ResetLetters();
    ResetEventRecords();
    ClearScriptFlags();
    gPendingSideEvent = -1;
    gFieldState = FieldState{};
    gFieldState.fieldKind = FIELD_OVERLAND;
    gCurrentScene = SCENE_FIELD;
    gDirectorBattleChoice = 1 + static_cast<int>(script.size() % 3);
    gParty.gold = 500;
    for (int m = 0; m < 3; ++m) {
        RosterEntry* entry = GetRosterEntry(m);
        entry->state = ROSTER_ACTIVE;
        CharaRecord* rec = &entry->chara;
        rec->serial = 10 + m;
        rec->templ.level = static_cast<uint8_t>(3 + m);
        rec->templ.speechKind = SPEECH_SPEAKS;
        rec->curStats[STAT_MAX_HP] = rec->curStats[STAT_HP] = 80;
        for (auto& s : rec->equip) s = kEmptySlot;
        for (auto& s : rec->spellScroll) s = kEmptySlot;
        for (auto& s : rec->tools) s = kEmptySlot;
        StoreCp932Field(rec->personalName, kCharaNameSize, "A");
        AddPartyMember(m, m);
    }
    for (int i = 0; i < kBagItems; ++i) AddBagItem(CreateStockItemInstance(ITEM_KIND_ITEM, 12));

    EventRecord& record = gEventTable.records[kEventNumber];
    record = EventRecord{};
    record.head.stepCount = 3;
    SetEventScripts(&record.steps[0], script, script, true);
    record.steps[0].fields.actors[0].kind = 1;
    record.steps[1].fields.actors[0].kind = 13;
    SideEventSlot& side = gSideEventSlots[0];
    side.eventNumber = kEventNumber;
    side.state = 2;
    side.cursor.step = 1;
    side.cursor.occurrence = staged ? 1 : 6;
    side.previous.step = 1;
    side.people.mainActor = 1;

    SinaGroup group;
    group.steps.resize(3);
    group.steps[0].script1 = script;
    for (auto& line : gScenarioSummary.lists) line = {group};
    EventSlot& slot = gEventSlots[0];
    slot.state = 1;
    slot.cursor.step = 1;
    slot.cursor.world = 1;
    slot.cursor.area = 1;
    slot.cursor.occurrence = staged ? 1 : 38;
}

// The keys that answer every screen a script can open, pressed and let go
// as a player does: Enter reads a message and a prompt; 1 and 2 answer yes
// and no (the sort and recruit questions and the dismissal too); 1 to 4
// pick a choice; 9 closes a letter and backs out of the sort and dismissal
// screens and the item lists.
constexpr int kAnswerKeys[] = {13, 97, 98, 99, 100, 105};

// Runs one step's script in a task, the player answering, for its budget.
void RunInTask(bool scenario) {
    struct Job {
        bool scenario;
        SideEventCast cast{};
        int done = 0;
    } job{scenario};
    job.cast.actors[0].kind = 1;
    job.cast.actors[1].kind = 13;
    auto body = [](void* a) {
        Job* j = static_cast<Job*>(a);
        if (j->scenario) RunEventStep(1, 0, &j->cast, 0);
        else RunSideEventStep(&j->cast, 0, 1, 0);
    };
    if (!SpawnTask(body, &job, [](void* a) { static_cast<Job*>(a)->done = 1; }, &job)) std::abort();
    FakeInput& input = ThePlatform().input;
    ScriptLines& lines = (scenario ? gEventScriptRunner : gSideScriptRunner).lines;
    int line = -1, tasks = -1, still = 0;
    int underWay = -1;  // the line the budget's cut let finish
    for (int frame = 0; frame < kFrameLimit && !job.done; ++frame) {
        // A key held for a frame, then none for a frame: a screen that takes
        // a key only once every key is up (the item lists) is answered too,
        // as a player's presses answer it. Scrambled, not taken in turn: a
        // screen that comes back after a fixed number of frames (the sort
        // question after a visit of the lists) would otherwise meet the same
        // key each time and never be left.
        const uint32_t scramble = static_cast<uint32_t>(frame / 2) * 2654435761u >> 16;
        if (frame % 2 == 0)
            input.down = {kAnswerKeys[scramble % std::size(kAnswerKeys)]};
        else
            input.down.clear();
        PollInput();
        RunTaskRound();
        // A line that starts or ends a task (an effect played again and
        // again by a loop through it) is not waiting.
        const int now = lines.Count() > 0 ? lines.Current() : -1;
        still = now == line && LiveTaskCount() == tasks ? still + 1 : 0;
        line = now;
        tasks = LiveTaskCount();
        if (still > kStallLimit) {
            std::fprintf(stderr, "the script waits for ever on line %d\n", frame > kRunFrames ? underWay : line);
            std::abort();
        }
        // Past the budget the script ends after the line under way (a
        // \select that jumps on is cut again in the next frame). The line's
        // wait is still watched: the cut is no change of line.
        if (frame >= kRunFrames) {
            if (lines.Current() < lines.Count()) underWay = lines.Current();
            lines.JumpToEnd();
            line = lines.Count() > 0 ? lines.Current() : -1;
        }
    }
    if (!job.done) {
        std::fprintf(stderr, "the script did not end within %d frames\n", kFrameLimit);
        std::abort();
    }
    KillAllTasks();
    ResetTasks();
}

void ReadWithTheParser(const ScriptPolicy& policy, std::string_view text) {
    ScriptLines lines;
    lines.Load(text, policy);
    ScriptNames names;
    names.memberName = [](void*, int, std::string* out) { out->append("M"); };
    for (int n = 0; n < lines.Count(); ++n) {
        const std::string& line = lines.Line(n);
        const ScriptCommand command = lines.Command(n);
        ScriptCommandArgs args;
        ParseScriptCommandArgs(policy, 0, command, line, &args);
        ScriptMessageArgs message;
        std::string out;
        if (line.size() >= 3 && ParseMessageArgs(std::string_view(line).substr(3), policy, &message, nullptr))
            ExpandMessage(policy, message.message, names, &out);
        if (line.size() >= 3 && ParseLetterArgs(std::string_view(line).substr(3), policy, &message, nullptr))
            ExpandMessage(policy, message.message, names, &out);
        FindScriptLabel(lines, line);
    }
    ScriptCheckContext context;
    context.stepCount = 3;
    context.lineStepCounts[0] = 3;
    CheckScript(policy, text, context);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ThePlatform();
    AllocCharaTemplates(&gCharaTemplates, kCharaTemplateCount);
    AllocRecordTable(&gWeaponTable, 500);
    AllocRecordTable(&gItemTable, 400);
    AllocEventTable(&gEventTable, kEventRecordCount);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string script(reinterpret_cast<const char*>(data), size);
    ReadWithTheParser(kSideScriptPolicy, script);
    ReadWithTheParser(kEventScriptPolicy, script);
    const bool staged = size % 2 == 0;
    SetUpGame(script, staged);
    RunInTask(false);
    SetUpGame(script, staged);
    RunInTask(true);
    // The party keeps a member whatever the script did to it.
    if (CountPartyMembers() < 1) std::abort();
    return 0;
}
