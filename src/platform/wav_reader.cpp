/*
 * Open reads the start of the file into memory, finds the format fields and the data chunk there,
 * and keeps the format, where the data starts and how long it is. readPosition_ is an absolute
 * byte offset in the file. Seek measures from the data start and Read continues from the stored
 * position, so Open must succeed before either is used.
 */
#include "platform/wav_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/file_handle.h"

namespace {

// The first occurrence of a four-byte tag in the window, or -1.
int FindTag(const std::vector<uint8_t>& bytes, const char* tag) {
    if (bytes.size() < 4) return -1;
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], tag, 4) == 0) return static_cast<int>(i);
    return -1;
}

uint16_t Get16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    // Little-endian: the bytes 0x10 0x27 0x00 0x00 give 0x2710, which is 10000.
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

}  // namespace

int WavReader::Open(std::string_view gamePath) {
    path_ = std::string(gamePath);
    format_ = WaveFormat{};
    dataOffset_ = readPosition_ = dataSize_ = declaredDataSize_ = 0;

    FileHandle file;
    if (!file.Open(path_, FileHandle::MODE_READ, 0)) return 0;
    const uint32_t fileSize = file.Size();
    // The window is the whole file when it is shorter than kWavHeaderWindow. A short read shrinks
    // it to the bytes actually read, so later bound checks use real data.
    std::vector<uint8_t> head(std::min<uint32_t>(fileSize, kWavHeaderWindow));
    int got = 0;
    if (!file.Read(head.data(), head.size(), &got)) return 0;
    head.resize(static_cast<size_t>(got));

    if (FindTag(head, "RIFF") < 0) return 0;
    // The format fields follow the tag and its four-byte size; the 16 bytes
    // every PCM format has must lie inside the window (the extra size may not).
    const int fmt = FindTag(head, "fmt ");
    if (fmt < 0) return 0;
    // Example: "fmt " at byte 12 gives fields 20, so the header needs at least 36 bytes.
    const size_t fields = static_cast<size_t>(fmt) + 8;
    if (fields + 16 > head.size()) return 0;
    format_.formatTag = Get16(head, fields);
    format_.channels = Get16(head, fields + 2);
    format_.samplesPerSec = Get32(head, fields + 4);
    format_.avgBytesPerSec = Get32(head, fields + 8);
    format_.blockAlign = Get16(head, fields + 12);
    format_.bitsPerSample = Get16(head, fields + 14);
    // The extra size counts only when its two bytes are inside the window; otherwise it stays 0.
    format_.extraSize = fields + 18 <= head.size() ? Get16(head, fields + 16) : 0;

    const int data = FindTag(head, "data");
    // The chunk's four-byte size must also lie inside the window, or Open fails.
    if (data < 0 || static_cast<size_t>(data) + 8 > head.size()) return 0;
    declaredDataSize_ = Get32(head, static_cast<size_t>(data) + 4);
    dataOffset_ = static_cast<uint32_t>(data) + 8;

    // Never trust the declared size beyond the end of the file, and keep it to
    // whole frames so a looped sound never slips out of step.
    const uint32_t available = fileSize > dataOffset_ ? fileSize - dataOffset_ : 0;
    dataSize_ = std::min(declaredDataSize_, available);
    // Example: a 500-byte file with data at 44 leaves 456 bytes. A declared 1001 becomes 456,
    // already whole 4-byte frames; a declared 450 becomes 448.
    if (format_.blockAlign > 0) dataSize_ -= dataSize_ % format_.blockAlign;
    readPosition_ = dataOffset_;
    return 1;
}

// The offset counts from the data start, not from the file start.
void WavReader::Seek(uint32_t offset) { readPosition_ = dataOffset_ + offset; }

uint32_t WavReader::Read(void* buffer, uint32_t count) {
    if (count == 0) return 0;
    FileHandle file;
    // Any failure here returns 0 and leaves the read position where it was.
    if (!file.Open(path_, FileHandle::MODE_READ, 0)) return 0;
    if (!file.Seek(readPosition_, FileHandle::SEEK_FROM_START)) return 0;
    int got = 0;
    if (!file.Read(buffer, count, &got) || got < 0) return 0;
    readPosition_ += static_cast<uint32_t>(got);
    return static_cast<uint32_t>(got);
}

int IsPlayableWaveFormat(const WaveFormat& f) {
    if (f.formatTag != 1) return 0;
    if (f.channels < 1 || f.channels > 2) return 0;
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return 0;
    if (f.samplesPerSec < 100 || f.samplesPerSec > 200000) return 0;
    // Example: stereo 16-bit needs a block align of 2 × 16 / 8 = 4.
    if (f.blockAlign == 0 || f.blockAlign != f.channels * f.bitsPerSample / 8) return 0;
    // Example: 22050 Hz with a 4-byte block needs 88200 bytes per second.
    if (f.avgBytesPerSec != f.samplesPerSec * f.blockAlign) return 0;
    return 1;
}
