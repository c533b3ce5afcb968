// The pictures and sounds of a script's \ef on the scene of a staged step,
// watched frame by frame on the headless backend with the generated game
// data: which picture each effect number shows, where (on which unit, at
// which of its points, flying which way), with which sounds, in which
// order; which unit each "who" number names, the fallen main actor among
// them; the actor turned toward its target and back; and nothing over a
// facility. Every picture and sound is told apart by the script line that
// was running when it appeared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "battle/battle_figures.h"
#include "battle/battle_grid.h"
#include "battle/battle_state.h"
#include "battle/battle_visuals.h"
#include "events/event_records.h"
#include "events/script_runner.h"
#include "field/field_task.h"
#include "gamedata/chara_create.h"
#include "gamedata/chara_pictures.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/platform.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "support/headless_frames.h"
#include "support/lone_hero.h"
#include "support/test_support.h"
#include "ui/hud_bars.h"
#include "ui/menu_fixture.h"
#include "worldgen/event_table.h"
#include "worldgen/scenario.h"
#include "scene_field.h"
#include "worldgen/world_fixture.h"

namespace {

constexpr int kSideEvent = 9;
constexpr int kMonsterType = 120;
constexpr int kAnywhere = 1;  // a field occurrence: the step is staged
constexpr int kInn = 6;       // a facility: no scene
constexpr int kFirstEffectCell = 3192;
constexpr int kEndEffectCell = 3420;
constexpr int kFirstBurstCell = 3372;

// Sound effect n as the sound list numbers it.
constexpr int Se(int n) { return n + 18; }

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// The picture family a cell belongs to: its first cell (four pictures a
// family, eight for the bursts' sparks).
int Family(int cell) {
    return cell < kFirstBurstCell ? cell - cell % 4 : kFirstBurstCell + (cell - kFirstBurstCell) / 8 * 8;
}

// One picture on the screen from the frame it appeared to the frame it went.
struct Track {
    int line = -1;  // the script line running when it appeared
    int family = 0;
    std::vector<Point> at;
    std::vector<int> cells;
    Point effect[kBattleUnitCount];  // every unit's points when it appeared
    Point offset[kBattleUnitCount];
    std::vector<uint16_t> frame;  // the frame it appeared in, when kept
};

struct Heard {
    int line;
    int sound;
};

// A party of the hero and a second member of the hero's template, standing
// on the overland map of a sample world, with the game's bars up.
class ScriptEffectFrames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.Ready());
        ASSERT_TRUE(frames_.Ready());
        ASSERT_TRUE(SetUpSceneField());
        gGame.animationSpeed = 2;
        Join(1);
        ShowSceneField(true);
        AllocEventTable(&gEventTable, kEventRecordCount);
        ResetEventRecords();
        cast_.actors[0].kind = 1;
        CreateChara(kMonsterType, 2, &cast_.actors[0].record, 3, 0);
    }
    void TearDown() override {
        frames_.Shutdown();
        FreeEventTable(&gEventTable);
        gScenarioSummary = ScenarioEvents{};
        FreeLoneHeroWorld();
    }

    // Roster entry n, of the hero's template, joins the party.
    static void Join(int n) {
        GetRosterEntry(n)->state = ROSTER_ACTIVE;
        InitCharaFromTemplate(GetRosterChara(n), kHeroCharaType, 0);
        AddPartyMember(CountPartyMembers(), n);
    }

    // Side slot 0 runs the script as step 1 of an event with one monster in
    // its cast, at that occurrence.
    void SideStep(const std::string& script, int occurrence, int mainActor) {
        EventRecord& record = gEventTable.records[kSideEvent];
        record.head.stepCount = 1;
        SetEventScripts(&record.steps[0], script, "", false);
        record.steps[0].fields.actors[0].kind = 1;
        SideEventSlot& slot = gSideEventSlots[0];
        slot.eventNumber = kSideEvent;
        slot.state = 2;
        slot.cursor.step = 1;
        slot.cursor.occurrence = occurrence;
        slot.people.mainActor = mainActor;
    }
    // Scenario slot 0 runs the script as step 1 of its line, staged.
    static void ScenarioStep(const std::string& script, int mainActor) {
        SinaGroup group;
        group.steps.resize(1);
        group.steps[0].script1 = script;
        group.steps[0].fields.actors[0].kind = 1;
        group.steps[0].fields.worldNumber = 1;
        group.steps[0].fields.areaNumber = 1;
        group.steps[0].fields.occurrence = kAnywhere;
        gScenarioSummary.lists[0].assign(1, group);
        EventSlot& slot = gEventSlots[0];
        slot.state = 1;
        slot.cursor.step = 1;
        slot.cursor.world = 1;
        slot.cursor.area = 1;
        slot.cursor.occurrence = kAnywhere;
        slot.people.mainActor = mainActor;
    }

    // Runs the step in a task to its end, watching every frame: the effect
    // pictures (with the frame each appeared in, when keepFrames_ is set),
    // and the sounds started, each with the script line that was running.
    int Run(bool scenario) {
        tracks_.clear();
        heard_.clear();
        struct Job {
            bool scenario;
            SideEventCast* cast;
            int result = -99;
            int done = 0;
        } job{scenario, &cast_};
        EXPECT_EQ(SpawnTask(
                      [](void* a) {
                          Job* j = static_cast<Job*>(a);
                          j->result = j->scenario ? RunEventStep(1, 0, j->cast, 0) : RunSideEventStep(j->cast, 0, 1, 0);
                      },
                      &job, [](void* a) { static_cast<Job*>(a)->done = 1; }, &job),
                  1);
        const ScriptLines& lines = (scenario ? gEventScriptRunner : gSideScriptRunner).lines;
        std::map<const SpriteElement*, size_t> live;
        int line = -1;
        for (uint32_t frame = 1; frame <= 6000 && !job.done; ++frame) {
            ++frame_;
            SetCurrentFrame(frame_);
            keys_.down.clear();
            if (beforeFrame_) beforeFrame_(line, frame);
            PollInput();
            RunTaskRound();
            line = lines.Count() > 0 ? lines.Current() : -1;
            for (int handle = nextSound_; handle < nextSound_ + 64; ++handle) {
                SoundChannelState state{};
                if (!frames_.Sound().GetChannelState(handle, &state)) continue;
                if (state.soundId >= Se(1)) heard_.push_back({line, state.soundId});  // effects, not music
                nextSound_ = handle + 1;
            }
            frames_.Present();
            std::map<const SpriteElement*, size_t> seen;
            for (ListNode* n = frames_.GetRenderer().Elements().head; n; n = n->next) {
                const auto* e = static_cast<const SpriteElement*>(n->payload);
                if (e->state != 0 || e->cell < kFirstEffectCell || e->cell >= kEndEffectCell) continue;
                auto it = live.find(e);
                size_t index = 0;
                if (it != live.end() && tracks_[it->second].family == Family(e->cell)) {
                    index = it->second;
                } else {
                    Track t;
                    t.line = line;
                    t.family = Family(e->cell);
                    for (int u = 0; u < kBattleUnitCount; ++u) {
                        UnitEffectPoint(u, &t.effect[u].x, &t.effect[u].y);
                        UnitOffsetPoint(u, &t.offset[u].x, &t.offset[u].y);
                    }
                    if (keepFrames_) t.frame = frames_.PresentedFrame();
                    index = tracks_.size();
                    tracks_.push_back(std::move(t));
                }
                tracks_[index].at.push_back({e->x, e->y});
                tracks_[index].cells.push_back(e->cell);
                seen[e] = index;
            }
            live = std::move(seen);
            if (afterFrame_) afterFrame_(line);
        }
        EXPECT_EQ(job.done, 1) << "the script did not end";
        return job.result;
    }

    // The pictures and the sounds of one script line.
    std::vector<const Track*> TracksOf(int line) const {
        std::vector<const Track*> out;
        for (const Track& t : tracks_)
            if (t.line == line) out.push_back(&t);
        return out;
    }
    std::vector<int> SoundsOf(int line) const {
        std::vector<int> out;
        for (const Heard& h : heard_)
            if (h.line == line) out.push_back(h.sound);
        return out;
    }

    // The share of the cell's own pixels (those that are not its key
    // colour) that the frame shows at (x, y), in 1/100.
    int PercentShown(const std::vector<uint16_t>& frame, int cell, Point at) {
        Renderer& r = frames_.GetRenderer();
        const ImageCell& row = r.Tables().cells.at(static_cast<size_t>(cell));
        if (r.EnsureImage(row.imageId) != 1) return -1;
        const Surface& image = *r.CachedImage(row.imageId);
        int own = 0, same = 0;
        for (int y = row.top; y < row.bottom; ++y)
            for (int x = row.left; x < row.right; ++x) {
                const uint16_t p = image.Pixel(x, y);
                if (row.keyed && image.HasColorKey() && p == image.ColorKey()) continue;
                const int sx = at.x + x - row.left, sy = at.y + y - row.top;
                if (sx < 0 || sy < 0 || sx >= kScreenWidth || sy >= kScreenHeight) continue;
                ++own;
                same += frame[static_cast<size_t>(sy * kScreenWidth + sx)] == p;
            }
        return own > 0 ? same * 100 / own : -1;
    }
    // The facing (0-3) whose standing picture of the second member (one of
    // its three steps) the frame shows whole at that point, -1 for none.
    int FacingShown(const std::vector<uint16_t>& frame, Point at) {
        int32_t image = -1;
        if (!GetCharaFieldImage(GetRosterChara(1), &image, 1)) return -1;
        for (int facing = 0; facing < 4; ++facing)
            for (int step = 0; step < 3; ++step)
                if (PercentShown(frame, AddPoseOffset(image, facing) + step, at) == 100) return facing;
        return -1;
    }

    TempDir dir_;
    CopiedGameRoot root_{dir_ / "game"};
    FakeMenuInput keys_;
    HeadlessFrames frames_{dir_.Path(), {}, &keys_};
    SideEventCast cast_{};
    std::vector<Track> tracks_;
    std::vector<Heard> heard_;
    // Called before each frame's input with the line of the frame before
    // (the keys it holds are held in this frame), and after each frame.
    std::function<void(int, uint32_t)> beforeFrame_;
    std::function<void(int)> afterFrame_;
    bool keepFrames_ = false;
    uint32_t frame_ = 0;
    int nextSound_ = 0;
};

// Where a picture of an effect shows, for the first unit A and the second
// unit B of the \ef.
enum Where {
    OFFSET_B,   // played at B's offset point
    EFFECT_B,   // played at B's effect point
    EFFECT_A,   // played at A's effect point
    A_TO_B,     // flies from A's effect point to B's
    B_TO_A,     // flies back
    RISING_B,   // rises 32 pixels from B's effect point
    OVER_FIELD, // the sparks of a burst, anywhere over the field
};

struct Picture {
    int family;
    Where where;
};

struct EffectRow {
    int effect;
    std::vector<int> sounds;      // in the order they start
    std::vector<Picture> pictures;  // in the order they appear (a burst's sparks as one)
};

// The effect numbers 1-50 by their action codes and the presentation of
// each code.
const EffectRow kEffectRows[] = {
    {1, {Se(30)}, {{3216, A_TO_B}}},  // 176
    {2, {Se(36)}, {{3372, OVER_FIELD}}},  // 160, the burst's own sound
    {3, {Se(30)}, {{3232, A_TO_B}}},  // 177
    {4, {Se(37)}, {{3388, OVER_FIELD}}},  // 161
    {5, {Se(30)}, {{3228, A_TO_B}}},  // 178
    {6, {Se(38)}, {{3380, OVER_FIELD}}},  // 162
    {7, {Se(30)}, {{3220, A_TO_B}}},  // 179
    {8, {Se(39)}, {{3396, OVER_FIELD}}},  // 164
    // 48 and 64, the drains: the orb goes out, strikes, and what it drew
    // comes back to A, which glows.
    {9, {}, {{3236, A_TO_B}, {3240, EFFECT_B}, {3240, B_TO_A}, {3292, EFFECT_A}}},
    {10, {}, {{3236, A_TO_B}, {3244, EFFECT_B}, {3244, B_TO_A}, {3292, EFFECT_A}}},
    {11, {}, {{3320, OFFSET_B}}},         // 181
    {12, {Se(40)}, {{3404, OVER_FIELD}}},  // 163
    {13, {Se(41)}, {{3412, OVER_FIELD}}},  // 165
    {14, {Se(42)}, {{3316, OFFSET_B}}},   // 134
    {15, {Se(42)}, {{3316, OFFSET_B}}},   // 140
    {16, {Se(42)}, {{3316, OFFSET_B}}},   // 240
    {17, {}, {}},
    {18, {Se(43)}, {{3316, OFFSET_B}}},  // 242
    {19, {}, {}},
    {20, {}, {}},
    {21, {}, {}},
    {22, {}, {}},
    {23, {}, {}},
    {24, {Se(46)}, {{3340, OFFSET_B}}},  // 80
    {25, {Se(42)}, {{3348, OFFSET_B}}},  // 82
    {26, {Se(42)}, {{3348, OFFSET_B}}},  // 83
    {27, {Se(46)}, {{3344, OFFSET_B}}},  // 86
    {28, {Se(46)}, {{3336, OFFSET_B}}},  // 85
    {29, {Se(46)}, {{3328, OFFSET_B}}},  // 87
    {30, {Se(46)}, {{3332, OFFSET_B}}},  // 88
    {31, {Se(50)}, {{3292, OFFSET_B}}},  // 130
    {32, {Se(47)}, {{3324, OFFSET_B}}},  // 150
    {33, {Se(50)}, {{3292, OFFSET_B}}},  // 133
    {34, {Se(47)}, {{3320, OFFSET_B}}},  // 144
    {35, {Se(50)}, {{3292, OFFSET_B}}},  // 132
    {36, {Se(47)}, {{3320, OFFSET_B}}},  // 145
    {37, {Se(50)}, {{3292, OFFSET_B}}},  // 131
    {38, {Se(47)}, {{3320, OFFSET_B}}},  // 146
    {39, {Se(51)}, {{3292, OFFSET_B}}},  // 129
    {40, {Se(48)}, {{3364, OFFSET_B}}},  // 243
    {41, {Se(49)}, {{3352, OFFSET_B}}},  // 97
    {42, {Se(29), Se(49)}, {{3248, RISING_B}, {3296, OFFSET_B}}},  // 96
    {43, {Se(29), Se(49)}, {{3256, RISING_B}, {3360, OFFSET_B}}},  // 98
    {44, {Se(29), Se(49)}, {{3252, RISING_B}, {3356, OFFSET_B}}},  // 112
    {45, {Se(52)}, {{3292, OFFSET_B}}},  // 0
    {46, {Se(52)}, {{3292, OFFSET_B}}},  // 16
    {47, {Se(52)}, {{3292, OFFSET_B}}},  // 32
    {48, {Se(52)}, {{3292, OFFSET_B}}},  // 34
    {49, {Se(52)}, {{3292, OFFSET_B}}},  // 33
    {50, {Se(52)}, {{3292, OFFSET_B}}},  // 36
};

double Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Whether the track shows where the row says, for units a and b.
std::string CheckWhere(const Track& t, Where where, int a, int b) {
    const Point first = t.at.front(), last = t.at.back();
    auto all = [&](Point p) { return std::all_of(t.at.begin(), t.at.end(), [&](Point q) { return q == p; }); };
    switch (where) {
    case OFFSET_B: return all(t.offset[b]) ? "" : "not at B's offset point";
    case EFFECT_B: return all(t.effect[b]) ? "" : "not at B's effect point";
    case EFFECT_A: return all(t.effect[a]) ? "" : "not at A's effect point";
    case A_TO_B:
    case B_TO_A: {
        const Point from = where == A_TO_B ? t.effect[a] : t.effect[b];
        const Point to = where == A_TO_B ? t.effect[b] : t.effect[a];
        if (!(last == to)) return "does not end at its target";
        if (Distance(first, from) >= Distance(first, to)) return "does not start from its source";
        return "";
    }
    case RISING_B:
        for (Point p : t.at)
            if (p.x != t.effect[b].x || p.y > t.effect[b].y || p.y < t.effect[b].y - 32) return "not rising from B";
        return first.y > last.y ? "" : "not rising";
    case OVER_FIELD:
        for (Point p : t.at)
            if (p.x < 0 || p.x >= 864 || p.y < 128 || p.y >= 448) return "a spark off the field";
        return "";
    }
    return "?";
}

// The pictures of a line with the sparks of one burst taken as one.
std::vector<const Track*> Merged(const std::vector<const Track*>& tracks) {
    std::vector<const Track*> out;
    for (const Track* t : tracks)
        if (out.empty() || t->family < kFirstBurstCell || out.back()->family != t->family) out.push_back(t);
    return out;
}

// Every effect number 1-50 from the second member (unit 1) to the monster
// (unit 5): each row's sounds, its pictures in order, and where each shows.
TEST_F(ScriptEffectFrames, EachEffectNumberShowsItsPicturesWithItsSoundsBetweenItsUnits) {
    constexpr int kA = 1, kB = 5;
    std::string script;
    for (const EffectRow& row : kEffectRows) script += "\\ef(" + std::to_string(row.effect) + ",2,6)\r\n";
    SideStep(script, kAnywhere, -1);
    EXPECT_EQ(Run(false), 1);
    for (size_t line = 0; line < std::size(kEffectRows); ++line) {
        const EffectRow& row = kEffectRows[line];
        SCOPED_TRACE("effect " + std::to_string(row.effect));
        EXPECT_EQ(SoundsOf(static_cast<int>(line)), row.sounds);
        const std::vector<const Track*> shown = Merged(TracksOf(static_cast<int>(line)));
        std::vector<int> families, expected;
        for (const Track* t : shown) families.push_back(t->family);
        for (const Picture& p : row.pictures) expected.push_back(p.family);
        ASSERT_EQ(families, expected);
        for (size_t k = 0; k < shown.size(); ++k)
            EXPECT_EQ(CheckWhere(*shown[k], row.pictures[k].where, kA, kB), "") << "picture " << row.pictures[k].family;
    }
}

// A drain's way back shows on the screen as the picture that struck B, not
// as the orb that went out: where it first flies, the frame's pixels are
// the struck picture's.
TEST_F(ScriptEffectFrames, TheDrainedPictureFliesBackOnTheScreen) {
    keepFrames_ = true;
    for (const auto& [effect, struck] : {std::pair{9, 3240}, std::pair{10, 3244}}) {
        SCOPED_TRACE("effect " + std::to_string(effect));
        SideStep("\\ef(" + std::to_string(effect) + ",2,6)", kAnywhere, -1);
        EXPECT_EQ(Run(false), 1);
        // The third picture: out, on B, back.
        ASSERT_GE(tracks_.size(), 3u);
        const Track& back = tracks_[2];
        const int frameOfFour = back.cells.front() % 4;
        EXPECT_GE(PercentShown(back.frame, struck + frameOfFour, back.at.front()), 90);
        EXPECT_LT(PercentShown(back.frame, 3236 + frameOfFour, back.at.front()), 50) << "the orb that went out";
    }
}

// The unit each "who" number names for the glow of effect 45 (sound effect
// 52 and cell 3292 at the offset point of the second unit): 0 unit 0, 1-10
// unit w - 1, above 10 unit w - 6; -1 (and a "$", which stands for it) the
// main actor only once it has fallen, so nothing while it stands; a number
// naming no unit of the scene nothing. Then a step over a facility plays
// nothing, though the units of the scene before are still in their slots.
TEST_F(ScriptEffectFrames, EachWhoNumberNamesItsUnitAndNothingPlaysOverAFacility) {
    struct Case {
        const char* who;
        int unit;  // -1: nothing plays
    } cases[] = {{"11", 5}, {"2", 1}, {"0", 0}, {"6", 5}, {"-1", -1}, {"$", -1}, {"12", -1}, {"22", -1}};
    std::string script;
    for (const Case& c : cases) script += std::string("\\ef(45,0,") + c.who + ")\r\n";
    SideStep(script, kAnywhere, 1);  // the second member, standing
    EXPECT_EQ(Run(false), 1);
    for (size_t line = 0; line < std::size(cases); ++line) {
        const Case& c = cases[line];
        SCOPED_TRACE(std::string("who ") + c.who);
        const std::vector<const Track*> shown = TracksOf(static_cast<int>(line));
        if (c.unit < 0) {
            EXPECT_TRUE(shown.empty());
            EXPECT_TRUE(SoundsOf(static_cast<int>(line)).empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->family, 3292);
        EXPECT_EQ(CheckWhere(*shown[0], OFFSET_B, 0, c.unit), "");
        EXPECT_EQ(SoundsOf(static_cast<int>(line)), std::vector<int>{Se(52)});
    }
    ASSERT_FALSE(IsUnitSlotEmpty(5));
    SideStep("\\ef(45,0,6)\r\n\\ef(1,0,6)", kInn, 1);
    EXPECT_EQ(Run(false), 1);
    EXPECT_TRUE(tracks_.empty());
    EXPECT_TRUE(heard_.empty());
}

// The actor faces away from its target and looks at another unit when the
// effect starts: while the shot flies it faces the target, and the frame
// shows its figure so; afterwards it faces away again, on the frame too,
// and looks at the unit it looked at before.
TEST_F(ScriptEffectFrames, AnActorFacingAwayTurnsToItsTargetAndBack) {
    constexpr int kA = 1, kB = 5;
    SideStep("\\ms(0,見よ)\r\n\\wk\r\n\\ef(1,2,6)\r\n\\ms(0,見た)\r\n\\wk", kAnywhere, -1);
    int toward = -1, away = -1;
    int targetAfter = -99, facingAfter = -99;
    // The frame and where the actor's figure stands on it.
    struct Seen {
        std::vector<uint16_t> frame;
        Point at;
    } flying, after;
    auto see = [](Seen* seen, const std::vector<uint16_t>& frame) {
        Sprite* body = nullptr;
        Sprite* overlay = nullptr;
        GetUnitSprites(kA, &body, &overlay);
        if (!body || !body->Element()) return;
        seen->frame = frame;
        seen->at = {body->Element()->x, body->Element()->y};
    };
    beforeFrame_ = [&](int line, uint32_t frame) {
        if (line == 4 && frame % 20 == 0) keys_.down = {kVkEnter};
        if (line != 1) return;
        if (away < 0) {
            FacingTowardUnit(kA, kB, &toward);
            away = (toward + 2) & 3;
            BattleUnit& unit = Unit(kA);
            unit.facing = static_cast<uint8_t>(away);
            unit.aimFacing = static_cast<uint8_t>(away);
            unit.target = 0;
            ShowUnitStanding(kA);
        }
        if (frame % 20 == 0) keys_.down = {kVkEnter};
    };
    afterFrame_ = [&](int line) {
        // The shot a few frames out, clear of the actor's figure.
        const std::vector<const Track*> shot = TracksOf(2);
        if (line == 2 && shot.size() == 1 && shot[0]->at.size() == 3) see(&flying, frames_.PresentedFrame());
        if (line >= 3 && after.frame.empty()) {
            see(&after, frames_.PresentedFrame());
            targetAfter = Unit(kA).target;
            facingAfter = Unit(kA).facing;
        }
    };
    EXPECT_EQ(Run(false), 1);
    ASSERT_GE(toward, 0);
    ASSERT_FALSE(flying.frame.empty());
    ASSERT_FALSE(after.frame.empty());
    EXPECT_EQ(FacingShown(flying.frame, flying.at), toward);
    EXPECT_EQ(FacingShown(after.frame, after.at), away);
    EXPECT_EQ(facingAfter, away);
    EXPECT_EQ(targetAfter, 0);
}

// A scenario scene in which two story characters leave the party by
// falling where they stand (\ch_prm change 2), the second of them the
// main actor: -1 names nobody while the main actor stands and while only
// another has fallen, then the main actor's unit where it lies, and the
// glow of effect 45 shows there on the screen.
TEST_F(ScriptEffectFrames, MinusOneIsTheMainActorLyingWhereItFell) {
    constexpr int kMainActor = 3, kOther = 6;  // story characters 1 and 2
    constexpr int kMainUnit = 1, kOtherUnit = 2;
    RemovePartyMember(1);
    Join(kMainActor);
    Join(kOther);
    ScenarioStep("\\ef(45,0,-1)\r\n\\ch_prm(2,2)\r\n\\ef(45,0,-1)\r\n\\ch_prm(1,2)\r\n\\ef(45,0,-1)", kMainActor);
    keepFrames_ = true;
    EXPECT_EQ(Run(true), 1);
    EXPECT_TRUE(TracksOf(0).empty());
    EXPECT_TRUE(TracksOf(2).empty());
    EXPECT_TRUE(SoundsOf(0).empty());
    EXPECT_TRUE(SoundsOf(2).empty());
    // Both fell: the fall's picture on each unit.
    for (const auto& [line, unit] : {std::pair{1, kOtherUnit}, std::pair{3, kMainUnit}}) {
        const std::vector<const Track*> fall = TracksOf(line);
        ASSERT_EQ(fall.size(), 1u) << "line " << line;
        EXPECT_EQ(fall[0]->family, 3368);
        EXPECT_EQ(CheckWhere(*fall[0], EFFECT_B, 0, unit), "");
    }
    const std::vector<const Track*> glow = TracksOf(4);
    ASSERT_EQ(glow.size(), 1u);
    EXPECT_EQ(glow[0]->family, 3292);
    EXPECT_EQ(CheckWhere(*glow[0], OFFSET_B, 0, kMainUnit), "");
    EXPECT_EQ(SoundsOf(4), std::vector<int>{Se(52)});
    EXPECT_GE(PercentShown(glow[0]->frame, glow[0]->cells.front(), glow[0]->at.front()), 90);
}

}  // namespace
