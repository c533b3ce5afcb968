/*
 * Two list screens that run inside the possessions task. RunKeptLettersList alternates between the
 * letter list and one letter's page through gSubScreenStep. gLetterChosen carries the chosen
 * letter id from the list to the page. Reading a letter marks it read and may throw it away.
 * RunValuablesList pages through the held special items' names with only a back key. Both set
 * state and step to 0 when they leave, which returns to the possessions menu.
 */
#include "camp/kept_letters.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "camp/camp_lists.h"
#include "camp/possessions_screen.h"
#include "camp/sub_screen.h"
#include "events/event_records.h"
#include "events/training_letters.h"
#include "gamedata/game_record.h"
#include "platform/cp932.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "platform/word_wrap.h"
#include "town/town_letters.h"
#include "ui/command_buttons.h"
#include "ui/menu_choice.h"
#include "ui/menu_hover.h"
#include "ui/phrase_breaks.h"
#include "worldgen/letters.h"
#include "worldgen/scenario.h"

namespace {

// Eight letter rows per page; the column's ninth slot is "戻る".
constexpr int kRowsPerPage = 8;
constexpr int kRowDepth = 5000;
constexpr int kPageDepth = 1000;
constexpr int kCellLetterPaper = 2951;
constexpr int kLetterFont = 7;
constexpr int kLetterWrap = 40;
constexpr int kRowRight = 762;
constexpr int kValuableCount = 16;

enum LetterStep : int32_t { STEP_LIST = 0, STEP_READ = 1 };

// Row buttons 1 to 9 at x 274. From kBackLabels only slot 9 has a label, and the row text is drawn
// by separate sprites.
constexpr MenuLayout kLetterRows = MenuColumn("123456789", {.x = 274});
const char* const kBackLabels[kMenuSlotCount] = {"", "", "", "", "", "", "", "", "", "戻る"};
constexpr MenuLayout kBackLayout = MenuColumn("9");

// Only "捨てる" (1) and "閉じる" (9) have places; -1 marks the slots that are unused.
constexpr MenuLayout kReadLayout = {
    {{-1, -1}, {376, 410}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {536, 410}}};
const char* const kReadLabels[kMenuSlotCount] = {"", "捨てる", "", "", "", "", "", "", "", "閉じる"};

// Each row's hit area reaches x 762 and the bottom of its button, so hovering over the row's text
// counts as hovering the row.
constexpr MenuHitRects MakeRowRects() {
    MenuHitRects rects{};
    for (int r = 1; r <= kRowsPerPage; ++r) rects.rect[r] = {kRowRight, kLetterRows.pos[r].y + kButtonHeight};
    return rects;
}
constexpr MenuHitRects kRowRects = MakeRowRects();

std::string Field(const char* field, size_t size) { return std::string(Cp932FieldText(field, size)); }

// Text sprites of one page of rows, replaced as the page turns.
class RowTexts {
public:
    ~RowTexts() { Clear(); }
    void Clear() {
        // DestroySprite works on a copy of each pointer; the vector is then emptied, so no stale
        // pointer stays behind.
        for (Sprite* s : sprites_) DestroySprite(&s);
        sprites_.clear();
    }
    void Add(const std::string& text, int x, int y, int depth) {
        Sprite* s = nullptr;
        // A sprite that can't be created is simply not added.
        if (!CreateSprite(&s)) return;
        s->SetDepth(depth);
        // Empty text still keeps a sprite, just with nothing printed.
        if (!text.empty()) s->PrintText(0, text.c_str(), static_cast<int>(text.size()), x, y);
        sprites_.push_back(s);
    }

private:
    std::vector<Sprite*> sprites_;
};

// --- The list of letters -------------------------------------------------------------

int gLetterPage = 1;
// -1 means no letter is chosen.
int gLetterChosen = -1;  // the letter id of the row chosen

// Rounds up and never gives fewer than one page: 0 letters give 1 page, 9 letters give (9 + 7) / 8
// = 2.
int LetterPages() { return std::max(1, (BeginKeptLetters() + kRowsPerPage - 1) / kRowsPerPage); }

void ShowLetterRows(RowTexts* texts, char* keys) {
    texts->Clear();
    const int count = BeginKeptLetters();
    // Clamping keeps the page valid after a discard: with 9 letters on page 2, discarding one
    // leaves 8 letters, 1 page, and page 1.
    gLetterPage = std::clamp(gLetterPage, 1, LetterPages());
    const int first = (gLetterPage - 1) * kRowsPerPage;
    // The key set is rebuilt on every call; rows without a letter drop their key, and 9 always
    // stays.
    std::strcpy(keys, "123456789");
    for (int r = 0; r < kRowsPerPage; ++r) {
        const int id = GetKeptLetterId(first + r);
        const LetterRecord* letter = id >= 0 ? FindLetter(id) : nullptr;
        if (!letter) {
            RemoveMenuKey(keys, r + 1, kMenuKeySetSize);
            continue;
        }
        // Rows are 32 pixels apart from y 128.
        const int y = 128 + 32 * r;
        char year[16], day[16];
        std::snprintf(year, sizeof year, "%3d年", static_cast<int>(letter->deliveryYear));
        std::snprintf(day, sizeof day, "%3d日", static_cast<int>(letter->deliveryDay));
        const LeI32* read = GetKeptLetterFlag(id);
        const char* month = GetMonthText(letter->deliveryMonth);
        const std::string sender = Field(letter->sender, sizeof letter->sender);
        // A missing read flag, or a zero one, shows "未読".
        const char* mark = read && *read != 0 ? "既読" : "未読";
        texts->Add(year, 320, y, kRowDepth);
        texts->Add(month ? month : "", 376, y, kRowDepth);
        texts->Add(day, 504, y, kRowDepth);
        texts->Add(sender, 560, y, kRowDepth);
        texts->Add(mark, 720, y, kRowDepth);
        LogShownText("letter", std::string(year) + (month ? month : "") + day + " " + sender + " " + mark);
    }
    // The next-page key is offered only when letters remain past this page.
    if (first + kRowsPerPage < count) AddMenuKey(keys, kMenuKeyDigitNext, kMenuKeySetSize);
    if (gLetterPage > 1) AddMenuKey(keys, kMenuKeyDigitPrev, kMenuKeySetSize);
    ShowPageArrows(gLetterPage > 1, first + kRowsPerPage < count);
    ShowListCount(2);
}

int32_t LetterList() {
    RowTexts texts;
    char keys[kMenuKeySetSize];
    ShowLetterRows(&texts, keys);
    ShowCommandButtons(keys, &kLetterRows, kBackLabels);
    // Stays -1, and the loop keeps polling, until a choice sets the next step.
    int32_t next = -1;
    while (next < 0) {
        WaitFrames(1);
        const MenuSlotCode hovered = PollMenuHover(keys, &kLetterRows, kBackLabels, &kRowRects, 0);
        const MenuSlotCode choice = DecodeMenuChoice(keys, hovered, 0, 0);
        // Returning STEP_LIST from the list tells RunKeptLettersList to leave.
        if (choice == MENU_SLOT_9) {
            next = STEP_LIST;
            gLetterChosen = -1;
        } else if (choice == MENU_PAGE_NEXT || choice == MENU_PAGE_PREV) {
            gLetterPage += choice == MENU_PAGE_NEXT ? 1 : -1;
            ShowLetterRows(&texts, keys);
            DestroyCommandButtons();
            ShowCommandButtons(keys, &kLetterRows, kBackLabels);
        } else if (choice >= MENU_SLOT_1 && choice <= MENU_SLOT_8) {
            // The row's letter is found by its position on the current page; a row with no letter
            // is ignored and polling goes on.
            const int id = GetKeptLetterId((gLetterPage - 1) * kRowsPerPage + choice - 1);
            if (id < 0) continue;
            gLetterChosen = id;
            next = STEP_READ;
        }
    }
    LeaveMenu();
    ShowPageArrows(false, false);
    HideListCount();
    return next;
}

// --- One letter -----------------------------------------------------------------------

int32_t ReadLetter() {
    const int id = gLetterChosen;
    // A letter that is no longer kept sends the flow straight back to the list.
    if (!FindKeptLetter(id)) return STEP_LIST;
    MenuSlotCode choice;
    {
        // The page is scoped so its sprites are gone before the flag is set and the follow-up
        // calls run.
        LetterPage page(id);
        ShowCommandButtonsModal("19", &kReadLayout, kReadLabels);
        choice = RunMenuPoll("19", &kReadLayout, kReadLabels);
        LeaveMenu();
    }
    // The letter is marked read with either choice, before any discard.
    if (LeI32* read = GetKeptLetterFlag(id)) *read = 1;
    if (choice == MENU_SLOT_1) DiscardKeptLetter(id);
    // These follow-ups run for every letter read, whether it was kept or thrown away.
    NoteReturnedLetterRead(id);
    OnTrainingLetterRead(id);
    gLetterChosen = -1;
    return STEP_LIST;
}

}  // namespace

// An unknown id draws nothing, and the destructor then finds only null pointers.
LetterPage::LetterPage(int letterId) {
    const LetterRecord* letter = FindLetter(letterId);
    if (!letter) return;
    if (CreateSprite(&paper_)) paper_->Place(kCellLetterPaper, 288, 104, kPageDepth);
    // The body as written, broken at its phrases where a name's length (the
    // hero's, a town's) would make the wrap cut a word.
    const std::string text =
        BreakAtPhrases(Field(letter->body, sizeof letter->body), kLetterWrap, WindowWrap::kBytes,
                       {Field(letter->addressee, sizeof letter->addressee), Field(letter->sender, sizeof letter->sender)});
    // WrapText takes the buffer's address, so the text is copied into a heap buffer for it.
    // lines[0] copies the body before delete[].
    char* body = new char[text.size() + 1];
    std::memcpy(body, text.c_str(), text.size() + 1);
    WrapText(&body, kLetterWrap);
    // Addressee line: the addressee's name, the honorific, then "へ".
    const std::string to = Field(letter->addressee, sizeof letter->addressee) +
                           Field(letter->honorific, sizeof letter->honorific) + "へ";
    char from[64];
    // The sender's name is right-aligned in 18 bytes, then followed by "より".
    std::snprintf(from, sizeof from, "%18sより", Field(letter->sender, sizeof letter->sender).c_str());
    // A returned letter (returned == 1) gets an empty sender line, which the loop below skips.
    const std::string lines[3] = {body, to, letter->returned == 1 ? std::string() : std::string(from)};
    delete[] body;
    const int xs[3] = {352, 336, 512};
    const int ys[3] = {200, 168, 376};
    // The body at 352, 200, the addressee above it at 168, and the sender low on the right at 512,
    // 376.
    for (int i = 0; i < 3; ++i) {
        if (lines[i].empty() || !CreateSprite(&lines_[i])) continue;
        lines_[i]->SetDepth(kPageDepth);
        lines_[i]->PrintText(kLetterFont, lines[i].c_str(), static_cast<int>(lines[i].size()), xs[i], ys[i]);
        LogShownText("letter", lines[i]);
    }
}

LetterPage::~LetterPage() {
    DestroySprite(&paper_);
    for (Sprite*& line : lines_) DestroySprite(&line);
}

void RunKeptLettersList() {
    // Each visit starts at the list's first page.
    gSubScreenStep = STEP_LIST;
    gLetterPage = 1;
    for (;;) {
        const int32_t step = gSubScreenStep;
        const int32_t next = step == STEP_READ ? ReadLetter() : LetterList();
        // The loop ends only when the list itself answers "back". A read also returns STEP_LIST,
        // but it started from STEP_READ, so the list comes back.
        if (step == STEP_LIST && next == STEP_LIST) break;
        gSubScreenStep = next;
    }
    // State and step 0 return to the possessions menu.
    gSubScreenState = 0;
    gSubScreenStep = 0;
}

// --- Valuables -------------------------------------------------------------------------

std::vector<std::string> HeldValuableNames() {
    std::vector<std::string> names;
    const auto& items = gScenarioSummary.evidence;
    // At most 16 entries, also bounded by the number of evidence states.
    for (int i = 0; i < kValuableCount && i < kEvidenceStateCount; ++i) {
        // Only state 1 counts as held; indexes past the scenario's item list are skipped.
        if (gEvidenceStates[i] != 1 || i >= static_cast<int>(items.size())) continue;
        names.emplace_back(Cp932FieldText(items[static_cast<size_t>(i)].name, sizeof items[0].name));
    }
    return names;
}

void RunValuablesList() {
    const std::vector<std::string> names = HeldValuableNames();
    const int count = static_cast<int>(names.size());
    int first = 0;
    RowTexts texts;
    char keys[kMenuKeySetSize];
    // Redraws the eight rows from first and rebuilds the key set: 9 plus the page keys that apply.
    auto show = [&] {
        texts.Clear();
        for (int r = 0; r < kRowsPerPage; ++r) {
            const int n = first + r;
            // A row beyond the list shows a single blank.
            const std::string text = n < count ? names[static_cast<size_t>(n)] : " ";
            texts.Add(text, 450, 122 + 32 * r, kPageDepth);
            if (n < count) LogShownText("valuable", text);
        }
        std::strcpy(keys, "9");
        if (first + kRowsPerPage < count) AddMenuKey(keys, kMenuKeyDigitNext, kMenuKeySetSize);
        if (first > 0) AddMenuKey(keys, kMenuKeyDigitPrev, kMenuKeySetSize);
        ShowPageArrows(first > 0, first + kRowsPerPage < count);
    };
    show();
    for (;;) {
        const MenuSlotCode choice = RunMenuPoll(keys, &kBackLayout, kBackLabels);
        if (choice == MENU_SLOT_9) break;
        // The step of 8 is capped at count - 1. With 9 names and first 0: min(8, 8) = 8. The next
        // key is offered only when first + 8 < count.
        if (choice == MENU_PAGE_NEXT) first = std::min(first + kRowsPerPage, std::max(count - 1, 0));
        if (choice == MENU_PAGE_PREV) first = std::max(first - kRowsPerPage, 0);
        show();
    }
    LeaveMenu();
    ShowPageArrows(false, false);
    gSubScreenState = 0;
    gSubScreenStep = 0;
}
