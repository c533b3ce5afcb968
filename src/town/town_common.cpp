/*
 * Provides what every facility screen shares: one background sprite with a centred title, one
 * message window whose text rotates between two buffers, the shut-door path that ends a visit,
 * reads and writes of the current town's record, and the per-place switches that take a facility's
 * screen down and put it back. The background and message state live at file scope, so all
 * facilities share one of each. ShowFacilityMessage closes any open message itself before showing
 * a new one.
 */
#include "town/town_common.h"

#include <cstring>
#include <string>

#include "events/event_queries.h"
#include "field/field_dialogs.h"
#include "field/field_state.h"
#include "field/field_task.h"
#include "meta/save_slots.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "town/facilities.h"
#include "town/facility_modes.h"
#include "town/facility_visit.h"
#include "ui/message_window.h"
#include "ui/prompt_window.h"
#include "worldgen/place_records.h"

namespace {

constexpr int kBackgroundDepth = 6000;
constexpr int kTitleY = 60;
constexpr int kFacilityLayout = 7;

Sprite* gBackground = nullptr;
// Registers the background handle with KeepSpriteHandles; the constant exists only so that call
// runs during static initialisation.
[[maybe_unused]] const int kBackgroundKept = KeepSpriteHandles(&gBackground, 1);
MessageRequest gMessage{};
// Completion flag handed to the message system; CloseFacilityMessage treats a nonzero value as a
// window still open and waits for it to reach 0.
int gMessageDone = 0;
// The text the open message shows: it lives as long as the window (two in
// turn, so that a window slow to close still reads its own).
std::string gMessageTexts[2];
int gMessageTextTurn = 0;

}  // namespace

// Creates the sprite on first use and reuses it after that; if creation fails nothing is drawn.
// The title x is 512 - 4 * byte length, so a 10-byte title starts at x 472.
void DrawFacilityBackground(int cell, const char* title) {
    if (!gBackground) CreateSprite(&gBackground);
    if (!gBackground) return;
    gBackground->Place(cell, 0, 32, kBackgroundDepth);
    // The old title is cleared first so a shorter one leaves no remains; a null or empty title
    // leaves the picture untitled.
    gBackground->ClearText();
    if (title && *title) {
        const int length = static_cast<int>(std::strlen(title));
        gBackground->PrintText(0, title, length, 512 - 4 * length, kTitleY);
        LogShownText("title", title);
    }
}

void HideFacilityBackground() { DestroySprite(&gBackground); }

Sprite* GetFacilityBackgroundSprite() { return gBackground; }

void ShowFacilityMessage(const char* text, int size, bool closeNow) {
    if (!text || !*text) return;
    // Any open window is closed before the buffer turn flips, so a window still closing keeps
    // reading the buffer it was given.
    CloseFacilityMessage();
    gMessageTextTurn ^= 1;
    std::string& shown = gMessageTexts[gMessageTextTurn];
    shown = text;
    InitMessageRequest(&gMessage, kFacilityLayout, 0, size, shown.c_str(), MESSAGE_WAIT_KEEP_OPEN, 0, 1, &gMessageDone);
    ShowMessage(&gMessage);
    // Blocks until the player confirms; with closeNow false the window stays up for the caller to
    // close later.
    WaitForConfirm(0, PROMPT_MESSAGE, 0, nullptr);
    if (closeNow) CloseFacilityMessage();
}

void CloseFacilityMessage() {
    if (gMessageDone == 0) return;
    // Clearing keepOpen lets the window finish. The loop then waits frame by frame for
    // gMessageDone to reach 0, giving up after 600 frames so a window that never reports back
    // cannot hold the caller forever.
    gMessage.keepOpen = 0;
    for (int guard = 0; gMessageDone != 0 && guard < 600; ++guard) WaitFrames(1);
}

void AutoSaveFacility() { AutoSave(); }

void ShowFacilityDoorShut(FacilityRequest* request) {
    // Waits for the notice's running flag to drop, then auto-saves and clears the request's
    // running flag, which ends the visit.
    NoticeRecord notice;
    ShowDoorShutNotice(&notice);
    while (notice.running) WaitFrames(1);
    AutoSaveFacility();
    request->running = 0;
}

int CurrentTownLevel() {
    const TownRecord* t = GetTownRecord(gFieldState.townIndex);
    // 0 when the town index names no record; CurrentTownKind does the same.
    return t ? static_cast<int>(t->level) : 0;
}

int CurrentTownKind() {
    const TownRecord* t = GetTownRecord(gFieldState.townIndex);
    return t ? static_cast<int>(t->type) : 0;
}

int GetTownWord(int word) {
    const TownRecord* t = GetTownRecord(gFieldState.townIndex);
    // An out-of-range word or a missing town record reads as 0; SetTownWord ignores the same
    // cases.
    if (!t || word < 0 || word >= kTownFacilityWords) return 0;
    return t->facilityWords[word];
}

void SetTownWord(int word, int value) {
    TownRecord* t = GetTownRecord(gFieldState.townIndex);
    if (t && word >= 0 && word < kTownFacilityWords) t->facilityWords[word] = value;
}

bool InFairyTown() { return CurrentTownKind() == TOWN_FAIRY; }

bool PricesRaisedHere() { return IsTownPriceRaised(gFieldState.townIndex) != 0; }

// The search resumes after the inserted text, so a replacement that contains the mark is not
// replaced again: mark "●" with "A●" turns "●●" into "A●A●". An empty mark would match everywhere,
// so the text is returned unchanged.
void ReplaceMark(std::string* text, const char* mark, const std::string& with) {
    const std::string m(mark);
    if (m.empty()) return;
    for (size_t at = text->find(m); at != std::string::npos; at = text->find(m, at + with.size()))
        text->replace(at, m.size(), with);
}

// --- The facilities an event keeps shut --------------------------------------------------

int IsInnClosedByEvent() { return IsFacilityClosedByEvent(EVENT_FACILITY_INN); }
int IsShopClosedByEvent() { return IsFacilityClosedByEvent(EVENT_FACILITY_SHOP); }
int IsTavernClosedByEvent() { return IsFacilityClosedByEvent(EVENT_FACILITY_TAVERN); }
int IsMagicHouseClosedByEvent() { return IsFacilityClosedByEvent(EVENT_FACILITY_MAGIC_HOUSE); }
int IsTempleClosedByEvent() { return IsFacilityClosedByEvent(EVENT_FACILITY_TEMPLE); }
int IsHouseClosedByEvent() { return IsFacilityClosedByEvent(EVENT_FACILITY_HOUSE); }

// Place codes: 5 shop, 6/12/15/16/17 inn, 7/13/14 tavern, 8 magic house, 9/10/38 castle screen, 19
// house; any other code does nothing. Code 9 is closed through the castle screen here, but
// RestoreFacilityForPlace reopens it with ShowTempleScreen.
void HideFacilityForPlace(int placeCode) {
    switch (placeCode) {
    case 5: CloseShopScreen(); break;
    case 6:
    case 12:
    case 15:
    case 16:
    case 17: CloseInnScreen(0); break;
    case 7:
    case 13:
    case 14: CloseTavernScreen(); break;
    // CloseMagicHouseScreen takes the background and party figures down only for states 1 and 5,
    // so passing 1 removes them.
    case 8: CloseMagicHouseScreen(1); break;
    case 9:
    case 10:
    case 38: CloseCastleScreen(); break;
    case 19: CloseHouseScreen(); break;
    default: break;
    }
}

void RestoreFacilityForPlace(int placeCode) {
    switch (placeCode) {
    case 5: ShowShopScreen(); break;
    case 6:
    case 12:
    case 15:
    case 16:
    case 17: ShowInnScreen(); break;
    case 7:
    case 13:
    case 14: ShowTavernScreen(); break;
    case 8: ShowMagicHouseScreen(); break;
    case 9: ShowTempleScreen(); break;
    case 10:
    case 38: ShowCastleScreen(); break;
    case 19: ShowHouseScreen(); break;
    default: break;
    }
}
