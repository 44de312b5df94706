// A key pressed and let go between two input ticks acts as if held for the next tick, so a
// quick tap is never lost; taps where no tick runs (the title) do not reach the level.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/log/mod_log.h"
#include "game/platform/dx7.h"
#include "game/run/tests/game_run_fixture.h"
#include "game/state/game_state.h"
#include "levelfile/level.h"
#include "runtime/convert.h"

namespace {

namespace GS = GameState;

using zvtest::Put;

// The player starts on (2, 2); an exit to level 2 lies at (3, 2).
levelfile::Level Yard(const std::string& name) {
    levelfile::Level level;
    level.levelName = name;
    level.graphicsSet = zvtest::kGraphicsSet;
    level.timeLimitMinutes = 2;
    Put(level, 2, 2, 38);
    Put(level, 3, 2, 41, 2);
    return level;
}

class TapTest : public zvtest::GameRunTest {
  protected:
    void SetUp() override {
        GameRunTest::SetUp();
        WriteLevel(1, Yard("First"));
        WriteLevel(2, Yard("Second"));
    }
    // Presses the key just after an input tick and lets it go `ms` later, before the next.
    TapTest& TapBetweenTicks(int key, int ms) {
        auto stamp = std::make_shared<int32_t>(0);
        auto until = std::make_shared<int64_t>(0);
        When(
            "note the input tick", [] { return GS::LevelInPlay == rt::kTrue; },
            [stamp] { *stamp = GS::LoopTimers.LastInputTick; });
        When(
            "press just after the next tick",
            [stamp] { return GS::LoopTimers.LastInputTick != *stamp; },
            [this, key, ms, stamp, until] {
                *stamp = GS::LoopTimers.LastInputTick;
                *until = Clock().Now() + ms;
                dx7::SetKeyDown(key, true);
            });
        When(
            "let go", [this, until] { return Clock().Now() >= *until; },
            [key, stamp] {
                EXPECT_EQ(GS::LoopTimers.LastInputTick, *stamp) << "no tick saw the key down";
                dx7::SetKeyDown(key, false);
            });
        return *this;
    }
};

TEST_F(TapTest, AFewMillisecondsOfSpaceOnAnExitTakeIt) {
    SkipIntro().ClickTitle();
    When(
        "onto the exit", [] { return GS::PlayerX == 2; },
        [] { dx7::SetKeyDown(dx7::DIK_RIGHT, true); });
    When(
        "on the exit", [] { return GS::PlayerX == 3; },
        [] { dx7::SetKeyDown(dx7::DIK_RIGHT, false); });
    Wait(200);
    TapBetweenTicks(dx7::DIK_SPACE, 3);
    When(
        "the next level", [] { return GS::LevelName == "Second"; }, [] {});
    PressEscape();
    Run(60 * 1000);
    EXPECT_EQ(GS::LevelName, "Second");
    EXPECT_THAT(Log(), testing::Contains("LEVEL CHANGE: the value under the character is: 2"));
}

TEST_F(TapTest, EachTickKeyActsOnceOnATap) {
    struct Case {
        int key;
        std::function<bool()> acted;
    };
    const Case cases[] = {
        {dx7::DIK_RIGHT, [] { return GS::PlayerX == 3; }},
        {dx7::DIK_TAB, [] { return GS::ShowInfo == rt::kTrue; }},
        {dx7::DIK_RETURN, [] { return GS::ShowTimer == rt::kTrue; }},
        {dx7::DIK_ESCAPE, [] { return GS::GameRunning != rt::kTrue; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key));
        auto acted = std::make_shared<bool>(false);
        SkipIntro().ClickTitle();
        When(
            "nothing shown", [] { return GS::ShowInfo != rt::kTrue; }, [] {});
        TapBetweenTicks(c.key, 4);
        Watch([acted, c] { *acted = *acted || c.acted(); });
        if (c.key != dx7::DIK_ESCAPE) Wait(300).PressEscape();  // Escape ends the run itself
        Run(60 * 1000);
        EXPECT_TRUE(*acted);
        if (c.key == dx7::DIK_RIGHT) {
            EXPECT_EQ(GS::PlayerX, 3);  // one tick's step, no more
        }
    }
}

TEST_F(TapTest, AnArrowTappedOnTheTitleDoesNotWalkInTheLevel) {
    SkipIntro().WaitForTitle();
    When(
        "tap right on the title", [] { return true; },
        [] {
            dx7::SetKeyDown(dx7::DIK_RIGHT, true);
            dx7::SetKeyDown(dx7::DIK_RIGHT, false);
        });
    Wait(150);
    ClickTitle();
    Wait(300);
    PressEscape();
    Run(60 * 1000);
    EXPECT_EQ(GS::PlayerX, 2);
}

}  // namespace
