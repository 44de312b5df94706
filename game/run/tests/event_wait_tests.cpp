// The main loop's wait: it ends on the moment waited for, never before, and at once when a
// window event comes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>

#include "game/platform/event_wait.h"
#include "game/run/tests/game_run_fixture.h"

namespace {

using std::chrono::steady_clock;
using namespace std::chrono_literals;

TEST(WaitForEventUntil, EndsOnTheMomentOrWithAnEvent) {
    zvtest::EnsureApplication();
    QCoreApplication::processEvents();  // what the start-up left waiting
    // Moments inside a millisecond, and one already past.
    for (const std::chrono::microseconds wait : {3400us, 1900us, 250us, -1000us}) {
        const auto deadline = steady_clock::now() + wait;
        EXPECT_FALSE(ModMain::WaitForEventUntil(deadline));
        EXPECT_GE(steady_clock::now(), deadline);
    }
    // An event ends a long wait early, and the next wait is not cut short by the one before.
    QTimer::singleShot(5, [] {});
    const auto far = steady_clock::now() + 30s;
    EXPECT_TRUE(ModMain::WaitForEventUntil(far));
    EXPECT_LT(steady_clock::now(), far);
    const auto deadline = steady_clock::now() + 2ms;
    EXPECT_FALSE(ModMain::WaitForEventUntil(deadline));
    EXPECT_GE(steady_clock::now(), deadline);
}

}  // namespace
