// The keys that act once per press, and game controllers, in whole game runs.
#include <gmock/gmock.h>

#include <QApplication>
#include <QWidget>
#include <vector>

#include "game/graphics/mod_gfx.h"
#include "game/platform/dx7.h"
#include "game/platform/tests/virtual_pad.h"
#include "game/run/mod_main.h"
#include "game/run/tests/game_run_fixture.h"
#include "game/state/game_state.h"
#include "levelfile/level.h"
#include "runtime/convert.h"
#include "runtime/settings.h"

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
    // The level is written after the base SetUp, which empties the program folder.
    void SetUp() override {
        GameRunTest::SetUp();
        WriteLevel(1, OpenLevel());
    }
    // Records whether a level was ever in play.
    void WatchPlay() {
        // The flag latches, so a level that came and went before Run() returned still counts.
        Watch([this] { played_ = played_ || GS::LevelInPlay == rt::kTrue; });
    }
    bool played_ = false;
};

TEST_F(CommandKeys, EscapeOnTheTitleEndsTheRun) {
    WatchPlay();
    // Waiting for the title matters: Escape has to reach the main loop, not the intro before it.
    SkipIntro().WaitForTitle().PressEscape();
    Run();
    EXPECT_FALSE(played_);
    EXPECT_THAT(Log(), Contains("    Info: Game Loop Finished"));
    EXPECT_THAT(Log(), Not(Contains("Loading Level...")));
}

TEST_F(CommandKeys, EscapeHeldFromTheIntroIsNoPressOnTheTitle) {
    WatchPlay();
    // As the first step, with a condition that holds at once, this puts the key down before the
    // intro is skipped. It stays down until the step on the title lets it go.
    When(
        "hold Escape", [] { return true; }, [] { dx7::SetKeyDown(dx7::DIK_ESCAPE, true); });
    // Half a second on the title with the key still down gives the loop many chances to take it
    // for a new press.
    SkipIntro().WaitForTitle().Wait(500);
    When(
        "still on the title", [] { return true; },
        [] {
            EXPECT_EQ(GS::GameRunning, rt::kTrue);
            dx7::SetKeyDown(dx7::DIK_ESCAPE, false);
        });
    // The pause lets the loop read the key as up; without it, the Escape that follows could pass
    // for the same long press.
    Wait(100).PressEscape();
    Run();
    EXPECT_FALSE(played_);
}

TEST_F(CommandKeys, AGameControllerPlaysAWholeRun) {
    // The pad is plugged in before the run starts and has to outlive Run(), because the steps keep
    // a reference to it.
    VirtualPad pad;
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    int16_t startX = -1;
    // Queues a press, a wait and a release; nothing happens until Run(). The button is captured by
    // value, since the steps run long after this call has returned.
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
    // Waits for the level the click started, then notes the column the player begins in.
    When(
        "the level is in play", [] { return GS::LevelInPlay == rt::kTrue; },
        [&] { startX = GS::PlayerX; });
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1000);
    When(
        "walked right", [] { return true; },
        [&] {
            // The column reached here becomes the new mark, so the walk to the left is measured
            // from where the walk to the right ended.
            EXPECT_GT(GS::PlayerX, startX);
            startX = GS::PlayerX;
        });
    When(
        "push the stick up and left", [] { return true; },
        [&pad] {
            // SDL's axes run from -32768 to 32767 with negative values for left and up, so this is
            // the stick pushed almost fully into that corner.
            pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32000);
            pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32000);
        });
    Wait(300);
    When(
        "walked up and left", [] { return true; },
        [&] {
            pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
            pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
            // The column is compared with the mark set after the walk right. The row is compared
            // with 5, the start gate's row, because walking right did not change it.
            EXPECT_LT(GS::PlayerX, startX);
            EXPECT_LT(GS::PlayerY, 5);
        });
    press(SDL_CONTROLLER_BUTTON_X, 100);
    // Checked after the button was let go: the window stays open and does not depend on the button
    // being held.
    When(
        "the info window shows", [] { return true; }, [] { EXPECT_EQ(GS::ShowInfo, rt::kTrue); });
    When(
        "press Back", [] { return true; },
        [&pad] { pad.Button(SDL_CONTROLLER_BUTTON_BACK, true); });
    // Back is let go once the loop has ended, as PressEscape does with its key, so the press can't
    // be too short to be read.
    When(
        "the loop ends on Back", [] { return GS::GameRunning != rt::kTrue; },
        [&pad] { pad.Button(SDL_CONTROLLER_BUTTON_BACK, false); });
    Run();
    EXPECT_EQ(GS::GameRunning, rt::kFalse);
    EXPECT_THAT(Log(), Contains("    Info: Game Loop Finished"));
}

TEST_F(CommandKeys, AControllerButtonSkipsTheIntro) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    // This step does nothing but hold the script until the intro is under way, so that the press
    // below lands in the intro and not before it.
    When(
        "the intro plays", [] { return GS::IntroRunning == rt::kTrue; }, [] {});
    Wait(500);
    When(
        "press Start", [] { return true; },
        [&pad] { pad.Button(SDL_CONTROLLER_BUTTON_START, true); });
    When(
        "the intro has ended", [] { return GS::IntroRunning != rt::kTrue; },
        [&pad] { pad.Button(SDL_CONTROLLER_BUTTON_START, false); });
    WaitForTitle().PressEscape();
    Run();
    EXPECT_THAT(Log(), Contains("Starting Games Intro Sequence..."));
    // The intro's start is logged but its length is not: that line would mean it had played to its
    // end.
    EXPECT_THAT(Log(), Not(Contains(::testing::HasSubstr("Intro Sequence Lasted"))));
}

TEST_F(CommandKeys, PauseStopsTheClockAndTheLevelAndLosesNoTime) {
    // The tick of every clock step, and of the pause and the resume.
    std::vector<int32_t> steps;
    int32_t pausedAt = 0, resumedAt = 0;
    int16_t lastSeconds = -1;
    // Runs on each pass of the script driver and notes the tick at which a change is first seen,
    // so the times are exact to within a pass.
    Watch([&] {
        if (GS::LevelInPlay != rt::kTrue) return;
        const int32_t tick = GS::GetDX7().TickCount();
        // The first value seen in the level is stored without counting as a step, since the clock
        // did not move to reach it.
        if (GS::TimeLeftSeconds != lastSeconds) {
            if (lastSeconds != -1) steps.push_back(tick);
            lastSeconds = GS::TimeLeftSeconds;
        }
        // Zero means not seen yet, so the first pause and the first resume are the ones kept.
        if (GS::Paused == rt::kTrue && pausedAt == 0) pausedAt = tick;
        if (GS::Paused != rt::kTrue && pausedAt != 0 && resumedAt == 0) resumedAt = tick;
    });
    int16_t x = 0;
    size_t stepsBefore = 0;
    // Two and a half seconds let the clock step before the pause, so steps[stepsBefore - 1] exists
    // further down.
    SkipIntro().ClickTitle().Wait(2500).Hold(dx7::DIK_P, 100);
    When(
        "paused", [] { return GS::Paused == rt::kTrue; },
        [&] {
            x = GS::PlayerX;
            stepsBefore = steps.size();
        });
    // Ten seconds in the pause, three of them with an arrow held: long enough for a clock or a
    // player that still ran to show it.
    Hold(dx7::DIK_RIGHT, 3000).Wait(7000);
    When(
        "nothing moved", [] { return true; },
        [&] {
            EXPECT_EQ(steps.size(), stepsBefore) << "the clock ran while paused";
            EXPECT_EQ(GS::PlayerX, x) << "the player walked while paused";
            EXPECT_EQ(GS::Paused, rt::kTrue);
        });
    // The pause came about half a second after a clock step, so the steps after it fall about 0.5,
    // 1.5 and 2.5 seconds after the resume. Three seconds are enough for the three steps asked for
    // below.
    Hold(dx7::DIK_P, 100).Wait(3000).PressEscape();
    Run();
    ASSERT_GT(resumedAt, pausedAt);
    ASSERT_GT(steps.size(), stepsBefore + 2);
    // Steps a second apart, but the one across the pause later by exactly the time paused
    // (within the frame the state is seen in).
    const int32_t across = steps[stepsBefore] - steps[stepsBefore - 1];
    // With P pressed again about 10,100 ms after the pause began, the step across it takes about
    // 11,100 ms: the second under way is finished, neither cut short nor begun again.
    EXPECT_NEAR(across, 1000 + (resumedAt - pausedAt), 20);
    // The next step is back to one second, so the clock does not catch up on the time paused
    // either.
    EXPECT_NEAR(steps[stepsBefore + 1] - steps[stepsBefore], 1000, 20);
}

TEST_F(CommandKeys, AQuickTapOfPPausesAndAnother) {
    auto tap = [this](int key) {
        // Down and up happen in one action, so the loop never finds the key down when it reads.
        // The press has to be remembered until the next read for the tap to count.
        When(
            "tap a key between two reads", [] { return true; },
            [key] {
                dx7::SetKeyDown(key, true);
                dx7::SetKeyDown(key, false);
            });
    };
    SkipIntro().ClickTitle().Wait(100);
    tap(dx7::DIK_P);
    // Time for the loop to act on the first tap before the second one comes.
    Wait(100);
    When(
        "paused", [] { return true; }, [] { EXPECT_EQ(GS::Paused, rt::kTrue); });
    tap(dx7::DIK_P);
    Wait(100);
    When(
        "going on", [] { return true; }, [] { EXPECT_EQ(GS::Paused, rt::kFalse); });
    PressEscape();
    Run();
}

TEST_F(CommandKeys, AKeyPressedWhileTheLoopSleepsThroughRefreshesActsAtTheNextOne) {
    // No window event wakes the loop here: between its ticks it sleeps through the refreshes
    // that would show the same frame, but not past a command key that came meanwhile.
    Clock().SetLongestWait(0);
    auto stamp = std::make_shared<int32_t>(0);
    auto pressedAt = std::make_shared<int64_t>(0);
    int64_t pausedAt = 0;
    int32_t tickWhenPaused = 0;
    // Keeps the time and the input tick of the first pass that sees the pause, for the two checks
    // after the run.
    Watch([&] {
        if (GS::Paused == rt::kTrue && pausedAt == 0) {
            pausedAt = Clock().Now();
            tickWhenPaused = GS::LoopTimers.LastInputTick;
        }
    });
    SkipIntro().ClickTitle().Wait(500);
    // Notes the current tick so that the next step can tell when a new one has come.
    When(
        "note the input tick", [] { return GS::LevelInPlay == rt::kTrue; },
        [stamp] { *stamp = GS::LoopTimers.LastInputTick; });
    // The key comes just after a tick, when the next is furthest away. A loop that looked at keys
    // on its ticks alone would be at its slowest here.
    When(
        "tap P just after the next tick",
        [stamp] { return GS::LoopTimers.LastInputTick != *stamp; },
        [this, stamp, pressedAt] {
            *stamp = GS::LoopTimers.LastInputTick;
            *pressedAt = Clock().Now();
            dx7::SetKeyDown(dx7::DIK_P, true);
            dx7::SetKeyDown(dx7::DIK_P, false);
        });
    When(
        "paused", [] { return GS::Paused == rt::kTrue; }, [] {});
    PressEscape();
    Run();
    ASSERT_NE(pausedAt, 0);
    // The tick is still the one the key was tapped after, so the pause did not wait for another.
    EXPECT_EQ(tickWhenPaused, *stamp) << "paused only at the next input tick";
    // One screen refresh, about 17 ms, and 5 ms to spare.
    EXPECT_LE(pausedAt - *pressedAt, 17 + 5);
}

TEST_F(CommandKeys, EscapeEndsAPausedRun) {
    SkipIntro().ClickTitle().Hold(dx7::DIK_P, 100);
    When(
        "paused", [] { return GS::Paused == rt::kTrue; }, [] {});
    PressEscape();
    Run();
    // Ending the run lifts the pause too, so the flag is not left set for whatever runs next.
    EXPECT_EQ(GS::Paused, rt::kFalse);
    EXPECT_THAT(Log(), Contains("    Info: Game Loop Finished"));
}

TEST_F(CommandKeys, F1ShowsTheHelpPausedAndAnyKeyGoesOn) {
    SkipIntro().ClickTitle().Hold(dx7::DIK_F1, 100);
    // F1 has been let go by now, so the help stays up without the key.
    When(
        "the help shows", [] { return true; },
        [] {
            EXPECT_EQ(GS::ShowHelp, rt::kTrue);
            EXPECT_EQ(GS::Paused, rt::kTrue);
        });
    Wait(2000).Hold(50, 100);  // M
    When(
        "the help is gone", [] { return true; },
        [] {
            // The key that closes the help also ends the pause that came with it; P is not needed.
            EXPECT_EQ(GS::ShowHelp, rt::kFalse);
            EXPECT_EQ(GS::Paused, rt::kFalse);
        });
    PressEscape();
    Run();
}

TEST_F(CommandKeys, RightAndLeftTurnTheHelpsPagesAndAnyOtherKeyGoesOn) {
    SkipIntro().ClickTitle().Hold(dx7::DIK_F1, 100);
    When(
        "the keys first", [] { return true; }, [] { EXPECT_EQ(ModGFX::HelpPage(), 0); });
    Hold(dx7::DIK_RIGHT, 100);
    // The page turned and the help is still open, so Right was not taken as the key that goes on.
    When(
        "the tiles", [] { return true; },
        [] {
            EXPECT_EQ(ModGFX::HelpPage(), 1);
            EXPECT_EQ(GS::ShowHelp, rt::kTrue);
        });
    Hold(dx7::DIK_LEFT, 100);
    When(
        "the keys again", [] { return true; },
        [] {
            EXPECT_EQ(ModGFX::HelpPage(), 0);
            EXPECT_EQ(GS::Paused, rt::kTrue);
        });
    // The help is closed from its second page on purpose: opening it again below then shows that
    // the page is not kept.
    Hold(dx7::DIK_RIGHT, 100).Hold(dx7::DIK_SPACE, 100);
    When(
        "gone on", [] { return true; },
        [] {
            EXPECT_EQ(GS::ShowHelp, rt::kFalse);
            EXPECT_EQ(GS::Paused, rt::kFalse);
        });
    Hold(dx7::DIK_F1, 100);
    When(
        "the help opens on its first page", [] { return true; },
        [] { EXPECT_EQ(ModGFX::HelpPage(), 0); });
    PressEscape();
    Run();
    // The start gate is in column 5.
    EXPECT_EQ(GS::PlayerX, 5);  // the arrows turned pages; no step was taken
}

TEST_F(CommandKeys, SwitchingToAnotherWindowPauses) {
    QWidget other;
    SkipIntro().ClickTitle().Wait(200);
    When(
        "another window takes the focus", [] { return true; },
        [&other] {
            // The game window is made active first, so that it has a focus to lose. The calls to
            // processEvents deliver each change before the next. They may also fire the script's
            // timer, which Drive() ignores while a step is running.
            ModMain::GameWindow()->activateWindow();
            QApplication::processEvents();
            other.show();
            other.activateWindow();
            QApplication::processEvents();
        });
    // The script waits here until the loop has noticed; if it never does, the run's deadline fails
    // the test with this step's name.
    When(
        "paused", [] { return GS::Paused == rt::kTrue; }, [] {});
    PressEscape();
    Run();
}

TEST_F(CommandKeys, AControllersStartPausesAndGoesOn) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    auto press = [&](SDL_GameControllerButton b) {
        When(
            "press", [] { return true; }, [&pad, b] { pad.Button(b, true); });
        // Waits after the press and after the release let the loop read both states, so the second
        // press of Start counts as a new one.
        Wait(100);
        When(
            "release", [] { return true; }, [&pad, b] { pad.Button(b, false); });
        Wait(100);
    };
    SkipIntro().ClickTitle().Wait(200);
    press(SDL_CONTROLLER_BUTTON_START);
    When(
        "paused", [] { return true; }, [] { EXPECT_EQ(GS::Paused, rt::kTrue); });
    press(SDL_CONTROLLER_BUTTON_START);
    When(
        "going on", [] { return true; }, [] { EXPECT_EQ(GS::Paused, rt::kFalse); });
    PressEscape();
    Run();
}

TEST_F(CommandKeys, F11SwitchesToFitAndTheChoiceIsRemembered) {
    // The test needs whole-number scaling at the start, or F11 would switch the other way.
    ASSERT_FALSE(dx7::FitToScreen());
    SkipIntro().WaitForTitle().Hold(dx7::DIK_F11, 100);
    When(
        "fit", [] { return true; }, [] { EXPECT_TRUE(dx7::FitToScreen()); });
    PressEscape();
    Run();
    // The second argument is the opposite of the value expected, here and at the end, so an answer
    // that merely gave it back would fail.
    EXPECT_TRUE(UserSettings::Flag("display/fit", false));

    // With the setting in memory switched off, the second run can get fit from the stored choice
    // alone, through UseRememberedScaling in BeginRun.
    dx7::SetFitToScreen(false);  // as the next program run starts
    SkipIntro().WaitForTitle();
    When(
        "the run starts in fit", [] { return true; }, [] { EXPECT_TRUE(dx7::FitToScreen()); });
    ClickTitle().Hold(dx7::DIK_F11, 100);  // in a level too
    When(
        "whole-number scaling", [] { return true; }, [] { EXPECT_FALSE(dx7::FitToScreen()); });
    PressEscape();
    Run();
    EXPECT_FALSE(UserSettings::Flag("display/fit", true));
}

}  // namespace
}  // namespace zvtest
