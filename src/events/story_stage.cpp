/*
 * Builds a story scene's cast as a temporary enemy group at the party's position, makes that group
 * and the battle scene current, and starts the scene director on a request kept in gStage. gStage
 * holds the one standing stage, named by a handle from a counter that only grows, so a stale
 * handle never ends a newer stage. StageStoryActor and StageStoryCast turn templates or roster
 * entries into records for StageStoryRecords, and EndStoryStage undoes each switch and empties
 * gStage. SayOnStage and AskOnStage speak through the standing cast.
 */
#include "events/story_stage.h"

#include <cstdio>
#include <cstring>

#include "battle/battle_request.h"
#include "field/enemy_groups.h"
#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/chara_create.h"
#include "gamedata/roster.h"
#include "platform/task.h"
#include "ui/command_buttons.h"
#include "ui/hud_bars.h"
#include "ui/menu_choice.h"
#include "ui/menu_hover.h"
#include "ui/menu_widgets.h"
#include "ui/message_window.h"
#include "ui/phrase_breaks.h"

namespace {

// Everything a stage must undo: the director's request, the spawned group, and the group and scene
// that were current before it.
struct Stage {
    FieldSceneRequest request{};
    int handle = 0;          // 0: nothing stands
    int32_t group = -1;      // the cast's group in the field's list
    int32_t groupBefore = 0; // the group being met before the scene
    int32_t sceneBefore = 0;
    int castMember[kStoryCastSize] = {-1, -1, -1, -1, -1};  // group member of each place
};
Stage gStage;
int gLastHandle = 0;

// The standing stage's group, or null when no stage stands or the field no longer finds the group.
EnemyGroup* StageGroup() {
    EnemyGroup* group = nullptr;
    return gStage.handle != 0 && GetEnemyGroup(gStage.group, &group) ? group : nullptr;
}

}  // namespace

int StageStoryRecords(const CharaRecord* const* records, int count) {
    // A standing stage is torn down before the new group is spawned, so its saved group and scene
    // are back in place when they are captured below.
    if (gStage.handle != 0) EndStoryStage(gStage.handle);
    // Built locally and copied into gStage only once its group exists; if the group cannot be had,
    // gStage stays empty.
    Stage stage;
    stage.groupBefore = gCurrentEnemyGroup;
    stage.sceneBefore = gCurrentScene;
    int x = 0, y = 0;
    GetPartyPosition(&x, &y);
    stage.group = SpawnEnemyGroup({GROUP_SCENE, x, y});
    EnemyGroup* group = nullptr;
    if (!GetEnemyGroup(stage.group, &group)) {
        std::fprintf(stderr, "story scene: the cast's group could not be made; the scene is not staged\n");
        return 0;
    }
    int filled = 0;
    for (int i = 0; i < kStoryCastSize; ++i) {
        FieldSceneCast& entry = stage.request.cast[i];
        entry = {-1, -1, -1, 0};
        // Places past count, or with a null record, keep the empty entry; so does a place whose
        // record the group refuses.
        if (i >= count || !records || !records[i]) continue;
        const int member = AddEnemyGroupMember(group, *records[i]);
        if (member < 0) continue;
        stage.castMember[i] = member;
        // The side list holds the members in order: the n-th filled place
        // is the n-th opponent.
        entry = {0, filled++, -1, kStoryActorKind};
    }
    stage.request.commandWord = DIRECTOR_POSE;
    stage.request.busy = 0;
    stage.request.unit = 0;
    stage.request.battleKind = -1;
    stage.request.subCommand = -1;
    // Handles start at 1, so 0 keeps meaning that nothing stands.
    stage.handle = ++gLastHandle;
    gStage = stage;
    gCurrentEnemyGroup = gStage.group;
    gCurrentScene = SCENE_BATTLE;
    SetTopBarParty();
    ResetBattleState();
    StartFieldSceneDirector(&gStage.request);
    // If the director does not start, the stage is ended at once, which restores the group and
    // scene just switched, and 0 is returned.
    if (!IsFieldSceneDirectorRunning()) {
        EndStoryStage(gStage.handle);
        return 0;
    }
    return gStage.handle;
}

int StageStoryActor(int templ, int rosterIndex) {
    CharaRecord actor{};
    const CharaRecord* records[1] = {nullptr};
    if (templ >= 0) {
        // A template outside 0 to kCharaTemplateCount-1, or one CreateChara fails on, leaves the
        // place empty; the local actor is enough because StageStoryRecords copies it into the
        // group.
        if (templ < kCharaTemplateCount && CreateChara(templ, 0, &actor, 0, 0)) records[0] = &actor;
    } else if (rosterIndex >= 0) {
        records[0] = GetRosterChara(rosterIndex);
    }
    return StageStoryRecords(records, 1);
}

int StageStoryCast(const int* templates, int count) {
    CharaRecord actors[kStoryCastSize]{};
    const CharaRecord* records[kStoryCastSize] = {};
    for (int i = 0; i < kStoryCastSize && i < count && templates; ++i)
        if (templates[i] >= 0 && templates[i] < kCharaTemplateCount && CreateChara(templates[i], 0, &actors[i], 0, 0))
            records[i] = &actors[i];
    // Count is capped at kStoryCastSize; a -1 or failing template stays null and so leaves its
    // place empty.
    return StageStoryRecords(records, count < kStoryCastSize ? count : kStoryCastSize);
}

void EndStoryStage(int handle) {
    // Handle 0 or the handle of an earlier stage does nothing.
    if (handle == 0 || handle != gStage.handle) return;
    StopFieldSceneDirector();
    RestoreFieldAfterBattle();
    SetTopBarInfo();
    // The director's last round still runs on this frame's units; the group
    // goes once it has torn its scene down.
    for (int frame = 0; frame < 8 && IsFieldSceneDirectorRunning() && IsInsideTask(); ++frame) WaitFrames(1);
    RemoveEnemyGroup(gStage.group);
    gCurrentEnemyGroup = gStage.groupBefore;
    gCurrentScene = gStage.sceneBefore;
    gStage = Stage{};
}

CharaRecord* StoryStageActor(int place) {
    EnemyGroup* group = StageGroup();
    if (!group || place < 1 || place > kStoryCastSize) return nullptr;
    const int member = gStage.castMember[place - 1];
    // Rejects a member index the group no longer holds.
    if (member < 0 || static_cast<uint32_t>(member) >= group->memberCount) return nullptr;
    return &group->members[member];
}

int IsStoryStageStanding() { return gStage.handle != 0 ? 1 : 0; }

FieldSceneRequest* StoryStageRequest() { return gStage.handle != 0 ? &gStage.request : nullptr; }

void SayOnStage(int place, const char* text, const char* name) {
    const CharaRecord* actor = StoryStageActor(place);
    if (!text) return;
    // Broken at its phrases where the actor's words or the name would make
    // the window cut a word.
    const std::string line = SpokenLine(actor, text, name);
    // With an actor the line goes out in mode 2 aimed at its place; with none, in mode 3 at place
    // 0, as narration.
    if (actor)
        SpeakAndConfirm(nullptr, line.c_str(), nullptr, 2, place);
    else
        SpeakAndConfirm(nullptr, line.c_str(), nullptr, 3, 0);
}

int AskOnStage(const char* text) {
    MessageRequest request{};
    int done = 0;
    InitMessageRequest(&request, 3, 0, MESSAGE_SIZE_AUTO, text, MESSAGE_WAIT_KEEP_OPEN, 0, 1, &done);
    ShowMessage(&request);
    static const char* const kLabels[kMenuSlotCount] = {"", "はい", "いいえ", "", "", "", "", "", "", ""};
    MenuLayout layout;
    for (MenuPos& pos : layout.pos) pos = {-1, -1};
    layout.pos[1] = {378, 463};
    layout.pos[2] = {538, 463};
    Sprite** buttons = nullptr;
    CreateButtonArrayEx(&buttons, "12", &layout, kLabels, 1000, 46, 6);
    int choice = 0;
    // Polls once a frame until the hover decodes to 1 or 2; there is no cancel, so the question
    // waits for an answer.
    while (choice != 1 && choice != 2) {
        WaitFrames(1);
        const int hovered = PollMenuHover("12", &layout, kLabels, nullptr, 0);
        choice = DecodeMenuChoice("12", hovered, 0, 0);
    }
    DestroyButtonArray(&buttons);
    ClearMenuHover();
    // The window was shown with MESSAGE_WAIT_KEEP_OPEN; clearing keepOpen and waiting one frame
    // lets it close before the answer returns.
    request.keepOpen = 0;
    WaitFrames(1);
    return choice;
}
