/*
 * Turns each frame's key or mouse state into one field command byte in a FieldInputRecord. A task
 * polls every frame until exitFlag is set, and it reads input only while active is set.
 * gGame.inputMode, which F12 cycles, picks DecodeFieldKeys, DecodeFieldMouse, or both with the
 * keys first. Either decoder also refreshes the highlight of the feature at the party's cell (site
 * hint, stair buttons or town exit). The mouse decoder works from a FieldMouseFrame for the field
 * kind and follows a stored route while no feature box is under the pointer.
 */
#include "field/field_input.h"

#include <cstdlib>

#include "field/dungeon_view.h"
#include "field/field_route.h"
#include "field/field_state.h"
#include "field/field_view.h"
#include "field/overland_view.h"
#include "field/town_moves.h"
#include "field/town_view.h"
#include "gamedata/game_record.h"
#include "platform/input_manager.h"
#include "platform/task.h"
#include "ui/mouse_pointer.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/place_records.h"

namespace {

// The codes IsKeyPressed and IsKeyDown take; the mouse buttons and Enter are read through the same
// calls as the keys.
enum VirtualKey : int {
    VK_LBUTTON = 1,
    VK_RBUTTON = 2,
    VK_MBUTTON = 4,
    VK_RETURN = 13,
    VK_HOME = 36,
    VK_UP = 38,
    VK_DOWN = 40,
    VK_7 = 55,
    VK_8 = 56,
    VK_9 = 57,
    VK_I = 73,
    VK_K = 75,
    VK_L = 76,
    VK_M = 77,
    VK_O = 79,
    VK_U = 85,
    VK_NUM0 = 96,
    VK_NUM2 = 98,
    VK_NUM3 = 99,
    VK_NUM4 = 100,
    VK_NUM5 = 101,
    VK_NUM6 = 102,
    VK_NUM7 = 103,
    VK_NUM8 = 104,
    VK_NUM9 = 105,
    VK_F5 = 116,
    VK_F8 = 119,
    VK_F12 = 123,
};

// Values of gGame.inputMode. ReadFieldInput reads any other value as mouse only, and
// CycleInputModeKey moves any other value to mouse only.
constexpr int kModeMouse = 0;
constexpr int kModeKeys = 1;
constexpr int kModeBoth = 2;

// Pressed uses IsKeyPressed and Held uses IsKeyDown. Each is true when at least one listed key
// qualifies, and false for an empty list.
bool Pressed(std::initializer_list<int> keys) {
    for (int k : keys)
        if (IsKeyPressed(k)) return true;
    return false;
}
bool Held(std::initializer_list<int> keys) {
    for (int k : keys)
        if (IsKeyDown(k)) return true;
    return false;
}
// Both ends are inclusive.
bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Up (bit 1) and down (bit 2) stairs under the party on a dungeon floor.
int StairsHere() {
    const int d = gFieldState.dungeonIndex, f = gFieldState.floor, x = gFieldState.dungeonX, y = gFieldState.dungeonY;
    // Both bits can be set, giving 3 on a cell with both stairs.
    return (IsDungeonCellStairsUp(d, f, x, y) ? 1 : 0) | (IsDungeonCellStairsDown(d, f, x, y) ? 2 : 0);
}

// The town's way out downwards: a dungeon entrance under the party, where
// act and descend lead. The border cells need no button: a step leaves.
bool OnTownExitCell() { return TownDungeonAt(gFieldState.townX, gFieldState.townY) >= 0; }

// Clears the feature highlight of the shown field kind.
void ClearFeatureHighlight() {
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_OVERLAND: HideSiteHint(); break;
    case FIELD_DUNGEON: HideStairButtons(); break;
    case FIELD_TOWN: HideTownHighlight(); break;
    default: break;
    }
}

// The feature under the party shown for the keys: lit while the key that
// would use it (or Enter) is held.
void ShowKeyHighlight() {
    // Cleared every frame before it is redrawn, so a feature the party has stepped off goes dark.
    ClearFeatureHighlight();
    const bool enter = Held({VK_RETURN});
    const bool descend = Held({VK_NUM0, VK_M, VK_DOWN});
    const bool ascend = Held({VK_NUM7, VK_7, VK_UP});
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_OVERLAND:
        if (gFieldState.siteKind != SITE_NONE) ShowSiteHint(descend || enter);
        break;
    case FIELD_DUNGEON: {
        const int stairs = StairsHere();
        if (!stairs) break;
        int highlight = 0;
        // On a cell with both stairs, ascend takes priority. Enter lights the down stairs only
        // when they are the only stairs (stairs == 2).
        if ((stairs & 1) && (ascend || enter))
            highlight = 1;
        else if ((stairs & 2) && (descend || (enter && stairs == 2)))
            highlight = 2;
        ShowStairButtons(stairs, highlight);
        break;
    }
    case FIELD_TOWN:
        if (OnTownExitCell()) ShowTownHighlight(1, descend || enter ? 1 : 0);
        break;
    default: break;
    }
}

// The walking keys, by the direction they step.
struct WalkKeys {
    int code;
    int keys[2];
};
// Order matters: HeldWalkStep returns the first entry that is held, so with down and up both held
// the party steps down.
constexpr WalkKeys kWalkKeys[] = {
    {FIELDCMD_DOWN, {VK_NUM2, VK_K}},
    {FIELDCMD_LEFT, {VK_NUM4, VK_U}},
    {FIELDCMD_RIGHT, {VK_NUM6, VK_O}},
    {FIELDCMD_UP, {VK_NUM8, VK_8}},
};

// The first walking key held, in the order down, left, right, up: its
// step in every frame the field asks for one. The field's glide after a
// step (its length set by the movement speed) paces the walk; a tap between
// two frames is held for one of them and so walks one cell.
int HeldWalkStep() {
    for (const WalkKeys& walk : kWalkKeys)
        for (int key : walk.keys)
            if (IsKeyDown(key)) return walk.code;
    return FIELDCMD_NONE;
}

bool IsCaveDungeon() {
    const DungeonRecord* dungeon = GetDungeonRecord(gFieldState.dungeonIndex);
    // Dungeon kinds 2 and 3 get the raised box bounds in DecodeFieldMouse (up box and party box
    // from ay - 16).
    return dungeon && (dungeon->kind == 2 || dungeon->kind == 3);
}

void TaskBody(void* argument) {
    FieldInputRecord* record = static_cast<FieldInputRecord*>(argument);
    // The flag is read again every frame, so setting exitFlag ends the task at its next wake;
    // while active is 0 the record keeps its last command and flag.
    while (!record->exitFlag) {
        if (record->active) {
            CycleInputModeKey();
            ReadFieldInput(record);
        }
        WaitFrames(1);
    }
}

}  // namespace

// No exit callback is passed, so nothing is signalled when the task ends.
void StartFieldInputTask(FieldInputRecord* record) { SpawnTask(TaskBody, record, nullptr, nullptr); }

void CycleInputModeKey() {
    if (!IsKeyPressed(VK_F12)) return;
    switch (gGame.inputMode) {
    case kModeMouse: gGame.inputMode = kModeBoth; break;
    case kModeBoth: gGame.inputMode = kModeKeys; break;
    default: gGame.inputMode = kModeMouse; break;
    }
}

void ReadFieldInput(FieldInputRecord* record) {
    int code = FIELDCMD_NONE;
    switch (gGame.inputMode) {
    case kModeKeys: code = DecodeFieldKeys(); break;
    case kModeBoth:
        // In the combined mode, keys are read only while no route is pending; the mouse decoder
        // runs whenever the keys gave nothing.
        if (GetRouteCount() == 0) code = DecodeFieldKeys();
        if (code == FIELDCMD_NONE) code = DecodeFieldMouse();
        break;
    default: code = DecodeFieldMouse(); break;
    }
    // Narrowed to a byte; hasCommand separates a real command from FIELDCMD_NONE.
    record->code = static_cast<uint8_t>(code);
    record->hasCommand = code != FIELDCMD_NONE;
}

int DecodeFieldKeys() {
    // Runs first, so the highlight follows the held keys even in frames that return no command.
    ShowKeyHighlight();
    // Tested in a fixed order, one command per frame: the Down arrow is descend before any walking
    // key is looked at, and walking needs a held key rather than a fresh press.
    if (Pressed({VK_NUM0, VK_M, VK_DOWN})) return FIELDCMD_DESCEND;
    if (Pressed({VK_NUM3, VK_L})) return FIELDCMD_MENU_A;
    if (Pressed({VK_NUM5, VK_I})) return FIELDCMD_MAP;
    if (Pressed({VK_NUM7, VK_7, VK_UP})) return FIELDCMD_ASCEND;
    if (Pressed({VK_NUM9, VK_9, VK_HOME})) return FIELDCMD_CAMP;
    if (Pressed({VK_F5})) return FIELDCMD_SAVE;
    if (Pressed({VK_F8})) return FIELDCMD_MENU_D;
    if (Pressed({VK_RETURN})) return FIELDCMD_ACT;
    return HeldWalkStep();
}

int IsInFieldMapArea(int x, int y) { return In(x, 9, 1015) && In(y, 33, 607); }

void PointerViewCell(int x, int y, int* column, int* row) {
    *column = (x - 8) / 48 + (gFieldState.fieldKind == FIELD_TOWN ? 0 : 1);
    *row = (y - 32) / 48;
}

FieldMouseFrame CurrentFieldMouseFrame() {
    FieldMouseFrame f{};
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_DUNGEON: {
        // The dungeon party sits at a fixed place: px 472 and py 280 give anchor (472, 274),
        // centre (512, 320), view column 6 and row 4. Range 0 lets a step be aimed from anywhere
        // in the map area.
        const int px = -8 + 80 * 6, py = -40 + 80 * 4;
        f = {px, py - 6, px + 40, py + 40, 0, 6, 4};
        break;
    }
    case FIELD_TOWN: {
        const int x = gFieldState.townX, y = gFieldState.townY;
        // The town scrolls, so the anchor and centre follow the party's cell less the scroll;
        // townX 10 with gTownScrollX 4 puts the centre at x (10 - 4) * 48 + 32 = 320, in view
        // column 6.
        TownPartyAnchor(x, y, kTownCellSize * gTownScrollX, kTownCellSize * gTownScrollY, &f.anchorX, &f.anchorY);
        f.centreX = (x - gTownScrollX) * 48 + 32;
        f.centreY = (y - gTownScrollY) * 48 + 56;
        f.range = 2;
        f.partyColumn = x - gTownScrollX;
        f.partyRow = y - gTownScrollY;
        break;
    }
    default: {
        // Overland: px 488 and py 320 give anchor (471, 276) and centre (512, 344), with steps
        // reaching 2 cells around view column 11, row 6.
        const int px = -40 + 48 * 11, py = 32 + 48 * 6;
        f = {px - 17, py - 44, px + 24, py + 24, 2, 11, 6};
        break;
    }
    }
    return f;
}

int DecodeFieldMouse() {
    // Reset to the normal shape every frame; the branches below set the party-box or direction
    // shapes.
    SetPointerNormal();
    const int mx = GetMouseX(), my = GetMouseY();
    const bool left = IsKeyPressed(VK_LBUTTON), right = IsKeyPressed(VK_RBUTTON);
    // Top bar clicks: x 30-226 gives the menu and x 980-1023 the map; the middle button gives the
    // map anywhere on the screen.
    if (In(my, 0, 32) && In(mx, 30, 226) && left) return FIELDCMD_MENU_A;
    if (In(my, 0, 32) && In(mx, 980, 1023) && left) return FIELDCMD_MAP;
    if (IsKeyPressed(VK_MBUTTON)) return FIELDCMD_MAP;
    if (!IsInFieldMapArea(mx, my)) return FIELDCMD_NONE;
    int column = 0, row = 0;
    PointerViewCell(mx, my, &column, &row);
    const FieldMouseFrame f = CurrentFieldMouseFrame();
    const int ax = f.anchorX, ay = f.anchorY;
    const int kind = gFieldState.fieldKind;
    // All the party's boxes share one 28-pixel column, 26 to 54 pixels right of the anchor; they
    // differ only in their vertical bands.
    const bool inColumn = In(mx, ax + 26, ax + 54);

    // What the party stands on, and the feature boxes above and below it.
    int feature = 0;
    if (kind == FIELD_OVERLAND) feature = gFieldState.siteKind != SITE_NONE;
    if (kind == FIELD_DUNGEON) feature = StairsHere();
    // In a town, 1 is the exit cell under the party, and 2 is the pointer in the band ay + 16 to
    // ay + 44 just above the town party box, so feature 2 exists only while hovered.
    if (kind == FIELD_TOWN) feature = OnTownExitCell() ? 1 : (inColumn && In(my, ay + 16, ay + 44)) ? 2 : 0;
    // The feature's picture shows while there is one; the box under the
    // pointer lights it, and its click uses it.
    ClearFeatureHighlight();
    bool inFeatureBox = false;
    if (kind == FIELD_OVERLAND && feature) {
        inFeatureBox = inColumn && In(my, ay + 48, ay + 76);
        ShowSiteHint(inFeatureBox);
        if (inFeatureBox && left) return FIELDCMD_ACT;
    } else if (kind == FIELD_DUNGEON && feature) {
        const bool cave = IsCaveDungeon();
        // In a cave the up box sits 32 pixels higher than in other dungeons; the down box lies 30
        // pixels below the up box in either case.
        const int upTop = cave ? ay - 16 : ay + 16, downTop = cave ? ay + 14 : ay + 46;
        const bool onUp = (feature & 1) && inColumn && In(my, upTop, upTop + 28);
        // Where the two boxes would overlap, the up box wins.
        const bool onDown = !onUp && (feature & 2) && inColumn && In(my, downTop, downTop + 28);
        inFeatureBox = onUp || onDown;
        ShowStairButtons(feature, onUp ? 1 : onDown ? 2 : 0);
        if (onUp && left) return FIELDCMD_ASCEND;
        if (onDown && left) return FIELDCMD_DESCEND;
    } else if (kind == FIELD_TOWN && feature == 1) {
        inFeatureBox = inColumn && In(my, ay + 46, ay + 74);
        ShowTownHighlight(1, inFeatureBox ? 1 : 0);
        if (inFeatureBox && left) return FIELDCMD_ACT;
    } else if (kind == FIELD_TOWN && feature == 2) {
        // Only there while the pointer is in the box: always lit.
        inFeatureBox = true;
        ShowTownHighlight(2, 2);
        if (right) return FIELDCMD_LEAVE;
    }
    // The wheel works on every field kind, after the feature boxes have had their chance and
    // before any route or direct step.
    if (IsWheelDown()) return FIELDCMD_DESCEND;
    if (IsWheelUp()) return FIELDCMD_ASCEND;
    // A route step is taken only while the pointer is off the feature boxes, so hovering a feature
    // pauses the route; when TakeNextRouteStep gives 0, the pointer handling below runs.
    if (!inFeatureBox && GetRouteCount() > 0) {
        int direction = 0;
        if (TakeNextRouteStep(&direction)) return direction;
    }
    // The party's own box: the camp menu on a right click.
    int partyTop = ay + 16, partyBottom = ay + 76;
    if (kind == FIELD_DUNGEON && IsCaveDungeon()) {
        partyTop = ay - 16;
        partyBottom = ay + 44;
    }
    if (kind == FIELD_TOWN) partyTop = ay + 45;
    const bool inPartyBox = inColumn && In(my, partyTop, partyBottom);
    if (inPartyBox) {
        // The party-box pointer shape shows only when there is no feature.
        if (!feature) SetPointerShape7();
        if (right) return FIELDCMD_CAMP;
    }
    if (!inFeatureBox && !inPartyBox) {
        const int range = f.range;
        // Range 0 (the dungeon) accepts any cell. Otherwise the pointer's view cell must lie
        // within range cells of the party on both axes, a 5 by 5 square for range 2.
        const bool near = range == 0 || (std::abs(column - f.partyColumn) <= range && std::abs(row - f.partyRow) <= range);
        if (near) {
            const int dx = mx - f.centreX, dy = my - f.centreY;
            int direction;
            // The larger screen offset from the centre picks the axis, with ties going horizontal;
            // dx -30 and dy 50 give a vertical step, here down.
            if (std::abs(dx) >= std::abs(dy))
                direction = dx < 0 ? FIELDCMD_LEFT : FIELDCMD_RIGHT;
            else
                direction = dy < 0 ? FIELDCMD_UP : FIELDCMD_DOWN;
            switch (direction) {
            case FIELDCMD_LEFT: SetPointerDirection0(); break;
            case FIELDCMD_UP: SetPointerDirection1(); break;
            case FIELDCMD_RIGHT: SetPointerDirection2(); break;
            default: SetPointerDirection3(); break;
            }
            // Steps need the left button held rather than freshly pressed, so keeping it down
            // walks on; the shape shows the direction even without a press.
            if (IsKeyDown(VK_LBUTTON)) return direction;
        }
    }
    // F5 saves from the mouse decoder too, but only when nothing above has returned first.
    if (IsKeyPressed(VK_F5)) return FIELDCMD_SAVE;
    return FIELDCMD_NONE;
}
