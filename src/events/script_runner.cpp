/*
 * Runs one step of a side event or of a scenario event. RunSideEventStep and RunEventStep fill a
 * Run with their kind's runner state and policy and pass it to RunStep. RunStep loads the step's
 * script, decides between a staged scene and a facility, builds or continues the scene cast, and
 * lets CommandLoop walk the lines. Each line goes through Execute to one Handle function, which
 * answers either a step number or a line to jump to. A step number from a result-setting command
 * becomes run.result, and a result of 0 or -1 ends the script. The runner state carries the lines,
 * the scene and message requests and the scene saved between linked steps. Message texts get their
 * names through ScriptNames callbacks over the same Run.
 */
#include "events/script_runner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "battle/battle_figures.h"
#include "battle/battle_request.h"
#include "battle/battle_state.h"
#include "camp/party_dismissal.h"
#include "events/event_queries.h"
#include "events/event_slots.h"
#include "events/event_steps.h"
#include "events/script_effects.h"
#include "events/story_quest.h"
#include "field/field_dialogs.h"
#include "town/chara_profile.h"
#include "town/facility_visit.h"
#include "town/temple.h"
#include "field/enemy_groups.h"
#include "field/field_state.h"
#include "field/treasure.h"
#include "gamedata/chara_create.h"
#include "gamedata/conditions.h"
#include "gamedata/equipment.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/chronicle.h"
#include "meta/slot_directory.h"
#include "meta/system_data.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/sound_manager.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "ui/clamped_math.h"
#include "ui/command_buttons.h"
#include "ui/facility_rules.h"
#include "ui/hud_bars.h"
#include "ui/menu_choice.h"
#include "ui/menu_hover.h"
#include "ui/message_window.h"
#include "ui/prompt_window.h"
#include "ui/speech_marks.h"
#include "field/wandering_groups.h"
#include "field/field_view.h"
#include "worldgen/encounter_table.h"
#include "worldgen/letters.h"
#include "worldgen/map_rewrites.h"
#include "worldgen/place_records.h"
#include "worldgen/scenario.h"
#include "worldgen/world_map.h"

// One runner state per policy; each run of a step borrows its kind's state, so the side and the
// scenario runners keep their lines, scene request and message apart.
ScriptRunnerState gSideScriptRunner{&kSideScriptPolicy};
ScriptRunnerState gEventScriptRunner{&kEventScriptPolicy};
// -1 while no side event waits; \eset stores an event number 0 to kSideEventCount - 1 here.
int32_t gPendingSideEvent = -1;

void SetPendingSideEvent(int event) { gPendingSideEvent = event; }

namespace {

// The sound started at the beginning of a step, unless its first line is \bt or it is scenario
// occurrence 38.
constexpr int kEventMusic = 12;
// The occurrence a shop or tavern step takes on when that place is not open; RunStep also switches
// such a step to the low windows.
constexpr int kClosedFacility = 221;
// Jumps within one frame before a looping script is stopped: a loop through
// lines that never wait would otherwise hold the frame, and the whole game,
// for ever. A loop that waits (a message, an effect, a gift) lets the game
// go on, and runs for as long as its script goes round.
constexpr int kJumpLimit = 1000;
constexpr int kSoundWaitLimit = 3600;  // frames a \sestart waits at most
// The highest weapon and item numbers that \gt and \lo accept; a number above them is refused
// without effect.
constexpr int kMaxWeaponNumber = 499;
constexpr int kMaxItemNumber = 399;

// The state of one step's run, made fresh by each entry point and passed by reference to every
// handler. which picks the cursor and script1 (1) or the previous cursor and script2 (any other
// value); resume nonzero continues the scene a linked step saved. staged is 1 on a scene
// director's stage and 0 over a facility; low picks the lower window positions. result starts at 1
// so that a script without a result-setting command runs to its end.
struct Run {
    ScriptRunnerState* r = nullptr;
    const ScriptPolicy* policy = nullptr;
    int slot = 0;
    SideEventCast* cast = nullptr;
    int which = 1;
    int resume = 0;
    int step = -1;
    int occurrence = 0;
    int area = 0;
    int placeValue = 0;
    int staged = 0;
    int low = 0;
    int keepJoiner = 0;
    int32_t result = 1;
    int32_t sceneToRestore = -1;
    // The last \ms speaker, kept until CloseMessage; \pt asks its question in this speaker's
    // voice.
    ScriptSpeaker speaker;
    int jumps = 0;           // jumps since the frame below
    uint32_t jumpFrame = 0;  // the frame the jumps were counted in

    bool Scenario() const { return policy->kind == SCRIPT_SCENARIO; }
    EventPeople* People() const { return ScriptSlotPeople(*policy, slot); }
    FieldSceneRequest& Scene() const { return r->scene; }
};

// --- Small helpers ----------------------------------------------------------------

std::string NameOf(const CharaRecord& rec) {
    // The personal name when one is set, else the template's name, cut to the name field's size.
    const char* name = rec.personalName[0] ? rec.personalName : rec.templ.name;
    return std::string(Cp932FieldText(name, kCharaNameSize));
}

int PartySize() { return CountPartyMembers(); }

// The party slot of a roster index, or -1.
int PartySlotOf(int rosterIndex) {
    if (rosterIndex < 0) return -1;
    const uint32_t slot = FindPartySlot(rosterIndex);
    return slot == kPartySlotEmpty ? -1 : static_cast<int>(slot);
}

int MainActor(const Run& run) {
    // Without the slot's people there is no main actor, and every caller then treats the main
    // actor as absent.
    const EventPeople* people = run.People();
    return people ? static_cast<int>(people->mainActor) : -1;
}

// The main actor's record, null without one.
CharaRecord* MainActorChara(const Run& run) {
    const int main = MainActor(run);
    return main >= 0 ? GetRosterChara(main) : nullptr;
}

// Flag 8 is the answer register of \de, \if_scan and \evi_chk; by number it is the last side flag
// and, in the scenario's folding, a flag of bank F.
void SetFlag8(const Run& run, int32_t value) { SetScriptFlagNumbered(*run.policy, run.slot, 8, value); }

CastActor* CastEntry(const Run& run, int n) {  // 1-5
    // Cast numbers are 1-based; a missing cast or a number outside 1..kCastSize gives null, which
    // the callers test before use.
    if (!run.cast || n < 1 || n > kCastSize) return nullptr;
    return &run.cast->actors[n - 1];
}

EnemyGroup* CurrentGroup() {
    // The group the current scene spawned, or null when gCurrentEnemyGroup names none.
    EnemyGroup* group = nullptr;
    return GetEnemyGroup(gCurrentEnemyGroup, &group) ? group : nullptr;
}

bool IsEmptyCastKind(const Run& run, int32_t kind) {
    // A cast place holds nobody for kinds 0 and -1, and in a scenario also for 255.
    return kind == 0 || kind == -1 || (run.Scenario() && kind == 255);
}

int FindRosterIndexBySerial(int32_t serial) {
    // The first roster index whose record has this serial, or -1; a zero serial can match any
    // record carrying zero, which is why HandlePt treats serial 0 as no match.
    for (int i = 0; i < kRosterCount; ++i)
        if (GetRosterChara(i)->serial == serial) return i;
    return -1;
}

// --- The names of message texts --------------------------------------------------

void StepPlaceName(void* context, int step, std::string* out) {
    // The name callbacks below all take the Run that NamesFor put in the context; a scenario run
    // asks the event steps for the place, a side run the side steps.
    const Run& run = *static_cast<const Run*>(context);
    out->append(run.Scenario() ? GetEventStepPlaceName(step, run.slot) : GetSideStepPlaceName(step, run.slot));
}

void StepOccurrenceName(void* context, int step, std::string* out) {
    const Run& run = *static_cast<const Run*>(context);
    out->append(GetStepOccurrenceName(*run.policy, run.slot, step));
}

void ActorName(void* context, int step, int actor, std::string* out) {
    const Run& run = *static_cast<const Run*>(context);
    // Only the step now running has a cast to look at; other steps, and every side run, take the
    // name recorded for the step's actor.
    if (run.Scenario() && step == run.step) {
        // A story character still under its disguise is named by its record.
        const CastActor* entry = CastEntry(run, actor);
        // Cast kinds 14-21 are the story characters of codes 0-7 (kind - 14); subState 3 is the
        // one whose record name is shown.
        if (entry && entry->kind >= 14 && entry->kind <= 21) {
            const int index = StoryRosterIndex(entry->kind - 14);
            if (index >= 0 && GetRosterEntry(index)->subState == 3) {
                out->append(NameOf(*GetRosterChara(index)));
                return;
            }
        }
    }
    out->append(RecordedActorName(*run.policy, run.slot, step, actor));
}

void MemberName(void* context, int who, std::string* out) {
    const Run& run = *static_cast<const Run*>(context);
    // who -1 names the main actor, 0 the recorded joiner (only while joinerFlag is set), any other
    // number a party member capped at the party's size: $nm(4) with two members names the second.
    // An empty party names nobody.
    if (who == -1) {
        const int main = MainActor(run);
        if (main >= 0) out->append(NameOf(*GetRosterChara(main)));
        return;
    }
    if (who == 0) {
        const EventPeople* people = run.People();
        if (people && people->joinerFlag != -1) out->append(NameOf(people->joiner));
        return;
    }
    const int size = PartySize();
    if (size == 0) return;
    out->append(NameOf(*GetPartyChara(std::min(who, size) - 1)));
}

void WorldNames(void* context, ScriptVariable variable, int argument, std::string* out) {
    const Run& run = *static_cast<const Run*>(context);
    // $nm_lnd and $nm_are read the world slot's map name or second name for worlds
    // 1..kWorldSlotCount; $nm_chr gives a story character's true name for codes up to 7 in
    // subState 3, else its record name; $nm_itm names evidence 1..count; $nm_csl ignores its
    // argument. An argument outside these ranges appends nothing.
    switch (variable) {
    case VAR_NM_LND:
    case VAR_NM_ARE:
        if (argument >= 1 && argument <= kWorldSlotCount) {
            const WorldMapRecord& rec = WorldMapSlotRecord(argument - 1);
            out->append(Cp932FieldText(variable == VAR_NM_LND ? rec.mapName : rec.secondName, kWorldNameSize));
        }
        break;
    case VAR_NM_CHR: {
        const int index = StoryRosterIndex(argument);
        if (index < 0) break;
        const RosterEntry* entry = GetRosterEntry(index);
        if (argument <= 7 && entry->subState == 3)
            out->append(Cp932FieldText(entry->trueName, kCharaNameSize));
        else
            out->append(NameOf(entry->chara));
        break;
    }
    case VAR_NM_ITM: {
        const std::vector<SinaEvidence>& evidence = gScenarioSummary.evidence;
        if (argument >= 1 && static_cast<size_t>(argument) <= evidence.size())
            out->append(Cp932FieldText(evidence[static_cast<size_t>(argument - 1)].name, kEvidenceNameSize));
        break;
    }
    case VAR_NM_CSL: out->append(Cp932FieldText(gWorld.head.castleName, kPlaceNameSize)); break;
    case VAR_NM_DUN:
        // The dungeon before world n, named only when its record exists.
        if (argument >= 1) {
            const int dungeon = DungeonIndexBeforeWorld(argument);
            if (GetDungeonRecord(dungeon)) out->append(DungeonName(dungeon));
        }
        break;
    case VAR_DR_DUN:
        // From where the party stands: after a \warp, the cell it is set
        // down on in the world it goes to.
        if (argument >= 1) {
            const DungeonRecord* d = GetDungeonRecord(DungeonIndexBeforeWorld(argument));
            if (d && d->place == kOnWorldMap)
                out->append(DirectionWord(CompassDirectionFrom(gFieldState.overlandX, gFieldState.overlandY, d->x, d->y)));
        }
        break;
    case VAR_RG_DUN:
        if (argument >= 1) out->append(DungeonRegionLandName(DungeonIndexBeforeWorld(argument)));
        break;
    case VAR_DR_AR: {
        // As the temple tells a direction from its town: from the capital's
        // position on the map, for a cell in the capital's own world.
        const int capital = CapitalTownIndex();
        const TownRecord* t = GetTownRecord(capital);
        int world = 0, x = 0, y = 0;
        // Only in a scenario, and only when the step's marked cell lies in the capital's own
        // world; otherwise nothing is appended.
        if (run.Scenario() && t && GetEventStepLandCell(argument, run.slot, &world, &x, &y) && world == t->world)
            out->append(DirectionWord(CompassDirection16(capital, x, y)));
        break;
    }
    default: break;
    }
}

ScriptNames NamesFor(Run& run) {
    // The callbacks reach run through context, so the names must not be used after run is gone;
    // ExpandedText and ExpandSlotText use them at once.
    ScriptNames names;
    names.context = &run;
    names.stepPlace = StepPlaceName;
    names.stepOccurrence = StepOccurrenceName;
    names.actorName = ActorName;
    names.memberName = MemberName;
    names.worldName = WorldNames;
    return names;
}

// --- The scene --------------------------------------------------------------------

void FillRequestMinusOne(FieldSceneRequest* request) { std::memset(request, 0xFF, sizeof *request); }

// Spawns the scene's enemy group at the party's position and fills the request's cast from the
// step's cast. In a scenario, a first actor with the same nonzero serial as roster character 1
// makes the group a story target and the battle a story-group battle; otherwise it is a director
// scene. Empty places, a joiner (kind 13) without keepJoiner and actors the group refuses are
// skipped, and entries are packed: with cast 1 empty and cast 2 filled, request.cast[0] is cast 2.
void BuildSceneCast(const Run& run) {
    FieldSceneRequest& request = run.Scene();
    int groupKind = GROUP_SCENE;
    if (run.Scenario()) {
        const CastActor* first = CastEntry(run, 1);
        const bool enemy = first && first->record.serial == GetRosterChara(1)->serial && first->record.serial != 0;
        groupKind = enemy ? GROUP_STORY_TARGET_A : GROUP_SCENE;
        request.battleKind = enemy ? BATTLE_STORY_GROUP : BATTLE_DIRECTOR_SCENE;
    }
    int x = 0, y = 0;
    GetPartyPosition(&x, &y);
    gCurrentEnemyGroup = SpawnEnemyGroup({groupKind, x, y});
    EnemyGroup* group = CurrentGroup();
    int filled = 0;
    for (int i = 1; i <= kCastSize; ++i) {
        const CastActor* actor = CastEntry(run, i);
        if (!actor || IsEmptyCastKind(run, actor->kind) || (actor->kind == 13 && !run.keepJoiner)) continue;
        const int member = AddEnemyGroupMember(group, actor->record);
        if (member < 0) continue;
        FieldSceneCast& entry = request.cast[filled++];
        entry.pose = actor->extra;
        entry.opponentIndex = member;
        entry.kind = actor->kind;
    }
    // The places left over get no pose, no opponent and the policy's empty kind; the cell field is
    // not touched here, so cells MatchCastToScene wrote survive the rebuild.
    for (int i = filled; i < kCastSize; ++i) {
        request.cast[i].pose = -1;
        request.cast[i].opponentIndex = -1;
        request.cast[i].kind = run.policy->emptyCastKind;
    }
}

void RebuildSceneCast(const Run& run) {
    // The old group goes first, so the new one is spawned and filled from the cast as it stands
    // now.
    RemoveEnemyGroup(gCurrentEnemyGroup);
    BuildSceneCast(run);
}

int32_t StartScene(const Run& run, int command) {
    // Returns the scene that was current, for EndScene to put back. Unit 0, busy 0 and the command
    // word are set before the director starts, which then answers through busy.
    const int32_t scene = gCurrentScene;
    gCurrentScene = SCENE_BATTLE;
    SetTopBarParty();
    ResetBattleState();
    FieldSceneRequest& request = run.Scene();
    request.unit = 0;
    request.commandWord = command;
    request.busy = 0;
    StartFieldSceneDirector(&request);
    return scene;
}

void EndScene(const Run& run, int32_t scene) {
    // Undoes StartScene: stops the director, brings the field back and removes the scene's group.
    // After a scenario story-group battle that answered busy 2, the drop scene runs to its end
    // first, the request's key flag deciding whether keys may drop.
    StopFieldSceneDirector();
    RestoreFieldAfterBattle();
    SetTopBarInfo();
    const FieldSceneRequest& request = run.Scene();
    RemoveEnemyGroup(gCurrentEnemyGroup);
    if (run.Scenario() && request.busy == 2 && request.battleKind == BATTLE_STORY_GROUP) {
        DropSceneRequest drops{};
        drops.keysAllowed = static_cast<uint8_t>(request.keyFlag);
        if (StartBattleDropScene(&drops))
            while (drops.done == 0) WaitFrames(1);
    }
    // A spell of the script (\warp) has set the party down on another
    // world's map: the map follows now, before the field and the top bar
    // come back, so that their first frame shows where the party stands,
    // not the old kingdom with the land at the new cell's place on its map
    // (nor marks that land visited). The field is then the overland map.
    if (run.Scenario() && TakeWorldSwitch(run.slot)) scene = -1;
    // A scene of -1 (none saved, or a world switch) means the field kind the field state holds.
    gCurrentScene = scene != -1 ? scene : static_cast<int32_t>(gFieldState.fieldKind);
    WaitFrames(1);
}

// The grid cells of the continued scene carried over to the actors of the
// new step that stand for the same persistent actors.
void MatchCastToScene(const Run& run, int previousStep) {
    FieldSceneRequest& request = run.Scene();
    // The cells of the entries that hold an opponent, in request order; because BuildSceneCast
    // packs its entries, the k-th cell belongs to the k-th filled entry.
    std::vector<int32_t> cells;
    for (const FieldSceneCast& entry : request.cast)
        if (entry.opponentIndex != -1) cells.push_back(entry.cell);
    ScriptStep current, previous;
    if (!GetScriptStep(*run.policy, run.slot, run.step, &current)) return;
    const bool hasPrevious = GetScriptStep(*run.policy, run.slot, previousStep, &previous);
    for (int i = 0; i < kCastSize; ++i) {
        const EventActorEntry& castEntry = current.actors[i];
        // Only kind-12 actors, which refer to actor b of step a, carry a cell over; the others
        // keep what BuildSceneCast gives them.
        if (castEntry.kind != 12) continue;
        int k = -1;
        // A reference straight to the previous step takes its actor number; otherwise the previous
        // step's kind-12 actor leading to the same persistent actor is looked for, the last such
        // one winning. k stays -1 when neither finds one, and a k past the collected cells changes
        // nothing.
        if (castEntry.a == previousStep) {
            k = castEntry.b;
        } else if (hasPrevious) {
            const int wanted = FindPersistentActor(*run.policy, run.slot, castEntry.a, castEntry.b);
            for (int j = 0; j < kCastSize && wanted >= 0; ++j) {
                const EventActorEntry& p = previous.actors[j];
                if (p.kind == 12 && FindPersistentActor(*run.policy, run.slot, p.a, p.b) == wanted) k = j + 1;
            }
        }
        if (k >= 1 && static_cast<size_t>(k) <= cells.size()) request.cast[i].cell = cells[static_cast<size_t>(k - 1)];
    }
}

// A battle leaves the scene to be rebuilt by the command after it; once
// the director has answered that command the scene stands again, and later
// commands keep it as it is.
void WaitForDirectorAnswer(FieldSceneRequest& request) {
    // Taken before the wait so that only a rebuild pending at the call is ended, and only once
    // busy shows an answer; a director that stops first leaves rebuild at 1.
    const bool rebuilding = request.rebuild == 1;
    while (request.busy == 0 && IsFieldSceneDirectorRunning()) WaitFrames(1);
    if (rebuilding && request.busy != 0) request.rebuild = 0;
}

// Wait one frame, set the command word, busy 0 and the unit, then wait for
// the director. 0 when no director runs (nothing is staged).
int DirectorHandshake(const Run& run, int command, int unit) {
    if (!IsFieldSceneDirectorRunning()) return 0;
    FieldSceneRequest& request = run.Scene();
    WaitFrames(1);
    request.commandWord = command;
    request.busy = 0;
    // -1000 leaves the request's unit as it was; the answer is busy, 0 when the director stopped
    // before answering.
    if (unit != -1000) request.unit = unit;
    WaitForDirectorAnswer(request);
    return request.busy;
}

// --- Messages -----------------------------------------------------------------------

void CloseMessage(Run& run) {
    // Clears keepOpen and gives the window one frame to go, then frees the speech text and the
    // profile and forgets the speaker, so a later \pt asks without one.
    run.r->message.keepOpen = 0;
    WaitFrames(1);
    FreeSpeechText();
    CloseCharaProfile();
    run.speaker = ScriptSpeaker{};
}

std::string ExpandedText(Run& run, std::string_view message) {
    // A text that does not expand fully is shown as far as it got; ExpandMessage's reason is not
    // asked for.
    std::string text;
    ExpandMessage(*run.policy, message, NamesFor(run), &text);
    return text;
}

// Narration over a scene stands in the middle of the stage, or at its top
// while somebody on the stage stands under the middle (a party that came
// from the east or the west stands across the middle rows, and the cast
// anywhere on its half): whom the words tell of stays in sight. Where both
// places would cover somebody, the middle.
constexpr int kStageMiddleLayout = 3;
constexpr int kStageTopLayout = 7;

// Whether the message frame of this layout and size overlaps the body sprite of any occupied
// battle unit, by an open-rectangle test on both axes. Units without a body or with no picture
// size are skipped, and a frame whose rectangle cannot be had covers nobody.
bool WindowCoversAFigure(int layout, int size) {
    MessagePos window{};
    int width = 0, height = 0;
    if (!GetMessageFrameRect(layout, size, 0, &window, &width, &height)) return false;
    for (int u = 0; u < kBattleUnitCount; ++u) {
        Sprite* body = nullptr;
        GetUnitSprites(u, &body, nullptr);
        if (!body || IsUnitSlotEmpty(u)) continue;
        int x = 0, y = 0, w = 0, h = 0;
        body->GetPosition(&x, &y);
        body->GetPictureSize(&w, &h);
        if (w > 0 && h > 0 && x < window.x + width && window.x < x + w && y < window.y + height && window.y < y + h)
            return true;
    }
    return false;
}

// Middle first, then top; the first that covers no figure wins, and the middle when both do.
int StagedNarrationLayout(const char* text) {
    const int size = MessageWindowSizeFor(text, MESSAGE_SIZE_AUTO);
    for (int layout : {kStageMiddleLayout, kStageTopLayout})
        if (!WindowCoversAFigure(layout, size)) return layout;
    return kStageMiddleLayout;
}

// Shows a \ms message and leaves it open; a later \wk, \yn, \pt, \select or the end of the step
// closes it. The speaker is resolved to a party slot + 1, a cast number + 5, or 0 for narration,
// and that number decides the voice, the window layout and, over a facility, the profile. The
// answer is always 0, which never becomes a result.
int HandleMs(Run& run, const std::string& line) {
    ScriptMessageArgs args;
    // The argument text starts after the three bytes of \ms; a line that does not parse shows
    // nothing.
    if (!ParseMessageArgs(std::string_view(line).substr(3), *run.policy, &args, nullptr)) return 0;
    const std::string text = ExpandedText(run, args.message);
    int who = args.who;
    const CharaRecord* record = nullptr;
    const CastActor* actor = nullptr;
    if (who == -1) {
        const int main = MainActor(run);
        const int slot = PartySlotOf(main);
        if (main < 0 || slot < 0) {
            who = 0;  // the main actor is not with the party: narration
        } else {
            record = GetRosterChara(main);
            who = slot + 1;
        }
    } else if (who >= 1 && who <= 5) {
        const int size = PartySize();
        if (size == 0) {
            who = 0;
        } else {
            // Party speakers are capped to the party's size and then moved down to the nearest
            // member that speaks: \ms(5,…) with three members, the third mute and the second
            // speaking, speaks as member 2. With nobody speaking, the capped member stays.
            const int capped = std::min(who, size);
            who = capped;
            for (int m = capped; m >= 1; --m)
                if (GetPartyChara(m - 1)->templ.speechKind == SPEECH_SPEAKS) {
                    who = m;
                    break;
                }
            record = GetPartyChara(who - 1);
        }
    } else if (who >= 6) {
        // An empty place of the cast speaks as narration.
        actor = CastEntry(run, who - 5);
        if (actor && !IsEmptyCastKind(run, actor->kind)) {
            record = &actor->record;
        } else {
            actor = nullptr;
            who = 0;
        }
    }
    // A record gives its own speech text; narration and unfilled places use speech style 1.
    const char* shown = record ? SpeechTextFor(record, text.c_str()) : SpeechTextForStyle(1, text.c_str());
    run.speaker.number = who;
    run.speaker.present = record != nullptr;
    if (record) run.speaker.record = *record;
    int layout = 0, anchor = who, size = 0;
    // On a stage cast speakers get layout 2 anchored at their cast number, party speakers layout
    // 1, narration the place StagedNarrationLayout finds.
    if (run.staged) {
        if (who >= 6) {
            layout = 2;
            anchor = who - 5;
        } else {
            layout = who >= 1 ? 1 : StagedNarrationLayout(shown ? shown : "");
        }
    } else if (who >= 6) {
        // Over a facility a cast speaker's profile is shown, hidden for kinds 2-11 and, from
        // difficulty 2 on, for a figure not yet marked seen in the game zukan.
        const int kind = actor ? static_cast<int>(actor->kind) : 0;
        int hidden = kind >= 2 && kind <= 11 ? 1 : 0;
        if (!hidden && CurrentSlotDifficulty() >= 2 && actor &&
            !IsGameZukanSeen(actor->record.templ.type, actor->record.templ.appearance))
            hidden = 1;
        run.speaker.hidden = static_cast<uint8_t>(hidden);
        ShowCharaProfile(record, hidden, 0);
        layout = 5;
        size = 3;
    } else {
        // Over a facility party members take layout 0, or 1 for the low windows, and narration
        // layout 4.
        layout = who >= 1 ? (run.low ? 1 : 0) : 4;
    }
    // The text lives in the runner state, which outlives this call, for the message request to
    // point at.
    run.r->messageText.assign(shown ? shown : "");
    InitMessageRequest(&run.r->message, layout, anchor, size, run.r->messageText.c_str(), MESSAGE_WAIT_KEEP_OPEN, 0,
                       1, &run.r->messageDone);
    ShowMessage(&run.r->message);
    return 0;
}

int HandleWk(Run& run) {
    // Waits for a confirm over the open message, then closes it.
    WaitForConfirm(0, PROMPT_MESSAGE, 0, nullptr);
    CloseMessage(run);
    return 0;
}

int HandleYn(Run& run, const ScriptCommandArgs& a) {
    // Only buttons 1 and 2 carry labels; answer 1 gives the first step number, any other answer
    // the second. The answer becomes the result, so a step number of 0 or -1 ends the script.
    static const char* const kLabels[kMenuSlotCount] = {"", "はい", "いいえ", "", "", "", "", "", "", ""};
    Sprite** buttons = nullptr;
    CreateButtonArrayEx(&buttons, "12", &ScriptYesNoLayout(run.low), kLabels, 1000, 46, 6);
    WaitFrames(1);
    const int answer = AskYesNo(run.low, 0);
    DestroyButtonArray(&buttons);
    ClearMenuHover();
    CloseMessage(run);
    return static_cast<int>(answer == 1 ? a.value[0] : a.value[1]);
}

int HandleBt(Run& run, const ScriptCommandArgs& a) {
    // A battle needs the staged scene; over a facility there is none.
    if (!run.staged || !IsFieldSceneDirectorRunning()) return -1;
    // A message left open goes before the battle takes the screen (the
    // battle's own windows would wait behind it for ever).
    if (run.r->message.keepOpen) CloseMessage(run);
    FieldSceneRequest& request = run.Scene();
    WaitFrames(1);
    request.commandWord = CMD_BT;
    request.busy = 0;
    // stepBack is set when the second step, the one answered for busy 3, is the step now running.
    request.stepBack = a.value[1] == run.step ? 1 : 0;
    StopAllSounds();
    while (request.busy == 0 && IsFieldSceneDirectorRunning()) WaitFrames(1);
    // busy 2 answers the first step, 3 the second; a director that stops without either gives -1.
    if (request.busy == 2) return static_cast<int>(a.value[0]);
    if (request.busy == 3) return static_cast<int>(a.value[1]);
    return -1;
}

// Asks the cast actor the first argument names to join, in the last \ms speaker's voice, and
// answers the joined or the declined step. An empty or missing place is never asked and counts as
// declined; a yes with a full party is declined too.
int HandlePt(Run& run, const ScriptCommandArgs& a) {
    const int joined = static_cast<int>(a.value[1]);
    const int declined = static_cast<int>(a.value[2]);
    CastActor* actor = CastEntry(run, static_cast<int>(a.value[0]));
    int answer = 0;
    if (actor && !IsEmptyCastKind(run, actor->kind)) {
        const CharaRecord* speaker = run.speaker.present ? &run.speaker.record : nullptr;
        answer = run.Scenario() ? AskEventMember(run.occurrence, run.staged, run.low, speaker, nullptr, nullptr)
                                : RecruitCharacterFlow(run.occurrence, run.staged, run.low, speaker, 0, 0);
    }
    if (answer == 1 && PartySize() < kPartySlotCount) {
        CharaRecord& record = actor->record;
        // An actor already in the roster (same nonzero serial) joins as that entry; a new one is
        // seeded and written into a recyclable roster slot.
        int entry = FindRosterIndexBySerial(record.serial);
        if (entry < 0 || record.serial == 0) {
            SeedAffinityRow(&record);
            entry = FindRecyclableRosterSlot();
            ClearRosterEntry(entry);
            CreateRosterEntry(entry, &record);
        }
        // Whatever the entry, it is added at the party's end, loses its roster location, turns
        // active and is marked encountered and seen.
        SeedAffinityColumn(entry);
        AddPartyMember(PartySize(), entry);
        ClearRosterLocation(entry);
        GetRosterEntry(entry)->state = ROSTER_ACTIVE;
        const int type = record.templ.type;
        SetEncounterOnceFlag(type);
        MarkGameZukanSeen(type, record.templ.appearance);
        MarkZukanSeen(type, record.templ.appearance);
        CloseMessage(run);
        return joined;
    }
    CloseMessage(run);
    return declined;
}

// Keeps a copy of cast actor n in the first free held place (refId -1) of the slot's people; with
// no free place nothing is kept. A kind-12 actor keeps the step and actor it refers to, any other
// the current step and n. The refId comes from a roster reference for the scenario's story kinds
// 14-26 (code kind - 14), else from a guest registration of the runner's kind.
int HandleNp(Run& run, const ScriptCommandArgs& a) {
    const int n = static_cast<int>(a.value[0]);
    CastActor* actor = CastEntry(run, n);
    EventPeople* people = run.People();
    ScriptStep step;
    if (!actor || !people || !GetScriptStep(*run.policy, run.slot, run.step, &step)) return 0;
    for (HeldActor& held : people->held) {
        if (held.refId != -1) continue;
        // n is 1..kCastSize here, since CastEntry gave an actor, so the step's actor entry is in
        // range.
        const EventActorEntry& castEntry = step.actors[n - 1];
        held.record = actor->record;
        if (castEntry.kind == 12) {
            held.step = castEntry.a;
            held.actor = castEntry.b;
        } else {
            held.step = run.step;
            held.actor = n;
        }
        if (run.Scenario() && castEntry.kind >= 14 && castEntry.kind <= 26) {
            held.refId = static_cast<int32_t>(RegisterRosterRef(StoryRosterIndex(castEntry.kind - 14)));
        } else if (run.Scenario()) {
            held.refId = static_cast<int32_t>(RegisterEventGuest(static_cast<uint32_t>(run.slot),
                                                                 static_cast<uint32_t>(run.step),
                                                                 static_cast<uint32_t>(n), &held.record));
        } else {
            held.refId = static_cast<int32_t>(RegisterSideEventGuest(
                static_cast<uint32_t>(static_cast<int32_t>(gSideEventSlots[run.slot].eventNumber)),
                static_cast<uint32_t>(run.step), static_cast<uint32_t>(n), &held.record));
        }
        return 0;
    }
    return 0;
}

// The member a "who" names for \by and \re: its party slot, or -1.
int MemberOfWho(const Run& run, int who, bool capped) {
    if (who == -1) return PartySlotOf(MainActor(run));
    const int size = PartySize();
    if (who < 1 || size == 0) return -1;
    // capped turns a number past the party into its last member: \by(4) with two members takes
    // slot 1, while \re(4) finds nobody.
    if (who > size) {
        if (!capped) return -1;
        who = size;
    }
    return who - 1;
}

// Sends a party member away: its record becomes the people's joiner, which $nm(0), \lt and \cb
// then use, and the main actor is cleared. Only over a facility is the member removed here and its
// roster entry set gone; a staged scene instead hands the director \by with the member's slot.
int HandleBy(Run& run, const ScriptCommandArgs& a) {
    // The last member never leaves: a party always keeps one.
    if (PartySize() <= 1) return 0;
    const int slot = MemberOfWho(run, static_cast<int>(a.value[0]), true);
    EventPeople* people = run.People();
    if (slot < 0 || !people) return 0;
    const int entry = static_cast<int>(GetPartyMember(slot));
    // Side events that hold this member as a guest are given up before it leaves.
    AbandonSideEventsHoldingGuest(entry);
    if (run.staged) DirectorHandshake(run, CMD_BY, slot);
    people->joiner = *GetRosterChara(entry);
    people->joinerFlag = entry;
    if (people->mainActor != -1) people->mainActor = -1;
    if (!run.staged) {
        const int now = PartySlotOf(entry);
        if (now >= 0) RemovePartyMember(now);
        SetRosterGone(entry, 0);
    }
    return 0;
}

int HandleRe(Run& run, const ScriptCommandArgs& a) {
    // Copies the named member, uncapped, into the first joiner place (kind 13) of the cast and, on
    // a stage with more than one member, hands the director \re with its slot.
    const int slot = MemberOfWho(run, static_cast<int>(a.value[0]), false);
    if (slot < 0) return 0;
    const int entry = static_cast<int>(GetPartyMember(slot));
    AbandonSideEventsHoldingGuest(entry);
    for (int i = 1; i <= kCastSize; ++i) {
        CastActor* actor = CastEntry(run, i);
        if (actor && actor->kind == 13) {
            actor->record = *GetRosterChara(entry);
            break;
        }
    }
    // The member goes over to the scene's side; the last one stays.
    if (run.staged && PartySize() > 1) DirectorHandshake(run, CMD_RE, slot);
    return 0;
}

int HandleCb(Run& run) {
    if (run.r->lines.Current() == 0) return 0;
    EventPeople* people = run.People();
    if (!people) return 0;
    for (int i = 1; i <= kCastSize; ++i) {
        CastActor* actor = CastEntry(run, i);
        if (!actor || actor->kind != 13) continue;
        actor->record = people->joiner;
        const int member = AddEnemyGroupMember(CurrentGroup(), actor->record);
        if (member >= 0 && run.staged) DirectorHandshake(run, CMD_CB, member + 5);
        return 0;
    }
    return 0;
}

void ShowPromptText(const Run& run, const std::string& text) {
    // A prompt window with the text, closed after a confirm; low puts it at kPromptLow.
    OpenPromptWindow(text.c_str(), run.low ? kPromptLow : 0, 0);
    WaitForConfirm(0, PROMPT_WINDOW, 0, nullptr);
    ClosePromptWindow();
}

int HandleGt(Run& run, const ScriptCommandArgs& a) {
    // Gives the party a thing by kind: 0 a weapon, 1 an item, 2 gold, 3 gold by RandomGoldAmount,
    // 4 experience, 5 experience by LevelExperienceAmount. A kind or number out of range gives
    // nothing and answers 1, so the script goes on; 0 comes only when the player gives up making
    // room in the bag, and it ends the script.
    const int kind = static_cast<int>(a.value[0]);
    const int64_t v = a.value[1];
    if (kind < 0 || kind > 5) return 1;
    if (kind <= 1) {
        const int64_t last = kind == 0 ? kMaxWeaponNumber : kMaxItemNumber;
        if (v < 0 || v > last) return 1;  // no such thing in the table
        // The sort screen speaks through the message window: a message the
        // script left open would keep it waiting for ever.
        if (BeginBagList() >= kBagFullCount && run.r->message.keepOpen) CloseMessage(run);
        if (!MakeRoomForRewardItems(run.occurrence, run.low)) return 0;
        const int number = static_cast<int>(v);
        // Weapons are read from stock table 1, items from table 0.
        const int table = kind == 0 ? 1 : 0;
        ShowPromptText(run, std::string(GetStockItemName(number, table)) + "を手にいれた。");
        const int rowKind = GetItemRowKind(number, table);
        int32_t id = kNoItem;
        // A side script reuses the existing instance of a unique story thing and records it as
        // handed out to this slot; otherwise, or when no instance exists, a new one is made. An
        // instance that cannot be made is not added.
        if (!run.Scenario() && IsUniqueStoryThing(number, kind == 0)) {
            id = FindItemInstance(rowKind, number);
            AddHandedOutItem(run.slot, number, kind == 0 ? 1 : 0);
        }
        if (id == kNoItem) id = CreateStockItemInstance(rowKind, number);
        if (id != kNoItem) AddBagItem(id);
        return 1;
    }
    int64_t amount = kind == 2 ? v : kind == 3 ? RandomGoldAmount(v) : kind == 4 ? v : LevelExperienceAmount(v);
    // Amounts are held to 0..2^32-1, and the gold is added with a clamp at that same top.
    amount = std::clamp<int64_t>(amount, 0, 0xFFFFFFFFll);
    char text[64];
    if (kind <= 3) {
        std::snprintf(text, sizeof text, "%lldＧを手にいれた。", static_cast<long long>(amount));
        ShowPromptText(run, text);
        AddClampU32(&gParty.gold, static_cast<uint32_t>(amount), 0xFFFFFFFFu);
        return 1;
    }
    const int difficulty = CurrentSlotDifficulty();
    // Only the shown figure follows the difficulty: at difficulty 1 an award of 300 reads 600, at
    // 3 it reads 150, while ShareExperience gets 300 either way.
    const int64_t shown = difficulty == 1 ? amount * 2 : difficulty == 3 ? amount / 2 : amount;
    std::snprintf(text, sizeof text, "%lldの経験値を得た。", static_cast<long long>(shown));
    ShowPromptText(run, text);
    ShareExperience(static_cast<uint32_t>(amount), 0);
    return 1;
}

int HandleLo(Run& run, const ScriptCommandArgs& a) {
    // Takes from the party: kind 0 a weapon and 1 an item (a scenario through its own call, a side
    // script first unrecording a unique story thing), 2 gold and 3 random gold, subtracted with a
    // floor of 0. Other kinds do nothing.
    const int kind = static_cast<int>(a.value[0]);
    const int64_t v = a.value[1];
    if (kind == 0 || kind == 1) {
        if (v < 0 || v > (kind == 0 ? kMaxWeaponNumber : kMaxItemNumber)) return 0;
        const int number = static_cast<int>(v);
        if (run.Scenario()) {
            TakeItemFromEventParty(number, kind, MainActor(run));
        } else {
            if (IsUniqueStoryThing(number, kind == 0)) RemoveHandedOutItem(run.slot, number);
            TakeItemFromParty(number, kind, MainActor(run));
        }
    } else if (kind == 2 || kind == 3) {
        int64_t amount = kind == 2 ? v : RandomGoldAmount(v);
        amount = std::clamp<int64_t>(amount, 0, 0xFFFFFFFFll);
        SubClampU32(&gParty.gold, static_cast<uint32_t>(amount), 0);
    }
    return 0;
}

// The unit a \st knock-out lays down: the main actor's standing unit (the
// first of the party's units holding it) for -1, unit w - 1 otherwise; -1
// when there is none.
int KnockedOutUnit(const Run& run, int who) {
    if (who != -1) return who >= 1 && who <= kBattleUnitCount ? who - 1 : -1;
    const CharaRecord* rec = MainActorChara(run);
    if (!rec) return -1;
    // Only the party's unit slots are searched; a unit matches by the very record or by the same
    // nonzero serial.
    for (int u = 0; u < kPartySlotCount; ++u) {
        const CharaRecord* c = IsUnitSlotEmpty(u) ? nullptr : UnitChara(u);
        if (c && (c == rec || (rec->serial != 0 && c->serial == rec->serial))) return u;
    }
    return -1;
}

// The record a \st, \char_status or \if_scan acts on, with its roster
// index (-1 for a cast actor); null when the number names nobody.
CharaRecord* RecordOfWho(const Run& run, int who, int castBase, int* rosterIndex) {
    *rosterIndex = -1;
    if (who == -1) {
        const int main = MainActor(run);
        if (main < 0) return nullptr;
        *rosterIndex = main;
        return GetRosterChara(main);
    }
    if (who >= 1 && who <= 5) {
        if (who > PartySize()) return nullptr;
        *rosterIndex = static_cast<int>(GetPartyMember(who - 1));
        return GetPartyChara(who - 1);
    }
    // castBase shifts the cast numbers: 5 makes 6-10 the cast places 1-5 (\st, \if_scan), 10 makes
    // them 11-15 (\char_status). A party number past the party's size names nobody.
    if (who >= castBase + 1 && who <= castBase + 5) {
        CastActor* actor = CastEntry(run, who - castBase);
        return actor ? &actor->record : nullptr;
    }
    return nullptr;
}

// Changes the state of the character a \st names and answers its number, which Execute uses to
// rebuild the stage for a cast actor 6-10. For a roster character the side events holding an
// ailment on it are given up, and the types IsCharaType245 and IsCharaType380 are left untouched.
int HandleSt(Run& run, const ScriptCommandArgs& a) {
    const int who = static_cast<int>(a.value[0]);
    const int code = static_cast<int>(a.value[1]);
    int rosterIndex = -1;
    CharaRecord* target = RecordOfWho(run, who, 5, &rosterIndex);
    if (!target) return 0;
    if (rosterIndex >= 0) {
        AbandonSideEventsHoldingAilment(rosterIndex);
        if (IsCharaType245(target) || IsCharaType380(target)) return who;
    }
    LeU16* stats = target->curStats;
    const int maxHp = stats[STAT_MAX_HP], hp = stats[STAT_HP];
    const int maxMp = stats[STAT_MAX_MP], mp = stats[STAT_MP];
    // Code 0 passes an empty condition; codes 1-8 add condition bit code - 1, lasting four times
    // the place value and at least 1.
    if (code == 0) {
        AddCondition(target, 0, 0);
    } else if (code >= 1 && code <= 8) {
        AddCondition(target, static_cast<uint16_t>(1u << (code - 1)), std::max(1, 4 * run.placeValue));
    } else if (code == 9) {
        stats[STAT_HP] = static_cast<uint16_t>(std::max(maxHp / 10, 1));
    } else if (code == 10) {
        stats[STAT_HP] = static_cast<uint16_t>(std::min(maxHp, hp + std::max(maxHp / 10, 1)));
    } else if (code == 11) {
        stats[STAT_HP] = static_cast<uint16_t>(std::max(1, hp - std::max(hp / 10, 1)));
    } else if (code == 12) {
        stats[STAT_MP] = static_cast<uint16_t>(std::min(maxMp, mp + std::max(maxMp / 10, 1)));
    } else if (code == 13) {
        stats[STAT_MP] = static_cast<uint16_t>(std::max(0, mp - std::max(mp / 10, 1)));
    } else if (code == 14) {
        // The knocked-out character lies down on the scene's grid.
        const int unit = run.staged ? KnockedOutUnit(run, who) : -1;
        if (unit >= 0 && !IsUnitSlotEmpty(unit)) SetUnitCollapsedPose(unit);
        // A knock-out sets HP 0, the dead and dying conditions and a long sleep, then gives the
        // pose two frames.
        stats[STAT_HP] = 0;
        target->conditions = static_cast<uint16_t>(target->conditions | COND_DEAD | COND_DYING);
        AddCondition(target, COND_SLEEP, 1000);
        WaitFrames(2);
    }
    return who;
}

int HandleDe(Run& run, const ScriptCommandArgs& a) {
    // Changes the affinity between two characters (-1 the main actor, 1 to the party's size a
    // member) by the third argument held to ±1000 and leaves the resulting affinity in flag 8.
    // Either number naming nobody changes nothing.
    auto rosterOf = [&](int who) {
        if (who == -1) return MainActor(run);
        if (who < 1 || who > PartySize()) return -1;
        return static_cast<int>(GetPartyMember(who - 1));
    };
    const int first = rosterOf(static_cast<int>(a.value[0]));
    const int second = rosterOf(static_cast<int>(a.value[1]));
    if (first < 0 || second < 0) return 0;
    AdjustRosterAffinity(first, second, static_cast<int>(std::clamp<int64_t>(a.value[2], -1000, 1000)));
    SetFlag8(run, GetRosterAffinity(first, second));
    return 0;
}

// Writes a \lt letter into the letter book and shows it. The sender is a recorded cast actor
// ($c1-$c5 of a step), a member ($nm), any other variable by its expanded text, or the literal
// name ParseLetterArgs read. A record found for the sender gives the letter its speech style;
// without one the polite style is used.
int HandleLt(Run& run, const std::string& line) {
    ScriptMessageArgs args;
    if (!ParseLetterArgs(std::string_view(line).substr(3), *run.policy, &args, nullptr)) return 0;
    const std::string body = ExpandedText(run, args.message);
    int style = SPEECH_WATASHI_POLITE;
    std::string sender = args.senderName;
    CharaRecord made{};
    const CharaRecord* record = nullptr;
    // $cK(s) is actor K of step s: its stored persistent record when there is one, else for a
    // filled place a fresh character of the kind's type, made only for its speech style.
    if (args.sender >= VAR_C1 && args.sender <= VAR_C5) {
        const int s = args.senderValue, k = args.sender - VAR_C1 + 1;
        sender = RecordedActorName(*run.policy, run.slot, s, k);
        ScriptStep step;
        EventPeople* people = run.People();
        if (GetScriptStep(*run.policy, run.slot, s, &step) && people) {
            const EventActorEntry& castEntry = step.actors[k - 1];
            int stored = castEntry.kind == 12 ? FindPersistentActor(*run.policy, run.slot, castEntry.a, castEntry.b)
                                         : FindPersistentActor(*run.policy, run.slot, s, k);
            if (stored >= 0) {
                record = &people->actors[stored].record;
            } else if (castEntry.kind != 0 && castEntry.kind != 255) {
                const int type = castEntry.kind == 1 ? castEntry.a : castEntry.kind <= 10 ? 352 : 151;
                CreateChara(type, 0, &made, 0, 0);
                record = &made;
            }
        }
    } else if (args.sender == VAR_NM) {
        // $nm(m): 0 the joiner, -1 the main actor, else member m capped to the party's size; the
        // sender's name is the record's, empty without one.
        const int m = args.senderValue;
        EventPeople* people = run.People();
        if (m == 0) {
            if (people && people->joinerFlag != -1) record = &people->joiner;
        } else if (m == -1) {
            record = MainActorChara(run);
        } else if (PartySize() > 0) {
            record = GetPartyChara(std::min(m, PartySize()) - 1);
        }
        sender = record ? NameOf(*record) : std::string();
    } else if (args.sender != VAR_NONE) {
        // Any other variable names the sender by its text.
        const std::string_view text = std::string_view(line).substr(4);
        size_t length = 0;
        MatchScriptVariable(*run.policy, text, &length);
        int32_t value = 0;
        size_t consumed = 0;
        CheckVariableArgument(*run.policy, args.sender, text.substr(length), &value, &consumed, nullptr);
        sender = ExpandedText(run, std::string(text.substr(0, length + consumed)) + ")");
    }
    if (record) style = GetSpeechStyle(record);
    const std::string leader = SpeechTextForStyle(style, "⑳");
    const std::string address = SpeechTextForStyle(style, "⑥");
    const std::string text = SpeechTextForStyle(style, body.c_str());
    // From the sender, to the leader as the sender calls the leader: the
    // letters the characters write after a rest are addressed the same way.
    const int id = CreateLetter(0, sender, leader, address, text);
    if (id < 0) {  // the book writes no more letters: none to keep or show
        FreeSpeechText();
        return 0;
    }
    KeepLetter(id);
    if (LetterRecord* letter = FindLetter(id)) {
        // The delivery date is the date of the game clock at the moment of writing.
        int32_t day = 0, month = 0, year = 0;
        LetterDateOf(static_cast<uint32_t>(gGame.clock), &day, &month, &year);
        letter->deliveryDay = day;
        letter->deliveryMonth = month;
        letter->deliveryYear = year;
    }
    FreeSpeechText();
    ShowLetterDialog(id);
    WaitFrames(1);
    return 0;
}

// A measure 1-18 of a character, by \char_status's codes (scenario's
// \if_scan: 4 and 5 are the maxima). False for another code.
bool Measure(const CharaRecord& rec, int what, bool maxima, int64_t* out) {
    // Codes 4-10 divide a stat by the level, at least 1: strength 45 at level 4 reads 11. With
    // maxima, codes 4 and 5 read max HP and max MP; codes 11-17 read the current stat undivided.
    const int level = std::max<int>(1, rec.templ.level);
    static const StatIndex kStats[7] = {STAT_HP, STAT_MP, STAT_INTELLIGENCE, STAT_STRENGTH,
                                        STAT_CHARM, STAT_AGILITY, STAT_DEXTERITY};
    if (what == 1) *out = rec.templ.gender;
    else if (what == 2) *out = rec.templ.family;
    else if (what == 3) *out = rec.age;
    else if (what >= 4 && what <= 10) {
        StatIndex stat = kStats[what - 4];
        if (maxima && stat == STAT_HP) stat = STAT_MAX_HP;
        if (maxima && stat == STAT_MP) stat = STAT_MAX_MP;
        *out = rec.curStats[stat] / level;
    } else if (what >= 11 && what <= 17) {
        *out = rec.curStats[kStats[what - 11]];
    } else if (what == 18) {
        *out = rec.templ.level;
    } else {
        return false;
    }
    return true;
}

// Stores a measure of a character in a flag: the first argument names the flag, the second the
// character (cast places 11-15), the third the measure code. Nobody named or an unknown code
// leaves the flag as it is.
int HandleCharStatus(Run& run, const ScriptCommandArgs& a) {
    int rosterIndex = -1;
    const CharaRecord* rec = RecordOfWho(run, static_cast<int>(a.value[1]), 10, &rosterIndex);
    int64_t value = 0;
    if (!rec || !Measure(*rec, static_cast<int>(a.value[2]), false, &value)) return 0;
    SetScriptFlagNumbered(*run.policy, run.slot, static_cast<int32_t>(a.value[0]), static_cast<int32_t>(value));
    return 0;
}

// \fset, \fadd, \fsub, \fmul and \fdiv on one flag; a flag outside its bank is not touched. The
// 64-bit result is cut to its low 32 bits, so 2^31 stored reads back as -2^31.
int HandleFlagMath(Run& run, ScriptCommand command, const ScriptCommandArgs& a) {
    const int32_t flag = static_cast<int32_t>(a.value[0]);
    const int64_t x = a.value[1];
    int32_t old = 0;
    if (!GetScriptFlagNumbered(*run.policy, run.slot, flag, &old)) return 0;
    int64_t value = old;
    switch (command) {
    case CMD_FSET: value = x; break;
    case CMD_FADD: value = int64_t{old} + x; break;
    case CMD_FSUB: value = int64_t{old} - x; break;
    case CMD_FMUL: value = int64_t{old} * x; break;
    case CMD_FDIV: {
        const int64_t d = x;
        if (d == 0) return 0;  // the flag stays as it is
        // \fdiv adds one to the truncated quotient whenever a remainder is left: 7/2 gives 4, -7/2
        // gives -2, 6/2 gives 3; a zero flag stays 0.
        if (old == 0) {
            value = 0;
        } else {
            value = old / d;
            if (old % d != 0) value += 1;
        }
        break;
    }
    default: return 0;
    }
    SetScriptFlagNumbered(*run.policy, run.slot, flag, static_cast<int32_t>(static_cast<uint32_t>(value)));
    return 0;
}

int HandleIf(Run& run, const ScriptCommandArgs& a) {
    // Jumps to the label of the true or the false branch; a label not found answers 0, and the
    // loop goes on to the next line.
    const bool truth = CompareScriptValues(a.value[0], static_cast<int>(a.value[1]), a.value[2]);
    return FindScriptLabel(run.r->lines, truth ? a.text[3] : a.text[4]);
}

// Tests the party and stores the answer in the named flag and in flag 8. The arguments are the
// flag, a measure code (19 and 20 look for who holds an item), who (0 any member, -1 the main
// actor, 1-5 a member), an operator and the wanted value. A who past the party's size clears both
// flags.
int HandleIfScan(Run& run, const ScriptCommandArgs& a) {
    const int32_t flag = static_cast<int32_t>(a.value[0]);
    const int what = static_cast<int>(a.value[1]);
    const int who = static_cast<int>(a.value[2]);
    const int op = static_cast<int>(a.value[3]);
    const int64_t wanted = a.value[4];
    auto set = [&](int32_t f, int32_t eight) {
        SetScriptFlagNumbered(*run.policy, run.slot, flag, f);
        SetFlag8(run, eight);
    };
    const int size = PartySize();
    if (who > size) {
        set(0, 0);
        return 0;
    }
    // Codes 19 and 20 take wanted as the thing's number. For who 0, a holder 1-5 gives flag 1 and
    // flag 8 the holder, holder 0 gives flag 1 and flag 8 10, a holder above 5 gives both 0; for a
    // member or the main actor both are 1 only when that one holds it.
    if (what == 19 || what == 20) {
        const int holder = FindItemHolder(static_cast<int>(std::clamp<int64_t>(wanted, -1, 0xFFFF)), what == 19);
        if (who == 0) set(holder <= 5 ? 1 : 0, holder == 0 ? 10 : holder <= 5 ? holder : 0);
        else if (who >= 1) set(holder == who, holder == who);
        else if (who == -1) {
            const int slot = PartySlotOf(MainActor(run));
            const int same = slot >= 0 && holder == slot + 1;
            set(same, same);
        }
        return 0;
    }
    // A scenario compares the maxima for codes 4 and 5, a side script the current HP and MP.
    const bool maxima = run.Scenario();
    int64_t measure = 0;
    if (who == -1 || (who >= 1 && who <= 5)) {
        int rosterIndex = -1;
        const CharaRecord* rec = RecordOfWho(run, who, 5, &rosterIndex);
        if (!rec || !Measure(*rec, what, maxima, &measure)) return 0;
        const int truth = CompareScriptValues(measure, op, wanted) ? 1 : 0;
        set(truth, truth);
    } else if (who == 0) {
        // For who 0 the first member that passes sets flag 1 and flag 8 its 1-based number; an
        // unknown code returns with both flags unchanged, checked on an empty record when the
        // party is empty.
        for (int m = 0; m < size; ++m) {
            if (!Measure(*GetPartyChara(m), what, maxima, &measure)) return 0;
            if (CompareScriptValues(measure, op, wanted)) {
                set(1, m + 1);
                return 0;
            }
        }
        if (size == 0 && !Measure(CharaRecord{}, what, maxima, &measure)) return 0;
        set(0, 0);
    }
    return 0;
}

int HandleEf(Run& run, const ScriptCommandArgs& a) {
    // Plays the effect the first argument names between the units the second and third arguments
    // name; an effect without an action code does nothing.
    const int code = EffectActionCode(static_cast<int>(a.value[0]));
    // Effects play between the units of a staged scene; over a facility
    // there is no grid to play them on.
    if (code < 0 || !run.staged) return 0;
    const CharaRecord* actor = MainActorChara(run);
    PlayScriptEffect(code, ScriptEffectUnit(static_cast<int>(a.value[1]), actor),
                     ScriptEffectUnit(static_cast<int>(a.value[2]), actor));
    return 0;
}

int HandleEset(Run& run, const ScriptCommandArgs& a) {
    // Side only: queues side event n and gives the slot one more draw credit; a scenario or an
    // event number out of range does nothing.
    if (run.Scenario()) return 0;
    const int64_t event = a.value[0];
    if (event < 0 || event >= kSideEventCount) return 0;
    gPendingSideEvent = static_cast<int32_t>(event);
    gSideEventSlots[run.slot].drawCredit = gSideEventSlots[run.slot].drawCredit + 1;
    return 0;
}

int HandleSestart(const ScriptCommandArgs& a) {
    // Plays sound n - 1 for n 1-95 and holds the script until it has finished, at most
    // kSoundWaitLimit frames.
    const int64_t sound = a.value[0] - 1;
    if (sound < 0 || sound > 94) return 0;
    int handle = 0;
    if (!StartSound(static_cast<int>(sound), &handle, -1)) return 0;
    for (int frame = 0; frame < kSoundWaitLimit && !IsSoundFinished(handle); ++frame) WaitFrames(1);
    return 0;
}

// Offers 2-4 buttons and jumps to the chosen one's label. The arguments after the count pair up:
// text[2k-1] is choice k's text, text[2k] its label. The buttons share one row at their count's x
// positions, at 615 for the low windows, else 463. The wait has no limit: it polls every frame
// until a choice 1..count comes.
int HandleSelect(Run& run, const ScriptCommandArgs& a) {
    const int count = static_cast<int>(a.value[0]);
    if (count < 2 || count > 4) return 0;
    static const int kXs[3][4] = {{350, 550, 0, 0}, {240, 440, 640, 0}, {120, 320, 520, 720}};
    static const char* const kKeys[3] = {"12", "123", "1234"};
    MenuLayout layout;
    for (MenuPos& pos : layout.pos) pos = {-1, -1};
    const char* labels[kMenuSlotCount] = {"", "", "", "", "", "", "", "", "", ""};
    const int y = run.low ? 615 : 463;
    for (int k = 1; k <= count; ++k) {
        layout.pos[k] = {kXs[count - 2][k - 1], y};
        labels[k] = a.text[2 * k - 1].c_str();
    }
    const char* keys = kKeys[count - 2];
    Sprite** buttons = nullptr;
    CreateButtonArrayEx(&buttons, keys, &layout, labels, 1000, 46, 6);
    int choice = 0;
    for (;;) {
        const int hovered = PollMenuHover(keys, &layout, labels, nullptr, 0);
        choice = DecodeMenuChoice(keys, hovered, 0, 0);
        if (choice >= 1 && choice <= count) break;
        WaitFrames(1);
    }
    DestroyButtonArray(&buttons);
    ClearMenuHover();
    CloseMessage(run);
    return FindScriptLabel(run.r->lines, a.text[2 * choice]);
}

// --- The scenario's own commands -------------------------------------------------------

std::string DungeonHereName() {
    // The name of the dungeon the party is in, empty outside one.
    const int dungeon = gFieldState.dungeonIndex;
    return GetDungeonRecord(dungeon) ? std::string(DungeonName(dungeon)) : std::string();
}

// Takes story character d out of the party, never its last member, then reclaims its quest item
// and strips its roster entry. On a stage the director first gets \ch_prm with subcommand 1 and
// the slot; the slot is then looked up again, and the member removed only if still in the party.
void LeaveParty(Run& run, int d) {
    const int slot = PartySlotOf(d);
    // A party always keeps a member.
    if (slot < 0 || PartySize() <= 1) return;
    if (run.staged) {
        run.Scene().subCommand = 1;
        DirectorHandshake(run, CMD_CH_PRM, slot);
    }
    const int now = PartySlotOf(d);
    if (now >= 0) RemovePartyMember(now);
    ReclaimQuestItem(GetRosterChara(d));
    StripRosterEntry(d, 1);
}

// Changes a story character's standing (first argument a code 0-12, second a change 0-14) by
// setting its roster state and substate; some changes also take it out of the party or write a
// chronicle entry. The enemy the chronicle names is roster character 1, and form is 1 for roster
// indexes 7 and 8.
int HandleChPrm(Run& run, const ScriptCommandArgs& a) {
    const int d = StoryRosterIndex(static_cast<int>(a.value[0]));
    const int change = static_cast<int>(a.value[1]);
    if (d < 0 || change < 0 || change > 14) return 0;
    // Reset to -1 for this command; LeaveParty and change 7 set 1 or 3 just before their
    // handshakes.
    run.Scene().subCommand = -1;
    RosterEntry* entry = GetRosterEntry(d);
    const std::string name = NameOf(entry->chara);
    const std::string enemy = NameOf(*GetRosterChara(1));
    const int form = d == 7 || d == 8 ? 1 : 0;
    auto setState = [&](int state, int sub) {
        entry->state = static_cast<uint8_t>(state);
        entry->subState = static_cast<uint8_t>(sub);
    };
    // Changes 9-14 only set a state pair: change 9 gives state 4 with substate 5, change 10 state
    // 4 with substate 14.
    static const int kLaterStates[6][2] = {{4, 5}, {4, 14}, {4, 6}, {4, 7}, {4, 8}, {4, 9}};
    switch (change) {
    case 0: setState(5, 0); break;
    case 1: setState(1, 1); LeaveParty(run, d); break;
    case 2:
        setState(1, 13);
        if (d == 4 || d == 5 || d == 7 || d == 8 || d == 9) ChronicleSacrifice(name.c_str(), form);
        LeaveParty(run, d);
        break;
    case 3: {
        // A death during a story-group battle is told as a scheme (substate 12), otherwise
        // substate 11.
        const bool scheme = run.Scene().battleKind == BATTLE_STORY_GROUP;
        setState(1, scheme ? 12 : 11);
        if (scheme && d >= 3 && d <= 9) {
            if (d == 3 || d == 6) ChronicleDiedInConfusion(enemy.c_str(), name.c_str());
            else ChronicleDiedByScheme(enemy.c_str(), name.c_str(), form);
        }
        LeaveParty(run, d);
        break;
    }
    case 4: setState(6, 10); LeaveParty(run, d); break;
    case 5: setState(2, 2); break;
    case 6: setState(3, 3); break;
    // Change 7 goes by the current substate: 3 activates the pending character, after a handshake
    // with subcommand 3 on a stage, only while it is in the party; 2 marks a found captive, who
    // joins the party or, with a full party, gets a roster reference; any other sets state 4 with
    // substate 4.
    case 7: {
        const int sub = entry->subState;
        if (sub == 3) {
            const int slot = PartySlotOf(d);
            if (slot >= 0) {
                if (run.staged) {
                    run.Scene().subCommand = 3;
                    DirectorHandshake(run, CMD_CH_PRM, slot);
                }
                ActivatePendingRoster(d);
            }
        } else if (sub == 2) {
            if (d == 4 || d == 5 || d == 7 || d == 8 || d == 9)
                ChronicleCaptiveFound(DungeonHereName().c_str(), name.c_str(), form);
            if (PartySize() >= kPartySlotCount) RegisterRosterRef(d);
            else if (PartySlotOf(d) < 0) AddPartyMember(PartySize(), d);
            ClearRosterLocation(d);
            ActivateWaitingRoster(d);
        } else {
            if (run.Scene().battleKind == BATTLE_STORY_GROUP && (d == 4 || d == 5 || d == 7 || d == 8 || d == 9))
                ChronicleRescued(name.c_str(), form);
            setState(4, 4);
        }
        break;
    }
    case 8: setState(7, 4); break;
    default: setState(kLaterStates[change - 9][0], kLaterStates[change - 9][1]); break;
    }
    return 0;
}

int HandleWarp(Run& run, const ScriptCommandArgs& a) {
    // Sets the party down at the link position of the world pair code (0-11) and leaves request
    // 200 + the first world on the slot; a code or a link that cannot be found does nothing.
    int worldA = 0, worldB = 0;
    if (!WorldPair(static_cast<int>(a.value[0]), &worldA, &worldB)) return 0;
    int x = 0, y = 0;
    if (!FindWorldLinkPosition(worldB + 1, worldA + 1, 1, &x, &y)) return 0;
    gFieldState.overlandX = x;
    gFieldState.overlandY = y;
    gEventSlots[run.slot].request = 200 + worldA;
    return 0;
}

int HandleEvidence(Run& run, ScriptCommand command, const ScriptCommandArgs& a) {
    // Evidence n (1..kEvidenceStateCount): \evi_get sets its state 1, \evi_los 2, and \evi_chk
    // puts 1 in flag 8 when the state is 1, else 0. Getting the evidence named 王家の護符 also writes a
    // chronicle entry with the dungeon the party is in.
    const int64_t n = a.value[0];
    if (n < 1 || n > kEvidenceStateCount) return 0;
    int32_t& state = gEvidenceStates[n - 1];
    if (command == CMD_EVI_GET) {
        state = 1;
        const std::vector<SinaEvidence>& names = gScenarioSummary.evidence;
        if (static_cast<size_t>(n) <= names.size() &&
            Cp932FieldText(names[static_cast<size_t>(n - 1)].name, kEvidenceNameSize) == "王家の護符")
            ChronicleRoyalAmulet(DungeonHereName().c_str());
    } else if (command == CMD_EVI_LOS) {
        state = 2;
    } else {
        SetFlag8(run, state == 1 ? 1 : 0);
    }
    return 0;
}

int HandleTown(ScriptCommand command, const ScriptCommandArgs& a) {
    // World 1..kWorldSlotCount and area 1-5 name a town; \twn_rin rewrites it on the map with 1,
    // \twn_rvl with 0 plus a chronicle entry of its revival.
    const int64_t world = a.value[0], area = a.value[1];
    if (world < 1 || world > kWorldSlotCount || area < 1 || area > 5) return 0;
    const int town = TownIndexByWorldNumber(static_cast<int>(world), static_cast<int>(area));
    if (town < 0 || !GetTownRecord(town)) return 0;
    if (command == CMD_TWN_RIN) {
        RewriteTownOnMap(town, 1);
    } else {
        RewriteTownOnMap(town, 0);
        ChronicleTownRevived(std::string(TownName(town)).c_str());
    }
    return 0;
}

int HandleOpenLink(ScriptCommand command, const ScriptCommandArgs& a) {
    // Opens a passage between the pair's worlds by its command (mountain pass, gate, marked link,
    // inner link) and chronicles it with kind 2, 3, 5 or 4.
    int worldA = 0, worldB = 0;
    if (!WorldPair(static_cast<int>(a.value[0]), &worldA, &worldB)) return 0;
    int kind = 0;
    switch (command) {
    case CMD_EAP_MNT: SetMountainPassClosed(worldA + 1, worldB + 1, 0); kind = 2; break;
    case CMD_EAP_BRC: SetGateClosed(worldA + 1, worldB + 1, 0); kind = 3; break;
    case CMD_EAP_BRG: SetMarkedLinkOpen(worldA + 1, worldB + 1, 1); kind = 5; break;
    default: SetInnerLinkOpen(worldA + 1, worldB + 1, 1); kind = 4; break;
    }
    const std::string nameA(Cp932FieldText(WorldMapSlotRecord(worldA).mapName, kWorldNameSize));
    const std::string nameB(Cp932FieldText(WorldMapSlotRecord(worldB).mapName, kWorldNameSize));
    ChroniclePassage(nameA.c_str(), nameB.c_str(), kind);
    return 0;
}

// Sets a base stat: the first argument is the value held to 0..kStatCap, the second who (-1 main
// actor, 1-5 a member, 6-10 member who - 6 of the scene's group), the third the stat 0-6. Max HP
// and max MP also set the base HP and MP. Any record found is recalculated and fully restored,
// even for a stat outside 0-6, and a group member's record is then copied to cast place who - 5.
int HandlePrmSet(Run& run, const ScriptCommandArgs& a) {
    const int who = static_cast<int>(a.value[1]);
    const int what = static_cast<int>(a.value[2]);
    const uint16_t value = static_cast<uint16_t>(std::clamp<int64_t>(a.value[0], 0, kStatCap));
    CharaRecord* rec = nullptr;
    if (who == -1) {
        rec = MainActorChara(run);
    } else if (who >= 1 && who <= 5) {
        if (who <= PartySize()) rec = GetPartyChara(who - 1);
    } else if (who >= 6 && who <= 10) {
        EnemyGroup* group = CurrentGroup();
        if (group && static_cast<uint32_t>(who - 6) < std::min<uint32_t>(group->memberCount, kEnemyGroupMembers))
            rec = &group->members[who - 6];
    }
    if (!rec) return 0;
    static const StatIndex kStats[7] = {STAT_MAX_HP, STAT_MAX_MP, STAT_INTELLIGENCE, STAT_STRENGTH,
                                        STAT_CHARM, STAT_AGILITY, STAT_DEXTERITY};
    if (what >= 0 && what <= 6) {
        rec->baseStats[kStats[what]] = value;
        if (what == 0) rec->baseStats[STAT_HP] = value;
        if (what == 1) rec->baseStats[STAT_MP] = value;
    }
    RecalcCharaKeepHpMp(rec);
    RestoreCharaFully(rec);
    if (who >= 6)
        if (CastActor* actor = CastEntry(run, who - 5)) actor->record = *rec;
    return 0;
}

// Asks another scenario slot to run a step by setting its request to 100 + step. \ms_ev always
// targets slot 8 with its first argument as the step; \ap_ev takes k 1-4 to slots 0-3 and \ac_ev
// to slots 4-7, and any other k in 0..kScenarioEventSlots - 1 is the slot itself. \ac_ev(2,5) sets
// slot 5 to 105. The step must be 1-99 and within the slot's steps.
int HandleSlotJump(ScriptCommand command, const ScriptCommandArgs& a) {
    int target = -1;
    int64_t step = a.value[0];
    if (command == CMD_MS_EV) {
        target = 8;
    } else {
        const int64_t k = a.value[0];
        step = a.value[1];
        if (k >= 1 && k <= 4) target = static_cast<int>(command == CMD_AP_EV ? k - 1 : k + 3);
        else if (k >= 0 && k < kScenarioEventSlots) target = static_cast<int>(k);
    }
    if (target < 0 || step < 1 || step >= 100 || step > ScriptStepCount(kEventScriptPolicy, target)) return 0;
    gEventSlots[target].request = static_cast<int32_t>(100 + step);
    return 0;
}

// --- The command loop --------------------------------------------------------------------

// The handler of a command; the result-setting commands answer their
// result, the jumps a line (0 none).
int Execute(Run& run, ScriptCommand command) {
    // \ms and \lt parse their own argument shapes from the whole line; every other command goes
    // through the table's argument kinds, and a line whose arguments do not open with '(' does
    // nothing.
    const std::string& line = run.r->lines.CurrentLine();
    if (command == CMD_MS) return HandleMs(run, line);
    if (command == CMD_LT) return HandleLt(run, line);
    ScriptCommandArgs a;
    if (!ParseScriptCommandArgs(*run.policy, run.slot, command, line, &a)) return 0;
    switch (command) {
    case CMD_WK: return HandleWk(run);
    case CMD_YN: return HandleYn(run, a);
    case CMD_BT: return HandleBt(run, a);
    case CMD_PT: return HandlePt(run, a);
    case CMD_NP: return HandleNp(run, a);
    case CMD_BY: return HandleBy(run, a);
    case CMD_RE: return HandleRe(run, a);
    case CMD_CB: return HandleCb(run);
    case CMD_GT: return HandleGt(run, a);
    case CMD_LO: return HandleLo(run, a);
    case CMD_ST: {
        const int who = HandleSt(run, a);
        // A \st on cast actor 6-10 on a stage rebuilds the group from the changed cast and asks
        // the director to redeploy it, with command word -1 and busy 0.
        if (who >= 6 && who <= 10 && run.staged) {
            RebuildSceneCast(run);
            run.Scene().commandWord = -1;
            run.Scene().busy = 0;
            RequestCastRedeploy();
            WaitFrames(1);
            // The first command after a battle: its rebuild is awaited here.
            if (run.Scene().rebuild == 1) WaitForDirectorAnswer(run.Scene());
        }
        return 0;
    }
    case CMD_DE: return HandleDe(run, a);
    case CMD_EV:
        // \ev ends the script: the cursor goes past the last line, and its argument becomes the
        // result.
        run.r->lines.JumpToEnd();
        return static_cast<int>(a.value[0]);
    case CMD_CHAR_STATUS: return HandleCharStatus(run, a);
    case CMD_FSET:
    case CMD_FADD:
    case CMD_FSUB:
    case CMD_FMUL:
    case CMD_FDIV: return HandleFlagMath(run, command, a);
    case CMD_IF: return HandleIf(run, a);
    case CMD_IF_SCAN: return HandleIfScan(run, a);
    case CMD_EF: return HandleEf(run, a);
    case CMD_ESET: return HandleEset(run, a);
    case CMD_SESTART: return HandleSestart(a);
    case CMD_GOTO: return FindScriptLabel(run.r->lines, a.text[0]);
    case CMD_SELECT: return HandleSelect(run, a);
    case CMD_CH_PRM: return HandleChPrm(run, a);
    case CMD_WARP: return HandleWarp(run, a);
    case CMD_EVI_GET:
    case CMD_EVI_LOS:
    case CMD_EVI_CHK: return HandleEvidence(run, command, a);
    case CMD_TWN_RIN:
    case CMD_TWN_RVL: return HandleTown(command, a);
    case CMD_EAP_MNT:
    case CMD_EAP_BRC:
    case CMD_EAP_BRG:
    case CMD_EAP_SHR: return HandleOpenLink(command, a);
    case CMD_EPI_MSG: gEpilogueTextNumber = static_cast<uint8_t>(a.value[0] - 1); return 0;
    case CMD_PRM_SET: return HandlePrmSet(run, a);
    case CMD_AP_EV:
    case CMD_AC_EV:
    case CMD_MS_EV: return HandleSlotJump(command, a);
    default: return 0;
    }
}

// The commands whose answer replaces run.result, and those whose answer is a line to jump to.
bool SetsResult(ScriptCommand c) { return c == CMD_YN || c == CMD_BT || c == CMD_PT || c == CMD_GT || c == CMD_EV; }
bool IsJump(ScriptCommand c) { return c == CMD_IF || c == CMD_GOTO || c == CMD_SELECT; }

// Walks the lines from the cursor; each known command sets the scene's command word and runs, and
// \fn stops with result 0. After a line the loop stops when the result is 0 or -1 or the cursor
// cannot advance. A jump answer above 0 moves the cursor there, while 0 goes on to the next line.
// Commands outside the policy's count, such as scenario commands in a side script or unknown
// lines, are passed over.
void CommandLoop(Run& run) {
    ScriptLines& lines = run.r->lines;
    for (int i = 0; i < lines.Count();) {
        const ScriptCommand command = lines.CurrentCommand();
        if (command >= 0 && command < run.policy->commandCount) {
            run.Scene().commandWord = command;
            if (command == CMD_FN) {
                run.result = 0;
                return;
            }
            const int answer = Execute(run, command);
            if (SetsResult(command)) run.result = answer;
            if (IsJump(command) && answer > 0) {
                // The count restarts in each new frame, so only more than kJumpLimit jumps within
                // one frame stop the script; the result is left as it stands.
                if (CurrentFrame() != run.jumpFrame) {
                    run.jumpFrame = CurrentFrame();
                    run.jumps = 0;
                }
                if (++run.jumps > kJumpLimit) {
                    std::fprintf(stderr, "vm5: an event script jumps in a loop; it is stopped at line %d\n",
                                 lines.Current() + 1);
                    return;
                }
                lines.SetLine(answer);
                i = answer;
                continue;
            }
        }
        if (run.result == 0 || run.result == -1) return;
        if (!lines.Advance()) return;
        ++i;
    }
}

bool IsFacilityOccurrence(const ScriptPolicy& policy, int occurrence) {
    // Occurrences 5-10, 12-17, 19 and the policy's own facility occurrence run over a facility,
    // with no stage and no director.
    return (occurrence >= 5 && occurrence <= 10) || (occurrence >= 12 && occurrence <= 17) || occurrence == 19 ||
           occurrence == policy.facilityOccurrence;
}

// Runs one step from its slot's cursor: finds the step and its script, loads the lines, decides
// stage or facility, starts or continues the scene, runs the loop, then ends the scene or keeps it
// for a linked next step. Answers the step's result, or 0 when the slot, step or script is missing
// or a fresh script opens with \fn.
int RunStep(Run& run) {
    run.speaker = ScriptSpeaker{};
    ScriptRunnerState& r = *run.r;
    // A side run resets the request at once; a scenario run only once its script has loaded,
    // further down.
    if (!run.Scenario()) FillRequestMinusOne(&r.scene);
    // The step's script and where it happens.
    ScriptStep step;
    const std::string* text;
    int cursorStep = -1;
    if (run.Scenario()) {
        if (run.slot < 0 || run.slot >= kScenarioEventSlots) return 0;
        const EventCursor& c = run.which == 1 ? gEventSlots[run.slot].cursor : gEventSlots[run.slot].previous;
        cursorStep = c.step;
        run.occurrence = c.occurrence;
        // The scenario's area numbers run on across worlds: world 2, area 3 gives 8.
        run.area = c.world * 5 + c.area - 5;
    } else {
        if (run.slot < 0 || run.slot >= kSideEventSlots) return 0;
        const SideStepCursor& c = run.which == 1 ? gSideEventSlots[run.slot].cursor : gSideEventSlots[run.slot].previous;
        cursorStep = c.step;
        run.occurrence = c.occurrence;
        run.area = c.area;
    }
    if (!GetScriptStep(*run.policy, run.slot, cursorStep, &step)) return 0;
    run.step = cursorStep;
    text = run.which == 1 ? step.script1 : step.script2;
    run.placeValue = FindMapPlaceValue(run.area);
    if (!text || !r.lines.Load(*text, *run.policy)) return 0;
    // A scene saved by the linked step before this one is taken over, to be restored when this
    // step ends its scene.
    if (r.savedScene != -1) {
        run.sceneToRestore = r.savedScene;
        r.savedScene = -1;
    }
    const ScriptCommand first = r.lines.Command(0);
    // A script that opens with \fn is skipped outright unless it continues a scene.
    if (run.resume == 0 && first == CMD_FN) return 0;
    if (IsFacilityOccurrence(*run.policy, run.occurrence)) {
        run.staged = 0;
        run.low = 0;
        if ((run.occurrence == 5 && GetShopOpenState() != 1) || (run.occurrence == 7 && GetTavernOpenState() != 1)) {
            run.occurrence = kClosedFacility;
            run.low = 1;
        }
    } else {
        run.staged = 1;
        run.low = 1;
    }
    if (run.Scenario()) FillRequestMinusOne(&r.scene);
    r.scene.experienceTotal = r.scene.goldTotal = r.scene.turnsTotal = 0;
    r.scene.keyFlag = 0;
    if (run.staged) {
        // On a stage the joiner stays in the cast when the script opens with \cb, or when a joiner
        // place stands where the step has a kind-12 reference.
        run.keepJoiner = first == CMD_CB ? 1 : 0;
        for (int i = 1; i <= kCastSize && !run.keepJoiner; ++i) {
            const CastActor* actor = CastEntry(run, i);
            if (actor && actor->kind == 13 && step.actors[i - 1].kind == 12) run.keepJoiner = 1;
        }
        bool fresh = run.resume == 0;
        if (!fresh) {
            r.scene = r.sceneSaved;
            // A continued scene that ended in a battle, or whose director no
            // longer runs (a game loaded between the two steps), starts anew.
            if (r.scene.commandWord == CMD_BT || !IsFieldSceneDirectorRunning()) {
                FillRequestMinusOne(&r.scene);
                fresh = true;
            }
        }
        if (fresh) {
            BuildSceneCast(run);
            run.sceneToRestore = StartScene(run, -1);
        } else {
            // A continued scene carries its cells over from the previous step, then rebuilds its
            // group and asks the director to redeploy.
            const int previous = run.Scenario() ? static_cast<int>(gEventSlots[run.slot].previous.step)
                                                : static_cast<int>(gSideEventSlots[run.slot].previous.step);
            MatchCastToScene(run, previous);
            RebuildSceneCast(run);
            r.scene.commandWord = -1;
            r.scene.busy = 0;
            RequestCastRedeploy();
        }
        WaitFrames(1);
    }
    // Event music starts unless the script opens with \bt or it is scenario occurrence 38.
    const bool music = first != CMD_BT && !(run.Scenario() && run.occurrence == 38);
    if (music) StartSound(kEventMusic, nullptr, 0);
    CommandLoop(run);
    r.lines.Unload();
    // A message the script left open goes with it, unless the scene goes on
    // into a linked step (below), whose script may still close it.
    if (!run.staged) {
        if (r.message.keepOpen) CloseMessage(run);
        return run.result;
    }
    // A result naming a linked step whose first script is more than a lone \fn keeps the stage:
    // the request is saved for that step and the scene to restore handed on, except that a last
    // \bt ends the scene now.
    if (run.result != 0 && run.result != -1) {
        ScriptStep next;
        const bool linked = GetScriptStep(*run.policy, run.slot, run.result, &next) && IsLinkedStep(next) &&
                            !(next.script1 && (run.Scenario() ? IsEventScriptOnlyEnd(run.slot, *next.script1)
                                                              : IsScriptOnlyEnd(*next.script1)));
        if (linked) {
            if (r.scene.commandWord == CMD_BT) {
                EndScene(run, run.sceneToRestore);
                r.savedScene = -1;
            } else {
                r.savedScene = run.sceneToRestore;
            }
            r.sceneSaved = r.scene;
            return run.result;
        }
    }
    // Otherwise the message closes, the scene ends and every sound stops.
    if (r.message.keepOpen) CloseMessage(run);
    EndScene(run, run.sceneToRestore);
    r.savedScene = -1;
    StopAllSounds();
    return run.result;
}

}  // namespace

int AskEventMember(int reason, int flag, int lowWindow, const CharaRecord* speaker, int* out, int* out2) {
    // The question stands where the step's other prompts and buttons do: in
    // the middle over a facility (the castle's audience), where the lower
    // line would cover the party bar's stats.
    return RecruitCharacterFlow(reason, flag, lowWindow, speaker, out, out2);
}

// Opens the sort screen until the bag has room below kBagFullCount: state 1 waits for the player's
// choice, giveUp 1 answers 0 and puts the scene back, state 2 is the sorting with the field view
// hidden. Answers 1 once there is room, at once when there already is.
int MakeRoomForRewardItems(int reason, int lowWindow) {
    (void)reason;
    (void)lowWindow;
    while (BeginBagList() > kBagFullCount - 1) {
        const int32_t scene = gCurrentScene;
        SortItemsRequest sort{};
        sort.one = 1;
        sort.state = 1;
        StartSortItemsScreen(&sort);
        while (sort.state == 1) WaitFrames(1);
        if (sort.giveUp == 1) {
            gCurrentScene = scene;
            return 0;
        }
        gCurrentScene = SCENE_SUBSCREEN;
        HideFieldView();
        while (sort.state == 2) WaitFrames(1);
        ShowFieldView();
        gCurrentScene = scene;
    }
    return 1;
}

// The side entry point; note its arguments come in another order than RunEventStep's.
int RunSideEventStep(SideEventCast* cast, int slot, int which, int resume) {
    Run run;
    run.r = &gSideScriptRunner;
    run.policy = &kSideScriptPolicy;
    run.slot = slot;
    run.cast = cast;
    run.which = which;
    run.resume = resume;
    return RunStep(run);
}

int RunEventStep(int which, int slot, SideEventCast* cast, int resume) {
    Run run;
    run.r = &gEventScriptRunner;
    run.policy = &kEventScriptPolicy;
    run.slot = slot;
    run.cast = cast;
    run.which = which;
    run.resume = resume;
    return RunStep(run);
}

namespace {

// 1 only for a script of exactly one line reading \fn byte for byte; \fn() or a second line makes
// it 0.
int OnlyEnd(const ScriptPolicy& policy, std::string_view text) {
    ScriptLines lines;
    return lines.Load(text, policy) && lines.Count() == 1 && lines.Line(0) == "\\fn" ? 1 : 0;
}

// Whether the first line of the loaded script is \cb; an empty script gives 0.
int StartsWithComeBack(const ScriptPolicy& policy, std::string_view text) {
    ScriptLines lines;
    return lines.Load(text, policy) && lines.Command(0) == CMD_CB ? 1 : 0;
}

}  // namespace

// Wrappers that pick the policy: the side table for the side forms, the scenario table for the
// event forms.
int IsScriptOnlyEnd(std::string_view text) { return OnlyEnd(kSideScriptPolicy, text); }
int IsEventScriptOnlyEnd(int, std::string_view text) { return OnlyEnd(kEventScriptPolicy, text); }
int ScriptStartsWithComeBack(std::string_view text) { return StartsWithComeBack(kSideScriptPolicy, text); }
int EventScriptStartsWithComeBack(int, std::string_view text) { return StartsWithComeBack(kEventScriptPolicy, text); }

// A random gold amount from the first member's level l: Rand() % (l*l*l*n/2) plus n times
// (l+1)^4/2000, rounded down. With l 10 and n 4 that is 0-1999 plus 28; an empty party gives 0.
int64_t RandomGoldAmount(int64_t n) {
    const int64_t l = PartySize() > 0 ? GetPartyChara(0)->templ.level : 0;
    const int64_t modulus = l * l * l * n / 2;
    const int64_t random = modulus > 0 ? Rand() % modulus : 0;
    return random + n * ((l + 1) * (l + 1) * (l + 1) * (l + 1) / 2000);
}

// (l+1)*(l+1)*n/5 with l the first member's level: l 10 and n 5 give 121; an empty party gives
// n/5.
int64_t LevelExperienceAmount(int64_t n) {
    const int64_t l = PartySize() > 0 ? GetPartyChara(0)->templ.level : 0;
    return (l + 1) * (l + 1) * n / 5;
}

// Effect numbers 1-50 by table; numbers outside 1-50 and the table's -1 entries give -1, for which
// HandleEf plays nothing.
int EffectActionCode(int effect) {
    static const int kCodes[51] = {
        -1,  176, 160, 177, 161, 178, 162, 179, 164, 48,  64,  181, 163, 165, 134, 140, 240,
        -1,  242, -1,  -1,  -1,  -1,  -1,  80,  82,  83,  86,  85,  87,  88,  130, 150, 133,
        144, 132, 145, 131, 146, 129, 243, 97,  96,  98,  112, 0,   16,  32,  34,  33,  36,
    };
    return effect >= 1 && effect <= 50 ? kCodes[effect] : -1;
}

// Story codes 0-12 to roster indexes by table, -1 outside.
int StoryRosterIndex(int code) {
    static const int kIndexes[13] = {2, 3, 6, 4, 5, 7, 8, 9, 1, 37, 38, 39, 40};
    return code >= 0 && code <= 12 ? kIndexes[code] : -1;
}

// Codes 0-11 name the twelve ordered pairs of two different worlds 0-3, by first world then
// second: code 4 gives 1 and 2.
bool WorldPair(int code, int* a, int* b) {
    static const int kPairs[12][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 2}, {1, 3},
                                      {2, 0}, {2, 1}, {2, 3}, {3, 0}, {3, 1}, {3, 2}};
    if (code < 0 || code > 11) return false;
    *a = kPairs[code][0];
    *b = kPairs[code][1];
    return true;
}

// Two static layouts built once, with buttons 1 and 2 at x 378 and 538 on the row \select also
// uses: y 615 for the low windows, 463 else.
const MenuLayout& ScriptYesNoLayout(int lowWindow) {
    static const auto make = [](int y) {
        MenuLayout layout;
        for (MenuPos& pos : layout.pos) pos = {-1, -1};
        layout.pos[1] = {378, y};
        layout.pos[2] = {538, y};
        return layout;
    };
    static const MenuLayout kHigh = make(463), kLow = make(615);
    return lowWindow ? kLow : kHigh;
}

namespace {

// A Run with no cast, only the slot and step, for texts expanded outside a running step: cast
// names fall back to the recorded ones, and the main actor and joiner are those of the slot's
// people.
int ExpandSlotText(ScriptRunnerState* r, int slot, int step, std::string_view text, std::string* out) {
    Run run;
    run.r = r;
    run.policy = r->policy;
    run.slot = slot;
    run.step = step;
    const ScriptNames names = NamesFor(run);
    return ExpandMessage(*r->policy, text, names, out);
}

}  // namespace

int ExpandSideSlotText(int slot, std::string_view text, std::string* out) {
    // out is cleared first, so a slot out of range leaves it empty and answers 0; the side slot's
    // current cursor step is the step expanded for.
    out->clear();
    if (slot < 0 || slot >= kSideEventSlots) return 0;
    return ExpandSlotText(&gSideScriptRunner, slot, gSideEventSlots[slot].cursor.step, text, out);
}

int ExpandEventSlotText(int slot, int step, std::string_view text, std::string* out) {
    // The caller names the step; out is cleared first, as for the side form.
    out->clear();
    if (slot < 0 || slot >= kEventSlotCount) return 0;
    return ExpandSlotText(&gEventScriptRunner, slot, step, text, out);
}
