// Checks a record's byte layout against its documented offsets: every value
// is written into a raw image at its offset, the image is read as the
// record, each field is checked, and the record must give back the same bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

// Writes `width` bytes of `value`, low byte first, at `offset`.
inline void WriteLe(uint8_t* bytes, size_t offset, size_t width, uint32_t value) {
    for (size_t i = 0; i < width; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

template <typename Record>
struct FieldAt {
    size_t offset;
    size_t width;
    uint32_t value;
    std::function<uint32_t(const Record&)> read;
};

template <typename Record>
void ExpectLayout(const std::vector<FieldAt<Record>>& fields) {
    std::vector<uint8_t> image(sizeof(Record), 0);
    for (const auto& f : fields) WriteLe(image.data(), f.offset, f.width, f.value);
    Record record;
    std::memcpy(static_cast<void*>(&record), image.data(), sizeof record);
    for (const auto& f : fields) EXPECT_EQ(f.read(record), f.value) << "field at offset " << f.offset;
    std::vector<uint8_t> back(sizeof(Record));
    std::memcpy(back.data(), &record, sizeof record);
    EXPECT_EQ(back, image);
}
