/*
 * Carries out what camp spells and items do to the field and answers the camp's checks for them,
 * all through the shared gFieldState and the map and dungeon records. SearchSurroundings picks the
 * overland, town or dungeon search by field kind and walks the cells of the view's window, giving
 * each hidden thing a chance draw; the caster's party slot, when found, says what turns up. The
 * locator builds its Japanese lines from lock and key positions. The overland items mark, bridge
 * or pave cells around the party, and the rainbow bridge and hidden town checks test the cells
 * ahead of the party or the terrain under it.
 */
#include "field/camp_map_effects.h"

#include <cstdio>

#include "battle/battle_speech.h"
#include "camp/keys_calendar.h"
#include "camp/sub_screen.h"
#include "field/dungeon_moves.h"
#include "field/field_lines.h"
#include "field/field_state.h"
#include "field/field_view.h"
#include "field/party_cell_meetings.h"
#include "field/overland_moves.h"
#include "field/wandering_groups.h"
#include "gamedata/chara.h"
#include "gamedata/dungeon_keys.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "gamedata/story_flags.h"
#include "meta/chronicle.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/task.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"
#include "worldgen/world_map.h"

namespace {

// Cell counts of the view windows the searches walk, starting at each view's origin; the window
// may reach past the map or floor, so each search skips outside cells.
constexpr int kOverlandWindowW = 23, kOverlandWindowH = 13;
constexpr int kTownWindowW = 21, kTownWindowH = 12;
constexpr int kDungeonWindowW = 13, kDungeonWindowH = 9;
// Ranges of the search draws: on the surface, power 60 wins when Rand() % 600 is 0-59.
constexpr int kSurfaceDraw = 600;
constexpr int kDungeonDraw = 500;
constexpr int kTowerKind = 4;
constexpr int kRainbowFlag = 47;
constexpr int kStoryEnemyRoster = 1;

bool InDungeon() { return gFieldState.fieldKind == FIELD_DUNGEON; }
bool Overland() { return gFieldState.fieldKind == FIELD_OVERLAND; }
int D() { return gFieldState.dungeonIndex; }
int F() { return gFieldState.floor; }

// The caster's party slot: the first member whose record has its serial.
int SlotOf(const CharaRecord* caster) {
    if (!caster) return -1;
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        CharaRecord* rec = nullptr;
        if (TryGetPartyChara(slot, &rec) != kPartySlotEmpty && rec && rec->serial == caster->serial) return slot;
    }
    return -1;
}

// True when Rand() % range is below power; a power of range or more always wins, and 0 or less
// never does.
bool ByChance(int power, int range) { return Rand() % range < power; }

// A cell counts as shown once its overlay equals its object tile, the same test DungeonCellShown
// makes.
void ShowDungeonCell(int x, int y) {
    if (DungeonCell* cell = GetDungeonCellRecord(D(), F(), x, y)) cell->overlay = cell->objectTile;
}

bool DungeonCellShown(int x, int y) {
    const DungeonCell* cell = GetDungeonCellRecord(D(), F(), x, y);
    // A missing cell counts as shown, so no chest draw is spent on it.
    return !cell || cell->overlay == cell->objectTile;
}

void Say(void (*line)(int), int speaker) {
    if (speaker >= 0) line(speaker);
}

void SearchOverland(int power, int speaker) {
    const int first = FirstTownOfWorld(), last = LastTownOfWorld();
    const int firstD = FirstDungeonOfWorld(), lastD = LastDungeonOfWorld();
    const int joining = JoiningDungeonIndex();
    for (int vy = 0; vy < kOverlandWindowH; ++vy) {
        for (int vx = 0; vx < kOverlandWindowW; ++vx) {
            const int x = gOverlandOriginX + vx, y = gOverlandOriginY + vy;
            if (!gWorldMap.OnMap(x, y)) continue;
            for (int t = first; t <= last; ++t) {
                const TownRecord* town = GetTownRecord(t);
                // The first hidden town on this cell gets its one draw and ends the town loop
                // whether or not it wins.
                if (!town || !town->hidden || town->x != x || town->y != y) continue;
                if (ByChance(power, kSurfaceDraw)) {
                    RevealTown(t);
                    if (speaker >= 0) SayFoundSite(speaker, 0);
                }
                break;
            }
            for (int d = firstD; d <= lastD; ++d) {
                // The joining dungeon is never revealed by a search, and only records whose place
                // is 255 are tried.
                if (d == joining) continue;
                const DungeonRecord* dungeon = GetDungeonRecord(d);
                if (!dungeon || dungeon->place != 255 || !dungeon->hidden || dungeon->x != x || dungeon->y != y)
                    continue;
                if (ByChance(power, kSurfaceDraw)) {
                    RevealDungeonEntrance(d);
                    if (speaker >= 0) SayFoundSite(speaker, FoundSiteKindOfDungeon(dungeon->kind));
                }
                break;
            }
        }
    }
}

void SearchTown(int power, int speaker) {
    const int t = gFieldState.townIndex;
    for (int vy = 0; vy < kTownWindowH; ++vy) {
        for (int vx = 0; vx < kTownWindowW; ++vx) {
            const int x = gTownScrollX + vx, y = gTownScrollY + vy;
            // An entrance cell takes its draw before the item test, so a cell that is both never
            // yields an item here.
            if (IsTownCellDungeonEntrance(t, x, y)) {
                if (ByChance(power, kSurfaceDraw)) {
                    SetTownCellDungeonEntranceUsed(t, x, y);
                    Say(SayLabyrinthEntrance, speaker);
                }
            } else if (IsTownCellItem(t, x, y)) {
                if (ByChance(power, kSurfaceDraw)) {
                    SetTownCellItemFound(t, x, y);
                    Say(SayFoundChest, speaker);
                }
            }
        }
    }
}

void SearchDungeonCell(int x, int y, int power, int speaker) {
    const int d = D(), f = F();
    // Stairs, entrances and links are shown at once, with no draw and no line.
    if (IsDungeonCellStairsUp(d, f, x, y) || IsDungeonCellStairsDown(d, f, x, y) || IsDungeonCellEntrance(d, f, x, y) ||
        IsDungeonCellLink(d, f, x, y)) {
        ShowDungeonCell(x, y);
        return;
    }
    if (IsDungeonCellSolid6(d, f, x, y) || IsDungeonCellClosedGate(d, f, x, y)) {
        if (!ByChance(power, kDungeonDraw)) return;
        // Close runs before open, so the cell ends opened and the floor's first gate record ends
        // at BARRIER_NONE.
        CloseFloorGate(x, y);
        OpenFloorGate(x, y);
        ShowDungeonCell(x, y);
        const DungeonRecord* dungeon = GetDungeonRecord(d);
        // Dungeon kinds 2 and 3 give the cave wording of the line.
        const bool cave = dungeon && (dungeon->kind == 2 || dungeon->kind == 3);
        if (speaker >= 0) SayWayOpened(speaker, cave ? 1 : 0);
        return;
    }
    if ((IsDungeonCellTreasure64(d, f, x, y) || IsDungeonCellTreasure80(d, f, x, y) ||
         IsDungeonCellTreasure96(d, f, x, y)) &&
        !DungeonCellShown(x, y)) {
        if (!ByChance(power, kDungeonDraw)) return;
        ShowDungeonCell(x, y);
        Say(SayFoundChest, speaker);
        return;
    }
    // Only the first unseen trap kind is tried; a lost draw returns, so the pit and warp tests are
    // skipped for this cell too.
    for (int kind = 1; kind <= 5; ++kind) {
        if (!IsDungeonCellTrapUnseen(kind, d, f, x, y)) continue;
        if (!ByChance(power, kDungeonDraw)) return;
        RevealDungeonTraps(x, y);
        ShowDungeonCell(x, y);
        Say(SayFoundTrap, speaker);
        return;
    }
    if (IsDungeonCellPitUnseen(d, f, x, y)) {
        if (!ByChance(power, kDungeonDraw)) return;
        RevealDungeonPit(x, y);
        ShowDungeonCell(x, y);
        Say(SayFoundPit, speaker);
        return;
    }
    // A found warp is shown without any line.
    if (IsDungeonCellWarpUnseen(d, f, x, y) && ByChance(power, kDungeonDraw)) {
        RevealDungeonWarp(x, y);
        ShowDungeonCell(x, y);
    }
}

void SearchDungeon(int power, int speaker) {
    const DungeonFloor* floor = GetDungeonFloor(D(), F());
    if (!floor) return;
    for (int vy = 0; vy < kDungeonWindowH; ++vy) {
        for (int vx = 0; vx < kDungeonWindowW; ++vx) {
            const int x = gDungeonOriginX + vx, y = gDungeonOriginY + vy;
            if (x < 0 || y < 0 || x >= floor->width || y >= floor->height) continue;
            SearchDungeonCell(x, y, power, speaker);
        }
    }
}

// The place word or name of a dungeon for the locator.
std::string PlaceOf(int dungeon) {
    if (InDungeon() && D() == dungeon) {
        const DungeonRecord* here = GetDungeonRecord(dungeon);
        // The party's own dungeon is named by its kind word after "この"; a missing record falls
        // back to kind 0.
        return "この" + std::string(DungeonKindWord(here ? static_cast<int>(here->kind) : 0));
    }
    return std::string(DungeonName(dungeon));
}

std::string FloorText(int dungeon, int floor) {
    if (InDungeon() && D() == dungeon && F() == floor) return "この階";
    const DungeonRecord* record = GetDungeonRecord(dungeon);
    char text[32];
    // Floors count from 1 with a two-wide number: floor 2 of a tower reads "地上 3階", of any other
    // kind "地下 3階".
    std::snprintf(text, sizeof text, record && record->kind == kTowerKind ? "地上%2d階" : "地下%2d階", floor + 1);
    return text;
}

// Indexed by facing: 0 steps west, 1 north, 2 east, 3 south.
const int kStepDx[4] = {-1, 0, 1, 0};
const int kStepDy[4] = {0, -1, 0, 1};

// The overland cells one and two steps ahead of the party.
bool CellsAhead(int* ax, int* ay, int* bx, int* by) {
    const int facing = gFieldState.overlandFacing;
    if (facing < 0 || facing > 3) return false;
    *ax = gFieldState.overlandX + kStepDx[facing];
    *ay = gFieldState.overlandY + kStepDy[facing];
    *bx = *ax + kStepDx[facing];
    *by = *ay + kStepDy[facing];
    // Only the far cell is checked; the near one lies between it and the party and so is on the
    // map too.
    return gWorldMap.OnMap(*bx, *by);
}

// Off the map gives -1, which no tile test here accepts.
int TileAt(int x, int y) { return gWorldMap.OnMap(x, y) ? static_cast<int>(gWorldMap.Cell(x, y).tile) : -1; }

// Together the two ranges cover tiles 65 through 119.
bool IsWaterTile(int tile) { return (tile >= 112 && tile <= 119) || (tile >= 65 && tile <= 111); }

// The site whose rainbow the story asks for: special terrain 3 once flag
// 47 is set, 5 before.
bool IsBridgeSite(int x, int y) {
    return TestStoryFlag(kRainbowFlag) ? IsWorldSpecialTerrain3(x, y) : IsWorldSpecialTerrain5(x, y);
}

bool IsBridgeTarget(int x, int y) { return IsBridgeSite(x, y) || IsWorldDungeonBlockC(x, y); }

}  // namespace

void SearchSurroundings(int power, const CharaRecord* caster) {
    const int speaker = SlotOf(caster);
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_OVERLAND: SearchOverland(power, speaker); break;
    case FIELD_TOWN: SearchTown(power, speaker); break;
    case FIELD_DUNGEON: SearchDungeon(power, speaker); break;
    default: break;
    }
}

std::string ExplainNoTarget() { return "対象がない②。"; }

std::string DescribeLocksOfKey(int key) {
    // The place comes from the first lock found; each lock whose position cannot be read is
    // skipped, and with none left the no-target line is given.
    const int count = BeginLocksOfKey(key);
    std::string place;
    std::string floors;
    for (int i = 0; i < count; ++i) {
        const int doorKey = FindNextLockOfKey();
        int dungeon = 0, floor = 0;
        if (doorKey == kNoKey || !GetLockPosition(doorKey, &dungeon, &floor)) continue;
        if (place.empty()) place = PlaceOf(dungeon);
        // Floors are joined with "と", e.g. floors 0 and 2 of another non-tower dungeon give "…の地下
        // 1階と地下 3階にあるみたい④。".
        if (!floors.empty()) floors += "と";
        floors += FloorText(dungeon, floor);
    }
    if (floors.empty()) return ExplainNoTarget();
    return "この鍵で開く錠は、" + place + "の" + floors + "にあるみたい④。";
}

std::string DescribeKeyOfLock(int doorKey) {
    const int key = GetLockKey(doorKey);
    // A held key is reported before its place is looked up.
    if (key != kNoKey && IsKeyHeld(key)) return "いま持っている鍵で開く②！";
    int dungeon = 0, floor = 0;
    if (key == kNoKey || !GetKeyPlace(key, &dungeon, &floor)) return ExplainNoTarget();
    return "この錠を開く鍵は、" + PlaceOf(dungeon) + "の" + FloorText(dungeon, floor) + "にあるみたい④。";
}

int CheckDungeonCellAhead(int* doorKey) {
    if (!InDungeon()) return 0;
    const int facing = gFieldState.dungeonFacing;
    if (facing < 0 || facing > 3) return 0;
    // The cell must be inside the floor before any cell test; the key number is read from the
    // floor's first door record, not from the cell.
    const int x = gFieldState.dungeonX + kStepDx[facing], y = gFieldState.dungeonY + kStepDy[facing];
    const DungeonFloor* floor = GetDungeonFloor(D(), F());
    if (!floor || x < 0 || y < 0 || x >= floor->width || y >= floor->height) return 0;
    if (!IsDungeonCellLockedDoor(D(), F(), x, y)) return 0;
    if (doorKey) *doorKey = floor->doors[0].keyNumber;
    return 1;
}

void RunCampKeyUse(int member, int value) {
    // The member goes in itemArg and the locator's value in resultCode of the key hint sub
    // screen's request.
    ScreenRequest request{};
    request.itemArg = member;
    request.resultCode = value;
    RunSubScreen(StartKeyHint, &request);
}

void ShowFloorMapMarks() {
    if (!InDungeon()) return;
    DungeonFloorData* data = GetDungeonFloorData(D(), F());
    if (!data) return;
    // Afterwards every cell counts as shown, so later searches spend no draw on this floor's
    // chests.
    for (DungeonCell& cell : data->cells) cell.overlay = cell.objectTile;
}

int MarkNeighbourTiles49To64() {
    if (!Overland()) return 0;
    int changed = 0;
    // The results of the four marks are ORed, so the sum is nonzero when any cell changed.
    for (int d = 0; d < 4; ++d)
        changed |= MarkTile49To64At(gFieldState.overlandX + kStepDx[d], gFieldState.overlandY + kStepDy[d]);
    return changed;
}

int BridgeNeighbourWater() {
    if (!Overland()) return 0;
    int changed = 0;
    for (int d = 0; d < 4; ++d)
        changed |= MarkTile65To119At(gFieldState.overlandX + kStepDx[d], gFieldState.overlandY + kStepDy[d]);
    return changed;
}

int PavePathAround() {
    if (!Overland()) return 0;
    int changed = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) changed |= MarkPathAt(gFieldState.overlandX + dx, gFieldState.overlandY + dy);
    return changed;
}

int CanPlaceHiddenTownHere() {
    if (!Overland()) return 0;
    // The hidden town is the record two below the sum of the world group counts; it must still be
    // hidden.
    const TownRecord* town = GetTownRecord(SumWorldGroupCounts() - 2);
    if (!town || !town->hidden) return 0;
    const int terrain = GetWorldTerrain(gFieldState.overlandX, gFieldState.overlandY);
    // The party's terrain must be one of these nine codes.
    for (int allowed : {46, 47, 48, 49, 32, 33, 34, 35, 36})
        if (terrain == allowed) return 1;
    return 0;
}

void RevealHiddenTownGate() {
    NarrateHiddenTownGate();
    PlaceHiddenTown();
}

int CanLayRainbowBridge() {
    int ax, ay, bx, by;
    if (!Overland() || !CellsAhead(&ax, &ay, &bx, &by) || !IsWaterTile(TileAt(ax, ay))) return 0;
    return IsBridgeTarget(bx, by) ? 1 : 0;
}

int CanLayRainbowBridgeFromSite() {
    int ax, ay, bx, by;
    if (!Overland() || !CellsAhead(&ax, &ay, &bx, &by) || !IsWaterTile(TileAt(ax, ay))) return 0;
    // Standing on the site itself, the far cell must be open land: not water, not special terrain
    // 3 or 5, not tiles 49-64 and not terrain 46 or 47.
    if (IsBridgeSite(gFieldState.overlandX, gFieldState.overlandY)) {
        const int tile = TileAt(bx, by);
        const bool blocked = IsWaterTile(tile) || IsWorldSpecialTerrain3(bx, by) || IsWorldSpecialTerrain5(bx, by) ||
                             (tile >= 49 && tile <= 64) || IsWorldTerrain46(bx, by) || IsWorldTerrain47(bx, by);
        return blocked ? 0 : 1;
    }
    return IsBridgeTarget(bx, by) ? 1 : 0;
}

int IsAtThirdLastDungeonSite() {
    return Overland() && gFieldState.dungeonIndex == TotalDungeonCount() - 3 ? 1 : 0;
}

void LayRainbowBridge() {
    NarrateTearThrown();
    if (Overland()) {
        const int facing = gFieldState.overlandFacing;
        if (facing >= 0 && facing <= 3)
            MakeBridgeAt(gFieldState.overlandX + kStepDx[facing], gFieldState.overlandY + kStepDy[facing]);
        const std::string place(DungeonName(LastRegularDungeonIndex()));
        const CharaRecord* enemy = GetRosterChara(kStoryEnemyRoster);
        // A missing roster record gives an empty name to the chronicle.
        const std::string name = enemy ? std::string(Cp932FieldText(enemy->personalName, kCharaNameSize)) : "";
        ChronicleFinalRoad(place.c_str(), name.c_str());
    }
    NarrateRainbowBridge();
}

void StepForwardOverland() {
    if (!Overland()) return;
    const int facing = gFieldState.overlandFacing;
    if (facing < 0 || facing > 3) return;
    const int x = gFieldState.overlandX + kStepDx[facing], y = gFieldState.overlandY + kStepDy[facing];
    if (!gWorldMap.OnMap(x, y)) return;
    gFieldState.overlandX = x;
    gFieldState.overlandY = y;
    // The site under the party is noted before the view origin follows the new position.
    NoteSiteUnderParty();
    UpdateFieldViewOrigin();
}

int PrepareCalledAdventurerFromCamp() { return PrepareCalledAdventurer(); }

void SayNobodyCame(int member) {
    // The battle's own line for it, in its balloon over the member (the hero
    // says it for a member who cannot speak); the field waits until the
    // player has confirmed it.
    CharaRecord* speaker = nullptr;
    if (TryGetPartyChara(member, &speaker) == kPartySlotEmpty || !speaker) return;
    BattleSpeechRequest request{};
    request.situation = SPEECH_NOTHING_HERE;
    request.speaker = speaker;
    request.anchor = member;
    request.waitMode = kSpeechConfirm;
    request.timeout = 0;
    // busy is set before the request so the wait below holds until the speech clears it; a refused
    // request returns without waiting.
    request.busy = 1;
    if (!RequestBattleSpeech(&request)) return;
    while (request.busy != 0) WaitFrames(1);
}
