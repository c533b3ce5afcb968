/*
 * Lets the player plan up to two walking routes by clicking on the overland map or in a town, and
 * marks each planned cell with a sprite. A task polls the mouse each frame in modes 0 and 2. It
 * builds routes with one shared path finder over a grid of cell codes copied from the visible
 * window, and drops every route on a right click. The walker takes steps from the first route,
 * then starts and steps the marker glides so the remaining markers follow the scrolled view.
 */
#include "field/field_route.h"

#include <cstdlib>
#include <vector>

#include "field/field_input.h"
#include "field/field_state.h"
#include "field/field_view.h"
#include "field/overland_moves.h"
#include "gamedata/game_record.h"
#include "platform/grid_path_finder.h"
#include "platform/input_manager.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "ui/mouse_pointer.h"
#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"
#include "worldgen/world_map.h"

namespace {

// The path grid covers the town window, or the overland window without its first and last columns.
constexpr int kGridWidth = 21;
constexpr int kGridHeight = 12;
constexpr int kMaxRoutes = 2;
constexpr int kBlockedCode = 30;
constexpr int kMarkerDepth = 6000;
constexpr int kMarkerEnd = 2942;
constexpr int kMarkerWay = 2944;
constexpr int VK_LBUTTON = 1;
constexpr int VK_RBUTTON = 2;
// The cell codes passed to the path finder as block values, four for each field kind; kBlockedCode
// is one of the overland ones.
constexpr uint8_t kOverlandBlocks[4] = {30, 31, 87, 30};
constexpr uint8_t kTownBlocks[4] = {0, 2, 0, 0};

using Route = std::vector<RouteWaypoint>;
std::vector<Route> gRoutes;
uint8_t gCostGrid[kGridWidth * kGridHeight];
GridPathFinder gRoutePathFinder;
// Each step taken sets gGlidePending, and StartRouteMarkerGlides consumes it; gLastStepDirection
// decides which way the overland markers shift.
int gGlidePending = 0;
int gLastStepDirection = 0;
int gGlideRunning = 0;

bool IsOverland() { return gFieldState.fieldKind == FIELD_OVERLAND; }
bool IsTown() { return gFieldState.fieldKind == FIELD_TOWN; }

void DestroyWaypoint(RouteWaypoint* w) {
    if (w->sprite) DestroySprite(&w->sprite);
}

// The town cell's code (its first byte); 0 outside the town's map.
uint8_t TownCellByte(int x, int y) {
    return static_cast<uint8_t>(ReadTownCellSafe(gFieldState.townIndex, x, y) & 0xFF);
}

void TaskBody(void* argument) {
    FieldRouteRecord* record = static_cast<FieldRouteRecord*>(argument);
    ClearFieldRoutes();
    gRoutePathFinder.Setup(kGridWidth, kGridHeight, kOverlandBlocks, 4, gCostGrid, nullptr);
    // The mode seen on the last active frame. Leaving mode 0 for any mode other than 2 drops the
    // routes; inactive frames neither handle clicks nor update it.
    int remembered = gGame.inputMode;
    while (!record->exitFlag) {
        if (record->active) {
            const int mode = gGame.inputMode;
            if (mode == 0 || mode == 2) {
                if (IsRouteClick()) MakeRouteToPointer();
                ClearRoutesOnRightClick();
            } else if (remembered == 0) {
                ClearFieldRoutes();
            }
            remembered = mode;
        }
        WaitFrames(1);
    }
}

void TaskExit(void*) {
    ClearFieldRoutes();
    gRoutePathFinder.Release();
}

}  // namespace

void StartRouteTask(FieldRouteRecord* record) { SpawnTask(TaskBody, record, TaskExit, nullptr); }

// Cells off the world map use the beyond-border read, and a failed read gives kBlockedCode.
int ReadRouteOverlandCode(int x, int y) {
    if (gWorldMap.OnMap(x, y)) return gWorldMap.Cell(x, y).overlay;
    WorldCell cell{};
    return ReadBeyondBorderCell(x, y, &cell) ? static_cast<int>(cell.overlay) : kBlockedCode;
}

int IsRouteClick() {
    if (!IsOverland() && !IsTown()) return 0;
    const int mx = GetMouseX(), my = GetMouseY();
    if (!IsInFieldMapArea(mx, my)) return 0;
    int column = 0, row = 0;
    PointerViewCell(mx, my, &column, &row);
    const int partyColumn = IsOverland() ? gFieldState.overlandX - gOverlandOriginX : gFieldState.townX - gTownScrollX;
    const int partyRow = IsOverland() ? gFieldState.overlandY - gOverlandOriginY : gFieldState.townY - gTownScrollY;
    // No route is made to a cell within a 5 by 5 square around the party. For example, with the
    // party at view cell (10, 6), (12, 4) is refused and (13, 4) is accepted.
    if (std::abs(column - partyColumn) <= 2 && std::abs(row - partyRow) <= 2) return 0;
    if (static_cast<int>(gRoutes.size()) >= kMaxRoutes) return 0;
    // The pointer shape changes whenever a route could be made, even on frames without a press.
    SetPointerShape6();
    return IsKeyPressed(VK_LBUTTON) ? 1 : 0;
}

int MakeRouteToPointer() {
    if (static_cast<int>(gRoutes.size()) >= kMaxRoutes) return 0;
    const bool overland = IsOverland();
    if (!overland && !IsTown()) return 0;
    int column = 0, row = 0;
    PointerViewCell(GetMouseX(), GetMouseY(), &column, &row);
    const int ox = overland ? gOverlandOriginX : gTownScrollX;
    const int oy = overland ? gOverlandOriginY : gTownScrollY;
    const int mapWidth = overland ? static_cast<int>(gWorldMap.rec.width)
                                  : (GetTownRecord(gFieldState.townIndex) ? static_cast<int>(GetTownRecord(gFieldState.townIndex)->mapWidth) : 0);
    // The start: the end of the first route, else the party.
    int sx = overland ? gFieldState.overlandX : gFieldState.townX;
    int sy = overland ? gFieldState.overlandY : gFieldState.townY;
    // Only the first route's end is used, so a second route always continues from the first.
    if (!gRoutes.empty() && !gRoutes[0].empty()) {
        sx = gRoutes[0].back().x;
        sy = gRoutes[0].back().y;
    }
    const int windowWidth = overland ? 23 : 21, windowHeight = overland ? 13 : 12;
    if (sx < ox || sx >= ox + windowWidth || sy < oy || sy >= oy + windowHeight) return 0;
    // The overland grid starts one column into the window. For example, origin x 100 and party x
    // 110 give grid column 9, and a pointer on view column 12 targets grid column 11.
    const int startColumn = overland ? sx - ox - 1 : sx - ox, startRow = sy - oy;
    const int targetColumn = overland ? column - 1 : column, targetRow = row;
    if (startColumn < 0 || startColumn >= kGridWidth || startRow < 0 || startRow >= kGridHeight) return 0;
    if (startColumn == targetColumn && startRow == targetRow) return 0;
    if (targetColumn < 0 || targetColumn >= kGridWidth || targetRow < 0 || targetRow >= kGridHeight) return 0;
    for (int r = 0; r < kGridHeight; ++r)
        for (int c = 0; c < kGridWidth; ++c)
            gCostGrid[r * kGridWidth + c] = overland ? static_cast<uint8_t>(ReadRouteOverlandCode(ox + c + 1, oy + r))
                                                     : TownCellByte(ox + c, oy + r);
    // The finder is set up here too whenever it reports width 0, so this works without the task's
    // setup.
    if (gRoutePathFinder.Width() == 0)
        gRoutePathFinder.Setup(kGridWidth, kGridHeight, kOverlandBlocks, 4, gCostGrid, nullptr);
    gRoutePathFinder.SetGrid(gCostGrid);
    gRoutePathFinder.SetBlockValues(overland ? kOverlandBlocks : kTownBlocks, 4);
    int reached = 0;
    const int n = gRoutePathFinder.FindPath(startColumn, startRow, targetColumn, targetRow, 0, &reached, 0);
    // The path count includes the start cell, so 1 or fewer means there is no step. Waypoints
    // start at node 1, and the last one gets kind 1 for the end marker.
    if (n <= 1) return 0;
    Route route;
    for (int i = 1; i < n; ++i) {
        int direction = 0;
        const int index = gRoutePathFinder.PathStep(i, &direction);
        const int c = index % kGridWidth, r = index / kGridWidth;
        RouteWaypoint w{};
        w.x = overland ? ox + c + 1 : ox + c;
        w.y = oy + r;
        w.cell = w.y * mapWidth + w.x;
        w.direction = direction;
        w.kind = i == n - 1 ? 1 : 0;
        // Screen spots use 48-pixel grid cells. The sprite is created here but is only placed when
        // the next glide starts.
        w.screenX = c * 48 + 18;
        w.screenY = r * 48 + 42;
        CreateSprite(&w.sprite);
        if (w.sprite) w.sprite->SetDepth(kMarkerDepth);
        route.push_back(w);
    }
    gRoutes.push_back(std::move(route));
    return 1;
}

int ClearRoutesOnRightClick() {
    if (!IsKeyPressed(VK_RBUTTON)) return 0;
    ClearFieldRoutes();
    return 1;
}

void ClearFieldRoutes() {
    for (Route& route : gRoutes)
        for (RouteWaypoint& w : route) DestroyWaypoint(&w);
    gRoutes.clear();
}

int GetRouteCount() { return static_cast<int>(gRoutes.size()); }

int GetRouteLength(int route) {
    return route >= 0 && route < static_cast<int>(gRoutes.size()) ? static_cast<int>(gRoutes[route].size()) : 0;
}

const RouteWaypoint* GetRouteWaypoint(int route, int n) {
    if (n < 0 || n >= GetRouteLength(route)) return nullptr;
    return &gRoutes[route][n];
}

// Answers 0 when no route is planned. Otherwise the first waypoint's direction is the step, its
// sprite is destroyed, and an emptied first route is removed so the second becomes first.
int TakeNextRouteStep(int* direction) {
    if (gRoutes.empty() || gRoutes[0].empty()) return 0;
    RouteWaypoint& first = gRoutes[0].front();
    *direction = first.direction;
    gGlidePending = 1;
    gLastStepDirection = first.direction;
    gGlideRunning = 0;
    DestroyWaypoint(&first);
    gRoutes[0].erase(gRoutes[0].begin());
    if (gRoutes[0].empty()) gRoutes.erase(gRoutes.begin());
    return 1;
}

void StartRouteMarkerGlides() {
    if (!gGlidePending) return;
    // The glide step is four times the movement speed, for example 8 at speed 2.
    const int step = 4 * gGame.movementSpeed;
    const TownRecord* town = GetTownRecord(gFieldState.townIndex);
    for (Route& route : gRoutes)
        for (RouteWaypoint& w : route) {
            // Each sprite is first placed at its stored spot, then given a new target. In a town
            // the target comes from the current scroll; elsewhere it is one 48-pixel cell against
            // the step, so a step west moves every marker 48 pixels right. Any direction not
            // listed is treated like south.
            if (w.sprite) w.sprite->Place(w.kind == 1 ? kMarkerEnd : kMarkerWay, w.screenX, w.screenY, kMarkerDepth);
            if (IsTown() && town) {
                w.screenX = (w.x - gTownScrollX) * 48 + 18;
                w.screenY = (w.y - gTownScrollY) * 48 + 42;
            } else {
                switch (gLastStepDirection) {
                case STEP_WEST: w.screenX += 48; break;
                case STEP_NORTH: w.screenY += 48; break;
                case STEP_EAST: w.screenX -= 48; break;
                default: w.screenY -= 48; break;
                }
            }
            if (w.sprite) w.sprite->SetGlide(w.screenX, w.screenY, step);
        }
    gGlidePending = 0;
    gGlideRunning = 1;
}

// Answers 1 when no glide was started. Otherwise every sprite steps, and the answer is the last
// sprite's result.
int StepRouteMarkerGlides() {
    if (!gGlideRunning) return 1;
    int result = 1;
    for (Route& route : gRoutes)
        for (RouteWaypoint& w : route)
            if (w.sprite) result = w.sprite->StepGlide();
    return result;
}
