/*
 * Shows the current world's overland map beside a paged list of the towns, dungeons and named
 * lands the party knows. Picking an entry marks it on the map: a town or dungeon gets a blinking
 * marker on its cell, and a land gets a frame around every region that carries its name. When a
 * map item opened the screen, "決定" moves the party to the chosen town or dungeon. MapTask runs
 * these steps in order: backdrop, DrawMap, then RunList until the player goes back or moves, then
 * TearDown. MapScreen holds the sprites, the entries, the page, the selection and the key set,
 * which MakeKeys rebuilds after each selection.
 */
#include "camp/map_screen.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "field/field_state.h"
#include "field/field_view.h"
#include "field/wandering_groups.h"
#include "platform/cp932.h"
#include "platform/input_manager.h"
#include "platform/sound_manager.h"
#include "platform/sprite.h"
#include "platform/text_log.h"
#include "ui/command_buttons.h"
#include "ui/hud_bars.h"
#include "ui/menu_choice.h"
#include "ui/menu_hover.h"
#include "ui/sound_effects.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kMapMusic = 7;
constexpr int kCellMapBackdrop = 2950;
constexpr int kCellPartyMarker = 3042;
constexpr int kCellPlaceMarker = 3048;
constexpr int kCellRow = 2898;
constexpr int kCellCursor = 2909;
// RegionIconKind indexes this table. Kinds 1, 3 and 5 hold -1 and draw no icon, and DrawMap skips
// any kind outside 0–5.
constexpr int kIconCells[6] = {48185, -1, 48187, -1, 48186, -1};  // by icon kind 0, 2, 4
constexpr int kMapX = 64;
constexpr int kMapY = 80;
constexpr int kTile = 8;
// Region icons and region frames are placed on an 80-pixel grid measured from the map's top-left
// corner.
constexpr int kRegionPixels = 80;
constexpr int kMapDepth = 1000;
constexpr int kCursorDepth = 5000;
constexpr int kBackdropDepth = 6000;
// Entry n sits on page n / 15 at row n % 15.
constexpr int kPageEntries = 15;
constexpr int kRowX = 778;
constexpr int kRowY = 170;
constexpr int kRowStep = 32;
constexpr int kRowWidth = 224;
constexpr int kFrameStyle = 2;
constexpr int kLeftButton = 1;

enum EntryKind : int { ENTRY_TOWN = 1, ENTRY_DUNGEON = 2, ENTRY_LAND = 3 };
struct Entry {
    int kind;
    // Several regions can share one land name index, so selecting a land may frame several
    // regions.
    int index;  // town or dungeon index; for a land its name index
    std::string text;
};

// Slots 0, 2, 8 and 9 carry 決定, 下へ, 上へ and 戻る; the slots set to -1 have no button.
constexpr MenuLayout kLayout = {
    {{876, 714}, {-1, -1}, {778, 682}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {778, 650}, {778, 714}}};
const char* const kLabels[kMenuSlotCount] = {"決定", "", "下へ", "", "", "", "", "", "上へ", "戻る"};
constexpr PageArrowPositions kArrows = {{926, 666}, {876, 666}};

// A site that shows on the map (not hidden) in a region the party has been
// to: the map lists the places seen on the way besides those entered.
bool IsSiteSeen(int hidden, int x, int y) {
    // A hidden site never counts as seen, even in a known region.
    if (hidden != 0) return false;
    // The region index is bounds-checked because a cell can map outside the region table.
    const int region = RegionIndexAt(x, y);
    return region >= 0 && static_cast<size_t>(region) < gWorldMap.regions.size() &&
           gWorldMap.regions[static_cast<size_t>(region)].known != 0;
}

// The list holds towns first, then dungeons, then lands. Lands appear only for the field's
// command, since a land has no cell to move to.
std::vector<Entry> BuildEntries(bool fromItem) {
    std::vector<Entry> entries;
    // The special town keeps its own flag at 0 even when entered: it is never
    // listed.
    const int specialTown = SumWorldGroupCounts() - 2;
    for (int t = FirstTownOfWorld(); t <= LastTownOfWorld(); ++t) {
        const TownRecord* town = GetTownRecord(t);
        if (!town) continue;
        // A town counts as special only when it has that index and its type is between 3 and 6.
        // Such a town still shows if its campWord is set.
        const bool special = t == specialTown && town->type >= 3 && town->type <= 6;
        // A campWord that is not 0 lists the place even when its site has not been seen.
        if (town->campWord != 0 || (!special && IsSiteSeen(town->hidden, town->x, town->y)))
            entries.push_back({ENTRY_TOWN, t, std::string(TownName(t))});
    }
    for (int d = FirstDungeonOfWorld(); d <= LastDungeonOfWorld(); ++d) {
        const DungeonRecord* dungeon = GetDungeonRecord(d);
        // The world plan's in-town dungeon is never listed.
        if (!dungeon || d == gWorldPlan.inTownDungeon) continue;
        // A dungeon inside a town has no site of its own on the map.
        const bool onMap = dungeon->place == kOnWorldMap;
        if (dungeon->campWord != 0 || (onMap && IsSiteSeen(dungeon->hidden, dungeon->x, dungeon->y)))
            entries.push_back({ENTRY_DUNGEON, d, std::string(DungeonName(d))});
    }
    if (!fromItem) {
        std::vector<int> names;
        for (const RegionCell& region : gWorldMap.regions) {
            const int name = region.nameIndex;
            // Unknown regions and name indices outside the land-name table are skipped.
            if (region.known == 0 || name < 0 || name >= kLandNameCount) continue;
            // Each name is listed once, at the first known region that carries it.
            if (std::find(names.begin(), names.end(), name) != names.end()) continue;
            names.push_back(name);
            entries.push_back({ENTRY_LAND, name, std::string(Cp932FieldText(gWorldMap.rec.landNames[name], kLandNameSize))});
        }
    }
    return entries;
}

// The overland cell of a town or dungeon entry.
bool PlaceCell(const Entry& e, int* x, int* y) {
    if (e.kind == ENTRY_TOWN) {
        const TownRecord* town = GetTownRecord(e.index);
        if (!town) return false;
        *x = town->x;
        *y = town->y;
        return true;
    }
    if (e.kind == ENTRY_DUNGEON) {
        const DungeonRecord* dungeon = GetDungeonRecord(e.index);
        if (!dungeon) return false;
        *x = dungeon->x;
        *y = dungeon->y;
        return true;
    }
    return false;
}

struct MapScreen {
    bool fromItem = false;
    Sprite* backdrop = nullptr;
    Sprite* map = nullptr;
    Sprite* icons = nullptr;
    Sprite* party = nullptr;
    Sprite* place = nullptr;
    Sprite* cursor = nullptr;
    std::vector<Sprite*> frames;
    Sprite* rows[kPageEntries] = {};
    std::vector<Entry> entries;
    int page = 0;
    int selected = -1;
    char keys[kMenuKeySetSize] = "";

    int Pages() const {
        const int count = static_cast<int>(entries.size());
        // The page count rounds up: 31 entries give 2 + 1 = 3 pages, and an empty list gives 0.
        return count / kPageEntries + (count % kPageEntries ? 1 : 0);
    }

    // Builds one composite sprite from every tile of the size × size map, 8 pixels per tile, then
    // an icon layer for known regions only. It then places the party marker and creates one empty
    // frame sprite per region for Select to draw into.
    void DrawMap() {
        const int size = GetWorldMapSize();
        std::vector<CompositePart> parts;
        parts.reserve(static_cast<size_t>(size) * size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                int cell = 0;
                // A tile that WorldTileCell cannot resolve is left out of the composite.
                if (WorldTileCell(x, y, &cell)) parts.push_back({cell, kTile * x, kTile * y});
            }
        if (CreateSprite(&map)) {
            map->SetComposite(kTile * size, kTile * size, static_cast<int>(parts.size()), parts.data());
            map->SetPosition(kMapX, kMapY);
            map->SetDepth(kMapDepth);
        }
        WaitFrames(1);
        std::vector<CompositePart> iconParts;
        for (int ry = 0; ry < gWorldMap.rec.regionHeight; ++ry)
            for (int rx = 0; rx < gWorldMap.RegionsPerRow(); ++rx) {
                if (gWorldMap.Region(rx, ry).known == 0) continue;
                const int kind = RegionIconKind(rx, ry);
                if (kind < 0 || kind > 5 || kIconCells[kind] < 0) continue;
                iconParts.push_back({kIconCells[kind], rx * kRegionPixels, ry * kRegionPixels});
            }
        if (!iconParts.empty() && CreateSprite(&icons)) {
            icons->SetComposite(kTile * size, kTile * size, static_cast<int>(iconParts.size()), iconParts.data());
            icons->SetPosition(kMapX, kMapY);
            icons->SetDepth(kMapDepth);
        }
        if (CreateSprite(&party)) {
            party->Place(kCellPartyMarker, kTile * gFieldState.overlandX + 60, kTile * gFieldState.overlandY + 68,
                         kMapDepth);
            party->Animate(6, 8, 3, 0, -1);
        }
        // frames[i] matches gWorldMap.regions[i]; Select walks both by the same index.
        frames.assign(static_cast<size_t>(GetWorldRegionCount()), nullptr);
        for (Sprite*& frame : frames) {
            if (CreateSprite(&frame)) frame->SetDepth(kMapDepth);
        }
    }

    // Fills rows for the current page, reuses existing row sprites and destroys the rows past the
    // list's end. It shows each page arrow only when there is a page on that side.
    void ShowRows() {
        const int first = page * kPageEntries;
        for (int r = 0; r < kPageEntries; ++r) {
            const int n = first + r;
            if (n >= static_cast<int>(entries.size())) {
                DestroySprite(&rows[r]);
                continue;
            }
            if (!rows[r] && !CreateSprite(&rows[r])) continue;
            rows[r]->Place(kCellRow, kRowX, kRowY + kRowStep * r, kMapDepth);
            const std::string& text = entries[static_cast<size_t>(n)].text;
            if (text.empty())
                rows[r]->ClearText();
            else
                rows[r]->PrintText(0, text.c_str(), static_cast<int>(text.size()), kRowX + 38, kRowY + 6 + kRowStep * r);
            LogShownText("map", text);
        }
        // An arrow that should be off is destroyed rather than hidden, so the next call creates it
        // again.
        auto arrow = [](Sprite** s, int cell, const MenuPos& at, bool on) {
            if (!on) {
                DestroySprite(s);
                return;
            }
            if (*s || CreateSprite(s)) (*s)->Place(cell, at.x, at.y, kMapDepth);
        };
        arrow(&gMenuWidgets.arrowPrev, kCellArrowPrev, kArrows.prev, page > 0);
        arrow(&gMenuWidgets.arrowNext, kCellArrowNext, kArrows.next, page + 1 < Pages());
    }

    void MakeKeys() {
        // 9 (back) is always available. Every other key is added only when its action applies.
        std::strcpy(keys, "9");
        const bool any = !entries.empty();
        // Up and down are offered only when the list has entries and the input is not the mouse;
        // with the mouse, a row is picked by clicking.
        if (any && GetInputMode() != INPUT_MOUSE) {
            AddMenuKey(keys, 2, kMenuKeySetSize);
            AddMenuKey(keys, 8, kMenuKeySetSize);
        }
        if (page + 1 < Pages()) AddMenuKey(keys, kMenuKeyDigitNext, kMenuKeySetSize);
        if (page > 0) AddMenuKey(keys, kMenuKeyDigitPrev, kMenuKeySetSize);
        // 決定 appears only in item mode and only for a selected town or dungeon.
        if (fromItem && selected >= 0 && entries[static_cast<size_t>(selected)].kind != ENTRY_LAND)
            AddMenuKey(keys, 0, kMenuKeySetSize);
    }

    void ClearFrames() {
        for (Sprite* frame : frames)
            if (frame) frame->ClearPolygon();
    }

    // An index out of range is ignored, so an empty list never selects anything. Selecting an
    // entry on another page turns to that page first; for example, n = 17 shows page 1 with the
    // cursor on row 2.
    void Select(int n) {
        if (n < 0 || n >= static_cast<int>(entries.size())) return;
        if (n / kPageEntries != page) {
            page = n / kPageEntries;
            ShowRows();
        }
        selected = n;
        const int r = n % kPageEntries;
        const Entry& e = entries[static_cast<size_t>(n)];
        if (cursor || CreateSprite(&cursor)) {
            cursor->Place(kCellCursor, kRowX, kRowY + kRowStep * r, kCursorDepth);
            // The cursor sprite prints the entry's text again in style 6 over its row.
            if (!e.text.empty())
                cursor->PrintText(6, e.text.c_str(), static_cast<int>(e.text.size()), kRowX + 38, kRowY + 6 + kRowStep * r);
        }
        int x = 0, y = 0;
        if (PlaceCell(e, &x, &y)) {
            ClearFrames();
            if (place || CreateSprite(&place)) {
                place->Place(kCellPlaceMarker, kTile * x + 64, kTile * y + 66, kMapDepth);
                place->Animate(3, 8, 3, 0, -1);
            }
        } else {
            DestroySprite(&place);
            ClearFrames();
            // Region i sits at column i % perRow and row i / perRow. With perRow 8, i = 11 frames
            // the box at (3·80+64, 1·80+80) = (304, 160).
            const int perRow = gWorldMap.RegionsPerRow();
            for (size_t i = 0; i < gWorldMap.regions.size() && i < frames.size(); ++i) {
                if (gWorldMap.regions[i].nameIndex != e.index || !frames[i]) continue;
                const int rx = perRow > 0 ? static_cast<int>(i) % perRow : 0;
                const int ry = perRow > 0 ? static_cast<int>(i) / perRow : 0;
                const PolygonPoint box[4] = {{0, 0}, {kRegionPixels - 1, 0}, {kRegionPixels - 1, kRegionPixels - 1},
                                             {0, kRegionPixels - 1}};
                frames[i]->SetPolygon(kFrameStyle, box, 4);
                frames[i]->SetPolygonOrigin(rx * kRegionPixels + kMapX, ry * kRegionPixels + kMapY);
            }
        }
        // The keys are rebuilt because 決定 and the page keys depend on the selection and the page.
        MakeKeys();
        RefreshCommandButtons(keys, &kLayout, kLabels);
    }

    // The row under a click, -1 for none.
    int ClickedRow() const {
        // Clicks are ignored in keys-only input. Only rows that hold an entry are tested, each
        // kRowWidth wide and kButtonHeight tall from the row's top.
        if (GetInputMode() == INPUT_KEYS || !IsKeyPressed(kLeftButton)) return -1;
        const int mx = GetMouseX(), my = GetMouseY();
        for (int r = 0; r < kPageEntries; ++r) {
            const int n = page * kPageEntries + r;
            if (n >= static_cast<int>(entries.size())) break;
            const int top = kRowY + kRowStep * r;
            if (mx >= kRowX && mx < kRowX + kRowWidth && my >= top && my < top + kButtonHeight) return n;
        }
        return -1;
    }

    // Runs the entry list; 1 when "決定" moved the party.
    int RunList() {
        entries = BuildEntries(fromItem);
        MakeKeys();
        ShowCommandButtonsTight(keys, &kLayout, kLabels, 1);
        ShowRows();
        if (AreMenuKeysEnabled() && !entries.empty()) Select(0);
        for (;;) {
            WaitFrames(1);
            const int clicked = ClickedRow();
            const MenuSlotCode hovered = PollMenuHoverPtr(keys, &kLayout, kLabels, nullptr, 38, 6, &kArrows, 1, 0);
            // A click counts as a row pick only when the pointer is not over a command button.
            if (clicked >= 0 && hovered == MENU_NONE) {
                PlaySe72();
                Select(clicked);
                continue;
            }
            const MenuSlotCode choice = DecodeMenuChoice(keys, hovered, 0, 0);
            if (choice == MENU_SLOT_9) return 0;
            if (choice == MENU_SLOT_0 && selected >= 0) return MoveParty(entries[static_cast<size_t>(selected)]);
            // Moving down clamps at the last entry and moving up clamps at 0; from no selection,
            // either one selects entry 0.
            if (choice == MENU_SLOT_2) Select(std::min(selected + 1, static_cast<int>(entries.size()) - 1));
            if (choice == MENU_SLOT_8) Select(std::max(selected - 1, 0));
            if (choice == MENU_PAGE_NEXT || choice == MENU_PAGE_PREV) {
                page += choice == MENU_PAGE_NEXT ? 1 : -1;
                // After turning the page, the page is clamped to the valid pages and the selection
                // jumps to the new page's first row.
                page = std::clamp(page, 0, std::max(Pages() - 1, 0));
                ShowRows();
                Select(page * kPageEntries);
            }
        }
    }

    // Sets the overland cell and the site kind and index, switches the field to overland, clears
    // the wandering groups and recentres the view. Returns 0 without changes for a land.
    static int MoveParty(const Entry& e) {
        int x = 0, y = 0;
        if (!PlaceCell(e, &x, &y)) return 0;
        gFieldState.overlandX = x;
        gFieldState.overlandY = y;
        if (e.kind == ENTRY_TOWN) {
            gFieldState.siteKind = SITE_TOWN;
            gFieldState.townIndex = e.index;
        } else {
            gFieldState.siteKind = SITE_DUNGEON;
            gFieldState.dungeonIndex = e.index;
        }
        gFieldState.fieldKind = FIELD_OVERLAND;
        ClearFieldEnemyGroups();
        UpdateFieldViewOrigin();
        return 1;
    }

    // The backdrop is not destroyed here; MapTask removes it only after the party bar has been
    // asked to redraw.
    void TearDown() {
        LeaveMenu();
        DestroySprite(&map);
        DestroySprite(&icons);
        DestroySprite(&party);
        DestroySprite(&place);
        DestroySprite(&cursor);
        for (Sprite*& frame : frames) DestroySprite(&frame);
        for (Sprite*& row : rows) DestroySprite(&row);
        DestroySprite(&gMenuWidgets.arrowPrev);
        DestroySprite(&gMenuWidgets.arrowNext);
    }
};

void MapTask(void* argument) {
    auto* request = static_cast<ScreenRequest*>(argument);
    // In the other world only a message is shown: the music and the party bar stay untouched.
    if (gCurrentWorld == kOtherWorld) {
        ShowMessageAndWait("地図に載っていない！");
        return;
    }
    StopAllSounds();
    StartSound(kMapMusic, nullptr, 0);
    MapScreen screen;
    // quitRequest is only read here, to choose item mode.
    screen.fromItem = request->quitRequest == 1;
    RequestPartyBarHide();
    WaitFrames(1);
    if (CreateSprite(&screen.backdrop)) {
        screen.backdrop->Place(kCellMapBackdrop, 0, 32, kBackdropDepth);
        const std::string name(Cp932FieldText(gWorldMap.rec.mapName, kWorldNameSize));
        PrintNotice(screen.backdrop, name.c_str(), 816, 88);
    }
    screen.DrawMap();
    screen.RunList();
    screen.TearDown();
    RequestPartyBarRedraw();
    WaitFrames(1);
    DestroySprite(&screen.backdrop);
}

}  // namespace

void StartMapScreen(ScreenRequest* request) { StartSubScreenTask(MapTask, request, request); }
