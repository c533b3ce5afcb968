/*
 * Keeps the list of sound channels, each streaming one WAV file through a ring that Mix reads on
 * the device thread and Update services on the game thread. StartSound only records a channel. The
 * next Update opens its file and fills the first half in StartChannel; later Updates refill
 * whichever half playback has left (Service) and drop finished channels. The channel list and the
 * fields Mix uses change only under the mixer lock, while file reads go into a staging buffer
 * outside it. Without a device, AdvanceVirtual moves the play positions from elapsed game time in
 * place of Mix.
 */
#include "platform/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/audio_streams.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/sound_tables.h"

namespace {

// Hundredths of a decibel at and below which GainFromVolume gives exactly 0; ApplyVolume puts
// muted channels here.
constexpr int kSilentVolume = -10000;
// Without a device the play positions follow the game clock. A stall longer
// than this (loading, a debugger) is not made up for: the rings are serviced
// once per update, so jumping a whole half would skip a refill.
constexpr uint32_t kMaxVirtualStepMs = 250;

// Reads a host-order int32 from a byte pointer with no alignment needed, matching how the info
// table is written.
int32_t ReadInt32(const uint8_t* at) {
    int32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// The callback handed to the output in Init; `user` is the SoundManager passed to Start.
void MixCallback(void* user, int16_t* frames, int frameCount) {
    static_cast<SoundManager*>(user)->Mix(frames, frameCount);
}

}  // namespace

// One pending or started sound. Mix also reads or writes playing, fired, position, step, gainQ16
// and the ring contents, so those change only under the lock; the other fields belong to the game
// thread.
struct SoundManager::Channel {
    int handle = 0;
    int key = -1;
    uint8_t soundClass = 0;  // 1 effects (key -1), 0 music
    int volume = 0;
    int mute = 0;
    int started = 0;
    int soundId = 0;
    int finished = 0;
    // Refills made after all data was streamed; OneShotFill marks the sound finished at the
    // second.
    int silentRefills = 0;
    WavReader reader;

    // The stream: a ring of two halves of one second each, in the file's format.
    std::vector<uint8_t> ring;
    // One half's worth of bytes, read from the file without the lock and then copied into the ring
    // under it.
    std::vector<uint8_t> staging;
    // Both set in StartChannel from avgBytesPerSec and samplesPerSec, so a half is one second of
    // audio.
    uint32_t halfBytes = 0;
    uint32_t halfFrames = 0;
    // The byte value of silence: 128 for unsigned 8-bit data, 0 for signed 16-bit.
    uint8_t silence = 0;
    int blockAlign = 0;
    int channels = 0;
    int bits = 0;
    int expected = 0;  // the notification due next: 0 at the ring's start, 1 at its middle
    // For one-shot sounds, the bytes read so far; for loops, the read offset in the data, reset to
    // loopStart on each wrap.
    uint32_t bytesStreamed = 0;
    uint32_t dataSize = 0;
    bool loop = false;
    // The byte range a loop repeats, the whole data at start; LoopFill lowers loopEnd if the file
    // ends early.
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    int bufferVolume = 0;

    // Shared with the mixer, under the mixer lock.
    bool playing = false;
    bool fired[2] = {false, false};
    uint64_t position = 0;  // ring frame in 32.32 fixed point
    // Set as halfFrames << 32 / deviceRate_, so a 22,050 Hz file on a 44,100 Hz device moves
    // 0x80000000, half a ring frame, per device frame.
    uint64_t step = 0;      // ring frames per device frame, 32.32
    // Linear gain in 16.16 where 65,536 is unity; at 0 Mix skips the samples but still moves the
    // position.
    int32_t gainQ16 = 0;

    // The play position's clock when no device runs.
    uint64_t virtualMs = 0;
    uint64_t virtualFrames = 0;

    uint32_t RingFrames() const { return halfFrames * 2; }

    // Moves the play position on by whole frames, raising the notification of
    // every half start it reaches.
    void AdvanceFrames(uint64_t frames) {
        const uint64_t ringFrames = RingFrames();
        if (ringFrames == 0 || frames == 0) return;
        const uint64_t from = position >> 32;
        const uint64_t to = from + frames;
        // A step of a whole ring or more passes both half starts.
        if (frames >= ringFrames) {
            fired[0] = fired[1] = true;
        } else {
            // Crossing frame halfFrames from inside the first half raises the middle notification.
            if (from < halfFrames && to >= halfFrames) fired[1] = true;
            // Wrapping past the end raises the start notification, and the middle one too if the
            // wrapped part passes it. Example: ring 100, half 50, from 40, 70 frames: to is 110,
            // so 1 fires (40 < 50 <= 110), then 0 fires, and 10 < 50 adds nothing.
            if (to >= ringFrames) {
                fired[0] = true;
                if (to - ringFrames >= halfFrames) fired[1] = true;
            }
        }
        // Wraps the whole-frame part and keeps the 32-bit fraction untouched.
        position = ((to % ringFrames) << 32) | (position & 0xFFFFFFFFu);
    }

    // One sample of ring frame `frame`, channel `side` (0 left, 1 right), as
    // signed 16-bit.
    int32_t Sample(uint32_t frame, int side) const {
        // The byte offset is frame times blockAlign, plus one sample width for the right side of a
        // stereo file; mono files give sample 0 for both sides.
        const size_t at = static_cast<size_t>(frame) * static_cast<size_t>(blockAlign) +
                          static_cast<size_t>(channels == 2 ? side : 0) * static_cast<size_t>(bits / 8);
        // 8-bit WAV samples are unsigned around 128. This centres and scales them, so 255 gives
        // 32,512 and 0 gives -32,768.
        if (bits == 8) return (static_cast<int32_t>(ring[at]) - 128) * 256;
        // 16-bit samples are little-endian; they are assembled byte by byte and then read as
        // signed.
        return static_cast<int16_t>(static_cast<uint16_t>(ring[at] | ring[at + 1] << 8));
    }
};

SoundManager::SoundManager(AudioOutput* output) : output_(output) {}

// Stops the output only when Init started it.
SoundManager::~SoundManager() {
    if (deviceRunning_ && output_) output_->Stop();
    deviceRunning_ = false;
}

// Stops any device from an earlier Init before starting again with MixCallback. With no output or
// a failed Start it returns 0 and leaves deviceRunning_ false, so Update drives positions from the
// game clock.
int SoundManager::Init() {
    musicMute = effectMute = 0;
    musicVolume = effectVolume = 0;
    if (deviceRunning_ && output_) output_->Stop();
    deviceRunning_ = false;
    if (!output_ || !output_->Start(&MixCallback, this)) return 0;
    Lock();
    // A non-positive reported rate falls back to 44,100 so the division for step is never by zero.
    // The rate is set under the lock because Mix reads deviceRate_.
    deviceRate_ = output_->SampleRate() > 0 ? output_->SampleRate() : 44100;
    deviceRunning_ = true;
    Unlock();
    return 1;
}

// Stores the pointers only; StartChannel reads them later, and while either is null every channel
// finishes as soon as it starts.
void SoundManager::SetWaveTables(const char* const* paths, const uint8_t* infos) {
    paths_ = paths;
    infos_ = infos;
}

// With no output there is no mixer thread, and locking does nothing.
void SoundManager::Lock() const {
    if (output_) output_->LockMixer();
}

void SoundManager::Unlock() const {
    if (output_) output_->UnlockMixer();
}

// Linear search; null when no channel has the handle.
SoundManager::Channel* SoundManager::Find(int handle) const {
    for (const auto& channel : channels_)
        if (channel->handle == handle) return channel.get();
    return nullptr;
}

// The channel is moved out and erased under the lock, so Mix never walks a half-changed list. It
// is destroyed after Unlock, when `gone` leaves scope, so freeing its ring and reader happens
// outside the lock.
void SoundManager::RemoveAt(size_t index) {
    std::unique_ptr<Channel> gone;
    Lock();
    gone = std::move(channels_[index]);
    channels_.erase(channels_.begin() + static_cast<std::ptrdiff_t>(index));
    Unlock();
}

// For a key other than -1 only the first channel with that key is looked at. With the same sound
// id it keeps playing and its handle is returned without recording anything; otherwise it is
// removed before the new channel is recorded.
int SoundManager::StartSound(int soundId, int* handle, int key) {
    if (soundId < 0 || soundId >= kSoundCount) return 0;
    if (key != -1) {
        for (size_t i = 0; i < channels_.size(); ++i) {
            if (channels_[i]->key != key) continue;
            if (channels_[i]->soundId == soundId) {
                // The key's sound goes on from where it is.
                if (handle) *handle = channels_[i]->handle;
                return 1;
            }
            RemoveAt(i);
            break;
        }
    }
    auto channel = std::make_unique<Channel>();
    // Handles are issued in increasing order from 0 within one manager.
    channel->handle = nextHandle_++;
    channel->key = key;
    // Keyed channels take the music volume and mute, unkeyed ones the effect ones; started stays 0
    // until the next Update opens the file.
    channel->soundClass = key == -1 ? 1 : 0;
    channel->volume = channel->soundClass ? effectVolume : musicVolume;
    channel->mute = channel->soundClass ? effectMute : musicMute;
    channel->soundId = soundId;
    if (handle) *handle = channel->handle;
    Lock();
    // The push happens under the lock because Mix iterates channels_.
    channels_.push_back(std::move(channel));
    Unlock();
    return 1;
}

// An unknown handle does nothing.
void SoundManager::StopSound(int handle) {
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i]->handle == handle) {
            RemoveAt(i);
            return;
        }
    }
}

// The whole list is swapped out under the lock, and the channels are freed after Unlock when
// `gone` is destroyed.
void SoundManager::StopAll() {
    std::vector<std::unique_ptr<Channel>> gone;
    Lock();
    gone.swap(channels_);
    Unlock();
}

// An unknown handle counts as finished, so a channel that Update has already dropped still reads
// as done.
int SoundManager::IsSoundFinished(int handle) const {
    const Channel* channel = Find(handle);
    return channel ? channel->finished : 1;
}

// Only the stored volume changes here; the mixer sees the new gain after the next Update's
// ApplyVolume. The setters below work the same way.
void SoundManager::SetMusicVolume(int percent) {
    musicVolume = VolumeFromPercent(percent);
    for (auto& channel : channels_)
        if (channel->soundClass == 0) channel->volume = musicVolume;
}

void SoundManager::SetEffectVolume(int percent) {
    effectVolume = VolumeFromPercent(percent);
    for (auto& channel : channels_)
        if (channel->soundClass == 1) channel->volume = effectVolume;
}

void SoundManager::MuteMusic(int flag) {
    musicMute = flag;
    for (auto& channel : channels_)
        if (channel->soundClass == 0) channel->mute = flag;
}

void SoundManager::MuteEffects(int flag) {
    effectMute = flag;
    for (auto& channel : channels_)
        if (channel->soundClass == 1) channel->mute = flag;
}

// Mute wins over volume; otherwise the volume is clamped to -10,000..0. Example: 50 percent is
// -5,000, which gives a gain of 10^-2.5, about 0.00316, and lround(207.2) makes gainQ16 207.
void SoundManager::ApplyVolume(Channel* channel) {
    channel->bufferVolume = channel->mute ? kSilentVolume : std::clamp(channel->volume, kSilentVolume, 0);
    const int32_t gain = static_cast<int32_t>(std::lround(GainFromVolume(channel->bufferVolume) * 65536.0));
    Lock();
    channel->gainQ16 = gain;
    Unlock();
}

void SoundManager::Update() {
    const uint32_t now = NowMs();
    // Unsigned subtraction gives the right difference across a wrap of the millisecond clock; the
    // first update counts 0.
    const uint32_t elapsed = haveLastUpdate_ ? now - lastUpdateMs_ : 0;
    lastUpdateMs_ = now;
    haveLastUpdate_ = true;
    if (!deviceRunning_) AdvanceVirtual(std::min(elapsed, kMaxVirtualStepMs));

    // Positions are advanced first, then every channel gets its gain and, while playing, a refill
    // check. Finished channels are removed from the back so indices stay valid. Unstarted channels
    // open last, so a sound recorded this frame is first serviced at the next update.
    for (size_t i = 0; i < channels_.size(); ++i) {
        ApplyVolume(channels_[i].get());
        if (channels_[i]->playing) Service(channels_[i].get());
    }
    for (size_t i = channels_.size(); i-- > 0;)
        if (channels_[i]->finished) RemoveAt(i);
    for (size_t i = 0; i < channels_.size(); ++i) {
        Channel* channel = channels_[i].get();
        if (channel->started) continue;
        // A channel whose start fails is marked finished here and still gets started = 1, so the
        // next Update removes it.
        StartChannel(channel);
        ApplyVolume(channel);
        channel->started = 1;
    }
}

// Example: a 22,050 Hz channel after 16 ms targets 352 frames (352.8 truncated); after 33 ms in
// all the target is 727, so it moves 375 more.
void SoundManager::AdvanceVirtual(uint32_t elapsedMs) {
    Lock();
    for (auto& channel : channels_) {
        if (!channel->playing) continue;
        channel->virtualMs += elapsedMs;
        const uint64_t target = channel->virtualMs * channel->halfFrames / 1000;
        channel->AdvanceFrames(target - channel->virtualFrames);
        channel->virtualFrames = target;
    }
    Unlock();
}

// Takes at most one notification per call, the start one before the middle one. Example: at start
// fired[0] is set and expected is 0, with playback at frame 0, outside half 1. Half 1 is refilled
// and expected becomes 1. When playback crosses the middle, half 0 is refilled. A notification
// that does not match `expected` is consumed and ignored.
void SoundManager::Service(Channel* channel) {
    bool refill = false;
    int half = 0;
    Lock();
    // The lower notification is taken first, as a wait on both would.
    int fired = -1;
    if (channel->fired[0]) {
        channel->fired[0] = false;
        fired = 0;
    } else if (channel->fired[1]) {
        channel->fired[1] = false;
        fired = 1;
    }
    if (fired >= 0 && fired == channel->expected) {
        const uint32_t playFrame = static_cast<uint32_t>(channel->position >> 32);
        const int other = 1 - channel->expected;
        const uint32_t otherStart = static_cast<uint32_t>(other) * channel->halfFrames;
        // Refill the half just played, never the one being played.
        if (playFrame < otherStart || playFrame >= otherStart + channel->halfFrames) {
            channel->expected = other;
            refill = true;
            half = other;
        }
    }
    Unlock();
    if (!refill) return;
    // The file is read without the lock, so the mixer never waits on a disk.
    FillStaging(channel);
    Lock();
    // The copy into the ring is under the lock because Mix reads the ring.
    std::memcpy(channel->ring.data() + static_cast<size_t>(half) * channel->halfBytes, channel->staging.data(),
                channel->halfBytes);
    Unlock();
}

void SoundManager::StartChannel(Channel* channel) {
    const char* path = nullptr;
    int loopFlag = 0;
    if (paths_ && infos_) {
        // Each info row gives a path index and a loop flag; an index outside 0..kSoundCount-1
        // leaves path null.
        const uint8_t* row = infos_ + static_cast<size_t>(channel->soundId) * kSoundInfoRowSize;
        const int32_t pathIndex = ReadInt32(row + kSoundInfoPathIndex);
        loopFlag = ReadInt32(row + kSoundInfoLoopFlag);
        if (pathIndex >= 0 && pathIndex < kSoundCount) path = paths_[pathIndex];
    }
    // A sound that cannot play is finished at once, so that nobody waiting
    // for it waits forever; the next update drops it.
    if (!path || !channel->reader.Open(path) || !IsPlayableWaveFormat(channel->reader.Format())) {
        channel->finished = 1;
        return;
    }
    const WaveFormat& format = channel->reader.Format();
    channel->halfBytes = format.avgBytesPerSec;
    channel->halfFrames = format.samplesPerSec;
    channel->blockAlign = format.blockAlign;
    channel->channels = format.channels;
    channel->bits = format.bitsPerSample;
    channel->silence = format.bitsPerSample == 8 ? 128 : 0;
    try {
        // An allocation failure marks the sound finished instead of throwing out of Update.
        channel->ring.assign(static_cast<size_t>(channel->halfBytes) * 2, channel->silence);
        channel->staging.assign(channel->halfBytes, channel->silence);
    } catch (const std::bad_alloc&) {
        channel->finished = 1;
        return;
    }
    channel->expected = 0;
    channel->bytesStreamed = 0;
    channel->silentRefills = 0;
    channel->dataSize = channel->reader.DataSize();
    channel->reader.Seek(0);
    // A looping sound repeats the whole data range.
    if (loopFlag != 0) {
        channel->loop = true;
        channel->loopStart = 0;
        channel->loopEnd = channel->dataSize;
    }
    // The first half is filled here, before playback starts; the second half is filled by the
    // Service call that fired[0] triggers.
    FillStaging(channel);
    std::memcpy(channel->ring.data(), channel->staging.data(), channel->halfBytes);

    Lock();
    channel->position = 0;
    // Example: a 44,100 Hz file on a 44,100 Hz device gives a step of exactly 1 << 32, one ring
    // frame per device frame.
    channel->step = (static_cast<uint64_t>(channel->halfFrames) << 32) / static_cast<uint64_t>(deviceRate_);
    channel->virtualMs = channel->virtualFrames = 0;
    // Playback starts at the ring's start, which is the notification at
    // offset 0: the second half is filled at the next update, not a whole
    // ring later.
    channel->fired[0] = true;
    channel->fired[1] = false;
    channel->playing = true;
    Unlock();
}

void SoundManager::FillStaging(Channel* channel) {
    // Pre-filling with silence means any short read leaves the rest of the half silent.
    std::fill(channel->staging.begin(), channel->staging.end(), channel->silence);
    if (channel->loop)
        LoopFill(channel);
    else
        OneShotFill(channel);
}

void SoundManager::OneShotFill(Channel* channel) {
    // The finished flag is set on the game thread, and Update removes the channel on a later call.
    if (channel->bytesStreamed >= channel->dataSize) {
        // The second silent refill comes when the last data has been heard.
        if (++channel->silentRefills >= 2) channel->finished = 1;
        return;
    }
    // Reads up to one half, or only what is left of the data.
    const uint32_t want = std::min(channel->halfBytes, channel->dataSize - channel->bytesStreamed);
    const uint32_t got = channel->reader.Read(channel->staging.data(), want);
    channel->bytesStreamed += got;
    // A file that ends early ends the sound there.
    if (got < want) channel->dataSize = channel->bytesStreamed;
}

// Fills the whole half, seeking back to loopStart whenever the read reaches loopEnd, so a loop
// shorter than a half repeats within one refill. Example: 176,400-byte half and 100,000-byte loop
// from 0: 100,000 bytes are read, the read wraps, then 76,400 more.
void SoundManager::LoopFill(Channel* channel) {
    uint32_t filled = 0;
    while (filled < channel->halfBytes) {
        if (channel->loopEnd <= channel->loopStart) {
            // Nothing left to loop over: the rest stays silent.
            std::fill(channel->staging.begin() + filled, channel->staging.end(), channel->silence);
            return;
        }
        if (channel->bytesStreamed >= channel->loopEnd) {
            channel->reader.Seek(channel->loopStart);
            channel->bytesStreamed = channel->loopStart;
        }
        const uint32_t want = std::min(channel->halfBytes - filled, channel->loopEnd - channel->bytesStreamed);
        uint32_t got = channel->reader.Read(channel->staging.data() + filled, want);
        if (got < want) {
            // The file ends before the loop end: loop over what it holds, in
            // whole frames. A read of nothing shrinks the loop, so this ends.
            got -= got % static_cast<uint32_t>(channel->blockAlign);
            channel->loopEnd = channel->bytesStreamed + got;
            // dataSize is kept no larger than the shortened loop.
            channel->dataSize = std::min(channel->dataSize, channel->loopEnd);
        }
        filled += got;
        channel->bytesStreamed += got;
    }
}

// Runs with the mixer lock held. Each channel adds into the 32-bit mix_ buffer, so overlapping
// channels sum without wrapping before the final clip. For each device frame it interpolates
// linearly between ring frames f0 and f1 (f1 wraps to 0 at the end) and scales by gainQ16. Then it
// moves the position by step and raises the half-start notifications as AdvanceFrames does.
void SoundManager::Mix(int16_t* frames, int frameCount) {
    if (frameCount <= 0) return;
    const size_t samples = static_cast<size_t>(frameCount) * 2;
    mix_.assign(samples, 0);
    for (auto& owned : channels_) {
        Channel& c = *owned;
        if (!c.playing || c.RingFrames() == 0) continue;
        const uint32_t ringFrames = c.RingFrames();
        const int64_t gain = c.gainQ16;
        for (int i = 0; i < frameCount; ++i) {
            const uint32_t f0 = static_cast<uint32_t>(c.position >> 32);
            if (gain != 0) {
                const uint32_t f1 = f0 + 1 == ringFrames ? 0 : f0 + 1;
                // Top 16 bits of the 32-bit fraction: a fraction of 0x80000000 gives 32,768,
                // halfway between a and b.
                const int64_t frac = static_cast<int64_t>((c.position & 0xFFFFFFFFu) >> 16);
                for (int side = 0; side < 2; ++side) {
                    const int64_t a = c.Sample(f0, side);
                    const int64_t b = c.Sample(f1, side);
                    const int64_t s = a + (((b - a) * frac) >> 16);
                    mix_[static_cast<size_t>(i) * 2 + static_cast<size_t>(side)] +=
                        static_cast<int32_t>((s * gain) >> 16);
                }
            }
            c.position += c.step;
            const uint64_t to = c.position >> 32;
            if (f0 < c.halfFrames && to >= c.halfFrames) c.fired[1] = true;
            if (to >= ringFrames) {
                c.position -= static_cast<uint64_t>(ringFrames) << 32;
                c.fired[0] = true;
                // After one ring is subtracted, a position that still lies past the middle raises
                // the middle notification too.
                if ((c.position >> 32) >= c.halfFrames) c.fired[1] = true;
            }
        }
    }
    // The extra audio streams are added into the same 32-bit buffer before clipping.
    MixAudioStreams(mix_.data(), frameCount, deviceRate_);
    for (size_t i = 0; i < samples; ++i) frames[i] = static_cast<int16_t>(std::clamp(mix_[i], -32768, 32767));
}

int SoundManager::ChannelCount() const { return static_cast<int>(channels_.size()); }

// Game-thread fields are copied without the lock; playing and the play frame are read under it
// because Mix writes them.
bool SoundManager::GetChannelState(int handle, SoundChannelState* out) const {
    const Channel* c = Find(handle);
    if (!c) return false;
    out->handle = c->handle;
    out->key = c->key;
    out->soundId = c->soundId;
    out->started = c->started;
    out->finished = c->finished;
    out->volume = c->volume;
    out->mute = c->mute;
    out->bufferVolume = c->bufferVolume;
    out->bytesStreamed = c->bytesStreamed;
    out->dataSize = c->dataSize;
    Lock();
    out->playing = c->playing ? 1 : 0;
    out->playFrame = static_cast<uint32_t>(c->position >> 32);
    Unlock();
    return true;
}

namespace {
// The published manager; not owned here, so nothing frees it.
SoundManager* gSoundManager = nullptr;
}

void PublishSoundManager(SoundManager* manager) { gSoundManager = manager; }
SoundManager* GetSoundManager() { return gSoundManager; }

// Stops the sounds but leaves the manager itself alive.
void ReleaseSoundManager() {
    if (gSoundManager) gSoundManager->StopAll();
    gSoundManager = nullptr;
}

// Integer arithmetic with no clamp: 75 gives -2,500, and 150 gives +5,000, which ApplyVolume
// clamps to 0.
int VolumeFromPercent(int percent) { return percent * 10000 / 100 - 10000; }

double GainFromVolume(int volume) {
    if (volume <= kSilentVolume) return 0.0;
    if (volume >= 0) return 1.0;
    // For example, -2,000 gives 0.1 and -6,000 gives 0.001.
    return std::pow(10.0, volume / 2000.0);
}

int StartSound(int soundId, int* handle, int key) {
    return gSoundManager ? gSoundManager->StartSound(soundId, handle, key) : 0;
}

void StopSound(int handle) {
    if (gSoundManager) gSoundManager->StopSound(handle);
}

void StopAllSounds() {
    if (gSoundManager) gSoundManager->StopAll();
}

int IsSoundFinished(int handle) { return gSoundManager ? gSoundManager->IsSoundFinished(handle) : 1; }

void SetMusicVolume(int percent) {
    if (gSoundManager) gSoundManager->SetMusicVolume(percent);
}

void SetEffectVolume(int percent) {
    if (gSoundManager) gSoundManager->SetEffectVolume(percent);
}

void MuteMusic(int flag) {
    if (gSoundManager) gSoundManager->MuteMusic(flag);
}

void MuteEffects(int flag) {
    if (gSoundManager) gSoundManager->MuteEffects(flag);
}

// Uses the manager passed in, not the published one.
void UpdateSound(SoundManager* manager) {
    if (manager) manager->Update();
}
