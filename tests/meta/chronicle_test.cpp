#include <filesystem>
#include <string>
#include <vector>

#include "slot_fixture.h"

namespace {

class ChronicleTest : public SlotTest {
protected:
    void SetUp() override {
        SlotTest::SetUp();
        FillGame(3);  // player 1, slot 2; year 303, day 4 of 青の月 in the era アル
    }

    std::string Working() const { return ReadFileText(OnDisk("save/vel10102tmp")); }
    std::string Committed() const { return ReadFileText(OnDisk("save/vel10102adv")); }
    // An entry as the file holds it (the literals are Shift-JIS already).
    static std::string Entry(const std::string& body) { return "アル暦 303年 青の月  4日\r\n" + body + "\r\n\r\n"; }
};

TEST_F(ChronicleTest, AnEntryIsTheDatedTemplateWithItsNames) {
    EXPECT_EQ(ChronicleDateHeader(), "アル暦 303年 青の月  4日");
    ChronicleJoined("港町", 5);
    ChronicleTownRevived("ベルン");
    ChronicleKingDragon();
    EXPECT_EQ(Working(), Entry("『港町にて、\r\nミラと出会い、以降、旅の仲間となる』") +
                             Entry("『レオンのはたらきにより、\r\nベルンはかつての活気を取り戻した』") +
                             Entry("『ゴールドドラゴンにより、ドラゴンパピーは\r\nキングドラゴンへ進化』"));
    EXPECT_FALSE(PathExists(OnDisk("save/vel10102adv")));  // nothing is committed before a save
}

// A line longer than 48 bytes breaks after the phrase that fills it, so a
// long name never leaves the wrap a word to cut ("…を無事 / 救出』"); a
// name longer than a line is still broken every 48 bytes.
TEST_F(ChronicleTest, LongLinesBreakAtAPhraseOrElseEvery48Bytes) {
    ChronicleRescued("アイウエオカキクケコサシスセソタチツテト", 1);
    ChroniclePassage("アディミフィナ王国", "ラフォディーアオロロ王国", 2);
    ChronicleRescued("アイウエオカキクケコサシスセソタチツテトナニヌネノ", 1);
    EXPECT_EQ(Working(), Entry("『アイウエオカキクケコサシスセソタチツテトを\r\n無事救出』") +
                             Entry("『ラフォディーアオロロ王国と\r\nアディミフィナ王国を、\r\n"
                                   "隔てていた岩が消滅、通行可能となる』") +
                             Entry("『アイウエオカキクケコサシスセソタチツテトナニヌ\r\nネノを無事救出』"));
}

// The marks are replaced in the order of the writer's names, so a mark in an
// earlier name is replaced by a later one.
TEST_F(ChronicleTest, MarksAreReplacedInOrderEverywhere) {
    ChronicleCaptiveFound("▲の砦", "ミラ", 0);
    ChroniclePassage("北", "南", 3);
    EXPECT_EQ(Working(), Entry("『ミラの砦にて、\r\n捕らわれのミラを発見』") +
                             Entry("『南と北を、\r\n隔てていた壁が取り除かれる』"));
}

TEST_F(ChronicleTest, WritersThatHaveNothingToSayWriteNothing) {
    const std::string place = "港町";
    for (int kind : {-1, 0, 1, 6, 1000}) ChroniclePassage(place.c_str(), place.c_str(), kind);
    for (int index : {27, 30, 34, -1, 41, 1 << 20}) {
        ChronicleJoined(place.c_str(), index);
        ChronicleParted(index);
    }
    for (int index : {-1, 41}) {
        ChronicleHighlander(place.c_str(), index);
        ChronicleElementalist(index);
        ChronicleRevenant(index);
        ChronicleAerial(place.c_str(), index);
        ChronicleLugart(index);
        ChronicleHighlanderRejoined(index);
        ChronicleFlowerRejoined(index);
    }
    EXPECT_FALSE(PathExists(OnDisk("save/vel10102tmp")));
    ChronicleJoined(place.c_str(), 26);
    ChronicleParted(35);
    EXPECT_EQ(Working(), Entry("『港町にて、\r\nと出会い、以降、旅の仲間となる』") +
                             Entry("『再び出会うことを約束し、は、\r\nレオンの下を離れる』"));
}

// The save moves the entries to the committed file with the slot; a second
// save without new entries changes nothing; a load forgets unsaved entries.
TEST_F(ChronicleTest, SavesCommitAndLoadsForget) {
    ChronicleDiscovered("霧の谷");
    const std::string first = Entry("『霧の谷を発見\r\n足を踏み入れる』");
    ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);
    EXPECT_EQ(Committed(), first);
    EXPECT_EQ(Working(), "");
    ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);
    EXPECT_EQ(Committed(), first);

    ChronicleFenrir();
    ASSERT_EQ(LoadSlotAll(1, 2), 1);
    EXPECT_EQ(Working(), "");
    EXPECT_EQ(Committed(), first);
    std::string whole;
    ASSERT_EQ(ReadChronicle(&whole), 1);
    EXPECT_EQ(whole, first);

    ChronicleHellDragon();
    const std::string second = Entry("『暗き刃を持った、ドラゴンパピーは\r\nヘルドラゴンへの進化を辿った』");
    size_t size = 0;
    ASSERT_EQ(GetChronicleSize(&size), 1);
    EXPECT_EQ(size, first.size() + second.size());
    ASSERT_EQ(ReadChronicle(&whole), 1);
    EXPECT_EQ(whole, first + second);
    ASSERT_EQ(ChronicleCommit(), 1);
    EXPECT_EQ(ChronicleCommit(), 0);  // nothing left to move
    EXPECT_EQ(Committed(), first + second);
    EXPECT_EQ(Working(), "");
    // The parts, the two chronicle files, the list and the slot's own copy of
    // its entry, nothing else.
    EXPECT_EQ(SaveFolderNames().size(), 28u);

    ASSERT_EQ(ClearChronicleCommitted(), 1);  // a new game in the slot
    EXPECT_EQ(Committed(), "");
    EXPECT_EQ(GetChronicleSize(&size), 1);
    EXPECT_EQ(size, 0u);
}

// Entries commit only with a save that succeeded, and a failed load keeps them.
TEST_F(ChronicleTest, FailedSavesAndLoadsKeepTheWorkingEntries) {
    ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);
    ChronicleRoyalAmulet("古い砦");
    const std::string entry = Working();
    // A folder where a part goes: the save is refused before it writes.
    std::filesystem::remove(PartOnDisk(1, 2, "05c"));
    std::filesystem::create_directories(PartOnDisk(1, 2, "05c") + "/x");
    StderrCapture capture;
    EXPECT_EQ(SaveSlotAll(1, 2, 0), 0);
    EXPECT_EQ(Working(), entry);
    EXPECT_FALSE(PathExists(OnDisk("save/vel10102adv")));
    std::filesystem::remove_all(PartOnDisk(1, 2, "05c"));

    std::filesystem::remove(PartOnDisk(1, 2, "18c"));
    EXPECT_EQ(LoadSlotAll(1, 2), 0);
    EXPECT_EQ(Working(), entry);
    capture.Take();
}

// A folder where the working or the committed file goes would lose every
// entry, or fail every save: it is moved aside with what it holds (said),
// under the first name free, the entry is written, and the save commits it.
TEST_F(ChronicleTest, FoldersWhereTheChronicleGoesAreMovedAside) {
    const std::string tmp = OnDisk("save/vel10102tmp"), adv = OnDisk("save/vel10102adv");
    // The names a folder is moved aside under, first to last.
    const char* const kAside[] = {".folder",  ".folder2", ".folder3", ".folder4", ".folder5",
                                  ".folder6", ".folder7", ".folder8", ".folder9", ".folder10"};
    const struct Case {
        const char* what;
        int taken;          // the first names, taken by folders moved aside before
        const char* aside;  // where the folder goes now
    } cases[] = {{"nothing aside yet", 0, ".folder"},
                 {"one moved aside before", 1, ".folder2"},
                 {"all but the last taken", 9, ".folder10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& path : {tmp, adv}) {
            std::filesystem::remove_all(path);
            std::filesystem::create_directories(path + "/x");
            for (const char* name : kAside) std::filesystem::remove_all(path + name);
            for (int n = 0; n < c.taken; ++n) std::filesystem::create_directories(path + kAside[n] + "/y");
        }
        StderrCapture capture;
        ChronicleFenrir();
        const std::string entry =
            Entry("『野生を解き放った、シルバーウルフは、\r\nフェンリルへとその姿を変化させた』");
        ASSERT_FALSE(std::filesystem::is_directory(tmp)) << "moved aside: " << capture.Take();
        EXPECT_EQ(Working(), entry);
        ASSERT_EQ(SaveSlotAll(1, 2, 0), 1);
        ASSERT_FALSE(std::filesystem::is_directory(adv)) << "moved aside: " << capture.Take();
        EXPECT_EQ(Committed(), entry) << "the save keeps the entry it says it saved";
        EXPECT_EQ(Working(), "");
        const std::string tmpAside = tmp + c.aside, advAside = adv + c.aside;
        EXPECT_EQ(capture.Take(), "vm5: moved the folder " + tmp + " aside as " + tmpAside +
                                      ": a save writes its file there\n"
                                      "vm5: moved the folder " + adv + " aside as " + advAside +
                                      ": a save writes its file there\n");
        EXPECT_TRUE(PathExists(tmpAside + "/x"));
        EXPECT_TRUE(PathExists(advAside + "/x"));
        for (int n = 0; n < c.taken; ++n) EXPECT_TRUE(PathExists(adv + kAside[n] + "/y"));
    }
}

// A folder that cannot be moved aside (something stands at every name it
// would go to): the entry is lost, and that is said.
TEST_F(ChronicleTest, ALostAppendIsSaid) {
    std::filesystem::create_directories(OnDisk("save/vel10102tmp/x"));
    TakeEveryFolderAsideName(OnDisk("save/vel10102tmp"));
    StderrCapture capture;
    ChronicleFenrir();
    const std::string said = capture.Take();
    EXPECT_NE(said.find("vm5: cannot add to the chronicle " + OnDisk("save/vel10102tmp") +
                        " (a folder stands there); the entry is lost\n"),
              std::string::npos)
        << said;
    std::string whole;
    EXPECT_EQ(ReadChronicle(&whole), 0);
}

}  // namespace
