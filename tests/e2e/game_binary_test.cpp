// Runs the real game binary headless and checks what it leaves behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/game_process.h"
#include "platform/bmp_reader.h"
#include "platform/cp932.h"
#include "platform/surface.h"
#include "support/test_support.h"

namespace {

// Enter skips the opening movie; the title's main menu stands from frame 13.
const std::string kSkipOpening = "10 press Enter\n";

class GameBinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = dir_ / "game";
        lock_ = dir_ / "lock";
        ASSERT_TRUE(CopyGeneratedGameRoot(root_));
    }

    int RunGame(std::vector<std::string> args, std::string* output = nullptr) {
        args.insert(args.begin(), {"--headless", "--root", root_, "--lock-dir", lock_});
        GameProcess run = Start(args, dir_ / ("out" + std::to_string(runs_++) + ".txt"));
        EXPECT_GT(run.pid, 0);
        int code = Wait(&run);
        if (output) *output = run.output;
        return code;
    }

    std::string Script(const std::string& text) {
        std::string path = dir_ / ("input" + std::to_string(runs_) + ".txt");
        std::ofstream(path) << text;
        return path;
    }

    // Waits until a running instance holds the single-instance lock.
    bool WaitUntilLockHeld() {
        for (int i = 0; i < 2000; ++i) {
            int fd = open((lock_ + "/KDV.lock").c_str(), O_RDWR);
            if (fd >= 0) {
                bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
                close(fd);
                if (held) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    void ExpectSystemDataWritten() {
        std::vector<uint8_t> directory = ReadFileBytes(root_ + "/save/vel10000c");
        ASSERT_EQ(directory.size(), 1538u);
        EXPECT_EQ(directory[0] | (directory[1] << 8), 450);
        EXPECT_EQ(directory[2], 0xFF);  // first entry empty: seeds 255
        EXPECT_EQ(ReadFileBytes(root_ + "/Data/ZukanDsb.dat").size(), 51u);
        EXPECT_EQ(ReadFileBytes(root_ + "/Data/EvFtMkDsb.dat").size(), 38u);
    }

    TempDir dir_;
    std::string root_;
    std::string lock_;
    int runs_ = 0;
};

// Starts that end before the game reads any of its data need no generated
// data set (which is slow to make under the sanitizers): a game root that
// holds an empty Data folder is enough.
class RefusedStartTest : public GameBinaryTest {
protected:
    void SetUp() override {
        root_ = dir_ / "game";
        lock_ = dir_ / "lock";
        ASSERT_EQ(std::system(("mkdir -p " + root_ + "/Data").c_str()), 0);
    }
};

TEST_F(GameBinaryTest, HeadlessRunOfNFramesShutsDownInOrder) {
    std::string output;
    std::string log = dir_ / "text.log";
    EXPECT_EQ(RunGame({"--frames", "180", "--text-log", log}, &output), 0) << output;
    ExpectSystemDataWritten();
    EXPECT_NE(ReadFileText(log).find("title: メインメニュー"), std::string::npos);  // reached the title
}

TEST_F(GameBinaryTest, QuitFromTheTitleAndCloseTakeTheSamePath) {
    std::string output;
    EXPECT_EQ(RunGame({"--input", Script(kSkipOpening + "40 press 9\n70 press 1\n")}, &output), 0) << output;
    ExpectSystemDataWritten();
    std::remove((root_ + "/save/vel10000c").c_str());
    EXPECT_EQ(RunGame({"--input", Script("30 close\n")}, &output), 0) << output;
    ExpectSystemDataWritten();
}

TEST_F(GameBinaryTest, SecondInstanceEndsAtOnceWithMinusOne) {
    std::string log = dir_ / "shown.txt";
    GameProcess first =
        Start({"--headless", "--root", root_, "--lock-dir", lock_, "--text-log", log}, dir_ / "first.txt");
    ASSERT_GT(first.pid, 0);
    ASSERT_TRUE(WaitUntilLockHeld());
    // The first copy's title greets the player: wait for that in its log.
    for (int i = 0; i < 500 && ReadFileBytes(log).empty(); ++i) usleep(10000);
    std::vector<uint8_t> shown = ReadFileBytes(log);
    ASSERT_FALSE(shown.empty());

    // The second copy, given the same log, leaves it alone.
    GameProcess second = Start({"--headless", "--root", root_, "--lock-dir", lock_, "--frames", "5", "--text-log", log},
                               dir_ / "second.txt");
    EXPECT_EQ(Wait(&second), 255);
    EXPECT_FALSE(PathExists(root_ + "/save/vel10000c"));  // it did nothing at all (the first writes only at its end)
    std::vector<uint8_t> after = ReadFileBytes(log);
    ASSERT_GE(after.size(), shown.size());
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), after.begin()));

    // A termination signal closes the first one through the normal shut-down.
    kill(first.pid, SIGTERM);
    EXPECT_EQ(Wait(&first), 0) << first.output;
    ExpectSystemDataWritten();
}

TEST_F(GameBinaryTest, DumpsRequestedFramesAsPictures) {
    std::string png = dir_ / "frame2.png";
    std::string bmp = dir_ / "frame3.bmp";
    EXPECT_EQ(RunGame({"--frames", "3", "--dump-frame", "2:" + png, "--dump-frame", "3:" + bmp}), 0);
    std::vector<uint8_t> pngBytes = ReadFileBytes(png);
    ASSERT_GT(pngBytes.size(), 8u);
    EXPECT_EQ(std::string(pngBytes.begin() + 1, pngBytes.begin() + 4), "PNG");
    EXPECT_EQ(ReadFileBytes(bmp).size(), 54u + 1024u * 768u * 3u);
}

// The same script gives the same run: frames, text and saves alike.
TEST_F(GameBinaryTest, HeadlessRunsAreDeterministic) {
    std::string script = Script("25 press Enter\n30 mouse 500 400\n40 press Enter\n50 wheel 120\n");
    std::vector<std::vector<uint8_t>> outputs[2];
    for (int run = 0; run < 2; ++run) {
        std::string frame = dir_ / ("frame" + std::to_string(run) + ".bmp");
        std::string log = dir_ / ("log" + std::to_string(run) + ".txt");
        ASSERT_EQ(RunGame({"--input", script, "--frames", "70", "--dump-frame", "60:" + frame, "--text-log", log}), 0);
        outputs[run] = {ReadFileBytes(frame), ReadFileBytes(log), ReadFileBytes(root_ + "/save/vel10000c")};
    }
    for (size_t i = 0; i < outputs[0].size(); ++i) {
        EXPECT_FALSE(outputs[0][i].empty()) << i;
        EXPECT_EQ(outputs[0][i], outputs[1][i]) << "output " << i << " differs between two runs";
    }
}

TEST_F(RefusedStartTest, BadCommandLinesAndScriptsAreRefused) {
    std::string output;
    EXPECT_EQ(RunGame({"--input", Script("1 press Nope\n")}, &output), 2);
    EXPECT_NE(output.find("line 1"), std::string::npos) << output;
    EXPECT_EQ(RunGame({"--input", dir_ / "missing.txt"}), 2);
    EXPECT_EQ(RunGame({"--frames", "0"}), 2);
    EXPECT_EQ(RunGame({"--dump-frame", "x.png"}), 2);
    EXPECT_EQ(RunGame({"--no-such-option"}), 2);
    EXPECT_FALSE(PathExists(root_ + "/save/vel10000c"));
}

// Only regular files are input scripts: an endless device, a FIFO without a
// writer (whose open would block), a folder and an oversized file are each
// refused at once with one line that says why.
TEST_F(RefusedStartTest, EndlessBlockingAndOversizedScriptsAreRefusedAtOnce) {
    ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    std::string huge = dir_ / "huge.txt";
    {
        std::ofstream out(huge);
        for (int i = 0; i < (8 << 20) / 16 + 1; ++i) out << "# a long script\n";
    }
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {"/dev/zero", "not a regular file"},
        {dir_ / "pipe", "not a regular file"},
        {dir_.Path(), "a folder, not a file"},
        {huge, "larger than 8388608 bytes"},
        {dir_ / "missing.txt", "missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string output;
        EXPECT_EQ(RunGame({"--input", c.path}, &output), 2);
        EXPECT_EQ(output, "vm5: cannot read the input script '" + c.path + "' (" + c.why + ")\n");
    }
    // A script saved with a byte-order mark is an ordinary script.
    std::string output;
    EXPECT_EQ(RunGame({"--input", Script("\xEF\xBB\xBF" "5 close\n")}, &output), 0) << output;
}

// With no game data the game writes nothing anywhere: it says where it
// looked and ends.
TEST_F(RefusedStartTest, WithoutGameDataNothingIsWrittenAndTheStartIsRefused) {
    TempDir empty;
    std::string output;
    GameProcess run = Start({"--headless", "--root", empty.Path(), "--lock-dir", lock_, "--frames", "5"},
                            dir_ / "noroot1.txt");
    EXPECT_EQ(Wait(&run), 2);
    EXPECT_NE(run.output.find("no game data in '" + empty.Path() + "'"), std::string::npos) << run.output;
    run = Start({"--headless", "--root", "", "--lock-dir", lock_, "--frames", "5"}, dir_ / "noroot2.txt", GameBinary(),
                empty.Path());
    EXPECT_EQ(Wait(&run), 2);
    // Without --root, from a folder without data and a binary with no data
    // beside it: both places are named.
    std::string binary = dir_ / "bin/vm5";
    ASSERT_EQ(std::system(("mkdir " + dir_ / "bin" + " && cp " + GameBinary() + " " + binary).c_str()), 0);
    run = Start({"--headless", "--lock-dir", lock_, "--frames", "5"}, dir_ / "noroot3.txt", binary, empty.Path());
    EXPECT_EQ(Wait(&run), 2);
    EXPECT_NE(run.output.find("neither the current folder '" + empty.Path() + "' nor '" + dir_ / "bin/game" + "'"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(std::system(("rmdir " + empty.Path() + " && mkdir " + empty.Path()).c_str()), 0)
        << "something was written into the folder the game was started from";
}

// An output that is the input script, by its own name or another, is
// refused before anything is written: the script stays as it was.
TEST_F(RefusedStartTest, OutputsThatAreTheInputScriptAreRefused) {
    const std::string text = "5 close\n";
    std::string script = Script(text);
    std::string link = dir_ / "link.txt";
    ASSERT_EQ(symlink(script.c_str(), link.c_str()), 0);
    std::string output;
    EXPECT_EQ(RunGame({"--input", script, "--text-log", script}, &output), 2);
    EXPECT_EQ(output, "vm5: the text log '" + script + "' is the input script '" + script + "'; name another file\n");
    EXPECT_EQ(RunGame({"--input", script, "--text-log", link}), 2);
    EXPECT_EQ(RunGame({"--input", link, "--dump-frame", "1:" + script}), 2);
    std::vector<uint8_t> kept = ReadFileBytes(script);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), text);
}

// A frame dump that cannot be written ends the run at once, through the
// normal shut-down, and the run fails; so does a text log that cannot be
// written whole.
TEST_F(GameBinaryTest, OutputsThatCannotBeWrittenMakeTheRunFail) {
    std::string output;
    std::string bad = dir_ / "no/such/folder/frame.png";
    EXPECT_EQ(RunGame({"--dump-frame", "5:" + bad}, &output), 1);  // no --frames: only the failure ends it
    EXPECT_NE(output.find("vm5: cannot write frame 5 to " + bad + " (No such file or directory); the run ends\n"),
              std::string::npos)
        << output;
    ExpectSystemDataWritten();

    // The title logs its menu once the opening movie has played.
    EXPECT_EQ(RunGame({"--frames", "200", "--text-log", "/dev/full"}, &output), 1);
    EXPECT_NE(output.find("vm5: cannot write the text log /dev/full (No space left on device); it is incomplete\n"),
              std::string::npos)
        << output;
}

// Without a display SDL settles for a driver that shows nothing: the game
// refuses it at once, with one line that says why, instead of running
// unseen.
TEST_F(RefusedStartTest, AVideoDriverThatShowsNothingIsRefused) {
    GameProcess run = Start({"--root", root_, "--lock-dir", lock_, "--window", "--frames", "5"}, dir_ / "nodisplay.txt",
                            GameBinary(), "", {"SDL_VIDEODRIVER=dummy"});
    EXPECT_EQ(Wait(&run), 255);
    EXPECT_NE(run.output.find("vm5: no display to show the game on (SDL's video driver 'dummy' shows nothing); start "
                              "it from a desktop, or use --headless\n"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(PathExists(root_ + "/save/vel10000c"));
}

// Started without any display (no X, no Wayland runtime folder), the game's
// own line is all that is said.
TEST_F(RefusedStartTest, WithoutADisplayOnlyTheGamesOwnLineIsSaid) {
    GameProcess run = Start({"--root", root_, "--lock-dir", lock_, "--window", "--frames", "5"}, dir_ / "nothing.txt",
                            GameBinary(), "", {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=", "SDL_VIDEODRIVER="});
    EXPECT_EQ(Wait(&run), 255);
    EXPECT_EQ(run.output.rfind("vm5: ", 0), 0u) << run.output;
    EXPECT_EQ(run.output.find("XDG_RUNTIME_DIR"), std::string::npos) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
}

// An unusable lock folder is said and ends the game with 3, not with the
// 255 of another copy running.
TEST_F(RefusedStartTest, AnUnusableLockFolderIsSaidAndEndsWithItsOwnStatus) {
    WriteFileBytes(dir_ / "file", {1});
    const struct {
        std::string folder;
        const char* why;
    } cases[] = {
        {dir_ / "file", "Not a directory"},
        {dir_ / "missing/lock", "No such file or directory"},
    };
    for (const auto& c : cases) {
        GameProcess run = Start({"--headless", "--root", root_, "--lock-dir", c.folder, "--frames", "5"},
                                dir_ / "lockrun.txt");
        EXPECT_EQ(Wait(&run), 3);
        EXPECT_EQ(run.output, "vm5: cannot use the lock folder '" + c.folder + "' (" + c.why +
                                  "); name a usable one with --lock-dir\n");
    }
    EXPECT_FALSE(PathExists(root_ + "/save/vel10000c"));
}

// A closed terminal (hang-up), a quit key and an interrupt end the game
// through the same shut-down as a termination: the system data is written.
TEST_F(GameBinaryTest, HangUpQuitAndInterruptShutDownInOrder) {
    for (int signal : {SIGHUP, SIGQUIT, SIGINT}) {
        SCOPED_TRACE(signal);
        std::remove((root_ + "/save/vel10000c").c_str());
        GameProcess run = Start({"--headless", "--root", root_, "--lock-dir", lock_}, dir_ / "signal.txt");
        ASSERT_GT(run.pid, 0);
        ASSERT_TRUE(WaitUntilLockHeld());
        kill(run.pid, signal);
        EXPECT_EQ(Wait(&run), 0) << run.output;
        ExpectSystemDataWritten();
    }
}

// A slot list the game cannot read stays on disk through a run that saved
// nothing, instead of being replaced by 24 empty (or phantom) entries.
TEST_F(GameBinaryTest, AnUnreadableSlotListSurvivesARun) {
    const std::vector<uint8_t> damaged = {0xC2, 0x01, 1, 2, 3};  // the right magic, cut short
    ASSERT_EQ(std::system(("mkdir -p " + root_ + "/save").c_str()), 0);
    WriteFileBytes(root_ + "/save/vel10000c", damaged);
    std::string output;
    EXPECT_EQ(RunGame({"--frames", "5"}, &output), 0);
    EXPECT_EQ(ReadFileBytes(root_ + "/save/vel10000c"), damaged);
    EXPECT_NE(output.find("vm5: cannot read the save slot list " + root_ + "/save/vel10000c (5 bytes, 1538 expected)"),
              std::string::npos)
        << output;
}

// ---- The title, driven as a player would --------------------------------

// Player 1 is made: player selection, male, the name typed, then back to
// the main menu (frame 230).
const std::string kMakePlayer = kSkipOpening +
                                "40 press 1\n"     // プレイヤー選択
                                "70 press 1\n"     // プレイヤーデータ１ (free)
                                "100 press 1\n"    // 男
                                "130 text ゆうしゃ\n"
                                "150 press Down\n"  // to [ 決定 ]
                                "170 press Enter\n"
                                "200 press 9\n";   // back to the main menu
// From the main menu: quit and confirm.
std::string QuitAt(int frame) {
    return std::to_string(frame) + " press 9\n" + std::to_string(frame + 30) + " press 1\n";
}

// Whether the player file holds a record of that gender and name (UTF-8).
::testing::AssertionResult PlayerRecordIs(const std::string& path, int gender, const std::string& name) {
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    if (bytes.size() != 460) return ::testing::AssertionFailure() << path << " holds " << bytes.size() << " bytes";
    if (bytes[21] != gender) return ::testing::AssertionFailure() << "gender byte " << int(bytes[21]);
    const std::string cp932 = Utf8ToCp932(name);
    if (std::string(bytes.begin(), bytes.begin() + static_cast<long>(cp932.size())) != cp932 || bytes[cp932.size()] != 0)
        return ::testing::AssertionFailure() << "another name";
    return ::testing::AssertionSuccess();
}

// The opening movie gives way to the title at once on Enter; the main menu
// stands over its picture, and its rows are logged.
TEST_F(GameBinaryTest, TheMainMenuStandsOverItsPicture) {
    std::string log = dir_ / "text.log", frame = dir_ / "menu.bmp";
    ASSERT_EQ(RunGame({"--input", Script(kSkipOpening), "--frames", "40", "--text-log", log, "--dump-frame",
                       "40:" + frame}),
              0);
    EXPECT_EQ(ReadFileText(log), "13 title: メインメニュー\n13 menu: プレイヤー選択\n13 menu: プレイヤー削除\n"
                             "13 menu: キャラクター図鑑\n13 menu: イベントの足跡\n13 menu: ゲーム終了\n");
    Surface shown, background;
    ASSERT_TRUE(DecodeBmp(ReadFileBytes(frame), &shown));
    ASSERT_TRUE(DecodeBmp(ReadFileBytes(root_ + "/GRAPHIC/PANEL/OPM_01.BMP"), &background));  // the menu's picture
    EXPECT_NE(shown.Pixel(100, 100), 0);
    EXPECT_EQ(shown.Pixel(100, 100), background.Pixel(100, 100));
    EXPECT_EQ(shown.Pixel(900, 200), background.Pixel(900, 200));
    EXPECT_NE(shown.Pixel(414, 506), background.Pixel(414, 506));  // the first button's key cap
}

// A fresh start makes player 1 by gender and a typed name; the next start
// offers that player by name and deletes it: the file stays, all zeros.
TEST_F(GameBinaryTest, APlayerIsMadeThenDeleted) {
    std::string log = dir_ / "made.log", output;
    ASSERT_EQ(RunGame({"--input", Script(kMakePlayer + QuitAt(230)), "--text-log", log}, &output), 0) << output;
    EXPECT_TRUE(PlayerRecordIs(root_ + "/save/vel1c00", 2, "ゆうしゃ"));
    EXPECT_FALSE(PathExists(root_ + "/save/vel1c01"));
    const std::string made = ReadFileText(log);
    EXPECT_NE(made.find("title: プレイヤー１の性別\n"), std::string::npos) << made;
    EXPECT_NE(made.find("name: ゆうしゃ\n"), std::string::npos) << made;
    EXPECT_NE(made.find("menu: ゆうしゃ\n"), std::string::npos) << made;  // listed by name

    std::string deleted = dir_ / "deleted.log";
    ASSERT_EQ(RunGame({"--input", Script(kSkipOpening +
                                         "40 press 2\n"    // プレイヤー削除
                                         "70 press 1\n"    // ゆうしゃ
                                         "100 press 1\n"   // はい
                                         "130 press 9\n" +  // back
                                         QuitAt(160)),
                       "--text-log", deleted},
                      &output),
              0)
        << output;
    EXPECT_EQ(ReadFileBytes(root_ + "/save/vel1c00"), std::vector<uint8_t>(460, 0));
    const std::string after = ReadFileText(deleted);
    EXPECT_NE(after.find("title: プレイヤーデータ１削除\n"), std::string::npos) << after;
    EXPECT_NE(after.find("title: 削除してもよろしいですか？\n"), std::string::npos) << after;
}

// The checker above checks: a run that never entered a name leaves no
// player record, and the check says so.
TEST_F(GameBinaryTest, ThePlayerCheckFailsWhenNoPlayerWasMade) {
    ASSERT_EQ(RunGame({"--input", Script(kSkipOpening + "40 press 1\n70 press 1\n100 press 9\n130 press 9\n" +
                                         QuitAt(160))}),
              0);
    EXPECT_FALSE(PathExists(root_ + "/save/vel1c00"));
    EXPECT_FALSE(PlayerRecordIs(root_ + "/save/vel1c00", 2, "ゆうしゃ"));
}

// From the player's slot screen into the new-game setup: slot 3, easy, the
// first scenario, a typed code, confirmed.
const std::string kNewGameTo(int slotKey) {
    return "250 press 1\n"                        // ゆうしゃ: the slot screen
           "280 press 0\n"                        // 新規ゲーム
           "310 press " + std::to_string(slotKey) + "\n"
           "340 press 1\n";                       // ＥＡＳＹ
}

// With no scenario file at all the list would have no key: a notice says
// why, and the back key leads out of the setup to the slot screen.
TEST_F(GameBinaryTest, WithoutScenariosTheSetupSaysSoAndLetsThePlayerBack) {
    for (int n = 0; n < 3; ++n) std::remove((root_ + "/Data/Sina0" + std::to_string(n) + ".dat").c_str());
    std::string log = dir_ / "text.log", output;
    ASSERT_EQ(RunGame({"--input", Script(kMakePlayer + "230 press 1\n" + kNewGameTo(3) +
                                         "380 press Enter\n"   // the notice
                                         "410 press 9\n"       // back: the slot screen again
                                         "440 press 9\n470 press 9\n" + QuitAt(500)),
                       "--text-log", log, "--frames", "1000"},
                      &output),
              0)
        << output;
    const std::string shown = ReadFileText(log);
    EXPECT_NE(shown.find("選択できるシナリオがありません。"), std::string::npos) << shown;
    EXPECT_NE(output.find("vm5: no scenario file"), std::string::npos) << output;
    const size_t notice = shown.find("選択できるシナリオがありません。");
    EXPECT_NE(shown.find("menu: 新規ゲーム", notice), std::string::npos) << shown;  // back at the slot screen
    EXPECT_LT(shown.find("title: メインメニュー", notice), std::string::npos);        // and out, to quit
}

// The setup from the slot screen: slot 3, easy, the first scenario that
// suits a male hero, and the code typed digit by digit, confirmed. The
// world build then runs in the scene dispatcher.
const std::string kTypedNewGame = "230 press 1\n" + kNewGameTo(3) +
                                  "370 press 0\n"    // 妖精王国の継承
                                  "400 press 1\n"    // はい: type the code
                                  "430 press 1\n440 press 2\n450 press 3\n460 press 4\n470 press 5\n"
                                  "480 press 6\n490 press 7\n500 press 8\n510 press 9\n520 press 0\n"
                                  "530 press Left\n540 press Delete\n"  // the last digit goes
                                  "550 press Enter\n"                    // refused: nine digits
                                  "560 press 0\n570 press Enter\n"
                                  "600 press 1\n";   // メイキング

// The columns of the text colour's pixels in rows [top, bottom) of a dumped
// frame, between x0 and x1.
std::vector<int> LitColumns(const Surface& frame, int x0, int x1, int top, int bottom) {
    constexpr uint16_t kWhite = 0xFFFF;
    std::vector<int> columns;
    for (int x = x0; x < x1; ++x)
        for (int y = top; y < bottom; ++y)
            if (frame.Pixel(x, y) == kWhite) {
                columns.push_back(x);
                break;
            }
    return columns;
}

// The endings reached so far decide what the next new game offers: with
// none, the difficulty leads straight to the scenarios; after a normal
// ending (the flags file as the ending writes it) the setup asks for the
// scenario options, doubled experience and unseen events among them, and
// the confirmation lists them with the player's answers.
TEST_F(GameBinaryTest, AnEndingReachedUnlocksTheScenarioOptionsOfTheNextNewGame) {
    const std::string toOptions = kMakePlayer + "230 press 1\n" +
                                  "250 press 1\n280 press 0\n310 press 3\n"  // ゆうしゃ, 新規ゲーム, slot 3
                                  "340 press 2\n";                              // ＮＯＲＭＡＬ
    std::string before = dir_ / "before.log", output;
    ASSERT_EQ(RunGame({"--input", Script(toOptions + "370 press 9\n400 press 9\n430 press 9\n" + QuitAt(460)),
                       "--text-log", before, "--frames", "900"},
                      &output),
              0)
        << output;
    std::string shown = ReadFileText(before);
    EXPECT_NE(shown.find("title: シナリオ選択\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("シナリオオプション"), std::string::npos) << shown;

    std::remove((root_ + "/save/vel1c00").c_str());  // the player is made again below
    WriteFileBytes(root_ + "/save/vel10000e", {0, 1, 0, 0});
    std::string after = dir_ / "after.log";
    ASSERT_EQ(RunGame({"--input", Script(toOptions +
                                         "370 press 1\n"   // シナリオオプションを設定しますか？ はい
                                         "400 press 1\n"   // 経験値とお金が2倍: はい
                                         "430 press 2\n"   // 未見イベント: いいえ
                                         "460 press 0\n"   // 妖精王国の継承
                                         "490 press 2\n"   // no code: one is drawn
                                         "520 press 9\n"   // the confirmation: 中止
                                         "550 press 9\n580 press 9\n" + QuitAt(610)),
                       "--text-log", after, "--frames", "1100", "--dump-frame", "515:" + (dir_ / "confirm.bmp")},
                      &output),
              0)
        << output;
    shown = ReadFileText(after);
    const size_t asked = shown.find("シナリオオプションを設定しますか？");
    ASSERT_NE(asked, std::string::npos) << shown;
    const size_t doubled = shown.find("「経験値とお金が2倍になる」を有効にしますか？", asked);
    const size_t unseen = shown.find("「未見イベントを優先する」を有効にしますか？", doubled);
    EXPECT_NE(doubled, std::string::npos) << shown;
    EXPECT_NE(unseen, std::string::npos) << shown;
    EXPECT_EQ(shown.find("「探索に役立つ巻物を所有する」"), std::string::npos) << shown;  // a hard ending's
    EXPECT_NE(shown.find("経験値×２　　　　あり", unseen), std::string::npos) << shown;
    EXPECT_NE(shown.find("未見イベント優先　なし", unseen), std::string::npos) << shown;
    EXPECT_EQ(shown.find("巻物　　　　　　　"), std::string::npos) << shown;
    // The confirmation names the scenario, and its values stand in one
    // column: each row's value begins at x 516, nothing of it to the left.
    const size_t confirm = shown.find("title: シナリオ設定の確認\n", unseen);
    ASSERT_NE(confirm, std::string::npos) << shown;
    const size_t scenarioRow = shown.find("title: シナリオ\n", confirm);
    ASSERT_NE(scenarioRow, std::string::npos) << shown;
    EXPECT_NE(shown.find("title: 妖精王国の継承\n", scenarioRow), std::string::npos) << shown;
    Surface frame;
    ASSERT_TRUE(DecodeBmp(ReadFileBytes(dir_ / "confirm.bmp"), &frame));
    for (int row = 0; row < 6; ++row) {
        const int top = 272 + 20 * row;
        const std::vector<int> lit = LitColumns(frame, 470, 700, top, top + 16);
        ASSERT_FALSE(lit.empty()) << "row " << row;
        EXPECT_GE(lit.front(), 516) << "row " << row;
        EXPECT_LE(lit.front(), 519) << "row " << row;
    }
}

// The typing cursor "＿" shows in name entry (after the typed name, then
// beside "[ 決定 ]" once Down moved the focus there) and in code entry,
// under the digit it stands on: its line lies below the text's own line.
TEST_F(GameBinaryTest, TheTypingCursorShows) {
    const std::string script = kMakePlayer + "230 press 1\n" + kNewGameTo(3) +
                               "370 press 0\n"  // the first scenario
                               "400 press 1\n"  // はい: type the code
                               "430 press 1\n440 press 2\n450 press 3\n"
                               "470 press Left\n";  // back onto the 3
    const std::string typed = dir_ / "typed.bmp", onButton = dir_ / "button.bmp", blank = dir_ / "blank.bmp",
                      onDigit = dir_ / "digit.bmp";
    std::string output;
    ASSERT_EQ(RunGame({"--input", Script(script), "--frames", "500", "--dump-frame", "145:" + typed, "--dump-frame",
                       "165:" + onButton, "--dump-frame", "465:" + blank, "--dump-frame", "490:" + onDigit},
                      &output),
              0)
        << output;
    Surface frame;
    // The name "ゆうしゃ" at (422, 400): the cursor after its fourth character.
    ASSERT_TRUE(DecodeBmp(ReadFileBytes(typed), &frame));
    EXPECT_GE(LitColumns(frame, 480, 500, 415, 419).size(), 10u);
    EXPECT_TRUE(LitColumns(frame, 400, 425, 455, 459).empty());
    // On "[ 決定 ]", 40 pixels below: the cursor before it, none after the name.
    ASSERT_TRUE(DecodeBmp(ReadFileBytes(onButton), &frame));
    EXPECT_TRUE(LitColumns(frame, 480, 500, 415, 419).empty());
    EXPECT_GE(LitColumns(frame, 400, 425, 455, 459).size(), 10u);
    // The code at y 300: under the blank fourth digit, then under the "３"
    // (the mark is a little wider than a character: only the middle of its
    // line is looked above).
    ASSERT_TRUE(DecodeBmp(ReadFileBytes(blank), &frame));
    std::vector<int> line = LitColumns(frame, 300, 724, 315, 319);
    ASSERT_GE(line.size(), 10u);
    EXPECT_LE(line.back() - line.front(), 16);
    EXPECT_TRUE(LitColumns(frame, line.front() + 3, line.back() - 2, 300, 315).empty());
    ASSERT_TRUE(DecodeBmp(ReadFileBytes(onDigit), &frame));
    const std::vector<int> moved = LitColumns(frame, 300, 724, 315, 319);
    ASSERT_GE(moved.size(), 10u);
    EXPECT_LT(moved.front(), line.front());
    EXPECT_GE(LitColumns(frame, moved.front() + 3, moved.back() - 2, 300, 315).size(), 3u);
}

// The parts of a save slot, in file order.
const char* const kSlotParts[] = {"01c", "02c", "03c", "04c", "05c", "06c", "07c", "08c", "09c", "10c", "11c", "12c",
                                  "13c", "14c", "15c", "16c", "17c", "18c", "20c", "23c", "24c", "25c", "26c", "27c"};

// At the first step of a new game the goddess waits for a key, speaks, and
// offers her blessings: from the frame given, the key, her first line
// confirmed, none (9), her prayer and her last line confirmed.
std::string kAnswerTheGoddess(int at) {
    std::string keys;
    for (const char* key : {"Enter", "Enter", "9", "Enter", "Enter"}) {
        keys += std::to_string(at) + " press " + key + "\n";
        at += 60;
    }
    return keys;
}

// The top bar's texts in a text log, without their frames.
std::string TopBars(const std::string& log) {
    std::string bars;
    size_t at = 0;
    while ((at = log.find(" top bar: ", at)) != std::string::npos) {
        const size_t end = log.find('\n', at);
        bars += log.substr(at + 1, end - at);
        at = end;
    }
    return bars;
}

// A player makes a new game in slot 3 through the setup: the slot is written
// whole and recorded. The next start loads it through the title and the
// prologue into the same game the command line's new game builds, and a save
// there gives the slot back.
TEST_F(GameBinaryTest, ANewGameIsMadeInASlotAndLoadsBackAfterARestart) {
    std::string log = dir_ / "made.log", output;
    ASSERT_EQ(RunGame({"--input", Script(kMakePlayer + kTypedNewGame +
                                         "800 press 9\n"    // the slot screen: back
                                         "830 press 9\n" +  // the player list: back
                                         QuitAt(860)),
                       "--text-log", log, "--frames", "2000"},
                      &output),
              0)
        << output;
    const std::string shown = ReadFileText(log);
    EXPECT_NE(shown.find("title: シナリオ選択\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("menu: 妖精王国の継承\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("menu: 星降る谷の誓い\n"), std::string::npos) << shown;  // written for a heroine
    EXPECT_NE(shown.find("title: [　１２-３４-５６-７８-９　　]\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("title: 12-34-56-78-90\n"), std::string::npos) << shown;
    // The confirmation names the scenario, and says that no option is set.
    const size_t scenarioRow = shown.find("title: シナリオ\n");
    ASSERT_NE(scenarioRow, std::string::npos) << shown;
    EXPECT_NE(shown.find("title: 妖精王国の継承\n", scenarioRow), std::string::npos) << shown;
    const size_t optionRow = shown.find("title: オプション\n", scenarioRow);
    ASSERT_NE(optionRow, std::string::npos) << shown;
    EXPECT_LT(shown.find("title: なし\n", optionRow), shown.find("menu: メイキング\n", optionRow)) << shown;
    const size_t making = shown.find("prompt: メイキング中です・・・\n");
    ASSERT_NE(making, std::string::npos) << shown;
    EXPECT_EQ(shown.find("ゲームを作成できませんでした。"), std::string::npos) << shown;
    // Back at the slot screen, slot 3 shows the new game.
    EXPECT_NE(shown.find("title: [ 12-34-56-78-90 ]\n", making), std::string::npos) << shown;
    EXPECT_EQ(output.find("vm5: "), std::string::npos) << output;

    const std::string save = root_ + "/save/";
    std::vector<std::vector<uint8_t>> first;
    for (const char* part : kSlotParts) {
        first.push_back(ReadFileBytes(save + "vel10002" + part));
        EXPECT_FALSE(first.back().empty()) << part;
    }
    EXPECT_EQ(first[1].size(), 975u);
    EXPECT_TRUE(PathExists(save + "vel1000219c"));  // the prologue
    EXPECT_TRUE(PathExists(save + "vel10002adv"));  // the chronicle, empty
    EXPECT_TRUE(ReadFileBytes(save + "vel10002adv").empty());
    EXPECT_FALSE(PathExists(save + "vel10002commit"));
    EXPECT_FALSE(PathExists(save + "vel1000201c.new"));
    const std::vector<uint8_t> directory = ReadFileBytes(save + "vel10000c");
    ASSERT_EQ(directory.size(), 1538u);
    const uint8_t* entry = directory.data() + 2 + 64 * 2;
    EXPECT_EQ(std::vector<uint8_t>(entry, entry + 6), (std::vector<uint8_t>{12, 34, 56, 78, 90, 0}));
    auto word = [&](int at) { return entry[at] | entry[at + 1] << 8 | entry[at + 2] << 16 | entry[at + 3] << 24; };
    EXPECT_EQ(word(6), 1);   // easy
    EXPECT_EQ(word(10), 0);  // no options
    EXPECT_EQ(word(14), 1);  // level 1
    EXPECT_EQ(word(60), 0);  // not saved since
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry + 18)), Utf8ToCp932("妖精王国の継承"));
    const std::string world(reinterpret_cast<const char*>(entry + 39));
    EXPECT_FALSE(world.empty());
    EXPECT_NE(shown.find("title: " + Cp932ToUtf8(world) + "\n", making), std::string::npos) << shown;
    const std::vector<uint8_t> player = ReadFileBytes(save + "vel1c00");
    ASSERT_EQ(player.size(), 460u);
    EXPECT_EQ(player[186] | (player[187] << 8), 1 << 2);

    // The next start: player 1, slot 3, the whole prologue (the slot was never
    // saved since), the field, where the goddess waits for a key and calls the
    // hero; her blessing is declined (9); then F5. How long the prologue runs
    // depends on the wording the world drew: leave it room.
    std::string loaded = dir_ / "loaded.log";
    ASSERT_EQ(RunGame({"--input", Script(kSkipOpening + "40 press 1\n70 press 1\n100 press 3\n" + kAnswerTheGoddess(3000) +
                                         "3400 press F5\n"),
                       "--text-log", loaded, "--frames", "3500"},
                      &output),
              0)
        << output;
    const std::string played = ReadFileText(loaded);
    EXPECT_EQ(played.find("prologue: ゲーム開始"), std::string::npos) << played;  // a new game has no button
    EXPECT_NE(played.find("prologue: 　"), std::string::npos) << played;          // the game's own prologue
    EXPECT_NE(played.find("prompt: セーブしました。"), std::string::npos) << played;
    const std::string bars = TopBars(played);
    ASSERT_FALSE(bars.empty()) << played;
    EXPECT_NE(played.find("menu: 剛健\n"), std::string::npos) << played;
    EXPECT_NE(played.find("さあ、まずは城へとお向かい下さい。"), std::string::npos) << played;
    // Until she has spoken the party bar hides its numbers; then it shows them.
    const size_t hidden = played.find("party bar: ゆうしゃ　HP ???" "/???");
    const size_t shownBar = played.find("party bar: ゆうしゃ　HP  15/ 15", hidden);
    EXPECT_NE(hidden, std::string::npos) << played;
    EXPECT_NE(shownBar, std::string::npos) << played;
    EXPECT_LT(played.find("message: ゆうしゃ、私の声が聴こえますか？"), shownBar) << played;
    // The save after the load gives every part back but the overland map,
    // where the party has stood since, and the game record's stat-display
    // flag, which the goddess set.
    constexpr size_t kStatDisplayFlag = 269;
    for (size_t i = 0; i < first.size(); ++i) {
        std::vector<uint8_t> again = ReadFileBytes(save + "vel10002" + kSlotParts[i]);
        if (std::string(kSlotParts[i]) == "02c") {
            ASSERT_GT(again.size(), kStatDisplayFlag);
            EXPECT_EQ(first[i][kStatDisplayFlag], 0);
            EXPECT_EQ(again[kStatDisplayFlag], 1);
            again[kStatDisplayFlag] = 0;
        }
        if (std::string(kSlotParts[i]) == "03c")
            EXPECT_EQ(again.size(), first[i].size());
        else
            EXPECT_TRUE(again == first[i]) << kSlotParts[i];
    }
    EXPECT_EQ(ReadFileBytes(save + "vel10000c")[2 + 64 * 2 + 60], 1);  // saved once

    // The command line's new game of the same scenario, difficulty and code,
    // for the same player, is this game: its slot 1 holds the same parts but
    // the game record's slot number, and it begins under the same top bar.
    std::string fresh = dir_ / "fresh.log";
    ASSERT_EQ(RunGame({"--new-game", "0,1,1234567890", "--text-log", fresh, "--frames", "60"}, &output), 0) << output;
    EXPECT_EQ(TopBars(ReadFileText(fresh)), bars.substr(0, bars.find('\n') + 1));
    for (size_t i = 0; i < first.size(); ++i) {
        std::vector<uint8_t> made = ReadFileBytes(save + "vel10000" + kSlotParts[i]);
        if (std::string(kSlotParts[i]) == "02c") {
            ASSERT_EQ(made.size(), first[i].size());
            EXPECT_EQ(made[0], 0);  // the slot
            made[0] = first[i][0];
        }
        EXPECT_TRUE(made == first[i]) << kSlotParts[i];
    }
    EXPECT_EQ(ReadFileBytes(save + "vel1c00")[186], (1 << 2) | 1);

    // Without its prologue file the slot still plays: the prologue runs
    // without text and ends, and the missing file is said.
    std::filesystem::remove(save + "vel1000219c");
    std::string bare = dir_ / "bare.log";
    ASSERT_EQ(RunGame({"--input", Script(kSkipOpening + "40 press 1\n70 press 1\n100 press 3\n"), "--text-log", bare,
                       "--frames", "2100"},
                      &output),
              0)
        << output;
    EXPECT_NE(output.find("vm5: cannot read the prologue " + save + "vel1000219c"), std::string::npos) << output;
    EXPECT_EQ(TopBars(ReadFileText(bare)), bars.substr(0, bars.find('\n') + 1));
}

// A scenario that is listed but cannot be built: the making says so, on the
// screen and on standard error, and neither the slot list nor the player
// records the slot.
TEST_F(GameBinaryTest, ANewGameThatCannotBeBuiltIsSaidAndNotRecorded) {
    std::vector<uint8_t> scenario = ReadFileBytes(root_ + "/Data/Sina00.dat");
    ASSERT_GT(scenario.size(), 100u);
    scenario.resize(100);  // its title and hero stay readable
    WriteFileBytes(root_ + "/Data/Sina00.dat", scenario);
    std::string log = dir_ / "text.log", output;
    ASSERT_EQ(RunGame({"--input", Script(kMakePlayer + kTypedNewGame), "--text-log", log, "--frames", "900"}, &output),
              0)
        << output;
    const std::string shown = ReadFileText(log);
    EXPECT_NE(shown.find("prompt: メイキング中です・・・\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("caption: ゲームを作成できませんでした。"), std::string::npos) << shown;
    EXPECT_NE(output.find("vm5: the new game cannot be built: "), std::string::npos) << output;
    std::vector<uint8_t> player = ReadFileBytes(root_ + "/save/vel1c00");
    ASSERT_EQ(player.size(), 460u);
    EXPECT_EQ(player[186] | (player[187] << 8), 0);
    std::vector<uint8_t> directory = ReadFileBytes(root_ + "/save/vel10000c");
    ASSERT_EQ(directory.size(), 1538u);
    EXPECT_EQ(directory[2 + 64 * 2], 0xFF);  // slot 3 of player 1 stays empty
    EXPECT_FALSE(PathExists(root_ + "/save/vel1000201c"));
}

// A slot whose files are all there but cannot be read is offered where the
// list's entry holds the game of its part 02c (the game's record, which names
// the code, the player and the slot), and its load is refused: the title says
// so and stays, instead of playing on from whatever was read.
TEST_F(GameBinaryTest, ASlotThatCannotBeLoadedIsSaidAndTheTitleStays) {
    std::vector<uint8_t> player(460, 0);
    const std::string name = Utf8ToCp932("ゆうしゃ");
    std::copy(name.begin(), name.end(), player.begin());
    player[21] = 2;
    player[186] = 1;  // a game was made in slot 1
    ASSERT_EQ(std::system(("mkdir -p " + root_ + "/save").c_str()), 0);
    WriteFileBytes(root_ + "/save/vel1c00", player);
    std::vector<std::string> parts;
    for (int n = 1; n <= 18; ++n) parts.push_back((n < 10 ? "0" : "") + std::to_string(n));
    for (const char* n : {"20", "23", "24", "25", "26", "27"}) parts.push_back(n);
    for (const std::string& part : parts) WriteFileBytes(root_ + "/save/vel10000" + part + "c", {1, 2, 3});
    // Part 02c: the game record's first 401 bytes (its slot, an int32, at 0,
    // its player at 4, the code's five seeds at 43) and the 574-byte story
    // block.
    std::vector<uint8_t> head(401 + 574, 0);
    std::fill(head.begin() + 43, head.begin() + 48, 7);
    WriteFileBytes(root_ + "/save/vel1000002c", head);
    std::vector<uint8_t> directory = {0xC2, 0x01};  // 450, then 24 entries, the first a game's
    for (int entry = 0; entry < 24; ++entry) {
        directory.insert(directory.end(), 5, entry == 0 ? 7 : 0xFF);
        directory.insert(directory.end(), 59, 0);
    }
    WriteFileBytes(root_ + "/save/vel10000c", directory);
    std::string log = dir_ / "text.log", output;
    ASSERT_EQ(RunGame({"--input", Script(kSkipOpening + "40 press 1\n70 press 1\n100 press 1\n"  // slot 1
                                         "130 press Enter\n160 press 9\n190 press 9\n" + QuitAt(220)),
                       "--text-log", log},
                      &output),
              0)
        << output;
    const std::string shown = ReadFileText(log);
    const size_t notice = shown.find("caption: セーブデータを読み込めませんでした。");
    ASSERT_NE(notice, std::string::npos) << shown;
    EXPECT_NE(shown.find("menu: 新規ゲーム", notice), std::string::npos) << shown;  // the slot screen again
    EXPECT_NE(output.find("vm5: "), std::string::npos) << output;                  // the load said why
    EXPECT_EQ(shown.find("prologue"), std::string::npos) << shown;                   // no game started
}

// A game saved on the field whose file was edited to hold a scene request
// (here the boot's, which a saved game never holds) loads as the game it is:
// the request is said and left aside, so no second title starts beside the
// field to take its keys (numpad 9 opens the camp alone, not the title's
// question to quit as well).
TEST_F(GameBinaryTest, ASceneRequestEditedIntoASlotStartsNoSecondTitle) {
    std::vector<uint8_t> player(460, 0);
    const std::string name = Utf8ToCp932("ゆうしゃ");
    std::copy(name.begin(), name.end(), player.begin());
    player[21] = 2;
    ASSERT_EQ(std::system(("mkdir -p " + root_ + "/save").c_str()), 0);
    WriteFileBytes(root_ + "/save/vel1c00", player);
    std::string output;
    ASSERT_EQ(RunGame({"--new-game", "0,2,0123456789", "--no-events", "--input", Script("60 press F5\n"), "--frames",
                       "100"},
                      &output),
              0)
        << output;
    const std::string field = root_ + "/save/vel1000017c";
    std::vector<uint8_t> state = ReadFileBytes(field);
    ASSERT_EQ(state.size(), 97u);
    ASSERT_EQ(std::vector<uint8_t>(state.begin() + 4, state.begin() + 8), std::vector<uint8_t>(4, 0xFF));  // none
    std::fill(state.begin() + 4, state.begin() + 8, 0);
    WriteFileBytes(field, state);

    // Player 1, slot 1; Enter where a logo would stand; ゲーム開始 on the
    // prologue (the game was saved since it was made); the camp on the field.
    const std::string log = dir_ / "text.log";
    ASSERT_EQ(RunGame({"--no-events", "--no-encounters", "--text-log", log, "--frames", "700", "--input",
                       Script(kSkipOpening + "40 press 1\n70 press 1\n100 press 1\n130 press Enter\n"
                                             "200 press Num0\n600 press Num9\n")},
                      &output),
              0)
        << output;
    const std::string shown = ReadFileText(log);
    const size_t menu = shown.find(" title: メインメニュー\n");
    ASSERT_NE(menu, std::string::npos) << shown;
    EXPECT_EQ(shown.find(" title: メインメニュー\n", menu + 1), std::string::npos) << shown;
    const size_t onField = shown.find(" field: ");
    ASSERT_NE(onField, std::string::npos) << shown;
    EXPECT_NE(shown.find(" stats panel: ゆうしゃ", onField), std::string::npos) << shown;  // the camp
    EXPECT_EQ(shown.find("ゲームを終了しますか？"), std::string::npos) << shown;
    EXPECT_NE(output.find("vm5: loading " + root_ + "/save/vel10000*: its field state asks for game mode 0, which no "
                          "saved game holds; the request is left aside\n"),
              std::string::npos)
        << output;
}

}  // namespace

// --- A new game from the command line ------------------------------------------------------

// Runs vm5-world on the same root; its exit status.
int RunWorldTool(const std::vector<std::string>& args, const std::string& outputPath) {
    GameProcess run = Start(args, outputPath, WorldToolBinary());
    return Wait(&run);
}

TEST_F(GameBinaryTest, ANewGameFromTheCommandLineIsTheToolsGameWhateverThePacing) {
    const std::string tool = dir_ / "tool.txt";
    ASSERT_EQ(RunWorldTool({"--root", root_, "--scenario", "2", "--difficulty", "2", "--code", "4242424242",
                            "--new-game", "--dump", tool},
                           dir_ / "tool-out.txt"),
              0);
    const std::vector<uint8_t> expected = ReadFileBytes(tool);
    ASSERT_FALSE(expected.empty());
    // Two runs: the mouse moving through the build in one, keys in the other,
    // each stopped at a different frame.
    const std::string scripts[2] = {
        Script("1 mouse 10 10\n2 mouse 500 300\n3 mouse 900 700\n4 mouse 20 700\n5 mouse 512 384\n"
               "6 mouse 600 100\n8 mouse 0 0\n12 mouse 1023 767\n"),
        Script("2 press Enter\n5 press Space\n7 mouse 300 300\n"),
    };
    const char* frames[2] = {"90", "150"};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const std::string dump = dir_ / ("game" + std::to_string(run) + ".txt");
        const std::string log = dir_ / ("log" + std::to_string(run) + ".txt");
        std::string output;
        ASSERT_EQ(RunGame({"--new-game", "2,2,4242424242", "--dump-game", dump, "--input", scripts[run], "--frames",
                           frames[run], "--text-log", log},
                          &output),
                  0)
            << output;
        EXPECT_EQ(ReadFileBytes(dump), expected) << "the game's dump differs from vm5-world's";
        // The game began: the top bar names the first world.
        const std::string text = std::string(expected.begin(), expected.end());
        const size_t at = text.find("== world 0 map \"") + 16;
        const std::string world = text.substr(at, text.find('"', at) - at);
        EXPECT_NE(ReadFileText(log).find(world), std::string::npos) << world;
    }
    // The texts stand beside slot 0 of player 0.
    EXPECT_TRUE(PathExists(root_ + "/save/vel1000019c"));
    EXPECT_TRUE(PathExists(root_ + "/save/vel1000030c"));
}

TEST_F(GameBinaryTest, ANewGameThatCannotBeBuiltEndsTheRunAndSaysWhy) {
    std::string output;
    EXPECT_EQ(RunGame({"--new-game", "42,1,0123456789", "--frames", "50"}, &output), 1);
    EXPECT_NE(output.find("vm5: the new game cannot be built: "), std::string::npos) << output;
    EXPECT_NE(output.find("Sina42"), std::string::npos) << output;
}

// A first save that cannot be written ends the run as a failed build does:
// a game without its slot would be lost at the next start.
TEST_F(GameBinaryTest, ANewGameWhoseFirstSaveFailsEndsTheRunAndSaysWhy) {
    std::filesystem::remove_all(root_ + "/save");
    WriteFileBytes(root_ + "/save", {1});  // a file where the folder should be
    std::string output;
    EXPECT_EQ(RunGame({"--new-game", "0,1,1234567890", "--frames", "60"}, &output), 1);
    EXPECT_NE(output.find("vm5: cannot save " + root_ + "/save/vel10000* ("), std::string::npos) << output;
    EXPECT_NE(output.find("vm5: the new game's first save failed; slot 1 of player 1 stays as it was\n"),
              std::string::npos)
        << output;
}

TEST_F(RefusedStartTest, BadNewGameRequestsAreRefused) {
    for (const char* bad : {"1,4,0123456789", "1,2,012345678", "100,1,0123456789", "1,2", "a,b,c"}) {
        std::string output;
        EXPECT_EQ(RunGame({"--new-game", bad}, &output), 2) << bad;
        EXPECT_NE(output.find("--new-game takes"), std::string::npos) << output;
    }
    EXPECT_EQ(RunGame({"--dump-game", dir_ / "x.txt"}), 2);
}
