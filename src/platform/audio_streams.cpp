/*
 * Keeps the attached sound sources in one list under one mutex, shared by the game thread that
 * attaches and detaches and the mixer that reads. MixAudioStreams holds the same lock while it
 * reads, so a detach waits for any mix in progress to finish.
 */
#include "platform/audio_streams.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

std::mutex gStreamsMutex;
std::vector<AudioStreamSource*> gStreams;

}  // namespace

void AttachAudioStream(AudioStreamSource* source) {
    std::lock_guard<std::mutex> lock(gStreamsMutex);
    // Null and an already attached source are ignored, so each source is read once per mix.
    if (source && std::find(gStreams.begin(), gStreams.end(), source) == gStreams.end()) gStreams.push_back(source);
}

void DetachAudioStream(AudioStreamSource* source) {
    std::lock_guard<std::mutex> lock(gStreamsMutex);
    gStreams.erase(std::remove(gStreams.begin(), gStreams.end(), source), gStreams.end());
}

void MixAudioStreams(int32_t* mix, int frameCount, int sampleRate) {
    std::lock_guard<std::mutex> lock(gStreamsMutex);
    if (gStreams.empty() || frameCount <= 0) return;
    std::vector<int16_t> buffer(static_cast<size_t>(frameCount) * 2);
    for (AudioStreamSource* source : gStreams) {
        // The returned count is clamped to 0..frameCount and only that many frames are added, so
        // whatever an earlier source left in the shared buffer past that point is not mixed again.
        int got = std::clamp(source->ReadAudio(buffer.data(), frameCount, sampleRate), 0, frameCount);
        for (int i = 0; i < got * 2; ++i) mix[i] += buffer[static_cast<size_t>(i)];
    }
}
