// Movie layers through a Renderer with the FFmpeg decoders, on movies
// written by the generator's AVI writer into a temporary game root, and a
// fake clock.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gendata/movie_files.h"
#include "platform/audio_streams.h"
#include "platform/clock.h"
#include "platform/ffmpeg/ffmpeg_movie.h"
#include "platform/movie_player.h"
#include "platform/platform.h"
#include "platform/renderer.h"
#include "platform/sprite.h"
#include "support/fake_clock.h"
#include "support/test_support.h"

namespace {

// Frame i is filled with FrameColour(i): channels that RGB565 keeps
// exactly, so each frame can be told from the screen.
uint32_t FrameColour(int i) { return (static_cast<uint32_t>(i * 8 & 0xF8) << 16) | ((0xFC - 4 * i) & 0xFC) << 8 | 0x80; }
uint16_t Raw(uint32_t rgb) { return Rgb565((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

AviMovie ColourMovie(int frames, int fps, bool sound, int width = 8, int height = 6) {
    AviMovie movie;
    movie.width = width;
    movie.height = height;
    movie.framesPerSecond = fps;
    movie.bitsPerPixel = 24;
    for (int i = 0; i < frames; ++i)
        movie.frames.emplace_back(static_cast<size_t>(width) * height, FrameColour(i));
    if (sound) {
        movie.audioRate = 8000;
        movie.audioChannels = 1;
        for (int s = 0; s < 8000 * frames / fps; ++s) movie.audio.push_back(static_cast<int16_t>(s % 40 < 20 ? 8000 : -8000));
    }
    return movie;
}

class MovieTest : public ::testing::Test {
protected:
    void SetUp() override {
        mkdir((dir_ / "GRAPHIC").c_str(), 0777);
        mkdir((dir_ / "GRAPHIC/MOVE").c_str(), 0777);
        mkdir((dir_ / "GRAPHIC/MOVE_m").c_str(), 0777);
        PublishClock(&clock_);
        r.SetMovieDecoders(factory_.get());
    }
    void TearDown() override { PublishClock(nullptr); }

    void Write(const std::string& folder, const std::string& name, const AviMovie& movie) {
        WriteFileBytes(dir_ / ("GRAPHIC/" + folder + "/" + name), EncodeAvi(movie));
    }

    SpriteElement* Open(const char* name, int speed = 100, int play = 1, int loop = 0, int endFrame = -1) {
        SpriteElement* e = r.CreateElement();
        r.SetElementDepth(e, 100);
        r.OpenElementMovie(e, speed, (std::string(".\\GRAPHIC\\MOVE\\") + name).c_str(), 0, 0, play, loop, endFrame);
        r.SetElementMoviePosition(e, 10, 20);
        return e;
    }

    // The frame on the screen at the movie's corner; -1 for none of them.
    int ShownFrame(int x = 10, int y = 20) const {
        for (int i = 0; i < 32; ++i)
            if (r.Work().Pixel(x, y) == Raw(FrameColour(i))) return i;
        return -1;
    }

    // Composes after `ms` more milliseconds; returns the current frame.
    int Step(SpriteElement* e, uint32_t ms) {
        clock_.now += ms;
        r.Compose();
        return e->movie.currentFrame;
    }

    TempDir dir_;
    ScopedGameRoot root_{dir_.Path()};
    FakeClock clock_{1000};
    std::unique_ptr<MovieDecoderFactory> factory_ = CreateFfmpegMovieDecoderFactory();
    Renderer r{nullptr};
};

int32_t MixedPeak(int frames = 256) {
    std::vector<int32_t> mix(static_cast<size_t>(frames) * 2, 0);
    MixAudioStreams(mix.data(), frames, 44100);
    int32_t peak = 0;
    for (int32_t v : mix) peak = std::max(peak, v < 0 ? -v : v);
    return peak;
}

TEST(MovieSoundCopyPath, NamesTheSiblingFolder) {
    EXPECT_EQ(MovieSoundCopyPath(".\\GRAPHIC\\MOVE\\pro_0.avi"), ".\\GRAPHIC\\MOVE_m\\pro_0.avi");
    EXPECT_EQ(MovieSoundCopyPath("/tmp/x/MOVE/a.avi"), "/tmp/x/MOVE_m/a.avi");
    EXPECT_EQ(MovieSoundCopyPath("MOVE\\\\a.avi"), "MOVE_m\\a.avi");  // a doubled separator is dropped
    EXPECT_EQ(MovieSoundCopyPath("a.avi"), "_m\\a.avi");
}

TEST_F(MovieTest, TheCopyWithSoundComesFirstThenThePlainFile) {
    struct Case {
        const char* name;
        bool inSoundFolder;   // a 12-frame copy with sound in MOVE_m
        bool damagedCopy;     // that copy is not a movie
        bool inPlainFolder;   // an 8-frame file in MOVE
        int frameCount;       // 0: neither opens
        bool sound;
    };
    const Case cases[] = {
        {"both.avi", true, false, true, 12, true},
        {"soundonly.avi", true, false, false, 12, true},
        {"plainonly.avi", false, false, true, 8, false},
        {"damaged.avi", true, true, true, 8, false},
        {"neither.avi", false, false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.inSoundFolder) {
            if (c.damagedCopy)
                WriteFileBytes(dir_ / (std::string("GRAPHIC/MOVE_m/") + c.name), {'R', 'I', 'F', 'F', 0, 0});
            else
                Write("MOVE_m", c.name, ColourMovie(12, 10, true));
        }
        if (c.inPlainFolder) Write("MOVE", c.name, ColourMovie(8, 10, false));
        SpriteElement* e = Open(c.name, 100, 1, 1);
        EXPECT_EQ(r.ElementMovieFrameCount(e), 0);  // opened at the compose
        EXPECT_EQ(r.IsElementMovieFinished(e), 0);
        r.Compose();
        EXPECT_EQ(r.ElementMovieFrameCount(e), c.frameCount);
        // Even a looping movie that cannot be opened is finished at once.
        EXPECT_EQ(r.IsElementMovieFinished(e), c.frameCount == 0 ? 1 : 0);
        EXPECT_EQ(MixedPeak() > 0, c.sound);
        EXPECT_EQ(ShownFrame(), c.frameCount == 0 ? -1 : 1);  // nothing drawn for a failed movie
        r.DestroyElement(e);
        r.Compose();
        EXPECT_EQ(r.MoviePlayerCount(), 0);
    }
}

TEST_F(MovieTest, AMovieThatCannotOpenNeverHoldsAnyoneUp) {
    // Stopped at the open, then played: finished again at the next compose.
    SpriteElement* e = Open("missing.avi", 100, 0);
    EXPECT_EQ(r.IsElementMovieFinished(e), 1);
    r.Compose();
    r.PlayElementMovie(e, 1);
    EXPECT_EQ(r.IsElementMovieFinished(e), 0);
    r.Compose();
    EXPECT_EQ(r.IsElementMovieFinished(e), 1);
    // Without decoders at all, the same.
    Write("MOVE", "there.avi", ColourMovie(4, 10, false));
    r.SetMovieDecoders(nullptr);
    SpriteElement* f = Open("there.avi");
    r.Compose();
    EXPECT_EQ(r.IsElementMovieFinished(f), 1);
    EXPECT_EQ(r.ElementMovieFrameCount(f), 0);
}

TEST_F(MovieTest, FramesFollowTheClockAtTheMoviesSpeed) {
    Write("MOVE", "m.avi", ColourMovie(10, 15, false));
    struct Tick {
        uint32_t ms;
        int frame;
        int carried;
    };
    // 15 frames per second: one frame per 66.7 ms at 100 %, per 33.3 ms at
    // 200 %; the first compose steps one frame; the rest of a frame carries.
    const std::vector<Tick> normal = {{0, 1, 0},  {66, 1, 66}, {1, 2, 0},  {200, 5, 0},
                                      {10, 5, 10}, {57, 6, 0}, {1000, 9, 0}};
    const std::vector<Tick> doubled = {{0, 1, 0}, {33, 1, 33}, {1, 2, 0}, {100, 5, 0}, {500, 9, 0}};
    for (auto [speed, steps] : {std::pair{100, normal}, std::pair{200, doubled}}) {
        SCOPED_TRACE(speed);
        SpriteElement* e = Open("m.avi", speed);
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(Step(e, steps[i].ms), steps[i].frame) << "step " << i;
            EXPECT_EQ(e->movie.carried, steps[i].carried) << "step " << i;
            EXPECT_EQ(ShownFrame(), steps[i].frame) << "step " << i;
            EXPECT_EQ(r.IsElementMovieFinished(e), i + 1 == steps.size() ? 1 : 0) << "step " << i;
        }
        r.DestroyElement(e);
    }
}

TEST_F(MovieTest, PlaybackSpeedDoesNotDependOnTheGameFrameRate) {
    Write("MOVE", "m.avi", ColourMovie(30, 15, false));
    auto frameAfterOneSecond = [&](std::vector<uint32_t> pattern) {
        SpriteElement* e = Open("m.avi");
        r.Compose();
        uint32_t spent = 0;
        for (size_t i = 0; spent < 1000; ++i) {
            uint32_t ms = std::min(pattern[i % pattern.size()], 1000 - spent);
            spent += ms;
            Step(e, ms);
        }
        int frame = e->movie.currentFrame;
        r.DestroyElement(e);
        return frame;
    };
    const int at60 = frameAfterOneSecond({16, 17, 17});
    const int at30 = frameAfterOneSecond({33, 34});
    EXPECT_NEAR(at60, 16, 1);  // the first frame plus 15 a second
    EXPECT_NEAR(at30, at60, 1);
}

TEST_F(MovieTest, SpeedZeroStandsStillInsteadOfDividingByZero) {
    Write("MOVE", "m.avi", ColourMovie(6, 10, false));
    SpriteElement* e = Open("m.avi", 0);
    for (uint32_t ms : {0u, 100u, 5000u}) {
        EXPECT_EQ(Step(e, ms), 0);
        EXPECT_EQ(e->movie.carried, 0);
        EXPECT_EQ(ShownFrame(), 0);
    }
    EXPECT_EQ(r.IsElementMovieFinished(e), 0);
}

// A decoder whose header states a rate of 0 / 0, as a damaged file may.
class ZeroScaleDecoder : public MovieDecoder {
public:
    bool Open(const std::string&, bool withSound) override { return !withSound; }
    void Close() override {}
    int Width() const override { return 2; }
    int Height() const override { return 2; }
    int FrameCount() const override { return 5; }
    uint32_t Rate() const override { return 0; }
    uint32_t Scale() const override { return 0; }
    bool DecodeFrame(int index, uint16_t* pixels, int pitch) override {
        std::fill(pixels, pixels + pitch * 2, Raw(FrameColour(index)));
        return true;
    }
    int AudioSampleRate() const override { return 0; }
    void SeekAudio(int) override {}
    int DecodeAudio(int16_t*, int) override { return 0; }
};

TEST_F(MovieTest, ScaleZeroStandsStill) {
    struct Factory : MovieDecoderFactory {
        std::unique_ptr<MovieDecoder> CreateDecoder() override { return std::make_unique<ZeroScaleDecoder>(); }
    } factory;
    r.SetMovieDecoders(&factory);
    SpriteElement* e = Open("any.avi");
    for (uint32_t ms : {0u, 100u, 5000u}) EXPECT_EQ(Step(e, ms), 0);
    EXPECT_EQ(ShownFrame(), 0);
    EXPECT_EQ(r.IsElementMovieFinished(e), 0);
}

TEST_F(MovieTest, EndFrameLeavesFramesUnplayed) {
    Write("MOVE", "m.avi", ColourMovie(6, 10, false));
    struct Case {
        int endFrame;
        int lastFrame;
    };
    // -1 and 0 play to the last frame; n stops n frames before the end; an
    // end beyond the movie still finishes (on the first frame).
    for (const Case& c : {Case{-1, 5}, Case{0, 5}, Case{1, 4}, Case{4, 1}, Case{50, 0}, Case{-7, 5}}) {
        SCOPED_TRACE(c.endFrame);
        SpriteElement* e = Open("m.avi", 100, 0, 0, -1);
        r.SetElementMovieEndFrame(e, c.endFrame);
        r.PlayElementMovie(e, 0);
        int frame = -1;
        for (int i = 0; i < 20 && !r.IsElementMovieFinished(e); ++i) frame = Step(e, 100);
        EXPECT_EQ(r.IsElementMovieFinished(e), 1);
        EXPECT_EQ(frame, c.lastFrame);
        EXPECT_EQ(ShownFrame(), c.lastFrame);
        EXPECT_EQ(Step(e, 1000), c.lastFrame);  // and stays there
        r.DestroyElement(e);
    }
}

TEST_F(MovieTest, ALoopingMovieStartsOverAndNeverFinishes) {
    Write("MOVE", "m.avi", ColourMovie(4, 10, false));
    SpriteElement* e = Open("m.avi", 100, 1, 1);
    std::vector<int> frames;
    for (int i = 0; i < 9; ++i) frames.push_back(Step(e, i == 0 ? 0 : 100));
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0, 1}));
    EXPECT_EQ(r.IsElementMovieFinished(e), 0);
}

TEST_F(MovieTest, StoppedUntilPlayedAndSeekShowsTheFrame) {
    Write("MOVE", "m.avi", ColourMovie(10, 10, false));
    SpriteElement* e = Open("m.avi", 100, 0);
    EXPECT_EQ(r.IsElementMovieFinished(e), 1);  // finished until played
    EXPECT_EQ(Step(e, 500), 0);
    EXPECT_EQ(ShownFrame(), 0);
    EXPECT_EQ(r.ElementMovieFrameCount(e), 10);

    // Forward, back (a seek), to the frame count (the last frame shows).
    for (auto [seek, shown] : {std::pair{7, 7}, std::pair{2, 2}, std::pair{10, 9}, std::pair{-3, 0}}) {
        r.SeekElementMovie(e, seek);
        Step(e, 500);
        EXPECT_EQ(ShownFrame(), shown) << seek;
    }
    // Skipping to the end the way scenes do ends a playing movie at once.
    r.PlayElementMovie(e, 0);
    EXPECT_EQ(r.IsElementMovieFinished(e), 0);
    r.SeekElementMovie(e, r.ElementMovieFrameCount(e));
    EXPECT_EQ(Step(e, 0), 9);
    EXPECT_EQ(r.IsElementMovieFinished(e), 1);
}

// A held movie keeps its picture and is not finished; played again, it goes
// on from there.
TEST_F(MovieTest, AHeldMovieStaysOnItsFrame) {
    Write("MOVE", "m.avi", ColourMovie(10, 10, false));
    SpriteElement* e = Open("m.avi");
    EXPECT_EQ(Step(e, 0), 1);
    EXPECT_EQ(Step(e, 300), 4);
    r.StopElementMovie(e);
    EXPECT_EQ(Step(e, 2000), 4);
    EXPECT_EQ(ShownFrame(), 4);
    EXPECT_EQ(r.IsElementMovieFinished(e), 0);
    r.PlayElementMovie(e, 0);
    EXPECT_EQ(Step(e, 0), 5);
    EXPECT_EQ(Step(e, 200), 7);
}

TEST_F(MovieTest, PicturesAreDrawnAtTheLayerPositionOrStretched) {
    // A 4 x 2 picture: top row red, green, blue, white; bottom row black.
    AviMovie movie;
    movie.width = 4;
    movie.height = 2;
    movie.framesPerSecond = 10;
    movie.bitsPerPixel = 24;
    movie.frames.push_back({0xF80000, 0x00FC00, 0x0000F8, 0xF8FCF8, 0, 0, 0, 0});
    Write("MOVE", "p.avi", movie);
    // The same in RGB555 frames: full channels survive exactly.
    movie.bitsPerPixel = 16;
    movie.frames[0] = {0xF80000, 0x000000, 0x0000F8, 0x000000, 0, 0, 0, 0};
    Write("MOVE", "q.avi", movie);

    SpriteElement* e = Open("p.avi", 100, 0);
    r.SetElementMoviePosition(e, 100, 50);
    r.Compose();
    const Surface& w = r.Work();
    EXPECT_EQ(w.Pixel(100, 50), Rgb565(0xF8, 0, 0));
    EXPECT_EQ(w.Pixel(101, 50), Rgb565(0, 0xFC, 0));
    EXPECT_EQ(w.Pixel(102, 50), Rgb565(0, 0, 0xF8));
    EXPECT_EQ(w.Pixel(103, 50), Rgb565(0xF8, 0xFC, 0xF8));
    EXPECT_EQ(w.Pixel(100, 51), 0);
    EXPECT_EQ(w.Pixel(104, 50), 0);  // nothing beside it

    // Stretched to 8 x 4 at (-2, 0): each pixel doubled, red off the edge.
    r.OpenElementMovie(e, 100, ".\\GRAPHIC\\MOVE\\p.avi", 8, 4, 0, 0, -1);
    r.SetElementMoviePosition(e, -2, 0);
    r.Compose();
    EXPECT_EQ(w.Pixel(0, 0), Rgb565(0, 0xFC, 0));
    EXPECT_EQ(w.Pixel(1, 1), Rgb565(0, 0xFC, 0));
    EXPECT_EQ(w.Pixel(3, 1), Rgb565(0, 0, 0xF8));
    EXPECT_EQ(w.Pixel(5, 1), Rgb565(0xF8, 0xFC, 0xF8));
    EXPECT_EQ(w.Pixel(5, 2), 0);
    EXPECT_EQ(w.Pixel(6, 0), 0);

    r.OpenElementMovie(e, 100, ".\\GRAPHIC\\MOVE\\q.avi", 0, 0, 0, 0, -1);
    r.SetElementMoviePosition(e, 0, 0);
    r.Compose();
    EXPECT_EQ(w.Pixel(0, 0), 0xF800);
    EXPECT_EQ(w.Pixel(2, 0), 0x001F);
    EXPECT_EQ(w.Pixel(0, 1), 0);
}

TEST_F(MovieTest, TheMovieLiesUnderItsElementsTextAndOverDeeperElements) {
    Write("MOVE", "m.avi", ColourMovie(2, 10, false, 40, 20));
    SpriteElement* e = Open("m.avi", 100, 0);
    r.SetElementMoviePosition(e, 0, 0);
    r.SetElementText(e, 3, "  ", 2);  // an opaque box of its own colour
    r.SetElementTextPosition(e, 0, 0);
    SpriteElement* deeper = r.CreateElement();
    r.SetElementDepth(deeper, 200);
    r.SetElementText(deeper, 3, "          ", 10);
    r.SetElementTextPosition(deeper, 0, 0);
    r.Compose();
    EXPECT_NE(r.Work().Pixel(1, 1), Raw(FrameColour(0)));  // the text on top
    EXPECT_EQ(r.Work().Pixel(39, 19), Raw(FrameColour(0)));  // the movie over the deeper text
}

TEST_F(MovieTest, DamagedFilesFailCleanlyAndNeverHang) {
    const std::vector<uint8_t> good = EncodeAvi(ColourMovie(10, 10, true));
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + std::min(n, good.size())); };
    // The data of the first chunk `id` (the picture stream's).
    auto dataOf = [&](const char* id) {
        return static_cast<size_t>(std::search(good.begin(), good.end(), id, id + 4) - good.begin()) + 8;
    };
    auto patched = [&](const char* id, size_t offset, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i) bytes[dataOf(id) + offset + i] = static_cast<uint8_t>(value >> (8 * i));
        return bytes;
    };
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> files = {
        {"empty", {}},
        {"riff header only", cut(12)},
        {"cut in the headers", cut(150)},
        {"cut in the first frame", cut(dataOf("00db") + 20)},
        {"cut in the middle", cut(good.size() / 2)},
        {"no index", cut(good.size() - 10 * 2 * 16 - 8)},  // idx1: 20 entries
        {"huge width", patched("strf", 4, 100000)},
        {"negative height", patched("strf", 8, 0x80000000u)},
        {"zero scale", patched("strh", 20, 0)},
        {"zero rate", patched("strh", 24, 0)},
        {"no frames claimed", patched("strh", 32, 0)},
        {"huge frame count", patched("strh", 32, 0x7FFFFFFF)},
        {"not a movie", std::vector<uint8_t>(4000, 0x5A)},
    };
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        WriteFileBytes(dir_ / "GRAPHIC/MOVE_m/bad.avi", bytes);
        WriteFileBytes(dir_ / "GRAPHIC/MOVE/bad.avi", bytes);
        SpriteElement* e = Open("bad.avi");
        int composes = 0;
        while (!r.IsElementMovieFinished(e) && composes < 100) {
            Step(e, 100);
            ++composes;
        }
        EXPECT_EQ(r.IsElementMovieFinished(e), 1);
        EXPECT_LE(r.ElementMovieFrameCount(e), 10);
        MixedPeak();  // whatever sound it got must be safe to read
        r.DestroyElement(e);
        r.Compose();
    }
}

TEST_F(MovieTest, SoundPlaysWhilePlayingAndStopsWithTheMovie) {
    Write("MOVE_m", "s.avi", ColourMovie(10, 10, true));
    SpriteElement* e = Open("s.avi", 100, 0);
    r.Compose();
    EXPECT_EQ(MixedPeak(), 0);  // stopped
    r.PlayElementMovie(e, 0);
    Step(e, 20);
    EXPECT_GT(MixedPeak(), 4000);
    r.CloseElementMovie(e);
    EXPECT_EQ(MixedPeak(), 0);  // silent at once, before the player goes
    r.Compose();
    EXPECT_EQ(r.MoviePlayerCount(), 0);

    // A speed of 0 is silent too; destroying the element takes its sound.
    SpriteElement* f = Open("s.avi", 0);
    Step(f, 20);
    EXPECT_EQ(MixedPeak(), 0);
    r.OpenElementMovie(f, 100, ".\\GRAPHIC\\MOVE\\s.avi", 0, 0, 1, 0, -1);
    Step(f, 20);
    EXPECT_GT(MixedPeak(), 0);
    r.DestroyElement(f);
    r.Compose();
    EXPECT_EQ(MixedPeak(), 0);
}

TEST(MovieSound, StepsThroughTheTrackAtTheMoviesSpeed) {
    // A ramp 0, 1, 2, ... at 8000 Hz read by a 16000 Hz mixer: at 100 %
    // every sample twice (interpolated half-way), at 200 % each once.
    class Ramp : public ZeroScaleDecoder {
    public:
        int DecodeAudio(int16_t* frames, int count) override {
            for (int i = 0; i < count; ++i) frames[i * 2] = frames[i * 2 + 1] = static_cast<int16_t>(next_++ * 100);
            return count;
        }
        int AudioSampleRate() const override { return 8000; }

    private:
        int next_ = 0;
    };
    for (auto [speed, expected] : {std::pair{100, std::vector<int16_t>{0, 50, 100, 150, 200}},
                                   std::pair{200, std::vector<int16_t>{0, 100, 200, 300, 400}}}) {
        Ramp ramp;
        MovieSound sound(8000);
        sound.SetRunning(true, speed);
        sound.Refill(&ramp);
        int16_t out[10];
        ASSERT_EQ(sound.ReadAudio(out, 5, 16000), 5);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i * 2], expected[static_cast<size_t>(i)]) << speed << " " << i;
    }
}

TEST_F(MovieTest, SpriteHandlesForwardToTheLayer) {
    Write("MOVE", "m.avi", ColourMovie(5, 10, false));
    SetSpriteRenderer(&r);
    Sprite* s = nullptr;
    ASSERT_EQ(CreateSprite(&s), 1);
    s->SetDepth(100);
    s->OpenMovie(100, ".\\GRAPHIC\\MOVE\\m.avi", 0, 0, 0, 0, -1);
    s->SetMoviePosition(10, 20);
    EXPECT_EQ(s->GetMovieFrame(), 0);
    r.Compose();
    EXPECT_EQ(s->GetMovieFrame(), 5);
    EXPECT_EQ(ShownFrame(), 0);
    s->SetMovieEndFrame(1);
    s->PlayMovie(0);
    EXPECT_EQ(s->IsMovieFinished(), 0);
    s->SeekMovie(s->GetMovieFrame());
    r.Compose();
    EXPECT_EQ(s->IsMovieFinished(), 1);
    EXPECT_EQ(ShownFrame(), 3);  // one frame left unplayed
    s->CloseMovie();
    EXPECT_EQ(s->IsMovieFinished(), 1);
    EXPECT_EQ(s->GetMovieFrame(), 0);
    ReleaseSpriteRenderer();
}

}  // namespace
