// The keys that act once per press, and game controllers, in whole game runs.
#include <gmock/gmock.h>

#include "game/platform/dx7.h"
#include "game/platform/tests/virtual_pad.h"
#include "game/run/game_state.h"
#include "game/run/tests/game_run_fixture.h"
#include "levelfile/level.h"
#include "runtime/convert.h"

namespace zvtest {
namespace {

namespace GS = GameState;
using ::testing::Contains;
using ::testing::Not;

// Five minutes on the clock, the player on a start gate at (5, 5) of an open floor.
levelfile::Level OpenLevel() {
    levelfile::Level level;
    level.levelName = "Open";
    level.levelCreator = "Harness";
    level.graphicsSet = kGraphicsSet;
    level.timeLimitMinutes = 5;
    level.floor[levelfile::CellIndex(5, 5)] = 38;
    return level;
}

class CommandKeys : public GameRunTest {
  protected:
    void SetUp() override {
        GameRunTest::SetUp();
        WriteLevel(1, OpenLevel());
    }
    // Records whether a level was ever in play.
    void WatchPlay() {
        Watch([this] { played_ = played_ || GS::LevelInPlay == rt::kTrue; });
    }
    bool played_ = false;
};

TEST_F(CommandKeys, EscapeOnTheTitleEndsTheRun) {
    WatchPlay();
    SkipIntro().WaitForTitle().PressEscape();
    Run();
    EXPECT_FALSE(played_);
    EXPECT_THAT(Log(), Contains("    Info: Game Loop Finished"));
    EXPECT_THAT(Log(), Not(Contains("Loading Level...")));
}

TEST_F(CommandKeys, EscapeHeldFromTheIntroIsNoPressOnTheTitle) {
    WatchPlay();
    When(
        "hold Escape", [] { return true; }, [] { dx7::SetKeyDown(dx7::DIK_ESCAPE, true); });
    SkipIntro().WaitForTitle().Wait(500);
    When(
        "still on the title", [] { return true; },
        [] {
            EXPECT_EQ(GS::GameRunning, rt::kTrue);
            dx7::SetKeyDown(dx7::DIK_ESCAPE, false);
        });
    Wait(100).PressEscape();
    Run();
    EXPECT_FALSE(played_);
}

TEST_F(CommandKeys, AGameControllerPlaysAWholeRun) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    int16_t startX = -1;
    auto press = [&](SDL_GameControllerButton b, int ms) {
        When(
            "press button " + std::to_string(b), [] { return true; },
            [&pad, b] { pad.Button(b, true); });
        Wait(ms);
        When(
            "release button " + std::to_string(b), [] { return true; },
            [&pad, b] { pad.Button(b, false); });
    };
    SkipIntro().WaitForTitle();
    press(SDL_CONTROLLER_BUTTON_A, 100);  // the click
    When(
        "the level is in play", [] { return GS::LevelInPlay == rt::kTrue; },
        [&] { startX = GS::PlayerX; });
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1000);
    When(
        "walked right", [] { return true; },
        [&] {
            EXPECT_GT(GS::PlayerX, startX);
            startX = GS::PlayerX;
        });
    When(
        "push the stick up and left", [] { return true; },
        [&pad] {
            pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32000);
            pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32000);
        });
    Wait(300);
    When(
        "walked up and left", [] { return true; },
        [&] {
            pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
            pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
            EXPECT_LT(GS::PlayerX, startX);
            EXPECT_LT(GS::PlayerY, 5);
        });
    press(SDL_CONTROLLER_BUTTON_X, 100);
    When(
        "the info window shows", [] { return true; }, [] { EXPECT_EQ(GS::ShowInfo, rt::kTrue); });
    When(
        "press Back", [] { return true; },
        [&pad] { pad.Button(SDL_CONTROLLER_BUTTON_BACK, true); });
    When(
        "the loop ends on Back", [] { return GS::GameRunning != rt::kTrue; },
        [&pad] { pad.Button(SDL_CONTROLLER_BUTTON_BACK, false); });
    Run();
    EXPECT_EQ(GS::GameRunning, rt::kFalse);
    EXPECT_THAT(Log(), Contains("    Info: Game Loop Finished"));
}

}  // namespace
}  // namespace zvtest
