// The figures and the piercing shot on the screen, with the generated
// pictures: each figure stands on its own cell (its lowest pixels, feet and
// shadow, lie in the cell's row, centred in the cell) whatever its size,
// also when two stand side by side; and a piercing shot is seen beyond the
// last unit of its line. Set VM5_KEEP_FRAMES to a folder to keep the
// pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/battle_field.h"
#include "battle/battle_figures.h"
#include "battle/battle_grid.h"
#include "battle/battle_request.h"
#include "battle/battle_state.h"
#include "battle/battle_units.h"
#include "battle/battle_visuals.h"
#include "battle/scene_director.h"
#include "field/enemy_groups.h"
#include "field/field_state.h"
#include "gamedata/chara_create.h"
#include "gamedata/chara_pictures.h"
#include "gamedata/game_record.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "support/headless_frames.h"
#include "support/lone_hero.h"
#include "support/test_support.h"
#include "ui/menu_fixture.h"
#include "worldgen/world_fixture.h"

namespace {

constexpr int kWidth = 1024;

// The first kind whose figure is of the body kind (0 small, 1 middle, 2
// large), above the empty kind 0.
int TypeOfBodyKind(int bodyKind) {
    for (int t = 1; t < kCharaTemplateCount; ++t) {
        CharaRecord rec{};
        rec.templ = *GetCharaTemplate(t);
        if (GetAppearanceBodyKind(&rec) == bodyKind && GetAppearanceSprites(&rec)->field) return t;
    }
    return -1;
}

struct Box {
    int left = kWidth, right = -1, top = 768, bottom = -1;
    int footLeft = kWidth, footRight = -1;  // the extent of its lowest row
    bool Empty() const { return right < 0; }
};

// Where two frames differ, inside the battle field's band of the screen.
Box Differences(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    Box box;
    for (int y = 128; y < 608; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = static_cast<size_t>(y) * kWidth + x;
            if (a[i] == b[i]) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    if (box.Empty()) return box;
    for (int x = 0; x < kWidth; ++x) {
        const size_t i = static_cast<size_t>(box.bottom) * kWidth + x;
        if (a[i] == b[i]) continue;
        box.footLeft = std::min(box.footLeft, x);
        box.footRight = std::max(box.footRight, x);
    }
    return box;
}

class BattleFigureFrames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.Ready());
        ASSERT_TRUE(frames_.Ready());
        ASSERT_TRUE(BuildSampleWorld(Request(0, 2, "0123456789")));
        gGame.animationSpeed = 4;
        SetUpLoneHeroOnOverland();
        CreateChara(kHeroCharaType, 1, GetRosterChara(0), 10, 0);
        EnemyGroup group{};
        group.kind = GROUP_WANDERING;
        for (int bodyKind : {1, 2}) {
            const int type = TypeOfBodyKind(bodyKind);
            ASSERT_GE(type, 0) << bodyKind;
            CharaRecord monster{};
            CreateChara(type, 2, &monster, 3, 0);
            AddEnemyGroupMember(&group, monster);
        }
        gCurrentEnemyGroup = AddEnemyGroupToList(group);
        // A scene on the battle field: the party and the group stand, and
        // the director idles between its commands.
        for (FieldSceneCast& c : scene_.cast) c = {-1, -1, -1, 0};
        scene_.commandWord = DIRECTOR_POSE;
        scene_.battleKind = -1;
        gCurrentScene = SCENE_BATTLE;
        ResetBattleState();
        StartFieldSceneDirector(&scene_);
        Run(30);
    }
    void TearDown() override {
        StopFieldSceneDirector();
        Run(2);
        frames_.Shutdown();
        ClearEnemyGroups();
        FreeLoneHeroWorld();
    }

    void Run(int n) {
        for (int i = 0; i < n; ++i) {
            SetCurrentFrame(++frame_);
            PollInput();
            RunTaskRound();
            frames_.Present();
        }
    }
    // Every unit off the field but those named, each on its cell, shown.
    void StandOnly(std::initializer_list<std::pair<int, int>> units) {
        for (int u = 0; u < kBattleUnitCount; ++u) HideUnitSprites(u);
        ClearOccupancy();
        for (auto [u, cell] : units) {
            SetUnitCellAndFacing(u, cell, DIR_SOUTH);
            SetOccupant(u, cell);
            ShowUnitSprite(u);
        }
        SortUnitSpriteDepth();
        Run(2);
    }
    std::vector<uint16_t> Shot() { return frames_.PresentedFrame(); }

    // The figure's lowest row lies in its cell's row of the grid, and the
    // middle of that row within the cell's columns.
    static void ExpectOnCell(const Box& box, int cell, const char* what) {
        ASSERT_FALSE(box.Empty()) << what;
        const int row = cell / 16, column = cell % 16;
        const ScreenPoint topLeft = GridPoint(row, column), bottomRight = GridPoint(row + 1, column + 1);
        const ScreenPoint bottomLeft = GridPoint(row + 1, column);
        EXPECT_GE(box.bottom, topLeft.y) << what;
        EXPECT_LE(box.bottom, bottomRight.y) << what;
        const int middle = (box.footLeft + box.footRight) / 2;
        EXPECT_GE(middle, std::min(topLeft.x, bottomLeft.x)) << what;
        EXPECT_LE(middle, bottomRight.x) << what;
    }

    TempDir dir_;
    CopiedGameRoot root_{dir_ / "game"};
    FakeMenuInput keys_;
    HeadlessFrames frames_{dir_.Path(), {{38, "piercing_shot.png"}, {44, "figures_one_behind_another.png"}, {76, "figures_side_by_side.png"}}, &keys_};
    FieldSceneRequest scene_{};
    uint32_t frame_ = 0;
};

// Pixels where both single pictures show and the pair's frame shows the
// front one's, and the count of pixels where both show.
int FrontPixels(const std::vector<uint16_t>& empty, const std::vector<uint16_t>& front,
                const std::vector<uint16_t>& back, const std::vector<uint16_t>& both, int* shared) {
    int shown = 0;
    *shared = 0;
    for (size_t i = 128 * kWidth; i < 608 * kWidth; ++i) {
        if (front[i] == empty[i] || back[i] == empty[i]) continue;
        ++*shared;
        shown += both[i] == front[i];
    }
    return shown;
}

// The hero (small), a middle and a large figure, each alone on a cell, then
// two side by side in a row and two one behind the other in a column.
TEST_F(BattleFigureFrames, EachFigureStandsOnItsOwnCellAlsoBesideAnother) {
    const int hero = 0, middle = 5, large = 6;
    ASSERT_EQ(UnitBodyKind(hero), 0);
    ASSERT_EQ(UnitBodyKind(middle), 1);
    ASSERT_EQ(UnitBodyKind(large), 2);
    const int heroCell = 10 * 16 + 6, besideCell = 10 * 16 + 7, behindCell = 9 * 16 + 6, largeCell = 6 * 16 + 3;
    StandOnly({});
    const std::vector<uint16_t> empty = Shot();
    StandOnly({{hero, heroCell}});
    const std::vector<uint16_t> heroOnly = Shot();
    StandOnly({{middle, besideCell}});
    const std::vector<uint16_t> besideOnly = Shot();
    StandOnly({{middle, behindCell}});
    const std::vector<uint16_t> behindOnly = Shot();
    StandOnly({{large, largeCell}});
    const std::vector<uint16_t> largeOnly = Shot();
    const Box heroBox = Differences(empty, heroOnly), middleBox = Differences(empty, besideOnly);
    const Box largeBox = Differences(empty, largeOnly);
    ExpectOnCell(heroBox, heroCell, "the small hero");
    ExpectOnCell(middleBox, besideCell, "the middle figure");
    ExpectOnCell(Differences(empty, behindOnly), behindCell, "the middle figure a row up");
    ExpectOnCell(largeBox, largeCell, "the large figure");
    // Side by side in a row: each keeps its own cell.
    StandOnly({{hero, heroCell}, {middle, besideCell}});
    const std::vector<uint16_t> side = Shot();
    ExpectOnCell(Differences(besideOnly, side), heroCell, "the hero beside the middle figure");
    ExpectOnCell(Differences(heroOnly, side), besideCell, "the middle figure beside the hero");
    // One behind the other: a figure is taller than a row of cells, so the
    // pictures meet; the unit lower on the grid is drawn in front.
    StandOnly({{hero, heroCell}, {middle, behindCell}});
    const std::vector<uint16_t> column = Shot();
    int shared = 0;
    const int front = FrontPixels(empty, heroOnly, behindOnly, column, &shared);
    EXPECT_GT(shared, 0) << "the two pictures meet";
    EXPECT_EQ(front, shared) << "the front unit covers the one behind";
    std::printf("figures: small %dx%d, middle %dx%d, large %dx%d; row 10 cells %d px wide, rows 9-10 %d px apart; "
                "one behind the other, %d pixels shared\n",
                heroBox.right - heroBox.left + 1, heroBox.bottom - heroBox.top + 1, middleBox.right - middleBox.left + 1,
                middleBox.bottom - middleBox.top + 1, largeBox.right - largeBox.left + 1,
                largeBox.bottom - largeBox.top + 1, GridPoint(10, 7).x - GridPoint(10, 6).x,
                GridPoint(10, 6).y - GridPoint(9, 6).y, shared);
    StandOnly({{hero, heroCell}, {middle, besideCell}});
    Run(30);
}

// A crossbow's piercing shot along row 8 toward the east, through the two
// units on the row: it is seen on the row past the farther of them, where
// nothing else is drawn, and goes when it has left the screen.
TEST_F(BattleFigureFrames, APiercingShotIsSeenBeyondTheLastUnitOfItsLine) {
    const int shooter = 0, near = 5, far = 6;
    const int shooterCell = 8 * 16 + 2, nearCell = 8 * 16 + 5, farCell = 8 * 16 + 8;
    StandOnly({{shooter, shooterCell}, {near, nearCell}, {far, farCell}});
    Unit(shooter).facing = DIR_EAST;
    Unit(shooter).aimFacing = DIR_EAST;
    const std::vector<uint16_t> before = Shot();
    // Right of the farther unit's picture, in the band of its row.
    const ScreenPoint farAnchor = UnitAnchor(far, farCell);
    const int x0 = farAnchor.x + 128 + 16, y0 = GridPoint(8, 8).y - 80, y1 = GridPoint(9, 8).y + 8;
    struct Job {
        EffectRequest request{3212, 0, far, 0, 0};
        int started = 0;
    } job;
    job.request.source = shooter;
    ASSERT_TRUE(SpawnTask(
        [](void* a) {
            auto* j = static_cast<Job*>(a);
            StartPiercingShotEffect(&j->request);
            j->started = 1;
        },
        &job, nullptr, nullptr));
    int seenBeyond = 0, frames = 0;
    while (!(job.started && job.request.done) && frames < 60) {
        Run(1);
        ++frames;
        const std::vector<uint16_t> now = Shot();
        for (int y = y0; y < y1 && !seenBeyond; ++y)
            for (int x = x0; x < kWidth; ++x)
                if (now[static_cast<size_t>(y) * kWidth + x] != before[static_cast<size_t>(y) * kWidth + x]) {
                    seenBeyond = frame_;
                    break;
                }
    }
    EXPECT_TRUE(job.request.done);
    EXPECT_GT(seenBeyond, 0) << "the shot flew on past the last unit";
    std::printf("the shot was seen beyond the last unit in frame %d\n", seenBeyond);
}

}  // namespace
