#include "ui/hud_bars.h"

#include <cstring>

#include "gamedata/game_record.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"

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

constexpr int kStripPieceLeft = 2956;
constexpr int kStripPieceMiddle = 2957;
constexpr int kStripPieceRight = 2958;
constexpr int kStripPieceWidth = 30;
constexpr int kStripDepth = 2000;
constexpr int kStripHandCellKeys = 46190;
constexpr int kStripHandCellMouse = 46198;
constexpr int kStripHandDx = 32;
constexpr int kStripHandDy = 7;
constexpr int kStripHandFrames = 8;
constexpr int kStripHandDelay = 8;
constexpr int kStripHandLoop = 3;
constexpr int kInputKeysOnly = 1;

void ShowStrip(int variant, const char* text, int withHand) {
    CloseTitleStrip();
    const char* shown = text ? text : "";
    const size_t length = std::strlen(shown);
    // About one piece per two full-width characters, plus the ends and two.
    const int count = static_cast<int>((length / 2 + 1) / 2) + 4;
    int x = 0, y = 0, textX = 0, textY = 0;
    HudTitleStripPos(variant, &x, &y);
    HudTitleTextPos(variant, &textX, &textY);
    std::vector<Sprite*>& pieces = gHudState.titleStrip;
    pieces.assign(static_cast<size_t>(count), nullptr);
    for (int i = 0; i < count; ++i) {
        Sprite*& piece = pieces[static_cast<size_t>(i)];
        if (!CreateSprite(&piece)) continue;
        const int cell = i == 0 ? kStripPieceLeft : i == count - 1 ? kStripPieceRight : kStripPieceMiddle;
        piece->Place(cell, x + kStripPieceWidth * i, y, kStripDepth);
    }
    Sprite* last = pieces.back();
    if (last && length > 0) {
        last->PrintText(0, shown, static_cast<int>(length), textX, textY);
        LogShownText("title strip", shown);
    }
    if (withHand && CreateSprite(&gHudState.titleStripHand)) {
        const int cell = gGame.inputMode == kInputKeysOnly ? kStripHandCellKeys : kStripHandCellMouse;
        gHudState.titleStripHand->Place(cell, x + kStripPieceWidth * (count - 1) + kStripHandDx, y + kStripHandDy,
                                        kStripDepth);
        gHudState.titleStripHand->Animate(kStripHandFrames, kStripHandDelay, kStripHandLoop, 0, -1);
    }
}

void TopBarTaskExit(void*) { gTopBarStarted = false; }
void PartyBarTaskExit(void*) {
    gPartyBarStarted = false;
    CloseTitleStrip();
}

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

void HudTitleStripPos(int variant, int* x, int* y) {
    int px = 24, py = 130;
    if (variant == TITLE_STRIP_LOW) {
        py = gPartyBarMode == HUD_PARTY_STATS ? 464 : 616;
    } else if (variant == TITLE_STRIP_RIGHT) {
        px = 132;
        py = 616;
    }
    if (x) *x = px;
    if (y) *y = py;
}

void HudTitleTextPos(int variant, int* x, int* y) {
    int px = 0, py = 0;
    HudTitleStripPos(variant, &px, &py);
    if (x) *x = px + 40;
    if (y) *y = py + 6;
}

void ShowTitleStrip(const char* text, int withHand) { ShowStrip(TITLE_STRIP_TOP, text, withHand); }
void ShowTitleStripLow(const char* text, int withHand) { ShowStrip(TITLE_STRIP_LOW, text, withHand); }
void ShowTitleStripRight(const char* text, int withHand) { ShowStrip(TITLE_STRIP_RIGHT, text, withHand); }

void CloseTitleStrip() {
    for (Sprite*& piece : gHudState.titleStrip) DestroySprite(&piece);
    gHudState.titleStrip.clear();
    DestroySprite(&gHudState.titleStripHand);
}
