// The two HUD bars: the top bar and the party bar, each a task of its own.
#pragma once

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
};
extern HudState gHudState;

// Member frames: a rectangle polygon (0, 0)-(79, 87) around a panel, depth
// 1999. Panel origins: party slot n of 0-4 at x = 24 + 200 n on the party
// bar (y 668 normal, 516 tall), n of 5-9 on the top strip (y 28).
void MemberFramePos(int n, int* x, int* y);
// The hover frame, lit by the menu hover polls with style 1.
void ShowMemberFrame(int style, int n);
void HideMemberFrame();
