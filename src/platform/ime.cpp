#include "platform/ime.h"

#include "platform/platform.h"

int gImeRequestState = 0;

namespace {
ImeControl* gImeControl = nullptr;
}

void ImeControl::Open() {
    if (source_ && !open_) source_->StartTextInput();
    open_ = true;
}

void ImeControl::Close() {
    if (source_ && open_) source_->StopTextInput();
    open_ = false;
}

void PublishImeControl(ImeControl* control) { gImeControl = control; }
ImeControl* GetImeControl() { return gImeControl; }

void RequestImeOpen() { gImeRequestState = 1; }
void RequestImeClose() { gImeRequestState = 3; }

void ApplyQueuedImeText() {}
