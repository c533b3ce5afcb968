// The settings screen as the camp and the battle open it: the grid by keys
// and by mouse, the options written on leaving, the battle's lock on the
// control row, and the command-key assignment.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "camp/camp_fixture.h"
#include "camp/settings_screen.h"
#include "platform/sound_manager.h"

namespace {

class SettingsTest : public CampTest {
protected:
    void SetUp() override {
        CampTest::SetUp();
        gGame.animationSpeed = 2;
        gGame.messageSpeed = 2;
        gGame.battleMessageSpeed = 2;
        gGame.musicVolumeStep = 4;
        gGame.effectVolumeStep = 4;
        gGame.movementSpeed = 2;
        gGame.cursorSpeed = 2;
    }
    void Open(bool fromBattle = false) {
        request_ = ScreenRequest{};
        request_.quitRequest = fromBattle ? 1 : 0;
        request_.running = 1;
        StartSettingsScreen(&request_);
        Frames(3);
    }
    void PressTimes(int n, int times) {
        for (int i = 0; i < times; ++i) {
            Press(NumKey(n));
            Frames(1);
        }
    }
    // "戻る" on the grid, and the screen ends.
    void Leave() {
        Press(NumKey(9));
        ASSERT_TRUE(RunUntil([this] { return request_.running == 0; }, 50));
    }
};

TEST_F(SettingsTest, LeavingWritesTheOptionsEvenUnchangedAndAppliesTheVolumes) {
    gGame.animationSpeed = 4;
    gGame.messageSpeed = 0;
    gGame.battleMessageSpeed = 3;
    gGame.musicVolumeStep = 0;
    gGame.effectVolumeStep = 1;
    gGame.musicChoice = 1;
    sound_.MuteMusic(0);
    sound_.SetEffectVolume(100);
    Open();
    for (const char* label : {"アニメーション速度", "通常メッセージ速度", "戦闘メッセージ速度", "ＢＧＭ設定", "ＳＥ設定",
                              "操作切り替え", "操作設定", "ＢＧＭ切り替え", "キー＆マウス", "ＢＧＭ３"})
        EXPECT_TRUE(Shown(label)) << Cp932ToUtf8(label);
    Leave();
    EXPECT_EQ(gGame.animationSpeed, 4);
    EXPECT_EQ(gGame.messageSpeed, 0);
    EXPECT_EQ(gGame.battleMessageSpeed, 3);
    EXPECT_EQ(gGame.musicChoice, 1);
    EXPECT_EQ(gGame.inputMode, INPUT_KEYS);
    EXPECT_EQ(sound_.musicMute, 1) << "music step 0 mutes";
    EXPECT_EQ(sound_.effectMute, 0);
    EXPECT_EQ(sound_.effectVolume, VolumeFromPercent(63)) << "step 1 is 63 %";
}

// The control row: "キー" is option 1 (keys only), "マウス" option 0 (mouse
// only), "キー＆マウス" option 2. The cursor starts on row 0; five steps down
// reach row 5, and each 4 lowers its choice by one.
TEST_F(SettingsTest, TheControlRowMapsKeysToOneAndMouseToZero) {
    struct Case {
        int lowerings;
        int option;
    };
    for (const Case c : {Case{0, INPUT_KEYS_MOUSE}, Case{1, INPUT_MOUSE}, Case{2, INPUT_KEYS}, Case{3, INPUT_KEYS}}) {
        SetMode(INPUT_KEYS_MOUSE);
        Open();
        PressTimes(2, 5);
        PressTimes(4, c.lowerings);
        Leave();
        EXPECT_EQ(gGame.inputMode, c.option) << c.lowerings;
    }
}

TEST_F(SettingsTest, MutingTheMusicAndTheLowestEffectStep) {
    Open();
    PressTimes(2, 3);  // row 3, the music volume
    PressTimes(4, 4);  // "消音"
    PressTimes(2, 1);  // row 4, the effects
    PressTimes(4, 3);  // "小"
    PressTimes(8, 5);  // up past row 0 comes round to row 7
    PressTimes(6, 2);  // "ＢＧＭ３"
    Leave();
    EXPECT_EQ(gGame.musicVolumeStep, 0);
    EXPECT_EQ(gGame.effectVolumeStep, 1);
    EXPECT_EQ(gGame.musicChoice, 2);
    EXPECT_EQ(sound_.musicMute, 1);
    EXPECT_EQ(sound_.effectVolume, VolumeFromPercent(63));
}

// A click sets the row's choice; "マウス" of row 5 stands at (514, 298).
TEST_F(SettingsTest, FromABattleTheControlRowNeitherTakesTheCursorNorClicks) {
    SetMode(INPUT_KEYS_MOUSE);
    Open(true);
    MouseAt(514 + 10, 298 + 10);
    Release({kVkLeftButton});
    RunTaskRound();
    Frames(1);
    MouseAt(1000, 1000);
    Frames(1);
    PressTimes(2, 5);  // rows 1-4, then past 5 to row 6
    PressTimes(6, 1);  // "変更": on to the control set-up menu
    EXPECT_EQ(gSubScreenState, 1);
    EXPECT_EQ(gSettingsWork.flag, 1);
    EXPECT_EQ(gSettingsWork.record.choice[SETTINGS_CONTROL], 2) << "the click on the locked row was not taken";
    Press(NumKey(9));  // back to the grid
    Frames(3);
    Leave();
    EXPECT_EQ(gGame.inputMode, INPUT_KEYS_MOUSE);
    EXPECT_EQ(gSettingsWork.flag, -1);

    // Outside a battle the same click is taken.
    Open();
    MouseAt(514 + 10, 298 + 10);
    Release({kVkLeftButton});
    RunTaskRound();
    Frames(1);
    MouseAt(1000, 1000);
    Frames(1);
    Leave();
    EXPECT_EQ(gGame.inputMode, INPUT_MOUSE);
}

// Row 6 "変更", the set-up menu's "戦闘コマンドキー変更", the party-wide menu,
// then "初期設定" on the first key and "変更する".
TEST_F(SettingsTest, ThePartyWideDefaultsChosenOnTheFirstKeyAreAttackDefendRetreat) {
    const uint8_t before[8] = {3, 1, 2, 0, 0, 0, 0, 0};
    std::memcpy(gGame.commandTable1, before, 8);
    Open();
    PressTimes(2, 6);
    PressTimes(6, 1);
    ASSERT_EQ(gSubScreenState, 1);
    PressTimes(2, 1);  // 戦闘コマンドキー変更
    PressTimes(1, 1);  // 全体命令メニュー
    Frames(2);
    EXPECT_TRUE(Shown("①にはどのコマンドを割り当てますか？"));
    EXPECT_TRUE(Shown("設定しない"));
    PressTimes(9, 1);  // 初期設定
    Frames(2);
    EXPECT_TRUE(Shown("この設定に変更しますか？"));
    PressTimes(1, 1);  // 変更する
    Frames(2);
    const uint8_t expected[8] = {1, 2, 3, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(gGame.commandTable1, expected, 8), 0);
    EXPECT_EQ(gSubScreenState, 4) << "back to the choice of command menu";
    PressTimes(9, 1);
    PressTimes(9, 1);
    Frames(2);
    Leave();
}

TEST(CommandKeyAssignmentTest, OffersWhatIsLeftAndStopsWhenEveryCommandHasAKey) {
    char keys[kMenuKeySetSize];
    CommandKeyAssignment party(COMMAND_KEYS_PARTY);
    party.OfferedKeys(keys);
    EXPECT_STREQ(keys, "01239");
    for (int k = 0; k < 5; ++k) party.Choose(0);
    // Three keys left for three commands: no key may stay empty now.
    EXPECT_EQ(party.Key(), 6);
    party.OfferedKeys(keys);
    EXPECT_STREQ(keys, "1239");
    party.Choose(0);  // not offered: the key waits
    EXPECT_EQ(party.Key(), 6);
    party.Choose(3);
    party.OfferedKeys(keys);
    EXPECT_STREQ(keys, "129");
    party.Choose(1);
    party.Choose(2);
    ASSERT_TRUE(party.Done());
    const uint8_t partyValues[8] = {0, 0, 0, 0, 0, 3, 1, 2};
    EXPECT_EQ(std::memcmp(party.Values(), partyValues, 8), 0);

    // Commands placed early leave the later keys without one.
    CommandKeyAssignment early(COMMAND_KEYS_PARTY);
    for (int c : {2, 3, 1}) early.Choose(c);
    ASSERT_TRUE(early.Done());
    const uint8_t earlyValues[8] = {2, 3, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(early.Values(), earlyValues, 8), 0);

    CommandKeyAssignment member(COMMAND_KEYS_MEMBER);
    member.OfferedKeys(keys);
    EXPECT_STREQ(keys, "123456789");
    member.Choose(8);
    member.Choose(9);
    ASSERT_TRUE(member.Done());
    const uint8_t defaults[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(std::memcmp(member.Values(), defaults, 8), 0);
}

TEST_F(SettingsTest, TheCursorSpeedBelongsToTheMouseModes) {
    gGame.movementSpeed = 1;
    gGame.cursorSpeed = 1;
    const uint8_t speeds[2] = {3, 2};
    StoreSpeedSettings(speeds, INPUT_KEYS);
    EXPECT_EQ(gGame.movementSpeed, 4);
    EXPECT_EQ(gGame.cursorSpeed, 1);
    StoreSpeedSettings(speeds, INPUT_KEYS_MOUSE);
    EXPECT_EQ(gGame.cursorSpeed, 3);
    uint8_t read[2] = {9, 9};
    LoadSpeedSettings(read, INPUT_KEYS);
    EXPECT_EQ(read[0], 3);
    EXPECT_EQ(read[1], 9) << "untouched in keys-only mode";
}

}  // namespace
