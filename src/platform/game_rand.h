// The game's one random stream.
//
// Every chance in the game is decided by this generator, the classic 15-bit
// linear congruential generator of the original runtime's rand():
//   state := state * 214013 + 2531011 (mod 2^32); result := (state >> 16) & 0x7FFF
// A world built from a seed code must come out the same on every machine, so
// nothing else (std::rand, <random>, the clock) may decide a game outcome.
#pragma once

#include <cstdint>

inline constexpr int kRandMax = 32767;

class GameRand {
public:
    // A fresh stream behaves as if seeded with 1, like the runtime's.
    GameRand() = default;
    explicit GameRand(uint32_t seed) : state_(seed) {}

    void Seed(uint32_t seed) { state_ = seed; }
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }
    uint32_t State() const { return state_; }
    // The state `n` draws later, as if Next() had been called n times, in
    // O(log n) steps (the affine steps of the generator composed).
    void Skip(uint64_t n) {
        uint32_t mul = 214013u, add = 2531011u;  // one step: state * mul + add
        uint32_t accMul = 1u, accAdd = 0u;       // the steps taken so far
        for (; n; n >>= 1) {
            if (n & 1) {
                accMul *= mul;
                accAdd = accAdd * mul + add;
            }
            add = add * mul + add;
            mul *= mul;
        }
        state_ = state_ * accMul + accAdd;
    }

private:
    uint32_t state_ = 1;
};

// The shared stream that rand() and srand() stood for.
extern GameRand gGameRand;

inline int Rand() { return gGameRand.Next(); }
inline void SRand(uint32_t seed) { gGameRand.Seed(seed); }
