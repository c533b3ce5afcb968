/*
 * Builds each town's cell map and answers cell queries on it. BuildAllTownMaps sizes each town's
 * cell vector from its layout type, then BuildTownMap picks a street layout variant, lays building
 * pictures over the layout's slots, empties street cells the entrance cannot reach, resets the
 * facility words and may put the in-town dungeon entrance on the street. Every reader and writer
 * goes through Map, which pairs a town record with its cell vector, and does nothing when the
 * vector's size does not equal width × height.
 */
#include "worldgen/town_maps.h"

#include <algorithm>
#include <vector>

#include "platform/game_rand.h"
#include "worldgen/place_records.h"
#include "worldgen/town_tables.h"
#include "worldgen/world_map.h"

namespace {

// Building entry of a slot with no picture; PlaceTownBuildings first sets every slot to it.
constexpr int kNoBuilding = 255;
// Pictures come in groups of 15, one group per variant band: variants 0-2 use 0-14, 3-5 use 15-29,
// 6-8 use 30-44 and 9 or more use 45-59. Within a group 9-12 are fillers and 13-14 houses.
constexpr int kGroupSize = 15;
constexpr int kFillerOffset = 9;
constexpr int kHouseOffset = 13;

// View over one town's record and cells, with w and h copied from the record.
struct Map {
    TownRecord* rec = nullptr;
    std::vector<TownCell>* cells = nullptr;
    int w = 0, h = 0;

    // Example: a 40 × 30 town needs exactly 1200 cells.
    bool Valid() const {
        return rec && cells && w > 0 && h > 0 && cells->size() == static_cast<size_t>(w) * static_cast<size_t>(h);
    }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    TownCell& At(int x, int y) { return (*cells)[static_cast<size_t>(y) * w + x]; }
    // Off the map reads as TCELL_EMPTY, so edge tests treat the outside as empty.
    int Code(int x, int y) const {
        return Inside(x, y) ? static_cast<int>((*cells)[static_cast<size_t>(y) * w + x].code) : TCELL_EMPTY;
    }
};

// With no record, w and h stay 0 and Valid fails.
Map Open(int town) {
    Map m;
    m.rec = GetTownRecord(town);
    m.cells = GetTownCells(town);
    if (m.rec) {
        m.w = m.rec->mapWidth;
        m.h = m.rec->mapHeight;
    }
    return m;
}

// Four-way fill with an explicit stack. A cell is recoloured when pushed, so it is pushed once at
// most. from == to returns early, because recolouring would change nothing and the fill would
// never end.
void Flood(Map& m, int x, int y, int from, int to) {
    if (!m.Inside(x, y) || m.Code(x, y) != from || from == to) return;
    std::vector<int> stack{y * m.w + x};
    m.At(x, y).code = to;
    static constexpr int kD[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int cx = i % m.w, cy = i / m.w;
        for (const auto& d : kD) {
            const int nx = cx + d[0], ny = cy + d[1];
            if (!m.Inside(nx, ny) || m.Code(nx, ny) != from) continue;
            m.At(nx, ny).code = to;
            stack.push_back(ny * m.w + nx);
        }
    }
}

// Every one of the nine cells must lie on the map, so a centre in the border row or column never
// passes.
bool Free3x3(const Map& m, int x, int y, int code) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (!m.Inside(x + dx, y + dy) || m.Code(x + dx, y + dy) != code) return false;
    return true;
}

// Draws x then y until (x, y) is the centre of a square of street; false,
// with nothing drawn, when the map has no such square.
bool DrawStreetSquare(const Map& m, int* x, int* y) {
    // Scanning first guarantees that the random draw below ends.
    bool any = false;
    for (int cy = 1; cy + 1 < m.h && !any; ++cy)
        for (int cx = 1; cx + 1 < m.w && !any; ++cx) any = Free3x3(m, cx, cy, TCELL_STREET);
    if (!any) return false;
    do {
        *x = Rand() % m.w;
        *y = Rand() % m.h;
    } while (!Free3x3(m, *x, *y, TCELL_STREET));
    return true;
}

// A missing town record is ignored.
void SetWord(int town, int word, int value) {
    if (TownRecord* t = GetTownRecord(town)) t->facilityWords[word] = value;
}

int Flags(int town) {
    const TownRecord* t = GetTownRecord(town);
    return t ? static_cast<int>(t->flags) : 0;
}

}  // namespace

// Each town is resized and then rebuilt; the difficulty is not used.
void BuildAllTownMaps(int /*difficulty*/) {
    for (int t = 0; t < static_cast<int>(gWorld.towns.size()); ++t) {
        AllocTownMap(0, t);
        BuildTownMap(t);
    }
}

// All cells are reset to a default TownCell; cellBytes is count × sizeof(TownCell).
void AllocTownMap(int /*unused*/, int town) {
    TownRecord* rec = GetTownRecord(town);
    std::vector<TownCell>* cells = GetTownCells(town);
    if (!rec || !cells) return;
    const TownLayoutSize size = TownLayoutSizeOf(rec->layoutType);
    rec->mapWidth = size.width;
    rec->mapHeight = size.height;
    rec->mapCellCount = size.width * size.height;
    rec->cellBytes = size.width * size.height * static_cast<int>(sizeof(TownCell));
    cells->assign(static_cast<size_t>(size.width) * size.height, TownCell{});
}

// Returns 1 even with no record. The entrance is set before the reachability pass, which floods
// from it. The in-town dungeon is placed last, so its square is drawn from streets the entrance
// reaches.
int BuildTownMap(int town) {
    TownRecord* rec = GetTownRecord(town);
    if (!rec) return 1;
    const TownLayoutSize size = TownLayoutSizeOf(rec->layoutType);
    rec->entranceX = size.entranceX;
    rec->entranceY = size.entranceY;
    ChooseTownLayout(town);
    PlaceTownBuildings(town);
    DropUnreachableTownCells(town);
    SetWord(town, 0, 0);
    SetWord(town, 1, 0);
    SetWord(town, 2, 1);
    ResetTownState1(town);
    ResetTownState2(town);
    ResetTownState3(town);
    ResetTownState4(town);
    ResetTownState5(town);
    ResetTownState6(town);
    const DungeonRecord* d = GetDungeonRecord(gWorldPlan.inTownDungeon);
    if (gWorldPlan.inTownDungeon != -1 && d && d->place == town) PlaceDungeonInTown(town);
    return 1;
}

// Capital 0, types 3 and 6 a random 3-5, fairy 9. Other types go by layout type: 23 gives 3-5, 22
// gives 6-8, any other draws r then a coin, so r = 1 gives 4 on coin 1 and 7 on coin 0.
void ChooseTownLayout(int town) {
    Map m = Open(town);
    if (!m.rec) return;
    int variant;
    switch (static_cast<int>(m.rec->type)) {
    case TOWN_CAPITAL: variant = 0; break;
    case 3:
    case 6: variant = Rand() % 3 + 3; break;
    case TOWN_FAIRY: variant = 9; break;
    default:
        // Types 0, 2 and 4, and any type the generator never gives, are
        // ordinary towns.
        if (m.rec->layoutType == 23) {
            variant = Rand() % 3 + 3;
        } else if (m.rec->layoutType == 22) {
            variant = Rand() % 3 + 6;
        } else {
            const int r = Rand() % 3;
            variant = Rand() % 2 == 1 ? r + 3 : r + 6;
        }
        break;
    }
    // The variant is stored even when the map is invalid; layout cells past the shorter of the two
    // sizes are left as they were.
    m.rec->layoutVariant = variant;
    if (!m.Valid()) return;
    const auto layout = TownStreetLayout(m.rec->layoutType, variant);
    for (size_t i = 0; i < m.cells->size() && i < layout.size(); ++i) (*m.cells)[i].code = layout[i];
}

void PlaceTownBuildings(int town) {
    Map m = Open(town);
    if (!m.Valid()) return;
    TownRecord& rec = *m.rec;
    const int slotCount = TownLayoutSizeOf(rec.layoutType).slots;
    const int variant = rec.layoutVariant;
    // Slots at or past slotCount never count as free.
    bool slotFree[kTownMaxSlots] = {};
    for (int s = 0; s < kTownMaxSlots; ++s) {
        rec.buildings[s] = kNoBuilding;
        slotFree[s] = s < slotCount;
    }
    int slotsLeft = slotCount;
    int base;
    if (variant <= 2) base = 0;
    else if (variant <= 5) base = kGroupSize;
    else if (variant <= 8) base = 2 * kGroupSize;
    else base = 3 * kGroupSize;
    // The castle slot is taken without drawing a picture over it.
    if (IsCastleVariant(variant)) {
        // The castle stands in slot 1.
        slotFree[kCastleSlot] = false;
        --slotsLeft;
    }
    // The picture's cells laid over free slot s.
    auto build = [&](int s, int picture) {
        slotFree[s] = false;
        rec.buildings[s] = picture;
        const auto cells = TownBuildingSlot(rec.layoutType, s);
        const auto codes = TownBuildingPicture(picture);
        for (size_t i = 0; i < cells.size() && i < codes.size(); ++i)
            (*m.cells)[static_cast<size_t>(cells[i])].code = codes[i];
    };
    // Draws random slots until it hits a free one. The count check before it keeps the draw from
    // looping forever when no slot is free.
    auto place = [&](int picture) {
        int free = 0;
        for (int s = 0; s < slotCount; ++s) free += slotFree[s];
        if (free == 0) return;  // more facilities than slots: the rest have no building
        int s;
        do {
            s = Rand() % slotCount;
        } while (!slotFree[s]);
        build(s, picture);
        --slotsLeft;
    };
    // Picks house picture 13 or 14 and records it in the town's flags as house A or B.
    auto house = [&] {
        const int p = Rand() % 2;
        rec.flags |= p == 0 ? FACILITY_HOUSE_A : FACILITY_HOUSE_B;
        place(base + kHouseOffset + p);
    };
    // Only flag bits 0-6 place buildings: bits 0-1 each take picture +0 or +1, bits 2-3 +2 or +3,
    // bit 4 +4 or +5, bit 5 +6 or +7, bit 6 +8. Bits 7-13 place nothing.
    for (int bit = 0; bit < 14; ++bit) {
        if (!(rec.flags & (1 << bit))) continue;
        switch (bit) {
        case 0:
        case 1: place(base + Rand() % 2); break;
        case 2:
        case 3: place(base + 2 + Rand() % 2); break;
        case 4: place(base + 4 + Rand() % 2); break;
        case 5: place(base + 6 + Rand() % 2); break;
        case 6: place(base + 8); break;
        default: break;
        }
    }
    // One house when a slot is left, then a random 0 to min(slotsLeft, 3) − 1 more. Example: 3
    // slots left after the first house gives k = 3 and 0-2 more houses.
    if (slotsLeft >= 1) house();
    // A town with no slot left for more houses draws nothing for them.
    const int k = std::min(slotsLeft, 3);
    if (k > 0) {
        const int r = Rand() % k;
        for (int i = 0; i < r; ++i) house();
    }
    // Each slot still free gets a random filler, picture 9-12.
    for (int s = 0; s < slotCount; ++s) {
        if (slotFree[s]) build(s, base + kFillerOffset + Rand() % 4);
    }
}

// Marks the streets the entrance reaches, empties all other streets, then turns the marks back
// into streets. If the entrance is not a street cell the flood does nothing and every street is
// emptied.
void DropUnreachableTownCells(int town) {
    Map m = Open(town);
    if (!m.Valid()) return;
    Flood(m, m.rec->entranceX, m.rec->entranceY, TCELL_STREET, TCELL_MARK);
    for (TownCell& c : *m.cells)
        if (c.code == TCELL_STREET) c.code = TCELL_EMPTY;
    for (TownCell& c : *m.cells)
        if (c.code == TCELL_MARK) c.code = TCELL_STREET;
}

// When the map has no street square, the dungeon's coordinates stay as they were.
void PlaceDungeonInTown(int town) {
    Map m = Open(town);
    DungeonRecord* d = GetDungeonRecord(gWorldPlan.inTownDungeon);
    if (!m.Valid() || !d) return;
    int x, y;
    if (!DrawStreetSquare(m, &x, &y)) return;
    d->x = x;
    d->y = y;
    m.At(x, y).code = TCELL_DUNGEON_ENTRANCE;
}

// Word 6 holds the INN2 bit as masked from the flags (that bit's value or 0), not 0/1.
void ResetTownState1(int town) {
    SetWord(town, 4, 0);
    SetWord(town, 5, 0);
    SetWord(town, 6, Flags(town) & FACILITY_INN2);
}

void ResetTownState2(int town) {
    SetWord(town, 7, 0);
    SetWord(town, 9, 3);
    SetWord(town, 10, 0);
    SetWord(town, 11, 0);
    SetWord(town, 12, 0);
}

void ResetTownState3(int town) {
    SetWord(town, 13, 0);
    SetWord(town, kTownStoreWord, Flags(town) & FACILITY_STORE2);
}

void ResetTownState4(int town) { SetWord(town, 16, 0); }
void ResetTownState5(int town) { SetWord(town, 18, 0); }
void ResetTownState6(int town) { SetWord(town, 20, 0); }

void ResetAllTownsState2() {
    for (int t = 0; t < static_cast<int>(gWorld.towns.size()); ++t) ResetTownState2(t);
}

// Copies each cell's code into both tile fields, in every town.
void TileAllTownMaps() {
    for (std::vector<TownCell>& cells : gWorld.townCells)
        for (TownCell& c : cells) {
            c.tile1 = c.code;
            c.tile2 = c.code;
        }
}

int GetTownCell(int town, int x, int y) { return ReadTownCellSafe(town, x, y); }

int ReadTownCellSafe(int town, int x, int y) {
    const Map m = Open(town);
    return m.Valid() ? m.Code(x, y) : TCELL_EMPTY;
}

// Returns the previous code, or TCELL_EMPTY when off the map or invalid, which reads the same as
// an empty cell.
int SwapTownCell(int code, int town, int x, int y) {
    Map m = Open(town);
    if (!m.Valid() || !m.Inside(x, y)) return TCELL_EMPTY;
    const int old = m.At(x, y).code;
    m.At(x, y).code = code;
    return old;
}

void SetTownCellItemFound(int town, int x, int y) { SwapTownCell(TCELL_ITEM_FOUND, town, x, y); }
void SetTownCellItemTaken(int town, int x, int y) { SwapTownCell(TCELL_ITEM_TAKEN, town, x, y); }
void SetTownCellDungeonEntranceUsed(int town, int x, int y) {
    SwapTownCell(TCELL_DUNGEON_ENTRANCE_USED, town, x, y);
}

namespace {
// 1 when the cell holds code; off-map or invalid maps read as TCELL_EMPTY.
int Is(int code, int town, int x, int y) { return ReadTownCellSafe(town, x, y) == code ? 1 : 0; }
}  // namespace

int IsTownCellEmpty(int town, int x, int y) { return Is(TCELL_EMPTY, town, x, y); }
int IsTownCell2(int town, int x, int y) { return Is(TCELL_DOOR, town, x, y); }
int IsTownCell4(int town, int x, int y) { return Is(TCELL_CASTLE_GATE, town, x, y); }
int IsTownCell8(int town, int x, int y) { return Is(TCELL_CASTLE_DOOR, town, x, y); }
int IsTownCellItem(int town, int x, int y) { return Is(TCELL_ITEM, town, x, y); }
int IsTownCellItemFound(int town, int x, int y) { return Is(TCELL_ITEM_FOUND, town, x, y); }
int IsTownCellItemTaken(int town, int x, int y) { return Is(TCELL_ITEM_TAKEN, town, x, y); }
int IsTownCellDungeonEntrance(int town, int x, int y) { return Is(TCELL_DUNGEON_ENTRANCE, town, x, y); }
int IsTownCellDungeonEntranceUsed(int town, int x, int y) { return Is(TCELL_DUNGEON_ENTRANCE_USED, town, x, y); }

void FloodReplaceTownCells(int town, int x, int y, int from, int to) {
    Map m = Open(town);
    if (m.Valid()) Flood(m, x, y, from, to);
}

void ReplaceTownCellCode(int town, int from, int to) {
    Map m = Open(town);
    if (!m.Valid()) return;
    for (TownCell& c : *m.cells)
        if (c.code == from) c.code = to;
}

int IsTownSpaceFree3x3(int town, int x, int y, int code) {
    const Map m = Open(town);
    return m.Valid() && Free3x3(m, x, y, code) ? 1 : 0;
}

// 1 with the centre marked TCELL_ITEM; 0 leaves x and y unwritten.
int PlaceTownItemSpot(int town, int* x, int* y) {
    Map m = Open(town);
    if (!m.Valid() || !DrawStreetSquare(m, x, y)) return 0;
    m.At(*x, *y).code = TCELL_ITEM;
    return 1;
}

// nullptr for a missing record and for types 3-6; otherwise the land name at the town's world
// position.
const char* GetTownEntranceLandName(int town) {
    const TownRecord* t = GetTownRecord(town);
    if (!t || (t->type >= 3 && t->type <= 6)) return nullptr;
    return WorldLandNameAt(t->x, t->y);
}
