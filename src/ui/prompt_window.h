// The one-line prompt window, the animated next cursor (the hand that says
// the game waits for confirmation), the confirmation waits and the caption
// boxes.
//
// The waits block: they yield frame by frame (WaitFrames) and may only be
// called from a cooperative task; called elsewhere they say so on standard
// error and return at once, showing and waiting for nothing.
#pragma once

class Sprite;

// Who owns the next cursor: 0 none, 1 the prompt window, 2 the message
// window.
enum PromptKind : int { PROMPT_NONE = 0, PROMPT_WINDOW = 1, PROMPT_MESSAGE = 2 };
extern int gPromptKind;

// Prompt window kinds: 1 stands above the party bar, any other value in the
// middle of the screen.
inline constexpr int kPromptLow = 1;

// Opens the prompt window with a copy of the text (textX 0: 75). A window
// still open is closed first.
void OpenPromptWindow(const char* text, int kind, int textX);
// Safe when nothing is open.
void ClosePromptWindow();
int IsPromptWindowOpen();
// The text copy (null when closed) and the window's kind.
const char* GetPromptWindowText(int* kindOut);
// Close, open (middle), wait for confirmation without limit, close.
void ShowPromptAndWait(const char* text);

// Shows the next cursor for a kind (1 after the last prompt piece, 2 by the
// anchor sprite or the message window's frame, moved by the offset of the
// offset index 0-5). A zero kind or offset index keeps the stored one.
void ShowNextCursor(int kind, int offsetIndex, Sprite* anchor);
// Destroys the cursor and forgets its kind and offset index.
void HideNextCursor();

// Waits for the confirm input: frames 0 with the next cursor and no limit,
// frames > 0 without a cursor for at most that many frames. The pointer
// shows its wait-click shape meanwhile.
void WaitForConfirm(int frames, int kind, int offsetIndex, Sprite* anchor);
// The same without a cursor, accepting any menu key.
void WaitForAnyKey(int frames);

// A caption box in the caller's handle (depth 4000): cell 1 with the text
// wrapped every 40 bytes, or (Wide) cell 0 wrapped every 58 bytes, the text
// at (x + 16, y + 16).
void ShowCaptionBox(Sprite** handle, int x, int y, const char* text);
void ShowCaptionBoxWide(Sprite** handle, int x, int y, const char* text);
