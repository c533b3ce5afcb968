// A sample scenario played as a story in the real binary, headless, with
// the events on: a walk that follows the ninth event line's steps (the
// capital's castle gate, the first dungeon of the capital's area, the
// audience with the king, whose knight joins the party there, his mage
// beside the capital, the foe at the last dungeon of the fourth world, the
// audience again) reaches the ending through the line's last step, and the
// end cards say of the king, of the foe and of the knight what the story
// told; and a game left to itself for sixty days after the castle gate
// (resting at the camp in the capital, walking near it) never starts the
// ending. The walks are planned on the same game built
// here; the game is one whose first side events cannot take a trigger on
// these walks, so that nothing but the story's own steps stops them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/game_process.h"
#include "events/event_records.h"
#include "events/event_steps.h"
#include "events/side_slots.h"
#include "events/story_quest.h"
#include "field/field_state.h"
#include "field/overland_moves.h"
#include "field/town_moves.h"
#include "gamedata/game_record.h"
#include "gamedata/roster.h"
#include "meta/player_records.h"
#include "platform/bmp_reader.h"
#include "platform/cp932.h"
#include "platform/surface.h"
#include "support/test_support.h"
#include "world/game_dump.h"
#include "worldgen/dungeon_records.h"
#include "worldgen/event_table.h"
#include "worldgen/game_tables.h"
#include "worldgen/new_game_steps.h"
#include "worldgen/place_records.h"
#include "worldgen/scenario.h"
#include "worldgen/town_maps.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kSpacing = 12;
constexpr int kLineGap = 16;
const char* const kStepKeys[4] = {"Num4", "Num8", "Num6", "Num2"};
constexpr int kDx[4] = {-1, 0, 1, 0};
constexpr int kDy[4] = {0, -1, 0, 1};
constexpr int kNorth = 1;
constexpr int kSouth = 3;
constexpr int kStoryLine = 8;

constexpr int kScenario = 2;
constexpr int kDifficulty = 2;
// The ending text of the second kind: the scenario's first evidence did not
// come home (the ninth line's last step tells so and chooses the text that
// goes on from there with \epi_msg(2)).
constexpr const char* kPlainEpilogue = "若者の旅は、歌となって語り継がれた。";

struct Cell {
    int x = 0;
    int y = 0;
};

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
    if (bytes.size() < at + 4) return 0xFFFFFFFFu;
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t(bytes[at + 3]) << 24);
}

bool IsSiteAt(int x, int y) {
    int index = 0;
    return FindTownAt(x, y, &index) || FindDungeonEntranceAt(x, y, &index) || FindFinalDungeonLinkAt(x, y, &index) ||
           FindInnerWorldLinkAt(x, y, &index);
}

// A plain overland cell of the current world, away from every site (a
// hidden one beside the walk would be found with a line and lead somewhere).
bool IsPlain(int x, int y) {
    if (!IsOverlandCellPassable(x, y) || IsSiteAt(x, y)) return false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int index = 0;
            if (FindTownAt(x + dx, y + dy, &index) && GetTownRecord(index)->hidden) return false;
            if (FindDungeonEntranceAt(x + dx, y + dy, &index) && GetDungeonRecord(index)->hidden) return false;
        }
    return true;
}

// The shortest walk on a w x h grid from `from` over cells `passable`
// accepts to a cell `goal` accepts (the goal need not be passable); empty
// with *found false when there is none.
template <typename Passable, typename Goal>
std::vector<int> PlanGrid(int w, int h, Cell from, Passable passable, Goal goal, bool* found) {
    std::vector<int> cameBy(static_cast<size_t>(w) * h, -1);
    std::deque<Cell> open{from};
    cameBy[static_cast<size_t>(from.y) * w + from.x] = 4;
    *found = false;
    Cell at{};
    while (!open.empty()) {
        at = open.front();
        open.pop_front();
        if ((at.x != from.x || at.y != from.y) && goal(at.x, at.y)) {
            *found = true;
            break;
        }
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
    while (at.x != from.x || at.y != from.y) {
        const int d = cameBy[static_cast<size_t>(at.y) * w + at.x];
        steps.insert(steps.begin(), d);
        at = {at.x - kDx[d], at.y - kDy[d]};
    }
    return steps;
}

Cell After(Cell from, const std::vector<int>& steps) {
    for (int d : steps) from = {from.x + kDx[d], from.y + kDy[d]};
    return from;
}

// An input script of commands some frames apart.
class Script {
public:
    explicit Script(int firstFrame) : frame_(firstFrame) {}
    void Press(const char* key, int gap = kSpacing) {
        text_ += std::to_string(frame_) + " press " + key + "\n";
        frame_ += gap;
    }
    void Wait(int frames) { frame_ += frames; }
    // A step after which lines may follow: each Enter closes one before it
    // runs out, on a cell where Enter does nothing.
    void Step(int direction, int enters = 0) {
        Press(kStepKeys[direction], enters > 0 ? kLineGap : kSpacing);
        for (int i = 0; i < enters; ++i) Press("Enter", kLineGap);
    }
    void Steps(const std::vector<int>& steps, int enters) {
        for (int d : steps) Step(d, enters);
    }
    // Lines confirmed one after another.
    void Confirm(int lines, int gap = 2 * kLineGap) {
        for (int i = 0; i < lines; ++i) Press("Enter", gap);
    }
    // The goddess at the first step: her first line, no blessing (9), her
    // prayer and her last line.
    void AnswerTheGoddess() {
        for (const char* key : {"Enter", "Enter", "9", "Enter", "Enter"}) Press(key, 2 * kLineGap);
    }
    const std::string& Text() const { return text_; }
    int Frame() const { return frame_; }

private:
    int frame_;
    std::string text_;
};

// The walks of one game, planned on its build.
struct StoryPlan {
    std::string code;
    int capital = -1;            // the first world's first town (area 1)
    int toCapital = -1;          // the step from the start onto the capital
    std::vector<int> toGate;     // inside the capital: from its entrance onto the castle gate
    std::vector<int> fromGate;   // from the street below the gate back to the entrance
    int leaveTown = -1;          // the step off the capital's entrance
    int dungeon = -1;            // the first dungeon of the capital's area
    std::vector<int> toDungeon;  // overland: from the capital onto the dungeon's entrance
    std::vector<int> back;       // overland: from the dungeon onto the capital
    std::vector<int> toMage;     // overland: from the capital onto the mage's cell
    std::vector<int> toLair;     // fourth world: from where the spell sets the party down onto the last dungeon
    std::vector<int> home;       // first world: from where the spell sets it down again onto the capital
    std::string homeWorld;       // the first world's name, and the land where that spell sets the party
    std::string homeLand;        // down, as the top bar names them (UTF-8)
    Cell near;                   // a plain cell beside the capital, and one beside it,
    int nearStep = -1;           // for the days of waiting
    int pace = -1;
    std::vector<int> areas;      // the first world's areas of the regions the walks cross
};

// The world of index w as the current one while `plan` runs.
bool InWorld(int w, const std::function<bool()>& plan) {
    const int was = gCurrentWorld;
    CopyWorldMapFromSlot(w);
    gCurrentWorld = w;
    const bool planned = plan();
    CopyWorldMapFromSlot(was);
    gCurrentWorld = was;
    return planned;
}

// The code of the story line's step `step` that names `command`, and its
// number argument; -1 when the step has none.
int CommandArgument(int step, const std::string& command) {
    const std::vector<SinaGroup>& line = gScenarioSummary.lists[kStoryLine];
    if (line.empty() || step < 1 || static_cast<size_t>(step) > line[0].steps.size()) return -1;
    const std::string& script = line[0].steps[static_cast<size_t>(step) - 1].script1;
    const size_t at = script.find("\\" + command + "(");
    return at == std::string::npos ? -1 : std::atoi(script.c_str() + at + command.size() + 2);
}

class StoryWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = dir_ / "game";
        lock_ = dir_ / "lock";
        ASSERT_TRUE(CopyGeneratedGameRoot(root_));
    }
    void TearDown() override {
        FreeWorldData();
        FreeGameTables();
    }

    // The first game of these codes (after the code `after`, when given) in
    // which the walks can be planned and no first side event can take a
    // trigger on them.
    bool PlanStory(StoryPlan* plan, const std::string& after = "") {
        static const char* const kCodes[] = {"4242424242", "1357924680", "0123456789", "2468013579", "9988776655",
                                             "3141592653", "2718281828", "1122334455", "5566778899", "1212121212",
                                             "2020202020", "3030303030", "4040404040", "5050505050", "6060606060",
                                             "7070707070", "8080808080", "9090909090", "1010101010", "1231231231",
                                             "1618033988", "1414213562", "1732050807", "2236067977", "5772156649",
                                             "6931471805", "3010299956", "4771212547", "8314462618", "6022140857",
                                             // Worlds the walk fits since the sample texts and
                                             // pictures changed.
                                             "1058660476", "0083564489", "2310959292", "7055813198", "7022958677",
                                             "6859741975", "8099614589", "9413453931", "3435108555",
                                             // And since each side event is one errand, met
                                             // first on the capital's land or in the capital.
                                             "6449719072", "2221885189", "1295279084", "1637926519", "5273595440",
                                             "4737676544", "5626944512", "0292989155", "8574667803", "1200332036",
                                             "9743873694"};
        ScopedGameRoot scoped(root_);
        LoadGameTables();
        // The binary starts on a root without player records: the hero is
        // the default one, whatever another test left here.
        for (PlayerRecord& player : gPlayers) player = PlayerRecord{};
        bool past = after.empty();
        for (const char* code : kCodes) {
            if (!past) {
                past = after == code;
                continue;
            }
            FreeWorldData();
            WorldBuildRequest request;
            request.scenario = kScenario;
            request.difficulty = kDifficulty;
            if (!ParseSeedCode(code, request.seeds)) continue;
            std::string error;
            if (!BuildRequestedNewGame(request, &error)) continue;
            *plan = StoryPlan{};
            plan->code = code;
            if (Plan(plan) && SideEventsKeepClear(*plan)) return true;
        }
        return false;
    }

    bool Plan(StoryPlan* plan) {
        const Cell start{gFieldState.overlandX, gFieldState.overlandY};
        plan->capital = TownIndexById(1);
        const TownRecord* town = GetTownRecord(plan->capital);
        if (!town) return false;
        for (int d = 0; d < 4; ++d)
            if (start.x + kDx[d] == town->x && start.y + kDy[d] == town->y) plan->toCapital = d;
        if (plan->toCapital < 0) return false;
        // Inside the capital: streets only, never the stranger's cell (the
        // gift would begin) nor a door, a chest or the gate on the way.
        int giverX = -1, giverY = -1;
        CharaRecord* giver = nullptr;
        // (Asked here, outside the capital, whether the gift is open would
        // say no: the stranger stands in the first town only while the party
        // is there.)
        GetGiftGiverMarker(&giverX, &giverY, &giver);
        const int t = plan->capital;
        auto street = [&](int x, int y) {
            return ReadTownCellSafe(t, x, y) == TCELL_STREET && IsTownCellWalkable(t, x, y) && !(x == giverX && y == giverY);
        };
        bool found = false;
        const Cell entry{town->entranceX, town->entranceY};
        plan->toGate = PlanGrid(
            town->mapWidth, town->mapHeight, entry, street,
            [&](int x, int y) { return ReadTownCellSafe(t, x, y) == TCELL_CASTLE_GATE; }, &found);
        if (!found) return false;
        // Out of the audience: south through the gate onto the street below
        // it, and back to the entrance.
        const Cell gate = After(entry, plan->toGate);
        if (!street(gate.x, gate.y + 1)) return false;
        plan->fromGate = PlanGrid(
            town->mapWidth, town->mapHeight, Cell{gate.x, gate.y + 1}, street,
            [&](int x, int y) { return x == entry.x && y == entry.y; }, &found);
        if (!found) return false;
        if (entry.y == town->mapHeight - 1) plan->leaveTown = 3;
        else if (entry.y == 0) plan->leaveTown = 1;
        else if (entry.x == 0) plan->leaveTown = 0;
        else if (entry.x == town->mapWidth - 1) plan->leaveTown = 2;
        if (plan->leaveTown < 0) return false;
        // Out to the first dungeon of the capital's area and back.
        plan->dungeon = DungeonIndexById(1, 1, 1);
        const DungeonRecord* dungeon = GetDungeonRecord(plan->dungeon);
        if (!dungeon || dungeon->place != kOnWorldMap || dungeon->hidden) return false;
        const int w = gWorldMap.rec.width, h = gWorldMap.rec.height;
        const Cell capital{town->x, town->y}, gateCell{dungeon->x, dungeon->y};
        auto onto = [](Cell c) { return [c](int x, int y) { return x == c.x && y == c.y; }; };
        plan->toDungeon = PlanGrid(w, h, capital, IsPlain, onto(gateCell), &found);
        if (!found) return false;
        plan->back = PlanGrid(w, h, gateCell, IsPlain, onto(capital), &found);
        if (!found) return false;
        // The king's mage, on his cell of the capital's area.
        const EventStepMarker& mage = gEventSlots[kStoryLine].markers[3];
        const Cell mageCell{mage.x, mage.y};
        if (mage.fieldKind != FIELD_OVERLAND || !IsPlain(mageCell.x, mageCell.y)) return false;
        plan->toMage = PlanGrid(w, h, capital, IsPlain, onto(mageCell), &found);
        if (!found) return false;
        // The fourth world: from beside the link the mage's spell names to
        // the last dungeon, whose entrance must show.
        int worldA = -1, worldB = -1;
        if (!PairOfWarp(CommandArgument(4, "warp"), &worldA, &worldB) || worldA != kWorldCount - 1) return false;
        Cell landing;
        if (!FindWorldLinkPosition(worldB + 1, worldA + 1, 1, &landing.x, &landing.y)) return false;
        const DungeonRecord* lair = GetDungeonRecord(TotalDungeonCount() - 1);
        if (!lair || lair->place != kOnWorldMap || lair->hidden) return false;
        const Cell lairCell{lair->x, lair->y};
        if (!InWorld(worldA, [&] {
                const int fw = gWorldMap.rec.width, fh = gWorldMap.rec.height;
                bool ok = false;
                plan->toLair = PlanGrid(
                    fw, fh, landing, [&](int x, int y) { return IsPlain(x, y); }, onto(lairCell), &ok);
                return ok;
            }))
            return false;
        // Home again, from beside the first world's link the spell names.
        int homeA = -1, homeB = -1;
        Cell back;
        if (!PairOfWarp(CommandArgument(6, "warp"), &homeA, &homeB) || homeA != 0) return false;
        if (!FindWorldLinkPosition(homeB + 1, 1, 1, &back.x, &back.y)) return false;
        plan->home = PlanGrid(w, h, back, IsPlain, onto(capital), &found);
        if (!found) return false;
        plan->homeWorld = Cp932ToUtf8(Cp932FieldText(gWorldMap.rec.mapName, kWorldNameSize));
        plan->homeLand = Cp932ToUtf8(LandNameAt(back));
        if (plan->homeLand.empty()) return false;
        // Two plain cells side by side next to the capital, in its area.
        for (int d = 0; d < 4 && plan->nearStep < 0; ++d) {
            const Cell a{capital.x + kDx[d], capital.y + kDy[d]};
            if (!IsPlain(a.x, a.y) || AreaAt(a) != 1) continue;
            for (int e = 0; e < 4; ++e) {
                const Cell b{a.x + kDx[e], a.y + kDy[e]};
                if (IsPlain(b.x, b.y) && AreaAt(b) == 1) {
                    plan->near = a;
                    plan->nearStep = d;
                    plan->pace = e;
                    break;
                }
            }
        }
        if (plan->nearStep < 0) return false;
        auto note = [&](Cell from, const std::vector<int>& steps) {
            for (int d : steps) {
                from = {from.x + kDx[d], from.y + kDy[d]};
                const int area = AreaAt(from);
                if (std::find(plan->areas.begin(), plan->areas.end(), area) == plan->areas.end())
                    plan->areas.push_back(area);
            }
        };
        note(capital, plan->toDungeon);
        note(gateCell, plan->back);
        note(capital, plan->toMage);
        note(back, plan->home);
        note(plan->near, {plan->pace});
        note(capital, {plan->nearStep});
        return true;
    }

    // The world pair of a \warp code: 0-11 as (0,1), (0,2), (0,3), (1,0) ...
    static bool PairOfWarp(int code, int* a, int* b) {
        if (code < 0 || code > 11) return false;
        *a = code / 3;
        *b = code % 3 < *a ? code % 3 : code % 3 + 1;
        return true;
    }

    // The land the top bar names for a plain cell of the current map: the
    // special area its terrain is, else the land of its region.
    static std::string LandNameAt(Cell c) {
        const int terrain = GetWorldTerrain(c.x, c.y);
        int land = -1;
        if (terrain >= TERRAIN_SPECIAL_SEA && terrain <= TERRAIN_SPECIAL_WATER) {
            land = terrain - TERRAIN_SPECIAL_SEA;
        } else {
            const int r = RegionIndexAt(c.x, c.y);
            if (r >= 0 && static_cast<size_t>(r) < gWorldMap.regions.size())
                land = gWorldMap.regions[static_cast<size_t>(r)].nameIndex;
        }
        if (land < 0 || land >= kLandNameCount) return "";
        return std::string(Cp932FieldText(gWorldMap.rec.landNames[land], kLandNameSize));
    }

    static int AreaAt(Cell c) {
        const int r = RegionIndexAt(c.x, c.y);
        return r >= 0 && static_cast<size_t>(r) < gWorldMap.regions.size()
                   ? static_cast<int>(gWorldMap.regions[static_cast<size_t>(r)].placeNumber)
                   : -1;
    }

    // Whether the first step of each side event the new game drew could
    // take a trigger on the walks: by chance or near its place on the land
    // the walks cross, on a marked cell there or in the capital, entering
    // the capital (its facilities too) or the dungeon, or by chance in it.
    // The side events draw nothing more while none of them runs.
    static bool SideEventsKeepClear(const StoryPlan& plan) {
        for (int slot = 0; slot < kSideEventSlots; ++slot) {
            const SideEventSlot& s = gSideEventSlots[slot];
            const EventRecord* record = GetEventRecord(s.eventNumber);
            if (!record) continue;
            const EventStepFields& f = record->steps[0].fields;
            const int area = GetSideStepOwnArea(1, slot);
            const bool onWalk = std::find(plan.areas.begin(), plan.areas.end(), area) != plan.areas.end();
            const bool inDungeon = f.locationKind == 2 && s.stepDungeons[0] == plan.dungeon;
            const bool inCapital = f.locationKind >= 3 && area == 1;
            switch (f.occurrence) {
            case 1:
            case 2:
            case 3:
                if (onWalk || inDungeon || inCapital) return false;
                break;
            case 4:
                if (inDungeon || inCapital) return false;
                break;
            default: break;
            }
        }
        return true;
    }

    // Runs the new game of the plan with the script, the events on and no
    // wandering groups (unless encounters_); the exit status, the text log
    // in *log.
    int RunGame(const StoryPlan& plan, const std::string& script, int frames, std::string* log, int seconds,
                const std::vector<std::string>& more = {}) {
        const std::string input = dir_ / ("input" + std::to_string(runs_) + ".txt");
        const std::string logPath = dir_ / ("log" + std::to_string(runs_) + ".txt");
        WriteFileBytes(input, std::vector<uint8_t>(script.begin(), script.end()));
        const std::string code = std::to_string(kScenario) + "," + std::to_string(kDifficulty) + "," + plan.code;
        std::vector<std::string> all = {"--headless", "--root", root_, "--lock-dir", lock_, "--new-game",
                                        code, "--input", input, "--text-log", logPath, "--frames",
                                        std::to_string(frames)};
        if (!encounters_) all.push_back("--no-encounters");
        all.insert(all.end(), more.begin(), more.end());
        GameProcess run = Start(all, dir_ / ("out" + std::to_string(runs_) + ".txt"));
        ++runs_;
        EXPECT_GT(run.pid, 0);
        const int status = Wait(&run, seconds);
        const std::vector<uint8_t> bytes = ReadFileBytes(logPath);
        log->assign(bytes.begin(), bytes.end());
        EXPECT_EQ(status, 0) << run.output;
        return status;
    }

    // The frame in which the field first shows where the party stands.
    int FirstFieldFrame(const StoryPlan& plan) {
        std::string log;
        if (RunGame(plan, "", 400, &log, 60) != 0) return -1;
        const size_t at = log.find(" field: ");
        if (at == std::string::npos) return -1;
        const size_t line = log.rfind('\n', at);
        return std::atoi(log.c_str() + (line == std::string::npos ? 0 : line + 1));
    }

    // From the start into the capital (the goddess speaks at the first
    // step), and to its castle gate, where the ninth line's first step is
    // told.
    static void WalkToTheGate(Script* script, const StoryPlan& plan) {
        script->AnswerTheGoddess();
        script->Step(plan.toCapital, 0);
        script->Press("Enter", 40);  // into the capital
        for (int i = 0; i < 4; ++i) script->Press("Enter", kLineGap);
        script->Steps(plan.toGate, 1);
        script->Press("Enter", 60);  // the gate
        for (int i = 0; i < 4; ++i) script->Press("Enter", kLineGap);
    }

    // From before the gate (a step onto it only raises the gate's scene)
    // back to the capital's entrance and out onto the land, on the
    // capital's own cell (where Enter would go in again).
    static void LeaveTheCapital(Script* script, const StoryPlan& plan) {
        for (size_t i = plan.toGate.size() - 1; i-- > 0;) script->Step((plan.toGate[i] + 2) % 4, 1);
        script->Step(plan.leaveTown, 0);
        script->Wait(90);
    }

    // From the capital's cell on the land to the castle's door, nobody at
    // the gate now, into the audience.
    static void ToTheAudience(Script* script, const StoryPlan& plan) {
        script->Press("Enter", 40);
        for (int i = 0; i < 3; ++i) script->Press("Enter", kLineGap);
        script->Steps(plan.toGate, 1);
        script->Press("Enter", 90);  // nobody keeps the gate now
        script->Step(kNorth, 0);     // through the castle's door
        script->Wait(90);
    }

    // The story's first road: the gate, the first dungeon of the capital's
    // area (the line's second step) and back to the audience, where the
    // king's four lines tell its third, his knight asks to join ("はい",
    // 1), vows to protect the party and the queen sends it off.
    static void WalkToTheKing(Script* script, const StoryPlan& plan) {
        WalkToTheGate(script, plan);
        LeaveTheCapital(script, plan);
        script->Steps(std::vector<int>(plan.toDungeon.begin(), plan.toDungeon.end() - 1), 3);
        script->Step(plan.toDungeon.back(), 0);
        script->Press("Enter", 60);  // in
        // Its two lines; on the stairs a further Enter would climb out.
        script->Confirm(2);
        script->Press("Num7", 60);  // out again by the stairs
        // Back to the capital, to the gate, now unkept, and into the audience.
        script->Steps(std::vector<int>(plan.back.begin(), plan.back.end() - 1), 3);
        script->Step(plan.back.back(), 0);
        ToTheAudience(script, plan);
        script->Confirm(4);
        script->Press("1", 2 * kLineGap);
        script->Confirm(2);
        script->Wait(60);
    }

    std::vector<uint8_t> SlotPart(const char* part) { return ReadFileBytes(root_ + "/save/vel10000" + part); }

    TempDir dir_;
    std::string root_;
    std::string lock_;
    int runs_ = 0;
    bool encounters_ = false;
};

// The text of the first log line from `from` on that holds `piece`, behind
// its " kind: " prefix; empty when there is none.
std::string LineHolding(const std::string& log, const std::string& piece, size_t from = 0, size_t* at = nullptr) {
    const size_t found = log.find(piece, from);
    if (found == std::string::npos) return "";
    const size_t start = log.rfind('\n', found) + 1;
    const size_t end = log.find('\n', found);
    if (at) *at = found;
    const std::string line = log.substr(start, end - start);
    const size_t text = line.find(": ");
    return text == std::string::npos ? line : line.substr(text + 2);
}

// A logged text with the breaks of its lines taken out (the windows wrap
// long lines anywhere).
std::string Joined(std::string text) {
    for (size_t at = text.find(" / "); at != std::string::npos; at = text.find(" / ", at)) text.erase(at, 3);
    return text;
}

// The frame of the first log line at frame `from` or later that holds
// `piece`; -1 when there is none.
int FirstFrameWith(const std::string& log, const std::string& piece, int from) {
    for (size_t at = log.find(piece); at != std::string::npos; at = log.find(piece, at + 1)) {
        const size_t line = log.rfind('\n', at);
        const int frame = std::atoi(log.c_str() + (line == std::string::npos ? 0 : line + 1));
        if (frame >= from) return frame;
    }
    return -1;
}

TEST_F(StoryWalkTest, TheStoryPlayedToTheEndingGetsTheEndCardsItTold) {
    StoryPlan plan;
    ASSERT_TRUE(PlanStory(&plan)) << "no game of the codes tried lets the walk through";
    const int first = FirstFieldFrame(plan);
    ASSERT_GT(first, 0);
    Script script(first + kSpacing);
    WalkToTheKing(&script, plan);
    // Out through the gate and the capital, to the mage: "行く" (1), his
    // three lines on the way to the lair, and his spell sets the party down
    // in the fourth world.
    script.Step(kSouth, 1);
    script.Steps(plan.fromGate, 1);
    script.Step(plan.leaveTown, 0);
    script.Wait(90);
    script.Steps(std::vector<int>(plan.toMage.begin(), plan.toMage.end() - 1), 3);
    script.Step(plan.toMage.back(), 0);
    script.Wait(90);
    script.Confirm(1);
    script.Press("1", 2 * kLineGap);
    script.Confirm(5);
    script.Wait(120);
    // Onto the last dungeon and in: the foe's three lines, and a battle with
    // the foe the seal holds and its two guards, fought by "行動" (J) and
    // confirmed lines until the spell of the line's next step sets the party
    // down at home.
    script.Steps(std::vector<int>(plan.toLair.begin(), plan.toLair.end() - 1), 1);
    script.Step(plan.toLair.back(), 0);
    script.Press("Enter", 60);
    script.Confirm(3);
    // How long the fight and its lines last: a run with the fight's keys for
    // longer than any fight here takes, up to the field at home.
    constexpr int kLongestBattle = 8000;
    const int fightFrom = script.Frame();
    Script probe = script;
    while (probe.Frame() < fightFrom + kLongestBattle) {
        probe.Press("J", kLineGap);
        probe.Press("Enter", kLineGap);
    }
    std::string probeLog;
    ASSERT_EQ(RunGame(plan, probe.Text(), probe.Frame(), &probeLog, 300), 0);
    const int met = FirstFrameWith(probeLog, " battle: ", fightFrom);
    ASSERT_GT(met, 0) << "the foe gave no battle\n" << probeLog;
    const int over = FirstFrameWith(probeLog, " field: ", met);
    ASSERT_GT(over, 0) << "the battle with the foe did not end with the party at home\n" << probeLog;
    // From the first frame at home the top bar names the land where the
    // spell set the party down, not the lair it left.
    size_t fight = probeLog.find(" battle: ");
    while (fight != std::string::npos && std::atoi(probeLog.c_str() + probeLog.rfind('\n', fight) + 1) < met)
        fight = probeLog.find(" battle: ", fight + 1);
    const std::string homeBar = LineHolding(probeLog, " top bar: " + plan.homeWorld, fight);
    EXPECT_EQ(homeBar.rfind(plan.homeWorld + Cp932ToUtf8("　") + plan.homeLand + Cp932ToUtf8("　"), 0), 0u)
        << homeBar << "\n" << probeLog;
    // The same keys up to the field at home (the last of them closed the
    // spell's line), then the walk home.
    while (script.Frame() < over) {
        script.Press("J", kLineGap);
        if (script.Frame() < over) script.Press("Enter", kLineGap);
    }
    script.Wait(120);
    // Home to the capital and into the audience: the king, the ending.
    script.Steps(std::vector<int>(plan.home.begin(), plan.home.end() - 1), 3);
    script.Step(plan.home.back(), 0);
    ToTheAudience(&script, plan);
    const int audience = script.Frame();
    for (int i = 0; i < 8; ++i) script.Press("Enter", 2 * kLineGap);
    // Frames while the cards are up, some four thousand frames on: the
    // epilogue movie, the ending text and the chronicle roll before them.
    std::vector<std::string> dumps;
    std::vector<int> dumped;
    for (int f = audience + 3600; f <= audience + 5600; f += 200) {
        dumped.push_back(f);
        dumps.push_back("--dump-frame");
        dumps.push_back(std::to_string(f) + ":" + (dir_ / ("card" + std::to_string(f) + ".bmp")));
    }
    std::string log;
    ASSERT_EQ(RunGame(plan, script.Text(), audience + 16000, &log, 600, dumps), 0);

    // The steps in their order.
    const std::string told = Joined(log);
    size_t at = 0;
    for (const char* piece : {"城門の衛兵が", "入口の封印が破られていた", "よくぞ戻った", "支度はよいか？",
                              "闇の奥から", "膝をつき、崩れ落ちた", "の帰還を心から喜ばれた", "こうして、旅は終わりを迎えた",
                              "今も砂の海の底に眠っている"}) {
        const size_t next = told.find(Cp932ToUtf8(piece), at);
        ASSERT_NE(next, std::string::npos) << Cp932ToUtf8(piece) << "\n" << log;
        at = next;
    }
    // At the audiences the king speaks in person: his profile stands over
    // his words.
    const std::string king = std::string(Cp932FieldText(GetRosterChara(2)->personalName, kCharaNameSize));
    for (const char* words : {"よくぞ戻った", "よくぞ、"}) {
        size_t said = 0;
        ASSERT_FALSE(LineHolding(log, Cp932ToUtf8(words), 0, &said).empty()) << log;
        const size_t profile = log.rfind(" profile: ", said);
        ASSERT_NE(profile, std::string::npos) << log;
        EXPECT_EQ(LineHolding(log, " profile: ", profile).rfind(Cp932ToUtf8(king), 0), 0u) << log;
    }
    // Where the story had the foe fall: "<foe>は、<place>で滅び去った。"
    const std::string fell = Cp932ToUtf8("で滅び去った");
    const std::string fallLine = Joined(LineHolding(log, fell));
    const size_t fallAt = fallLine.find(fell);
    const size_t nameEnd = fallLine.find(Cp932ToUtf8("は、"));
    ASSERT_TRUE(fallAt != std::string::npos && nameEnd != std::string::npos) << log;
    const std::string foe = fallLine.substr(0, nameEnd);
    const std::string lair = fallLine.substr(nameEnd + Cp932ToUtf8("は、").size(), fallAt - nameEnd - Cp932ToUtf8("は、").size());

    // The ending: the epilogue the last step chose, then the cards.
    const size_t epilogue = log.find(" ending: " + Cp932ToUtf8(kPlainEpilogue));
    ASSERT_NE(epilogue, std::string::npos) << log;
    // The foe's card: its name, and its fall where the story had it.
    size_t card = 0;
    ASSERT_FALSE(LineHolding(log, " ending: " + foe + " / ", epilogue, &card).empty()) << foe << "\n" << log;
    const std::string foeFate = Joined(LineHolding(log, " ending: ", log.find('\n', card)));
    EXPECT_EQ(foeFate.rfind(lair + Cp932ToUtf8("にて、"), 0), 0u) << foeFate;
    EXPECT_NE(foeFate.find(Cp932ToUtf8("正義の刃に倒れる")), std::string::npos) << foeFate;
    // The king who received the party lives; the princess the foe carried
    // off is found later.
    ASSERT_FALSE(LineHolding(log, " ending: " + Cp932ToUtf8(king) + " / ", epilogue, &card).empty()) << log;
    const std::string kingFate = Joined(LineHolding(log, " ending: ", log.find('\n', card)));
    EXPECT_NE(kingFate.find(Cp932ToUtf8("健在")), std::string::npos) << kingFate;
    EXPECT_EQ(kingFate.find(Cp932ToUtf8("死")), std::string::npos) << kingFate;
    ASSERT_FALSE(LineHolding(log, " ending: " + Cp932ToUtf8("サラ姫") + " / ", epilogue, &card).empty()) << log;
    EXPECT_NE(LineHolding(log, " ending: ", log.find('\n', card)).find(Cp932ToUtf8("救出される")), std::string::npos);
    // The king's knight, asked at the audience and taken along ("はい"),
    // stands in the party bar and gets a card of his own, alive.
    size_t asked = 0;
    ASSERT_FALSE(LineHolding(log, " prompt: " + Cp932ToUtf8("仲間に加えますか？"), 0, &asked).empty()) << log;
    std::string knight = LineHolding(log, " profile: ", log.rfind(" profile: ", asked));
    knight = knight.substr(0, knight.find(Cp932ToUtf8("　HP")));
    ASSERT_FALSE(knight.empty()) << log;
    EXPECT_FALSE(LineHolding(log, " party bar: " + knight, asked).empty()) << knight << "\n" << log;
    ASSERT_FALSE(LineHolding(log, " ending: " + knight + " / ", epilogue, &card).empty()) << knight << "\n" << log;
    const std::string knightFate = Joined(LineHolding(log, " ending: ", log.find('\n', card)));
    EXPECT_FALSE(knightFate.empty()) << log;
    EXPECT_EQ(knightFate.find(Cp932ToUtf8("死")), std::string::npos) << knightFate;
    // A card's portrait fills its place at the card's side, 200 x 224 below
    // y 480, in a frame where a card is up (the next portrait slides in some
    // fifty frames before its card).
    // The cards follow the epilogue and the chronicle, a line with the name
    // and one with the fate each, up to the staff roll.
    std::vector<int> cardFrames;
    const size_t chronicle = log.find(" ending: ", epilogue + 1);
    for (size_t c = log.find(" ending: ", chronicle + 1); c != std::string::npos;) {
        cardFrames.push_back(std::atoi(log.c_str() + log.rfind('\n', c) + 1));
        if (LineHolding(log, " ending: ", c).find(Cp932ToUtf8("スタッフ")) != std::string::npos) break;
        c = log.find(" ending: ", log.find(" ending: ", c + 1) + 1);
    }
    int checked = 0;
    for (int f : dumped) {
        bool settled = false;
        for (size_t k = 0; k + 1 < cardFrames.size(); ++k)
            settled = settled || (f >= cardFrames[k] + 80 && f + 80 < cardFrames[k + 1]);
        if (!settled) continue;
        Surface frame;
        ASSERT_TRUE(DecodeBmp(ReadFileBytes(dir_ / ("card" + std::to_string(f) + ".bmp")), &frame)) << f;
        const uint16_t band = frame.Pixels()[600 * frame.Pitch() + 20];
        auto drawn = [&](int x0, int y0, int w, int h) {
            int n = 0;
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x) n += frame.Pixels()[y * frame.Pitch() + x] != band;
            return n * 100 / (w * h);
        };
        const int x = drawn(176, 480, 200, 224) > drawn(648, 480, 200, 224) ? 176 : 648;

        EXPECT_GE(drawn(x, 480, 200, 224), 90) << "frame " << f << " at x " << x;
        EXPECT_LE(drawn(x + 202, 600, 4, 60), 5) << "frame " << f << ": the portrait runs on past 200 pixels";
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no frame dumped while a card was up";
    // Every card names its character.
    for (size_t c = log.find(" ending: ", epilogue); c != std::string::npos; c = log.find(" ending: ", c + 1)) {
        const std::string text = LineHolding(log, " ending: ", c);
        if (text.find(Cp932ToUtf8("歳")) != std::string::npos) {
            EXPECT_NE(text.rfind(" / ", 0), 0u) << text;
        }
    }
}

// A key of an input script, at its frame.
struct TimedKey {
    int frame;
    std::string key;
};

std::vector<TimedKey> KeysOf(const std::string& script) {
    std::vector<TimedKey> keys;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        const size_t press = line.find(" press ");
        if (press != std::string::npos) keys.push_back({std::atoi(line.c_str()), line.substr(press + 7)});
    }
    return keys;
}

std::string ScriptOf(const std::vector<TimedKey>& keys) {
    std::string text;
    for (const TimedKey& k : keys) text += std::to_string(k.frame) + " press " + k.key + "\n";
    return text;
}

// The frame of the last log line at frame `from` or later that tells the
// player something, leaving out the bars' redraws; -1 when there is none.
int LastToldFrame(const std::string& log, int from) {
    int last = -1;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const int frame = std::atoi(line.c_str());
        if (frame < from || line.find(" top bar: ") != std::string::npos ||
            line.find(" party bar: ") != std::string::npos)
            continue;
        last = frame;
    }
    return last;
}

// The story's first road, from the castle gate to the first dungeon of the
// capital's area and back to the audience, walked by the new hero alone
// with the wandering groups about (the king's knight joins only at the
// audience). The game is one the walks are planned on whose road a group
// meets; wherever a group meets the party, the keys the walk had for the
// frames after the meeting wait until the battle and its spoils are over,
// fought by "行動" (J) with its lines confirmed: the game runs again up to
// each meeting (a run a meeting to see where the next one falls, one to see
// how long the battle lasts).
TEST_F(StoryWalkTest, TheStorysFirstRoadIsWalkedWithTheWanderingGroupsAbout) {
#ifdef VM5_SANITIZE_BUILD
    // The battles of the walk are played again and again, a run each: the
    // walk's own checks run in the normal build, its battles in the battle
    // sweeps of both.
    GTEST_SKIP() << "the walk among the wandering groups runs in the normal build";
#endif
    // The road is short (a few cells each way): on many games no group
    // comes near it. The walk is the first of the games the walks can be
    // planned on whose road a group meets.
    constexpr int kMostGames = 8;
    StoryPlan plan;
    std::vector<TimedKey> keys;
    int end = 0;
    std::string log;
    for (int game = 0;; ++game) {
        ASSERT_LT(game, kMostGames) << "no group met the party on the first road of " << kMostGames
                                    << " games: the walk proves nothing of the battles";
        ASSERT_TRUE(PlanStory(&plan, plan.code)) << "no game of the codes tried lets the walk through";
        encounters_ = false;
        const int first = FirstFieldFrame(plan);
        ASSERT_GT(first, 0);
        Script script(first + kSpacing);
        WalkToTheKing(&script, plan);
        encounters_ = true;
        keys = KeysOf(script.Text());
        end = script.Frame() + 60;
        ASSERT_EQ(RunGame(plan, ScriptOf(keys), end, &log, 300), 0);
        if (FirstFrameWith(log, " battle: ", 0) >= 0) break;
    }

    // A lone hero fighting five takes some four thousand frames.
    constexpr int kLongestBattle = 8000;
    constexpr int kMostMeetings = 12;
    int from = 0, meetings = 0;
    for (bool ran = true;; ran = false) {
        // (The game's first run is the one that chose it.)
        if (!ran) {
            ASSERT_EQ(RunGame(plan, ScriptOf(keys), end, &log, 300), 0);
        }
        const int met = FirstFrameWith(log, " battle: ", from);
        if (met < 0) break;
        ASSERT_LT(meetings, kMostMeetings) << "more meetings than a walk this long should have\n" << log;
        ++meetings;
        std::vector<TimedKey> before, after;
        for (const TimedKey& k : keys) (k.frame < met ? before : after).push_back(k);
        auto fight = [&](int until) {
            std::vector<TimedKey> fought = before;
            for (int f = met + 10; f < until; f += 2 * kLineGap) {
                fought.push_back({f, "J"});
                fought.push_back({f + kLineGap, "Enter"});
            }
            return fought;
        };
        std::string fightLog;
        ASSERT_EQ(RunGame(plan, ScriptOf(fight(met + kLongestBattle)), met + kLongestBattle, &fightLog, 300), 0);
        const int over = FirstFrameWith(fightLog, " field: ", met);
        ASSERT_GT(over, 0) << "the battle at frame " << met << " did not end with the party on the field\n"
                           << fightLog;
        // The spoils are told on the field (the experience, the gold, a
        // find), each closed by the fight's keys: the walk goes on once the
        // last of them has had two more.
        const int spoils = LastToldFrame(fightLog, over);
        const int resume = std::max(over, spoils) + 4 * kLineGap;
        const int shift = resume + 90 - met;
        keys = fight(resume);
        for (TimedKey k : after) keys.push_back({k.frame + shift, k.key});
        end += shift;
        from = resume + 90;
    }
    // The road was met by groups, and the hero walked on to the audience:
    // the gate, the seal, the king's words.
    EXPECT_GT(meetings, 0) << "no group met the party on the way: the walk proves nothing of the battles\n" << log;
    const std::string told = Joined(log);
    size_t at = 0;
    for (const char* piece : {"城門の衛兵が", "入口の封印が破られていた", "よくぞ戻った"}) {
        const size_t next = told.find(Cp932ToUtf8(piece), at);
        ASSERT_NE(next, std::string::npos) << Cp932ToUtf8(piece) << " (" << meetings << " meetings)\n" << log;
        at = next;
    }
    RecordProperty("code", plan.code);
    RecordProperty("meetings", meetings);
}

TEST_F(StoryWalkTest, SixtyDaysLeftAloneNeverStartTheEnding) {
#ifdef VM5_SANITIZE_BUILD
    // Some 110,000 frames of walking and sleeping: minutes under the
    // sanitizers for a property of the game's clock and data, which the
    // normal build checks; the ninth line's walk runs in both.
    GTEST_SKIP() << "the sixty days' walk runs in the normal build";
#endif
    StoryPlan plan;
    ASSERT_TRUE(PlanStory(&plan)) << "no game of the codes tried lets the walk through";
    const int first = FirstFieldFrame(plan);
    ASSERT_GT(first, 0);
    Script script(first + kSpacing);
    WalkToTheGate(&script, plan);
    LeaveTheCapital(&script, plan);
    // Each time: out onto a plain cell beside the capital and to and fro
    // there for a day's walk (820 units, so that a new day always begins
    // before the next night's sleep), back into the capital, a night at the
    // camp (320 units), and out again: 44 times make more than sixty days.
    constexpr int kNights = 44;
    constexpr int kStepGap = 20;
    const int backStep = (plan.nearStep + 2) % 4;
    for (int night = 0; night < kNights; ++night) {
        script.Press(kStepKeys[plan.nearStep], kStepGap);
        for (int i = 0; i < 80; ++i) script.Press(kStepKeys[i % 2 ? (plan.pace + 2) % 4 : plan.pace], kStepGap);
        script.Press(kStepKeys[backStep], kStepGap);
        script.Press("Enter", 40);  // into the capital
        script.Press("Enter", kLineGap);
        script.Press("Enter", kLineGap);
        script.Press("Num9", 4 * kSpacing);  // the camp
        script.Press("Num5", 400);           // 睡眠
        script.Press("Num9", 4 * kSpacing);  // キャンプ終了
        script.Step(plan.leaveTown, 0);
        script.Wait(20);
    }
    script.Press("F5", 30);
    std::string log;
    ASSERT_EQ(RunGame(plan, script.Text(), script.Frame() + 60, &log, 1400), 0);

    EXPECT_NE(log.find(Cp932ToUtf8("城門の衛兵が")), std::string::npos) << log;
    EXPECT_EQ(log.find(" ending: "), std::string::npos) << log;
    // Saved at the end: sixty days and more on the clock, and the ninth line
    // still waits at its second step.
    const uint32_t clock = U32At(SlotPart("02c"), 154);
    EXPECT_GE(clock, 60u * kDayLength) << log;
    const std::vector<uint8_t> lines = SlotPart("27c");
    constexpr size_t kSlotSize = 28712;
    ASSERT_GE(lines.size(), 9 * kSlotSize);
    EXPECT_EQ(lines[8 * kSlotSize + 4], 1) << "slot 8 runs";
    EXPECT_EQ(U32At(lines, 8 * kSlotSize + 5), 2u);
}

}  // namespace
