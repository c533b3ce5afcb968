#include "camp/keys_calendar.h"

#include "camp/camp_standins.h"

namespace {

void KeysTask(void* request) {
    RunStandInScreen("鍵（準備中）");
    static_cast<ScreenRequest*>(request)->resultCode = -1;
}

}  // namespace

int KeysScreenKind() { return 0; }

void StartKeysScreen(ScreenRequest* request) { StartSubScreenTask(KeysTask, request, request); }

void StartKeyHint(ScreenRequest* request) { StartSubScreenTask(KeysTask, request, request); }

void CalendarScreen() { RunStandInScreen("暦（準備中）"); }
