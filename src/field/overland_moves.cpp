/*
 * Moves the party across the overland map and acts on the sites it stands on. A step sets the
 * facing, crosses an open border into the partner world at that world's arrival slot, checks the
 * target cell, follows an inner link on to the partner slot that leads back, and notes the site
 * under the party for RunOverlandAct, which enters a dungeon, town or joining dungeon. The
 * remaining functions rewrite world overlays for revealed, placed or removed sites and marked
 * cells, retiling as they go. Link slots live in gWorldPlan, four per world indexed by side, each
 * naming its partner world counted from 1.
 */
#include "field/overland_moves.h"

#include "field/dungeon_moves.h"
#include "field/field_state.h"
#include "events/field_triggers.h"
#include "field/field_task.h"
#include "field/town_moves.h"
#include "gamedata/game_record.h"
#include "gamedata/story_flags.h"
#include "worldgen/place_records.h"

namespace {

constexpr int kOverlayPath = 37;
constexpr int kOverlayBridge = 38;
constexpr int kOverlayOpened = 44;
constexpr int kMarkerOnMap = 255;
// Story flags (by kind) and the dungeon their scenes stand before.
constexpr int kStoryKindScene1 = 241;
constexpr int kStoryKindScene2 = 5;
constexpr int kLinkKindInner = 4;
constexpr int kLinkKindMarked = 5;

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

bool HasPathOrBridge(int overlay) { return overlay == kOverlayPath || overlay == kOverlayBridge; }

bool IsPlayedWorld(int w) { return w >= 0 && w < kWorldCount; }

WorldLink* LinkSlotOf(int w, int side) {
    // Any world outside 0..kWorldCount - 1 or side outside 0..3 has no slot.
    if (!IsPlayedWorld(w) || side < 0 || side > 3) return nullptr;
    return &gWorldPlan.worlds[w].links[side];
}

int OppositeSide(int side) {
    switch (side) {
    case LINK_NORTH: return LINK_SOUTH;
    case LINK_SOUTH: return LINK_NORTH;
    case LINK_WEST: return LINK_EAST;
    // East, and any unknown side, map to west.
    default: return LINK_WEST;
    }
}

// The side whose border (x, y) lies beyond; -1 on the map or beyond two
// borders at once (a corner).
int BeyondSide(int x, int y, int width, int height) {
    // On a 40 x 30 map (-1, 5) is beyond the west border; (-1, -1) is beyond two and gives -1.
    const bool west = x < 0, east = x >= width, north = y < 0, south = y >= height;
    if (west + east + north + south != 1) return -1;
    if (north) return LINK_NORTH;
    if (south) return LINK_SOUTH;
    return west ? LINK_WEST : LINK_EAST;
}

// The current world's slot at (x, y) with a partner, among the slots whose
// kind passes `wanted`; the last match of the order north, south, west,
// east counts.
const WorldLink* LinkSlotAt(int x, int y, bool (*wanted)(int kind)) {
    const WorldLink* found = nullptr;
    // Later sides overwrite earlier matches, so east wins over west, north and south.
    for (int side = 0; side < 4; ++side) {
        const WorldLink* slot = LinkSlotOf(gCurrentWorld, side);
        if (slot && slot->partner >= 1 && slot->partner <= kWorldCount && slot->x == x && slot->y == y &&
            wanted(slot->kind))
            found = slot;
    }
    return found;
}

bool IsInnerKind(int kind) { return kind == kLinkKindInner || kind == kLinkKindMarked; }

// Switches the game to world w's map with the party at (x, y).
void SwitchWorld(int w, int x, int y) {
    // The current map is stored before the partner's is loaded, so changes made on it are kept.
    StoreCurrentWorldMap();
    LoadWorldMap(w);
    gMiniMapWorld = gCurrentWorld;
    gCurrentWorld = w;
    gFieldState.overlandX = x;
    gFieldState.overlandY = y;
}

void DeltaOf(int direction, int* dx, int* dy) {
    *dx = direction == STEP_WEST ? -1 : direction == STEP_EAST ? 1 : 0;
    *dy = direction == STEP_NORTH ? -1 : direction == STEP_SOUTH ? 1 : 0;
}

// Writes the overlays of a site's block cells in the given order.
void WriteBlock(int x, int y, const int codes[4]) {
    // The block's cells in order: top-left, right, below, below right.
    const int cells[4][2] = {{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}};
    for (int i = 0; i < 4; ++i) SetWorldOverlayAndRetile(cells[i][0], cells[i][1], codes[i]);
}

// The four block codes of a town by its type (top-left, right, below,
// below right); changed towns of the normal types take their ruins codes.
void TownBlockCodes(const TownRecord& town, bool allowChanged, int out[4]) {
    static const int kCapital[4] = {39, 59, 60, 61};
    static const int kFairy[4] = {45, 65, 66, 67};
    static const int kNormal[4] = {40, 62, 63, 64};
    const int* codes = town.type == 1 ? kCapital : town.type == 5 ? kFairy : kNormal;
    for (int i = 0; i < 4; ++i) out[i] = codes[i];
    if (allowChanged && codes == kNormal && town.changed) {
        // Layouts 22 and 23 take 73 for the top-left cell, every other layout 72.
        out[0] = (town.layoutType == 22 || town.layoutType == 23) ? 73 : 72;
        out[1] = 74;
        out[2] = 75;
        out[3] = 76;
    }
}

void WriteTownBlock(const TownRecord& town, bool allowChanged) {
    int codes[4];
    TownBlockCodes(town, allowChanged, codes);
    const int x = town.x, y = town.y;
    // Only layouts 22 and 23 write the three other cells; every layout writes the top-left, last.
    if (town.layoutType == 22 || town.layoutType == 23) {
        SetWorldOverlayAndRetile(x + 1, y, codes[1]);
        SetWorldOverlayAndRetile(x, y + 1, codes[2]);
        SetWorldOverlayAndRetile(x + 1, y + 1, codes[3]);
    }
    SetWorldOverlayAndRetile(x, y, codes[0]);
}

}  // namespace

int IsOverlandTilePassable(int tile, int overlay) {
    // Tiles in these ranges need a path or bridge overlay; all others pass whatever their overlay.
    const bool needsWay = IsWorldTile65to111(tile) || IsWorldTile49to64(tile) || IsWorldTile112to119(tile) ||
                          IsWorldTile3000to7999(tile);
    return !needsWay || HasPathOrBridge(overlay);
}

int IsOverlandCellPassable(int x, int y) {
    if (!gWorldMap.OnMap(x, y)) return 0;
    const WorldCell& cell = gWorldMap.Cell(x, y);
    return IsOverlandTilePassable(cell.tile, cell.overlay);
}

int IsArrivalTilePassable(int tile, int overlay) {
    // Arrival is stricter than a step: tiles 49-64 and the 3000-7999 range stay closed even with a
    // path or bridge.
    if ((IsWorldTile65to111(tile) || IsWorldTile112to119(tile)) && !HasPathOrBridge(overlay)) return 0;
    if (IsWorldTile49to64(tile) || IsWorldTile3000to7999(tile)) return 0;  // 49-64 and 1065-1088
    return 1;
}

const WorldLink* OpenEdgeLink(int side, int* partnerWorld, const WorldLink** partnerSlot) {
    const WorldLink* slot = LinkSlotOf(gCurrentWorld, side);
    // A border is open only when this side has a partner in 1..kWorldCount, is not an inner link,
    // has flag 0, and the partner's opposite slot has flag 0 too; a west slot naming world 3 pairs
    // with world 2's east slot.
    if (!slot || slot->partner < 1 || slot->partner > kWorldCount || IsInnerKind(slot->kind) || slot->flag != 0)
        return nullptr;
    const int partner = slot->partner - 1;
    const WorldLink* opposite = LinkSlotOf(partner, OppositeSide(side));
    if (!opposite || opposite->flag != 0) return nullptr;
    if (partnerWorld) *partnerWorld = partner;
    if (partnerSlot) *partnerSlot = opposite;
    return slot;
}

int ReadBeyondBorderCell(int x, int y, WorldCell* out) {
    const int width = gWorldMap.rec.width, height = gWorldMap.rec.height;
    const int side = BeyondSide(x, y, width, height);
    int partner = -1;
    if (side < 0 || !OpenEdgeLink(side, &partner, nullptr)) return 0;
    // Only the crossed coordinate is wrapped, onto the partner's own size:
    // the partner map may be smaller or larger than this one, and whatever
    // the other coordinate then misses of it reads as closed.
    const WorldMapRecord& rec = WorldMapSlotRecord(partner);
    // Crossing west at x -1 into a partner 32 wide reads the partner's x 31.
    if (side == LINK_WEST) x += rec.width;
    if (side == LINK_EAST) x -= width;
    if (side == LINK_NORTH) y += rec.height;
    if (side == LINK_SOUTH) y -= height;
    const WorldCell* cell = WorldMapSlotCell(partner, x, y);
    if (!cell) return 0;
    if (out) *out = *cell;
    return 1;
}

int FindTownAt(int x, int y, int* index) {
    const int first = FirstTownOfWorld(), last = LastTownOfWorld();
    // Off the map the tile reads as 0, so only the exact-coordinate pass can match.
    const int tile = gWorldMap.OnMap(x, y) ? static_cast<int>(gWorldMap.Cell(x, y).tile) : 0;
    if ((IsWorldTownTile120(tile) || IsWorldTownTile121(tile) || IsWorldTownTile128(tile) ||
         IsWorldTownTileChanged(tile)) &&
        last >= first) {
        for (int t = first; t <= last; ++t) {
            const TownRecord* town = GetTownRecord(t);
            // The first pass matches a marked town whose 2 x 2 block covers the cell, its top-left
            // at x or x - 1 and y or y - 1; the second matches only the exact corner, marked or
            // not.
            if (town && town->value255 == kMarkerOnMap && (town->x == x || town->x == x - 1) &&
                (town->y == y || town->y == y - 1)) {
                *index = t;
                return 1;
            }
        }
    }
    for (int t = first; t <= last; ++t) {
        const TownRecord* town = GetTownRecord(t);
        if (town && town->x == x && town->y == y) {
            *index = t;
            return 1;
        }
    }
    return 0;
}

int FindDungeonEntranceAt(int x, int y, int* index) {
    // Only the current world's dungeons: another world's entrance at the
    // same coordinates must not be entered from here.
    const int first = FirstDungeonOfWorld(), last = LastDungeonOfWorld();
    const int tile = gWorldMap.OnMap(x, y) ? static_cast<int>(gWorldMap.Cell(x, y).tile) : 0;
    if (IsWorldDungeonTile122(tile) || IsWorldDungeonTile123(tile) || IsWorldDungeonTile129(tile)) {
        for (int d = first; d <= last; ++d) {
            const DungeonRecord* dungeon = GetDungeonRecord(d);
            // The block pass skips the joining dungeon; the exact pass below does not.
            if (dungeon && d != JoiningDungeonIndex() && dungeon->place == kOnWorldMap &&
                (dungeon->x == x || dungeon->x == x - 1) && (dungeon->y == y || dungeon->y == y - 1)) {
                *index = d;
                return 1;
            }
        }
    }
    for (int d = first; d <= last; ++d) {
        const DungeonRecord* dungeon = GetDungeonRecord(d);
        if (dungeon && dungeon->place == kOnWorldMap && dungeon->x == x && dungeon->y == y) {
            *index = d;
            return 1;
        }
    }
    return 0;
}

int FindFinalDungeonLinkAt(int x, int y, int* partner) {
    if (!gWorldMap.OnMap(x, y) || !IsWorldTile1128(gWorldMap.Cell(x, y).tile)) return 0;
    // Any link kind counts here, only the tile must be 1128.
    const WorldLink* slot = LinkSlotAt(x, y, [](int) { return true; });
    if (!slot) return 0;
    *partner = slot->partner;
    return 1;
}

int FindInnerWorldLinkAt(int x, int y, int* partner) {
    if (!gWorldMap.OnMap(x, y) || !IsWorldTile1130to1133(gWorldMap.Cell(x, y).tile)) return 0;
    const WorldLink* slot = LinkSlotAt(x, y, [](int) { return true; });
    if (!slot) return 0;
    *partner = slot->partner;
    return 1;
}

void RunOverlandMove(int direction) {
    // The facing changes and moved is cleared even when the step is refused.
    gFieldState.overlandFacing = direction;
    gFieldCommand.moved = 0;
    int dx = 0, dy = 0;
    DeltaOf(direction, &dx, &dy);
    int tx = gFieldState.overlandX + dx, ty = gFieldState.overlandY + dy;
    const int side = BeyondSide(tx, ty, gWorldMap.rec.width, gWorldMap.rec.height);
    if (side >= 0) {
        int partner = -1;
        const WorldLink* arrival = nullptr;
        // The party lands on the partner's arrival slot itself, not on the wrapped cell; a missing
        // or closed arrival cell refuses the crossing.
        if (!OpenEdgeLink(side, &partner, &arrival)) return;
        const WorldCell* cell = WorldMapSlotCell(partner, arrival->x, arrival->y);
        if (!cell || !IsArrivalTilePassable(cell->tile, cell->overlay)) return;
        SwitchWorld(partner, arrival->x, arrival->y);
        tx = arrival->x;
        ty = arrival->y;
    } else if (!gWorldMap.OnMap(tx, ty)) {
        return;  // a corner: no step leaves two borders at once
    }
    if (!IsOverlandCellPassable(tx, ty)) return;
    // An inner link leads on to the partner's slot that leads back here;
    // without one the step is refused rather than left half done.
    int partner = 0;
    const WorldLink* back = nullptr;
    // The slot back is the partner's slot naming this world, the last of four if several do; none,
    // or no cell at it, refuses the step.
    if (FindInnerWorldLinkAt(tx, ty, &partner)) {
        for (int s = 0; s < 4; ++s) {
            const WorldLink* slot = LinkSlotOf(partner - 1, s);
            if (slot && slot->partner == gCurrentWorld + 1) back = slot;
        }
        if (!back || !WorldMapSlotCell(partner - 1, back->x, back->y)) return;
    }
    gFieldState.overlandX = tx;
    gFieldState.overlandY = ty;
    gFieldCommand.cls = CMDCLASS_MOVE;
    gFieldCommand.code = KIND_CODE_OVERLAND;
    gFieldCommand.moved = 1;
    NoteSiteUnderParty();
    // The switch comes after the site was noted, so the site is the one on this map's link cell.
    if (back) SwitchWorld(partner - 1, back->x, back->y);
}

void NoteSiteUnderParty() {
    const int x = gFieldState.overlandX, y = gFieldState.overlandY;
    // Later finds override earlier ones: a town over a dungeon, the final dungeon link over both.
    gFieldState.siteKind = SITE_NONE;
    int index = 0, linkPartner = 0;
    if (FindDungeonEntranceAt(x, y, &index)) {
        gFieldState.siteKind = SITE_DUNGEON;
        gFieldState.dungeonIndex = index;
    }
    if (FindTownAt(x, y, &index)) {
        gFieldState.siteKind = SITE_TOWN;
        gFieldState.townIndex = index;
    }
    if (FindFinalDungeonLinkAt(x, y, &linkPartner)) {
        gFieldState.siteKind = SITE_DUNGEON;
        gFieldState.dungeonIndex = JoiningDungeonIndex();
    }
}

void RunOverlandAct(int code) {
    // Only the act and descend codes enter a site.
    if (code != 16 && code != 18) return;
    const int x = gFieldState.overlandX, y = gFieldState.overlandY;
    int index = 0, partner = 0;
    if (FindDungeonEntranceAt(x, y, &index)) {
        // While a scene's story flag is set and its done field is 0, the scene runs in place of
        // entering, first scene 1, then scene 2.
        const bool storyDungeon = index == TotalDungeonCount() - 3;
        if (storyDungeon && TestStoryFlagByKind(kStoryKindScene1) && gGame.specialSceneKind241Done == 0) {
            RunDungeonStoryScene(1);
            return;
        }
        if (storyDungeon && TestStoryFlagByKind(kStoryKindScene2) && gGame.specialSceneKind5Done == 0) {
            RunDungeonStoryScene(2);
            return;
        }
        // A failed entry leaves the command unchanged.
        if (!EnterDungeon(index)) return;
        gFieldCommand.kindCode = KIND_CODE_DUNGEON;
        gFieldCommand.cls = CMDCLASS_PLACE;
        gFieldCommand.code = PLACE_TO_DUNGEON;
    } else if (FindTownAt(x, y, &index)) {
        if (IsTownMarkedByEvent(index)) {
            // A town marked by an event gives the no-entry feature in place of entering.
            gFieldCommand.cls = CMDCLASS_FEATURE;
            gFieldCommand.code = FEATURE_NO_ENTRY;
            return;
        }
        if (!EnterTown(index)) return;
        gFieldCommand.kindCode = KIND_CODE_TOWN;
        gFieldCommand.cls = CMDCLASS_PLACE;
        gFieldCommand.code = PLACE_TO_TOWN;
    } else if (FindFinalDungeonLinkAt(x, y, &partner)) {
        if (!EnterDungeon(JoiningDungeonIndex())) return;
        gFieldCommand.kindCode = KIND_CODE_DUNGEON;
        gFieldCommand.cls = CMDCLASS_PLACE;
        gFieldCommand.code = PLACE_TO_DUNGEON;
    }
}

void RevealDungeonEntrance(int index) {
    DungeonRecord* dungeon = GetDungeonRecord(index);
    if (!dungeon || !dungeon->hidden) return;
    dungeon->hidden = 0;
    static const int kRuins[4] = {42, 53, 54, 55};
    static const int kTower[4] = {43, 56, 57, 58};
    static const int kCave[4] = {41, 50, 51, 52};
    static const int kNone[4] = {0, 0, 0, 0};
    const int kind = dungeon->kind;
    // Kind 1 writes the ruins block, 4 the tower, 0, 2 and 3 the cave, and any other kind zeros.
    WriteBlock(dungeon->x, dungeon->y,
               kind == 1 ? kRuins : kind == 4 ? kTower : (kind == 0 || kind == 2 || kind == 3) ? kCave : kNone);
}

void RevealTown(int index) {
    TownRecord* town = GetTownRecord(index);
    if (!town || !town->hidden) return;
    town->hidden = 0;
    // A revealed town may take the changed codes; PlaceHiddenTown does not.
    WriteTownBlock(*town, true);
}

void PlaceHiddenTown() {
    // The placeable town is the record at SumWorldGroupCounts() - 2.
    TownRecord* town = GetTownRecord(SumWorldGroupCounts() - 2);
    if (!town || !town->hidden) return;
    town->hidden = 0;
    town->x = gFieldState.overlandX;
    town->y = gFieldState.overlandY;
    // The site under the party stays as its last step noted it: the town
    // counts as under it once a step brings it there.
    WriteTownBlock(*town, false);
}

void RemoveHiddenTown() {
    TownRecord* town = GetTownRecord(SumWorldGroupCounts() - 2);
    if (!town || town->hidden) return;
    town->hidden = 1;
    // Only the top-left cell is cleared, then the town's coordinates are set to 255.
    ClearWorldCellAndRetile(town->x, town->y);
    town->x = 255;
    town->y = 255;
}

int MarkTile49To64At(int x, int y) {
    // Each marker answers 0 and changes nothing when the cell is off the map or its tile lies
    // outside the range.
    if (!gWorldMap.OnMap(x, y) || !InRange(gWorldMap.Cell(x, y).tile, 49, 64)) return 0;
    SetWorldOverlayAndRetile(x, y, kOverlayOpened);
    return 1;
}

int MarkTile65To119At(int x, int y) {
    if (!gWorldMap.OnMap(x, y) || !InRange(gWorldMap.Cell(x, y).tile, 65, 119)) return 0;
    SetWorldOverlayAndRetile(x, y, kOverlayOpened);
    return 1;
}

int MarkPathAt(int x, int y) {
    if (!gWorldMap.OnMap(x, y) || !InRange(gWorldMap.Cell(x, y).tile, 65, 119)) return 0;
    // Unlike the other markers, the path overlay is written without retiling.
    SetWorldOverlay(x, y, kOverlayPath);
    return 1;
}

int MakeBridgeAt(int x, int y) {
    if (!gWorldMap.OnMap(x, y) || !InRange(gWorldMap.Cell(x, y).tile, 65, 119)) return 0;
    SetWorldOverlayAndRetile(x, y, kOverlayBridge);
    return 1;
}
