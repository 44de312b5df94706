// The main loop's clock steps and its time arithmetic.
#include <gtest/gtest.h>

#include <climits>

#include "game/run/mod_main.h"
#include "game/state/game_state.h"
#include "game/state/loop_timing.h"
#include "runtime/convert.h"

namespace {

// The time passed has to reach the period: with stamp 33 and period 67, tick 100 is due and 99 is
// not. Across the wrap, INT32_MIN + 10 lies 111 ticks after INT32_MAX - 100, but only 31 after
// INT32_MAX - 20.
TEST(IsDue, ComparesTickWithStampPlusPeriodWithoutOverflow) {
    struct Case {
        int32_t tick, stamp, period;
        bool due;
    };
    const Case cases[] = {
        {100, 33, 67, true},
        {99, 33, 67, false},
        {5000, 0, 67, true},
        {10, 0, 67, false},  // a fresh program: not yet
        // Near the largest tick the sum would overflow; the time passed does not.
        {INT32_MAX, INT32_MAX - 67, 67, true},
        {INT32_MAX, INT32_MAX - 66, 67, false},
        {INT32_MAX - 10, INT32_MAX - 100, 1000, false},
        // Across the tick counter's wrap to negative numbers.
        {INT32_MIN + 10, INT32_MAX - 100, 67, true},
        {INT32_MIN + 10, INT32_MAX - 20, 67, false},
        // A period of 0 or less is due at once, as the plain sum says.
        {5, 10, 0, true},
        {5, 10, -100, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModMain::IsDue(c.tick, c.stamp, c.period), c.due)
            << c.tick << " " << c.stamp << " " << c.period;
}

// The stamps are seconds since midnight, so an end below its start has passed midnight: 86400 -
// 86399 + 2 = 3. Equal stamps mean no time, not a whole day.
TEST(TimerDifference, TakesMidnightIntoAccount) {
    EXPECT_DOUBLE_EQ(ModMain::TimerDifference(100.0, 112.5), 12.5);
    EXPECT_DOUBLE_EQ(ModMain::TimerDifference(86399.0, 2.0), 3.0);
    EXPECT_DOUBLE_EQ(ModMain::TimerDifference(5.0, 5.0), 0.0);
}

class ClockSteps : public ::testing::Test {
  protected:
    // The clock lives in GameState's globals; a reset on both sides keeps one test's values out of
    // the next.
    void SetUp() override { GameState::Reset(); }
    void TearDown() override { GameState::Reset(); }
};

TEST_F(ClockSteps, CountDownShowsTheTimerForTheLast21SecondsAndRunsOut) {
    using namespace GameState;
    TimeLeftMinutes = 0;
    TimeLeftSeconds = 25;
    std::vector<int> shownAt;
    // Step 25 reaches 0:00, step 26 finds it there and sets outcome 2, and step 27 goes once past
    // the end.
    for (int step = 1; step <= 27; ++step) {
        // Cleared before each step, so shownAt holds just the steps that set it themselves.
        ShowTimer = rt::kFalse;
        ModMain::CountDownStep();
        if (ShowTimer == rt::kTrue) shownAt.push_back(step);
        if (step == 26) {
            EXPECT_EQ(GameOutcome, 2) << "one second after 0:00";
            EXPECT_EQ(TimeLeftMinutes, 0);
            EXPECT_EQ(TimeLeftSeconds, 0);
        } else if (step < 26) {
            EXPECT_EQ(GameOutcome, 0) << step;
            EXPECT_EQ(TimeLeftSeconds, 25 - step);
        }
    }
    // 0:20 (step 5) down to 0:00 (step 25); after that the clock finds 0:00 and wraps again.
    ASSERT_GE(shownAt.size(), 21u);
    EXPECT_EQ(shownAt.front(), 5);
    EXPECT_EQ(shownAt[20], 25);
}

TEST_F(ClockSteps, SecondsWrapIntoTheMinutes) {
    using namespace GameState;
    TimeLeftMinutes = 2;
    TimeLeftSeconds = 0;
    ModMain::CountDownStep();
    EXPECT_EQ(TimeLeftMinutes, 1);
    EXPECT_EQ(TimeLeftSeconds, 59);
    EXPECT_EQ(ShowTimer, rt::kFalse);
    EXPECT_EQ(GameOutcome, 0);
}

TEST_F(ClockSteps, AmbientDecayStopsAtMinus79) {
    using namespace GameState;
    AmbientRed = 90;
    AmbientGreen = -78;
    AmbientBlue = -90;
    // Red falls by one a step: 90 - 168 = -78, one short of the floor. Green reaches -79 on its
    // first step and stays; blue starts below the floor and is neither lowered nor raised to it.
    for (int i = 0; i < 168; ++i)
        ModMain::AmbientDecayStep();
    EXPECT_EQ(AmbientRed, -78);
    ModMain::AmbientDecayStep();
    EXPECT_EQ(AmbientRed, -79);  // after 169 steps
    ModMain::AmbientDecayStep();
    EXPECT_EQ(AmbientRed, -79);
    EXPECT_EQ(AmbientGreen, -79);
    EXPECT_EQ(AmbientBlue, -90);
}

TEST(GameStateInvariants, ThePlayerCellAndPixelPairMoveTogether) {
    GameState::Reset();
    GameState::SetPlayerCell(39, 29);
    EXPECT_EQ(GameState::PlayerPixelX, 39 * 16);
    EXPECT_EQ(GameState::PlayerPixelY, 29 * 16);
    // A refused move must store neither half: had (40, 0) kept its valid y, PlayerPixelY would be
    // 0 below.
    EXPECT_THROW(GameState::SetPlayerCell(40, 0), rt::RuntimeError);
    EXPECT_THROW(GameState::SetPlayerCell(0, -1), rt::RuntimeError);
    EXPECT_EQ(GameState::PlayerX, 39);  // unchanged by the refused moves
    EXPECT_EQ(GameState::PlayerPixelY, 29 * 16);
}

TEST(GameStateInvariants, GridIndexesOutsideTheLevelAreErrors) {
    GameState::Reset();
    // Cells lie row by row, 40 to a row, so the last one is index 29 * 40 + 39 = 1199.
    GameState::Floor(39, 29) = 7;
    EXPECT_EQ(GameState::Floor.Cells()[29 * 40 + 39], 7);
    try {
        // Row 30 is the first below the grid. The catch, unlike EXPECT_THROW, lets the error's
        // number be checked too.
        GameState::Value(0, 30) = 1;
        FAIL();
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number(), rt::kSubscriptRange);
    }
    GameState::Reset();
}

}  // namespace
