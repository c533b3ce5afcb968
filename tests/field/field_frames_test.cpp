// The field over a world built from a sample scenario, on the headless
// backend with the generated game data: the party walks from its start,
// enters the first dungeon and climbs out again while the HUD bars and the
// placeholder view follow; the text log shows the place and date change.
// Set VM5_KEEP_FRAMES to a folder to keep the dumps for a look.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "field/field_state.h"
#include "field/field_task.h"
#include "gamedata/game_record.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "support/headless_frames.h"
#include "support/lone_hero.h"
#include "support/test_support.h"
#include "ui/hud_bars.h"
#include "ui/menu_fixture.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/place_records.h"
#include "worldgen/world_fixture.h"
#include "worldgen/world_generator.h"

namespace {

constexpr int kEnter = 13;
constexpr int kUpArrow = 38;

TEST(FieldFrames, ThePartyWalksIntoADungeonAndOutWithTheBarsFollowing) {
    TempDir dir;
    const CopiedGameRoot root(dir / "game");  // the game writes its chronicle there
    ASSERT_TRUE(root.Ready());
    FakeMenuInput keys;
    HeadlessFrames frames(dir.Path(), {{1, "field_overland.png"}, {2, "field_dungeon.png"}}, &keys);
    ASSERT_TRUE(frames.Ready());

    ASSERT_TRUE(BuildSampleWorld(Request(0, 2, "0123456789")));
    gGame.messageSpeed = 4;
    gGame.inputMode = 1;
    gGame.statusNumbersShown = 1;
    SetUpLoneHeroOnOverland();
    StoreCp932Field(GetRosterChara(0)->personalName, sizeof GetRosterChara(0)->personalName, "アレン");
    // The party stands beside the first dungeon's entrance, west of it.
    const int dungeon = FirstDungeonOf(0);
    const DungeonRecord* rec = GetDungeonRecord(dungeon);
    ASSERT_NE(rec, nullptr);
    gFieldState.overlandX = rec->x;
    gFieldState.overlandY = rec->y;

    SetTopBarInfo();
    SetPartyBarNormal();
    StartTopBar();
    StartPartyBar();
    StartFieldTask();
    uint32_t frame = 0;
    auto run = [&](int count, std::set<int> held, bool dump = false) {
        for (int i = 0; i < count; ++i) {
            ++frame;
            SetCurrentFrame(frame);
            keys.down = held;
            PollInput();
            RunTaskRound();
            UpdateSound(&frames.Sound());
        }
        if (dump) frames.Present();
    };
    run(4, {}, true);
    const uint32_t clockBefore = gGame.clock;
    run(1, {kEnter});
    run(4, {}, true);
    EXPECT_EQ(gFieldState.fieldKind, FIELD_DUNGEON);
    EXPECT_EQ(gFieldState.dungeonIndex, dungeon);
    EXPECT_EQ(gGame.clock, clockBefore) << "entering costs no time";
    // Back up the entry stairs.
    run(1, {kUpArrow});
    run(4, {});
    EXPECT_EQ(gFieldState.fieldKind, FIELD_OVERLAND);
    EXPECT_EQ(gFieldState.overlandX, rec->x);
    EXPECT_EQ(gFieldState.overlandY, rec->y);
    // A few steps east, where the land allows, just before the day ends.
    gGame.clock = (gGame.clock / kDayLength + 1) * kDayLength - 5;
    UpdateCalendar();
    const uint32_t clock0 = gGame.clock;
    const int day0 = gGame.day;
    const int x0 = gFieldState.overlandX;
    run(6, {102});
    run(3, {});
    const int steps = gFieldState.overlandX - x0;
    EXPECT_EQ(gGame.clock - clock0, 10u * static_cast<uint32_t>(steps));
    if (steps > 0) {
        EXPECT_NE(gGame.day, day0);
    }
    char day[16];
    std::snprintf(day, sizeof day, "%2d日", static_cast<int>(gGame.day));

    EXPECT_FALSE(frames.Backend().DumpFailed());
    const std::string text = frames.TakeLog();
    const std::string name = Cp932ToUtf8(DungeonName(dungeon));
    auto hasLine = [&](const std::string& head, const std::string& part) { return LogHasLine(text, head, part); };
    EXPECT_TRUE(hasLine("top bar: ", name)) << text;
    EXPECT_TRUE(hasLine("field: ", name + Cp932ToUtf8("　1階"))) << text;
    EXPECT_TRUE(hasLine("field: ", Cp932ToUtf8("地上"))) << text;
    EXPECT_TRUE(hasLine("top bar: ", Cp932ToUtf8(day))) << text;

    // The field and its bars end at their next frames, once a line a member
    // is saying has passed (a task stopped mid-line would leave what it holds
    // behind).
    gCurrentScene = SCENE_TITLE;
    for (int i = 0; i < 600 && LiveTaskCount() > 0; ++i) run(1, {});
    EXPECT_EQ(LiveTaskCount(), 0) << "the field's tasks ended";
    frames.Shutdown();
    FreeLoneHeroWorld();
}

}  // namespace
