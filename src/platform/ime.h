// Name entry through the platform's input method.
//
// The name-entry screen, a task, never switches text input itself: it asks
// the frame loop through a small request state (served before the scene
// dispatcher for opening, after it for closing), reads the composition or
// the committed result through the control, and queues a text that the
// frame loop puts into the composition right after the dispatcher. All
// strings here are Shift-JIS.
#pragma once

#include <cstddef>
#include <string>

class TextInputSource;

// 0 closed, 1 open requested, 2 open, 3 close requested.
extern int gImeRequestState;

enum ImeReadKind { IME_READ_NONE = -1, IME_READ_COMPOSITION = 0, IME_READ_RESULT = 1 };

class ImeControl {
public:
    explicit ImeControl(TextInputSource* source) : source_(source) {}
    void Open();
    void Close();
    bool IsOpen() const { return open_; }

    // Takes what the input method produced since the last call: the current
    // composition, and the text committed (which becomes the result, until
    // the next composition starts or the composition is cancelled).
    void Refresh();

    int ReadKind() const { return readKind_; }
    void SetReadKind(int kind) { readKind_ = kind; }
    const std::string& Composition() const { return composition_; }
    const std::string& Result() const { return result_; }
    // Cancels the composition (and the result with it); a non-empty text
    // becomes the new composition. The platform cannot be told, so the text
    // stands until the player types on (the platform's composition changes
    // or text is committed): a read in between still finds it.
    void ReplaceComposition(const std::string& cp932);

private:
    TextInputSource* source_;
    bool open_ = false;
    int readKind_ = IME_READ_NONE;
    std::string composition_;
    std::string result_;
    // The platform's composition when last looked at, and whether a queued
    // text replaces it until it changes.
    std::string platformComposition_;
    bool replaced_ = false;
};

void PublishImeControl(ImeControl* control);
ImeControl* GetImeControl();

// 1 and the state becomes "open requested" when it was closed; else 0.
int RequestImeOpen();
// The state becomes "close requested" when it is open.
void RequestImeClose();
int GetImeRequestState();
void SetImeRequestState(int state);

// 0 selects the composition, 1 the result, anything else nothing.
void SetImeReadKind(int kind);
void ClearImeReadKind();
// -1 without an open input method; else the byte length of the selected string.
int GetImeTextLength();
// -1 without an open input method; else copies the selected string (not
// terminated, at most `size` bytes) and returns the bytes copied.
int ReadImeText(char* buffer, int size);
// Queues a copy of `length` bytes (none for 0) to go into the composition.
void QueueImeText(const char* text, int length);
// Frame loop, after the dispatcher: a queued text cancels the composition
// and, when not empty, becomes the new one.
void ApplyQueuedImeText();

// Typed ASCII becomes its full-width form, so that a name can be typed even
// where no input method runs; the result is Shift-JIS, with characters code
// page 932 does not have dropped.
std::string CommittedTextToCp932(const std::string& utf8);
