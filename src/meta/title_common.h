// What the title's screens share: the title's own state (current player and
// slot, its input mode, the name buffer), the keys they read, their menu
// poll, and the texts, pictures and notices they put on the screen.
//
// The title screens are played by mouse or keys alike, whatever the control
// option of the game record says: the title keeps an input mode of its own.
// A held slot key switches to keys (the pointer hides), a click switches
// back to the mouse.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/menu_keys.h"
#include "ui/menu_widgets.h"

class Sprite;

enum TitleInputMode : int { TITLE_INPUT_KEYS = 0, TITLE_INPUT_MOUSE = 1 };

struct TitleState {
    int player = 0;  // 0-3
    int slot = 0;    // 0-5
    int inputMode = TITLE_INPUT_MOUSE;
    char name[128] = {};  // the current player's name
};
extern TitleState gTitle;

// When the mode differs from the title's, stores it and shows the normal
// pointer (mouse) or hides it (keys).
void SetTitleInputMode(int mode);
// The pointer as the title's input mode wants it.
void ShowTitlePointer();

// The keys of the title screens: codes 0-9 are the slots (keypad n, the
// main-row n, and M J K L U I O for 0-6), then these.
enum TitleKeyCode : int {
    TITLE_KEY_ENTER = 10,
    TITLE_KEY_DOWN = 11,
    TITLE_KEY_UP = 12,
    TITLE_KEY_LEFT = 13,
    TITLE_KEY_RIGHT = 14,
    TITLE_KEY_BACKSPACE = 15,
    TITLE_KEY_DELETE = 16,
    TITLE_KEY_SPACE = 17,
};
inline constexpr int kTitleKeyCodeCount = 18;
bool IsTitleKeyHeld(int code);
bool IsTitleKeyReleased(int code);
// The lowest code released this frame; -1 for none.
int TakeTitleKey();

// One command row of a title screen.
struct TitleMenu {
    const char* keys = "";             // a MenuKeySet
    const MenuLayout* layout = nullptr;
    MenuLabels labels = nullptr;
    const MenuHitRects* rects = nullptr;  // far corners for slots 1-8; null: the label's width
    bool rightClickBack = true;        // a right click chooses 9 when 9 is a key
};

// One frame of a title menu: the hovered slot goes to *hovered (MENU_NONE
// for none) with the hover cursor drawn on it; the answer is the slot chosen
// (0-9) or MENU_NONE. A chosen slot sounds the click, except a right click.
int PollTitleMenu(const TitleMenu& menu, int* hovered = nullptr);
// Shows the row and polls it, a frame at a time, until a slot is chosen;
// the row and the hover go again before it returns. The first poll comes a
// frame after the row: the key that opened the screen chooses nothing on it.
int RunTitleMenu(const TitleMenu& menu);

// The x at which a text of `bytes` bytes stands centred on the screen.
inline int CentredTextX(size_t bytes) { return 8 * (64 - static_cast<int>(bytes) / 2); }

// The pictures and texts of one screen, destroyed together. Every text is
// logged as shown ("title").
class TitleSprites {
public:
    TitleSprites() = default;
    ~TitleSprites() { Clear(); }
    TitleSprites(const TitleSprites&) = delete;
    TitleSprites& operator=(const TitleSprites&) = delete;

    Sprite* Picture(int cell, int x, int y, int depth);
    Sprite* Text(std::string_view text, int x, int y, int depth = kMenuButtonDepth, int font = 0);
    Sprite* CentredText(std::string_view text, int y, int depth = kMenuButtonDepth);
    void Clear();

private:
    std::vector<Sprite*> sprites_;
};

// A notice on the small panel in the middle of the screen, for at most 180
// frames or until confirmed. Only from a task.
void ShowTitleNotice(const char* text);
// A notice of one line in the prompt window, for at most 600 frames or until
// confirmed: what a start found lost and what it kept. Only from a task.
void ShowTitleLine(const char* text);
// The same panel, kept until Close or destruction.
class TitleNoticePanel {
public:
    TitleNoticePanel() = default;
    ~TitleNoticePanel() { Close(); }
    TitleNoticePanel(const TitleNoticePanel&) = delete;
    TitleNoticePanel& operator=(const TitleNoticePanel&) = delete;
    void Show(const char* text);
    void Close();

private:
    Sprite* panel_ = nullptr;
};

// Spawns `entry` with `argument` and ClearRunFlag on `runningFlag` as its
// exit, sets the flag and waits a frame at a time until it is 0 again. When
// no task can be started the flag stays 0 and nothing runs.
void RunTitleTask(void (*entry)(void*), void* argument, int* runningFlag);
