// The sample collections the generator writes: an encyclopedia record for
// each named character template, a footprint record for each side event.
#include <gtest/gtest.h>

#include <string>

#include "gendata/chara_data.h"
#include "gendata/collection_data.h"
#include "gendata/event_data.h"
#include "platform/cp932.h"

namespace {

// A text field that a reader takes as it was written: it ends in a NUL.
bool Terminated(const char* field, size_t width) { return Cp932FieldText(field, width).size() < width; }

TEST(GendataCollections, EveryNamedTemplateHasItsEncyclopediaRecord) {
    const std::vector<CharaTemplate> templates = BuildCharaTemplates();
    const std::vector<ZukanRecord> records = BuildZukanRecords(templates);
    ASSERT_EQ(records.size(), static_cast<size_t>(kZukanRecordCount));
    for (int n = 0; n < kZukanRecordCount; ++n) {
        SCOPED_TRACE(n);
        const ZukanRecord& record = records[static_cast<size_t>(n)];
        const std::string_view name = Cp932FieldText(templates[n].name, sizeof templates[n].name);
        EXPECT_EQ(RecordText(record.name), name);
        if (name.empty()) continue;
        EXPECT_EQ(record.templateId, n);
        EXPECT_EQ(record.number, templates[n].appearance);
        EXPECT_FALSE(RecordText(record.place).empty());
        EXPECT_FALSE(RecordText(record.activity).empty());
        EXPECT_FALSE(RecordText(record.lines[0], kZukanLineSize).empty());
        for (const auto& line : record.lines) EXPECT_TRUE(Terminated(line, kZukanLineSize));
        EXPECT_TRUE(Terminated(record.place, sizeof record.place));
        EXPECT_TRUE(Terminated(record.activity, sizeof record.activity));
    }
}

// The folk of the towns are up by day: the encyclopedia never calls one of
// them a creature of the night (the shopkeeper's son, a ダーナの少年, read
// "夜行性").
TEST(GendataCollections, TheFolkOfTheTownsLiveByDay) {
    const std::vector<CharaTemplate> templates = BuildCharaTemplates();
    const std::vector<ZukanRecord> records = BuildZukanRecords(templates);
    int folk = 0;
    for (size_t n = 0; n < templates.size(); ++n) {
        const std::string_view name = Cp932FieldText(templates[n].name, sizeof templates[n].name);
        // The Dana folk: the kinds named "ダーナの…" (the hero and the royals among them).
        if (!name.starts_with("ダーナの")) continue;
        ++folk;
        EXPECT_EQ(RecordText(records[n].activity), "昼行性") << Cp932ToUtf8(name);
    }
    EXPECT_GE(folk, 14);
}

TEST(GendataCollections, EverySideEventHasItsFootprint) {
    const std::vector<EvFtMkRecord> records = BuildEvFtMkRecords(BuildCharaTemplates());
    const std::vector<EventRecord> events = BuildEventTable();
    ASSERT_EQ(records.size(), static_cast<size_t>(kEvFtMkRecordCount));
    for (int n = 0; n < kEvFtMkRecordCount; ++n) {
        SCOPED_TRACE(n);
        const EvFtMkRecord& record = records[static_cast<size_t>(n)];
        // An event no slot draws has no name, so the footprints never
        // list it.
        EXPECT_EQ(RecordText(record.name).empty(), !IsSampleEventDrawn(n));
        EXPECT_TRUE(Terminated(record.name, sizeof record.name));
        for (const auto& line : record.lines) EXPECT_TRUE(Terminated(line, kEvFtMkLineSize));
        // Whoever the first step brings on is shown (the event of a member
        // who goes off alone brings on nobody else).
        EXPECT_EQ(record.pictures[0] != -1, events[static_cast<size_t>(n)].steps[0].fields.actors[0].kind != 0);
        for (const auto& picture : record.pictures) EXPECT_TRUE(picture == -1 || (picture >= 0 && picture < 400));
    }
}

}  // namespace
