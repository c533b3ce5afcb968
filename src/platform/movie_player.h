// Movie players: what stands behind an opened movie layer.
//
// A movie is looked for first as a copy with sound in the sibling folder
// whose name ends in "_m" (".\GRAPHIC\MOVE_m\pro_0.avi" for
// ".\GRAPHIC\MOVE\pro_0.avi"), then as the path itself, pictures only. Both
// play the same way: the draw pass advances them by the millisecond clock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio_streams.h"
#include "platform/platform.h"
#include "platform/surface.h"

// A movie's sound track on its way to the mixer. The game thread decodes
// about half a second ahead into a queue; the mixer thread takes from it,
// stepping through the track's own rate at the speed of the movie.
class MovieSound : public AudioStreamSource {
public:
    explicit MovieSound(int sourceRate) : sourceRate_(sourceRate) {}
    ~MovieSound() override;
    MovieSound(const MovieSound&) = delete;
    MovieSound& operator=(const MovieSound&) = delete;

    int ReadAudio(int16_t* frames, int frameCount, int sampleRate) override;

    // Game thread. Attaches to the mixer the first time it runs; a stopped
    // sound keeps its place.
    void SetRunning(bool running, int speed);
    void Refill(MovieDecoder* decoder);
    // Drops what is queued and goes on from the time of picture `frame`.
    void Restart(MovieDecoder* decoder, int frame);

private:
    const int sourceRate_;
    bool attached_ = false;  // game thread only
    std::mutex mutex_;
    std::vector<int16_t> queue_;  // stereo frames at sourceRate_
    size_t head_ = 0;             // frames already taken
    double phase_ = 0.0;          // position between queue_[head_] and the next
    bool running_ = false;
    int speed_ = 100;
    bool trackEnded_ = false;
};

struct MoviePlayer {
    std::unique_ptr<MovieDecoder> decoder;
    bool opened = false;
    bool withSound = false;  // opened from the "_m" copy
    Surface surface;         // the picture of readerFrame once decoded
    int frameCount = 0;
    uint32_t rate = 0;       // frames per second = rate / scale
    uint32_t scale = 0;
    int readerFrame = 0;     // the frame the reader stands on
    int shownFrame = -1;     // the frame now in the surface; -1 none
    std::unique_ptr<MovieSound> sound;
};

// "dir\name.ext" -> "dir_m\name.ext", with the path's own separator.
std::string MovieSoundCopyPath(const std::string& path);
