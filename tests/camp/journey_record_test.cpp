// The journey record over a game that fills every part of a slot: saving
// and loading the game's own slot from the screen, renaming members into
// the saved roster, leaving for the title, and the failures said aloud with
// the running game left as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "camp/journey_record.h"
#include "field/field_view.h"
#include "meta/save_notice.h"
#include "meta/slot_fixture.h"
#include "ui/menu_fixture.h"

namespace {

constexpr int kPlayer = 1;
constexpr int kSlot = 2;  // FillGame's player and slot
constexpr int kVkBackspace = 8;
constexpr int kVkDown = 40;

class JourneyTest : public SlotTest {
protected:
    void SetUp() override {
        SlotTest::SetUp();
        gMenuWidgets = MenuWidgets{};
        gHudState = HudState{};
        gPointer = PointerState{};
        gPromptKind = 0;
        for (int key : kGameKeys) input_.AddKey(key);
        SetSpriteRenderer(&renderer_);
        PublishInputManager(&input_);
        PublishSoundManager(&sound_);
        source_.mx = source_.my = 1000;
        FillGame(1);
        gGame.inputMode = INPUT_KEYS;
        gGame.messageSpeed = 0;
        gCurrentScene = SCENE_SUBSCREEN;
        gGameOverFlag = 0;
        gSlotDirectory[kPlayer * kSlotsPerPlayer + kSlot].saveCount = 5;
    }
    void TearDown() override {
        KillAllTasks();
        ResetTasks();
        ReleaseSpriteRenderer();
        PublishInputManager(nullptr);
        ReleaseSoundManager();
        gMenuWidgets = MenuWidgets{};
        gHudState = HudState{};
        gPromptKind = 0;
        SlotTest::TearDown();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            source_.down.clear();
            PollInput();
            RunTaskRound();
        }
    }
    void Press(int vk) {
        source_.down = {vk};
        PollInput();
        source_.down.clear();
        PollInput();
        RunTaskRound();
        Frames(2);
    }
    void Key(int n) { Press(96 + n); }
    void Open() {
        request_ = ScreenRequest{};
        request_.running = 1;
        StartJourneyRecord(&request_);
        Frames(3);
    }
    // Frames until the journey's menu is back (its "戻る" shown).
    void UntilMenu() {
        for (int i = 0; i < 200 && !(gSubScreenState == 0 && gMenuWidgets.buttons[9]); ++i) Frames(1);
        ASSERT_EQ(gSubScreenState, 0);
    }
    // Whether the button of slot n shows its picture (an absent slot keeps
    // an empty sprite).
    static bool ButtonShown(int n) {
        const Sprite* button = gMenuWidgets.buttons[n];
        const SpriteElement* e = button ? button->Element() : nullptr;
        return e && e->state == 0 && e->cell > 0;
    }
    std::string PromptText() const { return gMenuWidgets.prompt.open ? gMenuWidgets.prompt.text : std::string(); }

    FakeMenuInput source_;
    InputManager input_{&source_};
    Renderer renderer_{nullptr};
    SoundManager sound_{nullptr};
    ScreenRequest request_{};
};

TEST_F(JourneyTest, ASaveWritesTheTwentyFourPartsAndCountsTheSave) {
    Open();
    Key(1);  // セーブ
    EXPECT_EQ(PromptText(), "データをセーブしますか？");
    Key(1);  // セーブする
    UntilMenu();
    for (const SlotPart& part : kSlotParts) {
        const std::vector<uint8_t> bytes = Part(kPlayer, kSlot, part.suffix);
        EXPECT_FALSE(bytes.empty()) << part.suffix;
        if (part.fixedSize) {
            EXPECT_EQ(bytes.size(), part.fixedSize) << part.suffix;
        }
    }
    EXPECT_EQ(gSlotDirectory[kPlayer * kSlotsPerPlayer + kSlot].saveCount, 6);
    const std::vector<uint8_t> list = ReadFileBytes(OnDisk("save/vel10000c"));
    const size_t counter = 2 + (kPlayer * kSlotsPerPlayer + kSlot) * sizeof(SlotDirEntry) + 60;
    ASSERT_GE(list.size(), counter + 4);
    EXPECT_EQ(list[counter], 6);
    Key(9);
    EXPECT_EQ(request_.running, 0);
    EXPECT_EQ(request_.quitRequest, 0);
}

// The hero "レオン" loses its last character at the name entry, and the
// save carries the new name in the roster part: entry 0's record begins
// after the part's 8 bytes and the entry's 62-byte head, the name 132 bytes
// into the record.
TEST_F(JourneyTest, ARenameIsSavedIntoTheRosterRecordsName) {
    Open();
    Key(3);  // 名前の変更
    EXPECT_FALSE(ButtonShown(0)) << "no 決定 while nothing is pending";
    Key(1);
    Press(kVkBackspace);
    Press(kVkDown);
    Press(kVkEnter);
    Frames(2);
    ASSERT_TRUE(ButtonShown(0)) << "決定 once a name waits";
    Key(0);
    EXPECT_EQ(PromptText(), "名前の変更を保存するためにデータをセーブしますか？");
    Key(1);
    UntilMenu();
    const std::vector<uint8_t> roster = Part(kPlayer, kSlot, "05c");
    const size_t name = 8 + 0 * sizeof(RosterEntry) + 62 + 132;
    ASSERT_GE(roster.size(), name + kCharaNameSize);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&roster[name])), "レオ");
    EXPECT_STREQ(GetRosterChara(0)->personalName, "レオ");
}

// A save that cannot be written is said; a rename waiting for it keeps its
// names pending and the members keep their old ones.
TEST_F(JourneyTest, ASaveThatFailsIsSaidAndTheNamesStayPending) {
    std::filesystem::create_directories(OnDisk(""));
    WriteFileBytes(OnDisk("save"), {1, 2, 3});  // a file where the folder belongs
    StderrCapture capture;
    Open();
    Key(3);
    Key(1);
    Press(kVkBackspace);
    Press(kVkDown);
    Press(kVkEnter);
    Frames(2);
    Key(0);
    Key(1);
    for (int i = 0; i < 60 && PromptText().empty(); ++i) Frames(1);
    EXPECT_EQ(PromptText(), "セーブできませんでした。");
    Press(kVkEnter);
    Frames(3);
    EXPECT_STREQ(GetRosterChara(0)->personalName, "レオン");
    EXPECT_EQ(gSubScreenState, 3) << "still renaming";
    ASSERT_TRUE(ButtonShown(0)) << "the name still waits for its save";
    EXPECT_EQ(gSlotDirectory[kPlayer * kSlotsPerPlayer + kSlot].saveCount, 5);
    EXPECT_NE(capture.Take().find("cannot save"), std::string::npos);
}

TEST_F(JourneyTest, ALoadRestoresTheSavedGameItsVolumesAndRedrawsTheField) {
    ASSERT_EQ(SaveSlotAll(kPlayer, kSlot, 0), 1);
    const uint32_t gold = gParty.gold;
    gParty.gold = gold + 1000;
    gFieldState.overlandX += 3;
    gGame.musicVolumeStep = 0;
    sound_.MuteMusic(1);
    sound_.SetEffectVolume(100);
    StderrCapture capture;  // the game root holds no tables
    Open();
    Key(2);
    EXPECT_EQ(PromptText(), "データをロードしますか？");
    Key(1);
    UntilMenu();
    capture.Take();
    EXPECT_EQ(gParty.gold, gold);
    EXPECT_EQ(gGame.musicVolumeStep, 4);
    EXPECT_EQ(sound_.musicMute, 0);
    EXPECT_EQ(sound_.musicVolume, VolumeFromPercent(100));
    EXPECT_EQ(sound_.effectVolume, VolumeFromPercent(63));
    EXPECT_EQ(GetShownFieldKind(), -1) << "the field view draws the loaded place anew";
    EXPECT_EQ(gCurrentScene, SCENE_SUBSCREEN);
}

// A slot with a part missing or damaged is refused before anything of the
// running game is let go.
TEST_F(JourneyTest, ALoadOfAMissingOrDamagedSlotLeavesTheGameAsItWas) {
    struct Case {
        const char* part;
        bool remove;
    };
    for (const Case c : {Case{"13c", true}, Case{"17c", false}}) {
        ASSERT_EQ(SaveSlotAll(kPlayer, kSlot, 0), 1);
        const std::string path = OnDisk("save/" + SlotFileName(kPlayer, kSlot, c.part));
        if (c.remove)
            std::filesystem::remove(path);
        else
            std::filesystem::resize_file(path, 10);
        gParty.gold = gParty.gold + 77;
        const auto before = GameImage();
        StderrCapture capture;
        Open();
        Key(2);
        Key(1);
        for (int i = 0; i < 60 && PromptText().empty(); ++i) Frames(1);
        EXPECT_EQ(PromptText(), "セーブデータを読み込めませんでした。") << c.part;
        Press(kVkEnter);
        UntilMenu();
        EXPECT_NE(capture.Take().find(c.part), std::string::npos) << c.part;
        EXPECT_TRUE(GameImage() == before) << c.part;
        Key(9);
        ASSERT_EQ(request_.running, 0);
    }
}

TEST_F(JourneyTest, LeavingForTheTitleSavesOnlyWithTheAutoSaveOn) {
    for (const int autoSave : {0, 1}) {
        std::filesystem::remove_all(OnDisk("save"));
        gGame.autoSave = autoSave;
        Open();
        Key(4);
        EXPECT_EQ(PromptText(), "ゲームを終了してタイトル画面へ戻りますか？");
        Key(1);
        Frames(2);
        EXPECT_EQ(request_.running, 0);
        EXPECT_EQ(request_.quitRequest, 1);
        EXPECT_EQ(std::filesystem::exists(OnDisk("save/" + SlotFileName(kPlayer, kSlot, "17c"))), autoSave == 1);
    }
    // The switch turns the option over.
    Open();
    Key(5);
    EXPECT_EQ(gGame.autoSave, 0);
    Key(5);
    EXPECT_EQ(gGame.autoSave, 1);
    Key(9);
}

// With the auto-save on, a save that fails keeps the player in the game:
// the journey record asks whether to leave without saving, and only "終了"
// leaves; "取消" goes back to its menu, the game still running.
TEST_F(JourneyTest, LeavingAfterAFailedSaveAsksAndStaysUntilTold) {
    gGame.autoSave = 1;
    std::filesystem::create_directories(OnDisk(""));
    WriteFileBytes(OnDisk("save"), {1, 2, 3});  // a file where the folder belongs: a full disk's answer
    StderrCapture capture;
    Open();
    Key(4);
    EXPECT_EQ(PromptText(), "ゲームを終了してタイトル画面へ戻りますか？");
    Key(1);
    for (int i = 0; i < 60 && PromptText() == "ゲームを終了してタイトル画面へ戻りますか？"; ++i) Frames(1);
    EXPECT_EQ(PromptText(), "セーブできませんでした。セーブせずに終了しますか？");
    EXPECT_EQ(request_.quitRequest, 0);
    EXPECT_EQ(request_.running, 1);
    EXPECT_EQ(IsSaveFailedNoticeShown(), 0) << "asked, not a notice standing over the title";
    Key(9);  // 取消
    UntilMenu();
    EXPECT_EQ(request_.quitRequest, 0);
    EXPECT_EQ(request_.running, 1);
    Key(4);
    Key(1);
    for (int i = 0; i < 60 && PromptText() == "ゲームを終了してタイトル画面へ戻りますか？"; ++i) Frames(1);
    EXPECT_EQ(PromptText(), "セーブできませんでした。セーブせずに終了しますか？");
    Key(1);  // 終了
    Frames(2);
    EXPECT_EQ(request_.quitRequest, 1);
    EXPECT_EQ(request_.running, 0);
    EXPECT_NE(capture.Take().find("cannot save"), std::string::npos);

    // With the save folder back the save goes through and nothing is asked.
    std::filesystem::remove(OnDisk("save"));
    Open();
    Key(4);
    Key(1);
    Frames(2);
    EXPECT_EQ(request_.quitRequest, 1);
    EXPECT_TRUE(std::filesystem::exists(OnDisk("save/" + SlotFileName(kPlayer, kSlot, "17c"))));
}

}  // namespace
