// A newcomer's first minutes in the real binary, headless: from the title
// through a new game, its prologue and the goddess to the first step, the
// first menu and the first battle command, once on the main keyboard alone
// (its digits for every menu, K U O 8 to walk) and once on the keypad alone.
// Enter confirms the messages and ends the code entry on both; the name is
// typed.
//
// Where the first battle comes depends on the world and the wandering
// groups; the walk finds it: a first run walks back and forth until the
// battle asks "どうしますか？", and a second run makes the same moves up to
// that frame and answers with the first command key, "行動".
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/game_process.h"
#include "support/test_support.h"

namespace {

struct KeySet {
    const char* name;
    const char* digits[10];  // the keys of menu rows 0-9
    const char* walk[4];     // down, up, left, right
};

const KeySet kMainKeyboard = {"main keyboard",
                              {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
                              {"K", "8", "U", "O"}};
const KeySet kKeypad = {"keypad",
                        {"Num0", "Num1", "Num2", "Num3", "Num4", "Num5", "Num6", "Num7", "Num8", "Num9"},
                        {"Num2", "Num8", "Num4", "Num6"}};

constexpr int kWalkFrom = 4520;
constexpr int kWalkSteps = 150;
constexpr int kWalkSpacing = 20;

class NewcomerPathTest : public ::testing::Test {
protected:
    // The path up to the walk that looks for a battle, on the keys of `k`.
    static std::string PathScript(const KeySet& k) {
        std::ostringstream s;
        auto press = [&](int frame, const std::string& key) { s << frame << " press " << key << "\n"; };
        auto digit = [&](int frame, int n) { press(frame, k.digits[n]); };
        press(10, "Enter");  // the opening movie
        digit(40, 1);        // プレイヤー選択
        digit(70, 1);        // プレイヤーデータ１, free
        digit(100, 1);       // 男
        s << "130 text ゆうしゃ\n";
        press(150, "Down");  // to [ 決定 ]
        press(170, "Enter");
        digit(200, 9);  // back to the main menu
        digit(230, 1);  // プレイヤー選択
        digit(250, 1);  // ゆうしゃ
        digit(280, 0);  // 新規ゲーム
        digit(310, 3);  // slot 3
        digit(340, 1);  // ＥＡＳＹ
        digit(370, 0);  // 妖精王国の継承
        digit(400, 1);  // はい: the code is typed
        const int code[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
        for (int i = 0; i < 10; ++i) digit(430 + 10 * i, code[i]);
        press(570, "Enter");
        digit(600, 1);  // メイキング
        digit(850, 3);  // the new game in slot 3: the prologue, then the field
        // The goddess: her first words, her question, no blessing, her last
        // words.
        press(4000, "Enter");
        press(4060, "Enter");
        digit(4120, 9);  // なし
        press(4180, "Enter");
        press(4240, "Enter");
        press(4320, k.walk[1]);  // the first step, north
        digit(4350, 9);          // the camp
        digit(4380, 1);          // 状態
        digit(4420, 9);          // back
        digit(4450, 9);          // キャンプ終了
        // Back and forth until a wandering group is met.
        for (int i = 0; i < kWalkSteps; ++i) press(kWalkFrom + kWalkSpacing * i, k.walk[i % 4]);
        return s.str();
    }

    // The script's lines up to frame `last`.
    static std::string Before(const std::string& script, int last) {
        std::istringstream in(script);
        std::string out, line;
        while (std::getline(in, line))
            if (std::stoi(line) <= last) out += line + "\n";
        return out;
    }

    // Runs the game on a fresh copy of the generated data; the text log.
    std::string Play(const std::string& script, int frames) {
        const std::string run = dir_ / ("run" + std::to_string(runs_++));
        const std::string root = run + "/game";
        EXPECT_TRUE(CopyGeneratedGameRoot(root));
        std::ofstream(run + "/input.txt") << script;
        GameProcess game = Start({"--headless", "--root", root, "--lock-dir", run + "/lock", "--input",
                                  run + "/input.txt", "--text-log", run + "/shown.log", "--frames",
                                  std::to_string(frames)},
                                 run + "/out.txt");
        EXPECT_GT(game.pid, 0);
        EXPECT_EQ(Wait(&game, 300), 0) << game.output;
        return ReadFileText(run + "/shown.log");
    }

    // The frame of the first log line from `from` on that holds `text`; -1.
    static int FrameOf(const std::string& log, const std::string& text, int from = 0) {
        std::istringstream in(log);
        std::string line;
        while (std::getline(in, line)) {
            const int frame = std::atoi(line.c_str());
            if (frame >= from && line.find(text) != std::string::npos) return frame;
        }
        return -1;
    }

    void WalkThePath(const KeySet& k) {
        SCOPED_TRACE(k.name);
        const std::string path = PathScript(k);
        const std::string probe = Play(path, kWalkFrom + kWalkSpacing * kWalkSteps + 200);
        const int asked = FrameOf(probe, "title strip: どうしますか？");
        ASSERT_GT(asked, kWalkFrom) << "no battle on the walk:\n" << probe;

        // The same moves up to the battle's question, then 行動.
        const int command = asked + 20;
        const std::string log = Play(Before(path, asked - 2) + std::to_string(command) + " press " + k.digits[1] + "\n",
                                     command + 200);
        // The title's screens, the making and the code typed.
        EXPECT_GE(FrameOf(log, "title: [　１２-３４-５６-７８-９０　]"), 0) << log;
        EXPECT_GE(FrameOf(log, "title: シナリオ設定の確認"), 0) << log;
        EXPECT_GE(FrameOf(log, "title: [ 12-34-56-78-90 ]", 600), 0) << log;
        // The prologue and the goddess.
        EXPECT_GE(FrameOf(log, "prologue: "), 0) << log;
        const int spoke = FrameOf(log, "message: ゆうしゃ、私の声が聴こえますか？");
        ASSERT_GE(spoke, 0) << log;
        EXPECT_GE(FrameOf(log, "さあ、まずは城へとお向かい下さい。", spoke), 0) << log;
        // The first step, and the camp's first row: the status screen.
        EXPECT_GE(FrameOf(log, "field: ", 4320), 4320) << log;
        const int status = FrameOf(log, "status: 名前", 4350);
        EXPECT_GT(status, 4380) << log;
        EXPECT_LT(status, 4420) << log;
        // The battle asks at the same frame, and the first command key sets
        // the turns going: "再指令" stands ready and the acts are told.
        EXPECT_EQ(FrameOf(log, "title strip: どうしますか？", kWalkFrom), asked) << log;
        const int running = FrameOf(log, "battle: 再指令", command);
        EXPECT_GT(running, command) << log;
        EXPECT_LE(running, command + 5) << log;
        const int act = FrameOf(log, "title strip: ", running);
        EXPECT_GT(act, running) << log;
        EXPECT_EQ(FrameOf(log, "title strip: どうしますか？", running), -1) << log;
    }

    TempDir dir_;
    int runs_ = 0;
};

TEST_F(NewcomerPathTest, TheMainKeyboardAloneLeadsToTheFirstBattleCommand) { WalkThePath(kMainKeyboard); }

// A code typed faster than the frames: all ten digits go down and come up
// within one frame. Every digit is taken, in the order typed, one a frame.
TEST_F(NewcomerPathTest, ACodeTypedWithinOneFrameLosesNoDigit) {
    std::string script = Before(PathScript(kMainKeyboard), 400);
    for (const char* digit : {"9", "8", "7", "6", "5", "4", "3", "2", "1", "0"})
        script += std::string("430 down ") + digit + "\n430 up " + digit + "\n";
    script += "470 press Enter\n";
    const std::string log = Play(script, 520);
    EXPECT_EQ(FrameOf(log, "title: [　９８-７６-５４-３２-１０　]"), 440) << log;
    EXPECT_GE(FrameOf(log, "title: 98-76-54-32-10"), 471) << log;
}

TEST_F(NewcomerPathTest, TheKeypadAloneLeadsToTheFirstBattleCommand) { WalkThePath(kKeypad); }

}  // namespace
