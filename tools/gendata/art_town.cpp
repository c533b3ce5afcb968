// Towns: the background pieces of every town map, painted from the street
// layouts (paved streets, gardens, the castle of the castle towns), the
// buildings of the 60 building pictures with their roofs, walls, doors and
// a sign per facility kind, by day and night and in ruins, the open doors,
// and the rooms of the facilities.
#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "battle/battle_grid.h"
#include "gendata/cell_art.h"
#include "town/tavern.h"
#include "worldgen/town_pictures.h"
#include "worldgen/town_tables.h"

namespace {

using namespace art;

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

struct Piece {
    int layout, variant, night, changed, piece;
};
struct Building {
    int id, night, changed;
    bool door;
};

// Which town picture each TOWN cell is, from the game's own tables.
struct TownIndex {
    std::map<int, Piece> pieces;
    std::map<int, Building> buildings;
    TownIndex() {
        for (int layout : {23, 13, 22})
            for (int changed = 0; changed < 2; ++changed)
                for (int night = 0; night < 2; ++night)
                    for (int variant = 0; variant < kTownVariantCount; ++variant) {
                        const int b = TownBackgroundCell(layout, variant, night, changed);
                        if (b == kTownNoPicture) continue;
                        for (int p = 0; p < TownBackgroundPieceCount(layout); ++p)
                            pieces.emplace(b - p, Piece{layout, variant, night, changed, p});
                    }
        for (int changed = 0; changed < 2; ++changed)
            for (int night = 0; night < 2; ++night)
                for (int id = 0; id < kTownPictureCount; ++id) {
                    const int b = TownBuildingCell(id, night, changed);
                    if (b != kTownNoPicture) buildings.emplace(b, Building{id, night, changed, false});
                    const int d = TownDoorCell(id, night, changed);
                    if (d != kTownNoPicture) buildings.emplace(d, Building{id, night, changed, true});
                }
    }
};

const TownIndex& Index() {
    static const TownIndex index;
    return index;
}

// The look of a town by its state: day, night, in ruins, a fairy town.
struct TownTone {
    bool night, ruined, fairy;
    Rgb operator()(Rgb c) const {
        if (ruined) c = Mix(c, Rgb{110, 96, 80}, 40);
        if (fairy) c = Mix(c, Rgb{120, 200, 140}, 12);
        if (night) c = Shade(Mix(c, Rgb{30, 40, 110}, 38), 58);
        return c;
    }
};

const Rgb kGrassT{112, 170, 84}, kStreet{190, 174, 142}, kKerb{150, 136, 110}, kCobble{168, 152, 122};
const Rgb kHedge{54, 110, 58}, kWallStone{206, 200, 186};

void TownTree(Painter& p, const TownTone& t, int cx, int cy, int r) {
    p.Fill(cx - 2, cy + r - 3, cx + 2, cy + r + 6, t(Rgb{100, 66, 36}));
    p.Disc(cx, cy, r, t(t.ruined ? Rgb{90, 76, 50} : Rgb{40, 100, 50}));
    p.Disc(cx - 2, cy - 2, r - 3, t(t.ruined ? Rgb{120, 100, 66} : Rgb{70, 140, 70}));
}

// One map cell of a town's ground at (x, y) of the piece.
void GroundCell(Painter& p, const TownTone& t, int code, bool slot, int x, int y, uint32_t seed,
                const std::vector<uint8_t>& map, const std::vector<uint8_t>& slots, int mw, int mh, int cx, int cy) {
    auto street = [&](int mx, int my) {
        if (mx < 0 || my < 0 || mx >= mw || my >= mh) return false;
        return map[size_t(my) * mw + mx] != 0 || slots[size_t(my) * mw + mx] != 0;
    };
    if (code != 0 || slot) {
        p.Fill(x, y, x + 48, y + 48, t(kStreet));
        // A kerb where a street meets a garden.
        if (!slot) {
            if (!street(cx, cy - 1)) p.Fill(x, y, x + 48, y + 2, t(kKerb));
            if (!street(cx, cy + 1)) p.Fill(x, y + 46, x + 48, y + 48, t(kKerb));
            if (!street(cx - 1, cy)) p.Fill(x, y, x + 2, y + 48, t(kKerb));
            if (!street(cx + 1, cy)) p.Fill(x + 46, y, x + 48, y + 48, t(kKerb));
        }
        for (int i = 0; i < 3; ++i) {
            const uint32_t h = Hash(seed, static_cast<uint32_t>(i), 11);
            const int u = x + 6 + static_cast<int>(h % 34), v = y + 6 + static_cast<int>((h >> 8) % 34);
            p.HLine(u, u + 4, v, t(kCobble));
        }
        if (t.ruined && seed % 5 == 0) p.Ellipse(x + 24, y + 30, 8, 4, t(Rgb{120, 110, 100}));
        if (t.night && !slot && seed % 11 == 0) {  // a street lamp
            p.Fill(x + 22, y + 10, x + 25, y + 34, Rgb{40, 40, 50});
            p.Disc(x + 23, y + 9, 4, Rgb{255, 220, 120});
        }
        return;
    }
    p.Fill(x, y, x + 48, y + 48, t(t.ruined ? Rgb{140, 130, 90} : kGrassT));
    const int kind = static_cast<int>(seed % 10);
    if (kind < 3) {
        TownTree(p, t, x + 24, y + 20, 14);
    } else if (kind < 5) {
        p.Ellipse(x + 24, y + 30, 12, 8, t(t.ruined ? Rgb{110, 96, 64} : Rgb{60, 130, 60}));
    } else if (kind < 7 && !t.ruined) {
        const Rgb flower = t.fairy ? Rgb{240, 140, 220} : Rgb{250, 230, 110};
        for (int i = 0; i < 4; ++i) {
            const uint32_t h = Hash(seed, static_cast<uint32_t>(i), 13);
            p.Fill(x + 6 + static_cast<int>(h % 34), y + 6 + static_cast<int>((h >> 8) % 34), x + 8 + static_cast<int>(h % 34), y + 8 + static_cast<int>((h >> 8) % 34), t(flower));
        }
    } else {
        const int u = x + 10 + static_cast<int>(seed % 24), v = y + 12 + static_cast<int>((seed >> 8) % 24);
        p.Dot(u, v, t(Rgb{80, 140, 60}));
        p.Dot(u + 2, v, t(Rgb{80, 140, 60}));
        p.Dot(u + 1, v - 1, t(Rgb{80, 140, 60}));
    }
}

// The castle of the castle towns, in slot 1's footprint (6 x 7 cells at
// (x, y) of the piece): a keep over a courtyard path to its door.
void Castle(Painter& p, const TownTone& t, int x, int y, bool fairy) {
    const Rgb wall = t(fairy ? Rgb{180, 210, 170} : kWallStone), dark = t(Shade(fairy ? Rgb{180, 210, 170} : kWallStone, 70));
    const Rgb roof = t(fairy ? Rgb{90, 170, 90} : Rgb{60, 80, 170});
    // Keep: rows 1-2, towers at both ends.
    p.Fill(x + 48, y + 40, x + 288, y + 168, dark);
    p.Fill(x + 52, y + 44, x + 284, y + 164, wall);
    for (int tx : {48, 236}) {
        p.Fill(x + tx, y + 8, x + tx + 52, y + 168, dark);
        p.Fill(x + tx + 4, y + 12, x + tx + 48, y + 164, wall);
        p.Triangle({x + tx - 4, y + 14}, {x + tx + 56, y + 14}, {x + tx + 26, y - 30}, roof);
    }
    p.Triangle({x + 110, y + 46}, {x + 226, y + 46}, {x + 168, y + 4}, roof);
    for (int wx = 116; wx < 220; wx += 26) p.Fill(x + wx, y + 70, x + wx + 10, y + 90, t(Rgb{60, 60, 90}));
    // The door above the courtyard path (column 3, row 3).
    p.RoundRect(x + 150, y + 120, x + 186, y + 168, 12, t(Rgb{90, 56, 30}));
    p.VLine(x + 168, y + 124, y + 168, t(Rgb{60, 36, 20}));
    // The wings beside the path, rows 3-5.
    p.Fill(x + 48, y + 168, x + 144, y + 288, dark);
    p.Fill(x + 52, y + 172, x + 140, y + 284, wall);
    p.Fill(x + 192, y + 168, x + 288, y + 288, dark);
    p.Fill(x + 196, y + 172, x + 284, y + 284, wall);
    for (int bx : {48, 192})
        for (int i = 0; i < 6; ++i) p.Fill(x + bx + 4 + 16 * i, y + 164, x + bx + 12 + 16 * i, y + 172, dark);
    // Banners.
    p.Fill(x + 96, y + 190, x + 112, y + 240, t(Rgb{180, 30, 40}));
    p.Fill(x + 224, y + 190, x + 240, y + 240, t(Rgb{180, 30, 40}));
}

void Background(Painter& p, const Piece& piece, int cell) {
    int tx = 0, ty = 0;
    TownBackgroundPiecePosition(piece.layout, piece.piece, &tx, &ty);
    const TownLayoutSize size = TownLayoutSizeOf(piece.layout);
    const auto span = TownStreetLayout(piece.layout, piece.variant);
    const std::vector<uint8_t> map(span.begin(), span.end());
    const bool fairy = piece.variant >= 9;
    const TownTone t{piece.night != 0, piece.changed != 0, fairy};
    // The slots' footprints are paved: buildings stand on them.
    std::vector<uint8_t> slotCell(map.size(), 0);
    for (int s = 0; s < size.slots; ++s) {
        if (IsCastleVariant(piece.variant) && s == kCastleSlot) continue;
        for (int index : TownBuildingSlot(piece.layout, s))
            if (index >= 0 && index < static_cast<int>(map.size())) slotCell[index] = 1;
    }
    p.Fill(0, 0, p.w, p.h, t(kHedge));
    for (int cy = 0; cy < size.height; ++cy)
        for (int cx = 0; cx < size.width; ++cx) {
            const int x = 48 * cx + 8 - tx, y = 48 * cy + 32 - ty;
            if (x >= p.w || y >= p.h || x + 48 <= 0 || y + 48 <= 0) continue;
            const size_t i = size_t(cy) * size.width + cx;
            GroundCell(p, t, map[i], slotCell[i] != 0, x, y, Hash(static_cast<uint32_t>(i), static_cast<uint32_t>(piece.variant), 2586),
                       map, slotCell, size.width, size.height, cx, cy);
        }
    if (IsCastleVariant(piece.variant)) {
        int sx = 0, sy = 0;
        TownSlotCorner(piece.layout, kCastleSlot, &sx, &sy);
        Castle(p, t, 48 * sx + 8 - tx, 48 * sy + 32 - ty, fairy);
    }
    (void)cell;
}

// ---------------------------------------------------------------------------
// Buildings: 6 x 7 cells of the picture, body cells drawn as roof where the
// body goes on below them and as the front wall at the bottom of each
// column; the door on the door cell.

enum class Facility { Inn, Store, Tavern, Magic, Temple, Filler, House };
Facility FacilityOf(int id) {
    const int k = id % 15;
    if (k <= 1) return Facility::Inn;
    if (k <= 3) return Facility::Store;
    if (k <= 5) return Facility::Tavern;
    if (k <= 7) return Facility::Magic;
    if (k == 8) return Facility::Temple;
    if (k <= 12) return Facility::Filler;
    return Facility::House;
}

struct BuildingStyle {
    Rgb wall, wallDark, roof, trim;
};
BuildingStyle StyleOf(int id) {
    const int group = id / 15;
    const Facility f = FacilityOf(id);
    BuildingStyle s;
    switch (group) {
    case 0: s = {{220, 214, 198}, {160, 152, 140}, {66, 96, 176}, {120, 110, 100}}; break;
    case 1: s = {{232, 218, 180}, {150, 104, 60}, {186, 64, 48}, {110, 70, 36}}; break;
    case 2: s = {{178, 96, 72}, {120, 60, 44}, {80, 120, 80}, {90, 70, 60}}; break;
    default: s = {{168, 124, 80}, {110, 78, 46}, {80, 160, 80}, {90, 60, 30}}; break;
    }
    if (f == Facility::Magic) s.roof = Rgb{120, 70, 170};
    if (f == Facility::Temple) s.wall = Rgb{236, 234, 226}, s.roof = Rgb{170, 170, 186};
    if (f == Facility::Tavern) s.roof = Mix(s.roof, Rgb{130, 80, 40}, 40);
    return s;
}

void Window(Painter& p, const TownTone& t, int x, int y, bool lit) {
    p.Fill(x - 1, y - 1, x + 11, y + 15, t(Rgb{90, 70, 50}));
    p.Fill(x, y, x + 10, y + 14, lit ? Rgb{255, 214, 110} : t(Rgb{90, 130, 180}));
    p.Fill(x + 4, y, x + 6, y + 14, t(Rgb{90, 70, 50}));
}

void Sign(Painter& p, const TownTone& t, Facility f, int x, int y) {
    Symbol symbol = Symbol::Bed;
    switch (f) {
    case Facility::Inn: symbol = Symbol::Bed; break;
    case Facility::Store: symbol = Symbol::Bag; break;
    case Facility::Tavern: symbol = Symbol::Mug; break;
    case Facility::Magic: symbol = Symbol::Star; break;
    case Facility::Temple: symbol = Symbol::Holy; break;
    default: return;
    }
    p.Fill(x + 2, y - 6, x + 26, y - 4, t(Rgb{70, 50, 30}));
    p.Fill(x + 6, y - 4, x + 7, y, t(Rgb{70, 50, 30}));
    p.Fill(x + 21, y - 4, x + 22, y, t(Rgb{70, 50, 30}));
    p.Fill(x, y, x + 28, y + 26, t(Rgb{80, 50, 26}));
    p.Fill(x + 2, y + 2, x + 26, y + 24, t(Rgb{236, 214, 160}));
    DrawSymbol(p, symbol, x + 4, y + 3, 20, t.night ? 60 : 100);
}

void BuildingPicture(Painter& p, const Building& b) {
    const auto codes = TownBuildingPicture(b.id);
    auto body = [&](int cx, int cy) {
        if (cx < 0 || cy < 0 || cx >= kTownPictureWidth || cy >= kTownPictureHeight) return false;
        return codes[size_t(cy) * kTownPictureWidth + cx] != 1;
    };
    const BuildingStyle s = StyleOf(b.id);
    const Facility f = FacilityOf(b.id);
    const TownTone t{b.night != 0, b.changed != 0, b.id >= 45};
    const bool ruined = b.changed != 0;
    int doorX = -1, doorY = -1;
    for (int cy = 0; cy < kTownPictureHeight; ++cy)
        for (int cx = 0; cx < kTownPictureWidth; ++cx) {
            if (!body(cx, cy)) continue;
            const int x = 48 * cx, y = 48 * cy;
            const bool wall = !body(cx, cy + 1);
            if (codes[size_t(cy) * kTownPictureWidth + cx] == 2) doorX = x, doorY = y;
            if (wall) {
                p.Fill(x, y, x + 48, y + 48, t(s.wall));
                if (b.id / 15 == 1) {  // timber frames
                    p.Fill(x, y, x + 3, y + 48, t(s.trim));
                    p.Fill(x, y + 22, x + 48, y + 25, t(s.trim));
                } else if (b.id / 15 == 2) {  // bricks
                    for (int by = y + 6; by < y + 48; by += 8) p.HLine(x, x + 48, by, t(s.wallDark));
                }
                p.Fill(x, y + 44, x + 48, y + 48, t(s.wallDark));
                if (ruined) {
                    p.Line(x + 8, y + 4, x + 20, y + 30, t(Rgb{60, 50, 44}), 2);
                } else {
                    Window(p, t, x + 8, y + 12, b.night != 0);
                    Window(p, t, x + 30, y + 12, b.night != 0 && (cx + cy) % 2 == 0);
                }
            } else {
                // Roof: rows of tiles, a ridge on top, dark eaves at the wall.
                p.Fill(x, y, x + 48, y + 48, t(s.roof));
                for (int ry = y + 6; ry < y + 48; ry += 8) p.HLine(x, x + 48, ry, t(Shade(s.roof, 75)));
                if (!body(cx, cy - 1)) p.Fill(x, y, x + 48, y + 6, t(Shade(s.roof, 130)));
                if (body(cx, cy + 1) && !body(cx, cy + 2)) p.Fill(x, y + 42, x + 48, y + 48, t(Shade(s.roof, 55)));
                if (ruined && (cx * 7 + cy * 3) % 4 == 0) {
                    p.Ellipse(x + 24, y + 24, 14, 10, t(Rgb{40, 30, 30}));
                    p.Line(x + 12, y + 20, x + 36, y + 30, t(Rgb{90, 60, 40}), 2);
                }
            }
            if (!body(cx - 1, cy)) p.Fill(x, y, x + 2, y + 48, t(Shade(wall ? s.wallDark : s.roof, 60)));
            if (!body(cx + 1, cy)) p.Fill(x + 46, y, x + 48, y + 48, t(Shade(wall ? s.wallDark : s.roof, 60)));
        }
    // The door, a sign beside it, the features of each kind.
    if (doorX >= 0) {
        p.RoundRect(doorX + 12, doorY + 8, doorX + 36, doorY + 48, 10, t(Rgb{60, 36, 20}));
        p.RoundRect(doorX + 14, doorY + 10, doorX + 34, doorY + 46, 9, t(ruined ? Rgb{70, 50, 36} : Rgb{130, 82, 40}));
        p.VLine(doorX + 24, doorY + 12, doorY + 46, t(Rgb{90, 56, 30}));
        p.Fill(doorX + 27, doorY + 28, doorX + 29, doorY + 31, t(Rgb{236, 196, 72}));
        if (!ruined) {
            const int sx = body(doorX / 48 + 1, doorY / 48) ? doorX + 38 : doorX - 30;
            Sign(p, t, f, std::clamp(sx, 0, p.w - 28), doorY - 6);
        }
    }
    // The roof's top: a spire on the temple, a star on the magic house.
    int topX = -1, topY = 99;
    for (int cy = 0; cy < kTownPictureHeight && topY == 99; ++cy)
        for (int cx = 0; cx < kTownPictureWidth; ++cx)
            if (body(cx, cy)) {
                topX = cx, topY = cy;
                break;
            }
    if (topX >= 0 && !ruined) {
        int right = topX;
        while (body(right + 1, topY)) ++right;
        const int mid = (48 * topX + 48 * (right + 1)) / 2, y = 48 * topY;
        if (f == Facility::Temple) {
            p.Fill(mid - 8, y - 2, mid + 8, y + 30, t(s.wall));
            p.Triangle({mid - 12, y + 2}, {mid + 12, y + 2}, {mid, y - 40 < 0 ? 0 : y - 30}, t(s.roof));
            DrawSymbol(p, Symbol::Holy, mid - 8, y + 6, 16, 100);
        } else if (f == Facility::Magic) {
            DrawSymbol(p, Symbol::Star, mid - 10, y + 8, 20, 100);
        } else if (f == Facility::Tavern) {
            p.Fill(mid + 20, y, mid + 30, y + 20, t(Rgb{120, 100, 90}));  // a chimney
        }
    }
    if (f == Facility::Tavern && doorX >= 0 && doorY + 48 < p.h) {  // barrels by the door
        for (int i = 0; i < 2; ++i) {
            const int bx = doorX + (i ? 40 : -4), by = doorY + 28;
            p.RoundRect(bx, by, bx + 14, by + 18, 4, t(Rgb{140, 90, 44}));
            p.HLine(bx, bx + 14, by + 5, t(Rgb{80, 80, 90}));
            p.HLine(bx, bx + 14, by + 12, t(Rgb{80, 80, 90}));
        }
    }
    p.Outline(0, 0, p.w, p.h, Rgb{30, 24, 24});
}

// The open door shown while the party walks into a facility: 48 x 96, its
// lower cell the doorway (the cell above is the building's roof and stays).
void OpenDoor(Painter& p, const Building& b) {
    const TownTone t{b.night != 0, b.changed != 0, b.id >= 45};
    p.RoundRect(10, 54, 38, 96, 10, t(Rgb{60, 36, 20}));
    p.RoundRect(12, 56, 36, 94, 9, b.changed ? Rgb{40, 30, 30} : Rgb{255, 214, 130});
    p.Fill(12, 80, 36, 94, b.changed ? Rgb{30, 24, 24} : Rgb{230, 170, 90});
    p.Polygon({{12, 60}, {4, 56}, {4, 96}, {12, 94}}, t(Rgb{130, 82, 40}));
}

// ---------------------------------------------------------------------------
// Facility rooms, 1024 x 424.

struct Room {
    Rgb wall, floor;
};

void Shelf(Painter& p, int x, int y, int w, int rows, uint32_t seed) {
    for (int r = 0; r < rows; ++r) {
        const int sy = y + r * 40;
        p.Fill(x, sy + 30, x + w, sy + 36, Rgb{110, 70, 36});
        for (int i = 0; i * 18 + 10 < w; ++i) {
            const uint32_t h = Hash(seed, static_cast<uint32_t>(r * 40 + i));
            const Rgb c = Rgb{static_cast<uint8_t>(90 + h % 150), static_cast<uint8_t>(60 + (h >> 8) % 150), static_cast<uint8_t>(60 + (h >> 16) % 170)};
            if (h % 3 == 0) p.Fill(x + 6 + i * 18, sy + 8, x + 16 + i * 18, sy + 30, c);
            else p.Disc(x + 11 + i * 18, sy + 22, 6, c), p.Fill(x + 9 + i * 18, sy + 10, x + 13 + i * 18, sy + 16, c);
        }
    }
    p.Fill(x - 4, y, x, y + rows * 40, Rgb{90, 56, 30});
    p.Fill(x + w, y, x + w + 4, y + rows * 40, Rgb{90, 56, 30});
}

void Counter(Painter& p, int x0, int x1, int y, Rgb wood) {
    p.Fill(x0, y, x1, y + 12, Shade(wood, 120));
    p.Fill(x0, y + 12, x1, y + 80, wood);
    for (int x = x0 + 30; x < x1; x += 60) p.Fill(x, y + 16, x + 2, y + 76, Shade(wood, 70));
}

constexpr int kRoomTop = 32;  // the room picture stands at (0, 32)

void Board(Painter& p, int x0, int y0, int x1, int y1) {
    p.RoundRect(x0, y0, x1, y1, 5, kInk);
    p.RoundRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 4, Rgb{104, 78, 44});
    p.RoundRect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, 3, Rgb{30, 24, 22});
}

// The board of the room's title, printed on the room from 512 - 4 x its
// bytes at y 60 (up to eight bytes, 11 pixels a byte at most): the title
// comes and goes with the room. The buttons bring their own boards.
void TitleBoard(Painter& p) { Board(p, 512 - 48, 60 - kRoomTop - 6, 512 - 32 + 11 * 8 + 16, 60 - kRoomTop + 22); }

// Where a figure standing on a facility's floor cell has its feet, on the
// room picture: the figures stand 96 pixels above the battle grid's cells,
// the lowest row of their pictures 10 pixels below their anchor.
Point FloorFeet(int cell) {
    const ScreenPoint m = CellMarkerPoint(cell);
    return {m.x, m.y - 86 - kRoomTop};
}

// The tavern: its floor reaches back to the door (where newcomers come in),
// the adventurers stand at the tables of the middle, the party at the
// front, and the counter, the barrels and the shelves stand where nobody
// does. A table stands between two places of a row, never right in front of
// a place (a figure is drawn over the room and could not stand behind it).
void TavernRoom(Painter& p, const Room& r, uint32_t seed) {
    const Point door = FloorFeet(kTavernDoorCell);
    const int floorTop = door.y - 8;
    p.Fill(0, 0, p.w, floorTop, r.wall);
    for (int x = 0; x < p.w; x += 128) p.Fill(x, 0, x + 4, floorTop, Shade(r.wall, 85));  // wall panels
    p.Fill(0, floorTop - 8, p.w, floorTop, Shade(r.wall, 70));
    p.Fill(0, floorTop, p.w, p.h, r.floor);
    for (int y = floorTop + 8, gap = 10; y < p.h; y += gap, gap += 2) p.HLine(0, p.w, y, Shade(r.floor, 80));
    // The door in the back wall, behind the door cell.
    const Rgb wood{110, 70, 36};
    p.Fill(door.x - 28, floorTop - 88, door.x + 28, floorTop, Shade(wood, 70));
    p.Fill(door.x - 24, floorTop - 84, door.x + 24, floorTop, wood);
    for (int x = door.x - 16; x < door.x + 24; x += 12) p.Fill(x, floorTop - 84, x + 1, floorTop, Shade(wood, 70));
    p.Disc(door.x + 16, floorTop - 40, 2, Rgb{236, 196, 72});
    Shelf(p, 40, 10, 500, 3, seed);
    // Barrels against the back wall, right of the door.
    const Rgb barrel{150, 96, 44};
    for (int i = 0; i < 3; ++i) {
        const int bx = door.x + 70 + (i == 2 ? 35 : 70 * i), by = i == 2 ? floorTop - 120 : floorTop - 60;
        p.RoundRect(bx, by, bx + 64, by + 60, 12, barrel);
        p.HLine(bx, bx + 64, by + 12, Rgb{80, 80, 90});
        p.HLine(bx, bx + 64, by + 46, Rgb{80, 80, 90});
    }
    // The counter along the right wall, under "酒を頼む".
    const Rgb counter{130, 80, 40};
    p.Fill(884, floorTop + 4, p.w, floorTop + 200, counter);
    p.Fill(872, floorTop + 4, 890, floorTop + 200, Shade(counter, 125));
    for (int y = floorTop + 30; y < floorTop + 200; y += 40) p.Fill(896, y, p.w, y + 2, Shade(counter, 70));
    for (int i = 0; i < 4; ++i) {
        const int y = floorTop + 20 + 44 * i;
        p.Fill(874, y - 14, 886, y, Rgb{220, 180, 90});
        p.Fill(874, y - 18, 886, y - 13, Rgb{250, 250, 236});
    }
    // The tables.
    auto isPlace = [](int row, int column) {
        for (const int c : kTavernTablePlaces)
            if (c / 16 == row && c % 16 == column) return true;
        return false;
    };
    for (const int a : kTavernTablePlaces)
        for (const int b : kTavernTablePlaces) {
            if (b / 16 != a / 16 || b % 16 != a % 16 + 2) continue;
            const int row = a / 16, column = a % 16 + 1;
            if (isPlace(row - 1, column) || isPlace(row, column)) continue;
            const Point t = FloorFeet(row * 16 + column);
            p.Fill(t.x - 3, t.y - 16, t.x + 3, t.y, Shade(wood, 80));
            p.Ellipse(t.x, t.y, 10, 3, Shade(wood, 60));
            p.Ellipse(t.x, t.y - 18, 24, 8, Shade(wood, 60));
            p.Ellipse(t.x, t.y - 19, 22, 7, Rgb{160, 104, 56});
            p.Fill(t.x - 8, t.y - 30, t.x - 2, t.y - 20, Rgb{220, 180, 90});
            p.Fill(t.x + 4, t.y - 28, t.x + 10, t.y - 19, Rgb{220, 180, 90});
        }
}

void Interior(Painter& p, int cell) {
    const bool fairy = In(cell, 3112, 3119);
    const bool ruined = cell == 48302 || cell == 48304 || cell == 48305;
    Room r{{176, 146, 110}, {140, 100, 60}};
    if (cell == 3108 || cell == 3119 || cell == 48302) r = {{190, 186, 176}, {150, 146, 140}};  // temples
    if (In(cell, 3109, 3112)) r = {{200, 190, 170}, {160, 150, 140}};                               // castles
    if (cell == 3107 || cell == 3118) r = {{90, 70, 120}, {90, 70, 60}};                           // magic
    if (fairy) r.wall = Mix(r.wall, Rgb{130, 190, 120}, 40);
    if (ruined) r.wall = Shade(r.wall, 60), r.floor = Shade(r.floor, 60);
    p.Fill(0, 0, p.w, 300, r.wall);
    p.Fill(0, 290, p.w, 300, Shade(r.wall, 70));
    p.Fill(0, 300, p.w, p.h, r.floor);
    for (int y = 312; y < p.h; y += 24) p.HLine(0, p.w, y, Shade(r.floor, 80));
    for (int x = 0; x < p.w; x += 128) p.Fill(x, 0, x + 4, 290, Shade(r.wall, 85));  // wall panels
    const uint32_t seed = static_cast<uint32_t>(cell);
    auto window = [&](int x, int y) {
        p.Fill(x - 4, y - 4, x + 84, y + 104, Shade(r.wall, 60));
        p.Fill(x, y, x + 80, y + 100, ruined ? Rgb{40, 40, 50} : Rgb{150, 200, 240});
        p.Fill(x + 38, y, x + 42, y + 100, Shade(r.wall, 60));
        p.Fill(x, y + 48, x + 80, y + 52, Shade(r.wall, 60));
    };
    switch (cell) {
    case 3102: case 3103: case 3113: case 3114: case 48305:  // inns
        window(440, 60);
        for (int i = 0; i < 2; ++i) {
            const int bx = 60 + 200 * i;
            p.Fill(bx, 250, bx + 150, 330, Rgb{120, 80, 40});
            p.Fill(bx + 6, 240, bx + 144, 300, Rgb{240, 236, 220});
            p.Fill(bx + 40, 246, bx + 144, 300, ruined ? Rgb{100, 60, 60} : Rgb{180, 50, 50});
            p.Fill(bx, 200, bx + 12, 330, Rgb{100, 64, 30});
        }
        Counter(p, 640, 980, 260, Rgb{150, 100, 50});
        p.Disc(800, 256, 6, Rgb{236, 196, 72});
        break;
    case 3104: case 3105: case 3115: case 3116:  // stores
        Shelf(p, 60, 40, 400, 5, seed);
        Shelf(p, 560, 40, 400, 5, seed + 1);
        Counter(p, 200, 820, 300, Rgb{160, 110, 60});
        p.Fill(300, 280, 340, 300, Rgb{236, 196, 72});
        break;
    case 3106: case 3117:  // taverns
        TavernRoom(p, r, seed);
        break;
    case 3107: case 3118:  // magic houses
        Shelf(p, 40, 30, 300, 6, seed);
        Shelf(p, 680, 30, 300, 6, seed + 2);
        // The crystal ball's table stands right of where the cures list
        // the members (up to x 790).
        p.Fill(820, 300, 960, 320, Rgb{80, 50, 30});
        p.Fill(834, 320, 850, 400, Rgb{80, 50, 30}), p.Fill(930, 320, 946, 400, Rgb{80, 50, 30});
        p.Disc(890, 272, 28, Rgb{140, 120, 220});
        p.Disc(880, 262, 10, Rgb{220, 210, 255});
        for (int i = 0; i < 12; ++i) {
            const uint32_t h = Hash(seed, static_cast<uint32_t>(i), 5);
            p.Dot(360 + static_cast<int>(h % 300), 20 + static_cast<int>((h >> 8) % 160), Rgb{255, 240, 160});
        }
        break;
    case 3108: case 3119: case 48302: {  // temples
        // The altar stands in an apse right of x 824: the windows over a
        // facility (the keeper's words, an event's narration and a speaker's
        // words with its card, x 264 to 822) never hide its cross and
        // candles.
        for (const int x : {60, 250, 700}) {
            p.Fill(x, 20, x + 40, 300, Shade(r.wall, 110));
            p.Fill(x - 8, 20, x + 48, 36, Shade(r.wall, 90));
        }
        p.Fill(824, 0, p.w, 300, Shade(r.wall, 92));  // the apse
        p.Fill(824, 0, 830, 300, Shade(r.wall, 80));
        const Rgb glass[4] = {{200, 60, 60}, {60, 120, 220}, {240, 200, 60}, {60, 170, 90}};
        // The glass stands below the clock of the top bar (to y 32 of the room).
        for (int i = 0; i < 4; ++i) p.Fill(880 + 40 * (i % 2), 44 + 60 * (i / 2), 920 + 40 * (i % 2), 104 + 60 * (i / 2), ruined ? Rgb{50, 50, 60} : glass[i]);
        p.Frame(876, 40, 964, 168, Rgb{90, 90, 100});
        p.Fill(846, 254, 1000, 300, Rgb{230, 226, 216});
        p.Fill(838, 244, 1008, 258, Rgb{200, 170, 90});
        for (int i = 0; i < 2; ++i) {
            p.Fill(852 + 130 * i, 214, 862 + 130 * i, 244, Rgb{250, 246, 230});
            p.Disc(857 + 130 * i, 210, 4, Rgb{255, 200, 80});
        }
        DrawSymbol(p, Symbol::Holy, 888, 180, 64, 100);
        break;
    }
    case 3109: case 3110: case 3112: {  // castle halls
        p.Polygon({{440, 300}, {584, 300}, {680, 424}, {344, 424}}, Rgb{170, 30, 40});
        for (int i = 0; i < 2; ++i) {
            p.Fill(200 + 560 * i, 20, 250 + 560 * i, 300, Shade(r.wall, 110));
            p.Fill(140 + 680 * i, 40, 200 + 680 * i, 200, fairy ? Rgb{60, 140, 70} : Rgb{160, 30, 40});
            p.Triangle({140 + 680 * i, 200}, {200 + 680 * i, 200}, {170 + 680 * i, 226}, fairy ? Rgb{60, 140, 70} : Rgb{160, 30, 40});
        }
        p.Fill(464, 150, 560, 300, Rgb{120, 30, 40});
        p.Fill(456, 140, 568, 156, Rgb{236, 196, 72});
        p.Fill(470, 230, 554, 270, Rgb{180, 40, 50});
        if (cell == 3109 || cell == 3112) DrawSymbol(p, Symbol::Star, 488, 80, 48, 100);
        break;
    }
    default: {  // private houses
        window(300, 60);
        p.Fill(640, 120, 860, 300, Rgb{120, 110, 100});
        p.Fill(680, 190, 820, 300, Rgb{40, 30, 30});
        if (!ruined) p.Ellipse(750, 280, 40, 16, Rgb{250, 150, 50}), p.Ellipse(750, 284, 24, 8, Rgb{255, 230, 120});
        p.Fill(120, 280, 360, 300, Rgb{130, 84, 40});
        p.Fill(140, 300, 156, 380, Rgb{110, 70, 36}), p.Fill(324, 300, 340, 380, Rgb{110, 70, 36});
        if (ruined) p.Line(100, 40, 260, 200, Rgb{40, 30, 30}, 3), p.Line(600, 30, 700, 120, Rgb{40, 30, 30}, 3);
        break;
    }
    }
    TitleBoard(p);
}

}  // namespace

int DrawTownArt(Painter& p, int cell, const ArtContext&) {
    if (In(cell, 3102, 3119) || In(cell, 48302, 48305)) return Interior(p, cell), 1;
    const TownIndex& index = Index();
    auto piece = index.pieces.find(cell);
    if (piece != index.pieces.end() && (In(cell, 2586, 2657) || In(cell, 2720, 2727) || In(cell, 48306, 48435))) {
        Background(p, piece->second, cell);
        return 1;
    }
    auto building = index.buildings.find(cell);
    if (building != index.buildings.end()) {
        if (building->second.door) OpenDoor(p, building->second);
        else BuildingPicture(p, building->second);
        return 1;
    }
    if (In(cell, 2658, 2897) || In(cell, 48202, 48301)) {
        // Cells no building uses: plain houses and doors, by day and night,
        // ruined in the ruined town's range.
        const bool ruined = cell >= 48207;
        const int night = cell >= 48252 ? 1 : cell < 48202 ? (cell - 2658) % 2 : 0;
        const Building spare{ruined ? 24 : 9 + cell / 2 % 4, night, ruined ? 1 : 0, p.w < 100};
        if (spare.door) OpenDoor(p, spare);
        else BuildingPicture(p, spare);
        return 1;
    }
    return 0;
}
