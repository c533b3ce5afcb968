// Movie layers: an AVI file shown frame by frame inside a display element,
// advanced by the millisecond clock so that playback speed does not depend
// on the game's frame rate.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/clock.h"
#include "platform/movie_player.h"
#include "platform/path_resolver.h"
#include "platform/renderer.h"

// ---------------------------------------------------------------- sound

MovieSound::~MovieSound() { DetachAudioStream(this); }

// Game thread. running_ and speed_ are set under the mutex because ReadAudio reads them on the
// mixer thread. Attaching happens outside the lock and only once, since attached_ is never
// cleared; stopping only silences the stream, and the destructor detaches it.
void MovieSound::SetRunning(bool running, int speed) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = running;
        speed_ = speed;
    }
    if (running && !attached_) {
        AttachAudioStream(this);
        attached_ = true;
    }
}

// Game thread. The frames ReadAudio has already used (head_ stereo frames, two samples each) are
// dropped first. The queue is then topped up to the target, with the decoding itself done outside
// the lock so the mixer is not held up.
void MovieSound::Refill(MovieDecoder* decoder) {
    size_t want = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(head_ * 2));
        head_ = 0;
        // Half a second of playing time at the movie's speed.
        const size_t target = static_cast<size_t>(sourceRate_) * static_cast<size_t>(std::clamp(speed_, 100, 1000)) / 200;
        const size_t queued = queue_.size() / 2;
        if (!trackEnded_ && target > queued) want = target - queued;
    }
    if (want == 0) return;
    std::vector<int16_t> chunk(want * 2);
    // A negative or oversized result is clamped so the insert never reads past the chunk. A short
    // read marks the track ended: later Refills decode nothing until Restart, and ReadAudio may
    // then play the last sample without waiting for its neighbour.
    const int got = std::clamp(decoder->DecodeAudio(chunk.data(), static_cast<int>(want)), 0, static_cast<int>(want));
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.insert(queue_.end(), chunk.begin(), chunk.begin() + got * 2);
    if (static_cast<size_t>(got) < want) trackEnded_ = true;
}

// The queue, phase and end mark are cleared under the lock before the seek, so the mixer cannot
// play samples from the old position. Refill then refills from the new one.
void MovieSound::Restart(MovieDecoder* decoder, int frame) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.clear();
        head_ = 0;
        phase_ = 0.0;
        trackEnded_ = false;
    }
    decoder->SeekAudio(frame);
    Refill(decoder);
}

// Mixer thread. It returns the number of output frames written, which is fewer than frameCount
// when the queue runs dry. It returns 0 while stopped or given a zero rate, speed or count.
int MovieSound::ReadAudio(int16_t* frames, int frameCount, int sampleRate) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_ || speed_ <= 0 || sampleRate <= 0 || frameCount <= 0) return 0;
    // Linear interpolation through the track at its rate times the speed.
    const double step = static_cast<double>(sourceRate_) * speed_ / 100.0 / sampleRate;
    const size_t queued = queue_.size() / 2 - head_;
    const int16_t* q = queue_.data() + head_ * 2;
    int n = 0;
    for (; n < frameCount; ++n) {
        const size_t i = static_cast<size_t>(phase_);
        // Interpolation needs frame i + 1. Only after the track has ended is the last frame played
        // alone, with b falling back to a.
        if (i >= queued || (i + 1 >= queued && !trackEnded_)) break;  // wait for the next sample
        const double f = phase_ - static_cast<double>(i);
        for (int c = 0; c < 2; ++c) {
            const double a = q[i * 2 + c];
            const double b = i + 1 < queued ? q[(i + 1) * 2 + c] : a;
            frames[n * 2 + c] = static_cast<int16_t>(std::lround(a + (b - a) * f));
        }
        phase_ += step;
    }
    // Whole frames passed move head_ on, and the fraction stays in phase_. The queue itself is
    // compacted by the next Refill.
    const size_t used = std::min(static_cast<size_t>(phase_), queued);
    head_ += used;
    phase_ -= static_cast<double>(used);
    return n;
}

// ---------------------------------------------------------------- players

std::string MovieSoundCopyPath(const std::string& path) {
    // Example: "GRAPHIC\MOVE\pro_0.avi" gives "GRAPHIC\MOVE_m\pro_0.avi". A bare "pro_0.avi" gives
    // "_m\pro_0.avi". Separators repeated before the name are trimmed from the folder part, and
    // only the last one is kept.
    const size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return "_m\\" + path;
    std::string directory = path.substr(0, slash);
    while (!directory.empty() && (directory.back() == '\\' || directory.back() == '/')) directory.pop_back();
    return directory + "_m" + path[slash] + path.substr(slash + 1);
}

namespace {

// The "_m" copy is opened with sound first. Only when that open fails is the path itself opened,
// without sound. Once the copy has opened, a zero frame count or a failed surface does not fall
// back to the plain file. A MovieSound is made only when the opened copy really has a sound track.
// On false, the decoder may still be set.
bool OpenPlayer(MoviePlayer* player, const std::string& path, MovieDecoderFactory* factory) {
    if (!factory) return false;
    player->decoder = factory->CreateDecoder();
    MovieDecoder* d = player->decoder.get();
    if (!d) return false;
    if (d->Open(ResolveGamePath(MovieSoundCopyPath(path)), true))
        player->withSound = true;
    else if (!d->Open(ResolveGamePath(path), false))
        return false;
    if (d->FrameCount() <= 0 || !player->surface.Create(d->Width(), d->Height())) return false;
    player->frameCount = d->FrameCount();
    player->rate = d->Rate();
    player->scale = d->Scale();
    if (player->withSound && d->HasAudio()) player->sound = std::make_unique<MovieSound>(d->AudioSampleRate());
    player->opened = true;
    return true;
}

// One step of the clock: the frame the movie should show now.
void AdvanceMovie(MovieLayer& m, MoviePlayer& p, uint32_t now) {
    // Frames = elapsed ms x rate / scale x speed % / 1000, in exact integers
    // (wide enough for any header). A rate, scale or speed of 0 stands still
    // rather than dividing by zero.
    using Wide = unsigned __int128;
    // Example: rate 15, scale 1, speed 100 and 250 ms elapsed give num 250 * 1500 = 375000 and den
    // 100000, so 3 frames. The remainder 75000 / 1500 = 50 ms is carried. The first step after a
    // start (no stamp) always advances exactly one frame. The advance is capped at frameCount so
    // that it fits an int.
    int advance = 0;
    if (p.rate == 0 || p.scale == 0 || m.speed <= 0) {
        m.carried = 0;
    } else if (!m.hasStamp) {
        advance = 1;
    } else {
        // The subtraction is done in uint32 so a wrap of the clock still gives the true elapsed
        // time.
        const uint64_t elapsed = static_cast<uint64_t>(static_cast<uint32_t>(now - m.lastStamp)) +
                                 static_cast<uint64_t>(std::max(m.carried, 0));
        const Wide rateTimesSpeed = static_cast<Wide>(p.rate) * static_cast<unsigned>(m.speed);
        const Wide num = static_cast<Wide>(elapsed) * rateTimesSpeed;
        const Wide den = static_cast<Wide>(p.scale) * 100000u;
        const Wide frames = num / den;
        advance = frames > static_cast<Wide>(p.frameCount) ? p.frameCount : static_cast<int>(frames);
        // The milliseconds of the unfinished frame carry over to the next step.
        const Wide carried = num % den / rateTimesSpeed;
        m.carried = carried > static_cast<Wide>(INT_MAX) ? INT_MAX : static_cast<int>(carried);
    }
    m.lastStamp = now;
    m.hasStamp = true;
    // The end frame counts frames left unplayed; -1 and 0 play to the last.
    const int limit = std::clamp(p.frameCount - std::max(m.endFrame, 0), 1, p.frameCount);
    const int64_t next = static_cast<int64_t>(p.readerFrame) + advance;
    if (next < limit) {
        m.currentFrame = static_cast<int>(next);
    } else if (m.loop) {
        m.currentFrame = 0;
        if (p.sound) p.sound->Restart(p.decoder.get(), 0);
    } else {
        m.currentFrame = limit - 1;
        m.finished = true;
    }
}

// The far edge of the draw rectangle, saturated at the int range instead of overflowing.
int ClampedEnd(int origin, int size) {
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(origin) + size, INT_MIN, INT_MAX));
}

}  // namespace

// It only records the request: the decoder is opened by OpenPendingMovies at the next compose. A
// movie opened without play counts as finished, so a scene waiting on it does not block.
void Renderer::OpenElementMovie(SpriteElement* element, int speed, const char* path, int drawWidth, int drawHeight,
                                int play, int loop, int endFrame) {
    CloseElementMovie(element);
    MovieLayer& m = element->movie;
    m.on = true;
    m.speed = speed;
    m.path = path ? path : "";
    m.drawWidth = drawWidth;
    m.drawHeight = drawHeight;
    m.playing = play != 0;
    m.finished = !m.playing;
    m.loop = loop != 0;
    m.endFrame = endFrame;
    m.pending = true;
}

// Resetting the layer drops its player pointer. The MoviePlayer itself stays in moviePlayers_
// until FreeMoviePlayers finds no layer using it, which is why the sound is stopped here first.
void Renderer::CloseElementMovie(SpriteElement* element) {
    MovieLayer& m = element->movie;
    // Silent at once; the player itself goes at the next compose.
    if (m.player && m.player->sound) m.player->sound->SetRunning(false, 0);
    m = MovieLayer{};
}

// currentFrame is recorded even while the open is pending, so OpenPendingMovies can apply it then.
void Renderer::SeekElementMovie(SpriteElement* element, int frame) {
    MovieLayer& m = element->movie;
    m.currentFrame = frame;
    MoviePlayer* p = m.player;
    if (!p || !p->opened) return;
    p->readerFrame = std::clamp(frame, 0, p->frameCount - 1);
    if (p->sound) p->sound->Restart(p->decoder.get(), p->readerFrame);
}

// 0 while the open is pending or has failed.
int Renderer::ElementMovieFrameCount(const SpriteElement* element) const {
    const MoviePlayer* p = element->movie.player;
    return element->movie.on && p && p->opened ? p->frameCount : 0;
}

void Renderer::SetElementMoviePosition(SpriteElement* element, int x, int y) {
    element->movie.x = x;
    element->movie.y = y;
}

void Renderer::PlayElementMovie(SpriteElement* element, int loop) {
    MovieLayer& m = element->movie;
    m.loop = loop != 0;
    m.playing = true;
    m.finished = false;
}

void Renderer::StopElementMovie(SpriteElement* element) { element->movie.playing = false; }

void Renderer::SetElementMovieEndFrame(SpriteElement* element, int frame) { element->movie.endFrame = frame; }

int Renderer::IsElementMovieFinished(const SpriteElement* element) const {
    return !element->movie.on || element->movie.finished ? 1 : 0;
}

// A player that failed to open is still stored and pointed to, with opened false. DrawMovieLayer
// then marks the layer finished again whenever it is played after the failure.
void Renderer::OpenPendingMovies() {
    for (ListNode* n = elements_.head; n; n = n->next) {
        MovieLayer& m = static_cast<SpriteElement*>(n->payload)->movie;
        if (!m.on || !m.pending) continue;
        m.pending = false;
        auto player = std::make_unique<MoviePlayer>();
        // Scenes wait for their movies to finish: one that cannot be shown
        // is finished at once, never awaited.
        if (!OpenPlayer(player.get(), m.path, movies_)) {
            player->decoder.reset();
            m.finished = true;
        } else {
            // A seek made before the open holds for pictures and sound alike.
            player->readerFrame = std::clamp(m.currentFrame, 0, player->frameCount - 1);
            if (player->sound) player->sound->Restart(player->decoder.get(), player->readerFrame);
        }
        m.player = player.get();
        moviePlayers_.push_back(std::move(player));
    }
    FreeMoviePlayers();
}

// It keeps only the players that a layer still switched on points to. It frees the ones whose
// layer was closed or reopened, and the search is linear per player.
void Renderer::FreeMoviePlayers() {
    std::vector<const MoviePlayer*> used;
    for (ListNode* n = elements_.head; n; n = n->next) {
        const MovieLayer& m = static_cast<SpriteElement*>(n->payload)->movie;
        if (m.on && m.player) used.push_back(m.player);
    }
    std::erase_if(moviePlayers_, [&](const std::unique_ptr<MoviePlayer>& p) {
        return std::find(used.begin(), used.end(), p.get()) == used.end();
    });
}

void Renderer::DrawMovieLayer(SpriteElement* element) {
    MovieLayer& m = element->movie;
    if (!m.on || m.pending) return;
    MoviePlayer* p = m.player;
    if (!p || !p->opened) {
        if (m.playing) m.finished = true;  // played again after a failed open
        return;
    }
    if (m.playing) {
        AdvanceMovie(m, *p, NowMs());
    } else {
        // While stopped, the stamp is cleared so that resuming does not jump by the paused time.
        m.hasStamp = false;
        m.carried = 0;
    }
    // An out-of-range currentFrame, such as a seek past the end, leaves readerFrame at its clamped
    // value.
    if (m.currentFrame >= 0 && m.currentFrame < p->frameCount) p->readerFrame = m.currentFrame;
    // A frame is decoded only when it differs from the one in the surface. When decoding fails,
    // the old picture stays and the frame is tried again on the next draw.
    if (p->readerFrame != p->shownFrame &&
        p->decoder->DecodeFrame(p->readerFrame, p->surface.Pixels(), p->surface.Pitch()))
        p->shownFrame = p->readerFrame;
    if (p->sound) {
        const bool run = m.playing && m.speed > 0;
        p->sound->SetRunning(run, m.speed);
        if (run) p->sound->Refill(p->decoder.get());
    }
    if (p->shownFrame < 0) return;  // no picture yet
    const Surface& s = p->surface;
    // When both draw sizes are nonzero, the picture is stretched to them; otherwise it is drawn at
    // its own size.
    if (m.drawWidth != 0 && m.drawHeight != 0) {
        Rect dst{m.x, m.y, ClampedEnd(m.x, m.drawWidth), ClampedEnd(m.y, m.drawHeight)};
        work_.StretchBlit(s, dst, Rect{0, 0, s.Width(), s.Height()}, false, false);
    } else {
        work_.Blit(s, m.x, m.y, nullptr, false);
    }
}
