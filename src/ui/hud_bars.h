// The two HUD bars: the top bar and the party bar, each a task of its own.
#pragma once

#include <vector>

enum HudBarMode : int {
    HUD_TOP_INFO = 1,
    HUD_TOP_STRIP = 2,
    HUD_PARTY_NORMAL = 3,
    HUD_PARTY_STATS = 4,
    HUD_STOP = 255,
};

extern int gTopBarMode;
extern int gPartyBarMode;

void SetTopBarInfo();
void SetPartyBarNormal();
// Start the bar's task unless it runs already.
void StartTopBar();
void StartPartyBar();
bool IsTopBarRunning();
bool IsPartyBarRunning();

class Sprite;

// The HUD's own sprites.
struct HudState {
    Sprite* memberHoverFrame = nullptr;
    // The title strip: its pieces (the text on the last) and the hand that
    // asks for confirmation.
    std::vector<Sprite*> titleStrip;
    Sprite* titleStripHand = nullptr;
};
extern HudState gHudState;

// Member frames: a rectangle polygon (0, 0)-(79, 87) around a panel, depth
// 1999. Panel origins: party slot n of 0-4 at x = 24 + 200 n on the party
// bar (y 668 normal, 516 tall), n of 5-9 on the top strip (y 28).
void MemberFramePos(int n, int* x, int* y);
// The hover frame, lit by the menu hover polls with style 1.
void ShowMemberFrame(int style, int n);
void HideMemberFrame();

// The title strip: a caption made of pieces that names what happens now.
// Variants: 0 at the top, 1 above the party bar (higher while the bar is
// tall), 3 at the right above the party bar. An open strip is closed first.
// withHand adds the animated hand that asks for confirmation.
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
