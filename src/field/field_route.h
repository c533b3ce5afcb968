// Click-to-move: on the overland map and on town maps a click more than two
// cells from the party plans a shortest route over the visible cells (up
// to two routes, the second from the end of the first); the mouse decoder
// walks it one step per field command. A right click clears the routes.
#pragma once

#include <cstdint>

#include "field/field_task.h"

void StartRouteTask(FieldRouteRecord* record);
// 1 when a route may be made from this frame's click.
int IsRouteClick();
// Plans a route to the pointer's cell; 1 when one was stored.
int MakeRouteToPointer();
// The right button clears every route: 1.
int ClearRoutesOnRightClick();
void ClearFieldRoutes();
int GetRouteCount();
// 1 and the direction of route 0's next step, which is taken off the route.
int TakeNextRouteStep(int* direction);
// The route markers follow a scroll of the view.
void StartRouteMarkerGlides();
int StepRouteMarkerGlides();

// The code the route grid reads for an overland cell: its overlay on the
// map; beyond exactly one border that is an open edge passage, the overlay
// of the neighbouring world's cell there; 30 (blocked) for corners, closed
// borders and anything outside the neighbouring map.
int ReadRouteOverlandCode(int x, int y);

// What a stored route holds, for tests and the markers.
struct RouteWaypoint {
    int32_t cell;       // map cell index, row-major on the current map
    int32_t x, y;       // the same cell; beyond the map's east or west border
                        // its index alone would name a cell of the next row
    int32_t direction;  // the StepDirection that enters the cell
    uint8_t kind;       // 0 on the way, 1 the route's end
    int32_t screenX;
    int32_t screenY;
    class Sprite* sprite;
};
// Waypoint n of route r; null past the end.
const RouteWaypoint* GetRouteWaypoint(int route, int n);
int GetRouteLength(int route);
