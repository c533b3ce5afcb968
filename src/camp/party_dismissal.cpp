/*
 * Runs two camp screens as tasks: sorting possessions when the bag is full, and sending a member
 * away from the party. OrganiseTask asks for confirmation twice, then loops over the armour,
 * scroll and tool lists until 戻る, and EndOrganise resets its state. DismissTask runs a state
 * machine of choose, confirm and carry out, and mirrors each step's state into the caller's
 * request. It writes the chosen slot and the final state only at its end. DismissOutcome decides
 * the answer from the hero's affinity and the gold against the wages, and DismissMember applies
 * the outcome.
 */
#include "camp/party_dismissal.h"

#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "camp/equipment_moves.h"
#include "camp/possessions_screen.h"
#include "camp/status_screen.h"
#include "camp/sub_screen.h"
#include "events/event_queries.h"
#include "gamedata/chara.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/chronicle.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "town/party_joining.h"
#include "ui/command_buttons.h"
#include "ui/hud_bars.h"
#include "ui/menu_choice.h"
#include "ui/menu_hover.h"
#include "ui/message_window.h"
#include "ui/phrase_breaks.h"
#include "ui/prompt_window.h"
#include "ui/speech_marks.h"

namespace {

// Index 0 of a member's affinity array is their regard for the hero, which decides a refusal.
constexpr int kHero = 0;
// A member whose affinity for the hero is at least 170 refuses to leave.
constexpr int kRefusingAffinity = 170;
constexpr int kTitleY = 60;
constexpr int kCellDismissRight = 48045;
constexpr int kCellStatusLeft = 2947;
constexpr int kMemberRight = 672;

// --- Organise ----------------------------------------------------------------------

constexpr MenuLayout kYesNoLayout = {
    {{-1, -1}, {376, 410}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {536, 410}}};
const char* const kYesNoLabels[kMenuSlotCount] = {"", "はい", "", "", "", "", "", "", "", "いいえ"};

constexpr MenuLayout kListsLayout = MenuColumn("1239");
const char* const kListsLabels[kMenuSlotCount] = {"", "武装", "巻物", "道具", "", "", "", "", "", "戻る"};

Sprite* gOrganiseTitle = nullptr;
[[maybe_unused]] const int kOrganiseTitleKept = KeepSpriteHandles(&gOrganiseTitle, 1);

void OrganiseTask(void* argument) {
    auto* request = static_cast<SortItemsRequest*>(argument);
    // one == 1 opens both prompts in the low position.
    const int low = request->one == 1 ? kPromptLow : 0;
    OpenPromptWindow("持ち物がいっぱいです！！", low, 0);
    WaitForConfirm(GetMessageWaitFrames(), PROMPT_WINDOW, 0, nullptr);
    ClosePromptWindow();
    OpenPromptWindow("所持品を整理しますか？", low, 0);
    const MenuSlotCode answer = RunMenuPoll("19", &kYesNoLayout, kYesNoLabels);
    LeaveMenu();
    ClosePromptWindow();
    // Any answer but はい gives up and leaves the state untouched.
    if (answer != MENU_SLOT_1) {
        request->giveUp = 1;
        return;
    }
    // state stays 2 while sorting, until EndOrganise sets it back to 0 when the task ends.
    request->state = 2;
    WaitFrames(1);
    gSubScreenState = 0;
    gSubScreenStep = 0;
    if (CreateSprite(&gOrganiseTitle)) {
        gOrganiseTitle->Place(kCellCampBackdropLeft, 0, 32, kBackdropDepth);
        PrintNotice(gOrganiseTitle, "所持品整理", CenterTextX("所持品整理"), kTitleY);
    }
    for (;;) {
        const MenuSlotCode choice = RunMenuPoll("1239", &kListsLayout, kListsLabels);
        LeaveMenu();
        // Choices 1–3 open the armour, scroll and tool lists; 戻る ends the screen.
        if (choice < MENU_SLOT_1 || choice > MENU_SLOT_3) break;
        RunBagItemList(choice);
    }
}

void EndOrganise(void* argument) {
    static_cast<SortItemsRequest*>(argument)->state = 0;
    DestroySprite(&gOrganiseTitle);
}

// --- Dismissal ---------------------------------------------------------------------

constexpr MenuLayout kMemberLayout = MenuColumn("23459", {.x = 402, .firstY = 154});
// Each of slots 2–5 gets a hit area reaching to x 672 and down to the bottom of its button.
constexpr MenuHitRects MakeMemberRects() {
    MenuHitRects rects{};
    for (int n = 2; n <= 5; ++n) rects.rect[n] = {kMemberRight, kMemberLayout.pos[n].y + kButtonHeight};
    return rects;
}
constexpr MenuHitRects kMemberRects = MakeMemberRects();

constexpr MenuLayout kConfirmLayout = {
    {{-1, -1}, {378, 615}, {538, 615}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}};
const char* const kConfirmLabels[kMenuSlotCount] = {"", "はい", "いいえ", "", "", "", "", "", "", ""};

// Used only when the request gives no refusal text and the member speaks; one line is picked at
// random.
const char* const kRefusals[3] = {"①、いや④！", "⑪、①はいやだ②！", "①と一緒じゃいや⑮？"};
const char* const kAnswers[4] = {nullptr, "わかった②！⑯！",
                                 "わかった②。⑫、報酬は貰えない⑭？代わりに装備を貰っていく②！",
                                 "わかった②。⑪、報酬は何もない⑭？！"};

// Roster entries 2-9 are the story's own people: never sent away here.
bool IsStoryMember(uint32_t roster) { return roster >= 2 && roster <= 9; }

// state is the machine's own copy. The request's state pointer mirrors it except for the two final
// states.
struct DismissRun {
    DismissRequest* request = nullptr;
    int slot = -1;                  // party slot of the member chosen
    std::set<uint32_t> penalised;  // a retry after a refusal costs no second loss
    int32_t state = DISMISS_CHOOSE;
};

// The request lives on the caller's stack and the caller returns as soon as
// it sees the screen finished: the final state is published only by the
// task's last act, after the outputs are written, and nothing of the
// request is touched after it.
void SetState(DismissRun* run, int32_t state) {
    run->state = state;
    if (state == DISMISS_DONE || state == DISMISS_REFUSED) return;
    if (run->request->state) *run->request->state = state;
}
int32_t State(const DismissRun* run) { return run->state; }

// Buttons 2–5 stand for party slots 1–4, so the hero is never offered. A story member, a member
// held by an event or a slot without a record loses its key; a member with a record still shows by
// name but cannot be chosen.
void ChooseMember(DismissRun* run) {
    ShowScreenBackdrop(kCellCampBackdropLeft, kCellDismissRight);
    OpenPromptWindow("誰をパーティーから外しますか？", 0, 0);
    char keys[kMenuKeySetSize] = "23459";
    // Slot 9 carries 取消; the other label rows stay empty unless a member fills them.
    char rows[kMenuSlotCount][kMenuLabelRowSize] = {};
    StoreCp932Field(rows[9], kMenuLabelRowSize, "取消");
    for (int n = 2; n <= 5; ++n) {
        const uint32_t roster = GetPartyMember(n - 1);
        CharaRecord* chara = nullptr;
        if (roster == kPartySlotEmpty || TryGetPartyChara(n - 1, &chara) == kPartySlotEmpty || !chara || IsStoryMember(roster) ||
            IsCharaHeldByEvent(static_cast<int>(roster))) {
            RemoveMenuKey(keys, n, kMenuKeySetSize);
            if (roster == kPartySlotEmpty || !chara) continue;
        }
        StoreCp932Field(rows[n], kMenuLabelRowSize, Cp932FieldText(chara->personalName, kCharaNameSize));
    }
    const char* labels[kMenuSlotCount];
    for (int i = 0; i < kMenuSlotCount; ++i) labels[i] = rows[i];
    ShowMemberButtons(keys, "", &kMemberLayout, rows);
    MenuSlotCode choice = MENU_NONE;
    while (choice == MENU_NONE) {
        WaitFrames(1);
        const MenuSlotCode hovered = PollMenuHover(keys, &kMemberLayout, labels, &kMemberRects, 0);
        choice = DecodeMenuChoice(keys, hovered, 0, 0);
    }
    DestroyMemberButtons();
    ClearMenuHover();
    ClosePromptWindow();
    if (choice >= MENU_SLOT_2 && choice <= MENU_SLOT_5) {
        // For example, button 3 chooses party slot 2.
        run->slot = choice - 1;
        SetState(run, DISMISS_CONFIRM);
        return;
    }
    // Cancelling ends the screen with slot -1.
    HideCampBackdrop();
    run->slot = -1;
    SetState(run, DISMISS_DONE);
}

void ConfirmMember(DismissRun* run) {
    SetPartyBarNormal();
    WaitFrames(1);
    ShowScreenBackdrop(kCellStatusLeft, kCellDismissRight);
    BuildStatusPage();
    ShowMemberStatus(run->slot);
    // The roster id is written before the answer, so the caller sees it even after いいえ.
    if (run->request->rosterOut) *run->request->rosterOut = static_cast<int32_t>(GetPartyMember(run->slot));
    OpenPromptWindow("パーティーから外しますか？", kPromptLow, 0);
    ShowCommandButtonsModal("129", &kConfirmLayout, kConfirmLabels);
    const MenuSlotCode choice = RunMenuPoll("129", &kConfirmLayout, kConfirmLabels);
    LeaveMenu();
    ClosePromptWindow();
    FreeStatusPage();
    if (choice == MENU_SLOT_1) {
        HideCampBackdrop();
        if (run->request->layout == 0)
            SetPartyBarStats();
        else
            SetPartyBarNormal();
        // The bar after はい depends on the request's layout; いいえ always restores the stats bar and
        // chooses again.
        SetState(run, DISMISS_CARRY_OUT);
        return;
    }
    SetPartyBarStats();
    SetState(run, DISMISS_CHOOSE);
}

void CarryOut(DismissRun* run) {
    const int slot = run->slot;
    const uint32_t roster = GetPartyMember(slot);
    CharaRecord* chara = nullptr;
    // The slot is checked again, and if it no longer holds a member the screen goes back to
    // choosing.
    if (roster == kPartySlotEmpty || TryGetPartyChara(slot, &chara) == kPartySlotEmpty || !chara) {
        SetState(run, DISMISS_CHOOSE);
        return;
    }
    // The answer is decided on the affinity as it stood when asked; the
    // asking costs 10 once, whatever the answer and however often it is
    // asked again.
    const int outcome = DismissOutcome(slot);
    // insert reports true only for a roster id not yet in the set, so only the first asking costs
    // the 10.
    if (run->penalised.insert(roster).second) AdjustRosterAffinity(static_cast<int>(roster), kHero, -10);
    const char* text = nullptr;
    const char* source = nullptr;
    if (outcome == DISMISS_REFUSES) {
        if (run->request->refusal) {
            source = run->request->refusal;
            text = SpeechTextForMember(slot, source);
        } else {
            const char* refusal = kRefusals[Rand() % 3];
            // A member who does not speak shows a fixed mark line, passed through unchanged.
            source = chara->templ.speechKind == SPEECH_SPEAKS ? refusal : "×××××××";
            text = chara->templ.speechKind == SPEECH_SPEAKS ? SpeechTextForMember(slot, refusal) : source;
        }
    } else {
        source = kAnswers[outcome];
        text = SpeechTextForMember(slot, source);
    }
    // Broken at its phrases where the member's words would make the balloon
    // cut a word; a line they did not change is left to the balloon's wrap.
    if (text)
        SayAndWait(run->request->layout, slot,
                   std::string_view(text) == source
                       ? text
                       : LaidOutForMessage(text, MESSAGE_SIZE_AUTO, {SpeakerSelfWord(chara)}).c_str());
    if (outcome == DISMISS_REFUSES) {
        // With mode 1 a refusal returns to the member list; otherwise it ends the screen as
        // refused.
        SetState(run, run->request->mode == 1 ? DISMISS_CHOOSE : DISMISS_REFUSED);
        return;
    }
    // Roster ids 27–34 are not written to the chronicle.
    if (roster < 27 || roster > 34) ChronicleParted(static_cast<int>(roster));
    DismissMember(slot, outcome);
    SetState(run, DISMISS_DONE);
}

// Each step runs to completion and sets the next state. The loop stops as soon as a final state is
// set, without waiting another frame.
void DismissTask(void* argument) {
    DismissRun run;
    run.request = static_cast<DismissRequest*>(argument);
    SetState(&run, DISMISS_CHOOSE);
    for (;;) {
        const int32_t state = State(&run);
        if (state == DISMISS_DONE || state == DISMISS_REFUSED) break;
        switch (state) {
        case DISMISS_CHOOSE: ChooseMember(&run); break;
        case DISMISS_CONFIRM: ConfirmMember(&run); break;
        case DISMISS_CARRY_OUT: CarryOut(&run); break;
        default: SetState(&run, DISMISS_DONE); break;
        }
        if (run.state == DISMISS_DONE || run.state == DISMISS_REFUSED) break;
        WaitFrames(1);
    }
    // The slot is -1 after a cancel. The state is written last, as the comment above SetState
    // requires.
    if (run.request->slotOut) *run.request->slotOut = run.slot;
    if (run.request->state) *run.request->state = run.state;
}

}  // namespace

void StartSortItemsScreen(SortItemsRequest* request) {
    // If the task cannot start, the result is the same as answering no: giveUp is 1 and state is
    // 0.
    if (!SpawnTask(OrganiseTask, request, EndOrganise, request)) {
        request->giveUp = 1;
        request->state = 0;
    }
}

void StartDismissScreen(DismissRequest* request) {
    if (!request) return;
    // The caller may wait on the state from this frame on.
    if (request->state) *request->state = DISMISS_CHOOSE;
    if (!SpawnTask(DismissTask, request, nullptr, nullptr) && request->state) *request->state = DISMISS_DONE;
}

// An empty slot or an affinity of 170 or more refuses. Otherwise gold below the wages gives the
// equipment outcome when CanEquipAnything holds, or nothing. For example, 50 gold against wages of
// 80 never pays, while 80 gold pays.
int DismissOutcome(int partySlot) {
    CharaRecord* chara = nullptr;
    if (TryGetPartyChara(partySlot, &chara) == kPartySlotEmpty || !chara) return DISMISS_REFUSES;
    if (chara->affinity[kHero] >= kRefusingAffinity) return DISMISS_REFUSES;
    // Both values are widened to signed 64 bits so they compare by value.
    if (static_cast<int64_t>(gParty.gold) < static_cast<int64_t>(chara->wages))
        return CanEquipAnything(partySlot) ? DISMISS_TAKES_EQUIPMENT : DISMISS_NOTHING;
    return DISMISS_PAID;
}

void DismissMember(int partySlot, int outcome) {
    CharaRecord* chara = nullptr;
    const uint32_t roster = GetPartyMember(partySlot);
    if (roster == kPartySlotEmpty || TryGetPartyChara(partySlot, &chara) == kPartySlotEmpty || !chara) return;
    const int index = static_cast<int>(roster);
    // All of the member's equipment goes back to the bag before any outcome is applied.
    UnequipAllToBag(partySlot, 0);
    if (outcome == DISMISS_PAID) {
        // Wages below 0 count as 0, and the gold floors at 0. For example, 100 gold and wages of
        // 30 leave 70, and 20 gold leaves 0.
        const int64_t wages = chara->wages > 0 ? static_cast<int64_t>(chara->wages) : 0;
        gParty.gold = static_cast<uint32_t>(static_cast<int64_t>(gParty.gold) > wages ? gParty.gold - wages : 0);
    } else if (outcome == DISMISS_TAKES_EQUIPMENT) {
        BestEquipment(partySlot);
        // These losses come on top of the 10 that CarryOut takes on the first asking, for a total
        // of 20 or 30.
        AdjustRosterAffinity(index, kHero, -10);
    } else {
        AdjustRosterAffinity(index, kHero, -20);
    }
    RemovePartyMember(partySlot);
    ApplyRelationAffinity(index, 0);
    PlaceRosterInRandomTown(index);
    // The second argument is 0 only for the outcome where the member leaves with nothing.
    StripRosterEntry(index, outcome == DISMISS_NOTHING ? 0 : 1);
    chara->wages = 0;
}
