/*
 * Runs the two HUD bars as tasks that poll their modes in gHudState every frame, and draws the
 * title strip and the member frames. Each bar task calls the loop of its current mode; that loop
 * builds its sprites, updates them each frame and destroys them once the mode changes, so a mode
 * switch rebuilds the bar from scratch. The public functions only write modes and request flags;
 * the party bar loop clears each request once served. StopHudBars ends both tasks, and their exit
 * functions destroy whatever is still up and clear the started flags so the bars can be started
 * again.
 */
#include "ui/hud_bars.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/party.h"
#include "platform/cp932.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

// Written by the setters and request functions below and read each frame by the two bar tasks.
HudState gHudState;

namespace {

constexpr int kBackgroundDepth = 3000;
constexpr int kTextDepth = 2000;
constexpr int kFrameDepth = 1999;

// --- The top bar ---------------------------------------------------------------

constexpr int kTopBarCell = 2954;
constexpr int kClockCell = 47997;
constexpr int kClockX = 864, kClockY = 8, kClockDepth = 2998;
constexpr int kDayPhaseFirstCell = 47998;
// The day-phase pictures are this many consecutive cells from kDayPhaseFirstCell, one per 32nd of
// the day.
constexpr int kDayPhaseCount = 32;
constexpr int kDayPhaseX = 920, kDayPhaseY = 32, kDayPhaseDepth = 2999;
constexpr int kTopStripCell = 2952;

// Indexes texts, shown and kTopTextX alike.
enum TopText : int { TOP_WORLD, TOP_PLACE, TOP_DATE, TOP_GOLD, kTopTextCount };
constexpr int kTopTextX[kTopTextCount] = {56, 264, 520, 776};
constexpr int kTopTextY = 8;
constexpr int kTopTextSize = 64;

// The background, clock, dayPhase and texts belong to the info mode, strip and panels to the party
// mode; each set exists only while its mode's loop runs.
struct TopBar {
    Sprite* background = nullptr;
    Sprite* clock = nullptr;
    Sprite* dayPhase = nullptr;
    Sprite* texts[kTopTextCount] = {};
    // What the texts show: an empty text leaves the one before.
    char shown[kTopTextCount][kTopTextSize] = {};
    // The last line sent to the text log, with room for the four texts and their separators.
    char logged[4 * kTopTextSize + 16] = {};
    Sprite* strip = nullptr;
    PartyPanel panels[kPanelCount];
};
TopBar gTopBar;

// --- The party bar -------------------------------------------------------------

constexpr int kPartyBarCell = 2953;
constexpr int kPartyBarY = 608;
constexpr int kTallBarCell = 2955;
constexpr int kTallBarY = 456;

struct PartyBar {
    Sprite* background = nullptr;
    PartyPanel panels[kPanelCount];
    // Created and updated only in the tall HUD_PARTY_STATS mode.
    StatsPanel stats[kPanelCount];
};
PartyBar gPartyBar;

// The font of each HUD colour code.
constexpr int kColourFonts[] = {0, 10, 9, 11, 12};

// --- The title strip -------------------------------------------------------------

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

// Closes any previous strip first, so one strip stands at a time. The piece count comes from the
// byte length: 10 bytes give (5 + 1) / 2 + 4 = 7 pieces, empty text 4. Pieces stand 30 apart, a
// left cap first, a right cap last, middles between.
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
    // At least four pieces exist, so back() is valid; a piece whose sprite failed to create stays
    // null, and a null last piece shows no text. Empty text is neither drawn nor logged.
    Sprite* last = pieces.back();
    if (last && length > 0) {
        last->PrintText(0, shown, static_cast<int>(length), textX, textY);
        LogShownText("title strip", shown);
    }
    // The hand stands 32 right of the last piece, its cell chosen by the input mode.
    if (withHand && CreateSprite(&gHudState.titleStripHand)) {
        const int cell = gGame.inputMode == kInputKeysOnly ? kStripHandCellKeys : kStripHandCellMouse;
        gHudState.titleStripHand->Place(cell, x + kStripPieceWidth * (count - 1) + kStripHandDx, y + kStripHandDy,
                                        kStripDepth);
        gHudState.titleStripHand->Animate(kStripHandFrames, kStripHandDelay, kStripHandLoop, 0, -1);
    }
}

// --- Places ------------------------------------------------------------------------

void CopyName(char* out, size_t size, std::string_view name, const char* fallback) {
    // The precision bound lets the name lack a terminator; a null fallback leaves an empty name
    // empty, and the copy is cut to size - 1 bytes.
    if (name.empty() && fallback) name = fallback;
    std::snprintf(out, size, "%.*s", static_cast<int>(name.size()), name.data());
}

// The place line on the overland map: the site's town or dungeon, else the
// special area or the land of the region under the party. That region
// becomes known.
void OverlandPlace(char* out, size_t size) {
    const int x = gFieldState.overlandX, y = gFieldState.overlandY;
    const int region = RegionIndexAt(x, y);
    RegionCell* cell = region >= 0 && static_cast<size_t>(region) < gWorldMap.regions.size()
                           ? &gWorldMap.regions[static_cast<size_t>(region)]
                           : nullptr;
    // The region is marked known even when a town or dungeon name is shown.
    if (cell) cell->known = 1;
    switch (gFieldState.siteKind) {
    case 1: CopyName(out, size, TownName(gFieldState.townIndex), nullptr); return;
    case 2: CopyName(out, size, DungeonName(gFieldState.dungeonIndex), "祠"); return;
    default: break;
    }
    // Special terrain from TERRAIN_SPECIAL_SEA to TERRAIN_SPECIAL_WATER names its land by its
    // offset from the sea; other terrain takes the region's nameIndex, and no region leaves land
    // at -1.
    const int terrain = GetWorldTerrain(x, y);
    int land = -1;
    if (terrain >= TERRAIN_SPECIAL_SEA && terrain <= TERRAIN_SPECIAL_WATER)
        land = terrain - TERRAIN_SPECIAL_SEA;
    else if (cell)
        land = cell->nameIndex;
    // A land index outside the name table shows no place.
    if (land < 0 || land >= kLandNameCount) {
        out[0] = '\0';
        return;
    }
    CopyName(out, size, Cp932FieldText(gWorldMap.rec.landNames[land], kLandNameSize), nullptr);
}

void DungeonPlace(char* out, size_t size) {
    const DungeonRecord* dungeon = GetDungeonRecord(gFieldState.dungeonIndex);
    char name[kPlaceNameSize + 8];
    CopyName(name, sizeof name, DungeonName(gFieldState.dungeonIndex), "祠");
    // Floors are stored from 0 and shown from 1: floor 0 of a non-tower dungeon reads 地下 1階.
    const int floor = gFieldState.floor + 1;
    constexpr int kTowerKind = 4;
    if (dungeon && dungeon->kind == kTowerKind)
        std::snprintf(out, size, "%s　%2d階", name, floor);
    else
        std::snprintf(out, size, "%s　地下%2d階", name, floor);
}

void PlaceText(char* out, size_t size) {
    // Field kinds other than overland, dungeon and town show no place.
    out[0] = '\0';
    switch (gFieldState.fieldKind) {
    case FIELD_OVERLAND: OverlandPlace(out, size); break;
    case FIELD_DUNGEON: DungeonPlace(out, size); break;
    case FIELD_TOWN: CopyName(out, size, TownName(gFieldState.townIndex), nullptr); break;
    default: break;
    }
}

// --- The bar tasks -----------------------------------------------------------------

void DestroyInfoLine() {
    DestroySprite(&gTopBar.background);
    DestroySprite(&gTopBar.clock);
    DestroySprite(&gTopBar.dayPhase);
    DestroyTopBarTexts();
}

void DestroyTopStrip() {
    DestroySprite(&gTopBar.strip);
    for (PartyPanel& panel : gTopBar.panels) DestroyPartyPanel(&panel);
}

// The day-phase sprite gets no cell here; ShowDayPhaseIcon sets one on the first frame.
void TopBarInfoLoop() {
    if (CreateSprite(&gTopBar.background)) gTopBar.background->Place(kTopBarCell, 0, 0, kBackgroundDepth);
    if (CreateSprite(&gTopBar.clock)) gTopBar.clock->Place(kClockCell, kClockX, kClockY, kClockDepth);
    if (CreateSprite(&gTopBar.dayPhase)) {
        gTopBar.dayPhase->SetPosition(kDayPhaseX, kDayPhaseY);
        gTopBar.dayPhase->SetDepth(kDayPhaseDepth);
    }
    CreateTopBarTexts();
    PlaceTopBarTexts();
    // Any other mode, HUD_STOP included, ends the loop and destroys its sprites.
    while (gHudState.topBarMode == HUD_TOP_INFO) {
        UpdateTopBarTexts();
        ShowDayPhaseIcon(gTopBar.dayPhase);
        WaitFrames(1);
    }
    DestroyInfoLine();
}

void TopBarPartyLoop() {
    if (CreateSprite(&gTopBar.strip)) gTopBar.strip->Place(kTopStripCell, 0, 0, kBackgroundDepth);
    for (int n = 0; n < kPanelCount; ++n) {
        CreatePartyPanel(&gTopBar.panels[n]);
        PlacePartyPanel(PANEL_TOP_STRIP, n, &gTopBar.panels[n]);
    }
    while (gHudState.topBarMode == HUD_TOP_PARTY) {
        for (int n = 0; n < kPanelCount; ++n) {
            // Each panel is bound and updated on every frame.
            BindPartyPanel(PANEL_TOP_STRIP, n, &gTopBar.panels[n]);
            UpdatePartyPanel(PANEL_TOP_STRIP, n, &gTopBar.panels[n]);
        }
        WaitFrames(1);
    }
    DestroyTopStrip();
}

void TopBarTask(void*) {
    // Each mode loop returns only when its mode ends, then the mode is read again, so switching
    // from info to party tears one set down and builds the other.
    while (gHudState.topBarMode != HUD_STOP) {
        if (gHudState.topBarMode == HUD_TOP_INFO)
            TopBarInfoLoop();
        else if (gHudState.topBarMode == HUD_TOP_PARTY)
            TopBarPartyLoop();
        else
            WaitFrames(1);  // a mode of the other bar, or none yet: nothing to show
    }
}

// Registered by StartTopBar as the task's exit function; it also clears topBarStarted so
// StartTopBar can spawn a new task.
void TopBarTaskExit(void*) {
    // Ended in the middle of a loop (at shut-down) the sprites are still up.
    DestroyInfoLine();
    DestroyTopStrip();
    gHudState.topBarStarted = 0;
}

void DestroyPartyBarSprites() {
    DestroySprite(&gPartyBar.background);
    for (PartyPanel& panel : gPartyBar.panels) DestroyPartyPanel(&panel);
    for (StatsPanel& panel : gPartyBar.stats) DestroyStatsPanel(&panel);
}

// One loop for both party bar modes: the tall bar adds the stats panels.
void PartyBarLoop(int mode) {
    const bool tall = mode == HUD_PARTY_STATS;
    const int kind = tall ? PANEL_PARTY_TALL : PANEL_PARTY_BAR;
    const int cell = tall ? kTallBarCell : kPartyBarCell;
    const int y = tall ? kTallBarY : kPartyBarY;
    if (CreateSprite(&gPartyBar.background)) gPartyBar.background->Place(cell, 0, y, kBackgroundDepth);
    for (int n = 0; n < kPanelCount; ++n) {
        CreatePartyPanel(&gPartyBar.panels[n]);
        PlacePartyPanel(kind, n, &gPartyBar.panels[n]);
        if (!tall) continue;
        CreateStatsPanel(&gPartyBar.stats[n]);
        PlaceStatsPanel(kind, n, &gPartyBar.stats[n]);
    }
    // The stats panels start without a compared item.
    if (tall) ClearCompareItem();
    bool visible = true;
    while (gHudState.partyBarMode == mode) {
        // A redraw is served before a hide: with both set, the redraw takes this frame and the
        // hide the next. After a hide nothing is updated until a redraw re-places the background.
        if (gHudState.partyBarRedrawRequest) {
            if (gPartyBar.background) gPartyBar.background->Place(cell, 0, y, kBackgroundDepth);
            gHudState.partyBarRedrawRequest = 0;
            visible = true;
        } else if (gHudState.partyBarHideRequest) {
            for (int n = 0; n < kPanelCount; ++n) {
                HidePartyPanel(&gPartyBar.panels[n]);
                if (tall) ClearStatsPanel(&gPartyBar.stats[n]);
            }
            if (gPartyBar.background) gPartyBar.background->ClearImage();
            gHudState.partyBarHideRequest = 0;
            visible = false;
        } else if (visible) {
            for (int n = 0; n < kPanelCount; ++n) {
                BindPartyPanel(kind, n, &gPartyBar.panels[n]);
                UpdatePartyPanel(kind, n, &gPartyBar.panels[n]);
                if (tall) UpdateStatsPanel(n, &gPartyBar.stats[n], gHudState.compare);
            }
        }
        WaitFrames(1);
    }
    DestroyPartyBarSprites();
}

void PartyBarTask(void*) {
    // Requests made before the task starts are dropped.
    gHudState.partyBarRedrawRequest = 0;
    gHudState.partyBarHideRequest = 0;
    while (gHudState.partyBarMode != HUD_STOP) {
        const int mode = gHudState.partyBarMode;
        if (mode == HUD_PARTY_NORMAL || mode == HUD_PARTY_STATS)
            PartyBarLoop(mode);
        else
            WaitFrames(1);
    }
}

void PartyBarTaskExit(void*) {
    DestroyPartyBarSprites();
    gHudState.partyBarStarted = 0;
    // Also closes any title strip.
    CloseTitleStrip();
}

// --- Member frames -------------------------------------------------------------------

struct FrameShape {
    PolygonPoint points[4];
    int dx, dy;  // from the panel origin
};
constexpr FrameShape kOuterFrame{{{0, 0}, {79, 0}, {79, 87}, {0, 87}}, 0, 0};
constexpr FrameShape kInnerFrame{{{0, 0}, {64, 0}, {64, 72}, {0, 72}}, 8, 8};

// Only members 0 to 9. The sprite is created on the first show and reused after; HideFrame clears
// its polygon but keeps it. A failed creation shows nothing.
void ShowFrame(Sprite** frame, const FrameShape& shape, int style, int n) {
    if (n < 0 || n > 9) return;
    if (!*frame && !CreateSprite(frame)) return;
    int x = 0, y = 0;
    MemberFramePos(n, &x, &y);
    (*frame)->SetDepth(kFrameDepth);
    (*frame)->SetPolygon(style, shape.points, 4);
    (*frame)->SetPolygonOrigin(x + shape.dx, y + shape.dy);
}

void HideFrame(Sprite* frame) {
    if (frame) frame->ClearPolygon();
}

}  // namespace

// --- Modes and requests ----------------------------------------------------------

void StartTopBar() {
    if (gHudState.topBarStarted) return;
    // Holds SpawnTask's result: while nonzero a second call does nothing.
    gHudState.topBarStarted = SpawnTask(TopBarTask, nullptr, TopBarTaskExit, nullptr);
}

void StartPartyBar() {
    if (gHudState.partyBarStarted) return;
    gHudState.partyBarStarted = SpawnTask(PartyBarTask, nullptr, PartyBarTaskExit, nullptr);
}

bool IsTopBarRunning() { return gHudState.topBarStarted != 0; }
bool IsPartyBarRunning() { return gHudState.partyBarStarted != 0; }

void SetTopBarInfo() { gHudState.topBarMode = HUD_TOP_INFO; }
void SetTopBarParty() { gHudState.topBarMode = HUD_TOP_PARTY; }
void SetPartyBarNormal() { gHudState.partyBarMode = HUD_PARTY_NORMAL; }
void SetPartyBarStats() { gHudState.partyBarMode = HUD_PARTY_STATS; }
int IsPartyBarStats() { return gHudState.partyBarMode == HUD_PARTY_STATS ? 1 : 0; }
void RequestPartyBarRedraw() { gHudState.partyBarRedrawRequest = 1; }
void RequestPartyBarHide() { gHudState.partyBarHideRequest = 1; }

// Each task sees HUD_STOP at its next check; the running loop destroys its sprites, and the exit
// function clears the started flag.
void StopHudBars() {
    gHudState.topBarMode = HUD_STOP;
    gHudState.partyBarMode = HUD_STOP;
}

// Equip class 1 compares against SLOT_WEAPON1, classes 2 to 4 against the slot of their own
// number; any other class keeps the previous kind but still activates the comparison. Returns
// class minus one: class 3 gives 2, class 0 gives -1.
int SetCompareItem(int32_t id) {
    const int equipClass = GetItemEquipClass(id);
    switch (equipClass) {
    case 1: gHudState.compare.kind = SLOT_WEAPON1; break;
    case 2:
    case 3:
    case 4: gHudState.compare.kind = static_cast<uint8_t>(equipClass); break;
    default: break;
    }
    gHudState.compare.active = 1;
    gHudState.compare.id = id;
    return equipClass - 1;
}

void ClearCompareItem() { gHudState.compare.active = 0; }

// --- The top bar's texts -----------------------------------------------------------

void CreateTopBarTexts() {
    // Only missing sprites are created. Clearing shown and logged makes the next UpdateTopBarTexts
    // log its line.
    for (Sprite*& text : gTopBar.texts)
        if (!text) CreateSprite(&text);
    for (char* shown : gTopBar.shown) shown[0] = '\0';
    gTopBar.logged[0] = '\0';
}

void DestroyTopBarTexts() {
    for (Sprite*& text : gTopBar.texts) DestroySprite(&text);
}

void PlaceTopBarTexts() {
    for (int i = 0; i < kTopTextCount; ++i)
        if (Sprite* text = gTopBar.texts[i]) {
            text->SetDepth(kTextDepth);
            text->SetTextOffset(kTopTextX[i], kTopTextY);
        }
}

Sprite* GetTopBarText(int i) { return i >= 0 && i < kTopTextCount ? gTopBar.texts[i] : nullptr; }

void UpdateTopBarTexts() {
    // Rebuilt each frame. The date reads era, 暦, a four-wide year, 年, month text, a two-wide day
    // and 日; gold is right-aligned in ten places before Ｇ.
    char texts[kTopTextCount][kTopTextSize] = {};
    CopyName(texts[TOP_WORLD], kTopTextSize, Cp932FieldText(gWorldMap.rec.mapName, kWorldNameSize), nullptr);
    PlaceText(texts[TOP_PLACE], kTopTextSize);
    const std::string_view era = Cp932FieldText(gGame.eraName, sizeof gGame.eraName);
    const std::string_view month = Cp932FieldText(gGame.monthText, sizeof gGame.monthText);
    std::snprintf(texts[TOP_DATE], kTopTextSize, "%.*s暦%4d年%.*s%2d日", static_cast<int>(era.size()), era.data(),
                  static_cast<int>(gGame.year), static_cast<int>(month.size()), month.data(),
                  static_cast<int>(gGame.day));
    std::snprintf(texts[TOP_GOLD], kTopTextSize, "%10uＧ", static_cast<unsigned>(gParty.gold));
    for (int i = 0; i < kTopTextCount; ++i) {
        SetHudText(gTopBar.texts[i], kTextDepth, texts[i], 0);
        // SetHudText ignores empty text, so an empty text keeps the sprite's previous one; shown
        // mirrors that by keeping its previous text too.
        if (texts[i][0] != '\0') std::memcpy(gTopBar.shown[i], texts[i], kTopTextSize);
    }

    const auto& shown = gTopBar.shown;
    char line[sizeof gTopBar.logged];
    std::snprintf(line, sizeof line, "%s　%s　%s　%s", shown[TOP_WORLD], shown[TOP_PLACE], shown[TOP_DATE],
                  shown[TOP_GOLD]);
    // Logged only when the joined line differs from the last logged, so a steady bar logs once.
    if (std::strcmp(line, gTopBar.logged) == 0) return;
    std::memcpy(gTopBar.logged, line, sizeof line);
    LogShownText("top bar", line);
}

// A dayLength of 3200 gives a span of 100; clock 4650 gives t = 1450 and picture 14. A dayLength
// of 0, or below 32, makes span 0 and shows the last picture.
int DayPhaseIconCell() {
    const uint32_t day = gGame.dayLength;
    const uint32_t t = day ? gGame.clock % day : 0;
    const uint32_t span = day / kDayPhaseCount;
    int i = span ? static_cast<int>(t / span) : kDayPhaseCount;
    // A day that does not divide by 32 leaves a remainder past the last
    // picture: it keeps the last one (the cell after it is another picture).
    if (i >= kDayPhaseCount) i = kDayPhaseCount - 1;
    return kDayPhaseFirstCell + i;
}

void ShowDayPhaseIcon(Sprite* sprite) {
    if (sprite) sprite->SetCell(DayPhaseIconCell());
}

void SetHudText(Sprite* sprite, int depth, const char* text, int colour) {
    // Null sprite or empty text leaves the sprite unchanged; the depth is set only when it
    // differs.
    if (!sprite || !text || text[0] == '\0') return;
    const int font = colour >= 0 && colour < static_cast<int>(std::size(kColourFonts)) ? kColourFonts[colour] : 0;
    int now = 0;
    sprite->GetDepth(&now);
    if (now != depth) sprite->SetDepth(depth);
    sprite->SetText(font, text, static_cast<int>(std::strlen(text)));
}

// --- Member frames ---------------------------------------------------------------------

void MemberFramePos(int n, int* x, int* y) {
    const int slot = n >= 5 ? n - 5 : n;
    const int top = n >= 5 ? 28 : gHudState.partyBarMode == HUD_PARTY_STATS ? 516 : 668;
    if (x) *x = 24 + 200 * slot;
    if (y) *y = top;
}

void ShowMemberFrameA(int style, int n) { ShowFrame(&gHudState.memberFrameA, kOuterFrame, style, n); }
void HideMemberFrameA() { HideFrame(gHudState.memberFrameA); }
void ShowMemberFrame(int style, int n) { ShowFrame(&gHudState.memberHoverFrame, kOuterFrame, style, n); }
void HideMemberFrame() { HideFrame(gHudState.memberHoverFrame); }
void ShowMemberFrameInner(int style, int n) { ShowFrame(&gHudState.memberFrameInner, kInnerFrame, style, n); }
void HideMemberFrameInner() { HideFrame(gHudState.memberFrameInner); }

// --- The title strip ----------------------------------------------------------------------

void HudTitleStripPos(int variant, int* x, int* y) {
    // Top strip at (24, 130); low strip at x 24, y 616, or 464 with the tall bar; right strip at
    // (132, 616). The text stands 40 right and 6 down from the strip.
    int px = 24, py = 130;
    if (variant == TITLE_STRIP_LOW) {
        py = gHudState.partyBarMode == HUD_PARTY_STATS ? 464 : 616;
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
    // Each piece is destroyed before the list is emptied, then the hand goes too.
    for (Sprite*& piece : gHudState.titleStrip) DestroySprite(&piece);
    gHudState.titleStrip.clear();
    DestroySprite(&gHudState.titleStripHand);
}
