#include "platform/game_rand.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct PinnedStream {
    uint32_t seed;
    std::array<int, 6> first;
    int tenThousandth;
};

// Worlds are rebuilt from seed codes, so the stream must never drift: the
// first outputs (seed 1 is the runtime's well-known default sequence) and a
// far one.
TEST(GameRand, PinnedOutputsForSeeds) {
    const PinnedStream cases[] = {
        {1, {41, 18467, 6334, 26500, 19169, 15724}, 18796},
        {0, {38, 7719, 21238, 2437, 8855, 11797}, 8097},
        {12345, {7584, 19164, 25795, 22125, 5828, 23405}, 23111},
        {4294967295u, {35, 29739, 3374, 11141, 31308, 7870}, 30167},
    };
    for (const PinnedStream& c : cases) {
        GameRand rand(c.seed);
        for (int expected : c.first) EXPECT_EQ(rand.Next(), expected) << "seed " << c.seed;
        for (int i = 6; i < 9999; ++i) rand.Next();
        EXPECT_EQ(rand.Next(), c.tenThousandth) << "seed " << c.seed;
    }
}

TEST(GameRand, SharedStreamStartsAsSeededWithOneAndReseeds) {
    GameRand fresh;
    EXPECT_EQ(fresh.Next(), 41);
    SRand(12345);
    EXPECT_EQ(Rand(), 7584);
    SRand(12345);
    EXPECT_EQ(Rand(), 7584);
    for (int i = 0; i < 1000; ++i) {
        int v = Rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kRandMax);
    }
}

// Skipping n values lands where drawing them would: the world build jumps over
// the values it discards.
TEST(GameRand, SkipMatchesDrawing) {
    for (uint32_t seed : {1u, 0u, 4294967295u}) {
        for (uint64_t n : {0ull, 1ull, 2ull, 3ull, 117ull, 1024ull, 99999ull}) {
            GameRand drawn(seed), skipped(seed);
            for (uint64_t i = 0; i < n; ++i) drawn.Next();
            skipped.Skip(n);
            EXPECT_EQ(skipped.State(), drawn.State()) << "seed " << seed << " n " << n;
            EXPECT_EQ(skipped.Next(), drawn.Next());
        }
    }
}

}  // namespace
