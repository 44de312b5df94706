// A replay played through the rules' one input tick: it finishes with the points and clock
// its run had, or is told why not; and a route of keys becomes a replay whose teleports land
// where the route needs them.
#include <gtest/gtest.h>

#include "levelfile/level.h"
#include "replay/replay_play.h"

namespace {

using replay::Keys;
using replay::Replay;

void Put(levelfile::Level& level, int x, int y, int code, int value = 0) {
    level.floor[levelfile::CellIndex(x, y)] = static_cast<uint8_t>(code);
    level.value[levelfile::CellIndex(x, y)] = static_cast<uint8_t>(value);
}

// Start (1,1), fruit worth 10 at (2,1), a pad at (3,1) whose partner is (10,10), and the
// exit to level 7 at (11,10); half a minute on the clock.
levelfile::Level Level() {
    levelfile::Level lv;
    lv.timeLimitSeconds = 30;
    Put(lv, 1, 1, 38);
    Put(lv, 2, 1, 17);
    Put(lv, 3, 1, 62);
    Put(lv, 10, 10, 62);
    Put(lv, 11, 10, 41, 7);
    return lv;
}

const Keys kRight{.right = true}, kSpace{.space = true};

TEST(ReplayPlay, ARouteBecomesAReplayThatFinishesWithItsPointsAndClock) {
    const levelfile::Level lv = Level();
    const Replay r =
        replay::FromRoute(lv, replay::LevelHash("x"), {kRight, kRight, kSpace, kRight, kSpace});
    EXPECT_EQ(r.startX, 1);
    EXPECT_EQ(r.startY, 1);
    ASSERT_EQ(r.ticks.size(), 5u);
    EXPECT_EQ(r.ticks[2].teleport, 10 + 40 * 10) << "the partner, not the pad itself";
    const replay::Played p = replay::Play(lv, replay::Read(replay::Write(r)));
    EXPECT_TRUE(p.finished) << p.reason;
    EXPECT_EQ(p.points, 10);
    EXPECT_EQ(p.exitLevel, 7);
    EXPECT_EQ(p.secondsLeft, 30) << "5 ticks are 335 ms: the clock has not stepped yet";

    // Long enough for the clock: 15 ticks (1005 ms) wait first, the first step at 1000 ms.
    Replay slow = r;
    slow.ticks.insert(slow.ticks.begin(), 15, replay::Tick{});
    EXPECT_EQ(replay::Play(lv, slow).secondsLeft, 29);
    slow.clockPhaseMs = 1340;  // the clock's first step after the exit's tick (1340 ms)
    EXPECT_EQ(replay::Play(lv, slow).secondsLeft, 30);
}

TEST(ReplayPlay, SaysWhyAReplayDoesNotFinish) {
    const levelfile::Level lv = Level();
    const Replay good = replay::FromRoute(lv, "", {kRight, kRight, kSpace, kRight, kSpace});
    auto with = [&](auto change) {
        Replay r = good;
        change(r);
        return r;
    };
    levelfile::Level tight = lv;
    tight.timeLimitSeconds = 1;
    const struct {
        const char* what;
        levelfile::Level level;
        Replay replay;
        std::string reason;
    } cases[] = {
        {"cut before the exit", lv, with([](Replay& r) { r.ticks.pop_back(); }),
         "the keys end after 4 ticks without taking an exit"},
        {"goes on after the exit", lv, with([](Replay& r) { r.ticks.push_back({}); }),
         "tick 5: it takes an exit before its last tick (6)"},
        {"a landing on no pad", lv, with([](Replay& r) { r.ticks[2].teleport = 5; }),
         "tick 3: a teleport cannot land on (5,0)"},
        {"a landing not said", lv, with([](Replay& r) { r.ticks[2].teleport.reset(); }),
         "tick 3: a teleport, but the replay does not say where it lands"},
        {"a landing where none happened", lv, with([](Replay& r) { r.ticks[0].teleport = 3; }),
         "tick 1: the replay has a teleport land where none happened"},
        {"another start", lv, with([](Replay& r) { r.startX = 2; }),
         "it starts at (2,1), not on the level's start gate (1,1)"},
        {"out of time", tight,
         with([](Replay& r) { r.ticks.insert(r.ticks.begin(), 40, replay::Tick{}); }),
         "tick 30: out of time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const replay::Played p = replay::Play(c.level, c.replay);
        EXPECT_FALSE(p.finished);
        EXPECT_EQ(p.reason, c.reason);
    }
}

TEST(ReplayPlay, ARouteThatCannotFinishIsRefused) {
    const levelfile::Level lv = Level();
    EXPECT_THROW(replay::FromRoute(lv, "", {kRight}), replay::ReplayError);
    EXPECT_THROW(replay::FromRoute(levelfile::Level{}, "", {kSpace}), replay::ReplayError)
        << "no start gate";
}

}  // namespace
