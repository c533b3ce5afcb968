// The collections kept across games: the list the two screens page over, the
// event bit sets and the files through which players exchange them, and the
// collection records.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "meta/collection_list.h"
#include "meta/collection_records.h"
#include "meta/event_bit_set.h"
#include "meta/footprints.h"
#include "meta/meta_test_fixture.h"
#include "platform/file_io.h"

namespace {

// ---- Paging ---------------------------------------------------------------

// Named records 0, 2, 4 ... of a file that leaves every other record empty.
std::vector<int> EveryOther(int named) {
    std::vector<int> listed;
    for (int i = 0; i < named; ++i) listed.push_back(2 * i);
    return listed;
}

std::vector<int> AllEntriesPaged(CollectionList& list) {
    std::vector<int> seen;
    for (;;) {
        list.Fill([](int) { return true; });
        for (int row = 0; row < list.RowCount(); ++row) seen.push_back(list.EntryAt(row));
        if (!list.NextPage()) return seen;
    }
}

TEST(CollectionListTest, PagesOverTheNamedRecordsShowEveryEntry) {
    const struct {
        int named;
        int lastPage;
        int rowsOnLast;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {19, 0, 19}, {20, 1, 1}, {38, 1, 19}, {39, 2, 1}, {200, 10, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        CollectionList list;
        // The named records lie among empty ones, up to twice as far as the
        // count of named ones: every one of them must still be on a page.
        list.SetListed(EveryOther(c.named));
        EXPECT_EQ(list.LastPage(), c.lastPage);
        EXPECT_EQ(AllEntriesPaged(list), EveryOther(c.named));
        EXPECT_EQ(list.Page(), c.lastPage);
        EXPECT_EQ(list.RowCount(), c.rowsOnLast);
        EXPECT_FALSE(list.NextPage());
        EXPECT_EQ(list.EntryAt(c.rowsOnLast), -1);
    }
}

TEST(CollectionListTest, SelectionFollowsTheShownRowsAndSpillsOntoPages) {
    CollectionList list;
    list.SetListed(EveryOther(57));  // three full pages
    // Page 0 shows rows 3 and 7, page 1 none, page 2 rows 0 and 18.
    auto shown = [&](int record) {
        const int at = record / 2;
        return at == 3 || at == 7 || at == 38 || at == 56;
    };
    list.Fill(shown);
    EXPECT_EQ(list.Selected(), 3);  // the first fill: the first shown row
    list.Up();                      // on the first shown row of page 0: no page before
    EXPECT_EQ(list.Page(), 0);
    EXPECT_EQ(list.Selected(), 3);
    list.Down();
    EXPECT_EQ(list.Selected(), 7);
    list.Select(5);  // a row that shows nothing cannot be chosen
    EXPECT_EQ(list.Selected(), 7);
    list.Down();  // off the last shown row: the next page
    ASSERT_TRUE(list.PageChanged());
    list.Fill(shown);
    EXPECT_EQ(list.Page(), 1);
    EXPECT_EQ(list.Selected(), -1);  // nothing shown, nothing selected
    list.Down();                     // without a selection only the page moves
    list.Fill(shown);
    EXPECT_EQ(list.Page(), 2);
    EXPECT_EQ(list.Selected(), 0);  // the page grew: its first shown row
    list.Up();
    list.Fill(shown);
    list.Up();
    list.Fill(shown);
    EXPECT_EQ(list.Page(), 0);
    EXPECT_EQ(list.Selected(), 7);  // coming back: the last shown row
}

// ---- Event bit sets ------------------------------------------------------

EventBitSet SetOf(std::initializer_list<int> events) {
    EventBitSet set{};
    for (int event : events) SetEventBit(&set, event);
    return set;
}

std::vector<uint8_t> Bytes(const EventBitSet& set) { return {set.begin(), set.end()}; }

TEST(EventBitSetTest, BitsLieLeastSignificantFirstAndStopAtTheLastEvent) {
    const EventBitSet set = SetOf({0, 9, 299, 300, 303, -1});
    EXPECT_EQ(set[0], 0x01);
    EXPECT_EQ(set[1], 0x02);
    EXPECT_EQ(set[37], 0x08);  // 299: byte 37, mask 0x08; 300-303 are no events
    EXPECT_EQ(CountBits(set, 300), 3);
    EXPECT_EQ(CountBits(set, 299), 2);
    EXPECT_EQ(NthSetEvent(set, 0), 0);
    EXPECT_EQ(NthSetEvent(set, 2), 299);
    EXPECT_EQ(NthSetEvent(set, 3), -1);
    EXPECT_EQ(NthSetEvent(set, -1), -1);
}

TEST(EventBitSetTest, FilesOtherThanThirtyEightBytesOfEventsAreRefused) {
    std::vector<uint8_t> beyond(38, 0);
    beyond[37] = 0x10;  // event 300
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    } cases[] = {
        {"empty", {}, false},
        {"short", std::vector<uint8_t>(37, 0xFF), false},
        {"long", std::vector<uint8_t>(39, 0), false},
        {"a bit past event 299", beyond, false},
        {"all of 0-299", [] {
             std::vector<uint8_t> b(38, 0xFF);
             b[37] = 0x0F;
             return b;
         }(), true},
    };
    for (const auto& c : cases) {
        EventBitSet set;
        set.fill(0xAA);
        std::string why;
        EXPECT_EQ(ParseEventBitSet(c.bytes, &set, &why), c.ok ? 1 : 0) << c.what;
        EXPECT_EQ(CountBits(set, 300), c.ok ? 300 : 0) << c.what;
        EXPECT_EQ(why.empty(), c.ok) << c.what;
    }
}

TEST(EventBitSetTest, AMergeAddsOnlyEventsNeitherSeenNorHeld) {
    EventBitSet mine = SetOf({5});
    EventBitSet seen = SetOf({7});
    EXPECT_EQ(MergeReceivedEvents(&mine, SetOf({5, 7, 8, 299}), 300, seen.data()), 1);
    EXPECT_EQ(mine, SetOf({5, 8, 299}));
    EXPECT_EQ(MergeReceivedEvents(&mine, SetOf({5, 7, 8}), 300, seen.data()), 0);  // nothing new
    EXPECT_EQ(mine, SetOf({5, 8, 299}));
    EXPECT_EQ(MergeReceivedEvents(&mine, SetOf({1}), 1, nullptr), 0);  // only the first n
}

// ---- Exchange files --------------------------------------------------------

class CollectionFilesTest : public GameRootTest {
protected:
    void SetUp() override {
        GameRootTest::SetUp();
        LoadSystemData();  // the seen bits, all clear
    }
    void Put(const char* name, const std::vector<uint8_t>& bytes) { PutFile(name, bytes); }
    std::vector<uint8_t> Read(const char* name) const { return ReadFileBytes(OnDisk(name)); }
};

TEST_F(CollectionFilesTest, TheRegisteredEventsAreTheSetBitsInOrder) {
    EXPECT_EQ(GetRegisteredEvent(0), -1);  // no file
    Put("ev_regi/ev_regi.dat", Bytes(SetOf({7, 42})));
    EXPECT_EQ(GetRegisteredEvent(0), 7);
    EXPECT_EQ(GetRegisteredEvent(1), 42);
    EXPECT_EQ(GetRegisteredEvent(2), -1);
    // Six registered: the screen starts with the first five selected.
    Put("ev_regi/ev_regi.dat", Bytes(SetOf({1, 2, 3, 4, 5, 6})));
    EXPECT_EQ(PreselectRegisteredEvents(), SetOf({1, 2, 3, 4, 5}));
    // A damaged file registers nothing: the side events never see an event
    // beyond the table.
    std::vector<uint8_t> beyond = Bytes(SetOf({1}));
    beyond[37] |= 0x80;
    Put("ev_regi/ev_regi.dat", beyond);
    StderrCapture err;
    EXPECT_EQ(GetRegisteredEvent(0), -1);
    EXPECT_NE(err.Take().find("ev_regi.dat"), std::string::npos);
}

TEST_F(CollectionFilesTest, AnIncomingFileRegistersItsNewEventsInTheReceivedSet) {
    MarkEventFootprintSeen(7);
    Put("ev_regi/MyDat.dat", Bytes(SetOf({5})));
    Put("ev_regi/vel5_trade.dat", Bytes(SetOf({5, 7, 8, 120})));
    EventBitSet received;
    EXPECT_EQ(ReceiveIncomingEvents(&received), INCOMING_REGISTERED);
    EXPECT_EQ(received, SetOf({5, 8, 120}));
    EXPECT_EQ(Read("ev_regi/MyDat.dat"), Bytes(SetOf({5, 8, 120})));
    // Opened again: nothing new, and MyDat.dat is not written again.
    const FileStamp before = GameFileStamp(".\\ev_regi\\MyDat.dat");
    EXPECT_EQ(ReceiveIncomingEvents(&received), INCOMING_NONE);
    EXPECT_EQ(GameFileStamp(".\\ev_regi\\MyDat.dat"), before);
    EXPECT_EQ(received, SetOf({5, 8, 120}));
}

TEST_F(CollectionFilesTest, AHostileIncomingFileIsRefusedAndTheReceivedSetStays) {
    std::vector<uint8_t> beyond = Bytes(SetOf({9}));
    beyond[37] = 0xF0;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"short", std::vector<uint8_t>(37, 0xFF)},
        {"long", std::vector<uint8_t>(39, 0x01)},
        {"large", std::vector<uint8_t>(1 << 20, 0xFF)},
        {"bits past the last event", beyond},
    };
    const std::vector<uint8_t> mine = Bytes(SetOf({3}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Put("ev_regi/MyDat.dat", mine);
        Put("ev_regi/vel5_trade.dat", c.bytes);
        StderrCapture err;
        EventBitSet received;
        EXPECT_EQ(ReceiveIncomingEvents(&received), INCOMING_REFUSED);
        EXPECT_NE(err.Take().find("vel5_trade.dat"), std::string::npos);
        EXPECT_EQ(received, SetOf({3}));
        EXPECT_EQ(Read("ev_regi/MyDat.dat"), mine);
    }
    // A folder where the file should be is refused the same way.
    std::filesystem::remove(OnDisk("ev_regi/vel5_trade.dat"));
    std::filesystem::create_directories(OnDisk("ev_regi/vel5_trade.dat"));
    EventBitSet received;
    StderrCapture err;
    EXPECT_EQ(ReceiveIncomingEvents(&received), INCOMING_REFUSED);
    EXPECT_EQ(Read("ev_regi/MyDat.dat"), mine);
}

TEST_F(CollectionFilesTest, ADamagedReceivedSetIsKeptAsideBeforeTheFirstMerge) {
    const std::vector<uint8_t> damaged(17, 0xEE);
    Put("ev_regi/MyDat.dat", damaged);
    Put("ev_regi/vel5_trade.dat", Bytes(SetOf({11})));
    EventBitSet received;
    StderrCapture err;
    EXPECT_EQ(ReceiveIncomingEvents(&received), INCOMING_REGISTERED);
    EXPECT_EQ(Read("ev_regi/MyDat.dat"), Bytes(SetOf({11})));
    EXPECT_EQ(Read("ev_regi/MyDat.dat.bad"), damaged);
}

TEST_F(CollectionFilesTest, SavingMakesTheExchangeFoldersAndSaysWhenItCannot) {
    EXPECT_EQ(SaveFootprintSelection(FOOTPRINT_HAND_OVER, SetOf({4, 5})), 1);
    EXPECT_EQ(Read("ev_trade/vel5_trade.dat"), Bytes(SetOf({4, 5})));
    EXPECT_EQ(SaveFootprintSelection(FOOTPRINT_REGISTER, SetOf({6})), 1);
    EXPECT_EQ(Read("ev_regi/ev_regi.dat"), Bytes(SetOf({6})));
    // ev_trade is a file: no folder can be made there.
    std::filesystem::remove_all(OnDisk("ev_trade"));
    Put("ev_trade", {1, 2, 3});
    StderrCapture err;
    EXPECT_EQ(SaveFootprintSelection(FOOTPRINT_HAND_OVER, SetOf({4})), 0);
    EXPECT_NE(err.Take().find("vel5_trade.dat"), std::string::npos);
}

// ---- Collection records ----------------------------------------------------

TEST_F(CollectionFilesTest, AShortRecordFileListsNothing) {
    ZukanRecord record{};
    std::memcpy(record.name, "A", 1);
    std::vector<uint8_t> bytes(sizeof record * 3, 0);
    for (int i = 0; i < 3; ++i) std::memcpy(&bytes[sizeof record * static_cast<size_t>(i)], &record, sizeof record);
    Put("Data/Zukan.dat", bytes);
    std::vector<ZukanRecord> records(4);
    StderrCapture err;
    EXPECT_EQ(ReadZukanRecords(records.data(), 4, 0), 0);
    EXPECT_NE(err.Take().find("Zukan.dat"), std::string::npos);
    EXPECT_TRUE(NamedZukanRecords(records).empty());
    EXPECT_EQ(ReadZukanRecords(records.data(), 2, 1), 1);
    EXPECT_EQ(NamedZukanRecords(records), (std::vector<int>{0, 1}));
    std::vector<EvFtMkRecord> events(300);
    EXPECT_EQ(ReadEvFtMkRecords(events.data(), 300, 0), 0);  // missing
    EXPECT_TRUE(NamedEvFtMkRecords(events).empty());
}

}  // namespace
