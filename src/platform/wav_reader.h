// Streams the sample data of a RIFF WAV file in pieces.
//
// The header is found by scanning the first 1,024 bytes for the "RIFF",
// "fmt " and "data" tags, so files with extra chunks before their data play
// as long as the data starts within that window. No file stays open between
// reads: each Read opens, seeks, reads and closes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct WaveFormat {
    uint16_t formatTag = 0;  // 1 = PCM
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

inline constexpr int kWavHeaderWindow = 1024;

class WavReader {
public:
    // 1 when the three tags and the format fields lie within the header
    // window of a readable file. The data size is clamped to what the file
    // holds, in whole sample frames.
    int Open(std::string_view gamePath);
    // Moves the read position to `offset` bytes into the data.
    void Seek(uint32_t offset);
    // Reads up to `count` bytes at the read position and advances it; answers
    // the bytes read (0 when the file is gone or ends).
    uint32_t Read(void* buffer, uint32_t count);

    const WaveFormat& Format() const { return format_; }
    uint32_t DataOffset() const { return dataOffset_; }
    uint32_t DataSize() const { return dataSize_; }
    // The data size as the header declares it.
    uint32_t DeclaredDataSize() const { return declaredDataSize_; }

private:
    std::string path_;
    uint32_t dataOffset_ = 0;
    uint32_t readPosition_ = 0;
    WaveFormat format_;
    uint32_t dataSize_ = 0;
    uint32_t declaredDataSize_ = 0;
};

// 1 when the mixer can play the format: PCM, one or two channels, 8 or 16
// bits, a block align and byte rate that agree with them, and a sample rate
// between 100 Hz and 200 kHz.
int IsPlayableWaveFormat(const WaveFormat& format);
