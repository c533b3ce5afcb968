// The two HUD bars, each a task of its own that redraws its contents every
// frame while it is visible: the top bar (an information line with the
// world, the place, the date, the gold and the time of day, or in battle a
// strip of five opponent panels) and the party bar at the bottom (five
// party panels, or the tall bar that adds a stats panel per member). Screens
// switch what the bars show by their modes and ask the party bar to hide or
// redraw. Beside them: the title strip that names the screen, and the three
// polygon frames that mark a member's panel.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/party_panels.h"

enum HudBarMode : int {
    HUD_TOP_INFO = 1,
    HUD_TOP_PARTY = 2,
    HUD_PARTY_NORMAL = 3,
    HUD_PARTY_STATS = 4,
    HUD_STOP = 255,
};

class Sprite;

// The HUD's state. The bar tasks read the modes and requests once a frame.
struct HudState {
    CompareItem compare{};
    int partyBarRedrawRequest = 0;
    int partyBarHideRequest = 0;
    int topBarStarted = 0;
    int partyBarStarted = 0;
    int topBarMode = 0;
    int partyBarMode = 0;
    // The title strip: its pieces (the text on the last) and the hand that
    // asks for confirmation.
    std::vector<Sprite*> titleStrip;
    Sprite* titleStripHand = nullptr;
    // The member frames: the marking frame, the hover frame, the inner frame.
    Sprite* memberFrameA = nullptr;
    Sprite* memberHoverFrame = nullptr;
    Sprite* memberFrameInner = nullptr;
};
extern HudState gHudState;

// Start the bar's task unless it runs already. The modes are set first.
void StartTopBar();
void StartPartyBar();
bool IsTopBarRunning();
bool IsPartyBarRunning();

void SetTopBarInfo();
void SetTopBarParty();
void SetPartyBarNormal();
void SetPartyBarStats();
int IsPartyBarStats();
// The party bar clears itself until a redraw request shows it again.
void RequestPartyBarRedraw();
void RequestPartyBarHide();
// Both bars end (and may be started again).
void StopHudBars();

// The item the stats panels compare with; its equipment class picks the
// slot (class 1 the hand, 2-4 the armour slots; another class keeps the
// last slot). Returns the class - 1.
int SetCompareItem(int32_t id);
void ClearCompareItem();

// --- The top bar's information line ---------------------------------------------

// Its four texts (world, place, date, gold) are sprites of the HUD.
void CreateTopBarTexts();
void DestroyTopBarTexts();
void PlaceTopBarTexts();
// Text 0-3 of the line (world, place, date, gold); null while it is down.
Sprite* GetTopBarText(int i);
// World name, place (by where the party is), date and gold; the region
// under the party on the overland map becomes known.
void UpdateTopBarTexts();
// The time-of-day picture: 47998 + i for the i-th 32nd of the day.
void ShowDayPhaseIcon(Sprite* sprite);
int DayPhaseIconCell();
// Sets the text and the depth of a text sprite in the font of a colour code:
// 0 white, 1 red, 2 green, 3 blue, 4 orange (fonts 0, 10, 9, 11, 12). An
// empty text leaves the sprite's text as it was.
void SetHudText(Sprite* sprite, int depth, const char* text, int colour);

// --- Member frames ----------------------------------------------------------------

// Member frames: a rectangle polygon (0, 0)-(79, 87) around a panel, depth
// 1999. Panel origins: party slot n of 0-4 at x = 24 + 200 n on the party
// bar (y 668 normal, 516 tall), n of 5-9 on the top strip (y 28).
void MemberFramePos(int n, int* x, int* y);
// The marking frame.
void ShowMemberFrameA(int style, int n);
void HideMemberFrameA();
// The hover frame, lit by the menu hover polls with style 1.
void ShowMemberFrame(int style, int n);
void HideMemberFrame();
// The inner frame: (0, 0)-(64, 72), 8 pixels right of and below the origin.
void ShowMemberFrameInner(int style, int n);
void HideMemberFrameInner();

// --- The title strip ----------------------------------------------------------------

// A caption made of pieces that names what happens now. Variants: 0 at the
// top, 1 above the party bar (higher while the bar is tall), 3 at the right
// above the party bar. An open strip is closed first. withHand adds the
// animated hand that asks for confirmation.
enum TitleStripVariant : int { TITLE_STRIP_TOP = 0, TITLE_STRIP_LOW = 1, TITLE_STRIP_RIGHT = 3 };
void ShowTitleStrip(const char* text, int withHand);
void ShowTitleStripLow(const char* text, int withHand);
void ShowTitleStripRight(const char* text, int withHand);
// Safe when no strip is open.
void CloseTitleStrip();
// The strip's origin and its text's position for a variant (any other
// variant is placed as 0).
void HudTitleStripPos(int variant, int* x, int* y);
void HudTitleTextPos(int variant, int* x, int* y);
