#include "camp/camp_standins.h"

#include "field/treasure.h"
#include "gamedata/item_lists.h"
#include "platform/task.h"
#include "ui/message_window.h"

namespace {

constexpr int kStandInLayout = 5;  // the plain box in the middle of the screen

void TacticsTask(void*) { RunStandInScreen("作戦（準備中）"); }
void SettingsTask(void*) { RunStandInScreen("環境設定（準備中）"); }
void JourneyTask(void*) { RunStandInScreen("旅の記録（準備中）"); }

void SortTask(void* request) {
    RunStandInScreen("持ち物の整理（準備中）");
    // Nothing can be sorted here: the sort is given up unless the bag has
    // found room meanwhile.
    static_cast<SortItemsRequest*>(request)->giveUp = BeginBagList() >= kBagFullCount ? 1 : 0;
}

void DismissTask(void* request) {
    auto* r = static_cast<DismissRequest*>(request);
    RunStandInScreen("パーティーからの離別（準備中）");
    if (r->slotOut) *r->slotOut = -1;
}

void EndDismiss(void* request) {
    auto* r = static_cast<DismissRequest*>(request);
    if (r->state) *r->state = 0;
}

void EndSort(void* request) { static_cast<SortItemsRequest*>(request)->state = 0; }

}  // namespace

void RunStandInScreen(const char* text) {
    MessageRequest request;
    int done = 0;
    InitMessageRequest(&request, kStandInLayout, 1, MESSAGE_SIZE_AUTO, text, MESSAGE_WAIT_CONFIRM, 0, 0, &done);
    ShowMessage(&request);
    while (done != 0) WaitFrames(1);
}

void StartTacticsScreen(ScreenRequest* request) { StartSubScreenTask(TacticsTask, nullptr, request); }
void StartSettingsScreen(ScreenRequest* request) { StartSubScreenTask(SettingsTask, nullptr, request); }
void StartJourneyRecord(ScreenRequest* request) { StartSubScreenTask(JourneyTask, nullptr, request); }

void RunKeptLettersList() {
    RunStandInScreen("手紙（準備中）");
    gSubScreenState = 0;
    gSubScreenStep = 0;
}

void RunValuablesList() {
    RunStandInScreen("貴重品（準備中）");
    gSubScreenState = 0;
    gSubScreenStep = 0;
}

void StartSortItemsScreen(SortItemsRequest* request) {
    if (!SpawnTask(SortTask, request, EndSort, request)) {
        request->giveUp = 1;
        request->state = 0;
    }
}

void StartDismissScreen(DismissRequest* request) {
    if (!request || !request->state) return;
    *request->state = 1;
    if (!SpawnTask(DismissTask, request, EndDismiss, request)) EndDismiss(request);
}
