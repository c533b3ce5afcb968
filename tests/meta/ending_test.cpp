// The ending: the fates worked out from a hand-made roster (spouses, loves,
// the order of the cards and their lines), and the scene played to its end
// on a headless frame over a new game built from the generated data, where
// the completed scenario is saved and unlocks the options of the next new
// game.
#include "meta/ending.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "events/event_records.h"
#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "gamedata/story_flags.h"
#include "meta/epilogue_links.h"
#include "meta/new_game.h"
#include "meta/new_game_setup.h"
#include "meta/player_records.h"
#include "meta/save_slots.h"
#include "meta/slot_directory.h"
#include "meta/system_data.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/text_log.h"
#include "support/test_support.h"
#include "platform/clock.h"
#include "platform/input_manager.h"
#include "platform/task.h"
#include "support/fake_clock.h"
#include "support/headless_frames.h"
#include "ui/menu_fixture.h"
#include "worldgen/game_tables.h"
#include "worldgen/game_texts.h"
#include "worldgen/new_game_steps.h"
#include "worldgen/scenario.h"
#include "worldgen/world_map.h"

namespace {

class EndingFatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedGame_ = gGame;
        gGame = GameRecord{};
        FreeRoster();
        AllocRoster();
        ResetParty();
        gCompanion4Rescue = 4;
    }
    void TearDown() override {
        ResetParty();
        FreeRoster();
        gGame = savedGame_;
    }
    // Entry i in that state and cause, of that sex and type.
    CharaRecord& Set(int i, int state, int cause, int sex = 2, int type = 300, int portrait = -1) {
        RosterEntry* e = GetRosterEntry(i);
        e->state = static_cast<uint8_t>(state);
        e->subState = static_cast<uint8_t>(cause);
        e->chara.templ.gender = static_cast<uint8_t>(sex);
        e->chara.templ.type = static_cast<uint16_t>(type);
        e->chara.templ.family = 0;
        e->chara.templ.appearance = static_cast<uint16_t>(portrait >= 0 ? portrait : DefaultPortrait(i));
        for (uint8_t& a : e->chara.affinity) a = 100;
        return e->chara;
    }
    static int DefaultPortrait(int i) {
        switch (i) {
        case 4: return 30;
        case 5: return 315;
        case 7: return 369;
        case 8: return 370;
        default: return 100 + i;
        }
    }
    void Likes(int a, int b, int value) { GetRosterChara(a)->affinity[b] = static_cast<uint8_t>(value); }

    GameRecord savedGame_;
};

TEST_F(EndingFatesTest, TheHerosSpouseComesFromTheCompanionsWhenTheKingdomStands) {
    const struct {
        const char* what;
        int heroSex;
        int s4, c4, s5, s7, c7, s8, s9;
        int spouse;
    } cases[] = {
        {"both wives home, 4 not taken away", 2, 4, 4, 4, 4, 4, 4, 4, 4},
        {"both home, 4 once taken (cause 5)", 2, 4, 5, 4, 4, 4, 4, 4, 5},
        {"only 5 home, 4 empty", 2, 5, 0, 4, 4, 4, 4, 4, 5},
        {"neither wife", 2, 5, 0, 5, 4, 4, 4, 4, -1},
        {"entry 9 away", 2, 4, 4, 4, 4, 4, 4, 2, -1},
        {"a female hero takes 8 when 7 was taken", 3, 4, 4, 4, 4, 5, 4, 4, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(gGame.storyFlags, 0, sizeof gGame.storyFlags);
        Set(0, 4, 4, c.heroSex);
        Set(2, 4, 4);
        Set(3, 4, 4);
        Set(4, c.s4, c.c4, 3);
        Set(5, c.s5, 4, 3);
        Set(7, c.s7, c.c7, 2);
        Set(8, c.s8, 4, 2);
        Set(9, c.s9, 4);
        EXPECT_EQ(ChooseHeroSpouse(), c.spouse);
        for (int k = 0; k < 4; ++k) {
            const int companion = k < 2 ? 4 + k : 5 + k;
            EXPECT_EQ(TestStoryFlag(16 + k), companion == c.spouse ? 1 : 0) << "flag " << 16 + k;
        }
        WorkOutFates();
        if (c.spouse >= 0) {
            EXPECT_EQ(gEndingFates.spouse[0], c.spouse);
            EXPECT_EQ(gEndingFates.spouse[c.spouse], 0);
            EXPECT_EQ(gEpilogueLinks.firstPartner[0], c.spouse);
        }
    }
}

TEST_F(EndingFatesTest, EqualBestLikedPartnersShareTheDrawAndLovesFollowAffinity) {
    Set(0, 4, 4, 2);
    Set(2, 5, 0);
    Set(10, 4, 4, 2);
    Set(11, 4, 4, 3);
    Set(12, 4, 4, 3);
    for (int k : {11, 12}) {
        Likes(10, k, 190);
        Likes(k, 10, 190);
    }
    std::set<int> spouses;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SRand(seed);
        WorkOutFates();
        spouses.insert(gEndingFates.spouse[10]);
        const int other = gEndingFates.spouse[10] == 11 ? 12 : 11;
        EXPECT_EQ(gEndingFates.chosen[gEndingFates.spouse[10]], 1);
        EXPECT_EQ(gEndingFates.chosen[other], kNoFate);
    }
    EXPECT_EQ(spouses, (std::set<int>{11, 12}));
    // One liked better wins every time; an affinity of 179 is no love.
    Likes(10, 12, 200);
    Likes(11, 10, 179);
    WorkOutFates();
    EXPECT_EQ(gEndingFates.spouse[10], 12);
    EXPECT_EQ(gEndingFates.love[10], 12);
    EXPECT_EQ(gEndingFates.love[11], kNoFate);
    EXPECT_EQ(gEpilogueLinks.secondPartner[10], 12);
}

TEST_F(EndingFatesTest, TheCardsComeInTheirOrderWithTheHeroLast) {
    Set(0, 4, 4);
    Set(1, 1, 1);
    Set(2, 4, 4);
    Set(3, 1, 1);  // listed only while 6 is empty or 3 neither fell nor is held
    Set(6, 4, 8);  // cause 8: no card
    Set(4, 4, 4, 3, 300, 77);  // companion 4 became another character
    Set(15, 4, 4);             // left the party once
    Set(20, 4, 4);             // never met
    Set(21, 4, 4);
    AddPartyMember(0, 0);
    AddPartyMember(1, 4);
    AddPartyMember(2, 21);
    GetRosterEntry(15)->stamp = 1234;
    GetRosterEntry(4)->stamp = 99;
    // 4 is listed twice by its story index (as an entry of 1-9) and twice
    // by its other form's code: in a party slot after the hero, and once
    // more for its stamp.
    EXPECT_EQ(BuildFateSequence(), (std::vector<uint8_t>{1, 2, 4, 252, 252, 15, 21, 0, kFateCodeEnd}));
    EXPECT_EQ(FateRosterIndex(252), 4);
    EXPECT_EQ(FateRosterIndex(248), 8);
}

TEST_F(EndingFatesTest, FateLinesFollowTheRules) {
    Set(0, 4, 4, 2);
    Set(2, 4, 4);
    const struct {
        const char* what;
        int index, state, cause, sex, type, portrait, code;
        const char* line;
    } cases[] = {
        {"entry 1", 1, 4, 4, 2, 300, -1, 1, "⑩にて、①の正義の刃に倒れる。"},
        {"entry 2 fell in battle", 2, 1, 1, 2, 300, -1, 2, "④の襲撃をうけ、⑤にて戦死。"},
        {"entry 3 fell", 3, 1, 1, 2, 300, -1, 3, "④の襲撃をうけ、⑤にて死去。"},
        {"entry 6 of illness", 6, 6, 10, 2, 300, -1, 6, "⑤にて、病に倒れ死去。"},
        {"entry 3 lost", 3, 2, 2, 2, 300, -1, 3, "未だ、消息は不明。"},
        {"companion 4 replaced, kingdom stands", 4, 4, 4, 3, 300, 77, 4, "後日、救出される。"},
        {"companion 5 healed", 5, 4, 14, 3, 300, -1, 5, "④との戦いで負った傷も癒え、⑤にて健在。"},
        {"companion 7, not the hero's", 7, 4, 4, 2, 300, -1, 7, "⑤にて、健在。"},
        {"entry 9 held", 9, 2, 2, 2, 300, -1, 9, "後日、救出される。"},
        {"another fell to the enemy", 12, 1, 12, 2, 300, -1, 12, "④との戦いで戦死。"},
        {"another, alone and gone", 13, 4, 4, 3, 300, -1, 13, "その後、彼女を見たものはいない。"},
        {"the young dragon king", 14, 4, 4, 2, 246, -1, 14, "気高き王となり、全てのドラゴンを従える。"},
        {"companion 4's other form", 4, 4, 4, 2, 381, 77, 252, "もう一つの黒き刃を求め、何処かへと飛び去った。"},
    };
    AddPartyMember(0, 0);
    AddPartyMember(1, 14);
    AddPartyMember(2, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Set(c.index, c.state, c.cause, c.sex, c.type, c.portrait);
        std::memset(&gEndingFates, kNoFate, sizeof gEndingFates);
        EXPECT_EQ(Cp932ToUtf8(FateText(c.code)), Cp932ToUtf8(c.line));
        if (c.index == 2) Set(2, 4, 4);
        else Set(c.index, 5, 0);
    }
    // The hero with no spouse at home trains; ■ names the missing companion.
    Set(2, 1, 1);
    Set(5, 2, 3, 3);
    EXPECT_EQ(Cp932ToUtf8(FateText(0)), Cp932ToUtf8(std::string(GetRosterNameForEnding(5)) + "の消息をたどる。"));
}

// A card's line is 13 characters wide: a closing mark stays on the line it
// closes, and a fate a name or a place went into breaks after a comma or a
// phrase where the names' length would make the wrap cut a word ("…町にて、
// 今 / 日も…", "…王国にて、健 / 在。", "…撲滅す / べく…", "…ゆうし / ゃ
// の…"). A fixed fate holds no name: the card wraps it as it stands.
TEST(EndingFateLine, ALineBreaksAtAPhraseAndKeepsItsClosingMark) {
    const struct {
        const char* fate;
        bool named;
        const char* shown;
    } kCases[] = {
        {"アディミフィナの町にて、今日も剣術の鍛練に余念がない。", true,
         "アディミフィナの町にて、\r\n今日も剣術の鍛練に\r\n余念がない。"},
        {"アディミフィナ王国にて、健在。", true, "アディミフィナ王国にて、\r\n健在。"},
        {"魔女ヴェルダの残党を撲滅すべく国中を渡り歩く。", true, "魔女ヴェルダの残党を\r\n撲滅すべく国中を渡り歩く。\r\n"},
        {"死霊戦士の塔にて、ゆうしゃの正義の刃に倒れる。", true, "死霊戦士の塔にて、\r\nゆうしゃの正義の刃に倒れる。\r\n"},
        {"その後も、冒険を求めて旅をする。", false, "その後も、冒険を求めて旅を\r\nする。"},
        {"その後、彼を見たものはいない。", false, "その後、彼を見たものはいな\r\nい。"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Cp932ToUtf8(FateLineAsShown(c.fate, c.named, {"ゆうしゃ"})), Cp932ToUtf8(c.shown))
            << Cp932ToUtf8(c.fate);
}

TEST_F(EndingFatesTest, DeathsPlayThePortraitToItsEndAndPortraitsFollowTheirNumbers) {
    const struct {
        int index, state, cause, portrait, code;
        int death, number;
    } cases[] = {
        {12, 1, 1, 120, 12, 1, 120},  {12, 1, 12, 387, 12, 1, 286}, {12, 6, 10, 388, 12, 1, 284},
        {12, 4, 4, 389, 12, 0, 375},  {12, 1, 3, 120, 12, 0, 120},
        // Companion 4 in another form: causes 11 and 12 are no death.
        {4, 1, 11, 77, 252, 0, 77},   {4, 1, 11, 30, 4, 1, 30},
        // Cause 3 of a companion shows the picture kept in its header.
        {5, 4, 3, 500, 5, 0, 315},
    };
    for (const auto& c : cases) {
        Set(c.index, c.state, c.cause, 3, 300, c.portrait);
        GetRosterEntry(c.index)->trueAppearance = 315;
        EXPECT_EQ(IsFateDeath(c.code), c.death) << c.index << " " << c.state << "/" << c.cause;
        EXPECT_EQ(FatePortraitNumber(c.code), c.number) << c.index << " " << c.portrait;
    }
    Set(4, 4, 4, 3, 300, 77);
    EXPECT_EQ(FatePortraitPath(252), ".\\GRAPHIC\\MOVE\\endc077.avi");
}

TEST_F(EndingFatesTest, WithoutARelicNobodyComesBack) {
    Set(3, 4, 5);
    Set(4, 4, 5, 3);
    Set(5, 4, 5, 3);
    ApplyRelicOutcome();  // no relic: nothing changes
    EXPECT_EQ(GetRosterEntry(4)->subState, 5);
    EXPECT_EQ(gCompanion4Rescue, 4);
}

// --- The scene played ---------------------------------------------------------------

constexpr uint8_t kSeeds[5] = {31, 41, 59, 26, 53};
constexpr int kPlayer = 0;
constexpr int kSlot = 2;
constexpr int kVkKeypad1 = 97;

class EndingPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetTasks();
        ASSERT_TRUE(root_.Ready());
        input_.mx = input_.my = 10;
        frames_ = std::make_unique<HeadlessFrames>(dir_.Path(), std::vector<std::pair<uint32_t, std::string>>{}, &input_);
        ASSERT_TRUE(frames_->Ready());
        PublishClock(&clock_);
        for (int p = 0; p < kPlayerCount; ++p)
            for (int s = 0; s < kSlotsPerPlayer; ++s) ClearSlotDirEntry(p, s);
        std::memset(gPlayers, 0, sizeof gPlayers);
        std::memset(gEndingFlags, 0, sizeof gEndingFlags);
        ASSERT_EQ(LoadGameTables(), 1);
        gPlayers[kPlayer].gender = kPlayerMale;
        std::strcpy(gPlayers[kPlayer].name, "ユウ");
        ResetGameRecordDefaults();
        ResetParty();
        gGame.player = kPlayer;
        gGame.saveSlot = kSlot;
        BeginNewGameSlot(kPlayer, kSlot, kSeeds, 2, 0);
        StartNewGameBuild(0, 2, kSeeds);
        for (long calls = 0; gNewGameBuildStep != 0 && calls < 100000; ++calls) RunNewGameBuildStep();
        ASSERT_EQ(gNewGameBuildDone, 1) << NewGameBuildError();
        ASSERT_EQ(RecordNewGameSlot(kPlayer, kSlot), 1);
        gPlayers[kPlayer].weaponUses[kSlot][3] = 100;
    }
    void TearDown() override {
        KillAllTasks();
        if (frames_) frames_->Shutdown();
        PublishClock(nullptr);
        DiscardPendingGameTexts();
        FreeWorldData();
        FreeScenario();
        FreeGameTables();
        std::memset(gPlayers, 0, sizeof gPlayers);
        std::memset(gEndingFlags, 0, sizeof gEndingFlags);
    }

    // Plays the ending frame by frame (a sixtieth of a second each), letting
    // go of the key now and then, until it asks for the title; the frames it
    // took, or -1.
    int PlayEnding(int key) {
        int running = 1;
        gGameMode = MODE_NONE;
        StartEndingScene(&running);
        for (uint32_t frame = 1; frame < 60000; ++frame) {
            SetCurrentFrame(frame);
            if (frame % 20 == 0) input_.down.insert(key);
            else input_.down.clear();
            PollInput();
            RunTaskRound();
            frames_->Present();
            clock_.now += 16 + frame % 3 / 2;
            if (running == 0) return gGameMode == MODE_TITLE ? static_cast<int>(frame) : -1;
        }
        ADD_FAILURE() << "the ending stays at stage " << GetEndingStage();
        return -1;
    }
    std::string Log() { return frames_->TakeLog(); }

    TempDir dir_;
    CopiedGameRoot root_{dir_ / "game"};
    FakeMenuInput input_;
    FakeClock clock_;
    std::unique_ptr<HeadlessFrames> frames_;
    std::string Root() const { return dir_ / "game"; }
};

TEST_F(EndingPlayTest, TheSavedEndingClearsTheSlotAndUnlocksTheNewGameOptions) {
    gCompanion4Rescue = 5;  // left over from an earlier ending of this run
    const int took = PlayEnding(kVkKeypad1);
    ASSERT_GT(took, 0);
    EXPECT_EQ(gCompanion4Rescue, 4);
    const std::string log = Log();
    for (const char* line : {"そして、平和がおとずれた。", "このシナリオをセーブしますか？",
                             "このシナリオはプレイできなくなります。", "しばらくお持ちください。", "スタッフ"})
        EXPECT_NE(log.find(Cp932ToUtf8(line)), std::string::npos) << Cp932ToUtf8(line);
    // The slot is saved as cleared, the normal difficulty's ending is
    // reached, and the player's statistics count it.
    const SlotDirEntry& entry = gSlotDirectory[kPlayer * kSlotsPerPlayer + kSlot];
    EXPECT_EQ(entry.cleared, 1);
    const std::vector<uint8_t> directory = ReadFileBytes(Root() + "/save/vel10000c");
    ASSERT_EQ(directory.size(), kSlotDirectoryFileSize);
    EXPECT_EQ(directory[2 + 64 * (kPlayer * kSlotsPerPlayer + kSlot) + 5], 1);
    EXPECT_EQ(ReadFileBytes(Root() + "/save/vel10000e"), (std::vector<uint8_t>{0, 1, 0, 0}));
    EXPECT_EQ(gPlayers[kPlayer].endings[1], 1);
    EXPECT_EQ(gPlayers[kPlayer].mastery & (1 << 3), 1 << 3);
    PlayerRecord onDisk;
    const std::vector<uint8_t> record = ReadFileBytes(Root() + "/save/vel1c00");
    ASSERT_EQ(record.size(), sizeof onDisk);
    std::memcpy(&onDisk, record.data(), sizeof onDisk);
    EXPECT_EQ(onDisk.endings[1], 1);
    // The next start reads the flags: the new-game setup offers the
    // options of a normal ending.
    std::memset(gEndingFlags, 0, sizeof gEndingFlags);
    ASSERT_EQ(LoadEndingFlags(), 1);
    EXPECT_EQ(gEndingFlags[1], 1);
}

TEST_F(EndingPlayTest, DecliningTheSaveLeavesTheSlotAndThePlayerAsTheyWere) {
    const PlayerRecord before = gPlayers[kPlayer];
    ASSERT_GT(PlayEnding(50), 0);  // the main-row 2 of the button's key cap: いいえ
    EXPECT_EQ(gSlotDirectory[kPlayer * kSlotsPerPlayer + kSlot].cleared, 0);
    EXPECT_FALSE(PathExists(Root() + "/save/vel10000e"));
    EXPECT_EQ(std::memcmp(&before, &gPlayers[kPlayer], sizeof before), 0);
}

TEST_F(EndingPlayTest, AFinalSaveThatFailsIsSaidAndRecordsNothing) {
    // The slot's first part cannot be replaced: a folder stands in its place.
    const std::string part = Root() + "/save/" + SlotFileName(kPlayer, kSlot, "01c");
    std::filesystem::remove(part);
    std::filesystem::create_directories(part + ".new/x");
    std::filesystem::create_directories(part + "/x");
    // The ending and the mastery of weapon 3 (used 100 times) are counted
    // only with the slot saved.
    const PlayerRecord before = gPlayers[kPlayer];
    const std::vector<uint8_t> record = ReadFileBytes(Root() + "/save/vel1c00");
    StderrCapture said;
    std::string failure;
    EXPECT_EQ(SaveCompletedScenario(&failure), 0);
    EXPECT_FALSE(failure.empty());
    EXPECT_EQ(gSlotDirectory[kPlayer * kSlotsPerPlayer + kSlot].cleared, 0);
    EXPECT_EQ(gEndingFlags[1], 0);
    EXPECT_EQ(gPlayers[kPlayer].endings[1], 0);
    EXPECT_EQ(std::memcmp(&gPlayers[kPlayer], &before, sizeof before), 0);
    EXPECT_EQ(ReadFileBytes(Root() + "/save/vel1c00"), record);
    EXPECT_FALSE(said.Take().empty());
}

}  // namespace
