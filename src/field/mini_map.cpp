/*
 * Shows and hides a map of the whole current world over the overland field from one task that runs
 * until its exit flag is set. Each frame it decides a toggle from the map key or the mouse, hides
 * the map whenever the party is off the overland map or out of the field scene, and while shown
 * redraws the whole map after a world change or moves only the party dot after a step.
 * MiniMapDotCell colours each cell from its terrain, then its tile, asking the site records for
 * towns and dungeons. gRunning and gShown are cleared by the end routine so StartMiniMap can spawn
 * the task again.
 */
#include "field/mini_map.h"

#include <algorithm>
#include <vector>

#include "field/field_state.h"
#include "platform/input_manager.h"
#include "platform/renderer.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "ui/menu_choice.h"
#include "ui/menu_keys.h"
#include "ui/sound_effects.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kDepth = 1000;
constexpr int kMapX = 50, kMapY = 32;
constexpr int kPartyDotCell = 51;
constexpr int kSea = 42, kMountain = 43, kPlain = 44, kForest = 45, kPatch = 46, kFoothill = 47, kDesert = 48,
              kTownVisited = 49, kDungeonVisited = 50;
constexpr int kToggleKey = 3;
constexpr int kKeypad3 = 99;
constexpr int kKeyL = 76;

int gRunning = 0;
int gShown = 0;

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The colour of an unvisited site: hidden under forest or the patch
// terrain it looks like them, else like plain.
int HiddenColour(int hidden, int hiddenTerrain) {
    // A visited site returns its own colour before this is reached; an unvisited one borrows the
    // terrain it hides under.
    if (hidden && hiddenTerrain == 33) return kForest;
    if (hidden && hiddenTerrain == 34) return kPatch;
    return kPlain;
}

// Only the current world's places are looked at: another world's place at
// the same coordinates must not colour this map.
int DungeonDot(int x, int y) {
    // The final dungeon (index TotalDungeonCount()) lies past every world's.
    const int last = std::min(LastDungeonOfWorld(), TotalDungeonCount() - 1);
    // The in-town dungeon is skipped too, so it never colours a cell; the first record at the cell
    // decides.
    for (int d = FirstDungeonOfWorld(); d <= last; ++d) {
        if (d == gWorldPlan.inTownDungeon) continue;
        const DungeonRecord* rec = GetDungeonRecord(d);
        if (!rec || rec->x != x || rec->y != y) continue;
        if (rec->campWord == 1) return kDungeonVisited;
        return HiddenColour(rec->hidden, rec->hiddenTerrain[0]);
    }
    return kPlain;
}

int TownDot(int x, int y) {
    for (int t = FirstTownOfWorld(); t <= LastTownOfWorld(); ++t) {
        const TownRecord* rec = GetTownRecord(t);
        if (!rec || rec->x != x || rec->y != y) continue;
        if (rec->campWord == 1) return kTownVisited;
        return HiddenColour(rec->hidden, rec->hiddenTerrain[0]);
    }
    return kPlain;
}

struct MiniMapSprites {
    Sprite* map = nullptr;
    Sprite* dot = nullptr;
};

void Show(MiniMapSprites* s) {
    const int size = gWorldMap.Size();
    std::vector<CompositePart> parts;
    parts.reserve(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) parts.push_back(CompositePart{MiniMapDotCell(x, y), 2 * x, 2 * y});
    if (s->map) {
        s->map->SetComposite(2 * size, 2 * size, static_cast<int>(parts.size()), parts.data());
        s->map->SetPosition(kMapX, kMapY);
        s->map->SetDepth(kDepth);
    }
    if (s->dot) {
        // The dot uses the same doubling from the map corner: a party at (10, 7) stands at (70,
        // 46).
        s->dot->Place(kPartyDotCell, 2 * gFieldState.overlandX + kMapX, 2 * gFieldState.overlandY + kMapY, kDepth);
        s->dot->Animate(2, 8, 2, 0, -1);
    }
    gShown = 1;
}

void Hide(MiniMapSprites* s) {
    if (s->map) s->map->ClearImage();
    if (s->dot) s->dot->ClearImage();
    gShown = 0;
}

// The field's map keys, keypad 3 and L: the main-row 3 of the menus is no
// field command.
bool ToggleKeyHeld() { return IsKeyDown(kKeypad3) || IsKeyDown(kKeyL); }
bool ToggleKeyReleased() { return IsKeyPressed(kKeypad3) || IsKeyPressed(kKeyL); }

// The toggle this frame: the map key, or the mouse on the strip at the top
// left, by the control option.
bool ToggleChosen() {
    const int mx = GetMouseX(), my = GetMouseY();
    // The strip covers x 30..225 and y 0..31.
    const bool onStrip = mx >= 30 && mx < 226 && my >= 0 && my < 32;
    bool hovered = false;
    switch (GetInputMode()) {
    case INPUT_KEYS: hovered = ToggleKeyHeld(); break;
    case INPUT_MOUSE: hovered = onStrip; break;
    case INPUT_KEYS_MOUSE: hovered = ToggleKeyHeld() || onStrip; break;
    default: break;
    }
    // The key is read here; the menu decoding takes the mouse's choice.
    if (AreMenuKeysEnabled() && ToggleKeyReleased() && (GetInputMode() == INPUT_KEYS_MOUSE || !hovered)) {
        PlaySe72();
        return true;
    }
    // Otherwise the decoder is handed choice 3 while hovered and MENU_NONE otherwise, and the map
    // toggles only if it answers 3.
    return DecodeMenuChoice("3", hovered ? kToggleKey : MENU_NONE, 0, 1) == kToggleKey;
}

struct TaskArgs {
    int* exitFlag;
    MiniMapSprites sprites;
};
// File-scope so the pointer handed to the task stays valid after StartMiniMap returns.
TaskArgs gArgs;

void MiniMapTask(void* arg) {
    auto* a = static_cast<TaskArgs*>(arg);
    CreateSprite(&a->sprites.map);
    CreateSprite(&a->sprites.dot);
    int shownX = -1, shownY = -1;
    while (!*a->exitFlag) {
        // Both conditions are needed: a town, a dungeon or any other scene hides the map.
        const bool onField = gFieldState.fieldKind == FIELD_OVERLAND && gCurrentScene == SCENE_FIELD;
        if (onField && ToggleChosen()) {
            if (gShown) Hide(&a->sprites);
            else Show(&a->sprites);
            shownX = gFieldState.overlandX, shownY = gFieldState.overlandY;
        } else if (!onField && gShown) {
            Hide(&a->sprites);  // leaving the overland map or opening a menu
        }
        if (gShown) {
            // SwitchWorld sets gMiniMapWorld to the old world before changing gCurrentWorld, so
            // the first frame after a crossing redraws the whole map.
            if (gMiniMapWorld != gCurrentWorld) {
                Show(&a->sprites);
            } else if (shownX != gFieldState.overlandX || shownY != gFieldState.overlandY) {
                if (a->sprites.dot)
                    a->sprites.dot->SetPosition(2 * gFieldState.overlandX + kMapX, 2 * gFieldState.overlandY + kMapY);
            }
            shownX = gFieldState.overlandX, shownY = gFieldState.overlandY;
        }
        // Noted every frame, shown or not, so only a change during a shown frame forces a redraw.
        gMiniMapWorld = gCurrentWorld;
        WaitFrames(1);
    }
}

void EndMiniMap(void* arg) {
    auto* a = static_cast<TaskArgs*>(arg);
    DestroySprite(&a->sprites.map);
    DestroySprite(&a->sprites.dot);
    gShown = 0;
    gRunning = 0;
}

}  // namespace

int MiniMapDotCell(int x, int y) {
    // Cells off the map read as sea.
    if (!gWorldMap.OnMap(x, y)) return kSea;
    const WorldCell& cell = gWorldMap.Cell(x, y);
    const int t = cell.terrain, tile = cell.tile;
    // Terrain is tested before the tile; a cell with none of the listed terrains is coloured by
    // tile, and by sea if the tile matches nothing either.
    if (In(t, 41, 43) || In(t, 50, 58)) return DungeonDot(x, y);
    if (t == 39 || t == 40 || In(t, 59, 64)) return TownDot(x, y);
    if (t == 36) return kDesert;
    if (t == 35) return kFoothill;
    if (t == 34) return kPatch;
    if (t == 33) return kForest;
    if (t == 32) return kPlain;
    if (t == 31 || In(t, 68, 71)) return kMountain;
    if (t == 30) return kSea;
    if (In(tile, 1, 16) || In(tile, 1005, 1024)) return kForest;
    if (tile == 124 || In(tile, 1134, 1149)) return kPatch;
    return kSea;
}

void StartMiniMap(int* exitFlag) {
    // A second call while the task runs, or a null flag, does nothing.
    if (gRunning || !exitFlag) return;
    gArgs = TaskArgs{exitFlag, {}};
    gShown = 0;
    if (SpawnTask(MiniMapTask, &gArgs, EndMiniMap, &gArgs)) gRunning = 1;
}

int IsMiniMapShown() { return gShown; }
