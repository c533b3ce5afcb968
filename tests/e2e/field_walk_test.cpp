// Walks the field of a new game in the real binary, headless from
// `vm5 --new-game` with scripted keys: the clock per step, a refused step,
// a town entered and left, the evening bar, a night walked through, a trap and a chest's
// monster on a dungeon floor, a town chest found and opened, wandering
// groups met and fought, and what the saved slot and the text log show of
// it. The routes are planned on the same game built
// here with the game's own step rule, so they follow the generator.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/game_process.h"
#include "events/event_records.h"
#include "events/story_sage.h"
#include "field/dungeon_moves.h"
#include "field/field_state.h"
#include "field/overland_moves.h"
#include "field/town_moves.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "gamedata/item_lists.h"
#include "platform/cp932.h"
#include "support/test_support.h"
#include "ui/menu_checks.h"
#include "world/game_dump.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/game_tables.h"
#include "worldgen/new_game_steps.h"
#include "worldgen/dungeon_records.h"
#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"
#include "worldgen/world_map.h"

namespace {

// Frames between two commands: a step, its view and its save settle well
// within them.
constexpr int kSpacing = 12;
// Frames between the commands of a step that may be followed by lines (a
// line shows for 60 frames at the default message speed).
constexpr int kLineGap = 16;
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

// The shortest walk on a w x h grid from `from` over cells `passable`
// accepts to a cell `goal` accepts, as StepDirections; empty with *found
// false when there is none. The goal need not be passable.
template <typename Passable, typename Goal>
std::vector<int> PlanGrid(int w, int h, Cell from, Passable passable, Goal goal, bool* found, Cell* end = nullptr) {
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
        // Only the start and passable cells lead on.
        if ((at.x != from.x || at.y != from.y) && !passable(at.x, at.y)) continue;
        for (int d = 0; d < 4; ++d) {
            const int nx = at.x + kDx[d], ny = at.y + kDy[d];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || cameBy[static_cast<size_t>(ny) * w + nx] >= 0) continue;
            if (!passable(nx, ny) && !goal(nx, ny)) continue;
            cameBy[static_cast<size_t>(ny) * w + nx] = d;
            open.push_back({nx, ny});
        }
    }
    std::vector<int> steps;
    if (!*found) return steps;
    if (end) *end = at;
    while (at.x != from.x || at.y != from.y) {
        const int d = cameBy[static_cast<size_t>(at.y) * w + at.x];
        steps.insert(steps.begin(), d);
        at = {at.x - kDx[d], at.y - kDy[d]};
    }
    return steps;
}

// The shortest overland walk over plain cells from `from` to a plain cell
// `goal` accepts.
template <typename Goal>
std::vector<int> PlanWalk(Cell from, Goal goal, bool* found) {
    return PlanGrid(
        gWorldMap.rec.width, gWorldMap.rec.height, from, IsPlainPassable,
        [&](int x, int y) { return IsPlainPassable(x, y) && goal(x, y); }, found);
}

// An input script of commands kSpacing frames apart.
class Script {
public:
    explicit Script(int firstFrame) : frame_(firstFrame) {}
    void Press(const char* key, int gap = kSpacing) {
        text_ += std::to_string(frame_) + " press " + key + "\n";
        frame_ += gap;
    }
    void Step(int direction, int gap = kSpacing) { Press(kStepKeys[direction], gap); }
    // A step where lines may follow: each Enter closes one before it runs
    // out, and lands on a cell where Enter does nothing.
    void StepAndConfirm(int direction, int enters) {
        Step(direction, kLineGap);
        for (int i = 0; i < enters; ++i) Press("Enter", kLineGap);
    }
    // With events on, the goddess waits at the first step for a key and
    // speaks: her first line, no blessing (9), her prayer and her last line.
    void AnswerTheGoddess() {
        for (const char* key : {"Enter", "Enter", "9", "Enter", "Enter"}) Press(key, 2 * kLineGap);
    }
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
    int RunGame(const std::string& script, int frames, std::string* log, bool encounters = false, int seconds = 60,
                bool events = false) {
        const std::string input = dir_ / ("input" + std::to_string(runs_) + ".txt");
        const std::string logPath = dir_ / ("log" + std::to_string(runs_) + ".txt");
        WriteFileBytes(input, std::vector<uint8_t>(script.begin(), script.end()));
        const std::string code = std::to_string(kScenario) + "," + std::to_string(kDifficulty) + "," + kCode;
        // Wandering groups would stop the walk for battles at frames no
        // script can know.
        std::vector<std::string> args = {"--headless", "--root", root_, "--lock-dir", lock_, "--new-game", code,
                                         "--input", input, "--text-log", logPath, "--frames", std::to_string(frames)};
        if (!encounters) args.push_back("--no-encounters");
        if (!events) args.push_back("--no-events");  // an event would stop the walk as a battle does
        GameProcess run = Start(args, dir_ / ("out" + std::to_string(runs_) + ".txt"));
        ++runs_;
        EXPECT_GT(run.pid, 0);
        const int status = Wait(&run, seconds);
        const std::vector<uint8_t> bytes = ReadFileBytes(logPath);
        log->assign(bytes.begin(), bytes.end());
        EXPECT_EQ(status, 0) << run.output;
        return status;
    }

    // The frame in which the field first shows where the party stands (the
    // same in every run of this game: found once).
    int FirstFieldFrame() {
        static int first = 0;
        if (first > 0) return first;
        std::string log;
        if (RunGame("", 400, &log) != 0) return -1;
        const size_t at = log.find(" field: ");
        if (at == std::string::npos) return -1;
        const size_t line = log.rfind('\n', at);
        first = std::atoi(log.c_str() + (line == std::string::npos ? 0 : line + 1));
        return first;
    }

    // The frame in which a battle met on a walk back and forth first asks
    // "どうしますか？" at its top menu, and the walk's script up to it (the
    // game runs the same way to there); -1 with a failure when none.
    // The walk to the middle of a plain 5 x 5 square, so that a step lost to
    // a battle keeps the party on plain cells.
    std::vector<int> WalkToPlainSquare(bool* found) {
        auto square = [](int x, int y) {
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (!IsPlainPassable(x + dx, y + dy)) return false;
            return true;
        };
        return PlanWalk(start_, square, found);
    }

    int FirstBattleMenu(std::string* before) {
        bool found = false;
        const std::vector<int> toSquare = WalkToPlainSquare(&found);
        EXPECT_TRUE(found) << "no plain square within reach";
        const int first = FirstFieldFrame();
        EXPECT_GT(first, 0);
        if (!found || first <= 0) return -1;
        Script walk(first + kSpacing);
        for (int d : toSquare) walk.StepAndConfirm(d, 1);
        // An adventurer met on the way asks the same question as a battle's
        // top menu: J asks it along and the walk goes on (on the field J
        // does nothing).
        for (int i = 0; i < 60; ++i) {
            walk.Step(i % 2 ? STEP_WEST : STEP_EAST, kLineGap);
            walk.Press("Enter", kLineGap);
            walk.Press("J", kLineGap);
        }
        std::string log;
        if (RunGame(walk.Text(), walk.EndFrame(), &log, true, 300) != 0) return -1;
        const std::string ask = " title strip: " + Cp932ToUtf8("どうしますか？");
        const size_t rows = log.find(" battle: " + Cp932ToUtf8("行動"));
        const size_t asked = rows == std::string::npos ? rows : log.find(ask, rows);
        EXPECT_NE(asked, std::string::npos) << "no battle on the walk\n" << log;
        if (asked == std::string::npos) return -1;
        const size_t lineStart = log.rfind('\n', asked);
        const int menu = std::atoi(log.c_str() + (lineStart == std::string::npos ? 0 : lineStart + 1));
        std::istringstream in(walk.Text());
        std::string line;
        while (std::getline(in, line))
            if (std::atoi(line.c_str()) < menu) *before += line + "\n";
        return menu;
    }

    // The step from the start onto a town beside it (the capital), -1 when
    // none; the town's index in *town.
    int TownBesideStart(int* town) const {
        for (int d = 0; d < 4; ++d)
            if (IsOverlandCellPassable(start_.x + kDx[d], start_.y + kDy[d]) &&
                FindTownAt(start_.x + kDx[d], start_.y + kDy[d], town))
                return d;
        return -1;
    }
    // The step from the start onto a plain cell beside it, -1 when none.
    int PlainBesideStart() const {
        for (int d = 0; d < 4; ++d)
            if (IsPlainPassable(start_.x + kDx[d], start_.y + kDy[d])) return d;
        return -1;
    }

    std::vector<uint8_t> SlotPart(const char* part) {
        return ReadFileBytes(root_ + "/save/vel10000" + part);
    }
    uint32_t SavedClock() { return U32At(SlotPart("02c"), 154); }
    // The saved field state as a record; false when part 17c is not its size.
    bool SavedFieldState(FieldState* saved) {
        const std::vector<uint8_t> field = SlotPart("17c");
        if (field.size() != sizeof(FieldState) + 4) return false;
        std::memcpy(saved, field.data(), sizeof *saved);
        return true;
    }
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
    int town = -1;
    const int toTown = TownBesideStart(&town);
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

TEST_F(FieldWalkTest, EnteringTheFirstTownRunsTheFirstStepOfTheScenariosFirstLine) {
    int town = -1;
    const int toTown = TownBesideStart(&town);
    ASSERT_GE(toTown, 0) << "no town beside the start";
    ASSERT_EQ(GetTownRecord(town)->placeNumber, 1);  // the line's town
    const int first = FirstFieldFrame();
    ASSERT_GT(first, 0);
    Script script(first + kSpacing);
    script.AnswerTheGoddess();
    script.Step(toTown);
    script.Press("Enter", kLineGap);  // into the town: the line's first step
    for (int i = 0; i < 6; ++i) script.Press("Enter", kLineGap);
    script.Press("F5");
    std::string log;
    ASSERT_EQ(RunGame(script.Text(), script.EndFrame() + 60, &log, false, 300, true), 0);
    EXPECT_TRUE(LogHasLine(log, " message: ", Cp932ToUtf8("さあ、まずは城へとお向かい下さい。"))) << log;
    EXPECT_TRUE(LogHasLine(log, " message: ", Cp932ToUtf8("人々の噂が耳に入ってきた。"))) << log;
    // The line went on to its second step: saved with slot 0 of 27c.
    EXPECT_EQ(U32At(SlotPart("27c"), 5), 2u);
    ExpectSavedField(FIELD_TOWN, {start_.x + kDx[toTown], start_.y + kDy[toTown]}, 0);
}

// The capital's facilities, walked into from the town's entry in the first
// morning: the general store opens its lists, the inn asks its price and
// refuses a party without gold, the tavern is still shut, the temple greets
// and points the way; each visit ends back on the town map and is saved.
TEST_F(FieldWalkTest, TheCapitalsFacilitiesOpenByDayAndEndOnTheTownMap) {
    int town = -1;
    const int toTown = TownBesideStart(&town);
    ASSERT_GE(toTown, 0) << "no town beside the start";
    const TownRecord* rec = GetTownRecord(town);
    ASSERT_NE(rec, nullptr);
    gFieldState.townIndex = town;
    const int w = rec->mapWidth, h = rec->mapHeight;
    auto walkable = [&](int x, int y) { return IsTownCellWalkable(town, x, y) != 0; };
    auto doorOf = [&](int bits) {
        return [&, bits](int x, int y) {
            const int code = ReadTownCellSafe(town, x, y);
            return (code == 2 || code == 8) && (FacilityBitOfSlot(FindBuildingSlot(x, y)) & bits) != 0;
        };
    };
    // From the entry to each door, and back to the entry between visits.
    const Cell entry{rec->entranceX, rec->entranceY};
    struct Visit {
        int bits;
        std::vector<const char*> keys;  // pressed inside, each a command's gap apart
    };
    const Visit visits[] = {
        {4 | 8, {"Num1", "Num9", "Num9"}},                // store: the buying list, back, out
        {1 | 2, {"Num1", "Num1", "Enter", "Num9"}},       // inn: stay, yes, (no gold), out
        {16, {"Enter"}},                                  // tavern: nobody answers
        {64, {"Num1", "Enter", "Num2", "Enter", "Num9"}}, // temple: talk, directions, out
    };
    const int first = FirstFieldFrame();
    ASSERT_GT(first, 0);
    Script script(first + kSpacing);
    script.Step(toTown);
    script.Press("Enter", 40);  // into the town
    int visited = 0;
    for (const Visit& visit : visits) {
        bool found = false;
        Cell end{};
        const std::vector<int> there = PlanGrid(w, h, entry, walkable, doorOf(visit.bits), &found, &end);
        if (!found) continue;
        ++visited;
        for (int d : there) script.Step(d);
        script.Press("Enter", 90);  // the walk-in's door, then the facility
        for (const char* key : visit.keys) script.Press(key, 60);
        script.Press("Enter", 60);
        // Back to the entry from the cell before the door.
        for (size_t i = there.size() - 1; i-- > 0;) script.Step((there[i] + 2) % 4);
    }
    ASSERT_GE(visited, 3) << "the capital lacks facilities within reach";
    script.Press("F5");
    std::string log;
    ASSERT_EQ(RunGame(script.Text(), script.EndFrame() + 200, &log, false, 300), 0);
    EXPECT_TRUE(LogHasLine(log, " title: ", Cp932ToUtf8("よろず屋"))) << log;
    EXPECT_TRUE(LogHasLine(log, " keeper: ", Cp932ToUtf8("どれにするんだい？"))) << log;
    EXPECT_TRUE(LogHasLine(log, " title: ", Cp932ToUtf8("宿屋"))) << log;
    EXPECT_NE(log.find(Cp932ToUtf8("Ｇです。")), std::string::npos) << log;
    // The tavern opens in the evening: nobody answers in the early morning,
    // the keeper sends the party away later in the day.
    EXPECT_TRUE(log.find(Cp932ToUtf8("酒場の戸を叩いたが、誰も出て来ない。")) != std::string::npos ||
                LogHasLine(log, " keeper: ", Cp932ToUtf8("まだ、準備中でね。")))
        << log;
    EXPECT_TRUE(LogHasLine(log, " message: ", Cp932ToUtf8("ダーナの神殿へ、ようこそ。"))) << log;
    // Every visit ends on the town map: the party is saved in the town.
    FieldState saved{};
    ASSERT_TRUE(SavedFieldState(&saved));
    EXPECT_EQ(static_cast<int>(saved.fieldKind), FIELD_TOWN);
}

// In the evening the capital's tavern is open and its bar names two of its
// drinks after the kingdom and the town, each without its last word: the
// kingdom's name without "王国", the town's without "の町".
TEST_F(FieldWalkTest, TheEveningBarNamesItsDrinksAfterTheKingdomAndTheTown) {
    int town = -1;
    const int toTown = TownBesideStart(&town);
    ASSERT_GE(toTown, 0) << "no town beside the start";
    const int there = PlainBesideStart();
    ASSERT_GE(there, 0);
    const TownRecord* rec = GetTownRecord(town);
    ASSERT_NE(rec, nullptr);
    const int w = rec->mapWidth, h = rec->mapHeight;
    auto walkable = [&](int x, int y) { return IsTownCellWalkable(town, x, y) != 0; };
    auto tavernDoor = [&](int x, int y) {
        const int code = ReadTownCellSafe(town, x, y);
        return (code == 2 || code == 8) && (FacilityBitOfSlot(FindBuildingSlot(x, y)) & 16) != 0;
    };
    bool found = false;
    const std::vector<int> toDoor = PlanGrid(w, h, Cell{rec->entranceX, rec->entranceY}, walkable, tavernDoor, &found);
    ASSERT_TRUE(found) << "the capital has no tavern within reach";

    // Back and forth on the overland (ten units a step, an even count ends
    // at the start) into the evening's first quarter, so that the walk in
    // the town (two a step) still arrives in the evening (units 400-599 of
    // the day).
    const uint32_t within = clock0_ % kDayLength;
    int steps = static_cast<int>(((kDayLength + 420 - within) % kDayLength) / 10);
    steps += steps % 2;
    const uint32_t arrival = (clock0_ + 10u * steps + 2u * static_cast<uint32_t>(toDoor.size())) % kDayLength;
    ASSERT_TRUE(arrival >= 400 && arrival < 600) << arrival;

    const std::string kingdom(Cp932FieldText(gWorldMap.rec.mapName, kWorldNameSize));
    const std::string townName(TownName(town));
    const std::string kingdomWord = "王国", townWord = "の町";
    ASSERT_GT(kingdom.size(), kingdomWord.size());
    ASSERT_EQ(kingdom.substr(kingdom.size() - kingdomWord.size()), kingdomWord);
    ASSERT_EQ(townName.substr(townName.size() - townWord.size()), townWord);
    const std::string kingdomDrink = kingdom.substr(0, kingdom.size() - kingdomWord.size()) + "の酒";
    const std::string townDrink = townName.substr(0, townName.size() - townWord.size()) + "の酒";

    const int first = FirstFieldFrame();
    ASSERT_GT(first, 0);
    Script script(first + kSpacing);
    for (int i = 0; i < steps; ++i) script.Step(i % 2 ? (there + 2) % 4 : there);
    script.Step(toTown);
    script.Press("Enter", 40);  // into the town
    for (int d : toDoor) script.Step(d);
    script.Press("Enter", 90);                              // the door, then the tavern
    for (int i = 0; i < 3; ++i) script.Press("Enter", 60);  // a member's wish for a drink
    script.Press("Num1", 90);                               // the bar: what will it be?
    script.Press("F5");
    std::string log;
    ASSERT_EQ(RunGame(script.Text(), script.EndFrame() + 200, &log, false, 300), 0);
    EXPECT_TRUE(LogHasLine(log, " keeper: ", Cp932ToUtf8("何にするかい？"))) << log;
    // Whole rows of the drinks' list.
    for (const std::string& drink : {kingdomDrink, townDrink})
        EXPECT_NE(log.find(" menu: " + Cp932ToUtf8(drink) + "\n"), std::string::npos) << Cp932ToUtf8(drink) << "\n"
                                                                                     << log;
}

// The capital's castle stands behind its gate: with no scenario step waiting
// there, nobody keeps the gate, the party walks through to the castle's door
// and into the audience chamber.
TEST_F(FieldWalkTest, AnEmptyCastleGateLetsThePartyIntoTheAudienceChamber) {
    int town = -1;
    const int toTown = TownBesideStart(&town);
    ASSERT_GE(toTown, 0) << "no town beside the start";
    const TownRecord* rec = GetTownRecord(town);
    ASSERT_NE(rec, nullptr);
    bool found = false;
    const std::vector<int> toGate = PlanGrid(
        rec->mapWidth, rec->mapHeight, Cell{rec->entranceX, rec->entranceY},
        [&](int x, int y) { return IsTownCellWalkable(town, x, y) != 0; },
        [&](int x, int y) { return ReadTownCellSafe(town, x, y) == 4; }, &found);
    ASSERT_TRUE(found) << "the capital has no castle gate within reach";
    const int first = FirstFieldFrame();
    ASSERT_GT(first, 0);
    Script script(first + kSpacing);
    script.Step(toTown);
    script.Press("Enter", 40);  // into the town
    for (int d : toGate) script.Step(d);
    script.Press("Enter", 90);  // nobody at the gate
    script.Step(1, 90);         // north, through the castle's door
    script.Press("Num9", 60);   // out of the audience chamber
    std::string log;
    ASSERT_EQ(RunGame(script.Text(), script.EndFrame() + 200, &log, false, 300), 0);
    EXPECT_TRUE(LogHasLine(log, " message: ", Cp932ToUtf8("城門には、誰もいない"))) << log;
    EXPECT_TRUE(LogHasLine(log, " title: ", Cp932ToUtf8("謁見の間"))) << log;
}

// Before the castle's door, the way back is south through the gate: the
// step walks out onto the street below it, without meeting the gate's scene
// again, and the party stands there when the game is saved.
TEST_F(FieldWalkTest, ThePartyWalksBackOutThroughTheEmptyCastleGate) {
    int town = -1;
    const int toTown = TownBesideStart(&town);
    ASSERT_GE(toTown, 0) << "no town beside the start";
    const TownRecord* rec = GetTownRecord(town);
    ASSERT_NE(rec, nullptr);
    bool found = false;
    Cell gate;
    const std::vector<int> toGate = PlanGrid(
        rec->mapWidth, rec->mapHeight, Cell{rec->entranceX, rec->entranceY},
        [&](int x, int y) { return IsTownCellWalkable(town, x, y) != 0; },
        [&](int x, int y) { return ReadTownCellSafe(town, x, y) == 4; }, &found, &gate);
    ASSERT_TRUE(found) << "the capital has no castle gate within reach";
    ASSERT_TRUE(IsTownCellWalkable(town, gate.x, gate.y + 1)) << "the street below the gate";
    const int first = FirstFieldFrame();
    ASSERT_GT(first, 0);
    Script script(first + kSpacing);
    script.Step(toTown);
    script.Press("Enter", 40);  // into the town
    for (int d : toGate) script.Step(d);
    script.Press("Enter", 90);  // nobody at the gate: the party stands before the door
    script.Step(3, 90);         // south, out through the gate
    script.Press("F5");
    std::string log;
    ASSERT_EQ(RunGame(script.Text(), script.EndFrame() + 200, &log, false, 300), 0);
    const std::string nobody = Cp932ToUtf8("城門には、誰もいない");
    int told = 0;
    for (size_t at = log.find(nobody); at != std::string::npos; at = log.find(nobody, at + 1)) ++told;
    EXPECT_EQ(told, 1) << log;
    FieldState saved{};
    ASSERT_TRUE(SavedFieldState(&saved));
    EXPECT_EQ(static_cast<int>(saved.fieldKind), FIELD_TOWN);
    EXPECT_EQ(static_cast<int>(saved.townX), gate.x);
    EXPECT_EQ(static_cast<int>(saved.townY), gate.y + 1);
}

TEST_F(FieldWalkTest, AWalkPastMidnightTurnsTheDateInTheTopBar) {
    // Back and forth between the start and a plain neighbour.
    const int there = PlainBesideStart();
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

// --- Walks that meet what the field holds: chests, traps and groups --------------------

namespace {

bool IsHiddenSiteAt(int x, int y) {
    int index = 0;
    if (FindTownAt(x, y, &index)) return GetTownRecord(index) && GetTownRecord(index)->hidden;
    if (FindDungeonEntranceAt(x, y, &index)) return GetDungeonRecord(index) && GetDungeonRecord(index)->hidden;
    return false;
}

// A hidden site beside the cell would be found with a line on arriving.
bool NearHiddenSite(Cell c) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (IsHiddenSiteAt(c.x + dx, c.y + dy)) return true;
    return false;
}

// The walk over plain overland cells to a town (or dungeon entrance) of the
// current world that `wanted` accepts: the steps to the cell beside it and
// the last step onto it.
struct SiteWalk {
    std::vector<int> steps;
    int last = -1;
    int index = -1;
    Cell site;
};

template <typename Wanted>
SiteWalk PlanSiteWalk(Cell start, bool town, Wanted wanted) {
    SiteWalk walk;
    auto siteBeside = [&](int x, int y, SiteWalk* out) {
        for (int d = 0; d < 4; ++d) {
            const Cell c{x + kDx[d], y + kDy[d]};
            int index = -1;
            const bool site = town ? FindTownAt(c.x, c.y, &index) : FindDungeonEntranceAt(c.x, c.y, &index);
            if (site && !IsHiddenSiteAt(c.x, c.y) && IsOverlandCellPassable(c.x, c.y) && !NearHiddenSite(c) &&
                wanted(index)) {
                if (out) *out = SiteWalk{{}, d, index, c};
                return true;
            }
        }
        return false;
    };
    // Away from hidden sites, which would be found with a line and then
    // lead somewhere.
    auto away = [](int x, int y) { return IsPlainPassable(x, y) && !NearHiddenSite(Cell{x, y}); };
    bool found = false;
    std::vector<int> steps = PlanGrid(
        gWorldMap.rec.width, gWorldMap.rec.height, start, away,
        [&](int x, int y) { return away(x, y) && siteBeside(x, y, nullptr); }, &found);
    if (!found) return walk;
    Cell at = start;
    for (int d : steps) at = {at.x + kDx[d], at.y + kDy[d]};
    siteBeside(at.x, at.y, &walk);
    walk.steps = steps;
    return walk;
}

// The overland part of a script: the walk, the step onto the site and Enter.
void WalkIntoSite(Script* script, const SiteWalk& walk) {
    for (int d : walk.steps) script->StepAndConfirm(d, 1);
    script->Step(walk.last, 2 * kLineGap);
    script->Press("Enter", 4 * kLineGap);
}

int DungeonCode(int d, int f, int x, int y) { return GetDungeonCell(d, f, x, y); }

// Arrows and explosives: traps that hurt without a battle or a condition.
bool IsPlainTrap(int code) {
    return code == DCELL_TRAP_HIDDEN || code == DCELL_TRAP_HIDDEN + 3 || code == DCELL_TRAP_SEEN ||
           code == DCELL_TRAP_SEEN + 3;
}

}  // namespace

namespace {

TEST_F(FieldWalkTest, ADungeonWalkSpringsATrapAndFightsTheMonsterOfAChest) {
    // A dungeon entered on floor 0 whose first floor has a trap on the way
    // to a chest; on floor 0 a chest always hides a monster.
    struct FloorWalk {
        std::vector<int> toTrap, toChest;
        Cell chest;
        int floor = -1;
    };
    std::vector<FloorWalk> walks(static_cast<size_t>(TotalDungeonCount()));
    std::filesystem::create_directories(dir_ / "planning/save");
    auto plan = [&](int d) {
        const DungeonRecord* rec = GetDungeonRecord(d);
        if (!rec || d >= TotalDungeonCount() - 3 || rec->currentFloor != 1) return false;
        const FieldState saved = gFieldState;
        gFieldState.fieldKind = FIELD_DUNGEON;
        // Entering writes the chronicle's line of the find: into a root of
        // its own, not the working folder nor the root the binary plays.
        ScopedGameRoot planning(dir_ / "planning");
        const bool entered = EnterDungeon(d) != 0;
        const Cell entry{gFieldState.dungeonX, gFieldState.dungeonY};
        const int f = gFieldState.floor;
        gFieldState = saved;
        const DungeonFloor* floor = GetDungeonFloor(d, f);
        if (!entered || f != 0 || !floor) return false;
        auto plain = [&](int x, int y) {
            const int code = DungeonCode(d, f, x, y);
            return code == DCELL_FLOOR || code == DCELL_OPEN_GATE || IsPlainTrap(code);
        };
        FloorWalk& walk = walks[static_cast<size_t>(d)];
        bool found = false;
        Cell trap{};
        walk.toTrap = PlanGrid(
            floor->width, floor->height, entry, plain,
            [&](int x, int y) { return IsPlainTrap(DungeonCode(d, f, x, y)); }, &found, &trap);
        if (!found) return false;
        walk.toChest = PlanGrid(
            floor->width, floor->height, trap, plain,
            [&](int x, int y) { return DungeonCode(d, f, x, y) == DCELL_CHEST; }, &found, &walk.chest);
        walk.floor = f;
        return found;
    };
    const SiteWalk walk = PlanSiteWalk(start_, false, plan);
    ASSERT_GE(walk.index, 0) << "no dungeon with a trap before a chest within reach";
    const FloorWalk& inside = walks[static_cast<size_t>(walk.index)];

    const int first = FirstFieldFrame();
    ASSERT_GT(first, 0);
    Script script(first + kSpacing);
    WalkIntoSite(&script, walk);
    // Off the entry stairs before any Enter (there it would climb out).
    std::vector<int> steps = inside.toTrap;
    steps.insert(steps.end(), inside.toChest.begin(), inside.toChest.end());
    for (size_t i = 0; i < steps.size(); ++i) {
        const bool trapStep = i + 1 == inside.toTrap.size();
        if (i + 1 == steps.size()) break;
        if (i == 0) {
            script.Step(steps[i], 2 * kLineGap);
            script.Press("Enter", kLineGap);
            script.Press("Enter", kLineGap);
        } else {
            script.StepAndConfirm(steps[i], trapStep ? 10 : 3);
        }
    }
    // Onto the chest: its monster's line, then the battle, fought on its
    // own; the confirmations go on long enough for it and its rewards.
    script.StepAndConfirm(steps.back(), 2);
    // The battle ("行動" from its top menu), the level-up lines, the gold
    // and what the chest held, each let go.
    for (int i = 0; i < 120; ++i) {
        if (i % 4 == 0) script.Press("J", kLineGap);
        script.Press("Enter", 2 * kLineGap);
    }
    script.Press("F5");
    std::string log;
    ASSERT_EQ(RunGame(script.Text(), script.EndFrame(), &log, false, 300), 0);

    // The trap's line, then the battle.
    const size_t trap = log.find(Cp932ToUtf8("罠"));
    ASSERT_NE(trap, std::string::npos) << log;
    const size_t battle = log.find(" battle: " + Cp932ToUtf8("行動"), trap);
    ASSERT_NE(battle, std::string::npos) << log;
    // Its outcome, applied on the field: the hero's fall ends the game...
    const size_t over = log.find(" gameover: ", battle);
    if (over != std::string::npos) {
        EXPECT_NE(log.find(Cp932ToUtf8("倒れた"), battle), std::string::npos) << log;
        return;
    }
    FieldState saved{};
    ASSERT_TRUE(SavedFieldState(&saved));
    // ... a hero near his end may leave the field on his own: the retreat
    // steps the party back off the chest, with nothing paid ...
    const size_t fled = log.find(Cp932ToUtf8("逃げた"), battle);
    if (fled != std::string::npos && fled < log.find(" field: ", battle)) {
        EXPECT_EQ(static_cast<int>(saved.fieldKind), FIELD_DUNGEON) << log;
        EXPECT_EQ(static_cast<int>(saved.floor), inside.floor);
        EXPECT_EQ(std::abs(saved.dungeonX - inside.chest.x) + std::abs(saved.dungeonY - inside.chest.y), 1) << log;
        EXPECT_EQ(log.find(Cp932ToUtf8("経験値を得た"), battle), std::string::npos) << log;
        return;
    }
    // ... a won battle pays and leaves the party on the chest's cell.
    EXPECT_EQ(static_cast<int>(saved.fieldKind), FIELD_DUNGEON) << log;
    EXPECT_EQ(static_cast<int>(saved.dungeonIndex), walk.index);
    EXPECT_EQ(static_cast<int>(saved.floor), inside.floor);
    EXPECT_EQ(static_cast<int>(saved.dungeonX), inside.chest.x) << log;
    EXPECT_EQ(static_cast<int>(saved.dungeonY), inside.chest.y) << log;
    const size_t won = log.find(Cp932ToUtf8("経験値を得た"), battle);
    ASSERT_NE(won, std::string::npos) << log;
    // The gold is a draw that can come to nothing for a weak monster; then
    // nothing is said and the top bar's gold stays as it was.
    if (log.find(Cp932ToUtf8("Ｇ獲得した"), battle) == std::string::npos) {
        auto goldShown = [&](size_t at) {
            const size_t end = log.find(Cp932ToUtf8("Ｇ") + "\n", at);
            const size_t start = log.rfind(' ', end);
            return end == std::string::npos || start == std::string::npos ? std::string()
                                                                          : log.substr(start + 1, end - start - 1);
        };
        const size_t before = log.rfind(" top bar: ", battle), after = log.find(" top bar: ", won);
        ASSERT_NE(before, std::string::npos) << log;
        ASSERT_NE(after, std::string::npos) << log;
        EXPECT_FALSE(goldShown(before).empty()) << log;
        EXPECT_EQ(goldShown(before), goldShown(after)) << log;
    }
}

TEST_F(FieldWalkTest, ATownChestFoundOnTheWayIsOpenedAndItsItemsKept) {
    // A town with a chest; its hidden cell is found from beside it.
    struct TownWalk {
        std::vector<int> steps;
        Cell chest;
        int items = 0;
    };
    std::vector<TownWalk> walks(gWorld.towns.size());
    auto plan = [&](int t) {
        const TownRecord* rec = GetTownRecord(t);
        const std::vector<TownCell>* cells = GetTownCells(t);
        if (!rec || !cells || cells->empty() || BeginTownTreasureList(t) <= 0) return false;
        const int w = rec->mapWidth, h = rec->mapHeight;
        auto code = [&](int x, int y) { return static_cast<int>((*cells)[static_cast<size_t>(y) * w + x].code); };
        auto open = [&](int x, int y) {
            const int c = code(x, y);
            return c != TCELL_EMPTY && c != TCELL_DOOR && c != TCELL_CASTLE_GATE && c != TCELL_CASTLE_DOOR &&
                   c != TCELL_ITEM && c != TCELL_DUNGEON_ENTRANCE && c != TCELL_DUNGEON_ENTRANCE_USED;
        };
        TownWalk& walk = walks[static_cast<size_t>(t)];
        bool found = false;
        walk.steps = PlanGrid(
            w, h, Cell{rec->entranceX, rec->entranceY}, open,
            [&](int x, int y) { return code(x, y) == TCELL_ITEM; }, &found, &walk.chest);
        walk.items = BeginTownTreasureList(t);
        return found && !walk.steps.empty();
    };
    const SiteWalk walk = PlanSiteWalk(start_, true, plan);
    ASSERT_GE(walk.index, 0) << "no town with a chest within reach";
    const TownWalk& inside = walks[static_cast<size_t>(walk.index)];

    const int first = FirstFieldFrame();
    ASSERT_GT(first, 0);
    Script script(first + kSpacing);
    WalkIntoSite(&script, walk);
    for (size_t i = 0; i + 1 < inside.steps.size(); ++i) script.StepAndConfirm(inside.steps[i], 2);
    // Onto the chest: every find confirmed.
    script.StepAndConfirm(inside.steps.back(), 4 * inside.items + 2);
    script.Press("F5");
    std::string log;
    ASSERT_EQ(RunGame(script.Text(), script.EndFrame(), &log), 0);

    FieldState saved{};
    ASSERT_TRUE(SavedFieldState(&saved));
    EXPECT_EQ(static_cast<int>(saved.fieldKind), FIELD_TOWN) << log;
    EXPECT_EQ(static_cast<int>(saved.townX), inside.chest.x) << log;
    EXPECT_EQ(static_cast<int>(saved.townY), inside.chest.y) << log;
    // Found with a line beside it, then one find for each item.
    const size_t found = log.find(Cp932ToUtf8("宝箱"));
    ASSERT_NE(found, std::string::npos) << log;
    int finds = 0;
    for (size_t at = log.find(" find: ", found); at != std::string::npos; at = log.find(" find: ", at + 1)) ++finds;
    EXPECT_GE(finds, inside.items) << log;
    EXPECT_NE(log.find(Cp932ToUtf8("を手に入れた。"), found), std::string::npos) << log;
}

// The camp after a town chest has filled the bag: a member's status, a
// piece of the chest's arms equipped from the bag, a tool of the chest used,
// a sleep, and the camp closed; the text log and the saved parts show each.
TEST_F(FieldWalkTest, TheCampLooksAtAMemberEquipsUsesAToolAndSleeps) {
    // The arms piece the hero can put on (the only one of its class in the
    // chest) and the first tool the use screen lists.
    struct Loot {
        int32_t arms = -1;
        int armsKey = 0;  // the equipment screen's slot key
        int32_t tool = -1;
        bool toolSingle = false;
        int toolsAfter = 0;  // usable tools left in the bag after the use
    };
    auto usable = [](int32_t id) {
        if (GetItemKind(id) != ITEM_KIND_ITEM) return false;
        ItemRecord r{};
        GetItemRecord(&r, GetItemNumber(id));
        const int n = r.number;
        // Items the camp or the field acts on afterwards stay out of it.
        const bool special = n == 220 || n == 255 || n == 261 || n == 273 || n == 331 || (n >= 275 && n <= 278) ||
                             n == 324 || n == 325;
        return r.useVerb >= 1 && r.useVerb <= 9 && (r.environment == 0 || r.environment == 1 || r.environment == 3) &&
               !special && r.costKind == 0;
    };
    std::vector<Loot> loots(gWorld.towns.size());
    auto plan = [&](int t) {
        const TownRecord* rec = GetTownRecord(t);
        const std::vector<TownCell>* cells = GetTownCells(t);
        if (!rec || !cells || cells->empty() || BeginTownTreasureList(t) <= 0) return false;
        std::vector<int32_t> items;
        for (int n = 0, count = BeginTownTreasureList(t); n < count; ++n) items.push_back(TownTreasureListAt(n));
        Loot& loot = loots[static_cast<size_t>(t)];
        int classes[5] = {};
        for (int32_t id : items)
            if (GetItemKind(id) >= ITEM_KIND_WEAPON && GetItemKind(id) <= ITEM_KIND_GEAR) ++classes[GetItemKind(id)];
        for (int32_t id : items) {
            const int kind = GetItemKind(id);
            if (kind >= ITEM_KIND_WEAPON && kind <= ITEM_KIND_GEAR && classes[kind] == 1 &&
                CanMemberEquip(GetItemNumber(id), 1, 0)) {
                loot.arms = id;
                loot.armsKey = kind == ITEM_KIND_WEAPON ? 1 : kind + 1;  // 武器１, 鎧 3, 盾 4, 装具 5
                break;
            }
        }
        std::vector<int32_t> tools;
        for (int32_t id : items)
            if (usable(id)) tools.push_back(id);
        std::sort(tools.begin(), tools.end(), [](int32_t a, int32_t b) { return GetItemNumber(a) < GetItemNumber(b); });
        if (loot.arms < 0 || tools.empty()) return false;
        loot.tool = tools[0];
        loot.toolSingle = IsSingleTargetSpell(GetItemNumber(loot.tool)) != 0;
        if (loot.toolSingle && !MemberHasClassFlag(0, 3, 0)) return false;
        const bool spent = IsItemLimited(loot.tool) && GetItemUsesLeft(loot.tool) <= 1;
        loot.toolsAfter = static_cast<int>(tools.size()) - (spent ? 1 : 0);
        return true;
    };
    // The chest's town, walked to as the chest walk does.
    std::vector<std::vector<int>> townSteps(gWorld.towns.size());
    std::vector<int> townItems(gWorld.towns.size());
    auto reachable = [&](int t) {
        if (!plan(t)) return false;
        const TownRecord* rec = GetTownRecord(t);
        const std::vector<TownCell>* cells = GetTownCells(t);
        const int w = rec->mapWidth, h = rec->mapHeight;
        auto code = [&](int x, int y) { return static_cast<int>((*cells)[static_cast<size_t>(y) * w + x].code); };
        auto open = [&](int x, int y) {
            const int c = code(x, y);
            return c != TCELL_EMPTY && c != TCELL_DOOR && c != TCELL_CASTLE_GATE && c != TCELL_CASTLE_DOOR &&
                   c != TCELL_ITEM && c != TCELL_DUNGEON_ENTRANCE && c != TCELL_DUNGEON_ENTRANCE_USED;
        };
        bool found = false;
        townSteps[static_cast<size_t>(t)] = PlanGrid(
            w, h, Cell{rec->entranceX, rec->entranceY}, open, [&](int x, int y) { return code(x, y) == TCELL_ITEM; },
            &found);
        townItems[static_cast<size_t>(t)] = BeginTownTreasureList(t);
        return found && !townSteps[static_cast<size_t>(t)].empty();
    };
    const SiteWalk walk = PlanSiteWalk(start_, true, reachable);
    ASSERT_GE(walk.index, 0) << "no town chest with arms and a tool within reach";
    const Loot& loot = loots[static_cast<size_t>(walk.index)];
    const std::vector<int>& steps = townSteps[static_cast<size_t>(walk.index)];

    const int first = FirstFieldFrame();
    ASSERT_GT(first, 0);
    Script script(first + kSpacing);
    WalkIntoSite(&script, walk);
    for (size_t i = 0; i + 1 < steps.size(); ++i) script.StepAndConfirm(steps[i], 2);
    script.StepAndConfirm(steps.back(), 4 * townItems[static_cast<size_t>(walk.index)] + 2);

    const int gap = 2 * kSpacing;
    script.Press("Num9", 4 * kSpacing);  // the camp
    script.Press("Num1", gap);           // 状態
    script.Press("Num9", gap);
    for (const char* key : {"Num2", "Num1", "Num1"}) script.Press(key, gap);  // 装備, the hero, 武装
    script.Press(("Num" + std::to_string(loot.armsKey)).c_str(), gap);
    for (const char* key : {"Num1", "Num0", "Num9", "Num9", "Num9"}) script.Press(key, gap);  // row, 装備する, back
    for (const char* key : {"Num4", "Num2", "Num0", "Num1", "Num0", "Num1"}) script.Press(key, gap);  // 使う … user
    if (loot.toolSingle) script.Press("Num1", gap);                                              // on the hero
    for (int i = 0; i < 4; ++i) script.Press("Enter", kLineGap);                                   // its lines
    for (int i = 0; i < (loot.toolsAfter > 0 ? 3 : 2); ++i) script.Press("Num9", gap);           // back to the camp
    script.Press("Num5", 400);  // 睡眠
    script.Press("Num9", 4 * kSpacing);  // キャンプ終了
    script.Press("F5");
    std::string log;
    ASSERT_EQ(RunGame(script.Text(), script.EndFrame(), &log), 0);

    // The status page named the hero; the use and the sleep were told.
    const std::string hero(Cp932FieldText(GetRosterChara(0)->personalName, kCharaNameSize));
    const size_t camp = log.find(Cp932ToUtf8("キャンプ終了"));
    ASSERT_NE(camp, std::string::npos) << log;
    EXPECT_NE(log.find(" status: " + Cp932ToUtf8(hero.c_str()), camp), std::string::npos) << log;
    ItemRecord tool{};
    GetItemRecord(&tool, GetItemNumber(loot.tool));
    const std::string toolName(Cp932FieldText(tool.name, sizeof tool.name));
    EXPECT_NE(log.find(Cp932ToUtf8((toolName + "を").c_str()), camp), std::string::npos) << log;
    EXPECT_NE(log.find(Cp932ToUtf8("ただいま睡眠中です。"), camp), std::string::npos) << log;

    // The saved parts: the arms piece worn (roster 05c) and out of the bag
    // (13c), the tool spent when it had one use (09c), the night's rest on
    // the clock and the day's flag (02c).
    const std::vector<uint8_t> roster = SlotPart("05c");
    const size_t equipAt = 8 + 62 + 286;
    bool worn = false;
    for (int slot = 0; slot < 5; ++slot)
        if (static_cast<int32_t>(U32At(roster, equipAt + 4 * slot)) == loot.arms) worn = true;
    EXPECT_TRUE(worn) << log;
    const std::vector<uint8_t> bag = SlotPart("13c");
    ASSERT_GE(bag.size(), 4u);
    for (size_t at = 4; at + 4 <= bag.size(); at += 4) EXPECT_NE(static_cast<int32_t>(U32At(bag, at)), loot.arms);
    if (IsItemLimited(loot.tool) && GetItemUsesLeft(loot.tool) <= 1) {
        const std::vector<uint8_t> items = SlotPart("09c");
        const size_t stateAt = 4 + 13 * static_cast<size_t>(loot.tool) + 7;
        ASSERT_GT(items.size(), stateAt);
        EXPECT_EQ(items[stateAt], ITEM_STATE_SPENT);
    }
    EXPECT_EQ(U32At(SlotPart("02c"), 232), 1u) << "the day's rest is taken";
}

TEST_F(FieldWalkTest, AWanderingGroupMetOnTheWalkIsFoughtAndPaysItsGold) {
    // Back and forth in the middle of a plain square.
    bool found = false;
    const std::vector<int> toSquare = WalkToPlainSquare(&found);
    ASSERT_TRUE(found) << "no plain square within reach";

    const int first = FirstFieldFrame();
    ASSERT_GT(first, 0);
    Script script(first + kSpacing);
    for (int d : toSquare) script.StepAndConfirm(d, 1);
    // Back and forth; the battles met on the way are fought on their own
    // and their lines and rewards confirmed. A new hero's first battle
    // against a group may run some thousand frames: the walk goes on long
    // enough for the field to come back after it.
    for (int i = 0; i < 120; ++i) {
        script.Step(i % 2 ? STEP_WEST : STEP_EAST, kLineGap);
        script.Press("Enter", kLineGap);
        script.Press("J", kLineGap);  // "行動" at a battle's top menu, "加える" at an adventurer's talk
        script.Press("Enter", kLineGap);
    }
    std::string log;
    ASSERT_EQ(RunGame(script.Text(), script.EndFrame(), &log, true, 300), 0);

    // The first battle, and the field back after it, or the game lost.
    const size_t battle = log.find(" battle: " + Cp932ToUtf8("行動"));
    ASSERT_NE(battle, std::string::npos) << log;
    const size_t back = log.find(" field: ", battle);
    const size_t over = log.find(" gameover: ", battle);
    ASSERT_TRUE(back != std::string::npos || over != std::string::npos) << log;
    if (over != std::string::npos && (back == std::string::npos || over < back)) {
        EXPECT_NE(log.find(Cp932ToUtf8("倒れた"), battle), std::string::npos) << log;
        return;
    }
    // An opponent that fell before the field came back was worth its
    // experience (said in the frame the field comes back, before its line).
    const std::string fight = log.substr(battle, back - battle);
    const size_t fell = fight.find(Cp932ToUtf8("倒れた"));
    if (fell != std::string::npos) {
        EXPECT_NE(log.find(Cp932ToUtf8("経験値を得た"), battle + fell), std::string::npos) << log;
    }
}

// A battle met on the walk, commanded by hand: "個別命令" for the hero, an
// attack on an opponent, then "行動"; its lines reach the log and the field
// comes back. Once by keys, once by the mouse.
TEST_F(FieldWalkTest, ABattleMetOnTheWalkIsCommandedByHandWithKeysOrTheMouse) {
    std::string before;
    const int menu = FirstBattleMenu(&before);
    ASSERT_GT(menu, 0);
    struct Way {
        const char* name;
        std::vector<std::string> commands;  // "+frames command"
    };
    const Way ways[] = {
        {"keys", {"4 press L", "10 press J", "16 press J", "22 press J", "28 press J"}},
        {"mouse",
         {"4 mouse 340 626", "6 press LButton", "12 mouse 60 700", "14 press LButton", "20 mouse 140 626",
          "22 press LButton", "28 mouse 60 70", "30 press LButton", "36 mouse 140 626", "38 press LButton",
          "40 mouse 1000 20"}},
    };
    for (const Way& way : ways) {
        std::string script = before;
        for (const std::string& c : way.commands) {
            const int offset = std::atoi(c.c_str());
            script += std::to_string(menu + offset) + c.substr(c.find(' ')) + "\n";
        }
        int frame = menu + 60;
        for (int i = 0; i < 150; ++i, frame += 20) script += std::to_string(frame) + " press Enter\n";
        std::string fought;
        ASSERT_EQ(RunGame(script, frame + 60, &fought, true, 300), 0) << way.name;
        const size_t order = fought.find(Cp932ToUtf8("への命令は？"));
        ASSERT_NE(order, std::string::npos) << way.name << "\n" << fought;
        const size_t attack = fought.find(Cp932ToUtf8("の攻撃！"), order);
        EXPECT_NE(attack, std::string::npos) << way.name << "\n" << fought;
        const size_t back = fought.find(" field: ", order);
        const size_t over = fought.find(" gameover: ", order);
        EXPECT_TRUE(back != std::string::npos || over != std::string::npos) << way.name << "\n" << fought;
    }
}

// A walking key (K, south, is the top menu's "全体命令") held on into a
// battle chooses nothing there: neither held across the frame its menu
// opens in, nor pressed while that frame runs (the next frame sees it
// down). A fresh press afterwards chooses "全体命令".
TEST_F(FieldWalkTest, AWalkingKeyHeldIntoABattleChoosesNoRowOfItsMenu) {
    std::string before;
    const int menu = FirstBattleMenu(&before);
    ASSERT_GT(menu, 0);
    const struct {
        const char* what;
        int down, up;  // frames from the menu's
    } cases[] = {{"held across the menu's first frame", -3, 3}, {"pressed while it runs", 1, 3}};
    const std::string order = " title strip: " + Cp932ToUtf8("全員への命令は？");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = before + std::to_string(menu + c.down) + " down K\n" +
                                   std::to_string(menu + c.up) + " up K\n" + std::to_string(menu + 30) + " press K\n";
        std::string log;
        ASSERT_EQ(RunGame(script, menu + 60, &log, true, 300), 0);
        const size_t chosen = log.find(order);
        ASSERT_NE(chosen, std::string::npos) << "the fresh press chooses\n" << log;
        const size_t lineStart = log.rfind('\n', chosen);
        EXPECT_GT(std::atoi(log.c_str() + (lineStart == std::string::npos ? 0 : lineStart + 1)), menu + 30) << log;
    }
}

// The monkey: random keys, mouse moves and clicks for 20,000 frames of a new
// game with its wandering groups. Battles come and go under them; the game
// ends cleanly when the frames run out.
TEST_F(FieldWalkTest, RandomKeysAndClicksPlayThroughBattlesAndEndCleanly) {
#ifdef VM5_SANITIZE_BUILD
    constexpr int kFrames = 6000;
#else
    constexpr int kFrames = 20000;
#endif
    static const char* const kKeys[] = {"Num0", "Num1", "Num2", "Num3", "Num4",  "Num5",  "Num6", "Num7", "Num8",
                                        "Num9", "J",    "K",    "L",    "U",     "I",     "O",    "M",    "7",
                                        "8",    "9",    "0",    "Enter", "Space", "Escape", "Up",  "Down", "Left",
                                        "Right", "Home", "F5",   "F12"};
    uint32_t state = 20261213u;
    auto next = [&state](uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    std::string script;
    for (int frame = FirstFieldFrame() + 10; frame < kFrames - 10; frame += 3 + static_cast<int>(next(7))) {
        const uint32_t what = next(100);
        if (what < 60)
            script += std::to_string(frame) + " press " + kKeys[next(sizeof kKeys / sizeof kKeys[0])] + "\n";
        else if (what < 85)
            script += std::to_string(frame) + " mouse " + std::to_string(next(1024)) + " " + std::to_string(next(768)) + "\n";
        else
            script += std::to_string(frame) + " press " + (next(4) == 0 ? "RButton" : "LButton") + "\n";
    }
    std::string log;
    ASSERT_EQ(RunGame(script, kFrames, &log, true, 600), 0);
    EXPECT_NE(log.find(Cp932ToUtf8("どうしますか？")), std::string::npos) << "no battle under the monkey";
}

// The journey record from the camp: the game saved where it stands, a step
// walked on, the save loaded back, and the party stands where it was saved
// (F5 writes where it stands now); then leaving for the title.
TEST_F(FieldWalkTest, TheJourneyRecordSavesLoadsBackAndLeavesForTheTitle) {
    const int there = PlainBesideStart();
    ASSERT_GE(there, 0);
    const int first = FirstFieldFrame();
    ASSERT_GT(first, 0);
    const int blink = 40;  // the chosen act's label blinks for 30 frames
    Script script(first + kSpacing);
    script.Press("Num9", 4 * kSpacing);  // the camp
    script.Press("Num8");                 // 旅の記録
    script.Press("Num1");                 // セーブ
    script.Press("Num1", blink);          // セーブする
    script.Press("Num9");                 // 戻る
    script.Press("Num9", 4 * kSpacing);  // キャンプ終了
    script.Step(there);
    script.Press("Num9", 4 * kSpacing);
    script.Press("Num8");
    script.Press("Num2");                 // ロード
    script.Press("Num1", 2 * blink);     // ロードする
    script.Press("Num9");
    script.Press("Num9", 4 * kSpacing);
    script.Press("F5", 2 * kSpacing);
    script.Press("Enter");
    script.Press("Num9", 4 * kSpacing);
    script.Press("Num8");
    script.Press("Num4");                 // ゲーム終了
    script.Press("Num1", 6 * kSpacing);  // 終了
    std::string log;
    ASSERT_EQ(RunGame(script.Text(), script.EndFrame() + 60, &log), 0);
    ExpectSavedField(FIELD_OVERLAND, start_, 0);
    const size_t loaded = log.find(Cp932ToUtf8("データをロードしますか？"));
    ASSERT_NE(loaded, std::string::npos) << log;
    char back[64];
    std::snprintf(back, sizeof back, "地上　(%d,%d)", start_.x, start_.y);
    EXPECT_NE(log.find(Cp932ToUtf8(back), loaded), std::string::npos) << "the field shows the saved place\n" << log;
    const size_t quit = log.find(Cp932ToUtf8("ゲームを終了してタイトル画面へ戻りますか？"));
    ASSERT_NE(quit, std::string::npos) << log;
    EXPECT_NE(log.find(Cp932ToUtf8("キャラクター図鑑"), quit), std::string::npos) << "the title's menu\n" << log;
}


// An adventurer met on a walk with the wandering groups about: the talk's
// menu comes up over the battle field, "加える" (J, the first button) asks it
// along, and it joins. The party bar then shows the newcomer; a second run
// that saves once the field is back finds a party of two in the slot, whose
// second member is the roster entry of the name the bar showed, active.
TEST_F(FieldWalkTest, AnAdventurerMetOnTheWalkIsAskedAlongAndJoins) {
    bool found = false;
    const std::vector<int> toSquare = WalkToPlainSquare(&found);
    ASSERT_TRUE(found) << "no plain square within reach";
    const int first = FirstFieldFrame();
    ASSERT_GT(first, 0);
    // Whom the groups on the walk bring is the game's draw: an adventurer
    // comes with some of them. Walks that pace another column of the square
    // meet other groups; they are tried in turn until one brings an
    // adventurer (the one that does with the present data first).
    constexpr int kColumns[] = {1, 0, 2};
    constexpr int kWalks = 3;
    Script script(first + kSpacing);
    std::string log;
    size_t talk = std::string::npos;
    for (int walk = 0; walk < kWalks && talk == std::string::npos; ++walk) {
        const int east = kColumns[walk];
        script = Script(first + kSpacing);
        for (int d : toSquare) script.StepAndConfirm(d, 1);
        for (int i = 0; i < east; ++i) script.StepAndConfirm(STEP_EAST, 1);
        // Back and forth: lines are confirmed, and J answers the talk's menu
        // with "加える" (and a battle's top menu with "行動").
        for (int i = 0; i < 300; ++i) {
            script.Step(i % 2 ? STEP_NORTH : STEP_SOUTH, kLineGap);
            script.Press("Enter", kLineGap);
            script.Press("J", kLineGap);
            script.Press("Enter", kLineGap);
        }
        ASSERT_EQ(RunGame(script.Text(), script.EndFrame(), &log, true, 300), 0);
        talk = log.find(" battle: " + Cp932ToUtf8("加える"));
    }
    auto frameOf = [&log](size_t at) {
        const size_t line = log.rfind('\n', at);
        return std::atoi(log.c_str() + (line == std::string::npos ? 0 : line + 1));
    };
    ASSERT_NE(talk, std::string::npos) << "no adventurer met on " << kWalks << " walks\n" << log;
    const size_t back = log.find(" field: ", talk);
    ASSERT_NE(back, std::string::npos) << log;
    // The newcomer's name in the party bar, after the hero's. A name may
    // hold a full-width space itself (an adventurer's kind, then its own
    // name): it runs up to the bar's HP.
    const std::string bar = " party bar: ";
    const std::string hp = Cp932ToUtf8("　HP ");
    const size_t heroLine = log.find(bar);
    ASSERT_NE(heroLine, std::string::npos);
    const std::string hero =
        log.substr(heroLine + bar.size(), log.find(hp, heroLine + bar.size()) - heroLine - bar.size());
    const size_t joinedLine = log.find(bar, talk);
    ASSERT_NE(joinedLine, std::string::npos) << log;
    const size_t nameEnd = log.find(hp, joinedLine + bar.size());
    const std::string joined = log.substr(joinedLine + bar.size(), nameEnd - joinedLine - bar.size());
    EXPECT_NE(joined, hero);
    EXPECT_LT(frameOf(joinedLine), frameOf(back) + kLineGap) << log;

    // Again, up to the field's return, and F5 saves the slot there (the
    // game's auto-save is off): what the meeting left in it.
    std::string saving;
    std::istringstream lines(script.Text());
    for (std::string line; std::getline(lines, line);)
        if (std::atoi(line.c_str()) < frameOf(back)) saving += line + "\n";
    saving += std::to_string(frameOf(back) + 2) + " press F5\n";
    ASSERT_EQ(RunGame(saving, frameOf(back) + 40, &log, true, 300), 0);
    EXPECT_NE(log.find(Cp932ToUtf8("セーブしました。")), std::string::npos) << log;
    const std::vector<uint8_t> party = SlotPart("06c");
    ASSERT_GE(party.size(), sizeof(PartyRecord));
    PartyRecord saved{};
    std::memcpy(&saved, party.data(), sizeof saved);
    EXPECT_NE(saved.members[0], 0xFFFFu);
    ASSERT_NE(saved.members[1], 0xFFFFu) << "a party of one after the meeting";
    EXPECT_EQ(saved.members[2], 0xFFFFu);
    const uint32_t index = saved.members[1];
    EXPECT_NE(index, saved.members[0]);
    ASSERT_LT(index, static_cast<uint32_t>(kRosterCount));
    const std::vector<uint8_t> roster = SlotPart("05c");
    ASSERT_GE(roster.size(), 8 + kRosterByteSize);
    RosterEntry entry{};
    std::memcpy(&entry, roster.data() + 8 + index * kRosterEntrySize, sizeof entry);
    EXPECT_EQ(entry.state, ROSTER_ACTIVE);
    EXPECT_EQ(Cp932ToUtf8(std::string(entry.chara.personalName, strnlen(entry.chara.personalName, kCharaNameSize))),
              joined);
}

}  // namespace

namespace {

// The walk to the sage, in a later town of the first world: its offer, "go"
// (keypad 1), its blessing, and the party in the other world at the goal
// dungeon's entrance on a copy of the first world's map; the game saved
// there, and the game of the departure in the hidden slot (slot + 50).
TEST_F(FieldWalkTest, TheSageSendsThePartyIntoTheOtherWorldAtTheGoalDungeon) {
    const int sageTown = gStoryState.sageTown;
    ASSERT_GT(sageTown, 0) << "this game's scenario closes a road: the sage stands in a later town";
    const SiteWalk walk = PlanSiteWalk(start_, true, [&](int t) { return t == sageTown; });
    ASSERT_EQ(walk.index, sageTown) << "the sage's town is out of reach";
    const TownRecord* rec = GetTownRecord(sageTown);
    bool found = false;
    const std::vector<int> inside = PlanGrid(
        rec->mapWidth, rec->mapHeight, Cell{rec->entranceX, rec->entranceY},
        [&](int x, int y) { return IsTownCellWalkable(sageTown, x, y) != 0; },
        [&](int x, int y) { return x == gStoryState.sageTownX && y == gStoryState.sageTownY; }, &found);
    ASSERT_TRUE(found && !inside.empty()) << "no street to the sage";
    const Cell start{gStoryState.otherWorldX, gStoryState.otherWorldY};

    const int first = FirstFieldFrame();
    ASSERT_GT(first, 0);
    Script script(first + kSpacing);
    WalkIntoSite(&script, walk);
    for (size_t i = 0; i + 1 < inside.size(); ++i) script.StepAndConfirm(inside[i], 2);
    script.Step(inside.back(), 90);  // onto the sage: the offer's first page
    script.Press("Enter", 90);       // its second page and the question
    script.Press("Num1", 90);        // go
    script.Press("Enter", 400);      // the blessing; the party sparkles away, white, the other world
    script.Press("F5");
    std::string log;
    ASSERT_EQ(RunGame(script.Text(), script.EndFrame(), &log, false, 120), 0);

    EXPECT_TRUE(LogHasLine(log, " message: ", Cp932ToUtf8("それでも行くかな？"))) << log;
    EXPECT_TRUE(LogHasLine(log, " message: ", Cp932ToUtf8("汝に、ダーナ女神の御加護のあらんことを…。"))) << log;
    char there[64];
    std::snprintf(there, sizeof there, "地上　(%d,%d)", start.x, start.y);
    EXPECT_NE(log.find(Cp932ToUtf8(there)), std::string::npos) << log;
    ExpectSavedField(FIELD_OVERLAND, start, kOtherWorld);
    StoryState story{};
    const std::vector<uint8_t> part = SlotPart("02c");
    ASSERT_GE(part.size(), sizeof story);
    std::memcpy(&story, part.data() + part.size() - sizeof story, sizeof story);
    EXPECT_EQ(story.sageState, SAGE_IN_OTHER_WORLD);
    // The hidden slot holds the game as the party left: in the sage's town.
    const std::vector<uint8_t> hidden = ReadFileBytes(root_ + "/save/vel10050" "17c");
    ASSERT_EQ(hidden.size(), sizeof(FieldState) + 4);
    EXPECT_EQ(static_cast<int>(U32At(hidden, 16)), FIELD_TOWN);
    EXPECT_EQ(static_cast<int>(U32At(hidden, sizeof(FieldState))), 0);
}

}  // namespace
