/*
 * Checks the hand-driven test clock, the timer that reads the current clock, the random generator
 * and the run-time error type. The current clock and the random state are shared through free
 * functions, so a test that installs its own clock must take it out again, and the random tests
 * set or reseed the state before they draw.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/clock.h"
#include "runtime/error.h"
#include "runtime/random.h"

namespace {

TEST(TestClock, MovesOnlyWhenToldPlusAStepPerReading) {
    rt::TestClock clock(/*msPerReading=*/2, /*startSecondsSinceMidnight=*/100.0);
    EXPECT_EQ(clock.Milliseconds(), 2);
    EXPECT_EQ(clock.Milliseconds(), 4);
    clock.Advance(1000);
    clock.Sleep(500);
    // 2 + 2 from the two readings, then 1000 + 500. Now() and SecondsSinceMidnight() do not add
    // the step; only Milliseconds() does.
    EXPECT_EQ(clock.Now(), 1504);
    EXPECT_DOUBLE_EQ(clock.SecondsSinceMidnight(), 101.504);
    clock.SetStep(0);
    EXPECT_EQ(clock.Milliseconds(), 1504);
}

TEST(TestClock, MidnightStartsTheSecondsAgain) {
    rt::TestClock clock(0, 86399.5);
    clock.Advance(1000);
    // 86399.5 s plus 1 s is 86400.5, which wraps at 86400 to 0.5.
    EXPECT_NEAR(clock.SecondsSinceMidnight(), 0.5, 1e-9);
}

TEST(Timer, ReadsTheCurrentClockInHundredths) {
    rt::TestClock clock(0, 3600.0);
    rt::SetClock(&clock);
    clock.Advance(1239);
    // 3601.239 s is cut to 3601.23, not rounded up to 3601.24.
    EXPECT_FLOAT_EQ(rt::Timer(), 3601.23f);
    // The clock is a local variable, so it must be uninstalled before the test returns.
    rt::SetClock(nullptr);
    EXPECT_NE(&rt::CurrentClock(), &clock);
    const float now = rt::Timer();
    EXPECT_GE(now, 0.0f);
    EXPECT_LT(now, 86400.0f);
}

TEST(Random, StaysInRangeAndRepeatsFromTheSameState) {
    rt::SetRandomStateForTesting(0x50000);
    std::vector<float> first;
    for (int i = 0; i < 100; ++i) {
        const float r = rt::Rnd();
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, 1.0f);
        first.push_back(r);
    }
    rt::SetRandomStateForTesting(0x50000);
    for (float want : first)
        EXPECT_EQ(rt::Rnd(), want);
    rt::SetRandomStateForTesting(0x50000);
    rt::Randomize(12.0);
    EXPECT_NE(rt::Rnd(), first[0]);
    std::vector<int> seen(7, 0);
    // at() throws on an index outside 0 to 6, so a bad draw fails the test instead of writing past
    // the vector.
    for (int i = 0; i < 700; ++i)
        ++seen.at(static_cast<size_t>(rt::RandomBelow(7)));
    for (int count : seen)
        EXPECT_GT(count, 50);
    EXPECT_EQ(rt::RandomBelow(1), 0);
}

TEST(Random, RandomBelowReachesEveryValueEvenly) {
    rt::Randomize(7.0);
    for (int32_t n : {2, 3, 4, 8, 61}) {
        std::vector<int> counts(static_cast<size_t>(n));
        const int draws = 2000 * n;
        for (int i = 0; i < draws; ++i) {
            const int32_t k = rt::RandomBelow(n);
            ASSERT_GE(k, 0);
            ASSERT_LT(k, n);
            ++counts[static_cast<size_t>(k)];
        }
        for (int c : counts) {
            // Each value is expected 2000 times with a standard deviation below 45, so a margin of
            // 300 leaves chance failures very unlikely.
            EXPECT_GT(c, 1700) << "n = " << n;
            EXPECT_LT(c, 2300) << "n = " << n;
        }
    }
}

TEST(RuntimeError, CarriesTheNumberAndItsStandardDescription) {
    const rt::RuntimeError e(rt::kFileNotFound);
    EXPECT_EQ(e.Number(), 53);
    EXPECT_EQ(e.Description(), "File not found");
    EXPECT_STREQ(e.what(), "File not found");
    EXPECT_EQ(rt::RuntimeError(12345).Description(), "Application-defined or object-defined error");
    EXPECT_EQ(rt::RuntimeError(0x88780078, "No sound driver").Number(),
              static_cast<int32_t>(0x88780078));
}

}  // namespace
