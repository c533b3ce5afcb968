// The generated Data/RandMsg.dat: its size and layout, and full-width
// Japanese lines (with the script marks a side event's slot fills: "@n" and
// its variables) that the game's reader takes back whole.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "events/script_language.h"
#include "gamedata/rand_msg.h"
#include "gendata/output_files.h"
#include "gendata/event_data.h"
#include "gendata/rand_msg_data.h"
#include "platform/cp932.h"
#include "support/test_support.h"

namespace {

bool IsFullWidthText(std::string_view text) {
    if (text.empty() || text.size() % 2 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 2)
        if (!IsCp932LeadByte(static_cast<uint8_t>(text[i]))) return false;
    return true;
}

// Names of a slot's variables, full-width.
ScriptNames Names() {
    ScriptNames names;
    names.stepPlace = [](void*, int, std::string* out) { out->append("名前"); };
    names.stepOccurrence = [](void*, int, std::string* out) { out->append("名前"); };
    names.actorName = [](void*, int, int, std::string* out) { out->append("名前"); };
    names.memberName = [](void*, int, std::string* out) { out->append("名前"); };
    return names;
}

TEST(GeneratedRandMsg, EveryRecordHoldsTenFullWidthLines) {
    const std::vector<RandMsgRecord> table = BuildRandMsgTable();
    ASSERT_EQ(table.size(), size_t{kRandMsgCount});
    for (size_t n = 0; n < table.size(); ++n) {
        SCOPED_TRACE("record " + std::to_string(n));
        EXPECT_EQ(table[n].sourceId, n % 256);
        // An event no slot draws is never told of: its record is empty.
        if (!IsSampleEventDrawn(static_cast<int>(n))) {
            for (const auto& text : table[n].texts) EXPECT_EQ(text[0], '\0');
            continue;
        }
        for (int k = 0; k < kRandMsgTexts; ++k) {
            const std::string_view text = Cp932FieldText(table[n].texts[k], kRandMsgTextSize);
            EXPECT_LT(text.size(), kRandMsgTextSize);  // NUL-ended within the field
            // Filled as the game fills it, every line is full-width.
            std::string filled;
            ASSERT_EQ(ExpandMessage(kSideScriptPolicy, std::string(text) + ")", Names(), &filled), 1)
                << Cp932ToUtf8(text);
            for (size_t start = 0, end = 0; end != std::string::npos; start = end + 2) {
                end = filled.find("\r\n", start);
                EXPECT_TRUE(IsFullWidthText(filled.substr(start, end == std::string::npos ? end : end - start)))
                    << Cp932ToUtf8(text);
            }
            EXPECT_EQ(Utf8ToCp932(Cp932ToUtf8(text)), text);
        }
        // The three story lines are told one after another: each says something new.
        EXPECT_NE(std::string_view(table[n].texts[5]), std::string_view(table[n].texts[6]));
        EXPECT_NE(std::string_view(table[n].texts[6]), std::string_view(table[n].texts[7]));
    }
}

TEST(GeneratedRandMsg, TheGameReadsTheFileBack) {
    TempDir dir;
    ScopedGameRoot root(dir.Path());
    std::string error;
    ASSERT_TRUE(MakeFolder(dir / "Data", &error)) << error;
    ASSERT_TRUE(WriteRandMsgData(dir.Path(), &error)) << error;
    const std::vector<uint8_t> bytes = ReadFileBytes(dir / "Data/RandMsg.dat");
    ASSERT_EQ(bytes.size(), 300u * 4016u);
    EXPECT_EQ(bytes, EncodeRandMsgDat(BuildRandMsgTable()));
    ASSERT_EQ(LoadRandMsgTable(), 1);
    const RandMsgRecord* record = nullptr;
    ASSERT_EQ(GetRandMsgRecord(299, &record), 1);
    EXPECT_EQ(std::string_view(record->texts[7]), std::string_view(BuildRandMsgTable()[299].texts[7]));
    FreeRandMsgTable(&gRandMsgTable);
}

}  // namespace
