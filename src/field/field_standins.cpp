#include "field/field_standins.h"

#include <string>

#include "events/event_triggers.h"
#include "events/story_scenes.h"
#include "field/field_view.h"
#include "meta/save_slots.h"
#include "platform/task.h"
#include "ui/message_window.h"

void CheckLetterDelivery() {}
int IsPartyOnSageCell() { return 0; }
void RunSageScene() {}
int IsQuestMeetingDue() { return 0; }
void RunQuestMeetingScene() {}
int CheckStoryStepHook() { return 0; }
int AreStatNumbersHiddenHook() { return gEventTriggersOff ? 0 : AreStatNumbersHidden(); }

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
int CheckMemberQuarrel() { return 0; }
void UpdateTownNpcMarker() {}
void UpdateQuestNpcMarker() {}

void SayLockedDoor(const char* keyName) { SayByRandomMember((std::string(keyName) + "の錠が下りている②。").c_str()); }
void SayDoorOpened(const char* keyName) { SayByRandomMember((std::string(keyName) + "の鍵で扉が開いた②！").c_str()); }
