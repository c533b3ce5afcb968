// Damaged copies of a saved slot that a load accepts are played: the field
// starts over each as after a load from the title, draws its views and the
// mini-map for some frames, walks in every direction, lets the wandering
// groups take their turn and saves. None of it may crash or hang.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "field/field_task.h"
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

}  // namespace
