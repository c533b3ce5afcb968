// Damaged copies of a saved slot that a load accepts are played: the field
// starts over each as after a load from the title, draws its views and the
// mini-map for some frames, walks in every direction, lets the wandering
// groups take their turn and saves. None of it may crash or hang.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "field/dungeon_moves.h"
#include "worldgen/world_map.h"
#include "field/field_task.h"
#include "field/overland_moves.h"
#include "field/town_moves.h"
#include "field/wandering_groups.h"
#include "platform/input_manager.h"
#include "platform/text_log.h"
#include "slot_fixture.h"
#include "support/headless_frames.h"
#include "support/lone_hero.h"
#include "support/mutations.h"
#include "ui/hud_bars.h"
#include "ui/menu_fixture.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/town_maps.h"
#include "worldgen/world_fixture.h"

namespace {

constexpr int kEnter = 13;
constexpr int kUpArrow = 38;
const int kSteps[] = {104, 102, 98, 100};  // the keypad's north, east, south, west

class DamagedSlotPlayTest : public SlotTest {
protected:
    void SetUp() override {
        SlotTest::SetUp();
        ASSERT_TRUE(CopyGeneratedGameRoot(dir_.Path()));  // the pictures and fonts the views draw
        frames_ = std::make_unique<HeadlessFrames>(dir_.Path(), std::vector<std::pair<uint32_t, std::string>>{},
                                                   &keys_);
        ASSERT_TRUE(frames_->Ready());
        ASSERT_TRUE(BuildSampleWorld(Request(0, 2, "0123456789")));
        SetPlayableOptions();  // the tool's record has none
        TileAllDungeons();
        TileAllTownMaps();
        gGame.movementSpeed = 4;
        gGame.messageSpeed = 4;
        gGame.inputMode = 1;
        SetUpLoneHeroOnOverland();
        // Beside the first dungeon's entrance, so that Enter goes down.
        const DungeonRecord* rec = GetDungeonRecord(FirstDungeonOf(0));
        ASSERT_NE(rec, nullptr);
        gFieldState.overlandX = rec->x;
        gFieldState.overlandY = rec->y;
        gGame.player = 1;
        gGame.saveSlot = 2;
        ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);
        good_ = SlotOnDisk(1, 2);
    }

    void TearDown() override {
        KillAllTasks();
        if (frames_) frames_->Shutdown();
        FreeLoneHeroWorld();
        SlotTest::TearDown();
    }

    void Run(int count, std::set<int> held) {
        for (int i = 0; i < count; ++i) {
            SetCurrentFrame(++frame_);
            keys_.down = held;
            PollInput();
            RunTaskRound();
        }
    }

    // The loaded game played as the title's "continue" starts it.
    void Play(bool save = true) {
        gCurrentScene = SCENE_FIELD;
        SetTopBarInfo();
        SetPartyBarNormal();
        StartTopBar();
        StartPartyBar();
        StartFieldTask();
        Run(3, {});
        frames_->Present();
        Run(1, {kEnter});
        Run(4, {});
        enteredDungeon_ = gFieldState.fieldKind == FIELD_DUNGEON;
        frames_->Present();
        Run(1, {kUpArrow});
        Run(3, {});
        for (int key : kSteps) {
            Run(2, {key});
            Run(2, {});
        }
        MoveEnemyGroups();
        Run(2, {});
        frames_->Present();
        // Each save syncs every part to the disk: slow, so not after every copy.
        if (save) {
            EXPECT_EQ(SaveSlotAll(1, 3, 0), 1);
        }
        // The field ends by itself once a line on screen has passed: a task
        // killed while it waits would leave what its stack holds.
        gCurrentScene = SCENE_TITLE;
        for (int i = 0; i < 600 && LiveTaskCount() > 0; ++i) Run(1, {});
        EXPECT_EQ(LiveTaskCount(), 0) << "the field did not end";
        KillAllTasks();
    }

    void PutPart(int index, const std::vector<uint8_t>& bytes) {
        PutFile("save/" + SlotFileName(1, 2, kSlotParts[index].suffix), bytes);
    }

    std::unique_ptr<HeadlessFrames> frames_;
    FakeMenuInput keys_;
    uint32_t frame_ = 0;
    bool enteredDungeon_ = false;
    std::vector<std::vector<uint8_t>> good_;
};

bool IsRead(int index) {
    return kSlotParts[index].fixedSize != 0 || SlotBlockBytes(index).empty() ||
           std::string(kSlotParts[index].suffix) == "06c";
}

TEST_F(DamagedSlotPlayTest, AcceptedDamagedCopiesPlay) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kCopies = 6;
#else
    constexpr int kCopies = 24;
#endif
    ASSERT_EQ(LoadSlotAll(1, 2), 1);
    Play();  // the good slot itself
    ASSERT_TRUE(enteredDungeon_) << "the walk reaches a dungeon floor";
    int played = 0;
    for (int index = 0; index < kSlotPartCount; ++index) {
        if (!IsRead(index)) continue;
        SCOPED_TRACE(kSlotParts[index].suffix);
        Mutator mutate(700 + index);
        for (int i = 0; i < kCopies; ++i) {
            PutPart(index, mutate.Mutate(good_[index]));
            {
                StderrCapture capture;
                if (!LoadSlotAll(1, 2)) continue;
            }
            SCOPED_TRACE(testing::Message() << "copy " << i);
            ++played;
            Play(played % 4 == 1);
            if (HasFatalFailure()) return;
        }
        PutPart(index, good_[index]);
        ASSERT_EQ(LoadSlotAll(1, 2), 1);
    }
    EXPECT_GT(played, 0);
}

// Values a field-state or world-number field can hold in a file that the
// field must not trust: each load is refused or the game plays on.
TEST_F(DamagedSlotPlayTest, OddFieldStatesPlay) {
    struct Case {
        size_t at;
        uint32_t value;
    };
    const Case cases[] = {
        {16, 7},            // no kind of field
        {16, 7000},         // in a dungeon...
        {57, 9999},         // ...that does not exist
        {57, 0xFFFFFFFF},
        {61, 0xFFFFFFFF},   // on a floor below the first
        {61, 999},          // or beyond the last
        {69, 0x7FFFFFFF},   // off the floor's cells
        {69, 256},
        {73, 0x80000000u},
        {77, 99},           // facing no direction
        {16, 8000},         // in a town...
        {37, 9999},         // ...that does not exist
        {37, 0xFFFFFFFF},
        {45, 0x7FFFFFFF},   // off the town's map
        {45, 256},
        {49, 0xFFFFFFFF},
        {53, 0x80000000u},
        {24, 0x7FFFFFFF},   // off the overland map
        {28, 0xFFFFFFFF},
        {24, 256},
        {28, 255},
        {32, 1234},
        {93, 10},           // on the sage's journey
    };
    const int index = [] {
        for (int i = 0; i < kSlotPartCount; ++i)
            if (std::string(kSlotParts[i].suffix) == "17c") return i;
        return -1;
    }();
    ASSERT_GE(index, 0);
    // The field state lies at the start of the part; the cases that need a
    // kind of field set first build on the one before.
    std::vector<uint8_t> bytes = good_[index];
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.at << " = " << c.value);
        if (c.at == 16) bytes = good_[index];
        std::vector<uint8_t> odd = bytes;
        for (int i = 0; i < 4; ++i) odd[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
        if (c.at == 16) bytes = odd;
        PutPart(index, odd);
        {
            StderrCapture capture;
            if (!LoadSlotAll(1, 2)) continue;
        }
        Play();
        if (HasFatalFailure()) return;
    }
}

// A cell of a map where no step can end with exactly one cell beside it
// where one can: the nearest cell the party may stand on is that one.
struct Pocket {
    int x = -1, y = -1, toX = -1, toY = -1;
};

Pocket FindPocket(int width, int height, const std::function<bool(int, int)>& stands) {
    const int dx[] = {-1, 0, 1, 0}, dy[] = {0, -1, 0, 1};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (stands(x, y)) continue;
            Pocket pocket{x, y};
            int open = 0;
            for (int d = 0; d < 4; ++d) {
                if (!stands(x + dx[d], y + dy[d])) continue;
                ++open;
                pocket.toX = x + dx[d];
                pocket.toY = y + dy[d];
            }
            if (open == 1) return pocket;
        }
    }
    return {};
}

// A field state that puts the party where no step can end: with no kind of
// field at all (a zeroed record) the load is refused; on a cell of a map it
// has, the party goes on from the nearest cell it may stand on, said once,
// and the next save keeps it there.
TEST_F(DamagedSlotPlayTest, APartyWhereNoStepCanEndIsRefusedOrMoved) {
    const int index = [] {
        for (int i = 0; i < kSlotPartCount; ++i)
            if (std::string(kSlotParts[i].suffix) == "17c") return i;
        return -1;
    }();
    ASSERT_GE(index, 0);
    TileWorldMap();  // as a new game's build leaves it: water and mountains block
    ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);
    good_ = SlotOnDisk(1, 2);
    auto put = [](std::vector<uint8_t>* bytes, size_t at, int32_t value) {
        for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    };
    auto word = [](const std::vector<uint8_t>& bytes, size_t at) {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
        return static_cast<int32_t>(value);
    };

    {
        PutPart(index, std::vector<uint8_t>(good_[index].size(), 0));
        StderrCapture capture;
        EXPECT_EQ(LoadSlotAll(1, 2), 0);
        EXPECT_NE(capture.Take().find("17c (field state kind 0 is no kind of field)"), std::string::npos);
    }

    const int world = gCurrentWorld;
    const int town = 0, dungeon = FirstDungeonOf(world);
    const TownRecord* townRec = GetTownRecord(town);
    const DungeonFloor* floor = GetDungeonFloor(dungeon, 0);
    ASSERT_NE(townRec, nullptr);
    ASSERT_NE(floor, nullptr);
    struct Case {
        const char* name;
        int32_t kind;
        size_t xAt;
        Pocket pocket;
    };
    const Case cases[] = {
        {"overland", FIELD_OVERLAND, 24,
         FindPocket(gWorldMap.rec.width, gWorldMap.rec.height,
                    [](int x, int y) { return IsOverlandCellPassable(x, y) != 0; })},
        {"town", FIELD_TOWN, 45,
         FindPocket(townRec->mapWidth, townRec->mapHeight,
                    [&](int x, int y) { return IsTownCellWalkable(town, x, y) != 0; })},
        {"dungeon", FIELD_DUNGEON, 69,
         FindPocket(floor->width, floor->height,
                    [&](int x, int y) { return IsDungeonCellWalkable(dungeon, 0, x, y) != 0; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.pocket.toX, 0) << "a cell beside exactly one the party may stand on";
        std::vector<uint8_t> bytes = good_[index];
        put(&bytes, 16, c.kind);
        put(&bytes, 37, town);
        put(&bytes, 57, dungeon);
        put(&bytes, 61, 0);
        put(&bytes, c.xAt, c.pocket.x);
        put(&bytes, c.xAt + 4, c.pocket.y);
        PutPart(index, bytes);
        std::string said;
        {
            StderrCapture capture;
            ASSERT_EQ(LoadSlotAll(1, 2), 1);
            said = capture.Take();
        }
        const std::string where = std::to_string(c.pocket.x) + "," + std::to_string(c.pocket.y);
        const std::string to = std::to_string(c.pocket.toX) + "," + std::to_string(c.pocket.toY);
        EXPECT_NE(said.find(" at " + where + ", where no step can end; it was moved to the nearest cell it may "
                            "stand on, " + to + "\n"),
                  std::string::npos)
            << said;
        ASSERT_EQ(SaveSlotAll(1, 3, 0), 1);
        const std::vector<uint8_t> saved = Part(1, 3, "17c");
        ASSERT_EQ(saved.size(), bytes.size());
        EXPECT_EQ(word(saved, c.xAt), c.pocket.toX);
        EXPECT_EQ(word(saved, c.xAt + 4), c.pocket.toY);
    }
    // Where it may stand, nothing moves and nothing is said.
    PutPart(index, good_[index]);
    StderrCapture capture;
    ASSERT_EQ(LoadSlotAll(1, 2), 1);
    EXPECT_EQ(capture.Take().find("where no step can end"), std::string::npos);
}

}  // namespace
