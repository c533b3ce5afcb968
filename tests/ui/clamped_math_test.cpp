/*
 * Table-drives the clamped add and subtract helpers for signed 32-bit and unsigned 8-, 16- and
 * 32-bit targets, checking both the value left in the target and the returned change flag. Each
 * row keeps its operands as int64_t so one table can hold every width. A CLAMP_RUN lambda narrows
 * them to the target type, calls the helper and widens the result back. A second test calls the
 * same helpers directly on the LeU32, LeU16 and LeI32 field types.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ui/clamped_math.h"

namespace {

// Kept as int64_t to match the table's fields, so rows can write kIntMax - 1 or kIntMin + 1
// alongside plain numbers.
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();

// One operation on a variable of its own width, driven through int64 values.
using ClampRun = int (*)(int64_t* value, int64_t amount, int64_t bound);

// Expands to a captureless lambda, which is what lets it convert to ClampRun. The value and bound
// are narrowed to T and the amount to Amount, then the possibly changed T is widened back into *v.
// The unsigned byte and word helpers take a uint32_t amount, so amounts such as 256 or 300 reach
// them whole rather than cut to the target width.
#define CLAMP_RUN(Op, T, Amount)                                                  \
    [](int64_t* v, int64_t amount, int64_t bound) {                              \
        T x = static_cast<T>(*v);                                                \
        const int changed = Op(&x, static_cast<Amount>(amount), static_cast<T>(bound)); \
        *v = x;                                                                  \
        return changed;                                                          \
    }

// One row holds the start value, amount and bound, the value expected in the target afterwards,
// and the expected return. In every row changed is 1 exactly when stored differs from value.
struct ClampCase {
    const char* what;
    ClampRun run;
    int64_t value, amount, bound;
    int64_t stored;
    int changed;
};

const ClampRun kAddInt = CLAMP_RUN(AddClampInt, int32_t, int32_t);
const ClampRun kSubInt = CLAMP_RUN(SubClampInt, int32_t, int32_t);
const ClampRun kAddU8 = CLAMP_RUN(AddClampU8, uint8_t, uint32_t);
const ClampRun kSubU8 = CLAMP_RUN(SubClampU8, uint8_t, uint32_t);
const ClampRun kAddU16 = CLAMP_RUN(AddClampU16, uint16_t, uint32_t);
const ClampRun kSubU16 = CLAMP_RUN(SubClampU16, uint16_t, uint32_t);
const ClampRun kAddU32 = CLAMP_RUN(AddClampU32, uint32_t, uint32_t);
const ClampRun kSubU32 = CLAMP_RUN(SubClampU32, uint32_t, uint32_t);

// For Add the bound is a ceiling and for Sub a floor. A start already past the bound is pulled
// onto it even with amount 0, so 150 with ceiling 100 becomes 100. An amount moving away from the
// bound is not limited by it: -5 plus -10 under ceiling 100 gives -15, and such a move stops only
// at the int32 limit.
const ClampCase kClampCases[] = {
    {"AddInt reaches the ceiling", kAddInt, 95, 10, 100, 100, 1},
    {"AddInt at the ceiling", kAddInt, 100, 10, 100, 100, 0},
    {"AddInt inside", kAddInt, 50, 10, 100, 60, 1},
    {"AddInt zero amount inside", kAddInt, 50, 0, 100, 50, 0},
    {"AddInt above the ceiling is lowered", kAddInt, 150, 0, 100, 100, 1},
    {"AddInt negative amount has no floor", kAddInt, -5, -10, 100, -15, 1},
    {"AddInt near the int top stops at the ceiling", kAddInt, kIntMax - 1, 10, kIntMax, kIntMax, 1},
    {"AddInt negative amount stops at the int bottom", kAddInt, kIntMin + 1, -10, 0, kIntMin, 1},
    {"SubInt inside", kSubInt, 10, 5, 0, 5, 1},
    {"SubInt passes the floor", kSubInt, 3, 5, 0, 0, 1},
    {"SubInt at the floor", kSubInt, 0, 5, 0, 0, 0},
    {"SubInt zero amount inside", kSubInt, 7, 0, 0, 7, 0},
    {"SubInt below the floor is raised", kSubInt, -20, 0, -10, -10, 1},
    {"SubInt negative floor", kSubInt, -5, 10, kIntMin, -15, 1},
    {"SubInt near the int bottom stops at the floor", kSubInt, kIntMin + 1, 10, kIntMin, kIntMin, 1},
    {"SubInt negative amount stops at the int top", kSubInt, kIntMax - 1, -10, 0, kIntMax, 1},
    {"AddU8 sum past 255 does not wrap", kAddU8, 250, 10, 255, 255, 1},
    {"AddU8 sum equal to the ceiling", kAddU8, 250, 5, 255, 255, 1},
    {"AddU8 just below the ceiling", kAddU8, 250, 4, 255, 254, 1},
    {"AddU8 above the ceiling is lowered", kAddU8, 200, 0, 100, 100, 1},
    {"AddU8 at the ceiling", kAddU8, 100, 0, 100, 100, 0},
    {"AddU8 wide amount is not truncated", kAddU8, 1, 256, 255, 255, 1},
    {"SubU8 does not wrap below zero", kSubU8, 3, 5, 0, 0, 1},
    {"SubU8 inside", kSubU8, 10, 4, 5, 6, 1},
    {"SubU8 lands on the floor", kSubU8, 10, 5, 5, 5, 1},
    {"SubU8 below the floor is raised", kSubU8, 2, 0, 5, 5, 1},
    {"SubU8 zero amount inside", kSubU8, 7, 0, 0, 7, 0},
    {"SubU8 wide amount", kSubU8, 200, 300, 0, 0, 1},
    {"AddU16 sum past 65535 does not wrap", kAddU16, 65530, 10, 65535, 65535, 1},
    {"AddU16 inside", kAddU16, 500, 5, 999, 505, 1},
    {"AddU16 at the ceiling", kAddU16, 999, 5, 999, 999, 0},
    {"SubU16 does not wrap below zero", kSubU16, 3, 5, 0, 0, 1},
    {"SubU16 inside", kSubU16, 1000, 1, 20, 999, 1},
    {"SubU16 below the floor is raised", kSubU16, 10, 0, 20, 20, 1},
    {"AddU32 gold near the cap stops at the cap", kAddU32, 0xFFFFFFF0, 0x20, 0xFFFFFFFF, 0xFFFFFFFF, 1},
    {"AddU32 at the cap", kAddU32, 0xFFFFFFFF, 1, 0xFFFFFFFF, 0xFFFFFFFF, 0},
    {"AddU32 inside", kAddU32, 100, 50, 1000, 150, 1},
    {"AddU32 above the ceiling is lowered", kAddU32, 0x90000000, 0, 0x80000000, 0x80000000, 1},
    {"SubU32 amount above the value", kSubU32, 5, 10, 0, 0, 1},
    {"SubU32 difference under the floor", kSubU32, 100, 10, 95, 95, 1},
    {"SubU32 inside", kSubU32, 100, 10, 0, 90, 1},
    {"SubU32 top values are not negative", kSubU32, 0xFFFFFFFF, 1, 0, 0xFFFFFFFE, 1},
    {"SubU32 zero amount at the floor", kSubU32, 0, 0, 0, 0, 0},
};

// All rows share one loop, so SCOPED_TRACE tags any failure with the row's text. v is reloaded
// from each row, so no row sees another's result.
TEST(ClampedMath, StoresWithinTheBoundAndReportsChange) {
    for (const ClampCase& c : kClampCases) {
        SCOPED_TRACE(c.what);
        int64_t v = c.value;
        EXPECT_EQ(c.run(&v, c.amount, c.bound), c.changed);
        EXPECT_EQ(v, c.stored);
    }
}

// 0xFFFFFF00 plus 0x1000 stops at the 0xFFFFFFFF cap. Subtracting the whole 0xFFFFFFFF then lands
// on the floor 0.
TEST(ClampedMath, WorksOnRecordFields) {
    LeU32 gold(0xFFFFFF00u);
    EXPECT_EQ(AddClampU32(&gold, 0x1000, 0xFFFFFFFF), 1);
    EXPECT_EQ(gold, 0xFFFFFFFFu);
    EXPECT_EQ(SubClampU32(&gold, 0xFFFFFFFF, 0), 1);
    EXPECT_EQ(gold, 0u);

    LeU16 hp(95);
    EXPECT_EQ(AddClampU16(&hp, 10, 100), 1);
    EXPECT_EQ(hp, 100);
    EXPECT_EQ(SubClampU16(&hp, 200, 1), 1);
    EXPECT_EQ(hp, 1);

    LeI32 timer(3);
    EXPECT_EQ(SubClampInt(&timer, 8, 0), 1);
    EXPECT_EQ(timer, 0);
    // A second subtraction with the timer already at the floor leaves it there and returns 0.
    // AddClampInt with ceiling 2 then turns 0 + 4 into 2.
    EXPECT_EQ(SubClampInt(&timer, 8, 0), 0);
    EXPECT_EQ(AddClampInt(&timer, 4, 2), 1);
    EXPECT_EQ(timer, 2);
}

}  // namespace
