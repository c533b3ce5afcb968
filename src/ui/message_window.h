// The message window: the one framed box (for speech a balloon whose tail
// points at one of the five speaker columns) that shows every spoken line
// and every narration.
//
// A caller fills a MessageRequest and hands it to ShowMessage. The window
// runs as a task of its own: it sizes the box from the text, cuts long texts
// into pages the player turns with the confirm input, and stays open by the
// request's wait mode. Only one window exists at a time; a ShowMessage while
// it is open redraws it in place with the new text.
//
// The request and its text belong to the caller and must stay alive until
// the window has closed: the caller follows the progress through `done`.
// The blocking calls (ShowMessage of a text of several pages, SayAndWait,
// SpeakAndConfirm, SayByRandomMember) yield frame by frame and belong in a
// cooperative task.
#pragma once

#include <string>

struct CharaRecord;
class Sprite;

enum MessageWaitMode : int {
    MESSAGE_WAIT_KEEP_OPEN = 0,  // open while keepOpen is nonzero
    MESSAGE_WAIT_TIMEOUT = 1,    // timeout frames, or until confirmed when it is 0
    MESSAGE_WAIT_CONFIRM = 2,    // until confirmed
};

// Size classes: 0 chooses one from the text; 4 is only ever asked for.
enum MessageSize : int {
    MESSAGE_SIZE_AUTO = 0,
    MESSAGE_SIZE_SMALL = 1,   // 20-byte lines, 2 a page, frame cell 2
    MESSAGE_SIZE_MEDIUM = 2,  // 40-byte lines, 2 a page, frame cell 1
    MESSAGE_SIZE_LARGE = 3,   // 58-byte lines, 5 a page, frame cell 0
    MESSAGE_SIZE_WIDE = 4,    // 46-byte lines, 5 a page, frame cell 0, depth 4000, text 96 px right
};
inline constexpr int kMessageSizeCount = 5;

// Layouts 0-2 are balloons over the five speaker columns (0 above the tall
// party bar, 1 above the normal one, 2 below the top bar); 3-7 are plain
// boxes at fixed places.
inline constexpr int kMessageLayoutCount = 8;
inline constexpr int kMessageBalloonLayouts = 3;
inline constexpr int kMessageAnchorCount = 5;

// GetMessagePage's buffer, as callers size it: a page of five 58-byte lines
// with their CR LFs, and the terminator.
inline constexpr int kMessagePageBufferSize = 301;

struct MessageRequest {
    int layout;        // 0-7
    int anchor;        // speaker column 1-5 of the balloon layouts 0-2
    const char* text;  // Shift-JIS, lines split by CR LF; not copied; nulled when the window closes
    int size;          // MessageSize
    int waitMode;      // MessageWaitMode
    int timeout;       // frames of MESSAGE_WAIT_TIMEOUT
    int keepOpen;      // MESSAGE_WAIT_KEEP_OPEN: the caller clears it to close the window
    // The caller's progress counter: the page count when shown, 1 once the
    // last page is on screen, 0 when the window has closed. Required.
    int* done;
};

struct MessagePos {
    int x;
    int y;
};

// 1 while the window task runs.
extern int gMessageWindowOpen;

void InitMessageRequest(MessageRequest* req, int layout, int anchor, int size, const char* text, int waitMode,
                        int timeout, int keepOpen, int* done);

// Shows the request and returns once its last page is on screen (at once
// for a text of one page; outside a task it never waits). A request without
// text or without a `done` counter is ignored and leaves `done` alone.
void ShowMessage(MessageRequest* req);
int IsMessageWindowClosed();
// The request of the open window (the caller's record), null while closed.
MessageRequest* GetOpenMessageRequest();

// Shows the text in the balloon of column anchorFromZero + 1 (automatic
// size, waits for confirmation) and returns once the window has closed.
void SayAndWait(int layout, int anchorFromZero, const char* text);

// Says the line in the speaker's manner of speech (as it stands when there
// is no speaker), with every "●" replaced by the name when one is given;
// waits for confirmation with the next cursor and closes the window.
void SpeakAndConfirm(const CharaRecord* speaker, const char* text, const char* name, int layout, int anchor);

// A random speaking party member says the line (its speech marks expanded)
// in its balloon; returns once the window has closed. Nothing is said when
// no member speaks.
void SayByRandomMember(const char* text);
// "お金が足りない②！" by a random speaking member.
void SayNotEnoughMoney();

// Frames a message stays without confirmation, by the message-speed option:
// 0 (wait for confirmation), 360, 240, 120, 60.
int GetMessageWaitFrames();

// Lines of a text, with the window's own counting: a CR LF that ends the
// text adds no line, the search goes on three bytes after each break (an
// empty line right after a break is not counted), and a text that ends in
// two CR LFs loses one line. 0 for a null text.
int CountTextLines(const char* text);
// Pages the text needs at a size (0: from the text, promoted one step when
// it has three or more lines at size 1 or 2).
int CountMessagePages(const char* text, int size);
// Page `page` (from 1) of the text cut at a size (0: by length alone) into
// out, a buffer of kMessagePageBufferSize bytes: the page's lines, each but
// the text's last with its CR LF. Nothing beyond the buffer is written: an
// overlong page is cut at a character boundary.
void GetMessagePage(const char* text, int size, int page, char* out);
// The text as the window lays it out for a request of that size (0: from
// the text): wrapped at the width of the size it draws with, every page's
// lines one after the other. A line the window had to break shows as two.
std::string MessageWindowText(const char* text, int size);
// The size class 1-4 the window draws the text with for a request of that
// size (0: chosen from the text and promoted as the window does).
int MessageWindowSizeFor(const char* text, int size);
// The pages the window shows the text on for a request of that size (0:
// from the text): its lines at the size it draws with. Unlike
// CountMessagePages, a requested small or medium size is not promoted, as
// the window does not draw it promoted.
int MessageWindowPageCount(const char* text, int size);
// The bytes a line of the text holds in the window of that size (0: the size
// the window chooses from the text).
int MessageWindowWrapBytes(const char* text, int size);
// Where a window of the layout and size class 1-4 stands: its frame and
// its balloon tail (the tail is (0, 0) for the layouts without one). 0, with
// nothing written, for a layout outside 0-7, a size outside 1-4, or a
// balloon layout's anchor index outside 0-4.
int GetMessageLayout(int layout, int size, int anchorIndex, MessagePos* frame, MessagePos* tail);
// The rectangle the frame of such a window covers on the screen. 0, with
// nothing written, where GetMessageLayout answers 0 or no picture table is
// loaded.
int GetMessageFrameRect(int layout, int size, int anchorIndex, MessagePos* topLeft, int* width, int* height);
// The tail cell of a balloon layout and anchor index 0-4; 0 for none.
int GetMessageTailCell(int layout, int anchorIndex);

// The size class the window drew with last (1-4; the next cursor stands by
// it), and its two sprites, null while closed: the frame, and the text
// sprite that shows the balloon tail and carries the text.
int GetMessageSizeInUse();
Sprite* GetMessageFrameSprite();
Sprite* GetMessageTextSprite();

// The window task and its exit function; ShowMessage starts them.
void MessageWindowTask(void* request);
void OnMessageWindowEnd(void* request);
