/*
 * Tests WavReader's header parsing and reading, with files written by the sound fixture's
 * BuildWav. The helpers move the "fmt " or "data" tag to a chosen byte offset, so that the cases
 * can put each tag and its fields just inside or just outside the first 1,024 bytes. A file that
 * opens then reads in pieces relative to its data, with the size clamped to the bytes actually
 * present.
 */
#include "platform/wav_reader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "sound_fixture.h"

namespace {

using WavReaderTest = SoundTest;

// A file whose "data" chunk comes first and whose "fmt " tag sits at
// `fmtAt`: the tags are searched for independently, so this is a valid file.
std::vector<uint8_t> FmtAt(size_t fmtAt) {
    // The plain header from BuildWav: RIFF header in bytes 0 to 12, then the 24-byte "fmt " chunk
    // (8-byte chunk header, 16 bytes of fields).
    std::vector<uint8_t> bytes = BuildWav({}, {});
    std::vector<uint8_t> fmt(bytes.begin() + 12, bytes.begin() + 36);  // "fmt " chunk
    std::vector<uint8_t> out(bytes.begin(), bytes.begin() + 12);
    out.reserve(fmtAt + fmt.size() + 64);  // one allocation (and no false alarm from the optimiser)
    // The data contents start at byte 20, right after the data header at 12, so they run up to
    // fmtAt: FmtAt(1000) gives 980 data bytes at offset 20.
    const uint32_t dataSize = static_cast<uint32_t>(fmtAt - 20);
    // Only the two low bytes of the size are set, enough for offsets below 65,556.
    const uint8_t dataHead[8] = {'d', 'a', 't', 'a', static_cast<uint8_t>(dataSize), static_cast<uint8_t>(dataSize >> 8),
                                 0, 0};
    out.insert(out.end(), dataHead, dataHead + 8);
    // Zero padding up to fmtAt; the fmt chunk is then appended, so with fmtAt 1000 its fields end
    // exactly at byte 1,024.
    out.resize(fmtAt, 0);
    out.insert(out.end(), fmt.begin(), fmt.end());
    // Trailing zeros keep the file going past the fmt chunk.
    out.resize(out.size() + 64, 0);
    return out;
}

// A file whose "data" tag sits at `dataAt` (a "JUNK" chunk in front).
std::vector<uint8_t> DataAt(size_t dataAt) {
    std::vector<uint8_t> out = BuildWav({.junkBeforeData = dataAt - 44}, Ramp16(100));
    // Checks that the JUNK chunk really puts the tag at dataAt; with 1016 the size ends at 1,024
    // and the contents begin there.
    EXPECT_EQ(std::memcmp(&out[dataAt], "data", 4), 0);
    return out;
}

TEST_F(WavReaderTest, TagsAndFieldsMustLieWithinTheFirst1024Bytes) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int opens;
    };
    const Case cases[] = {
        {"fmt fields end at byte 1,024", FmtAt(1000), 1},
        {"fmt fields cross byte 1,024", FmtAt(1001), 0},
        {"fmt tag at byte 1,020", FmtAt(1020), 0},
        {"data contents start at byte 1,024", DataAt(1016), 1},
        {"data size crosses byte 1,024", DataAt(1017), 0},
        {"data tag beyond byte 1,024", DataAt(1100), 0},
        {"no RIFF", [] {
             std::vector<uint8_t> b = BuildWav({}, Ramp16(10));
             b[0] = 'X';
             return b;
         }(),
         0},
        {"header cut inside fmt", [] {
             std::vector<uint8_t> b = BuildWav({}, Ramp16(10));
             b.resize(30);
             return b;
         }(),
         0},
        {"empty file", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSound(kOneShotEffect, c.bytes);
        WavReader reader;
        // Open returns 1 when the header is accepted and 0 otherwise.
        EXPECT_EQ(reader.Open(SoundFile(kOneShotEffect)), c.opens);
    }

    WriteSound(kOneShotEffect, FmtAt(1000));
    WavReader reader;
    ASSERT_EQ(reader.Open(SoundFile(kOneShotEffect)), 1);
    EXPECT_EQ(reader.Format().samplesPerSec, 22050u);
    EXPECT_EQ(reader.Format().extraSize, 0);  // would lie past the window
    EXPECT_EQ(reader.DataOffset(), 20u);
    EXPECT_EQ(reader.DataSize(), 980u);

    WriteSound(kOneShotEffect, DataAt(1016));
    ASSERT_EQ(reader.Open(SoundFile(kOneShotEffect)), 1);
    EXPECT_EQ(reader.DataOffset(), 1024u);
    EXPECT_EQ(reader.DataSize(), 200u);
}

TEST_F(WavReaderTest, ReadsFromTheDataInPiecesAndClampsTheSize) {
    // A declared size far past the ten bytes of five 16-bit samples that follow.
    WriteSound(kOneShotEffect, BuildWav({.declared = 0x7FFFFFFF}, Ramp16(5)));
    WavReader reader;
    ASSERT_EQ(reader.Open(SoundFile(kOneShotEffect)), 1);
    EXPECT_EQ(reader.DeclaredDataSize(), 0x7FFFFFFFu);
    EXPECT_EQ(reader.DataSize(), 10u);
    uint8_t buffer[16] = {};
    EXPECT_EQ(reader.Read(buffer, 4), 4u);
    // The samples are little-endian, so the even bytes hold their low bytes 1, 2, 3 and so on.
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[2], 2);
    // Four of the ten bytes were read, so six remain.
    EXPECT_EQ(reader.Read(buffer, 16), 6u);  // the file ends
    EXPECT_EQ(buffer[0], 3);
    EXPECT_EQ(reader.Read(buffer, 16), 0u);
    // Offsets count from the start of the data: byte 8 is the low byte of the fifth sample.
    reader.Seek(8);
    EXPECT_EQ(reader.Read(buffer, 2), 2u);
    EXPECT_EQ(buffer[0], 5);

    // A file gone between reads reads nothing.
    WriteSound(kOneShotEffect, {});
    reader.Seek(0);
    EXPECT_EQ(reader.Read(buffer, 2), 0u);
}

}  // namespace
