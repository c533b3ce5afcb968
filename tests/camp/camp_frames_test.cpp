// Camp screens on the headless backend with the generated pictures, checked
// on the presented frame's pixels: the calendar's and the keys screen's
// titles in sight, the chosen row of an item list marked on its button, the
// formation panel's grid lines along the cells the members stand on, the
// settings grid's mark where the keys or the pointer put it last, and the
// map's known regions drawn with their land.
// Set VM5_KEEP_FRAMES to a folder to keep the dumped frames for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/battle_grid.h"
#include "camp/keys_calendar.h"
#include "camp/map_screen.h"
#include "camp/possessions_screen.h"
#include "camp/settings_screen.h"
#include "camp/sub_screen.h"
#include "camp/tactics_screen.h"
#include "gamedata/dungeon_keys.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "platform/input_manager.h"
#include "platform/platform.h"
#include "platform/renderer.h"
#include "platform/sprite.h"
#include "platform/surface.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "support/headless_frames.h"
#include "support/lone_hero.h"
#include "support/test_support.h"
#include "ui/menu_fixture.h"
#include "ui/menu_widgets.h"
#include "worldgen/world_fixture.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kVkPlus = 107;
constexpr uint16_t kFontWhite = 0xFFFF;  // font style 0

int NumKey(int n) { return 96 + n; }

struct Box {
    int x, y, w, h;
};

class CampFrames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.Ready());
        // Each test's frame that it checks, dumped under the test's name.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const uint32_t dumped = test.find("Calendar") != std::string::npos ? 9
                                : test.find("Keys") != std::string::npos   ? 4
                                : test.find("Row") != std::string::npos    ? 14
                                : test.find("Map") != std::string::npos    ? 25
                                                                           : 13;
        frames_ = std::make_unique<HeadlessFrames>(
            dir_.Path(), std::vector<std::pair<uint32_t, std::string>>{{dumped, "camp_" + test + ".png"}}, &keys_);
        ASSERT_TRUE(frames_->Ready());
        ASSERT_TRUE(BuildSampleWorld(Request(0, 2, "0123456789")));
        SetUpLoneHeroOnOverland();
        gGame.inputMode = INPUT_KEYS;
        gGame.messageSpeed = 4;
        gCurrentScene = SCENE_SUBSCREEN;
    }
    void TearDown() override {
        if (frames_) frames_->Shutdown();
        FreeLoneHeroWorld();
    }
    // One frame with these keys held, presented.
    void Frame(std::set<int> held = {}) {
        SetCurrentFrame(++frame_);
        keys_.down = std::move(held);
        PollInput();
        RunTaskRound();
        frames_->Present();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // A key held for a frame and let go, then a few frames.
    void Key(int vk) {
        Frame({vk});
        Frames(4);
    }
    void StartScreen(void (*starter)(ScreenRequest*)) {
        request_ = ScreenRequest{};
        request_.running = 1;
        starter(&request_);
        Frames(4);
    }
    std::vector<uint16_t> Shown() const { return frames_->PresentedFrame(); }
    static uint16_t At(const std::vector<uint16_t>& frame, int x, int y) {
        return frame[static_cast<size_t>(y) * kScreenWidth + x];
    }
    static int Count(const std::vector<uint16_t>& frame, const Box& b, uint16_t colour) {
        int n = 0;
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) n += At(frame, x, y) == colour;
        return n;
    }
    // The box of the text a sprite carries, as the renderer draws it.
    static Box TextBox(const Sprite* sprite) {
        const SpriteElement* e = sprite ? sprite->Element() : nullptr;
        if (!e || !e->text.on || !e->text.surface) return {0, 0, 0, 0};
        return {e->text.x, e->text.y, e->text.surface->Width(), e->text.surface->Height()};
    }

    TempDir dir_;
    CopiedGameRoot root_{dir_ / "game"};
    FakeMenuInput keys_;
    std::unique_ptr<HeadlessFrames> frames_;
    ScreenRequest request_{};
    uint32_t frame_ = 0;
};

// The year's title stands centred at y 60 on the backdrop; the camp's
// "キャンプ" plate at (416, 32) would lie over it. Each page shows its own
// year.
TEST_F(CampFrames, TheCalendarShowsEachPagesYearInItsTitle) {
    int done = 0;
    ASSERT_TRUE(SpawnTask([](void*) { CalendarScreen(); }, nullptr, [](void* d) { *static_cast<int*>(d) = 1; },
                          &done));
    Frames(4);
    const Box title = TextBox(GetBackdropSprite());
    ASSERT_GT(title.w, 0) << "the title is printed on the backdrop";
    EXPECT_EQ(title.y, 60);
    const std::vector<uint16_t> first = Shown();
    EXPECT_GT(Count(first, title, kFontWhite), 20) << "the title is in sight";
    Key(kVkPlus);
    const std::vector<uint16_t> second = Shown();
    EXPECT_GT(Count(second, title, kFontWhite), 20);
    EXPECT_GT(FrameDifferences(first, second, title.x, title.y, title.w, title.h), 0)
        << "the next year's page shows the next year";
    Key(NumKey(9));
    for (int i = 0; i < 20 && !done; ++i) Frame();
    EXPECT_EQ(done, 1);
}

TEST_F(CampFrames, TheKeysScreensTitleIsInSight) {
    ASSERT_GT(BeginKeyIteration(), 0) << "the sample world has keys";
    TakeKey(KeyIdAt(0));
    StartScreen(StartKeysScreen);
    const Box title = TextBox(GetBackdropSprite());
    ASSERT_GT(title.w, 0);
    EXPECT_GT(Count(Shown(), title, kFontWhite), 20) << "鍵 is in sight";
    Key(NumKey(9));
    for (int i = 0; i < 20 && request_.running; ++i) Frame();
    EXPECT_EQ(request_.running, 0);
}

// Keys only: choosing the row of an item list marks that row's button (the
// selected cap in place of the plain one); the rest of the screen keeps it.
TEST_F(CampFrames, TheChosenRowOfAnItemListIsMarkedOnItsButton) {
    AddBagItem(CreateItemInstance(ITEM_KIND_WEAPON, 1, ITEM_STATE_EQUIPMENT, 0));
    AddBagItem(CreateItemInstance(ITEM_KIND_WEAPON, 2, ITEM_STATE_EQUIPMENT, 0));
    StartScreen(StartPossessionsScreen);
    Key(NumKey(1));  // 武装
    const Box row1{402, 122, 30, 28};
    const Box row2{402, 154, 30, 28};
    const std::vector<uint16_t> before = Shown();
    Key(NumKey(1));  // the first row
    const std::vector<uint16_t> after = Shown();
    EXPECT_GT(FrameDifferences(before, after, row1.x, row1.y, row1.w, row1.h), 50) << "row 1's button is marked";
    EXPECT_EQ(FrameDifferences(before, after, row2.x, row2.y, row2.w, row2.h), 0) << "row 2's stays as it was";
    Key(NumKey(9));  // the choice cleared
    EXPECT_EQ(FrameDifferences(before, Shown(), row1.x, row1.y, row1.w, row1.h), 0) << "the mark goes with it";
    Key(NumKey(9));
    Key(NumKey(9));
    for (int i = 0; i < 20 && request_.running; ++i) Frame();
}

// The formation panel shows the battle grid's central 8 x 8 cells 96 px
// above the battle's: its lines run along the cells' edges (GridPoint of
// rows and columns 4-12, less 96), and no line crosses a cell's middle.
TEST_F(CampFrames, TheFormationGridsLinesRunAlongItsCells) {
    StartScreen(StartTacticsScreen);
    Key(NumKey(1));  // 戦闘隊形
    Frames(4);
    const std::vector<uint16_t> frame = Shown();
    auto lifted = [](ScreenPoint p) { return ScreenPoint{p.x, p.y - 96}; };
    auto mid = [](ScreenPoint a, ScreenPoint b) { return ScreenPoint{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    // Colours within a pixel of a point.
    auto near = [&](ScreenPoint p) {
        std::set<uint16_t> colours;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) colours.insert(At(frame, p.x + dx, p.y + dy));
        return colours;
    };
    const uint16_t line = At(frame, lifted(GridPoint(12, 4)).x + 4, lifted(GridPoint(12, 4)).y);
    // The edges of the outer columns' cells (the member stands in the middle).
    std::vector<ScreenPoint> edges, middles;
    for (int r = 4; r <= 12; ++r)
        for (int c : {4, 5, 11}) edges.push_back(lifted(mid(GridPoint(r, c), GridPoint(r, c + 1))));
    for (int r = 4; r < 12; ++r)
        for (int c : {4, 5, 11, 12}) edges.push_back(lifted(mid(GridPoint(r, c), GridPoint(r + 1, c))));
    for (int r = 4; r < 12; ++r)
        for (int c : {4, 5, 10, 11}) middles.push_back(lifted(CellMarkerPoint(r * 16 + c)));
    for (const ScreenPoint& p : edges) EXPECT_TRUE(near(p).count(line)) << "a line at " << p.x << "," << p.y;
    for (const ScreenPoint& p : middles) EXPECT_FALSE(near(p).count(line)) << "a cell's middle at " << p.x << "," << p.y;
    Key(NumKey(9));
    Key(NumKey(9));
    for (int i = 0; i < 20 && request_.running; ++i) Frame();
}

// Keys and mouse: the settings grid's one mark (the cursor's red label)
// follows whichever moved last, a key or the pointer moving onto a choice.
// The pointer starts at the screen's centre, on "ＢＧＭ１" of row 7; before,
// the mark stayed under it while 2 moved the cursor, so 4 and 6 changed a
// row the player could not see.
TEST_F(CampFrames, TheSettingsMarkFollowsTheKeyOrThePointerWhicheverMovedLast) {
    gGame.inputMode = INPUT_KEYS_MOUSE;
    gGame.animationSpeed = 2;  // row 0: "普通", the second choice
    gGame.messageSpeed = 4;    // row 1: "最速", the fifth
    gGame.battleMessageSpeed = 2;  // row 2: "普通", the third
    keys_.mx = 512;
    keys_.my = 384;
    StartScreen(StartSettingsScreen);
    // Red label pixels of a choice: row r at y 138 + 32 r, the label 38
    // right of the choice's x and 6 down, 8 pixels a byte.
    constexpr uint16_t kRed = 0xF800;
    auto marked = [this](int row, int x, int bytes) {
        return Count(Shown(), Box{x + 38, 138 + 32 * row + 6, 8 * bytes, 16}, kRed) > 10;
    };
    const int kRowZeroNormal = 514, kRowOneFastest = 778, kBgm1 = 426, kRowThreeLow = 514, kRowTwoNormal = 602;
    EXPECT_TRUE(marked(0, kRowZeroNormal, 4)) << "the keys' cursor starts on row 0";
    EXPECT_FALSE(marked(7, kBgm1, 8)) << "the pointer at rest takes no mark";
    Key(NumKey(2));
    EXPECT_TRUE(marked(1, kRowOneFastest, 4)) << "2 moved the cursor, and the mark with it";
    EXPECT_FALSE(marked(7, kBgm1, 8));
    keys_.mx = kRowThreeLow + 10;  // onto row 3's "小"
    keys_.my = 138 + 32 * 3 + 10;
    Frames(2);
    EXPECT_TRUE(marked(3, kRowThreeLow, 2)) << "the pointer moved onto a choice last";
    EXPECT_FALSE(marked(1, kRowOneFastest, 4));
    Key(NumKey(8));
    EXPECT_TRUE(marked(2, kRowTwoNormal, 4)) << "8 moved the cursor up from row 3, where the pointer took it";
    EXPECT_FALSE(marked(3, kRowThreeLow, 2)) << "the pointer rests where it was";
    EXPECT_FALSE(marked(0, kRowZeroNormal, 4));
    Key(NumKey(9));
    for (int i = 0; i < 20 && request_.running; ++i) Frame();
    EXPECT_EQ(request_.running, 0);
}

// Keys and mouse: the pointer moving onto a choice takes the keys' cursor
// with it, so the next 4 or 6 changes the row the player sees marked. 2
// twice puts the cursor on "戦闘メッセージ速度"; the pointer then moves onto
// "ＳＥ設定" "小"; 4 lowers the effects from "最大" to "大" and leaves the
// battle messages at "普通". Before, 4 changed the unmarked row 2 and the
// mark jumped back there.
TEST_F(CampFrames, ThePointerTakesTheKeysCursorToTheRowItMarks) {
    gGame.inputMode = INPUT_KEYS_MOUSE;
    gGame.battleMessageSpeed = 2;  // "普通"
    gGame.effectVolumeStep = 4;    // "最大"
    keys_.mx = 1000;
    keys_.my = 700;
    StartScreen(StartSettingsScreen);
    constexpr uint16_t kRed = 0xF800;
    auto marked = [this](int row, int x, int bytes) {
        return Count(Shown(), Box{x + 38, 138 + 32 * row + 6, 8 * bytes, 16}, kRed) > 10;
    };
    const int kNormal = 602, kLow = 514, kHigh = 690, kSlow = 514;
    Key(NumKey(2));
    Key(NumKey(2));
    EXPECT_TRUE(marked(2, kNormal, 4)) << "the cursor on 戦闘メッセージ速度";
    keys_.mx = kLow + 10;
    keys_.my = 138 + 32 * 4 + 10;
    Frames(2);
    EXPECT_TRUE(marked(4, kLow, 2)) << "the pointer marks ＳＥ設定 小";
    EXPECT_FALSE(marked(2, kNormal, 4));
    Key(NumKey(4));
    EXPECT_TRUE(marked(4, kHigh, 2)) << "4 lowered ＳＥ設定 to 大, and the mark is on it";
    EXPECT_FALSE(marked(2, kSlow, 4)) << "戦闘メッセージ速度 did not change";
    EXPECT_FALSE(marked(2, kNormal, 4));
    Key(NumKey(9));
    for (int i = 0; i < 20 && request_.running; ++i) Frame();
    EXPECT_EQ(request_.running, 0);
    EXPECT_EQ(gGame.effectVolumeStep, 3);
    EXPECT_EQ(gGame.battleMessageSpeed, 2);
}

// The map screen of world 0 (scenario 0, code 0123456789) opened with no
// region known, and again with its mountain, pocket and forest regions
// known: each known region of these kinds gets its icon over its 80 x 80
// pixels of the map, at the region's top-left corner (the map at (64, 80)).
// The icon shows the region's land (rock and snow, water and reeds, trees)
// in its middle, leaves the coast around it to be seen, and is no place (a
// cave's dark mouth, a town's roofs): once two large cave pictures stood
// over a forest coast where no dungeon was.
TEST_F(CampFrames, TheMapsKnownRegionsShowTheirLandAndNoPlace) {
    // Opened as the map item opens it, with no place known or in sight: no
    // list of lands to frame them, no place marker.
    for (int t = 0; GetTownRecord(t); ++t) {
        GetTownRecord(t)->campWord = 0;
        GetTownRecord(t)->hidden = 1;
    }
    for (int d = 0; GetDungeonRecord(d); ++d) {
        GetDungeonRecord(d)->campWord = 0;
        GetDungeonRecord(d)->hidden = 1;
    }
    const auto openMap = [&] {
        request_ = ScreenRequest{};
        request_.running = 1;
        request_.quitRequest = 1;
        StartMapScreen(&request_);
        Frames(8);
        const std::vector<uint16_t> shown = Shown();
        Key(NumKey(9));
        Frames(4);
        EXPECT_EQ(request_.running, 0) << "the map closes with 9";
        return shown;
    };
    for (RegionCell& r : gWorldMap.regions) r.known = 0;
    const std::vector<uint16_t> plain = openMap();
    struct Icon {
        int kind, rx, ry;
    };
    std::vector<Icon> icons;
    for (int ry = 0; ry < gWorldMap.rec.regionHeight; ++ry)
        for (int rx = 0; rx < gWorldMap.RegionsPerRow(); ++rx) {
            const int kind = RegionIconKind(rx, ry);
            if (kind != 0 && kind != 2 && kind != 4) continue;
            gWorldMap.Region(rx, ry).known = 1;
            icons.push_back({kind, rx, ry});
        }
    const std::vector<uint16_t> known = openMap();
    int forests = 0, ranges = 0;
    for (const Icon& icon : icons) {
        SCOPED_TRACE("region " + std::to_string(icon.rx) + "," + std::to_string(icon.ry) + " of kind " +
                     std::to_string(icon.kind));
        forests += icon.kind == 4;
        ranges += icon.kind == 0;
        // The icon's pixels: those the known region changed.
        const auto isDark = [&](int x, int y) {
            const uint16_t v = known[static_cast<size_t>(y) * kScreenWidth + x];
            return std::max({(v >> 11) << 3, ((v >> 5) & 63) << 2, (v & 31) << 3}) < 48;
        };
        int drawn = 0, green = 0, grey = 0, blue = 0, red = 0, solidDark = 0;
        for (int y = 80 + 80 * icon.ry; y < 160 + 80 * icon.ry; ++y)
            for (int x = 64 + 80 * icon.rx; x < 144 + 80 * icon.rx; ++x) {
                const size_t at = static_cast<size_t>(y) * kScreenWidth + x;
                if (plain[at] == known[at]) continue;
                ++drawn;
                const int r = (known[at] >> 11) << 3, g = ((known[at] >> 5) & 63) << 2, b = (known[at] & 31) << 3;
                const int high = std::max({r, g, b}), low = std::min({r, g, b});
                if (isDark(x, y)) {
                    // Dark inside as well as on its edge: a filled dark
                    // shape, where an outline is a line.
                    solidDark += isDark(x - 1, y) && isDark(x + 1, y) && isDark(x, y - 1) && isDark(x, y + 1);
                } else if (high - low < 48) {
                    ++grey;
                } else if (g == high) {
                    ++green;
                } else if (b == high) {
                    ++blue;
                } else if (r - std::max(g, b) > 80) {
                    ++red;
                }
            }
        EXPECT_GT(drawn, 200) << "an icon that shows";
        EXPECT_LT(drawn, 80 * 80 / 3) << "the land and the coast around the icon show";
        EXPECT_EQ(red, 0) << "no roofs";
        EXPECT_LT(solidDark, 10) << "no cave's mouth or door: outlines only";
        if (icon.kind == 4) {
            EXPECT_GT(green, drawn / 2) << "a forest's trees";
        }
        if (icon.kind == 0) {
            EXPECT_GT(grey, drawn / 2) << "a range's rock and snow";
        }
        if (icon.kind == 2) {
            EXPECT_GT(blue, drawn / 5) << "a pool";
        }
    }
    EXPECT_GT(forests, 0) << "the world has a forest region";
    EXPECT_GT(ranges, 0) << "the world has a mountain region";
}

}  // namespace
