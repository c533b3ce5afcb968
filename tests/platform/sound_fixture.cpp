/*
 * Builds WAV files byte by byte and the game root, clock and frame timer that the sound tests run
 * on. BuildWav writes a RIFF header, an optional JUNK chunk, a 16-byte PCM format chunk, another
 * optional JUNK chunk and the data chunk. Each layout field left at -1 is derived from the others.
 * The RIFF size is written as zero and patched once the whole file is known. SoundTest publishes
 * the fake clock before it starts the 60 Hz timer, and Frame waits on that clock before each
 * update.
 */
#include "sound_fixture.h"

#include <sys/stat.h>

#include <cstring>

#include "platform/path_resolver.h"

namespace {

// Writes only the low 16 bits, low byte first; higher bits are dropped.
void Put16(std::vector<uint8_t>* out, uint32_t v) {
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

// Writes the low half first, so the whole value comes out little-endian.
void Put32(std::vector<uint8_t>* out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>* out, const char* tag) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(tag[i]));
}

// The chunk holds `bytes` zeros; a size of 0 writes no chunk at all rather than an empty one.
void PutJunk(std::vector<uint8_t>* out, size_t bytes) {
    if (bytes == 0) return;
    PutTag(out, "JUNK");
    Put32(out, static_cast<uint32_t>(bytes));
    out->resize(out->size() + bytes, 0);
}

}  // namespace

std::vector<uint8_t> BuildWav(const WavLayout& l, const std::vector<uint8_t>& data) {
    // For example, 2 channels of 16 bits give 4 bytes per frame.
    const int blockAlign = l.blockAlign >= 0 ? l.blockAlign : l.channels * l.bits / 8;
    // With the defaults, 22,050 Hz times 2 bytes gives 44,100 bytes per second.
    const int64_t avg = l.avgBytes >= 0 ? l.avgBytes : static_cast<int64_t>(l.rate) * blockAlign;
    std::vector<uint8_t> out;
    PutTag(&out, "RIFF");
    // Placeholder, overwritten at the end once the total size is known.
    Put32(&out, 0);
    PutTag(&out, "WAVE");
    PutJunk(&out, l.junkBeforeFmt);
    PutTag(&out, "fmt ");
    Put32(&out, 16);
    Put16(&out, l.formatTag);
    Put16(&out, l.channels);
    Put32(&out, l.rate);
    Put32(&out, static_cast<uint32_t>(avg));
    Put16(&out, static_cast<uint32_t>(blockAlign));
    Put16(&out, l.bits);
    PutJunk(&out, l.junkBeforeData);
    PutTag(&out, "data");
    // A declared size may differ from the bytes that follow, so tests can check clamping to the
    // file.
    Put32(&out, static_cast<uint32_t>(l.declared >= 0 ? l.declared : static_cast<int64_t>(data.size())));
    out.insert(out.end(), data.begin(), data.end());
    // The RIFF size excludes the 8 bytes of the "RIFF" tag and this size field.
    const uint32_t riffSize = static_cast<uint32_t>(out.size() - 8);
    std::memcpy(&out[4], &riffSize, 4);
    return out;
}

std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    for (int16_t s : samples) Put16(&out, static_cast<uint16_t>(s));
    return out;
}

std::vector<uint8_t> Ramp16(int frames) {
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i) samples.push_back(static_cast<int16_t>(i + 1));
    return Pcm16(samples);
}

SoundTest::SoundTest() {
    // The return value is ignored, so a folder left by an earlier fixture does no harm.
    mkdir((dir_ / "SOUND").c_str(), 0777);
    PublishClock(&clock_);
    timer_.Init(60);
}

SoundTest::~SoundTest() {
    PublishSoundManager(nullptr);
    PublishClock(nullptr);
}

// `soundId` indexes the path table directly and must be a valid id.
std::string SoundTest::SoundFile(int soundId) const { return ResolveGamePath(SoundPathTable()[soundId]); }

void SoundTest::WriteSound(int soundId, const std::vector<uint8_t>& bytes) { WriteFileBytes(SoundFile(soundId), bytes); }

uint32_t SoundTest::Frame(SoundManager* manager) {
    while (timer_.ShouldWait()) clock_.SleepMs(1);
    manager->Update();
    timer_.EndFrame();
    return timer_.FrameCount();
}
