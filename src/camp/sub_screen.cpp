/*
 * Carries out the request protocol that the camp screens share: the parent marks a ScreenRequest
 * running and waits a frame at a time, the screen runs as a spawned task, and CampSubScreenExit,
 * handed to SpawnTask as the exit function, clears the flag. ShowScreenBackdrop makes or moves the
 * two backdrop sprites in a file-local array. It also zeroes gSubScreenState and gSubScreenStep,
 * so a screen's state loop starts at state 0 each time it draws itself. The menu helpers wrap the
 * hover poll and the choice decoding in a frame loop. The notice helpers print centred text on a
 * box sprite, wait for a confirmation and destroy the box.
 */
#include "camp/sub_screen.h"

#include <cstring>
#include <string>

#include "platform/sprite.h"
#include "platform/text_log.h"
#include "ui/command_buttons.h"
#include "ui/menu_choice.h"
#include "ui/menu_hover.h"
#include "ui/message_window.h"
#include "ui/prompt_window.h"

int32_t gSubScreenState = 0;
int32_t gSubScreenStep = 0;

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kFontWidth = 8;  // a byte of font 0
constexpr int kBackdropY = 32;
constexpr int kBackdropRightX = 416;

constexpr int kNoticeCell = 1;
constexpr int kNoticeX = 336;
constexpr int kNoticeY = 216;
constexpr int kNoticeDepth = 4000;
constexpr int kNoticeTextY = 241;
constexpr int kNoticeCursorOffset = 2;
constexpr int kPlainBoxLayout = 4;

Sprite* gBackdrop[2] = {};
[[maybe_unused]] const int kBackdropKept = KeepSpriteHandles(gBackdrop);

// True when any button slot holds a sprite. RunMenuPoll uses it to keep buttons that a caller has
// already shown, greyed ones for example, instead of making a second set.
bool ButtonsShown() {
    for (Sprite* button : gMenuWidgets.buttons)
        if (button) return true;
    return false;
}

}  // namespace

void CampSubScreenExit(void* request) {
    auto* r = static_cast<ScreenRequest*>(request);
    if (!r) return;
    r->running = 0;
    if (r->backdropRelease != 0) HideCampBackdrop();
}

// Without the direct call, a failed spawn would leave running at 1, and the parent in RunSubScreen
// would wait forever.
void StartSubScreenTask(TaskFunction body, void* argument, ScreenRequest* request) {
    if (!SpawnTask(body, argument, CampSubScreenExit, request)) CampSubScreenExit(request);
}

void RunSubScreen(void (*starter)(ScreenRequest*), ScreenRequest* request) {
    // The flag is set before the starter runs, so a starter whose spawn fails and clears the flag
    // at once ends the wait below without a frame.
    request->running = 1;
    starter(request);
    while (request->running != 0) WaitFrames(1);
}

void ShowScreenBackdrop(int leftCell, int rightCell) {
    if (!gBackdrop[0]) CreateSprite(&gBackdrop[0]);
    if (gBackdrop[0]) gBackdrop[0]->Place(leftCell, 0, kBackdropY, kBackdropDepth);
    // A negative right cell (kNoTitlePlate) destroys the right sprite left by an earlier screen,
    // rather than leaving its old picture up.
    if (rightCell < 0) {
        DestroySprite(&gBackdrop[1]);
    } else {
        if (!gBackdrop[1]) CreateSprite(&gBackdrop[1]);
        if (gBackdrop[1]) gBackdrop[1]->Place(rightCell, kBackdropRightX, kBackdropY, kBackdropDepth);
    }
    gSubScreenState = 0;
    gSubScreenStep = 0;
}

void ShowCampBackdrop() { ShowScreenBackdrop(kCellCampBackdropLeft, kCellCampBackdropRight); }

void HideCampBackdrop() {
    for (Sprite*& sprite : gBackdrop) DestroySprite(&sprite);
}

Sprite* GetBackdropSprite() { return gBackdrop[0]; }

MenuSlotCode PollMenuChoice(const char* keys, const MenuLayout* layout, MenuLabels labels) {
    const MenuSlotCode hovered = PollMenuHover(keys, layout, labels, nullptr, 0);
    return DecodeMenuChoice(keys, hovered, 0, 0);
}

MenuSlotCode RunMenuPoll(const char* keys, const MenuLayout* layout, MenuLabels labels) {
    if (!ButtonsShown()) ShowCommandButtons(keys, layout, labels);
    MenuSlotCode choice = MENU_NONE;
    while (choice == MENU_NONE) {
        WaitFrames(1);
        choice = PollMenuChoice(keys, layout, labels);
    }
    return choice;
}

void LeaveMenu() {
    DestroyCommandButtons();
    ClearMenuHover();
}

bool IsSecondSetRead() { return GetInputMode() != INPUT_KEYS; }

MenuSlotCode PollSecondSet(const char* keys, const MenuLayout* layout, MenuLabels labels) {
    if (!IsSecondSetRead()) return MENU_NONE;
    const MenuSlotCode hovered = PollMenuHoverCore(keys, layout, labels, 46, PANEL_NONE, nullptr, nullptr, 1);
    // Only a click counts, and a right click means nothing here: it is the
    // step's own back.
    if (hovered == MENU_NONE || hovered >= kMenuSlotCount) return MENU_NONE;
    // A click is taken only when decoding returns the very slot under the pointer; any other
    // result of the decode gives MENU_NONE.
    return DecodeMenuChoice(keys, hovered, 0, 1) == hovered ? hovered : MENU_NONE;
}

// A null text counts as zero width. Example: "ABC" is 3 bytes, so 24 pixels wide, and x = (1024 -
// 24) / 2 = 500; a null text gives 512.
int CenterTextX(const char* text) {
    const int width = text ? kFontWidth * static_cast<int>(std::strlen(text)) : 0;
    return (kScreenWidth - width) / 2;
}

void PrintNotice(Sprite* sprite, const char* text, int x, int y) {
    // A null sprite, a null text or an empty text prints nothing and leaves the text log
    // untouched.
    if (!sprite || !text || !*text) return;
    sprite->PrintText(0, text, static_cast<int>(std::strlen(text)), x, y);
    LogShownText("notice", text);
}

Sprite* OpenNoticeBox() {
    Sprite* box = nullptr;
    if (CreateSprite(&box)) box->Place(kNoticeCell, kNoticeX, kNoticeY, kNoticeDepth);
    return box;
}

void PrintNoticeLine(Sprite* box, const char* text) { PrintNotice(box, text, CenterTextX(text), kNoticeTextY); }

void ConfirmAndCloseNotice(Sprite** box) {
    // The box must still exist while the confirmation waits beside it, so it is destroyed only
    // after the wait.
    WaitForConfirm(0, PROMPT_MESSAGE, kNoticeCursorOffset, *box);
    DestroySprite(box);
}

void ShowNoticeAndWait(const char* text) {
    Sprite* notice = OpenNoticeBox();
    PrintNoticeLine(notice, text);
    ConfirmAndCloseNotice(&notice);
}

void ShowMessageAndWait(const char* text) {
    MessageRequest request;
    int done = 0;
    InitMessageRequest(&request, kPlainBoxLayout, 1, MESSAGE_SIZE_AUTO, text, MESSAGE_WAIT_CONFIRM, 0, 1, &done);
    ShowMessage(&request);
    while (done != 0) WaitFrames(1);
}

void ShowPromptNotice(const char* text) {
    int kind = 0;
    // The open prompt's text and kind are copied before the notice opens, so the restore below
    // does not depend on the old pointer once the window is reused.
    const char* open = GetPromptWindowText(&kind);
    const std::string saved = open ? open : "";
    OpenPromptWindow(text, 0, 0);
    WaitForConfirm(0, PROMPT_WINDOW, 0, nullptr);
    ClosePromptWindow();
    if (open) OpenPromptWindow(saved.c_str(), kind, 0);
}

void ShowPromptForMessageTime(const char* text) {
    OpenPromptWindow(text, 0, 0);
    WaitForConfirm(GetMessageWaitFrames(), PROMPT_WINDOW, 0, nullptr);
    ClosePromptWindow();
}
