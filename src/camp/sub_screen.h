// The protocol every camp screen and facility screen follows: a parent
// zeroes a ScreenRequest, sets the inputs it passes and the running flag,
// calls the screen's starter and waits a frame at a time until the screen's
// exit function clears the flag; results come back in the request. A screen
// runs as a task that loops on gSubScreenState, one handler per state, each
// with its own frame loop.
//
// Also here: the menu poll loop the screens share, the second button set
// that only the mouse reads, the two backdrop sprites, and the notices a
// screen prints on a box of its own.
#pragma once

#include <cstdint>

#include "platform/codec.h"
#include "platform/task.h"
#include "ui/menu_keys.h"
#include "ui/menu_widgets.h"

class Sprite;

struct ScreenRequest {
    // 1: the exit function also takes the backdrop down (the battle opens a
    // screen so); the camp and the field take it down themselves.
    LeI32 backdropRelease;
    LeI32 running;      // the parent sets 1; the screen's exit clears it
    // Out: 1 asks the game to return to the title. In, to the map screen:
    // 1 when a map item opened it, 0 for the field's map command.
    LeI32 quitRequest;
    // Out to the field: the number of a used item whose effect the field
    // carries out, -1 for none (the field sets -1 before the camp starts).
    LeI32 itemCode;
    LeI32 itemArg;      // the party slot of its user (items 220 and 261)
    // Out: 1 a side event was triggered, 2 a scenario event; the keys
    // screen's chosen id; the camp's own result (the keys screen's, or -1).
    LeI32 resultCode;
};
VM5_CHECK_RECORD(ScreenRequest, 24);

enum ScreenResult : int32_t {
    SCREEN_RESULT_NONE = -1,
    SCREEN_RESULT_SIDE_EVENT = 1,
    SCREEN_RESULT_EVENT = 2,
};

// The state and a second word (a step or a remembered choice) of the screen
// that runs now. A screen resets both when it draws itself.
extern int32_t gSubScreenState;
extern int32_t gSubScreenStep;

// The exit function of every camp screen: clears the running flag, and with
// backdropRelease set takes the backdrop down.
void CampSubScreenExit(void* request);
// Spawns a screen's task with CampSubScreenExit; when no task can be
// started the request is finished at once (running 0).
void StartSubScreenTask(TaskFunction body, void* argument, ScreenRequest* request);
// The parent's side: the request's running flag set, the starter called,
// and a wait frame by frame until the screen has ended. From a task only.
void RunSubScreen(void (*starter)(ScreenRequest*), ScreenRequest* request);

// --- Backdrop ---------------------------------------------------------------------

inline constexpr int kBackdropDepth = 6000;
inline constexpr int kCellCampBackdropLeft = 2948;
inline constexpr int kCellCampBackdropRight = 48032;
inline constexpr int kNoTitlePlate = -1;
// The two backdrop sprites, made when missing, with these pictures at
// (0, 32) and (416, 32); the state and step become 0. A right cell below 0
// leaves the title plate away: a screen that prints its own title there.
void ShowScreenBackdrop(int leftCell, int rightCell);
// The camp menu's backdrop (2948 and 48032).
void ShowCampBackdrop();
void HideCampBackdrop();
// The left backdrop sprite (a screen's title is printed on it); null while
// the backdrop is down.
Sprite* GetBackdropSprite();

// --- Menus ------------------------------------------------------------------------

// One frame of a menu: the hover poll, then the decoded choice.
MenuSlotCode PollMenuChoice(const char* keys, const MenuLayout* layout, MenuLabels labels);
// The menu poll loop: the buttons shown unless they are, then a frame at a
// time until something is chosen. The buttons stay; LeaveMenu takes them
// and the hover down.
MenuSlotCode RunMenuPoll(const char* keys, const MenuLayout* layout, MenuLabels labels);
void LeaveMenu();
// The second button set, read this frame: only in the mouse modes, only
// with a click, never the keyboard. MENU_NONE when nothing was chosen or the
// set is not read (keys only). Call it in a frame in which nothing of the
// step's own menu is hovered.
MenuSlotCode PollSecondSet(const char* keys, const MenuLayout* layout, MenuLabels labels);
bool IsSecondSetRead();

// The polygon style of the frame that marks the member a screen is about
// (frame A of the party bar).
inline constexpr int kMarkFrameStyle = 0;

// --- Text -------------------------------------------------------------------------

// The x at which a text of font 0 stands centred on the screen.
int CenterTextX(const char* text);
// Prints the text on the sprite in font 0 at (x, y) and tells the text log.
void PrintNotice(Sprite* sprite, const char* text, int x, int y);
// The notice box: cell 1 at (336, 216), depth 4000; null when no sprite is
// free. Its text stands centred at y 241 (PrintNoticeLine); the
// confirmation waits beside it, then takes it down (from a task only).
Sprite* OpenNoticeBox();
void PrintNoticeLine(Sprite* box, const char* text);
void ConfirmAndCloseNotice(Sprite** box);
// A notice box with the text, confirmed and taken down. From a task only.
void ShowNoticeAndWait(const char* text);
// The text in the message window's plain box (layout 4), kept open until the
// player confirms, then closed. From a task only.
void ShowMessageAndWait(const char* text);
// The text in the prompt window until the player confirms; a prompt that
// was open comes back afterwards.
void ShowPromptNotice(const char* text);
// The prompt window with the text for the message speed's frames (until
// confirmed at speed 0), then closed.
void ShowPromptForMessageTime(const char* text);
