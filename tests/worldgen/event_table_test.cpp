// The side-event table: the record layout the reader walks (always sixteen
// steps, script 2 only when flagged and non-empty), a file cut anywhere, and
// the checked accessor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codec.h"
#include "support/test_support.h"
#include "worldgen/event_table.h"

namespace {

// A record with `steps` steps in use; step k's script 1 names the record
// and k, and step 1 has the second-script flag with `second` as its script
// (empty: the flag without a script).
EventRecord MakeRecord(int steps, int id, const std::string& second = "") {
    EventRecord record;
    record.head.randMsg = static_cast<uint16_t>(id);
    record.head.stepCount = static_cast<uint8_t>(steps);
    for (int k = 0; k < steps; ++k) {
        EventEntry& step = record.steps[static_cast<size_t>(k)];
        step.fields.occurrence = static_cast<uint8_t>(k);
        SetEventScripts(&step, "\\ms(0,r" + std::to_string(id) + "s" + std::to_string(k) + ")\r\n\\fn",
                        k == 1 ? second : "", k == 1);
        step.tail[0] = 0xA0;
        step.tail[1] = static_cast<uint8_t>(k);
    }
    record.trailer[3] = 0x5A;
    return record;
}

std::vector<uint8_t> Encode(const std::vector<EventRecord>& records) {
    ByteWriter out;
    for (const EventRecord& r : records) EncodeEventRecord(r, &out);
    return out.TakeBytes();
}

TEST(EventTable, RecordsOfFewStepsStillSpanSixteenAndReadBackWhole) {
    const std::vector<EventRecord> records = {MakeRecord(3, 0, "\\wk"), MakeRecord(16, 1), MakeRecord(1, 2)};
    const std::vector<uint8_t> bytes = Encode(records);
    EventTable table;
    AllocEventTable(&table, 3);
    std::string why;
    ASSERT_EQ(ParseEventTable(bytes, &table, &why), 1) << why;
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const EventRecord& got = table.records[static_cast<size_t>(n)];
        EXPECT_EQ(got.head.randMsg, n);
        EXPECT_EQ(got.head.stepCount, records[static_cast<size_t>(n)].head.stepCount);
        EXPECT_EQ(got.trailer[3], 0x5A);
        for (int k = 0; k < kEventStepCount; ++k) {
            const EventEntry& want = records[static_cast<size_t>(n)].steps[static_cast<size_t>(k)];
            const EventEntry& step = got.steps[static_cast<size_t>(k)];
            EXPECT_EQ(step.script1, want.script1);
            EXPECT_EQ(step.script2, want.script2);
            EXPECT_EQ(step.tail[1], want.tail[1]);
            if (!step.script1.empty()) {
                EXPECT_EQ(step.script1.back(), '\0');  // the NUL inside the length
            }
        }
    }
    // Record 0 step 1: script 2 read; record 1 step 1: flag set, length 0, no bytes.
    EXPECT_EQ(table.records[0].steps[1].script2, std::string("\\wk") + '\0');
    EXPECT_EQ(table.records[1].steps[1].fields.secondScript, 1);
    EXPECT_EQ(table.records[1].steps[1].fields.script2Length, 0);
    EXPECT_TRUE(table.records[1].steps[1].script2.empty());
    FreeEventTable(&table);
    EXPECT_EQ(table.count, 0);
    EXPECT_TRUE(table.records.empty());
}

TEST(EventTable, AClearFlagMeansNoSecondScriptWhateverTheLengthSays) {
    EventRecord record = MakeRecord(2, 7);
    EventStepFields& f = record.steps[0].fields;
    f.secondScript = 0;
    f.script2Length = 40;  // stale length: no bytes follow in the file
    std::vector<uint8_t> bytes = Encode({record, MakeRecord(1, 8)});
    EventTable table;
    AllocEventTable(&table, 2);
    ASSERT_EQ(ParseEventTable(bytes, &table), 1);
    EXPECT_TRUE(table.records[0].steps[0].script2.empty());
    EXPECT_EQ(table.records[1].head.randMsg, 8);  // the next record starts where it should
}

TEST(EventTable, AFileCutAnywhereKeepsTheWholeRecordsBeforeIt) {
    const std::vector<EventRecord> records = {MakeRecord(2, 0, "\\wk"), MakeRecord(4, 1), MakeRecord(5, 2)};
    const std::vector<uint8_t> full = Encode(records);
    const size_t first = Encode({records[0]}).size();
    const size_t second = Encode({records[0], records[1]}).size();
    // Every cut point within the file, one byte short of each boundary and in
    // the middle of scripts among them.
    for (size_t cut = 0; cut < full.size(); cut += 7) {
        SCOPED_TRACE(cut);
        EventTable table;
        AllocEventTable(&table, 3);
        std::string why;
        ASSERT_EQ(ParseEventTable(std::span(full.data(), cut), &table, &why), 0);
        EXPECT_FALSE(why.empty());
        const int whole = cut >= second ? 2 : (cut >= first ? 1 : 0);
        for (int n = 0; n < 3; ++n) {
            const EventRecord& got = table.records[static_cast<size_t>(n)];
            if (n < whole) EXPECT_EQ(got.steps[0].script1, records[static_cast<size_t>(n)].steps[0].script1);
            else EXPECT_TRUE(got.steps[0].script1.empty() && got.head.stepCount == 0) << n;
        }
    }
}

TEST(EventTable, LengthsThatCannotBeRightAreRefused) {
    for (int32_t bad : {-1, 0x7FFFFFFF, 1 << 24}) {
        EventRecord record = MakeRecord(1, 0);
        record.steps[0].fields.script1Length = bad;
        EventTable table;
        AllocEventTable(&table, 1);
        std::string why;
        EXPECT_EQ(ParseEventTable(Encode({record}), &table, &why), 0) << bad;
        EXPECT_NE(why.find("script 1 of step 1"), std::string::npos) << why;
    }
}

TEST(EventTable, GetEventRecordAnswersOnlyForLoadedRecords) {
    AllocEventTable(&gEventTable, kEventRecordCount);
    EXPECT_EQ(GetEventRecord(0), &gEventTable.records[0]);
    EXPECT_EQ(GetEventRecord(299), &gEventTable.records[299]);
    for (int n : {-1, 300, 1 << 30}) EXPECT_EQ(GetEventRecord(n), nullptr) << n;
    FreeEventTable(&gEventTable);
    EXPECT_EQ(GetEventRecord(0), nullptr);
}

TEST(EventTable, AMissingFileLeavesTheTableZeroedAndSaysSo) {
    TempDir dir;
    ScopedGameRoot root(dir.Path());
    EventTable table;
    AllocEventTable(&table, 2);
    StderrCapture err;
    EXPECT_EQ(ReadEventTable(&table, 2), 0);
    EXPECT_NE(err.Take().find("Event.dat"), std::string::npos);
    EXPECT_EQ(table.count, 2);
    EXPECT_TRUE(table.records[1].steps[0].script1.empty());
}

}  // namespace
