/*
 * Key and lock screens, and the calendar. KeysScreenTask lists the held keys, plus any lock in the
 * cell ahead, as buttons. It returns the chosen id, or -1, in request->resultCode. KeyHintTask
 * reads that field and has the member in itemArg speak about the key or lock. RunKeysList shows
 * the held keys as text only, inside the possessions screen. CalendarScreen shows the months of
 * the current year and the two years after it.
 */
#include "camp/keys_calendar.h"

#include "camp/camp_lists.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "field/camp_map_effects.h"
#include "gamedata/dungeon_keys.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "platform/sprite.h"
#include "platform/text_log.h"
#include "ui/command_buttons.h"
#include "ui/menu_choice.h"
#include "ui/menu_hover.h"
#include "ui/message_window.h"
#include "ui/phrase_breaks.h"
#include "ui/speech_marks.h"

namespace {

constexpr int kRowsPerPage = 8;
constexpr int kRowDepth = 5000;
constexpr int kTitleY = 60;
// Lock rows carry this offset, so any id of 1000 or more is read as a lock.
constexpr int kLockBase = 1000;
// The current year and the two after it.
constexpr int kCalendarPages = 3;

constexpr MenuLayout kRowLayout = MenuColumn("123456789", {.x = 378});

// The ids of the rows: the held keys, then the lock ahead + 1000.
std::vector<int> KeyRows(bool withLock) {
    std::vector<int> ids;
    // Entries that hold kNoKey are skipped.
    for (int n = 0, count = BeginHeldKeyList(); n < count; ++n) {
        const int key = HeldKeyAt(n);
        if (key != kNoKey) ids.push_back(key);
    }
    int doorKey = 0;
    // The lock row is added only when asked for and a lock stands ahead; doorKey receives its
    // number.
    if (withLock && CheckDungeonCellAhead(&doorKey)) ids.push_back(doorKey + kLockBase);
    return ids;
}

std::string RowText(int id) {
    char name[kKeyNameFieldSize] = {};
    // 1003 becomes lock 3's name with "の錠"; an id below 1000 becomes the key's name with "の鍵".
    if (id >= kLockBase) {
        GetLockKeyName(id - kLockBase, name);
        return std::string(name) + "の錠";
    }
    GetKeyName(id, name);
    return std::string(name) + "の鍵";
}


// A page of key rows: the labels of the row buttons, or (view only) text
// sprites in their place.
struct KeyPage {
    std::vector<int> ids;
    int page = 1;
    std::string labelText[kMenuSlotCount];
    // These point into labelText and stay valid until the next Fill.
    const char* labels[kMenuSlotCount] = {};
    // Used only in view-only mode, one per row.
    Sprite* texts[kRowsPerPage] = {};

    // Rounds up; no ids gives 0 pages, so with page 1 no next key is offered.
    int Pages() const { return static_cast<int>((ids.size() + kRowsPerPage - 1) / kRowsPerPage); }
    int First() const { return (page - 1) * kRowsPerPage; }
    // Rows past the ids get an empty label and lose their key. Slot 9 is always "戻る", and slot 0
    // stays empty.
    void Fill(char* keys, const char* baseKeys) {
        std::strcpy(keys, baseKeys);
        for (int r = 1; r <= kRowsPerPage; ++r) {
            const int n = First() + r - 1;
            labelText[r] = n < static_cast<int>(ids.size()) ? RowText(ids[n]) : "";
            if (n >= static_cast<int>(ids.size())) RemoveMenuKey(keys, r, kMenuKeySetSize);
        }
        labelText[9] = "戻る";
        for (int i = 0; i < kMenuSlotCount; ++i) labels[i] = labelText[i].c_str();
        if (page < Pages()) AddMenuKey(keys, kMenuKeyDigitNext, kMenuKeySetSize);
        if (page > 1) AddMenuKey(keys, kMenuKeyDigitPrev, kMenuKeySetSize);
        ShowPageArrows(page > 1, page < Pages());
    }
    void ShowTexts() {
        for (int r = 0; r < kRowsPerPage; ++r) {
            const std::string& text = labelText[r + 1];
            // An empty row's sprite is destroyed. An existing sprite is reused for a new text.
            if (text.empty()) {
                DestroySprite(&texts[r]);
                continue;
            }
            if (!texts[r] && !CreateSprite(&texts[r])) continue;
            texts[r]->SetDepth(kRowDepth);
            texts[r]->PrintText(0, text.c_str(), static_cast<int>(text.size()), 424, 128 + 32 * r);
            LogShownText("keys", text);
        }
    }
    // Buttons are not touched here; callers call LeaveMenu first.
    void Destroy() {
        for (Sprite*& s : texts) DestroySprite(&s);
        ShowPageArrows(false, false);
    }
};

void KeysScreenTask(void* argument) {
    auto* request = static_cast<ScreenRequest*>(argument);
    static const char* const kTitles[4] = {"", "鍵", "錠", "鍵・錠"};
    // Kinds 0 to 3 pick the title; an out-of-range kind shows the empty one.
    const int kind = KeysScreenKind();
    // The title stands where the camp's plate would hide it.
    ShowScreenBackdrop(kCellCampBackdropLeft, kNoTitlePlate);
    const char* title = kTitles[kind >= 0 && kind <= 3 ? kind : 0];
    PrintNotice(GetBackdropSprite(), title, CenterTextX(title), kTitleY);
    KeyPage page;
    page.ids = KeyRows(true);
    char keys[kMenuKeySetSize];
    page.Fill(keys, "123456789");
    ShowCommandButtons(keys, &kRowLayout, page.labels);
    // Stays -1 when the screen is left with "戻る".
    int result = -1;
    for (;;) {
        WaitFrames(1);
        const MenuSlotCode choice = PollMenuChoice(keys, &kRowLayout, page.labels);
        if (choice == MENU_SLOT_9) break;
        if (choice == MENU_PAGE_NEXT || choice == MENU_PAGE_PREV) {
            page.page += choice == MENU_PAGE_NEXT ? 1 : -1;
            page.Fill(keys, "123456789");
            DestroyCommandButtons();
            ShowCommandButtons(keys, &kRowLayout, page.labels);
            continue;
        }
        if (choice >= MENU_SLOT_1 && choice <= MENU_SLOT_8) {
            const size_t n = static_cast<size_t>(page.First() + choice - 1);
            // Guards against a row with no id on the last page.
            if (n < page.ids.size()) {
                result = page.ids[n];
                break;
            }
        }
    }
    LeaveMenu();
    page.Destroy();
    HideCampBackdrop();
    request->resultCode = result;
}

void KeyHintTask(void* argument) {
    auto* request = static_cast<ScreenRequest*>(argument);
    // Below 0 means nothing was chosen. 1000 and above describes the key that opens that lock;
    // otherwise the locks this key opens.
    const int id = request->resultCode;
    const std::string text = id < 0 ? ExplainNoTarget() : id >= kLockBase ? DescribeKeyOfLock(id - kLockBase)
                                                                          : DescribeLocksOfKey(id);
    const int user = request->itemArg;
    const char* spoken = SpeechTextForMember(user, text.c_str());
    // With no speech text for this member, no message is shown.
    if (!spoken) return;
    // Broken at its phrases where a key's name would make the balloon cut a word.
    const std::string laidOut = LaidOutForMessage(spoken, MESSAGE_SIZE_AUTO, {SpeakerSelfWord(GetPartyChara(user))});
    MessageRequest message;
    int done = 0;
    InitMessageRequest(&message, 1, user + 1, MESSAGE_SIZE_AUTO, laidOut.c_str(), MESSAGE_WAIT_CONFIRM, 0, 0, &done);
    ShowMessage(&message);
    while (done != 0) WaitFrames(1);
}

}  // namespace

int KeysScreenKind() {
    int doorKey = 0;
    const bool lock = CheckDungeonCellAhead(&doorKey) != 0;
    const bool keys = BeginHeldKeyList() > 0;
    // 3 for both, 2 for a lock only, 1 for keys only, 0 for neither, matching the titles in
    // KeysScreenTask.
    return lock && keys ? 3 : lock ? 2 : keys ? 1 : 0;
}

void StartKeysScreen(ScreenRequest* request) { StartSubScreenTask(KeysScreenTask, request, request); }

void StartKeyHint(ScreenRequest* request) { StartSubScreenTask(KeyHintTask, request, request); }

void RunKeysList() {
    // View only: the back key plus the page keys, with the rows drawn as text by ShowTexts.
    static constexpr MenuLayout kBackLayout = MenuColumn("9");
    KeyPage page;
    page.ids = KeyRows(false);
    char keys[kMenuKeySetSize];
    page.Fill(keys, "9");
    page.ShowTexts();
    ShowCommandButtons(keys, &kBackLayout, page.labels);
    for (;;) {
        const MenuSlotCode choice = RunMenuPoll(keys, &kBackLayout, page.labels);
        if (choice == MENU_SLOT_9) break;
        if (choice == MENU_PAGE_NEXT || choice == MENU_PAGE_PREV) {
            page.page += choice == MENU_PAGE_NEXT ? 1 : -1;
            page.Fill(keys, "9");
            page.ShowTexts();
            // The buttons are refreshed in place for the new key set and labels.
            RefreshCommandButtons(keys, &kBackLayout, page.labels);
        }
    }
    LeaveMenu();
    page.Destroy();
    gSubScreenState = 0;
    gSubScreenStep = 0;
}

void CalendarScreen() {
    // The year's title stands where the camp's plate would hide it.
    ShowScreenBackdrop(kCellCampBackdropLeft, kNoTitlePlate);
    Sprite* backdrop = GetBackdropSprite();
    const int months = gGame.monthsPerYear;
    const uint32_t days = gGame.daysPerMonth;
    const uint32_t day = gGame.dayLength;
    // Clock units per year: days per month × months × units per day. With 30 days, 12 months and
    // 100 units per day that is 36000.
    const uint64_t yearLength = uint64_t(days) * months * day;
    // The calendar's year of the clock, counted from its start; 16 bits.
    const uint64_t sinceStart = gGame.clock + (uint64_t(days) * (gGame.startMonth - 1) + gGame.startDay - 1) * day;
    // A year length of zero gives year 0 and avoids dividing by zero.
    const uint16_t yearIndex = yearLength > 0 ? static_cast<uint16_t>(sinceStart / yearLength) : 0;
    std::vector<Sprite*> sprites;
    static constexpr MenuLayout kLayout = MenuColumn("9");
    const char* const labels[kMenuSlotCount] = {"", "", "", "", "", "", "", "", "", "戻る"};
    // Redraws the page that shows k years after the current year, and its key set.
    auto show = [&](int k, char* keys) {
        for (Sprite*& s : sprites) DestroySprite(&s);
        sprites.clear();
        char title[64];
        // The era name may fill its field with no terminator, so its length is bounded by the
        // field.
        const std::string era(gGame.eraName, strnlen(gGame.eraName, sizeof gGame.eraName));
        std::snprintf(title, sizeof title, "%s暦%4d年", era.c_str(), gGame.year + k);
        if (backdrop) backdrop->ClearText();
        PrintNotice(backdrop, title, CenterTextX(title), kTitleY);
        // At most 13 months: the first 8 in the left column at x 280, the rest on the right at
        // 544.
        for (int i = 0; i < months && i < 13; ++i) {
            const int x = i < 8 ? 280 : 544;
            const int y = 128 + 32 * (i < 8 ? i : i - 8);
            // The current month is highlighted (style 1) only on the first page.
            const bool current = k == 0 && i + 1 == gGame.month;
            // The start of month i in year yearIndex + k, in clock units and truncated to 32 bits.
            // With 12 months, 30 days, 100 units, yearIndex 2, k 0 and i 3: (3 + 24) × 3000 =
            // 81000.
            const uint32_t when = static_cast<uint32_t>((uint64_t(i) + uint64_t(months) * (yearIndex + k)) * days * day);
            char dayText[32];
            // Every month shows the same range, from day 1 to the last day.
            std::snprintf(dayText, sizeof dayText, "%2d～%2d日", 1, static_cast<int>(days));
            const std::string name = GetCalendarText(when);
            const std::string texts[2] = {name, dayText};
            for (int t = 0; t < 2; ++t) {
                Sprite* s = nullptr;
                if (!CreateSprite(&s)) continue;
                s->SetDepth(kRowDepth);
                if (!texts[t].empty())
                    s->PrintText(current ? 1 : 0, texts[t].c_str(), static_cast<int>(texts[t].size()),
                                 x + 128 * t, y);
                sprites.push_back(s);
            }
            LogShownText("calendar", name + " " + dayText);
        }
        std::strcpy(keys, "9");
        if (k < kCalendarPages - 1) AddMenuKey(keys, kMenuKeyDigitNext, kMenuKeySetSize);
        if (k > 0) AddMenuKey(keys, kMenuKeyDigitPrev, kMenuKeySetSize);
        ShowPageArrows(k > 0, k < kCalendarPages - 1);
    };
    int k = 0;
    char keys[kMenuKeySetSize];
    show(k, keys);
    for (;;) {
        const MenuSlotCode choice = RunMenuPoll(keys, &kLayout, labels);
        if (choice == MENU_SLOT_9) break;
        // Page changes are bounded here as well as by the offered keys.
        if (choice == MENU_PAGE_NEXT && k < kCalendarPages - 1) ++k;
        if (choice == MENU_PAGE_PREV && k > 0) --k;
        show(k, keys);
    }
    LeaveMenu();
    for (Sprite*& s : sprites) DestroySprite(&s);
    ShowPageArrows(false, false);
    // Only the year's title is cleared; the backdrop itself stays up.
    if (backdrop) backdrop->ClearText();
}
