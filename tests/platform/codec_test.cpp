#include "platform/codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

struct OddRecord {
    uint8_t kind;
    LeI32 value;  // at offset 1
    LeU16 id;
};
VM5_CHECK_RECORD(OddRecord, 7);
VM5_CHECK_OFFSET(OddRecord, value, 1);

TEST(Codec, RoundTripsLittleEndianFieldsAndPackedRecords) {
    ByteWriter w;
    w.WriteU8(0xAB);
    w.WriteU16(0x1234);
    w.WriteI32(-2);
    w.WriteRecord(OddRecord{7, LeI32(-100000), LeU16(0xBEEF)});
    ASSERT_EQ(w.Size(), 1u + 2 + 4 + 7);
    EXPECT_EQ(w.Bytes()[1], 0x34);  // low byte first
    EXPECT_EQ(w.Bytes()[3], 0xFE);

    ByteReader r(w.Bytes());
    EXPECT_EQ(r.ReadU8(), 0xAB);
    EXPECT_EQ(r.ReadU16(), 0x1234);
    EXPECT_EQ(r.ReadI32(), -2);
    OddRecord rec{};
    EXPECT_TRUE(r.ReadRecord(&rec));
    EXPECT_EQ(rec.value, -100000);
    EXPECT_EQ(rec.id, 0xBEEF);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_TRUE(r.Ok());
}

TEST(Codec, ShortInputFailsCleanlyAndStaysFailed) {
    const uint8_t bytes[] = {1, 2, 3};
    ByteReader r(bytes, sizeof bytes);
    EXPECT_EQ(r.ReadU16(), 0x0201);
    EXPECT_EQ(r.ReadU32(), 0u);  // only one byte left
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.ReadU8(), 0);    // the remaining byte is not handed out after a failure
    OddRecord rec;
    std::memset(&rec, 0x55, sizeof rec);
    EXPECT_FALSE(r.ReadRecord(&rec));
    EXPECT_EQ(rec.kind, 0);      // a failed read leaves zeros, not stale bytes
}

TEST(Codec, CountsAreCheckedAgainstLimitAndRemainingBytes) {
    struct Case {
        uint32_t count;
        uint32_t max;
        size_t payload;
        bool ok;
    } cases[] = {
        {3, 10, 3 * 13, true},
        {3, 2, 3 * 13, false},           // above what the caller takes
        {4, 10, 3 * 13, false},          // more than the bytes left
        {0xFFFFFFFF, 0xFFFFFFFF, 0, false},  // a huge count from a corrupt file
        {0, 10, 0, true},
    };
    for (const Case& c : cases) {
        ByteWriter w;
        w.WriteU32(c.count);
        w.WriteZeros(c.payload);
        ByteReader r(w.Bytes());
        uint32_t got = r.ReadCount(c.max, 13);
        EXPECT_EQ(r.Ok(), c.ok) << c.count;
        EXPECT_EQ(got, c.ok ? c.count : 0u);
    }
}

TEST(Codec, LittleEndianFieldsBehaveLikeIntegersAtAnyOffset) {
    OddRecord rec{};
    rec.value = -123456;
    rec.value += 6;
    rec.id = 0xFFFF;
    ++rec.id;  // wraps like a uint16
    rec.value |= 0;
    const LeI32& ref = rec.value;  // references to fields at odd offsets are fine
    EXPECT_EQ(ref, -123450);
    EXPECT_EQ(std::min(rec.value, LeI32(5)), -123450);
    EXPECT_EQ(rec.id, 0);
    uint8_t raw[7];
    std::memcpy(raw, &rec, sizeof raw);
    int32_t value;
    std::memcpy(&value, raw + 1, 4);
    EXPECT_EQ(value, -123450);
}

// The CRC-32 of zip and PNG, by its published check values: nothing gives
// 0, "a" 0xE8B7BE43, "123456789" 0xCBF43926; one bit changed changes it.
TEST(Codec, Crc32GivesThePublishedCheckValues) {
    auto crc = [](const char* text) {
        return Crc32(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text), std::strlen(text)));
    };
    EXPECT_EQ(crc(""), 0u);
    EXPECT_EQ(crc("a"), 0xE8B7BE43u);
    EXPECT_EQ(crc("123456789"), 0xCBF43926u);
    EXPECT_NE(crc("123456788"), 0xCBF43926u);
}

}  // namespace
