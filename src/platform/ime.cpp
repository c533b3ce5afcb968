/*
 * Keeps the name-entry input method's state. ImeControl wraps the text input source and turns its
 * UTF-8 into Shift-JIS, and the free functions reach one published control for the game. Every
 * read goes through SelectedText, which refreshes the control first, and a queued text is applied
 * by ApplyQueuedImeText after the dispatcher.
 */
#include "platform/ime.h"

#include <algorithm>
#include <cstring>

#include "platform/cp932.h"
#include "platform/platform.h"

int gImeRequestState = 0;

namespace {

ImeControl* gImeControl = nullptr;
std::string gQueuedText;
bool gTextQueued = false;

// U+FF01..U+FF5E, the full-width forms of '!'..'~', as UTF-8.
void AppendFullWidth(std::string* out, unsigned char c) {
    // 'A' (0x41) gives U+FF21, written as the three bytes EF BC A1.
    unsigned code = 0xFF01 + (c - 0x21);
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
}

}  // namespace

std::string CommittedTextToCp932(const std::string& utf8) {
    std::string wide;
    for (unsigned char c : utf8) {
        // Bytes from 0x80 up pass through unchanged, so multi-byte UTF-8 stays whole; DEL falls
        // through every case and is dropped with the controls.
        if (c >= 0x21 && c <= 0x7E)
            AppendFullWidth(&wide, c);
        else if (c == ' ')
            wide += "\xE3\x80\x80";  // the ideographic space
        else if (c >= 0x80)
            wide.push_back(static_cast<char>(c));
        // control characters are dropped
    }
    return Utf8ToCp932(wide);
}

void ImeControl::Open() {
    // The source is started only on the change from closed to open, so a repeated Open does
    // nothing more.
    if (!open_ && source_) source_->StartTextInput();
    open_ = true;
}

void ImeControl::Close() {
    if (open_ && source_) source_->StopTextInput();
    open_ = false;
    composition_.clear();
    result_.clear();
    platformComposition_.clear();
    replaced_ = false;
}

void ImeControl::Refresh() {
    if (!open_ || !source_) return;
    std::string committed = source_->TakeCommittedText();
    std::string composing = Utf8ToCp932(source_->GetComposition());
    // A replaced composition stands until the player types on.
    if (replaced_ && committed.empty() && composing == platformComposition_) return;
    replaced_ = false;
    platformComposition_ = composing;
    // The result changes only when text was committed, so it outlives refreshes that bring nothing
    // new.
    if (!committed.empty()) result_ = CommittedTextToCp932(committed);
    if (!composing.empty() && composing != composition_) result_.clear();  // a new composition began
    composition_ = composing;
}

void ImeControl::ReplaceComposition(const std::string& cp932) {
    composition_ = cp932;
    result_.clear();
    replaced_ = true;
}

void PublishImeControl(ImeControl* control) { gImeControl = control; }
ImeControl* GetImeControl() { return gImeControl; }

int RequestImeOpen() {
    // Opening may be asked only from the closed state; any other state refuses with 0 and is left
    // as it is.
    if (gImeRequestState != 0) return 0;
    gImeRequestState = 1;
    return 1;
}

void RequestImeClose() {
    if (gImeRequestState == 2) gImeRequestState = 3;
}

int GetImeRequestState() { return gImeRequestState; }
void SetImeRequestState(int state) { gImeRequestState = state; }

void SetImeReadKind(int kind) {
    if (!gImeControl) return;
    gImeControl->SetReadKind(kind == 0 ? IME_READ_COMPOSITION : kind == 1 ? IME_READ_RESULT : IME_READ_NONE);
}

void ClearImeReadKind() {
    if (gImeControl) gImeControl->SetReadKind(IME_READ_NONE);
}

namespace {

const std::string* SelectedText() {
    if (!gImeControl || !gImeControl->IsOpen()) return nullptr;
    // Each length query and each read refreshes, so a length taken before a read can differ if
    // input arrived in between.
    gImeControl->Refresh();
    static const std::string kNone;
    switch (gImeControl->ReadKind()) {
    case IME_READ_COMPOSITION: return &gImeControl->Composition();
    case IME_READ_RESULT: return &gImeControl->Result();
    default: return &kNone;
    }
}

}  // namespace

int GetImeTextLength() {
    const std::string* text = SelectedText();
    return text ? static_cast<int>(text->size()) : -1;
}

int ReadImeText(char* buffer, int size) {
    const std::string* text = SelectedText();
    if (!text) return -1;
    // A negative size counts as 0; with a null buffer nothing is copied, but the count is still
    // returned.
    int n = std::min(static_cast<int>(text->size()), std::max(size, 0));
    if (n > 0 && buffer) std::memcpy(buffer, text->data(), static_cast<size_t>(n));
    return n;
}

void QueueImeText(const char* text, int length) {
    // A null text or a length of 0 or less queues an empty string, which still counts as queued
    // and so cancels the composition when applied.
    gQueuedText.assign(text && length > 0 ? text : "", text && length > 0 ? static_cast<size_t>(length) : 0);
    gTextQueued = true;
}

void ApplyQueuedImeText() {
    if (!gTextQueued) return;
    // Without an open control that is reading something, the queued text is dropped rather than
    // kept for later.
    if (gImeControl && gImeControl->IsOpen() && gImeControl->ReadKind() != IME_READ_NONE)
        gImeControl->ReplaceComposition(gQueuedText);
    gQueuedText.clear();
    gTextQueued = false;
}
