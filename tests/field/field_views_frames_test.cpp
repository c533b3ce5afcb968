// The field views on the headless backend over a world built from a fixed
// code of the first sample scenario with the generated pictures: an
// overland, a dungeon and a town frame, each checked at chosen pixels
// against the picture the view must show there. Set VM5_KEEP_FRAMES to a
// folder to keep the frames for a look.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "field/dungeon_view.h"
#include "field/field_state.h"
#include "field/field_task.h"
#include "field/field_frames_fixture.h"
#include "field/field_view.h"
#include "field/overland_view.h"
#include "field/town_view.h"
#include "gamedata/game_record.h"
#include "gamedata/roster.h"
#include "gendata/field_pictures.h"
#include "platform/input_manager.h"
#include "platform/renderer.h"
#include "platform/sprite.h"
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

uint16_t ColourOf(int cell) {
    FieldLook look{};
    EXPECT_EQ(FieldLookOf(cell, &look), 1) << cell;
    return Rgb565(look.fill.r, look.fill.g, look.fill.b);
}

class FieldViewFrames : public LoneHeroFieldFrames {
protected:
    FieldViewFrames()
        : LoneHeroFieldFrames({{1, "view_overland.png"}, {2, "view_dungeon.png"}, {3, "view_town.png"}}) {}
    void Dump() { frames_->Present(); }
};

TEST_F(FieldViewFrames, OverlandDungeonAndTownFramesShowTheirCells) {
    const int dungeon = FirstDungeonOf(0);
    const DungeonRecord* rec = GetDungeonRecord(dungeon);
    ASSERT_NE(rec, nullptr);
    gFieldState.overlandX = rec->x;
    gFieldState.overlandY = rec->y;
    StartFieldTask();
    Run(4, {});
    Dump();
    // Overland: every plain tile cell (nothing in front of it, not the
    // party's) shows its tile's colour inside its rim.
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
            if (x < 0 || x + 10 >= 1024) continue;
            EXPECT_EQ(At(x + 10, y + 10), ColourOf(p.tile)) << c << "," << r << " tile " << tile;
            ++checked;
        }
    EXPECT_GT(checked, 100);

    // Into the dungeon: the cells around the party are lit, the far ones
    // unseen and covered.
    Run(1, {kEnter});
    Run(4, {});
    ASSERT_EQ(gFieldState.fieldKind, FIELD_DUNGEON);
    Dump();
    const int kind = CurrentDungeonEntranceKind();
    const int lift = IsCaveEntranceKind(kind) ? 0 : 8;
    const DungeonImageSet set = DungeonImages(kind);
    const DungeonCell* below =
        GetDungeonCellRecord(dungeon, gFieldState.floor, gFieldState.dungeonX, gFieldState.dungeonY + 1);
    ASSERT_NE(below, nullptr);
    ASSERT_NE(below->overlay, 0) << "the cell below the party was lit";
    const DungeonCellPictures p = DungeonCellImages(kind, below->baseTile, below->overlay, 1);
    int x = 0, y = 0;
    DungeonViewCellPosition(6, 5, &x, &y);
    if (p.tile >= 0) {
        EXPECT_EQ(At(x + 4, y - lift + 48), ColourOf(p.tile));
    }
    DungeonViewCellPosition(0, 1, &x, &y);
    EXPECT_EQ(At(x + 40, y + 30), ColourOf(set.base)) << "an unseen cell";

    // Back out and into the first town.
    Run(1, {38});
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
    // The left edge of a town is ground, never a building: its day colour
    // (or the rim of a ground cell).
    const int ground = TownBackgroundCell(town->layoutType, town->layoutVariant, 0, town->changed != 0);
    FieldLook look{};
    ASSERT_EQ(FieldLookOf(ground, &look), 1);
    const uint16_t fill = Rgb565(look.fill.r, look.fill.g, look.fill.b);
    EXPECT_TRUE(At(20, 300) == fill || At(20, 301) == fill || At(21, 300) == fill);
    int ax = 0, ay = 0;
    TownPartyAnchor(gFieldState.townX, gFieldState.townY, kTownCellSize * gTownScrollX, kTownCellSize * gTownScrollY,
                    &ax, &ay);
    EXPECT_NE(At(ax + 24, ay + 24), fill) << "the party stands at its anchor";
    EXPECT_FALSE(frames_->Backend().DumpFailed());
}

}  // namespace
