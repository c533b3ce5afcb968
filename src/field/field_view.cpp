#include "field/field_view.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "field/field_state.h"
#include "field/overland_moves.h"
#include "platform/cp932.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"
#include "worldgen/world_map.h"

int gFieldViewState = VIEW_STOP;
int gOverlandOriginX = 0, gOverlandOriginY = 0;
int gDungeonOriginX = 0, gDungeonOriginY = 0;
int gTownScrollX = 0, gTownScrollY = 0;

namespace {

constexpr int kMapDepth = 6000;
constexpr int kPlaceLineX = 40;
constexpr int kPlaceLineY = 560;
constexpr int kMapX = 328;
constexpr int kMapY = 140;
// The placeholder shows the 23 x 13 cells around the party.
constexpr int kHalfWidth = 11;
constexpr int kHalfHeight = 6;

int gShownKind = 255;
std::string gShownLine;
std::string gShownMap;

// One full-width character per cell.
const char* OverlandGlyph(int x, int y) {
    int tile = 0, overlay = 0;
    if (gWorldMap.OnMap(x, y)) {
        tile = gWorldMap.Cell(x, y).tile;
        overlay = gWorldMap.Cell(x, y).overlay;
    } else {
        WorldCell cell{};
        if (!ReadBeyondBorderCell(x, y, &cell)) return "　";
        tile = cell.tile;
        overlay = cell.overlay;
    }
    int index = 0;
    if (gWorldMap.OnMap(x, y) && FindTownAt(x, y, &index)) return "町";
    if (gWorldMap.OnMap(x, y) && FindDungeonEntranceAt(x, y, &index)) return "洞";
    if (IsWorldTile1128(tile) || IsWorldTile1130to1133(tile)) return "門";
    if (IsWorldTile65to111(tile) || IsWorldTile112to119(tile)) return overlay == 38 ? "橋" : "～";
    if (!IsOverlandTilePassable(tile, overlay)) return "▲";
    return "・";
}

const char* DungeonGlyph(int x, int y) {
    const int d = gFieldState.dungeonIndex, f = gFieldState.floor;
    const DungeonCell* cell = GetDungeonCellRecord(d, f, x, y);
    if (!cell) return "　";
    switch (cell->code) {
    case DCELL_ROCK:
    case DCELL_SEALED_GATE: return "■";
    case DCELL_STAIRS_UP: return "上";
    case DCELL_STAIRS_DOWN: return "下";
    case DCELL_STAIRS_BOTH: return "段";
    case DCELL_CLOSED_GATE: return "門";
    case DCELL_LOCKED_DOOR: return "扉";
    case DCELL_LINK: return "＊";
    case DCELL_CHEST:
    case DCELL_BARRIER_CHEST:
    case DCELL_PLACED_CHEST: return "箱";
    default: return "・";
    }
}

const char* TownGlyph(int x, int y) {
    const TownRecord* town = GetTownRecord(gFieldState.townIndex);
    if (!town || x < 0 || y < 0 || x >= town->mapWidth || y >= town->mapHeight) return "　";
    switch (ReadTownCellSafe(gFieldState.townIndex, x, y)) {
    case 0: return "■";
    case 2: return "戸";
    case 4:
    case 8:
    case 9: return "城";
    case 225: return "宝";
    // Until sensing shows it, the entrance of the town's dungeon is marked
    // all the same, so that the placeholder leaves it findable.
    case 240:
    case 241: return "洞";
    default: return "・";
    }
}

void Compose(std::string* line, std::string* map) {
    char buffer[160];
    int px = 0, py = 0;
    const char* (*glyph)(int, int) = OverlandGlyph;
    const std::string world(Cp932FieldText(gWorldMap.rec.mapName, kWorldNameSize));
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_DUNGEON:
        px = gFieldState.dungeonX;
        py = gFieldState.dungeonY;
        glyph = DungeonGlyph;
        std::snprintf(buffer, sizeof buffer, "（仮の画面）%s　%d階　(%d,%d)",
                      std::string(DungeonName(gFieldState.dungeonIndex)).c_str(),
                      static_cast<int>(gFieldState.floor) + 1, px, py);
        break;
    case FIELD_TOWN:
        px = gFieldState.townX;
        py = gFieldState.townY;
        glyph = TownGlyph;
        std::snprintf(buffer, sizeof buffer, "（仮の画面）%s　(%d,%d)",
                      std::string(TownName(gFieldState.townIndex)).c_str(), px, py);
        break;
    default:
        px = gFieldState.overlandX;
        py = gFieldState.overlandY;
        std::snprintf(buffer, sizeof buffer, "（仮の画面）%s　地上　(%d,%d)", world.c_str(), px, py);
        break;
    }
    *line = buffer;
    map->clear();
    for (int y = py - kHalfHeight; y <= py + kHalfHeight; ++y) {
        for (int x = px - kHalfWidth; x <= px + kHalfWidth; ++x) *map += (x == px && y == py) ? "＠" : glyph(x, y);
        if (y < py + kHalfHeight) *map += "\r\n";
    }
}

void FieldViewTask(void*) {
    Sprite* line = nullptr;
    Sprite* map = nullptr;
    CreateSprite(&line);
    CreateSprite(&map);
    gShownKind = 255;
    gShownLine.clear();
    gShownMap.clear();
    bool shown = false;
    while (gFieldViewState != VIEW_STOP) {
        if (gFieldViewState == VIEW_HIDE) {
            if (shown) {
                if (line) line->ClearText();
                if (map) map->ClearText();
                gShownLine.clear();
                gShownMap.clear();
                shown = false;
            }
        } else {
            // A rebuild has nothing to glide yet: it is done at once.
            if (gFieldViewState == VIEW_REBUILD) gFieldViewState = VIEW_SHOW;
            std::string text, cells;
            Compose(&text, &cells);
            if (text != gShownLine && line) {
                line->PrintText(0, text.c_str(), static_cast<int>(text.size()), kPlaceLineX, kPlaceLineY);
                line->SetDepth(kMapDepth);
                LogShownText("field", text);
                gShownLine = text;
            }
            if (cells != gShownMap && map) {
                map->PrintText(0, cells.c_str(), static_cast<int>(cells.size()), kMapX, kMapY);
                map->SetDepth(kMapDepth);
                gShownMap = cells;
            }
            gShownKind = gFieldState.fieldKind;
            shown = true;
        }
        WaitFrames(1);
    }
    DestroySprite(&map);
    DestroySprite(&line);
}

}  // namespace

void StartFieldView() {
    gFieldViewState = VIEW_SHOW;
    UpdateFieldViewOrigin();
    if (!SpawnTask(FieldViewTask, nullptr, nullptr, nullptr)) gFieldViewState = VIEW_STOP;
}

void ShowFieldView() {
    if (gFieldViewState != VIEW_STOP) gFieldViewState = VIEW_SHOW;
}
void HideFieldView() {
    if (gFieldViewState != VIEW_STOP) gFieldViewState = VIEW_HIDE;
}
void RebuildFieldView() {
    if (gFieldViewState != VIEW_STOP) gFieldViewState = VIEW_REBUILD;
}
void StopFieldView() { gFieldViewState = VIEW_STOP; }
int IsFieldViewHidden() { return gFieldViewState == VIEW_HIDE; }
int IsFieldViewRebuilding() { return gFieldViewState == VIEW_REBUILD; }
void ResetShownKind() { gShownKind = -1; }

void TownScrollFor(int layoutType, int x, int y, int* scrollX, int* scrollY) {
    *scrollX = layoutType == 13 ? 0 : std::clamp(x - 10, 0, 21);
    *scrollY = layoutType == 22 ? std::clamp(y - 5, 0, 10) : std::clamp(y - 5, 0, 20);
}

void UpdateFieldViewOrigin() {
    gOverlandOriginX = gFieldState.overlandX - 11;
    gOverlandOriginY = gFieldState.overlandY - 6;
    gDungeonOriginX = gFieldState.dungeonX - 6;
    gDungeonOriginY = gFieldState.dungeonY - 4;
    const TownRecord* town = GetTownRecord(gFieldState.townIndex);
    TownScrollFor(town ? static_cast<int>(town->layoutType) : 13, gFieldState.townX, gFieldState.townY, &gTownScrollX,
                  &gTownScrollY);
}
