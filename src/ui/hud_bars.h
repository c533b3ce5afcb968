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
