// The random-message table and the heard-message log.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/game_record.h"
#include "gamedata/rand_msg.h"
#include "platform/codec.h"
#include "support/test_support.h"

namespace {

// Each test gets a fresh temporary directory with a Data folder, and ScopedGameRoot points the
// game's root at it. TearDown frees the global table so a load in one test cannot leak into the
// next.
class RandMsgTableTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(dir_ / "Data"); }
    void TearDown() override { FreeRandMsgTable(&gRandMsgTable); }

    // The file image of `records` records; record n's texts say "n k".
    static std::vector<uint8_t> Table(size_t records) {
        // Records are written back to back, so the file is the record count times one record's
        // size. The cases below show that size as 4016 bytes, with 300 × 4016 = 1204800.
        ByteWriter out;
        for (size_t n = 0; n < records; ++n) {
            RandMsgRecord record{};
            // sourceId is one byte, so n wraps at 256: record 299 stores 43, which is why the
            // check uses 299 % 256.
            record.sourceId = static_cast<uint8_t>(n);
            // snprintf is bounded by the field size, so every text ends inside its field; record
            // 299's text 9 reads "299 9".
            for (int k = 0; k < kRandMsgTexts; ++k) std::snprintf(record.texts[k], kRandMsgTextSize, "%zu %d", n, k);
            out.WriteRecord(record);
        }
        return out.Bytes();
    }

    void PutTable(const std::vector<uint8_t>& bytes) const { WriteFileBytes(dir_ / "Data/RandMsg.dat", bytes); }

    // Reads the raw bytes of all kRandMsgCount records. This relies on the table staying allocated
    // and zeroed even when a load fails.
    static bool TableIsZero() {
        const auto* bytes = reinterpret_cast<const uint8_t*>(gRandMsgTable.records.get());
        for (size_t i = 0; i < size_t{kRandMsgCount} * sizeof(RandMsgRecord); ++i)
            if (bytes[i] != 0) return false;
        return true;
    }

    // dir_ is declared before root_, so it already exists when root_ is built from its path.
    TempDir dir_;
    ScopedGameRoot root_{dir_.Path()};
};

TEST_F(RandMsgTableTest, TheWholeFileIsRead) {
    PutTable(Table(kRandMsgCount));
    ASSERT_EQ(LoadRandMsgTable(), 1);
    const RandMsgRecord* record = nullptr;
    ASSERT_EQ(GetRandMsgRecord(299, &record), 1);
    EXPECT_EQ(record->sourceId, 299 % 256);
    EXPECT_EQ(std::string_view(record->texts[9]), "299 9");
    // Numbers outside the table give a zeroed record, never a read beyond it.
    for (int n : {-1, 300, 1 << 30}) {
        // Even on failure the out-pointer is set to a zeroed record, so reading it afterwards
        // stays inside valid memory.
        EXPECT_EQ(GetRandMsgRecord(n, &record), 0) << n;
        EXPECT_EQ(record->sourceId, 0);
        EXPECT_EQ(record->texts[0][0], '\0');
    }
}

// A file cut anywhere (even by one byte) leaves the whole table zero, and says
// so; it is never half filled.
TEST_F(RandMsgTableTest, ACutFileIsReadAsNothing) {
    const std::vector<uint8_t> good = Table(kRandMsgCount);
    struct Case {
        size_t size;
        const char* why;
    };
    // good.size() − 4016 drops the whole last record: 1204800 − 4016 = 1200784.
    const Case cases[] = {
        {good.size() - 1, "1204799 bytes, at least 1204800 expected"},
        {good.size() - 4016, "1200784 bytes, at least 1204800 expected"},
        {2000, "2000 bytes, at least 1204800 expected"},
        {0, "0 bytes, at least 1204800 expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        PutTable(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(c.size)));
        // StderrCapture collects the one line the loader prints, naming the file's path and its
        // byte counts.
        StderrCapture capture;
        EXPECT_EQ(LoadRandMsgTable(), 0);
        EXPECT_TRUE(TableIsZero());
        EXPECT_EQ(capture.Take(), "vm5: cannot read the random messages " + (dir_ / "Data/RandMsg.dat") + " (" +
                                      c.why + "); nobody has anything to say\n");
    }
    // A missing file also fails and leaves the table zero; no message is checked for that case.
    std::filesystem::remove(dir_ / "Data/RandMsg.dat");
    EXPECT_EQ(LoadRandMsgTable(), 0);
    EXPECT_TRUE(TableIsZero());

    // A range beyond the table is refused before anything is read.
    PutTable(good);
    // The table is sized to 10 records. Asking for 11 is refused, and reading 10 from record 295
    // would run past the file's 300 records, so it is refused too. Reading 10 from record 290
    // fills slots 0 to 9, so slot 9 holds record 299.
    AllocRandMsgTable(&gRandMsgTable, 10);
    EXPECT_EQ(ReadRandMsgDat(&gRandMsgTable, 11, 0), 0);
    EXPECT_EQ(ReadRandMsgDat(&gRandMsgTable, 10, 295), 0);
    EXPECT_EQ(ReadRandMsgDat(&gRandMsgTable, 10, 290), 1);
    EXPECT_EQ(std::string_view(gRandMsgTable.records[9].texts[0]), "299 0");
}

TEST_F(RandMsgTableTest, ATextWithoutItsEndStopsAtItsField) {
    std::vector<uint8_t> bytes = Table(kRandMsgCount);
    // Starting at offset 1 skips record 0's one-byte sourceId and overwrites every text byte of
    // that record with 'A'.
    std::memset(bytes.data() + 1, 'A', kRandMsgTexts * kRandMsgTextSize);  // record 0: no NUL anywhere
    PutTable(bytes);
    ASSERT_EQ(LoadRandMsgTable(), 1);
    const RandMsgRecord* record = nullptr;
    GetRandMsgRecord(0, &record);
    // Each field's last byte becomes the terminator on load, so every text is one shorter than its
    // field.
    for (int k = 0; k < kRandMsgTexts; ++k) EXPECT_EQ(std::strlen(record->texts[k]), kRandMsgTextSize - 1);
}

class HeardLogTest : public ::testing::Test {
protected:
    // Entries take the game's current date when added, so the date is fixed at year 812, month 3,
    // day 27.
    void SetUp() override {
        ResetHeardLog();
        gGame.year = 812;
        gGame.month = 3;
        gGame.day = 27;
    }
    void TearDown() override { ResetHeardLog(); }
};

TEST_F(HeardLogTest, EntriesAreDatedCountedAndFound) {
    // The returned serial is the number of entries before the add: 0, 1, 2.
    EXPECT_EQ(AddHeardMessage(4, 5, "first"), 0u);
    gGame.day = 28;
    EXPECT_EQ(AddHeardMessage(4, 6, "second"), 1u);
    // The view holds 12 bytes with a NUL after "third". The stored text stops at that NUL, as the
    // later check of entry 2 shows.
    EXPECT_EQ(AddHeardMessage(9, 5, std::string_view("third\0hidden", 12)), 2u);
    EXPECT_EQ(gHeardMessages.count, 3u);
    // A message counts as heard when both numbers match a stored entry: (4, 6) is present, but (9,
    // 6) is not.
    EXPECT_EQ(IsMessageHeard(4, 6), 1);
    EXPECT_EQ(IsMessageHeard(9, 6), 0);
    const HeardMessage* entry = nullptr;
    ASSERT_EQ(GetHeardMessage(1, &entry), 1);
    EXPECT_EQ(entry->text, "second");
    EXPECT_EQ(entry->year, 812);
    EXPECT_EQ(entry->month, 3);
    EXPECT_EQ(entry->day, 28);
    ASSERT_EQ(GetHeardMessage(2, &entry), 1);
    EXPECT_EQ(entry->text, "third");
    EXPECT_EQ(GetHeardMessage(3, &entry), 0);
    EXPECT_EQ(GetHeardMessage(-1, &entry), 0);

    // Removing serial 1 succeeds once. After that the same number matches nothing, even though two
    // entries remain.
    EXPECT_EQ(RemoveHeardMessage(1), 1);
    EXPECT_EQ(RemoveHeardMessage(1), 0);
    EXPECT_EQ(gHeardMessages.count, 2u);
    EXPECT_EQ(IsMessageHeard(4, 6), 0);
    // The serial is the count: after a removal a new entry shares one.
    EXPECT_EQ(AddHeardMessage(1, 7, "fourth"), 2u);

    // A text longer than a save carries is cut.
    AddHeardMessage(1, 8, std::string(10000, 'x'));
    ASSERT_EQ(GetHeardMessage(3, &entry), 1);
    EXPECT_EQ(entry->text.size(), kMaxHeardTextBytes - 1);
}

TEST_F(HeardLogTest, TheLogTravelsWithTheSaveAndItsPositionStaysOnAnEntry) {
    AddHeardMessage(4, 5, "first");
    AddHeardMessage(4, 6, "");
    AddHeardMessage(200, 7, "third");
    struct Case {
        uint32_t position;
        uint32_t loaded;
    };
    // Positions 0 and 2 point at entries and survive the save. 3 (equal to the count) and
    // 0xFFFFFFFF are pulled back to the last entry, 2.
    for (const Case& c : {Case{0, 0}, Case{2, 2}, Case{3, 2}, Case{0xFFFFFFFF, 2}}) {
        SCOPED_TRACE(c.position);
        gHeardMessages.position = c.position;
        ByteWriter out;
        WriteHeardLog(&out);
        const std::vector<uint8_t> bytes = out.Bytes();
        // An 8-byte header, 14 fixed bytes per entry, then each text with its terminator: "first"
        // 6, "" 1, "third" 6.
        EXPECT_EQ(bytes.size(), 8u + 3 * 14 + 6 + 1 + 6);
        HeardLog log;
        ByteReader in(bytes);
        ASSERT_EQ(ParseHeardLog(&in, &log), 1);
        // AtEnd shows the parser consumes exactly the bytes the writer produced.
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(log.count, 3u);
        EXPECT_EQ(log.position, c.loaded);
        ASSERT_EQ(log.entries.size(), 3u);
        EXPECT_EQ(log.entries[2].text, "third");
        EXPECT_EQ(log.entries[2].sourceId, 200);
        EXPECT_EQ(log.entries[1].text, "");
    }
    // An empty log reads from its start.
    ResetHeardLog();
    // With no entries, any saved position reads back as 0. ApplyHeardLog carries that 0 into the
    // global log.
    gHeardMessages.position = 5;
    ByteWriter out;
    WriteHeardLog(&out);
    HeardLog log;
    ByteReader in(out.Bytes());
    ASSERT_EQ(ParseHeardLog(&in, &log), 1);
    EXPECT_EQ(log.position, 0u);
    ApplyHeardLog(&log);
    EXPECT_EQ(gHeardMessages.position, 0u);
}

}  // namespace
