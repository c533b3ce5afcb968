#include "field/field_standins.h"

#include <string>

#include "events/event_triggers.h"
#include "events/story_quests.h"
#include "events/story_scenes.h"
#include "field/field_markers.h"
#include "field/field_view.h"
#include "meta/save_slots.h"
#include "platform/task.h"
#include "ui/message_window.h"

int IsPartyOnSageCell() { return 0; }
void RunSageScene() {}
int IsQuestMeetingDue() { return IsFlowerMeetingDue(); }
void RunQuestMeetingScene() {
    PlayQuestMeetingScene();
    UpdateQuestNpcMarker();
}
int CheckStoryStepHook() { return 0; }
// Scripted walks without events (--no-events) never meet her.
int AreStatNumbersHiddenHook() { return !gEventTriggersOff && AreStatNumbersHidden() ? 1 : 0; }

void RunGoddessScene() {
    int running = 1;
    HideFieldView();
    if (SpawnTask([](void*) { PlayGoddessScene(); }, nullptr,
                  [](void* flag) {
                      AutoSave();
                      *static_cast<int*>(flag) = 0;
                  },
                  &running))
        while (running) WaitFrames(1);
    ShowFieldView();
}
void UpdateTownNpcMarker() {}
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

void SayLockedDoor(const char* keyName) { SayByRandomMember((std::string(keyName) + "の錠が下りている②。").c_str()); }
void SayDoorOpened(const char* keyName) { SayByRandomMember((std::string(keyName) + "の鍵で扉が開いた②！").c_str()); }

std::string GetSideStepPlaceNameForSlot(int) { return std::string(); }
int PickLiveSideEventSlot() { return 255; }
std::string BuildSideEventMessageForSlot(int) { return std::string(); }
