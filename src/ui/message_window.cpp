#include "ui/message_window.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "platform/cp932.h"
#include "platform/renderer.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "platform/word_wrap.h"
#include "ui/menu_choice.h"
#include "ui/menu_widgets.h"
#include "ui/mouse_pointer.h"
#include "ui/phrase_breaks.h"
#include "ui/prompt_window.h"
#include "ui/speech_marks.h"
#include "ui/text_marks.h"

int gMessageWindowOpen = 0;

namespace {

struct SizeClass {
    int wrapBytes;
    int linesPerPage;
    int frameCell;
};
// Index by size class; 0 is never drawn.
constexpr SizeClass kSizes[kMessageSizeCount] = {{0, 0, 0}, {20, 2, 2}, {40, 2, 1}, {58, 5, 0}, {46, 5, 0}};

constexpr int kAutoSmallBytes = 40;
constexpr int kAutoMediumBytes = 80;
constexpr int kPromoteLines = 3;

constexpr int kDepth = 1000;
constexpr int kDepthWide = 4000;
constexpr int kTextInset = 16;
constexpr int kWideTextShift = 96;
// Where a window stands whose layout (or balloon column) does not exist: the
// middle of the screen, like layout 5.
constexpr int kFallbackLayout = 5;

// Balloon layouts 0-2 by speaker column.
constexpr int kTailX[kMessageAnchorCount] = {64, 256, 448, 640, 848};
constexpr int kTailY[kMessageBalloonLayouts] = {424, 576, 128};
constexpr int kTailCells[kMessageBalloonLayouts][kMessageAnchorCount] = {
    {3, 4, 4, 4, 5}, {3, 4, 4, 4, 5}, {6, 7, 7, 7, 8}};
// Frame x by size (1, 2, 3-4) and column; frame y by layout and size.
constexpr int kBalloonFrameX[3][kMessageAnchorCount] = {
    {32, 224, 416, 608, 800}, {0, 120, 320, 520, 672}, {0, 0, 264, 528, 528}};
constexpr int kBalloonFrameY[kMessageBalloonLayouts][3] = {{376, 376, 328}, {528, 528, 480}, {144, 144, 144}};
// Layouts 3-7 by size 1-4.
constexpr MessagePos kPlainFrames[kMessageLayoutCount - kMessageBalloonLayouts][4] = {
    {{416, 336}, {336, 336}, {264, 312}, {416, 210}},
    {{416, 210}, {336, 210}, {264, 186}, {264, 224}},
    {{264, 224}, {264, 224}, {264, 224}, {264, 224}},
    {{264, 376}, {264, 376}, {264, 376}, {264, 376}},
    {{264, 120}, {264, 120}, {264, 120}, {264, 120}},
};

constexpr int kMessageSpeedFrames[] = {0, 360, 240, 120, 60};

// The window's sprites: the frame, and the text sprite that shows the
// balloon tail and carries the text layer.
Sprite* gFrameSprite = nullptr;
[[maybe_unused]] const int kFrameSpriteKept = KeepSpriteHandles(&gFrameSprite, 1);
Sprite* gTextSprite = nullptr;
[[maybe_unused]] const int kTextSpriteKept = KeepSpriteHandles(&gTextSprite, 1);
int gSizeInUse = 0;
// The request the window task runs, null while closed.
MessageRequest* gRunningRequest = nullptr;

bool IsDrawnSize(int size) { return size >= MESSAGE_SIZE_SMALL && size <= MESSAGE_SIZE_WIDE; }

// A size outside 0-4 is taken as automatic.
int RequestedSize(int size) { return IsDrawnSize(size) ? size : MESSAGE_SIZE_AUTO; }

int AutoSize(const char* text) {
    const size_t length = text ? std::strlen(text) : 0;
    if (length <= kAutoSmallBytes) return MESSAGE_SIZE_SMALL;
    if (length <= kAutoMediumBytes) return MESSAGE_SIZE_MEDIUM;
    return MESSAGE_SIZE_LARGE;
}

// Lines of the size's width, with the closing marks kept on the lines they
// close; the page count, the pages and the drawn text all wrap so.
std::string Wrapped(const char* text, int size) {
    return WrapTextKeepingClosingMarks(text ? text : "", kSizes[size].wrapBytes);
}

int CountWrappedLines(const char* text, int size) { return CountTextLines(Wrapped(text, size).c_str()); }

// One step up for a small or medium box that would need three lines.
int Promote(const char* text, int size) {
    if ((size == MESSAGE_SIZE_SMALL || size == MESSAGE_SIZE_MEDIUM) && CountWrappedLines(text, size) >= kPromoteLines)
        return size + 1;
    return size;
}

// The size the window draws a request with: an automatic size is chosen
// from the text and promoted; a requested one stands.
int SizeInUseFor(const char* text, int requested) {
    requested = RequestedSize(requested);
    return requested == MESSAGE_SIZE_AUTO ? Promote(text, AutoSize(text)) : requested;
}

// The lines a wrapped text shows, split at every CR LF; empty lines at the
// end show nothing and are dropped (at least one line remains).
std::vector<std::string_view> ShownLines(const std::string& wrapped) {
    std::vector<std::string_view> lines;
    const std::string_view all(wrapped);
    size_t start = 0;
    for (;;) {
        const size_t at = all.find("\r\n", start);
        if (at == std::string_view::npos) {
            lines.push_back(all.substr(start));
            break;
        }
        lines.push_back(all.substr(start, at - start));
        start = at + 2;
    }
    while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    return lines;
}

int PageCountOf(size_t lines, int perPage) {
    const int count = static_cast<int>(lines);
    return count <= perPage ? 1 : (count + perPage - 1) / perPage;
}

// The page's lines, each but the text's last with its CR LF; empty for a
// page beyond the text.
std::string PageText(const std::vector<std::string_view>& lines, int perPage, int page) {
    std::string out;
    if (page < 1 || perPage < 1) return out;
    const size_t first = static_cast<size_t>(page - 1) * static_cast<size_t>(perPage);
    const size_t end = std::min(lines.size(), first + static_cast<size_t>(perPage));
    for (size_t i = first; i < end; ++i) {
        out.append(lines[i]);
        if (i + 1 < lines.size()) out.append("\r\n");
    }
    return out;
}

// The pages the window shows for the text at the size it draws with: the
// pages are cut with that same size, so each line is on exactly one page.
struct MessagePages {
    int size = MESSAGE_SIZE_SMALL;
    std::string wrapped;
    std::vector<std::string_view> lines;
    int count = 1;

    MessagePages(const char* text, int requested) : size(SizeInUseFor(text, requested)), wrapped(Wrapped(text, size)) {
        lines = ShownLines(wrapped);
        count = PageCountOf(lines.size(), kSizes[size].linesPerPage);
    }
    MessagePages(const MessagePages&) = delete;
    MessagePages& operator=(const MessagePages&) = delete;
    std::string Page(int page) const { return PageText(lines, kSizes[size].linesPerPage, page); }
};

bool WaitsForConfirm(const MessageRequest& req) {
    if (req.waitMode == MESSAGE_WAIT_KEEP_OPEN) return false;
    if (req.waitMode == MESSAGE_WAIT_TIMEOUT) return req.timeout <= 0;
    return true;  // MESSAGE_WAIT_CONFIRM, and any mode that does not exist
}

// Sizes the window for the text and places its frame and balloon tail;
// answers where the text stands.
MessagePos PlaceMessageWindow(int layout, int anchor, const char* text, int requestedSize) {
    const int requested = RequestedSize(requestedSize);
    const int size = SizeInUseFor(text, requested);
    gSizeInUse = size;
    // The next cursor stands by the frame, moved by the size in use.
    gMenuWidgets.nextCursor.offsetIndex = size;
    gMenuWidgets.nextCursor.messageFrame = &gFrameSprite;

    MessagePos frame{}, tail{};
    if (!GetMessageLayout(layout, size, anchor - 1, &frame, &tail)) {
        layout = kFallbackLayout;
        GetMessageLayout(layout, size, 0, &frame, &tail);
    }
    const int depth = requested == MESSAGE_SIZE_WIDE ? kDepthWide : kDepth;
    if (gFrameSprite || CreateSprite(&gFrameSprite))
        gFrameSprite->Place(kSizes[size].frameCell, frame.x, frame.y, depth);
    if (gTextSprite || CreateSprite(&gTextSprite)) {
        if (layout < kMessageBalloonLayouts) {
            gTextSprite->Place(GetMessageTailCell(layout, anchor - 1), tail.x, tail.y, depth);
        } else {
            // No tail; a balloon redrawn in place as a plain box loses its one.
            gTextSprite->ClearImage();
            gTextSprite->SetDepth(depth);
        }
    }
    MessagePos origin{frame.x + kTextInset, frame.y + kTextInset};
    if (requested == MESSAGE_SIZE_WIDE) origin.x += kWideTextShift;
    return origin;
}

// Puts one page on the screen and into the log of shown texts; the line
// breaks that close a page show nothing and are left out.
void ShowPage(const MessagePos& origin, std::string_view page) {
    while (page.size() >= 2 && page.substr(page.size() - 2) == "\r\n") page.remove_suffix(2);
    SetTextOrClear(gTextSprite, 0, page, origin.x, origin.y);
    if (!page.empty()) LogShownText("message", page);
}

void ShowCursorAndWaitPointer(int size) {
    ShowNextCursor(PROMPT_MESSAGE, size, nullptr);
    SetPointerWaitClick();
}

// The confirmation that turns a page. Outside a task nothing can wait: the
// pages then follow each other at once instead of hanging the caller.
void WaitForPageTurn(bool firstPage) {
    if (!IsInsideTask()) return;
    // The input that opened the window does not turn its first page.
    if (firstPage) WaitFrames(1);
    while (!IsConfirmInput(0)) WaitFrames(1);
    WaitFrames(1);
}

// Draws the request page by page, waiting for confirmation between pages,
// and sets `done` to 1 once the last page is on screen.
void RunMessagePages(MessageRequest* req) {
    const MessagePages pages(req->text, req->size);
    const MessagePos origin = PlaceMessageWindow(req->layout, req->anchor, req->text, req->size);
    if (pages.count == 1) {
        ShowPage(origin, pages.Page(1));
        if (WaitsForConfirm(*req)) ShowCursorAndWaitPointer(pages.size);
    } else {
        ShowCursorAndWaitPointer(pages.size);
        for (int page = 1; page < pages.count; ++page) {
            ShowPage(origin, pages.Page(page));
            WaitForPageTurn(page == 1);
        }
        SetPointerNormal();
        ShowPage(origin, pages.Page(pages.count));
    }
    *req->done = 1;
}

// Keeps the window open as the wait mode says.
void WaitByMode(const MessageRequest* req) {
    if (req->waitMode == MESSAGE_WAIT_TIMEOUT && req->timeout >= 1) {
        WaitFrames(static_cast<unsigned>(req->timeout));
        return;
    }
    if (req->waitMode == MESSAGE_WAIT_KEEP_OPEN) {
        while (req->keepOpen != 0) WaitFrames(1);
        return;
    }
    // From the next frame on: the input of the frame the last page came up
    // in does not close the window unseen.
    do {
        WaitFrames(1);
    } while (!IsConfirmInput(0));
}

void DestroyMessageSprites() {
    DestroySprite(&gFrameSprite);
    DestroySprite(&gTextSprite);
}

}  // namespace

void InitMessageRequest(MessageRequest* req, int layout, int anchor, int size, const char* text, int waitMode,
                        int timeout, int keepOpen, int* done) {
    if (!req) return;
    req->layout = layout;
    req->anchor = anchor;
    req->text = text;
    req->size = size;
    req->waitMode = waitMode;
    req->timeout = timeout;
    req->keepOpen = keepOpen;
    req->done = done;
}

void ShowMessage(MessageRequest* req) {
    gPromptKind = PROMPT_MESSAGE;
    if (!req || !req->text || !req->done) return;
    if (!gMessageWindowOpen) {
        *req->done = MessagePages(req->text, req->size).count;
        if (!SpawnTask(MessageWindowTask, req, OnMessageWindowEnd, req)) {
            *req->done = 0;  // no window: nothing to wait for
            return;
        }
        gRunningRequest = req;
        gMessageWindowOpen = 1;
    } else {
        // The open window keeps its own request; the new text is drawn in
        // place, page by page when it has several, so `done` still reaches 1.
        *req->done = MessagePages(req->text, req->size).count;
        RunMessagePages(req);
    }
    // Until the last page is up; a window that has already closed again
    // (0) has nothing more to show either.
    while (*req->done > 1 && IsInsideTask()) WaitFrames(1);
}

int IsMessageWindowClosed() { return gMessageWindowOpen ? 0 : 1; }

std::string MessageWindowText(const char* text, int size) { return MessagePages(text, size).wrapped; }

int MessageWindowSizeFor(const char* text, int size) { return SizeInUseFor(text, size); }

int MessageWindowPageCount(const char* text, int size) { return MessagePages(text, size).count; }

int MessageWindowWrapBytes(const char* text, int size) { return kSizes[SizeInUseFor(text, size)].wrapBytes; }

MessageRequest* GetOpenMessageRequest() { return gMessageWindowOpen ? gRunningRequest : nullptr; }

void MessageWindowTask(void* request) {
    auto* req = static_cast<MessageRequest*>(request);
    RunMessagePages(req);
    WaitByMode(req);
    DestroyMessageSprites();
    *req->done = 0;
    SetPointerNormal();
    HideNextCursor();
}

void OnMessageWindowEnd(void* request) {
    gMessageWindowOpen = 0;
    gPromptKind = PROMPT_NONE;
    gRunningRequest = nullptr;
    if (request) static_cast<MessageRequest*>(request)->text = nullptr;
    // After a normal end nothing is left; a window task dropped at shut-down
    // leaves no sprite behind either.
    DestroyMessageSprites();
}

void SayAndWait(int layout, int anchorFromZero, const char* text) {
    // The request lives here: the window may not outlive this call.
    if (!IsInsideTask() || !text) return;
    int done = 0;
    MessageRequest req;
    InitMessageRequest(&req, layout, anchorFromZero + 1, MESSAGE_SIZE_AUTO, text, MESSAGE_WAIT_CONFIRM, 0, 0, &done);
    ShowMessage(&req);
    // A window that was already open closes at its owner's word, not ours.
    while (done != 0 && gMessageWindowOpen) WaitFrames(1);
}

void SpeakAndConfirm(const CharaRecord* speaker, const char* text, const char* name, int layout, int anchor) {
    if (!IsInsideTask() || !text) return;
    // The name may live in the shared speech buffer that SpeechTextFor is
    // about to replace: keep a copy of it first.
    const std::string nameCopy = name ? name : "";
    const char* line = speaker ? SpeechTextFor(speaker, text) : text;
    char* copy = NewHeapText(line ? line : "");
    if (name) ReplaceMarkInText(std::strlen(copy), &copy, "●", nameCopy.c_str());
    int done = 0;
    MessageRequest req;
    InitMessageRequest(&req, layout, anchor, MESSAGE_SIZE_AUTO, copy, MESSAGE_WAIT_KEEP_OPEN, 0, 1, &done);
    ShowMessage(&req);
    WaitForConfirm(0, PROMPT_MESSAGE, 0, nullptr);
    req.keepOpen = 0;
    WaitFrames(1);
    // The window task runs after its caller in each round and has closed by
    // now; should it still hold this request, the request must outlive it.
    while (gRunningRequest == &req) WaitFrames(1);
    delete[] copy;
    if (speaker) FreeSpeechText();
}

void SayByRandomMember(const char* text) {
    if (!IsInsideTask()) return;
    const int slot = PickRandomSpeakingMember();
    if (slot == kNoSpeaker) return;  // nobody can say it
    const char* line = SpeechTextForMember(slot, text);
    if (!line) return;
    // The shared speech buffer may be rebuilt by any task while the window
    // shows the line: the window shows a copy of its own, broken at its
    // phrases where the member's words would make the balloon cut a word (a
    // line its words did not change is left to the balloon's wrap).
    const std::string copy =
        text && std::string_view(line) == text
            ? std::string(line)
            : LaidOutForMessage(line, MESSAGE_SIZE_AUTO,
                                {GetSpeechWord(1, kLeaderNameMark), SpeakerSelfWord(GetPartyChara(slot))});
    int done = 0;
    MessageRequest req;
    InitMessageRequest(&req, 0, slot + 1, MESSAGE_SIZE_AUTO, copy.c_str(), MESSAGE_WAIT_CONFIRM, 0, 0, &done);
    ShowMessage(&req);
    while (gMessageWindowOpen) WaitFrames(1);
    FreeSpeechText();
}

void SayNotEnoughMoney() { SayByRandomMember("お金が足りない②！"); }

int GetMessageWaitFrames() {
    const int speed = gGame.messageSpeed;
    return speed >= 0 && speed < static_cast<int>(std::size(kMessageSpeedFrames)) ? kMessageSpeedFrames[speed] : 0;
}

int CountTextLines(const char* text) {
    if (!text) return 0;
    const std::string_view all(text);
    int lines = 1;
    size_t lastBreak = std::string_view::npos;
    size_t from = 0;
    for (;;) {
        const size_t at = all.find("\r\n", from);
        if (at == std::string_view::npos || at + 2 == all.size()) break;
        ++lines;
        lastBreak = at;
        from = at + 3;
    }
    if (lastBreak != std::string_view::npos && all.substr(lastBreak) == "\r\n\r\n") --lines;
    return lines;
}

int CountMessagePages(const char* text, int size) {
    size = RequestedSize(size);
    if (size == MESSAGE_SIZE_AUTO) size = AutoSize(text);
    size = Promote(text, size);
    return PageCountOf(static_cast<size_t>(CountWrappedLines(text, size)), kSizes[size].linesPerPage);
}

void GetMessagePage(const char* text, int size, int page, char* out) {
    if (!out) return;
    size = RequestedSize(size);
    if (size == MESSAGE_SIZE_AUTO) size = AutoSize(text);
    const std::string wrapped = Wrapped(text, size);
    const std::string pageText = PageText(ShownLines(wrapped), kSizes[size].linesPerPage, page);
    // Never past the caller's buffer, and never half a character.
    const size_t length = Cp932PrefixLength(pageText, kMessagePageBufferSize - 1);
    std::memcpy(out, pageText.data(), length);
    out[length] = '\0';
}

int GetMessageLayout(int layout, int size, int anchorIndex, MessagePos* frame, MessagePos* tail) {
    if (layout < 0 || layout >= kMessageLayoutCount || !IsDrawnSize(size)) return 0;
    MessagePos f{}, t{};
    if (layout < kMessageBalloonLayouts) {
        if (anchorIndex < 0 || anchorIndex >= kMessageAnchorCount) return 0;
        const int sizeColumn = std::min(size, 3) - 1;  // sizes 3 and 4 stand alike
        f = {kBalloonFrameX[sizeColumn][anchorIndex], kBalloonFrameY[layout][sizeColumn]};
        t = {kTailX[anchorIndex], kTailY[layout]};
    } else {
        f = kPlainFrames[layout - kMessageBalloonLayouts][size - 1];
    }
    if (frame) *frame = f;
    if (tail) *tail = t;
    return 1;
}

int GetMessageFrameRect(int layout, int size, int anchorIndex, MessagePos* topLeft, int* width, int* height) {
    MessagePos frame{};
    int w = 0, h = 0;
    const Renderer* renderer = GetRenderer();
    if (!GetMessageLayout(layout, size, anchorIndex, &frame, nullptr) || !renderer ||
        !renderer->CellPictureSize(kSizes[size].frameCell, &w, &h))
        return 0;
    if (topLeft) *topLeft = frame;
    if (width) *width = w;
    if (height) *height = h;
    return 1;
}

int GetMessageTailCell(int layout, int anchorIndex) {
    if (layout < 0 || layout >= kMessageBalloonLayouts || anchorIndex < 0 || anchorIndex >= kMessageAnchorCount)
        return 0;
    return kTailCells[layout][anchorIndex];
}

int GetMessageSizeInUse() { return gSizeInUse; }

Sprite* GetMessageFrameSprite() { return gFrameSprite; }

Sprite* GetMessageTextSprite() { return gTextSprite; }
