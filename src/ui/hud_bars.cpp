#include "ui/hud_bars.h"

#include "platform/sprite.h"
#include "platform/task.h"

int gTopBarMode = 0;
int gPartyBarMode = 0;
HudState gHudState;

namespace {

bool gTopBarStarted = false;
bool gPartyBarStarted = false;

// A bar task runs until its mode is set to stop; what it draws comes with
// the HUD itself.
void BarTask(void* mode) {
    while (*static_cast<int*>(mode) != HUD_STOP) WaitFrames(1);
}

void TopBarTaskExit(void*) { gTopBarStarted = false; }
void PartyBarTaskExit(void*) { gPartyBarStarted = false; }

}  // namespace

void SetTopBarInfo() { gTopBarMode = HUD_TOP_INFO; }
void SetPartyBarNormal() { gPartyBarMode = HUD_PARTY_NORMAL; }

void StartTopBar() {
    if (gTopBarStarted) return;
    gTopBarStarted = SpawnTask(BarTask, &gTopBarMode, TopBarTaskExit, nullptr) == 1;
}

void StartPartyBar() {
    if (gPartyBarStarted) return;
    gPartyBarStarted = SpawnTask(BarTask, &gPartyBarMode, PartyBarTaskExit, nullptr) == 1;
}

bool IsTopBarRunning() { return gTopBarStarted; }
bool IsPartyBarRunning() { return gPartyBarStarted; }

void MemberFramePos(int n, int* x, int* y) {
    const int slot = n >= 5 ? n - 5 : n;
    const int top = n >= 5 ? 28 : gPartyBarMode == HUD_PARTY_STATS ? 516 : 668;
    if (x) *x = 24 + 200 * slot;
    if (y) *y = top;
}

void ShowMemberFrame(int style, int n) {
    if (n < 0 || n > 9) return;
    Sprite*& frame = gHudState.memberHoverFrame;
    if (!frame && !CreateSprite(&frame)) return;
    static constexpr PolygonPoint kFrame[4] = {{0, 0}, {79, 0}, {79, 87}, {0, 87}};
    int x = 0, y = 0;
    MemberFramePos(n, &x, &y);
    frame->SetDepth(1999);
    frame->SetPolygon(style, kFrame, 4);
    frame->SetPolygonOrigin(x, y);
}

void HideMemberFrame() {
    if (gHudState.memberHoverFrame) gHudState.memberHoverFrame->ClearPolygon();
}
