/*
 * Connects the field's step loop to story code. It keeps the sage's and the fairy's markers under
 * keys 2 and 5 and runs their scenes. Some scenes hide the field and run as separate tasks while
 * this task waits one frame at a time. Their completion callback auto-saves and then clears the
 * wait flag. When a scene changes the world, the field is settled: groups and routes are cleared,
 * the origin, markers and music are refreshed, and the caller waits until the view rebuild ends.
 */
#include "field/field_story_hooks.h"

#include "events/event_triggers.h"
#include "events/story_quests.h"
#include "events/story_sage.h"
#include "events/story_scenes.h"
#include "events/story_triggers.h"
#include "field/field_markers.h"
#include "field/field_route.h"
#include "field/field_sounds.h"
#include "field/field_state.h"
#include "field/field_view.h"
#include "meta/save_slots.h"
#include "field/wandering_groups.h"
#include "platform/task.h"
#include "town/town_letters.h"

namespace {

constexpr int kSageMarkerKey = 2;

// Runs a scene body as a task with the field hidden and waits for it; the
// game saves when it ends.
void RunHiddenScene(void (*body)(void*)) {
    // The completion callback clears this flag. The flag lives on this frame, which outlasts the
    // task because the loop waits for it. If SpawnTask returns 0 the wait is skipped and the field
    // is shown again at once.
    int running = 1;
    HideFieldView();
    if (SpawnTask(body, nullptr,
                  [](void* flag) {
                      AutoSave();
                      *static_cast<int*>(flag) = 0;
                  },
                  &running))
        while (running) WaitFrames(1);
    ShowFieldView();
}

}  // namespace

void UpdateTownNpcMarker() {
    int x = 0, y = 0;
    CharaRecord* sage = nullptr;
    if (GetSageMarker(&x, &y, &sage))
        AddFieldMarker(kSageMarkerKey, x, y, 0, sage);
    else
        RemoveFieldMarker(kSageMarkerKey);
}

int IsPartyOnSageCell() { return IsPartyOnSage(); }

void RunSageScene() {
    // Remembered so that a sage talk that moved the party to another world is followed by a full
    // settle of the field.
    const int world = gCurrentWorld;
    RunHiddenScene([](void*) { PlaySageTalk(); });
    if (gCurrentWorld != world) SettleFieldAfterStoryMove();
    UpdateTownNpcMarker();
    FadeBackAfterSageScene();
}

int WakeAtSageAfterFall() {
    HideFieldView();
    const int woke = ReturnFromOtherWorldFailure();
    ShowFieldView();
    // Settling runs only when the party woke. On 0 the field is shown unchanged and the caller
    // handles the fall.
    if (woke) SettleFieldAfterStoryMove();
    return woke;
}

void SettleFieldAfterStoryMove() {
    ClearFieldEnemyGroups();
    ClearFieldRoutes();
    UpdateFieldViewOrigin();
    RefreshGiftEventMarker();
    UpdateTownNpcMarker();
    UpdateQuestNpcMarker();
    SelectFieldMusic();
    // The wait keeps the caller from stepping on a view that is still being rebuilt.
    RebuildFieldView();
    while (IsFieldViewRebuilding()) WaitFrames(1);
}

// The fairy by the bluebell while the party is at the flower's place.
void UpdateQuestNpcMarker() {
    constexpr int kFlowerMarkerKey = 5;
    int x = 0, y = 0;
    CharaRecord* fairy = nullptr;
    if (GetFlowerMarker(&x, &y, &fairy))
        AddFieldMarker(kFlowerMarkerKey, x, y, 0, fairy);
    else
        RemoveFieldMarker(kFlowerMarkerKey);
}

int IsQuestMeetingDue() { return IsFlowerMeetingDue(); }

void RunQuestMeetingScene() {
    PlayQuestMeetingScene();
    UpdateQuestNpcMarker();
}

// With event triggers off the letter check is skipped, and 0 lets the step's encounters go ahead.
int CheckStoryStepHook() { return gEventTriggersOff ? 0 : CheckLettersAfterRest(); }

// Scripted walks without events (--no-events) never meet her.
int AreStatNumbersHiddenHook() { return !gEventTriggersOff && AreStatNumbersHidden() ? 1 : 0; }

void RunGoddessScene() { RunHiddenScene([](void*) { PlayGoddessScene(); }); }
