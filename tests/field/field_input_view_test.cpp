// The key control's highlight seen in a real frame: the party stands on a
// dungeon entrance of a built world; the site hint under its figure shows
// lit while Enter is held and plain once it is let go.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "field/field_state.h"
#include "field/field_task.h"
#include "field/field_frames_fixture.h"
#include "field/field_view.h"
#include "gamedata/game_record.h"
#include "platform/input_manager.h"
#include "platform/renderer.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "support/headless_frames.h"
#include "support/lone_hero.h"
#include "support/test_support.h"
#include "ui/menu_fixture.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"
#include "worldgen/world_fixture.h"
#include "worldgen/world_generator.h"

namespace {

constexpr int kEnter = 13;
constexpr int kHintX = 497, kHintY = 324, kHintSize = 28;  // where the hint stands

class FieldInputView : public LoneHeroFieldFrames {
protected:
    FieldInputView()
        : LoneHeroFieldFrames({{1, "hint_plain.png"}, {2, "hint_lit.png"}, {3, "hint_none.png"}}) {}
};

TEST_F(FieldInputView, TheSiteHintShowsOnASiteAndLightsWhileEnterIsHeld) {
    const DungeonRecord* rec = GetDungeonRecord(FirstDungeonOf(0));
    ASSERT_NE(rec, nullptr);
    gFieldState.overlandX = rec->x;
    gFieldState.overlandY = rec->y;
    gFieldState.siteKind = SITE_DUNGEON;
    StartFieldTask();
    Run(4, {});
    frames_->Present();
    const std::vector<uint16_t> plain = frames_->PresentedFrame();
    Run(2, {kEnter});
    frames_->Present();
    const std::vector<uint16_t> lit = frames_->PresentedFrame();
    // Off the site (as the view reads it) the hint goes.
    Run(1, {kEnter});  // still held: no command yet
    gFieldState.siteKind = SITE_NONE;
    Run(2, {kEnter});
    frames_->Present();
    const std::vector<uint16_t> none = frames_->PresentedFrame();
    EXPECT_GT(FrameDifferences(plain, lit, kHintX, kHintY, kHintSize, kHintSize), 20);
    EXPECT_GT(FrameDifferences(plain, none, kHintX, kHintY, kHintSize, kHintSize), 20);
    EXPECT_EQ(gFieldState.fieldKind, FIELD_OVERLAND);
    EXPECT_FALSE(frames_->Backend().DumpFailed());
}

}  // namespace
