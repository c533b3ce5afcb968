#include "camp/camp_standins.h"

#include "field/town_view.h"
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

void EndSort(void* request) { static_cast<SortItemsRequest*>(request)->state = 0; }

const char* FacilityName(int bit) {
    switch (bit) {
    case 1:
    case 2: return "宿屋（準備中）";
    case 4:
    case 8: return "道具屋（準備中）";
    case 16: return "酒場（準備中）";
    case 32: return "魔法の館（準備中）";
    case 64: return "神殿（準備中）";
    case 128: return "城（準備中）";
    case 256:
    case 512:
    case 1024: return "民家（準備中）";
    default: return "建物（準備中）";
    }
}

// The door of the building shows while the party walks in, for 32 frames
// before the facility opens, and goes when the visit ends.
constexpr int kWalkInFrames = 32;

void FacilityTask(void* request) {
    auto* r = static_cast<FacilityRequest*>(request);
    RedrawBuilding(r->buildingSlot);
    WaitFrames(kWalkInFrames);
    RunStandInScreen(FacilityName(r->facilityBit));
    ClearBuilding(r->buildingSlot);
}

void SetFacilityDone(void* request) { static_cast<FacilityRequest*>(request)->done = 1; }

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

int CheckLettersAfterRest() { return 0; }

void StartSortItemsScreen(SortItemsRequest* request) {
    if (!SpawnTask(SortTask, request, EndSort, request)) {
        request->giveUp = 1;
        request->state = 0;
    }
}

void StartFacilityVisit(FacilityRequest* request) {
    if (!SpawnTask(FacilityTask, request, SetFacilityDone, request)) request->done = 1;
}
