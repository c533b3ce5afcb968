/*
 * Runs the shared field dialogs, each waiting frame by frame inside the caller's task. A context
 * code picks, through GetContextScreen, the screen that HideCallingScreen takes down and
 * RedrawCallingScreen puts back. The recruit and bag-sorting flows wrap their full-screen dialogs
 * in that pair and restore gCurrentScene afterwards. RecruitCharacterFlow alternates AskRecruit
 * and ArrangePartyForRecruit until the player declines or a slot is free or has been freed. The
 * notices run as a spawned task, and the caller polls the running flag of that task's record.
 */
#include "field/field_dialogs.h"

#include <string>

#include "battle/battle_request.h"
#include "camp/letter_panel.h"
#include "camp/party_dismissal.h"
#include "field/field_state.h"
#include "field/field_view.h"
#include "field/treasure.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "town/chara_profile.h"
#include "town/facilities.h"
#include "ui/command_buttons.h"
#include "ui/hud_bars.h"
#include "ui/menu_choice.h"
#include "ui/menu_hover.h"
#include "ui/message_window.h"
#include "ui/prompt_window.h"
#include "ui/speech_marks.h"
#include "worldgen/letters.h"

namespace {

// Marks an unused menu slot: each layout below places a button only at the slots whose key appears
// in its key string.
constexpr MenuPos kNone = {-1, -1};
constexpr int kButtonDepth = 1000;
constexpr int kLabelDx = 46;
constexpr int kLabelDy = 6;
constexpr int kNoticeX = 336;
constexpr int kNoticeY = 216;
constexpr int kNoticeCursorOffset = 2;
// The bag may hold 98 things before an event's gift needs a sort.
constexpr int kBagLimit = kBagFullCount - 1;

// Slots 1 and 2 hold the yes and no buttons, matching the "12" key string; the two layouts differ
// only in the row, 463 or 615.
const MenuLayout kYesNoMiddle = {{kNone, {378, 463}, {538, 463}, kNone, kNone, kNone, kNone, kNone, kNone, kNone}};
const MenuLayout kYesNoLow = {{kNone, {378, 615}, {538, 615}, kNone, kNone, kNone, kNone, kNone, kNone, kNone}};
const char* const kYesNoLabels[kMenuSlotCount] = {"", "はい", "いいえ", "", "", "", "", "", "", ""};

// The letter dialog uses slot 9 alone, matching its "9" key string.
const MenuLayout kLetterLayout = {{kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, {536, 410}}};
const char* const kLetterLabels[kMenuSlotCount] = {"", "", "", "", "", "", "", "", "", "閉じる"};

// Polls the menu every frame until one of its keys is chosen.
int WaitMenuChoice(const char* keys, const MenuLayout* layout, MenuLabels labels) {
    // A result at or above kMenuSlotCount means nothing was chosen this frame, so the loop returns
    // only a slot index; it has no timeout, so it must run inside a task.
    for (;;) {
        const MenuSlotCode hovered = PollMenuHover(keys, layout, labels, nullptr, 0);
        const MenuSlotCode choice = DecodeMenuChoice(keys, hovered, 0, 0);
        if (choice < kMenuSlotCount) return choice;
        WaitFrames(1);
    }
}

// The task's exit callback: clearing running is what releases a caller that is polling the record.
void NoticeExit(void* record) { static_cast<NoticeRecord*>(record)->running = 0; }

void NoticeTask(void* record) { ShowBlockedNotice(static_cast<NoticeRecord*>(record)); }

void StartNotice(NoticeRecord* notice, int index) {
    notice->index = index;
    notice->running = 1;
    // When the task cannot be spawned, running drops back to 0 at once, so a caller waiting on it
    // does not hang.
    if (!SpawnTask(NoticeTask, notice, NoticeExit, notice)) notice->running = 0;
}

}  // namespace

// --- The calling screen ------------------------------------------------------------------

ContextScreen GetContextScreen(int code) {
    // Several codes share one screen; for example 6, 12, 15, 16 and 17 all give the inn. Any
    // unlisted code, 0 included, gives CONTEXT_NONE, for which hiding and redrawing do nothing.
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 11:
    case 20:
    case 106: return CONTEXT_BATTLE_VIEW;
    case 5: return CONTEXT_SHOP;
    case 6:
    case 12:
    case 15:
    case 16:
    case 17: return CONTEXT_INN;
    case 7:
    case 13:
    case 14: return CONTEXT_TAVERN;
    case 8: return CONTEXT_MAGIC_HOUSE;
    case 9: return CONTEXT_TEMPLE;
    case 10:
    case 219: return CONTEXT_CASTLE;
    case 19: return CONTEXT_HOUSE;
    case 221: return CONTEXT_FIELD_VIEW;
    default: return CONTEXT_NONE;
    }
}

void HideCallingScreen(int code) {
    switch (GetContextScreen(code)) {
    case CONTEXT_BATTLE_VIEW:
        // Before the view is hidden, the scene switches to the subscreen and the party bar and top
        // bar get their stats and info modes; a frame passes after the hide request.
        gCurrentScene = SCENE_SUBSCREEN;
        SetPartyBarStats();
        SetTopBarInfo();
        RequestBattleViewHide();
        WaitFrames(1);
        break;
    case CONTEXT_SHOP: CloseShopScreen(); break;
    case CONTEXT_INN: CloseInnScreen(0); break;
    case CONTEXT_TAVERN: CloseTavernScreen(); break;
    case CONTEXT_MAGIC_HOUSE: CloseMagicHouseScreen(1); break;
    // The temple is the castle's two-button screen.
    case CONTEXT_TEMPLE: CloseCastleScreen(); break;
    case CONTEXT_CASTLE: CloseCastleScreen(); break;
    case CONTEXT_HOUSE: CloseHouseScreen(); break;
    case CONTEXT_FIELD_VIEW:
        gCurrentScene = SCENE_SUBSCREEN;
        SetPartyBarStats();
        HideFieldView();
        WaitFrames(1);
        break;
    case CONTEXT_NONE: break;
    }
}

void RedrawCallingScreen(int code) {
    switch (GetContextScreen(code)) {
    case CONTEXT_BATTLE_VIEW:
        // The reverse of the hide path: the party bar goes back to its normal mode and the top bar
        // to the party.
        SetPartyBarNormal();
        SetTopBarParty();
        RequestBattleViewRedraw();
        WaitFrames(1);
        break;
    case CONTEXT_SHOP: ShowShopScreen(); break;
    case CONTEXT_INN: ShowInnScreen(); break;
    case CONTEXT_TAVERN: ShowTavernScreen(); break;
    case CONTEXT_MAGIC_HOUSE: ShowMagicHouseScreen(); break;
    case CONTEXT_TEMPLE: ShowTempleScreen(); break;
    case CONTEXT_CASTLE: ShowCastleScreen(); break;
    case CONTEXT_HOUSE: ShowHouseScreen(); break;
    case CONTEXT_FIELD_VIEW:
        SetPartyBarNormal();
        ShowFieldView();
        WaitFrames(1);
        break;
    case CONTEXT_NONE: break;
    }
}

// --- Joining ---------------------------------------------------------------------------

int AskRecruit(int promptPosition) {
    // A nonzero promptPosition selects both the low button row and the low prompt flag, so the
    // window and its buttons move together.
    const MenuLayout* layout = promptPosition ? &kYesNoLow : &kYesNoMiddle;
    OpenPromptWindow("仲間に加えますか？", promptPosition ? kPromptLow : 0, 0);
    Sprite** buttons = nullptr;
    CreateButtonArrayEx(&buttons, "12", layout, kYesNoLabels, kButtonDepth, kLabelDx, kLabelDy);
    WaitFrames(1);
    const int choice = WaitMenuChoice("12", layout, kYesNoLabels);
    // The buttons, hover state and prompt are torn down before the answer is judged, so every
    // return leaves the screen clear.
    DestroyButtonArray(&buttons);
    ClearMenuHover();
    ClosePromptWindow();
    // Only slot 1 means yes. Room is checked after the answer, so a yes with all kPartySlotCount
    // slots taken gives RECRUIT_FULL.
    if (choice != 1) return RECRUIT_DECLINED;
    return CountPartyMembers() < kPartySlotCount ? RECRUIT_ROOM : RECRUIT_FULL;
}

int RecruitCharacterFlow(int contextCode, int profileFlag, int promptPosition, const CharaRecord* joining,
                         int* dismissedRoster, int* dismissedSlot) {
    // Each pass asks again. A full party runs the dismissal arrangement, and its 2 means a slot
    // was freed; its 0 (backed out) loops back to the question, so only a no ends the flow with 0.
    for (;;) {
        switch (AskRecruit(promptPosition)) {
        case RECRUIT_DECLINED: return 0;
        case RECRUIT_ROOM: return 1;
        default: break;
        }
        if (ArrangePartyForRecruit(contextCode, profileFlag, promptPosition, joining, dismissedRoster,
                                   dismissedSlot) == 2)
            return 1;
    }
}

int ArrangePartyForRecruit(int contextCode, int profileFlag, int /*promptPosition*/, const CharaRecord* joining,
                           int* dismissedRoster, int* dismissedSlot) {
    const int scene = gCurrentScene;
    // The line the character said before the question goes while the
    // dismissal runs and comes back should the player back out.
    MessageRequest* open = GetOpenMessageRequest();
    // A copy of the open line's text, taken before open->text is pointed elsewhere below.
    const std::string kept = open && open->text ? open->text : "";
    // Static, so the pointer stored into open->text stays valid after this returns while the
    // window still shows it; the next call overwrites it.
    static std::string reopened;
    // The dismissal screen writes state, roster and slot through the request. State is 1 or 2
    // while the player chooses and 3 while the chosen member answers. Ending at 0 after 3 means
    // the member left; ending at 0 before any 3 means the player backed out.
    int32_t state = 0, roster = -1, slot = -1;
    // Over a facility the members speak from the party bar in its stats
    // mode, as everywhere in the facilities; over the field or a scene
    // the bar goes back to its normal mode.
    const ContextScreen screen = GetContextScreen(contextCode);
    // CONTEXT_SHOP through CONTEXT_HOUSE are the consecutive values 2-8, so this test covers every
    // facility.
    const int layout = screen >= CONTEXT_SHOP && screen <= CONTEXT_HOUSE ? 0 : 1;
    DismissRequest request{&state, &roster, &slot, layout, 1, nullptr};
    bool started = false;
    for (;;) {
        HideCallingScreen(contextCode);
        if (!profileFlag) CloseCharaProfile();
        // The dismissal screen starts only once. A later pass, after a refusal, reuses the running
        // screen and only hides the caller again.
        if (!started) {
            StartDismissScreen(&request);
            started = true;
        }
        // The kept line is let go only if it is still the window that is open, so the dismissal
        // screen gets the screen.
        if (open && GetOpenMessageRequest() == open) open->keepOpen = 0;
        while (state == 1 || state == 2) WaitFrames(1);
        RedrawCallingScreen(contextCode);
        if (state == 3) {
            while (state == 3) WaitFrames(1);
            // When state 3 ends at 0, the outputs that were given get the roster index and slot
            // the screen wrote, and 2 tells the flow a slot is free.
            if (state == 0) {
                gCurrentScene = scene;
                if (dismissedRoster) *dismissedRoster = roster;
                if (dismissedSlot) *dismissedSlot = slot;
                return 2;
            }
            continue;  // the member refused: the screen asks again
        }
        // Backed out (0), or a screen that ended after a refusal (4): the
        // party stays as it was and the question comes back.
        if (open && !kept.empty()) {
            // With a joining character, the kept text goes through SpeechTextFor again; a null
            // result falls back to the plain copy.
            const char* text = joining ? SpeechTextFor(joining, kept.c_str()) : nullptr;
            // As it was shown: laid out there, or left to the window's wrap.
            reopened = text ? text : kept;
            open->text = reopened.c_str();
            open->keepOpen = 1;
            ShowMessage(open);
        }
        // Brings back the profile card that was closed before the dismissal, when the caller did
        // not keep it.
        if (!profileFlag && joining) ShowCharaProfile(joining, 0, 0);
        WaitFrames(1);
        gCurrentScene = scene;
        return 0;
    }
}

// --- A full bag ------------------------------------------------------------------------

int ResolveFullPossessions(int contextCode, int value) {
    const int scene = gCurrentScene;
    // The count is checked again after each sort, so the screen reopens until at most kBagLimit
    // items remain. A bag that already has room skips the loop and returns 1 at once.
    while (BeginBagList() > kBagLimit) {
        SortItemsRequest sort{};
        sort.giveUp = 0;
        sort.one = value;
        // State 1 lasts while the player decides whether to sort, and 2 while sorting; the calling
        // screen is hidden only between these two phases.
        sort.state = 1;
        StartSortItemsScreen(&sort);
        while (sort.state == 1) WaitFrames(1);
        // Giving up returns before the calling screen was hidden, so there is nothing to redraw.
        if (sort.giveUp == 1) return 0;
        HideCallingScreen(contextCode);
        while (sort.state == 2) WaitFrames(1);
        RedrawCallingScreen(contextCode);
        gCurrentScene = scene;
    }
    return 1;
}

// --- Notices ---------------------------------------------------------------------------

const char* BlockedNoticeText(int index) {
    // Any index outside 1-3 gives null, and ShowBlockedNotice then returns without showing
    // anything.
    switch (index) {
    case NOTICE_NO_ENTRY: return "今は入ることができません。";
    case NOTICE_NO_EXIT: return "今は外に出ることができません。";
    case NOTICE_DOOR_SHUT: return "扉は固く閉ざされている。";
    default: return nullptr;
    }
}

void ShowBlockedNotice(NoticeRecord* notice) {
    const char* text = notice ? BlockedNoticeText(notice->index) : nullptr;
    if (!text) return;
    Sprite* box = nullptr;
    ShowCaptionBox(&box, kNoticeX, kNoticeY, text);
    // Blocks until confirmed, then frees the caption box; the task ends after that and its exit
    // callback clears running.
    WaitForConfirm(0, PROMPT_MESSAGE, kNoticeCursorOffset, box);
    DestroySprite(&box);
}

void StartEnterNotice(NoticeRecord* notice) { StartNotice(notice, NOTICE_NO_ENTRY); }
void StartLeaveNotice(NoticeRecord* notice) { StartNotice(notice, NOTICE_NO_EXIT); }
void ShowDoorShutNotice(NoticeRecord* notice) { StartNotice(notice, NOTICE_DOOR_SHUT); }

// --- Letters ---------------------------------------------------------------------------

void ShowLetterDialog(int letterId) {
    ShowLetterPanel(letterId);
    // A single modal close button on slot 9, so the value WaitMenuChoice returns is not needed.
    ShowCommandButtonsModal("9", &kLetterLayout, kLetterLabels);
    WaitFrames(1);
    WaitMenuChoice("9", &kLetterLayout, kLetterLabels);
    // A letter is marked only when it is found among the kept letters and its mark is 0, so other
    // mark values stay as they are.
    if (KeptLetter* kept = FindKeptLetter(letterId))
        if (kept->readMark == 0) kept->readMark = 1;
    CloseLetterPanel();
    DestroyCommandButtons();
    ClearMenuHover();
}
