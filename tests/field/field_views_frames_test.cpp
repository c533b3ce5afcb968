// The field views on the headless backend over a world built from a fixed
// code of the first sample scenario with the generated pictures: an
// overland, a dungeon and a town frame, each checked at chosen pixels
// against the pictures the view must show there, the party's figure found
// on the frame standing on the party's cell, for figures of every body kind,
// a story character waiting on the land standing on its own cell, and the
// capital's gift giver standing nowhere else. Set VM5_KEEP_FRAMES to a folder to keep the frames for a look.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "field/dungeon_view.h"
#include "field/overland_moves.h"
#include "field/field_state.h"
#include "field/field_task.h"
#include "field/field_frames_fixture.h"
#include "field/field_view.h"
#include "field/overland_view.h"
#include "field/town_view.h"
#include "events/event_records.h"
#include "events/event_slots.h"
#include "events/story_quest.h"
#include "events/story_triggers.h"
#include "events/event_placement.h"
#include "field/field_markers.h"
#include "gamedata/chara_pictures.h"
#include "gamedata/game_record.h"
#include "gamedata/roster.h"
#include "gendata/picture_files.h"
#include "platform/input_manager.h"
#include "platform/renderer.h"
#include "platform/sprite.h"
#include "platform/surface.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "support/headless_frames.h"
#include "support/lone_hero.h"
#include "support/test_support.h"
#include "ui/menu_fixture.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"
#include "worldgen/town_pictures.h"
#include "worldgen/world_fixture.h"
#include "worldgen/world_generator.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kEnter = 13;
constexpr int kUp = 38;

// The generated picture of a cell, as the game sees its pixels.
class CellPictures {
public:
    const IndexedPicture& Of(int cell) {
        auto it = pictures_.find(cell);
        if (it == pictures_.end()) it = pictures_.emplace(cell, DrawCellPicture(catalogue_, cell, resources_.Context())).first;
        return it->second;
    }
    // The 5-6-5 value of the picture's pixel, -1 where it is the key (or
    // outside it).
    int Pixel(int cell, int x, int y) {
        const IndexedPicture& p = Of(cell);
        if (x < 0 || y < 0 || x >= p.width || y >= p.height) return -1;
        const uint8_t i = p.pixels[size_t(y) * p.width + x];
        return i == 0 ? -1 : Rgb565(p.palette[i].r, p.palette[i].g, p.palette[i].b);
    }

private:
    const ImageCatalogue catalogue_ = BuildImageCatalogue();
    const ArtResources resources_;
    std::map<int, IndexedPicture> pictures_;
};

CellPictures& Pictures() {
    static CellPictures pictures;
    return pictures;
}

// An appearance with field figures of that body kind.
int AppearanceOfBody(int bodyKind) {
    for (int a = 0; a < kAppearanceCount; ++a) {
        const AppearanceSprites* entry = AppearanceEntry(a);
        if (entry && entry->field && entry->bodyKind == bodyKind) return a;
    }
    return -1;
}

struct Rect {
    int x0, y0, x1, y1;
};

class FieldViewFrames : public LoneHeroFieldFrames {
protected:
    FieldViewFrames()
        : LoneHeroFieldFrames({{1, "view_overland.png"}, {2, "view_dungeon.png"}, {3, "view_town.png"}}) {}
    // The buttons the field shows over the party (a site to enter, stairs)
    // are taken off the frame: the figure is looked for under them.
    void Dump() {
        HideSiteHint();
        HideStairButtons();
        HideTownHighlight();
        frames_->Present();
    }

    // The hero's figure on the presented frame: one of the three walking
    // frames of its facing, found near the party's cell where nearly all of
    // its pixels match. Its feet must be on the cell: the lowest row of the
    // figure in the lower two thirds of the cell, its middle over the cell.
    void ExpectFigureOnCell(Rect cell, int facing, const char* view, const CharaRecord* who = nullptr) {
        SCOPED_TRACE(view);
        EXPECT_TRUE(FigureOnCell(cell, facing, who)) << "the figure stands on the frame";
    }
    // Whether one of the figure's walking frames stands on the frame near
    // the cell (when it does, its feet are checked to be on the cell).
    bool FigureOnCell(Rect cell, int facing, const CharaRecord* who = nullptr) {
        const CharaRecord* figure = who ? who : GetRosterChara(0);
        int32_t image = 0;
        if (!GetCharaFieldImage(figure, &image, 1)) {
            ADD_FAILURE() << "no field picture";
            return false;
        }
        const int first = AddPoseOffset(image, facing);
        const std::vector<uint16_t> frame = frames_->PresentedFrame();
        bool found = false;
        for (int k = 0; k < 3 && !found; ++k) {
            const IndexedPicture& p = Pictures().Of(first + k);
            int left = p.width, right = -1, bottom = -1, opaque = 0;
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x)
                    if (p.pixels[size_t(y) * p.width + x] != 0) left = std::min(left, x), right = std::max(right, x), bottom = y, ++opaque;
            for (int oy = cell.y0 - 160; oy <= cell.y1 + 20 && !found; ++oy)
                for (int ox = cell.x0 - 120; ox <= cell.x1 + 40 && !found; ++ox) {
                    int matched = 0, missed = 0;
                    for (int y = 0; y < p.height && missed * 10 <= opaque; ++y)
                        for (int x = 0; x < p.width && missed * 10 <= opaque; ++x) {
                            const int want = Pictures().Pixel(first + k, x, y);
                            if (want < 0) continue;
                            const int sx = ox + x, sy = oy + y;
                            if (sx < 0 || sy < 0 || sx >= 1024 || sy >= 768 || frame[size_t(sy) * 1024 + sx] != want) ++missed;
                            else ++matched;
                        }
                    if (matched * 10 < opaque * 9) continue;
                    found = true;
                    const int feet = oy + bottom, middle = ox + (left + right) / 2;
                    const int h = cell.y1 - cell.y0;
                    EXPECT_GE(feet, cell.y0 + h / 3) << "the figure at " << ox << "," << oy;
                    EXPECT_LE(feet, cell.y1 + 1) << "the figure at " << ox << "," << oy;
                    EXPECT_NEAR(middle, (cell.x0 + cell.x1) / 2, (cell.x1 - cell.x0) / 4) << "the figure at " << ox << "," << oy;
                }
        }
        return found;
    }
};

TEST_F(FieldViewFrames, OverlandDungeonAndTownFramesShowTheirCellsAndThePartyOnItsCell) {
    const int dungeon = FirstDungeonOf(0);
    const DungeonRecord* rec = GetDungeonRecord(dungeon);
    ASSERT_NE(rec, nullptr);
    gFieldState.overlandX = rec->x;
    gFieldState.overlandY = rec->y;
    StartFieldTask();
    Run(4, {});
    Dump();
    // Overland: every tile cell with nothing in front of it (and not the
    // party's) shows its tile where the tile is not open.
    int checked = 0;
    for (int r = 1; r < kOverlandViewRows; ++r)
        for (int c = 0; c < kOverlandViewColumns; ++c) {
            if (r >= 4 && r <= 7 && c >= 10 && c <= 12) continue;  // the party and its figure
            int tile = 0, upper = 0, overlay = 0;
            ReadOverlandViewCell(gOverlandOriginX + c, gOverlandOriginY + r, &tile, &upper, &overlay);
            const OverlandCellPictures p = OverlandCellImages(tile, upper, overlay, 53, 46233);
            if (p.front != kNoViewCell || p.tile < 0) continue;
            int x = 0, y = 0;
            OverlandViewCellPosition(c, r, &x, &y);
            const int want = Pictures().Pixel(p.tile, 10, 10);
            if (x < 0 || x + 10 >= 1024 || want < 0) continue;
            EXPECT_EQ(At(x + 10, y + 10), want) << c << "," << r << " tile " << tile;
            ++checked;
        }
    EXPECT_GT(checked, 100);
    int x = 0, y = 0;
    OverlandViewCellPosition(11, 6, &x, &y);
    const Rect overlandCell{x, y, x + kOverlandCellSize, y + kOverlandCellSize};
    ExpectFigureOnCell(overlandCell, gFieldState.overlandFacing, "overland");

    // Into the dungeon: the cell below the party is lit and shows its
    // pictures (the top over the ground over the tile), the far ones are
    // covered by the unseen picture.
    Run(1, {kEnter});
    Run(4, {});
    ASSERT_EQ(gFieldState.fieldKind, FIELD_DUNGEON);
    Dump();
    const int kind = CurrentDungeonEntranceKind();
    const bool cave = IsCaveEntranceKind(kind);
    const int lift = cave ? 0 : 8;
    const DungeonImageSet set = DungeonImages(kind);
    const DungeonCell* below =
        GetDungeonCellRecord(dungeon, gFieldState.floor, gFieldState.dungeonX, gFieldState.dungeonY + 1);
    ASSERT_NE(below, nullptr);
    ASSERT_NE(below->overlay, 0) << "the cell below the party was lit";
    const DungeonCellPictures p = DungeonCellImages(kind, below->baseTile, below->overlay, 1);
    DungeonViewCellPosition(6, 5, &x, &y);
    int want = p.top >= 0 ? Pictures().Pixel(p.top, 4, 48 - lift) : -1;
    if (want < 0 && p.ground >= 0) want = Pictures().Pixel(p.ground, 4, 48);
    if (want < 0 && p.tile >= 0) want = Pictures().Pixel(p.tile, 4, 48);
    if (want >= 0) {
        EXPECT_EQ(At(x + 4, y - lift + 48), want);
    }
    DungeonViewCellPosition(0, 1, &x, &y);
    EXPECT_EQ(At(x + 40, y + 30), Pictures().Pixel(set.base, 40, 30 + lift)) << "an unseen cell";
    DungeonViewCellPosition(6, 4, &x, &y);
    const Rect dungeonCell{x, y - lift - (cave ? kCaveLift : 0), x + kDungeonCellSize,
                           y - lift - (cave ? kCaveLift : 0) + kDungeonCellSize};
    ExpectFigureOnCell(dungeonCell, gFieldState.dungeonFacing, "dungeon");

    // Back out and into the first town.
    Run(1, {kUp});
    Run(4, {});
    ASSERT_EQ(gFieldState.fieldKind, FIELD_OVERLAND);
    const TownRecord* town = GetTownRecord(FirstTownOf(0));
    ASSERT_NE(town, nullptr);
    gFieldState.overlandX = town->x;
    gFieldState.overlandY = town->y;
    gFieldState.siteKind = SITE_TOWN;
    Run(60, {});  // the line spoken on leaving passes first
    Run(1, {kEnter});
    Run(6, {});
    ASSERT_EQ(gFieldState.fieldKind, FIELD_TOWN);
    Dump();
    // The left edge of a town is ground, never a building: the background
    // piece that lies there.
    const int background = TownBackgroundCell(town->layoutType, town->layoutVariant, 0, town->changed != 0);
    const int scrollX = kTownCellSize * gTownScrollX, scrollY = kTownCellSize * gTownScrollY;
    for (int piece = 0; piece < TownBackgroundPieceCount(town->layoutType); ++piece) {
        int px = 0, py = 0;
        TownBackgroundPiecePosition(town->layoutType, piece, &px, &py);
        const int u = 20 - (px - scrollX), v = 300 - (py - scrollY);
        const int pixel = Pictures().Pixel(background - piece, u, v);
        if (u >= 0 && v >= 0 && pixel >= 0) {
            EXPECT_EQ(At(20, 300), pixel) << "piece " << piece;
        }
    }
    const Rect townCell{8 + kTownCellSize * (gFieldState.townX - gTownScrollX),
                        32 + kTownCellSize * (gFieldState.townY - gTownScrollY), 0, 0};
    ExpectFigureOnCell({townCell.x0, townCell.y0, townCell.x0 + kTownCellSize, townCell.y0 + kTownCellSize},
                       gFieldState.townFacing, "town");
    EXPECT_FALSE(frames_->Backend().DumpFailed());
}

// Figures of the larger body kinds stand on the party's cell too: the same
// overland and town cell with the hero given an 80- and a 128-pixel figure.
TEST_F(FieldViewFrames, FiguresOfEveryBodyKindStandOnThePartysCell) {
    const TownRecord* town = GetTownRecord(FirstTownOf(0));
    ASSERT_NE(town, nullptr);
    gFieldState.overlandX = town->x;
    gFieldState.overlandY = town->y;
    gFieldState.siteKind = SITE_TOWN;
    StartFieldTask();
    for (int body : {BODY_MEDIUM, BODY_LARGE, BODY_SMALL}) {
        SCOPED_TRACE(body);
        const int appearance = AppearanceOfBody(body);
        ASSERT_GE(appearance, 0);
        GetRosterChara(0)->templ.appearance = static_cast<uint16_t>(appearance);
        Run(4, {});
        Dump();
        int x = 0, y = 0;
        OverlandViewCellPosition(11, 6, &x, &y);
        ExpectFigureOnCell({x, y, x + kOverlandCellSize, y + kOverlandCellSize}, gFieldState.overlandFacing, "overland");
    }
    Run(60, {});
    Run(1, {kEnter});
    Run(6, {});
    ASSERT_EQ(gFieldState.fieldKind, FIELD_TOWN);
    for (int body : {BODY_MEDIUM, BODY_LARGE}) {
        SCOPED_TRACE(body);
        GetRosterChara(0)->templ.appearance = static_cast<uint16_t>(AppearanceOfBody(body));
        Run(4, {});
        Dump();
        const int x = 8 + kTownCellSize * (gFieldState.townX - gTownScrollX);
        const int y = 32 + kTownCellSize * (gFieldState.townY - gTownScrollY);
        ExpectFigureOnCell({x, y, x + kTownCellSize, y + kTownCellSize}, gFieldState.townFacing, "town");
    }
}

// The story line's mage waits on his cell of the land for the party: his
// figure stands there, facing the way his marker says (down), in his
// walking pictures. Before, the events showed the still picture of a
// collapsed figure, and players took him for a corpse.
TEST_F(FieldViewFrames, AStoryCharacterWaitingOnTheLandStandsOnItsCell) {
    constexpr int kStoryLine = 8, kMageStep = 4, kFacingDown = 3;
    StartEventsForNewGame();
    RecordEventStep(kStoryLine, kMageStep, 0);
    FillEventMarkerPictures(kStoryLine);
    const EventStepMarker& marker = gEventSlots[kStoryLine].markers[kMageStep - 1];
    ASSERT_EQ(marker.fieldKind, FIELD_OVERLAND);
    ASSERT_EQ(marker.markerKind, kFacingDown);
    // The party a step west or east of him.
    const int x = marker.x, y = marker.y;
    gFieldState.overlandX = IsOverlandCellPassable(x - 1, y) ? x - 1 : x + 1;
    gFieldState.overlandY = y;
    ASSERT_TRUE(IsOverlandCellPassable(gFieldState.overlandX, y));
    StartFieldTask();
    for (int i = 0; i < 6; ++i) {
        RefreshEventMarkers(kStoryLine);
        Run(1, {});
    }
    Dump();
    int sx = 0, sy = 0;
    OverlandViewCellPosition(11 + x - gFieldState.overlandX, 6, &sx, &sy);
    ExpectFigureOnCell({sx, sy, sx + kOverlandCellSize, sy + kOverlandCellSize}, kFacingDown, "the mage",
                       &gEventSlots[kStoryLine].people.markerPictures[0]);
}

// The stranger who offers the gift in the capital stands on his cell of
// the capital's map only there: once the party is out on the land, nothing
// stands on the land's cell of the same numbers. Before, his marker stayed
// in its list (taken out of another), and in one game he stood on the sea
// beside a town.
TEST_F(FieldViewFrames, TheGiftGiverOfTheCapitalStandsOnlyInTheCapital) {
    const TownRecord* town = GetTownRecord(FirstTownOf(0));
    ASSERT_NE(town, nullptr);
    gFieldState.overlandX = town->x;
    gFieldState.overlandY = town->y;
    gFieldState.siteKind = SITE_TOWN;
    ResetStoryQuest();
    // His cell of the capital, given the numbers of a land cell in view.
    gStoryQuest.giverX = town->x + 2;
    gStoryQuest.giverY = town->y;
    gFieldState.fieldKind = FIELD_TOWN;
    gFieldState.townIndex = 0;
    gFieldState.townX = town->entranceX;
    gFieldState.townY = town->entranceY;
    StartFieldTask();
    Run(4, {});
    RefreshGiftEventMarker();
    Run(2, {});
    ASSERT_EQ(FieldMarkerCount(MARKER_LIST_GIFT), 1) << "he stands in the capital";
    // Out on the land, as the field changes the place.
    gFieldState.fieldKind = FIELD_OVERLAND;
    RefreshGiftEventMarker();
    Run(4, {});
    Dump();
    int x = 0, y = 0;
    OverlandViewCellPosition(11 + 2, 6, &x, &y);
    for (int facing = 0; facing < 4; ++facing)
        EXPECT_FALSE(FigureOnCell({x, y, x + kOverlandCellSize, y + kOverlandCellSize}, facing, &gStoryQuest.giver))
            << "facing " << facing;
}

}  // namespace
