// The encyclopedia on the headless backend with the generated data: the
// portrait movie of the selected entry plays, holds its last picture, and
// plays again 120 frames after its end.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gamedata/chara.h"
#include "meta/encyclopedia.h"
#include "meta/meta_test_fixture.h"
#include "meta/system_data.h"
#include "platform/clock.h"
#include "platform/ffmpeg/ffmpeg_movie.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "support/fake_clock.h"
#include "support/headless_frames.h"
#include "ui/menu_fixture.h"
#include "worldgen/game_tables.h"

namespace {

constexpr int kMovieX = 796, kMovieY = 512, kMovieW = 200, kMovieH = 224;

TEST(EncyclopediaFrames, APortraitMoviePlaysAgain120FramesAfterItsEnd) {
    TempDir dir;
    CopiedGameRoot root(dir / "game");
    ASSERT_TRUE(root.Ready());
    FakeMenuInput keys;
    HeadlessFrames frames(dir.Path(), {}, &keys);
    ASSERT_TRUE(frames.Ready());
    std::unique_ptr<MovieDecoderFactory> movies = CreateFfmpegMovieDecoderFactory();
    frames.GetRenderer().SetMovieDecoders(movies.get());
    FakeClock clock(1000);
    PublishClock(&clock);
    LoadSystemData();
    LoadGameTables();
    // The first page of the sample encyclopedia holds monsters without a
    // portrait, and so without a movie. Record 25, a town adventurer, stands
    // on the second: seen (under its kind's picture), it is the page's
    // first entry and is selected when the page opens.
    constexpr int kRecord = 25;
    MarkZukanSeen(kRecord, gCharaTemplates[kRecord].appearance);
    constexpr int kNextPageKey = 107;

    int running = 0;
    StartEncyclopediaScreen(&running);
    ASSERT_EQ(running, 1);
    std::vector<std::vector<uint16_t>> shots;
    for (int frame = 1; frame <= 400; ++frame) {
        SetCurrentFrame(static_cast<uint32_t>(frame));
        keys.down.clear();
        if (frame == 2) keys.down.insert(kNextPageKey);
        PollInput();
        RunTaskRound();
        frames.Present();
        clock.now += 1000 / 60;
        shots.push_back(frames.PresentedFrame());
    }
    auto changed = [&](int i) { return FrameDifferences(shots[i - 1], shots[i], kMovieX, kMovieY, kMovieW, kMovieH) > 0; };
    std::vector<int> changes;
    for (int i = 1; i < static_cast<int>(shots.size()); ++i)
        if (changed(i)) changes.push_back(i);
    ASSERT_GE(changes.size(), 5u) << "the movie shows, plays and plays again";
    // The first play: a change per picture, close together; its last picture
    // stays for its own time (a quarter of a second, 15 frames) until the
    // movie ends, and 120 frames later the first picture is back.
    size_t last = 0;
    while (last + 1 < changes.size() && changes[last + 1] - changes[last] < 60) ++last;
    ASSERT_LT(last + 1, changes.size());
    const int pause = changes[last + 1] - changes[last];
    EXPECT_GE(pause, 120 + 15);
    EXPECT_LE(pause, 120 + 15 + 2);

    frames.Shutdown();
    PublishClock(nullptr);
    FreeGameTables();
}

}  // namespace
