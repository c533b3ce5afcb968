// Name entry through the platform's input method: the request state the
// frame loop acts on, and the control that opens and closes text input.
#pragma once

class TextInputSource;

// 0 idle, 1 open requested, 2 open, 3 close requested.
extern int gImeRequestState;

class ImeControl {
public:
    explicit ImeControl(TextInputSource* source) : source_(source) {}
    void Open();
    void Close();
    bool IsOpen() const { return open_; }

private:
    TextInputSource* source_;
    bool open_ = false;
};

void PublishImeControl(ImeControl* control);
ImeControl* GetImeControl();
void RequestImeOpen();
void RequestImeClose();
// Hands a text queued by a task to the composition (called by the frame loop).
void ApplyQueuedImeText();
