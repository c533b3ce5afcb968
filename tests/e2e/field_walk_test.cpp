// Walks the field of a new game in the real binary, headless from
// `vm5 --new-game` with scripted keys: the clock per step, a refused step,
// a town entered and left, a night walked through, and what the saved slot
// and the text log show of it. The routes are planned on the same game built
// here with the game's own step rule, so they follow the generator.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "e2e/game_process.h"
#include "field/field_state.h"
#include "field/overland_moves.h"
#include "gamedata/game_record.h"
#include "platform/cp932.h"
#include "support/test_support.h"
#include "world/game_dump.h"
#include "worldgen/game_tables.h"
#include "worldgen/new_game_steps.h"
#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"
#include "worldgen/world_map.h"

namespace {

// Frames between two commands: a step, its view and its save settle well
// within them.
constexpr int kSpacing = 12;
// The keys of the four StepDirections (west, north, east, south).
const char* const kStepKeys[4] = {"Num4", "Num8", "Num6", "Num2"};
constexpr int kDx[4] = {-1, 0, 1, 0};
constexpr int kDy[4] = {0, -1, 0, 1};

struct Cell {
    int x = 0;
    int y = 0;
};

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
    if (bytes.size() < at + 4) return 0xFFFFFFFFu;
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t(bytes[at + 3]) << 24);
}

// A plain cell to walk over: passable and none of the cells that lead
// somewhere (a town, a dungeon entrance, a link).
bool IsPlainPassable(int x, int y) {
    int index = 0;
    return IsOverlandCellPassable(x, y) && !FindTownAt(x, y, &index) && !FindDungeonEntranceAt(x, y, &index) &&
           !FindFinalDungeonLinkAt(x, y, &index) && !FindInnerWorldLinkAt(x, y, &index);
}

// The shortest walk over plain cells from `from` to a cell `goal` accepts,
// as StepDirections; empty with *found false when there is none.
template <typename Goal>
std::vector<int> PlanWalk(Cell from, Goal goal, bool* found) {
    const int w = gWorldMap.rec.width, h = gWorldMap.rec.height;
    std::vector<int> cameBy(static_cast<size_t>(w) * h, -1);
    std::deque<Cell> open{from};
    cameBy[static_cast<size_t>(from.y) * w + from.x] = 4;
    *found = false;
    Cell at{};
    while (!open.empty()) {
        at = open.front();
        open.pop_front();
        if (goal(at.x, at.y)) {
            *found = true;
            break;
        }
        for (int d = 0; d < 4; ++d) {
            const int nx = at.x + kDx[d], ny = at.y + kDy[d];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || cameBy[static_cast<size_t>(ny) * w + nx] >= 0) continue;
            if (!IsPlainPassable(nx, ny)) continue;
            cameBy[static_cast<size_t>(ny) * w + nx] = d;
            open.push_back({nx, ny});
        }
    }
    std::vector<int> steps;
    if (!*found) return steps;
    while (at.x != from.x || at.y != from.y) {
        const int d = cameBy[static_cast<size_t>(at.y) * w + at.x];
        steps.insert(steps.begin(), d);
        at = {at.x - kDx[d], at.y - kDy[d]};
    }
    return steps;
}

// An input script of commands kSpacing frames apart.
class Script {
public:
    explicit Script(int firstFrame) : frame_(firstFrame) {}
    void Press(const char* key) {
        text_ += std::to_string(frame_) + " press " + key + "\n";
        frame_ += kSpacing;
    }
    void Step(int direction) { Press(kStepKeys[direction]); }
    const std::string& Text() const { return text_; }
    // A frame by which everything asked for has happened.
    int EndFrame() const { return frame_ + 4 * kSpacing; }

private:
    int frame_;
    std::string text_;
};

class FieldWalkTest : public ::testing::Test {
protected:
    static constexpr int kScenario = 2;
    static constexpr int kDifficulty = 2;
    static constexpr const char* kCode = "4242424242";

    void SetUp() override {
        root_ = dir_ / "game";
        lock_ = dir_ / "lock";
        ASSERT_TRUE(CopyGeneratedGameRoot(root_));
        // The game the binary builds, built here to plan the walks on.
        ScopedGameRoot scoped(root_);
        LoadGameTables();
        WorldBuildRequest request;
        request.scenario = kScenario;
        request.difficulty = kDifficulty;
        ASSERT_TRUE(ParseSeedCode(kCode, request.seeds));
        std::string error;
        ASSERT_TRUE(BuildRequestedNewGame(request, &error)) << error;
        ASSERT_EQ(gCurrentWorld, 0);
        start_ = {gFieldState.overlandX, gFieldState.overlandY};
        clock0_ = gGame.clock;
    }
    void TearDown() override {
        FreeWorldData();
        FreeGameTables();
    }

    // Runs the new game with the script; the exit status, the text log in *log.
    int RunGame(const std::string& script, int frames, std::string* log) {
        const std::string input = dir_ / ("input" + std::to_string(runs_) + ".txt");
        const std::string logPath = dir_ / ("log" + std::to_string(runs_) + ".txt");
        WriteFileBytes(input, std::vector<uint8_t>(script.begin(), script.end()));
        const std::string code = std::to_string(kScenario) + "," + std::to_string(kDifficulty) + "," + kCode;
        // Wandering groups would stop the walk for battles at frames no
        // script can know.
        GameProcess run = Start({"--headless", "--no-encounters", "--root", root_, "--lock-dir", lock_, "--new-game", code,
                                 "--input", input, "--text-log", logPath, "--frames", std::to_string(frames)},
                                dir_ / ("out" + std::to_string(runs_) + ".txt"));
        ++runs_;
        EXPECT_GT(run.pid, 0);
        const int status = Wait(&run);
        const std::vector<uint8_t> bytes = ReadFileBytes(logPath);
        log->assign(bytes.begin(), bytes.end());
        EXPECT_EQ(status, 0) << run.output;
        return status;
    }

    // The frame in which the field first shows where the party stands.
    int FirstFieldFrame() {
        std::string log;
        if (RunGame("", 400, &log) != 0) return -1;
        const size_t at = log.find(" field: ");
        if (at == std::string::npos) return -1;
        const size_t line = log.rfind('\n', at);
        return std::atoi(log.c_str() + (line == std::string::npos ? 0 : line + 1));
    }

    std::vector<uint8_t> SlotPart(const char* part) {
        return ReadFileBytes(root_ + "/save/vel10000" + part);
    }
    uint32_t SavedClock() { return U32At(SlotPart("02c"), 154); }
    // The saved field state: kind, overland position and the world.
    void ExpectSavedField(int kind, Cell overland, int world) {
        const std::vector<uint8_t> field = SlotPart("17c");
        ASSERT_EQ(field.size(), sizeof(FieldState) + 4);
        EXPECT_EQ(static_cast<int>(U32At(field, 16)), kind);
        EXPECT_EQ(static_cast<int>(U32At(field, 24)), overland.x);
        EXPECT_EQ(static_cast<int>(U32At(field, 28)), overland.y);
        EXPECT_EQ(static_cast<int>(U32At(field, sizeof(FieldState))), world);
    }

    TempDir dir_;
    std::string root_;
    std::string lock_;
    int runs_ = 0;
    Cell start_;
    uint32_t clock0_ = 0;
};

TEST_F(FieldWalkTest, StepsCostTenOverlandTwoInTownsAndNothingWhenRefusedOrChangingPlace) {
    const int w = gWorldMap.rec.width, h = gWorldMap.rec.height;
    auto blocked = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && !IsOverlandCellPassable(x, y); };
    // The nearest cell beside a blocked one, and a town beside the start.
    int refused = -1;
    bool found = false;
    const std::vector<int> toWall = PlanWalk(
        start_,
        [&](int x, int y) {
            for (int d = 0; d < 4; ++d)
                if (blocked(x + kDx[d], y + kDy[d])) {
                    refused = d;
                    return true;
                }
            return false;
        },
        &found);
    ASSERT_TRUE(found) << "no blocked cell within reach";
    int toTown = -1, town = -1;
    for (int d = 0; d < 4 && toTown < 0; ++d)
        if (IsOverlandCellPassable(start_.x + kDx[d], start_.y + kDy[d]) &&
            FindTownAt(start_.x + kDx[d], start_.y + kDy[d], &town))
            toTown = d;
    ASSERT_GE(toTown, 0) << "no town beside the start";
    const Cell townCell{start_.x + kDx[toTown], start_.y + kDy[toTown]};
    // The town's entry cell lies on its south border, with room to its north.
    const TownRecord* rec = GetTownRecord(town);
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(rec->entranceY, rec->mapHeight - 1);
    const std::vector<TownCell>* cells = GetTownCells(town);
    ASSERT_NE(cells, nullptr);
    const int north = (*cells)[static_cast<size_t>(rec->entranceY - 1) * rec->mapWidth + rec->entranceX].code;
    ASSERT_TRUE(north != 0 && north != 2 && north != 4 && north != 8) << north;

    const int first = FirstFieldFrame();
    ASSERT_GT(first, 0);
    Script script(first + kSpacing);
    for (int d : toWall) script.Step(d);                           // 10 each
    script.Step(refused);                                          // nothing
    for (size_t i = toWall.size(); i-- > 0;) script.Step((toWall[i] + 2) % 4);  // back, 10 each
    script.Step(toTown);      // 10
    script.Press("Enter");    // into the town: nothing
    script.Step(STEP_NORTH);  // 2
    script.Step(STEP_SOUTH);  // 2, back on the entry cell
    script.Step(STEP_SOUTH);  // out over the border: nothing
    script.Press("F5");
    std::string log;
    ASSERT_EQ(RunGame(script.Text(), script.EndFrame(), &log), 0);

    EXPECT_EQ(SavedClock(), clock0_ + 10u * (2 * toWall.size() + 1) + 4);
    ExpectSavedField(FIELD_OVERLAND, townCell, 0);
    // The place line names the town, then the overland map at the town again.
    const size_t inTown = log.find(" field: " + Cp932ToUtf8(std::string(TownName(town))));
    ASSERT_NE(inTown, std::string::npos) << log;
    char back[64];
    std::snprintf(back, sizeof back, "地上　(%d,%d)", townCell.x, townCell.y);
    EXPECT_NE(log.find(Cp932ToUtf8(back), inTown), std::string::npos) << log;
    EXPECT_TRUE(LogHasLine(log, " top bar: ", Cp932ToUtf8(TownName(town)))) << log;
}

TEST_F(FieldWalkTest, AWalkPastMidnightTurnsTheDateInTheTopBar) {
    // Back and forth between the start and a plain neighbour.
    int there = -1;
    for (int d = 0; d < 4 && there < 0; ++d)
        if (IsPlainPassable(start_.x + kDx[d], start_.y + kDy[d])) there = d;
    ASSERT_GE(there, 0);
    const int toMidnight = static_cast<int>(kDayLength - clock0_ % kDayLength);
    const int steps = toMidnight / 10 + 2;
    char dayBefore[16], dayAfter[16];
    std::snprintf(dayBefore, sizeof dayBefore, "%2d日", static_cast<int>(gGame.day));
    gGame.clock = clock0_ + 10u * steps;
    UpdateCalendar();
    std::snprintf(dayAfter, sizeof dayAfter, "%2d日", static_cast<int>(gGame.day));
    ASSERT_STRNE(dayBefore, dayAfter);

    const int first = FirstFieldFrame();
    ASSERT_GT(first, 0);
    Script script(first + kSpacing);
    for (int i = 0; i < steps; ++i) script.Step(i % 2 ? (there + 2) % 4 : there);
    script.Press("F5");
    std::string log;
    ASSERT_EQ(RunGame(script.Text(), script.EndFrame(), &log), 0);

    EXPECT_EQ(SavedClock(), clock0_ + 10u * steps);
    const Cell end = steps % 2 ? Cell{start_.x + kDx[there], start_.y + kDy[there]} : start_;
    ExpectSavedField(FIELD_OVERLAND, end, 0);
    EXPECT_TRUE(LogHasLine(log, " top bar: ", Cp932ToUtf8(dayBefore))) << log;
    EXPECT_TRUE(LogHasLine(log, " top bar: ", Cp932ToUtf8(dayAfter))) << log;
}

}  // namespace
