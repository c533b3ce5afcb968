/*
 * Runs the camp as a loop driven by gSubScreenState: PollCampMenu turns a menu choice into a
 * handler index and a next state, and RunChosenScreen runs that screen to its end and turns what
 * it left into follow-up work. Screens talk back through the gCamp* globals, which are cleared
 * when the camp starts and again when it ends. After the loop, at most one of the keys screen or
 * the map screen runs, unless the player quit to the title, and then held scenario events and held
 * side events are run to completion.
 */
#include "camp/camp_menu.h"

#include "camp/camp_sleep.h"
#include "camp/sub_screen.h"
#include "camp/equipment_screen.h"
#include "camp/journey_record.h"
#include "camp/keys_calendar.h"
#include "camp/map_screen.h"
#include "camp/possessions_screen.h"
#include "camp/settings_screen.h"
#include "camp/status_screen.h"
#include "camp/tactics_screen.h"
#include "camp/use_screen.h"
#include "events/field_triggers.h"
#include "field/field_state.h"
#include "meta/save_slots.h"
#include "platform/sound_manager.h"
#include "ui/hud_bars.h"
#include "ui/menu_hover.h"

int32_t gCampSideEventPending = 0;
int32_t gCampEventPending = 0;
int32_t gCampLeaveRequest = 0;
int32_t gCampItemCode = CAMP_ITEM_NONE;
int32_t gCampItemArg = -1;

namespace {

constexpr int kCampMusic = 7;
constexpr const char* kCampMenuKeys = "123456789";

constexpr MenuLayout kCampMenuLayout = MenuColumn("123456789");
// Indexed by slot code; entry 0 stays empty so slot 1 is the status screen.
const char* const kCampMenuLabels[kMenuSlotCount] = {
    "", "状態", "装備", "所持品", "使う", "睡眠", "作戦", "環境設定", "旅の記録", "キャンプ終了"};

constexpr int kHandlerStatus = 0;
constexpr int kHandlerSleep = 4;

// The starters of the menu's screens by handler index (slot - 1); the
// sleep has none, the camp handles it itself.
void (*const kCampMenuHandlers[8])(ScreenRequest*) = {
    StartStatusScreen, StartEquipmentScreen, StartPossessionsScreen, StartUseScreen,
    nullptr,           StartTacticsScreen,   StartSettingsScreen,    StartJourneyRecord,
};

// What the camp does after the loop.
struct CampFollowUp {
    // Set when a key crystal was used and KeysScreenKind is nonzero.
    bool keysScreen = false;
    bool mapScreen = false;
};

// The chosen screen runs; then what it left is acted on. True when the camp
// is to leave its loop at once (a return to the title).
bool RunChosenScreen(int chosen, ScreenRequest* campRequest, CampFollowUp* follow, bool* endCamp) {
    // The status screen starts over the normal party bar; the frame lets it be drawn first.
    if (chosen == kHandlerStatus) {
        SetPartyBarNormal();
        WaitFrames(1);
    }
    ScreenRequest request{};
    RunSubScreen(kCampMenuHandlers[chosen], &request);
    // Setting a pending flag here also makes endCamp true below, so the loop ends after this
    // screen.
    if (request.resultCode == SCREEN_RESULT_SIDE_EVENT) {
        gSubScreenState = CAMP_LEAVE_SIDE_EVENT;
        gSubScreenStep = 0;
        gCampSideEventPending = 1;
        LeaveMenu();
    } else if (request.resultCode == SCREEN_RESULT_EVENT) {
        gSubScreenState = CAMP_LEAVE_EVENT;
        gSubScreenStep = 0;
        gCampEventPending = 1;
        LeaveMenu();
    }
    // Quitting to the title returns before any item is handled, and the caller then skips the
    // follow-up screens.
    if (request.quitRequest == 1) {
        gGameMode = MODE_TITLE;
        return true;
    }
    if (gCampSideEventPending || gCampEventPending || gCampLeaveRequest) *endCamp = true;
    if (gCampItemCode != CAMP_ITEM_NONE) {
        // The calendar opens in place and is cleared, so the camp goes on; every other item ends
        // the camp.
        if (gCampItemCode == CAMP_ITEM_CALENDAR) {
            CalendarScreen();
            gCampItemCode = CAMP_ITEM_NONE;
        } else {
            if (gCampItemCode == CAMP_ITEM_MAP) {
                follow->mapScreen = true;
            } else {
                campRequest->itemCode = gCampItemCode;
                // Only these two items hand on the user's party slot.
                if (gCampItemCode == CAMP_ITEM_CALLING_WHISTLE || gCampItemCode == CAMP_ITEM_KEY_CRYSTAL)
                    campRequest->itemArg = gCampItemArg;
                if (gCampItemCode == CAMP_ITEM_KEY_CRYSTAL && KeysScreenKind() != 0) follow->keysScreen = true;
            }
            *endCamp = true;
        }
    }
    // The screen that closed has covered the camp, so its backdrop is drawn again.
    ShowCampBackdrop();
    return false;
}

}  // namespace

void ClearCampGlobals() {
    gCampSideEventPending = 0;
    gCampEventPending = 0;
    gCampLeaveRequest = 0;
    gCampItemCode = CAMP_ITEM_NONE;
    gCampItemArg = -1;
}

bool IsCampActionPending() {
    return gCampSideEventPending != 0 || gCampEventPending != 0 || gCampLeaveRequest != 0 ||
           gCampItemCode != CAMP_ITEM_NONE;
}

void StartCamp(ScreenRequest* request) { StartSubScreenTask(CampMenuTask, request, request); }

int PollCampMenu() {
    const MenuSlotCode choice = RunMenuPoll(kCampMenuKeys, &kCampMenuLayout, kCampMenuLabels);
    // Sleep returns no handler; the next loop pass sees CAMP_SLEEP and runs CampSleep.
    if (choice == MENU_SLOT_5) {
        // The buttons stay for the menu that comes back after the sleep.
        gSubScreenState = CAMP_SLEEP;
        ClearMenuHover();
        return -1;
    }
    // The last slot saves before the camp closes.
    if (choice == MENU_SLOT_9) {
        AutoSave();
        gSubScreenState = CAMP_LEAVE;
        LeaveMenu();
        return -1;
    }
    // Every other choice sets CAMP_LEAVE before returning; only slots 1-8 give an index, anything
    // else gives -1.
    gSubScreenState = CAMP_LEAVE;
    LeaveMenu();
    return choice >= MENU_SLOT_1 && choice <= MENU_SLOT_8 ? choice - 1 : -1;
}

void CampMenuTask(void* argument) {
    auto* request = static_cast<ScreenRequest*>(argument);
    // Saves on entry and clears whatever an earlier camp left.
    AutoSave();
    ClearCampGlobals();
    ShowCampBackdrop();
    SetPartyBarStats();
    WaitFrames(1);
    StartSound(kCampMusic, nullptr, 0);

    CampFollowUp follow;
    bool quit = false;
    bool running = true;
    while (running) {
        int chosen = -1;
        switch (gSubScreenState) {
        case CAMP_MENU: chosen = PollCampMenu(); break;
        case CAMP_SLEEP:
            CampSleep();
            WaitFrames(1);
            break;
        case CAMP_LEAVE: running = false; break;
        case CAMP_LEAVE_AMBUSHED:
            LeaveMenu();
            running = false;
            break;
        case CAMP_LEAVE_SIDE_EVENT:
            gCampSideEventPending = 1;
            LeaveMenu();
            running = false;
            break;
        case CAMP_LEAVE_EVENT:
            gCampEventPending = 1;
            LeaveMenu();
            running = false;
            break;
        default:
            // No screen leaves another state; should one appear, the camp
            // closes rather than spin.
            LeaveMenu();
            running = false;
            break;
        }
        // Index 4 is sleep and has no starter, so it and anything past the table are skipped.
        if (chosen < 0 || chosen == kHandlerSleep || chosen >= 8) continue;
        bool endCamp = false;
        // Quitting breaks out of the loop at once, past the endCamp test.
        if (RunChosenScreen(chosen, request, &follow, &endCamp)) {
            quit = true;
            break;
        }
        if (endCamp) running = false;
    }

    // The keys screen's result becomes the camp's; when it gives none, the item code is dropped so
    // the field does not act on the crystal.
    if (follow.keysScreen && !quit) {
        ScreenRequest keys{};
        RunSubScreen(StartKeysScreen, &keys);
        request->resultCode = keys.resultCode;
        if (keys.resultCode == SCREEN_RESULT_NONE) request->itemCode = CAMP_ITEM_NONE;
    } else {
        request->resultCode = SCREEN_RESULT_NONE;
    }
    HideCampBackdrop();
    if (follow.mapScreen && !quit) {
        ScreenRequest map{};
        map.quitRequest = 1;
        RunSubScreen(StartMapScreen, &map);
    } else {
        SetPartyBarNormal();
    }
    // Sounds stop first; each runner is polled every frame until it reports done, scenario events
    // before side events.
    if (gCampEventPending) {
        StopAllSounds();
        gCampEventPending = 0;
        while (!RunHeldEvents()) WaitFrames(1);
    }
    if (gCampSideEventPending) {
        StopAllSounds();
        gCampSideEventPending = 0;
        while (!RunHeldSideEvents()) WaitFrames(1);
    }
    // Cleared again so the next camp and the field see no stale item or flag.
    ClearCampGlobals();
}
