// The sample collections the generator writes: an encyclopedia record for
// each named character template, a footprint record for each side event.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "gendata/chara_data.h"
#include "gendata/collection_data.h"
#include "gendata/event_data.h"
#include "platform/cp932.h"
#include "script_reading.h"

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

std::string FullWidth(int value) {
    static const char* const kDigits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    std::string text;
    for (char c : std::to_string(value)) text += kDigits[c - '0'];
    return text;
}

// The footprint screen draws a record's name and lines as they stand, so
// they hold no mark that the game replaces only in a spoken or scripted
// line: a speech mark (① to ⑳), a text variable ($...), the break "@n", the
// name marks of the prologue, the ending, the epilogue and the chronicle.
// And a footprint is set as an event's first step runs, whatever comes of
// it (the errand may be turned down right there): its words say what the
// event is, never how it ended, neither by a word of an outcome nor by a
// sentence told in the past. "" when the text keeps to that.
std::string FootprintFault(std::string_view text) {
    static const char* const kMarks[] = {"★", "☆", "●", "○", "◎", "△", "▽", "▲", "▼", "■", "□", "×", "～"};
    static const char* const kOutcomes[] = {"無事", "着いた", "届けた", "届けられ", "届いた", "助け出", "助かった",
                                            "救った", "救い出", "救われ", "倒した", "退けた", "見つけた",
                                            "見つかった", "手に戻", "手に渡", "戻ってきた", "会えた", "果たした",
                                            "成し遂げ", "終えた", "終わった"};
    std::string_view last;  // the character before the one read
    for (size_t i = 0; i < text.size();) {
        const bool wide = IsCp932LeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size();
        const std::string_view c = text.substr(i, wide ? 2 : 1);
        if (wide && static_cast<uint8_t>(c[0]) == 0x87 && static_cast<uint8_t>(c[1]) >= 0x40 &&
            static_cast<uint8_t>(c[1]) <= 0x53)
            return "a speech mark";
        if (c == "$" || c == "@") return std::string("a mark of the message texts: ") + std::string(c);
        for (const char* mark : kMarks)
            if (c == mark) return "a name mark: " + Cp932ToUtf8(c);
        if ((c == "。" || c == "！" || c == "？") && last == "た") return "a sentence in the past";
        last = c;
        i += c.size();
    }
    if (last == "た") return "a sentence in the past";
    for (const char* word : kOutcomes)
        if (HasWord(text, word)) return "an outcome: " + Cp932ToUtf8(word);
    return "";
}

// The rule reads every character of a line, and lets the true ones be.
TEST(GendataCollections, TheFootprintRuleReadsEveryLine) {
    const struct {
        const char* line;
        bool fault;
    } cases[] = {
        {"荷車の車輪が、外れてしまった②。荷を運ぶのを、手伝って③。", true},
        {"荷は、無事に届け先へ着いた。", true},
        {"襲われた仲間は、助け出される。", true},
        {"紋章の主の行方が、ようやく分かった", true},
        {"頼み手は、$c1(1)。", true},
        {"一人目の行。@n二人目の行。", true},
        {"★の旅の途上で出会う。", true},
        {"荷車の主に、急ぎの荷を届け先まで運ぶ手伝いを頼まれる。", false},
        {"魔物に襲われた仲間を、助けに行く手伝いを頼まれる。", false},
        // A full-width space and a ァ end in the byte of "@": neither is a
        // mark.
        {"全３段の出来事。　ァ", false},
    };
    for (const auto& c : cases) EXPECT_EQ(!FootprintFault(c.line).empty(), c.fault) << Cp932ToUtf8(c.line);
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
        EXPECT_EQ(FootprintFault(RecordText(record.name)), "") << Cp932ToUtf8(RecordText(record.name));
        std::string told;
        for (const auto& line : record.lines) {
            const std::string_view text = RecordText(line, kEvFtMkLineSize);
            EXPECT_EQ(FootprintFault(text), "") << Cp932ToUtf8(text);
            told += text;
        }
        // The stages it tells are those the party is sent to: the steps that
        // wait somewhere, not a question's two answers, which run at once
        // where it was asked and of which a player sees one.
        const EventRecord& event = events[static_cast<size_t>(n)];
        int stages = 0;
        for (int k = 0; k < event.head.stepCount; ++k) stages += event.steps[static_cast<size_t>(k)].fields.locationKind != 7;
        if (IsSampleEventDrawn(n)) {
            EXPECT_TRUE(HasWord(told, "全" + FullWidth(stages) + "段")) << Cp932ToUtf8(told);
        }
        // Whoever the first step brings on is shown (the event of a member
        // who goes off alone brings on nobody else).
        EXPECT_EQ(record.pictures[0] != -1, event.steps[0].fields.actors[0].kind != 0);
        for (const auto& picture : record.pictures) EXPECT_TRUE(picture == -1 || (picture >= 0 && picture < 400));
    }
}

}  // namespace
