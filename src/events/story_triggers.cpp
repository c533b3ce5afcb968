/*
 * Decides which story scene is due on the field, in battle and after battle, keeps at most one
 * pending in gStoryScenePending and gPendingStoryScene, and later plays it in a child task. Each
 * Check function runs its quests' due tests; a later match overrides an earlier one, but a scene
 * already pending keeps its kind. RunPendingStoryScene plays that kind, waits for the task,
 * auto-saves on its exit and clears the pending state whether or not anything played. The rest
 * tracks quest 4's dragon stones, the gift marker, membership in quests 3 and 5, and where quest
 * 5's flower was met.
 */
#include "events/story_triggers.h"

#include "events/event_records.h"
#include "events/story_quest.h"
#include "events/story_quests.h"
#include "field/field_markers.h"
#include "field/field_state.h"
#include "field/field_view.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/save_slots.h"
#include "platform/task.h"
#include "ui/message_window.h"
#include "ui/phrase_breaks.h"

PendingStoryScene gPendingStoryScene = {STORY_SCENE_NONE, 0, -1};
int32_t gStoryScenePending = 0;
int32_t gStoryChestPending = 0;

namespace {

constexpr int kGiftMarkerKey = 1;
constexpr int kTrainingLevel = 4;
constexpr int kDragonTemplate = 228;
// Defeated types and the stones they leave, in stone order 263-270.
constexpr int kStoneTypes[8] = {62, 159, 205, 157, 82, 89, 86, 140};
constexpr int kFirstStone = 263;

bool QuestChecksOn() { return IsStoryQuestRunning() != 0; }

// Roster indices 4, 5, 7, 8 and 9 never become the trainee.
bool IsExcluded(int index) { return index == 4 || index == 5 || index == 7 || index == 8 || index == 9; }

int Level(int index) {
    const CharaRecord* rec = GetRosterChara(index);
    return rec ? rec->templ.level : 0;
}

bool CarriesSword(int index) {
    for (int slot = 0; slot < kEquipSlotCount; ++slot) {
        const int32_t id = GetRosterSlot(index, SLOT_WEAPON1 + slot);
        // An instance of kQuestItems[1] in any equip slot counts.
        if (id >= 0 && GetItemNumber(id) == kQuestItems[1]) return true;
    }
    return false;
}

// Quest 1: the first member after the hero carrying the sword, of level 4 or
// below, becomes the trainee; once above level 4 the departure is due.
bool TrainingDue() {
    StoryQuest& q = gStoryQuest;
    if (!QuestChecksOn() || q.type != 1 || q.active != 1) return false;
    if (q.q1MemberChosen) {
        const int member = q.q1Member;
        const uint32_t slot = FindPartySlot(member);
        // The choice is dropped when the chosen member has left the party, leads it (slot 0) or no
        // longer carries the sword; a new one can be picked on a later step.
        if (slot == kPartySlotEmpty || slot == 0 || !CarriesSword(member)) {
            q.q1Member = kNoQuestMember;
            q.q1MemberChosen = 0;
            return false;
        }
        // At level 4 or below the wait goes on; above it the quest moves to active 2, so this
        // returns true only once.
        if (Level(member) <= kTrainingLevel) return false;
        q.q1Stage = 1;
        q.active = 2;
        return true;
    }
    // Only the first member in slots 1-4 carrying the sword is considered: if that one is excluded
    // or above level 4, nobody is chosen on this step.
    for (int slot = 1; slot < 5; ++slot) {
        const uint32_t member = GetPartyMember(slot);
        if (member == kPartySlotEmpty || !CarriesSword(static_cast<int>(member))) continue;
        const int index = static_cast<int>(member);
        if (!IsExcluded(index) && Level(index) <= kTrainingLevel) {
            q.q1Member = index;
            q.q1MemberLevel = Level(index);
            q.q1MemberChosen = 1;
        }
        break;
    }
    return false;
}

void Pend(int kind) {
    // Only the flag is set here; the callers have already stored the kind, and only when nothing
    // was pending, so a pending scene is never replaced.
    if (kind == STORY_SCENE_NONE || gStoryScenePending) return;
    gStoryScenePending = 1;
}

// The departure: the trainee says goodbye, leaves the party and travels
// without letters coming back.
void TrainingDeparture() {
    const int member = gStoryQuest.q1Member;
    const uint32_t slot = FindPartySlot(member);
    CharaRecord* rec = GetRosterChara(member);
    if (slot == kPartySlotEmpty || !rec) return;
    // Spoken in mode 1 aimed at the trainee's party slot, counted from 1.
    SpeakAndConfirm(nullptr,
                    SpokenLine(rec,
                               "⑳⑥。①、修行に出る事にした②。\r\nこのセントクレイモアーは、今の①じゃ、使いこなす事は無理④。\r\n"
                               "だけど、①はこの剣を使いこなしたいん④！\r\nだから、この剣を扱えるようになるために、修行にでる②。\r\n"
                               "それじゃ！")
                        .c_str(),
                    nullptr, 1, static_cast<int>(slot) + 1);
    RemovePartyMember(static_cast<int>(slot));
    CompactPartySlots();
    SetRosterTravelQuiet(member, 0, kRosterNone, kRosterNone, kRosterNone, kRosterNoTravel, kRosterNoTravel);
    // Stage 1 then waits for the party's first letter.
    gStoryQuest.q1Stage = 1;
}

struct SceneRun {
    int kind = STORY_SCENE_NONE;
    int running = 0;
    int unit = -1;
    CharaRecord* chara = nullptr;
};

// STORY_SCENE_FLOWER has no case here, so it plays nothing.
void StorySceneTask(void* argument) {
    SceneRun* run = static_cast<SceneRun*>(argument);
    switch (run->kind) {
    case STORY_SCENE_GIFT: RunGiftScene(); break;
    case STORY_SCENE_TRAINING: TrainingDeparture(); break;
    case STORY_SCENE_SPIRITS: PlaySpiritsScene(); break;
    case STORY_SCENE_POISON: PlayPoisonScene(run->unit, run->chara); break;
    case STORY_SCENE_DRAGON: PlayDragonScene(); break;
    case STORY_SCENE_BEAST: PlayBeastScene(); break;
    default: break;
    }
}

// Every story scene ends with an auto-save.
void StorySceneExit(void* argument) {
    // Runs as the task's exit step, so the save follows the scene; clearing running ends the wait
    // in RunPendingStoryScene.
    AutoSave();
    static_cast<SceneRun*>(argument)->running = 0;
}

}  // namespace

void CheckFieldStoryScenes() {
    int kind = STORY_SCENE_NONE;
    // The order sets priority: beast over dragon over training departure over gift. Every test
    // runs even after an earlier match, and TrainingDue may change quest state while it does.
    if (IsGiftDue()) kind = STORY_SCENE_GIFT;
    if (TrainingDue()) kind = STORY_SCENE_TRAINING;
    if (IsDragonAwakeningDue()) kind = STORY_SCENE_DRAGON;
    if (IsBeastBreakOutDue()) kind = STORY_SCENE_BEAST;
    gPendingStoryScene.kind = static_cast<uint8_t>(gStoryScenePending ? gPendingStoryScene.kind : kind);
    Pend(kind);
}

void CheckBattleStoryScenes() {
    int kind = STORY_SCENE_NONE;
    if (IsPoisonSmokeDue()) kind = STORY_SCENE_POISON;
    if (CheckFlowerBearer()) kind = STORY_SCENE_FLOWER;
    gPendingStoryScene.kind = static_cast<uint8_t>(gStoryScenePending ? gPendingStoryScene.kind : kind);
    Pend(kind);
}

// Returns whether a scene was pending before this check, not whether one is pending now.
int CheckAfterBattleStoryScenes() {
    const int before = gStoryScenePending;
    int kind = STORY_SCENE_NONE;
    if (IsSpiritsBlessingDue()) kind = STORY_SCENE_SPIRITS;
    gPendingStoryScene.kind = static_cast<uint8_t>(gStoryScenePending ? gPendingStoryScene.kind : kind);
    Pend(kind);
    return before;
}

int GetPendingStoryScene() { return gStoryScenePending; }

void RunPendingStoryScene(int unit, void* chara) {
    if (!gStoryScenePending) return;
    // The run lives on this stack frame; the wait until running clears keeps it alive for the task
    // and its exit step.
    SceneRun run;
    run.kind = gPendingStoryScene.kind;
    run.unit = unit;
    run.chara = static_cast<CharaRecord*>(chara);
    // Gift, spirits and dragon scenes play with the field view hidden, and it is shown again
    // afterwards.
    const bool hideView = run.kind == STORY_SCENE_GIFT || run.kind == STORY_SCENE_SPIRITS ||
                          run.kind == STORY_SCENE_DRAGON;
    // A flower scene never plays here, and a poison scene needs the character it acts on.
    const bool plays = run.kind != STORY_SCENE_FLOWER && run.kind != STORY_SCENE_NONE &&
                       !(run.kind == STORY_SCENE_POISON && !chara);
    if (plays && IsInsideTask()) {
        if (hideView) HideFieldView();
        run.running = 1;
        // If the task cannot be spawned, nothing waits and no save is made.
        if (SpawnTask(StorySceneTask, &run, StorySceneExit, &run))
            while (run.running) WaitFrames(1);
        if (hideView) ShowFieldView();
        if (run.kind == STORY_SCENE_GIFT) RefreshGiftEventMarker();
    } else if (plays && run.kind == STORY_SCENE_POISON) {
        // A battle fought at once, outside any task (the automatic battles
        // of the tools): nobody can wait for the smoke's lines, but the
        // member changes as it would on the screen.
        StorySceneTask(&run);
        StorySceneExit(&run);
    }
    // Cleared in every case, so a scene that could not play is dropped rather than tried again.
    gStoryScenePending = 0;
    gPendingStoryScene.kind = STORY_SCENE_NONE;
}

int CheckStoryChestReward(int defeatedType) {
    // Reset on each call, so only this call's result can be taken.
    gStoryChestPending = 0;
    const StoryQuest& q = gStoryQuest;
    if (!QuestChecksOn() || q.type != 4) return 0;
    const int member = q.q4Member;
    const CharaRecord* rec = GetRosterChara(member);
    // Only while quest 4's member is a character of the dragon template type and stands in the
    // party.
    if (member < 0 || !rec || rec->templ.type != kDragonTemplate || FindPartySlot(member) == kPartySlotEmpty) return 0;
    for (int k = 0; k < 8; ++k) {
        // Stones already marked collected are skipped; the first uncollected match is offered.
        if (kStoneTypes[k] != defeatedType || q.q4DragonStones[k] != 0) continue;
        const int32_t id = FindItemInstance(6, kFirstStone + k);
        // With no instance of that stone, nothing is offered.
        if (id < 0) return 0;
        gPendingStoryScene.argument = static_cast<uint16_t>(kFirstStone + k);
        gPendingStoryScene.chestItem = id;
        gStoryChestPending = 1;
        return 1;
    }
    return 0;
}

// Only taking the chest marks its stone collected; the pending flag is returned whether or not out
// was given.
int TakePendingStoryChest(int32_t* out) {
    if (gStoryChestPending && out) {
        *out = gPendingStoryScene.chestItem;
        const int stone = gPendingStoryScene.argument - kFirstStone;
        if (stone >= 0 && stone < 8) gStoryQuest.q4DragonStones[stone] = 1;
    }
    return gStoryChestPending;
}

void RefreshGiftEventMarker() {
    if (IsGiftSceneOpen()) {
        int x = 0, y = 0;
        CharaRecord* giver = nullptr;
        GetGiftGiverMarker(&x, &y, &giver);
        AddGiftMarker(kGiftMarkerKey, x, y, 0, giver);
    } else {
        // The giver's marker lies in the gift list, at the capital's town
        // cell: left there, it would stand on that cell of every other map.
        ClearGiftMarkers();
    }
}

int IsPoisonQuestMember(int partySlot) {
    const uint32_t member = GetPartyMember(partySlot);
    // An empty slot never matches.
    return member != kPartySlotEmpty && gStoryQuest.q3Member == static_cast<int32_t>(member) ? 1 : 0;
}

int IsFairyQuestMember(int partySlot) {
    const uint32_t member = GetPartyMember(partySlot);
    return member != kPartySlotEmpty && gStoryQuest.q5Member == static_cast<int32_t>(member) ? 1 : 0;
}

void CountPoisonQuestTurn() {
    // Stops growing at kStoryQuestCountCap.
    if (gStoryQuest.q3Actions < kStoryQuestCountCap) gStoryQuest.q3Actions = gStoryQuest.q3Actions + 1;
}

void RecordFlowerPlace() {
    StoryQuest& q = gStoryQuest;
    // Recorded once: only in quest 5 at stage 0 while no field kind is stored yet.
    if (q.type != 5 || q.q5Stage != 0 || q.q5FieldKind != -1) return;
    const int kind = gFieldState.fieldKind;
    q.q5FieldKind = kind;
    if (kind == FIELD_DUNGEON) {
        q.q5Place = gFieldState.dungeonIndex;
        q.q5Floor = gFieldState.floor;
        q.q5X = gFieldState.dungeonX;
        q.q5Y = gFieldState.dungeonY;
    } else if (kind == FIELD_TOWN) {
        q.q5Place = gFieldState.townIndex;
        q.q5X = gFieldState.townX;
        q.q5Y = gFieldState.townY;
    } else {
        // On the overland map the place is the current world, with the overland position.
        q.q5Place = gCurrentWorld;
        q.q5X = gFieldState.overlandX;
        q.q5Y = gFieldState.overlandY;
    }
    // The start of the next day is stored with the place.
    q.q5StoredDayStart = static_cast<int32_t>(gGame.nextDayStart);
}
