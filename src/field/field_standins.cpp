#include "field/field_standins.h"

#include <string>

#include "ui/message_window.h"

void CheckLetterDelivery() {}
int IsPartyOnSageCell() { return 0; }
void RunSageScene() {}
int IsQuestMeetingDue() { return 0; }
void RunQuestMeetingScene() {}
int CheckStoryStepHook() { return 0; }
int AreStatNumbersHiddenHook() { return 0; }
void RunGoddessScene() {}
int CheckMemberQuarrel() { return 0; }
void UpdateTownNpcMarker() {}
void UpdateQuestNpcMarker() {}

void SayLockedDoor(const char* keyName) { SayByRandomMember((std::string(keyName) + "の錠が下りている②。").c_str()); }
void SayDoorOpened(const char* keyName) { SayByRandomMember((std::string(keyName) + "の鍵で扉が開いた②！").c_str()); }
