// The collections through the real game binary: the encyclopedia shows the
// characters met in an earlier run, the event footprints take another
// player's file and register events, and a new game takes the heirs of the
// earlier title's completed game from the folder named on the command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/game_process.h"
#include "platform/cp932.h"
#include "support/earlier_title_folder.h"
#include "support/test_support.h"

namespace {

class CollectionScreensTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CopyGeneratedGameRoot(root_)); }

    int RunGame(std::vector<std::string> args, std::string* output = nullptr) {
        args.insert(args.begin(), {"--headless", "--root", root_, "--lock-dir", dir_ / "lock"});
        GameProcess run = Start(args, dir_ / ("out" + std::to_string(runs_++) + ".txt"));
        EXPECT_GT(run.pid, 0);
        const int code = Wait(&run, 120);
        if (output) *output = run.output;
        return code;
    }
    std::string Script(const std::string& text) {
        const std::string path = dir_ / ("input" + std::to_string(runs_) + ".txt");
        std::ofstream(path) << text;
        return path;
    }
    // The screen's lines of the text log, without their frames.
    static std::string Shown(const std::string& log, const std::string& source) {
        std::string lines;
        for (const std::string& line : ReadLogLines(log)) {
            const size_t at = line.find(" " + source + ": ");
            if (at != std::string::npos) lines += line.substr(at + source.size() + 3) + "\n";
        }
        return lines;
    }

    TempDir dir_;
    std::string root_ = dir_ / "game";
    int runs_ = 0;
};

// The next-page key (the down arrow) n times, ten frames apart.
std::string NextPages(int frame, int n) {
    std::string script;
    for (int i = 0; i < n; ++i) script += std::to_string(frame + 10 * i) + " press Down\n";
    return script;
}

std::string QuitAt(int frame) {
    return std::to_string(frame) + " press 9\n" + std::to_string(frame + 30) + " press 1\n";
}

// The named records of Zukan.dat whose seen bit is set, by their place
// among the named ones, with their names (UTF-8).
std::vector<std::pair<int, std::string>> SeenEntries(const std::vector<uint8_t>& zukan,
                                                     const std::vector<uint8_t>& bits) {
    std::vector<std::pair<int, std::string>> seen;
    int named = 0;
    for (size_t at = 0; at + 370 <= zukan.size(); at += 370) {
        const std::string name(reinterpret_cast<const char*>(&zukan[at + 2]), strnlen(reinterpret_cast<const char*>(&zukan[at + 2]), 19));
        if (name.empty()) continue;
        const int type = zukan[at + 21] | zukan[at + 22] << 8;
        const int number = zukan[at + 328] | zukan[at + 329] << 8;
        const int bit = type == 120 ? 401 : type == 202 ? 402 : number;
        if (bit / 8 < static_cast<int>(bits.size()) && (bits[bit / 8] >> (bit % 8) & 1)) seen.push_back({named, Cp932ToUtf8(name)});
        ++named;
    }
    return seen;
}

// A game is played a moment and ends; the next start's encyclopedia lists
// the characters met there on their page, with the details of the one
// selected.
TEST_F(CollectionScreensTest, TheEncyclopediaShowsTheCharactersMetInAGame) {
    std::string output;
    ASSERT_EQ(RunGame({"--new-game", "0,1,0123456789", "--frames", "60", "--no-encounters"}, &output), 0) << output;
    const auto seen = SeenEntries(ReadFileBytes(root_ + "/Data/Zukan.dat"), ReadFileBytes(root_ + "/Data/ZukanDsb.dat"));
    ASSERT_FALSE(seen.empty());  // the hero at least
    const int page = seen[0].first / 19;
    const std::string log = dir_ / "zukan.log";
    const int back = 110 + 10 * page;
    ASSERT_EQ(RunGame({"--input", Script("10 press Enter\n"
                                         "40 press 3\n" +  // キャラクター図鑑
                                         NextPages(100, page) + std::to_string(back) + " press 9\n" + QuitAt(back + 30)),
                       "--text-log", log, "--dump-frame", std::to_string(back - 5) + ":" + dir_ / "zukan.png"},
                      &output),
              0)
        << output;
    const std::string shown = Shown(log, "encyclopedia");
    char counters[32];
    std::snprintf(counters, sizeof counters, "%3d / ", static_cast<int>(seen.size()));
    EXPECT_NE(shown.find(counters), std::string::npos) << shown;
    // Listed on its page, then selected: its name again with its details.
    const size_t listed = shown.find(seen[0].second + "\n");
    ASSERT_NE(listed, std::string::npos) << shown;
    EXPECT_NE(shown.find(seen[0].second + "\n", listed + 1), std::string::npos) << shown;
    EXPECT_EQ(output.find("vm5: "), std::string::npos) << output;
}

// Another player's hand-over file, placed in ev_regi, is merged into the
// received set; a received event is registered and saved.
TEST_F(CollectionScreensTest, AnotherPlayersFootprintsAreReceivedAndRegistered) {
    std::vector<uint8_t> seenEvents(38, 0);
    seenEvents[0] = 0x01;  // event 0 seen in some game
    WriteFileBytes(root_ + "/Data/EvFtMkDsb.dat", seenEvents);
    std::vector<uint8_t> handed(38, 0);
    handed[0] = 0x01 | 0x04;  // events 0 (seen already) and 2
    WriteFileBytes(root_ + "/ev_regi/vel5_trade.dat", handed);
    const std::string log = dir_ / "footprints.log";
    std::string output;
    ASSERT_EQ(RunGame({"--input", Script("10 press Enter\n"
                                         "40 press 4\n"     // イベントの足跡
                                         "70 press 2\n"     // 閲覧（優先登録）
                                         "120 press K\n"    // 下: from event 0 to event 2
                                         "140 press 7\n"    // 登録設定
                                         "160 press 0\n"    // 登録保存
                                         "300 press 9\n" +  // back
                                         QuitAt(330)),
                       "--text-log", log, "--dump-frame", "150:" + dir_ / "footprints.png"},
                      &output),
              0)
        << output;
    const std::string shown = Shown(log, "footprints");
    EXPECT_NE(shown.find("新たに受け取ったデータを登録しました。"), std::string::npos) << shown;
    EXPECT_NE(shown.find("登録保存\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("登録設定を保存しました。"), std::string::npos) << shown;
    std::vector<uint8_t> received(38, 0);
    received[0] = 0x04;
    EXPECT_EQ(ReadFileBytes(root_ + "/ev_regi/MyDat.dat"), received);  // event 0 was seen: not received
    EXPECT_EQ(ReadFileBytes(root_ + "/ev_regi/ev_regi.dat"), received);
}

// A new game made from the title with the earlier title's folder named: the
// extended edition's completed game is offered, chosen, and its heirs are
// in the saved roster.
TEST_F(CollectionScreensTest, ANewGameTakesTheHeirsOfTheEarlierTitle) {
    const std::string earlier = dir_ / "earlier";
    WriteEarlierFolder(earlier, EARLIER_EXTENDED,
                       {EarlierGameWithHeirs(0, Utf8ToCp932("古い冒険")), EarlierGameWithHeirs(3, Utf8ToCp932("二つ目"))});
    const std::string log = dir_ / "import.log";
    std::string output;
    ASSERT_EQ(RunGame({"--earlier-title", earlier, "--text-log", log, "--frames", "3000", "--input",
                       Script("10 press Enter\n"
                              "40 press 1\n70 press 1\n100 press 1\n130 text ゆうしゃ\n150 press Down\n170 press Enter\n"
                              "200 press 9\n"   // the main menu
                              "230 press 1\n"   // プレイヤー選択
                              "260 press 1\n"   // ゆうしゃ: the slot screen
                              "290 press 0\n"   // 新規ゲーム
                              "320 press 1\n"   // slot 1
                              "350 press 1\n"   // はい: read the earlier title's data
                              "380 press 4\n"   // the fourth earlier slot
                              "410 press 1\n"   // ＥＡＳＹ
                              "440 press 0\n"   // the first scenario
                              "470 press 2\n"   // a random code
                              "500 press 1\n"   // メイキング
                              "900 press 9\n930 press 9\n" + QuitAt(960))},
                      &output),
              0)
        << output;
    const std::string shown = ReadFileText(log);
    EXPECT_NE(shown.find("title: ⅡＥＸシナリオの読み込み"), std::string::npos) << shown;
    EXPECT_NE(shown.find("title: 二つ目"), std::string::npos) << shown;
    EXPECT_NE(shown.find("prompt: メイキング中です・・・"), std::string::npos) << shown;
    const std::vector<uint8_t> roster = ReadFileBytes(root_ + "/save/vel1000005c");
    ASSERT_FALSE(roster.empty());
    const std::string bytes(roster.begin(), roster.end());
    EXPECT_NE(bytes.find("HeirC"), std::string::npos);
    EXPECT_TRUE(bytes.find("HeirA") != std::string::npos || bytes.find("HeirB") != std::string::npos);
    EXPECT_EQ(output.find("vm5: "), std::string::npos) << output;
}

}  // namespace
