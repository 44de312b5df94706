// Whole game runs from the launcher, checked through the log they write.
#include <QApplication>

#include <algorithm>
#include <csignal>

#include <sys/stat.h>
#include <QTest>
#include <charconv>
#include <regex>

#include "game/dxerrors/clsDX7Err.h"
#include "game/graphics/gfx_state.h"
#include "game/log/frmLog.h"
#include "game/log/mod_log.h"
#include "game/platform/dx7.h"
#include "game/platform/terminate_signal.h"
#include "game/run/frmStartup.h"
#include "game/run/mod_main.h"
#include "game/run/tests/game_run_fixture.h"
#include "game/state/game_state.h"
#include "levelfile/level.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/paths.h"
#include "runtime/tests/user_folders_env.h"
#include "runtime/textfile.h"
#include "runtime/user_folders.h"

namespace zvtest {
namespace {

using ::testing::ElementsAre;
using ::testing::Not;

const std::vector<std::string> kKeyboardSetUp = {
    "Initializing DirectInput",
    "    Result: DirectInput Created",
    "    Result: Keyboard Device Created",
    "    Result: Keyboard Data Format Set",
    "    Result: Exclusive access acquired",
    "    Result: DirectInput Aquired",
};
const std::vector<std::string> kLoopStart = {"Main Game Loop", "Process: Game Loop Running"};
const std::vector<std::string> kLoopEnd = {
    "    Info: Game Loop Finished",
    "    Info: Game Loop Lasted <n> Seconds",
    "Closing program down",
};
const std::vector<std::string> kKeyboardShutDown = {
    "DirectInput Shutdown",
    "    Process: Unhooking DirectInput",
    "    Result: DirectInput unhooked",
    "    Process: Destroying DirectInput",
    "    Result: DirectInput destroyed",
};

std::vector<std::string> Header(const std::string& name, const std::string& password, int sound,
                                int music) {
    return {
        "New Game Started at <time>  on  <date>",
        "    Program Details...",
        "     Zephyrvale " + ModMain::VersionText(),
        std::string("     Copyright: ") + ZV_COPYRIGHT,
        "    Player Details...",
        "     Player Name: " + name,
        "     Password: " + password,
        "     Sound: " + std::to_string(sound),
        "     Music: " + std::to_string(music),
    };
}

std::vector<std::string> Head(const std::vector<std::string>& lines, size_t n) {
    return {lines.begin(), lines.begin() + static_cast<long>(std::min(n, lines.size()))};
}

// A level to play: five minutes on the clock, the player on a start gate at (1, 1).
levelfile::Level PlayableLevel(int16_t minutes = 5, int16_t seconds = 0) {
    levelfile::Level level;
    level.levelName = "Test Level";
    level.levelCreator = "Harness";
    level.graphicsSet = kGraphicsSet;
    level.timeLimitMinutes = minutes;
    level.timeLimitSeconds = seconds;
    level.floor[levelfile::CellIndex(1, 1)] = 38;  // a start gate
    return level;
}

class GameRun : public GameRunTest {
  protected:
    // The loop ended, the shut-down ran to its end and saved the log, the launcher is back.
    void ExpectEndedThroughTheShutDown() {
        const std::vector<std::string> log = Log();
        EXPECT_THAT(log, ContainsBlock(kLoopEnd));
        EXPECT_EQ(log.back(), "Shutdown Successful. GoodBye");
        EXPECT_FALSE(LogFile().empty());
        EXPECT_TRUE(Launcher().Command1->isEnabled());
    }
    void SetUp() override {
        GameRunTest::SetUp();
        WriteLevel(1, PlayableLevel());
    }
};

TEST_F(GameRun, WithSoundAndMusicOffSetsUpNeitherAndEndsOnEscape) {
    SetOptions({.sound = false, .music = false, .name = "Ada", .password = "gate"});
    SkipIntro().ClickTitle().Wait(200).PressEscape();
    Run();

    const std::vector<std::string> log = Log();
    EXPECT_EQ(Head(log, 9), Header("Ada", "GATE", 0, 0));
    EXPECT_THAT(log, ContainsBlock(kKeyboardSetUp));
    EXPECT_THAT(log, ContainsBlock(kLoopStart));
    EXPECT_THAT(log, ContainsBlock(kLoopEnd));
    EXPECT_THAT(log, ContainsBlock(kKeyboardShutDown));
    EXPECT_EQ(log.back(), "Shutdown Successful. GoodBye");
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("DirectSound"), std::string::npos) << line;
        EXPECT_EQ(line.find("DirectMusic"), std::string::npos) << line;
    }

    // The file holds the log up to the line before the farewell, then an empty line.
    std::vector<std::string> file = LogFile();
    ASSERT_GE(file.size(), 2u);
    EXPECT_EQ(file.back(), "");
    EXPECT_EQ(file[file.size() - 2], "    Result: DirectInput destroyed");
    std::vector<std::string> logWithoutFarewell(log.begin(), log.end() - 1);
    file.pop_back();
    EXPECT_EQ(file, logWithoutFarewell);

    // The launcher is back; the game window is unloaded; the log may be closed now.
    EXPECT_TRUE(Launcher().Command1->isEnabled());
    EXPECT_TRUE(Launcher().Command2->isEnabled());
    EXPECT_TRUE(Launcher().Command3->isEnabled());
    EXPECT_TRUE(Launcher().Frame1->isEnabled());
    EXPECT_EQ(GameState::LogCloseAllowed, rt::kTrue);
    EXPECT_FALSE(ModLog::LogWindow().isVisible());
    EXPECT_EQ(GameState::GameRunning, rt::kFalse);
}

TEST_F(GameRun, AKeyHeldDownMovesOncePerInputTickAndAKeySkipsTheIntro) {
    int16_t xBefore = -1;
    int64_t heldFrom = 0, heldUntil = 0;
    SkipIntro()
        .ClickTitle()
        .Wait(100)
        .When(
            "look", [] { return true; },
            [&] {
                xBefore = GameState::PlayerX;
                heldFrom = Clock().Now();
            })
        .Hold(dx7::DIK_RIGHT, 670)
        .When(
            "look", [] { return true; }, [&] { heldUntil = Clock().Now(); })
        .PressEscape();
    Run();
    ASSERT_EQ(xBefore, 1);
    // Frames come every 16 ms; the player still walks one cell per 67 ms input tick.
    const int ticks = static_cast<int>((heldUntil - heldFrom) / 67);
    EXPECT_GE(GameState::PlayerX - xBefore, ticks - 1);
    EXPECT_LE(GameState::PlayerX - xBefore, ticks + 1);
    const std::vector<std::string> log = Log();
    EXPECT_THAT(log, ContainsBlock(std::vector<std::string>{"Starting Games Intro Sequence..."}));
    for (const std::string& line : log)
        EXPECT_EQ(line.find("Intro Sequence Lasted"), std::string::npos) << "the intro was skipped";
}

TEST_F(GameRun, TheLoopWaitsForItsNextJobAndKeepsEveryJobOnItsPeriod) {
    // On the test clock a loop that polls reads it every step of a millisecond; one that
    // waits wakes only for its jobs and frames. No window event wakes it here.
    Clock().SetLongestWait(0);
    std::vector<int32_t> titleTicks, inputTicks;
    float fps = 0;
    int titleLooks = 0, playLooks = 0;
    Watch([&] {
        using namespace GameState;
        if (GameRunning != rt::kTrue) return;
        std::vector<int32_t>& ticks = LevelInPlay == rt::kTrue ? inputTicks : titleTicks;
        const int32_t stamp =
            LevelInPlay == rt::kTrue ? LoopTimers.LastInputTick : LoopTimers.LastTitleTick;
        if (ticks.empty() || ticks.back() != stamp) ticks.push_back(stamp);
        ++(LevelInPlay == rt::kTrue ? playLooks : titleLooks);
        if (LevelInPlay == rt::kTrue) fps = ModGFX::FpsCounter.CurrentFps;
    });
    SkipIntro().Wait(2000).ClickTitle().Wait(2000).PressEscape();
    Run();

    auto periods = [](const std::vector<int32_t>& ticks) {
        std::vector<int32_t> d;
        for (size_t i = 2; i < ticks.size(); ++i)  // the first stamp predates the loop
            d.push_back(ticks[i] - ticks[i - 1]);
        return d;
    };
    ASSERT_GE(titleTicks.size(), 15u);
    ASSERT_GE(inputTicks.size(), 25u);
    for (int32_t d : periods(titleTicks))
        EXPECT_EQ(d, 100);
    // In play a frame may be drawing, or the frame of another job (the clock's) waiting for
    // its refresh, when the input tick comes; on the test clock every reading during it costs
    // a millisecond.
    for (int32_t d : periods(inputTicks)) {
        EXPECT_GE(d, 67);
        EXPECT_LE(d, 67 + 17 + 3);
    }
    // Two seconds of title: 20 frames and 2 music checks; of play: the 67 ms jobs, the clock
    // and the music check, for the frames in between would show what is shown. Polling would
    // look thousands of times, and drawing every refresh 60 more times a second.
    EXPECT_LE(titleLooks, 2 * 2 * 22);
    EXPECT_LE(playLooks, 2 * 2 * (15 + 1 + 1) + 20);
    // The refreshes the frame was left as drawn count as frames shown.
    EXPECT_NEAR(fps, 60, 2);
}

TEST_F(GameRun, AHeadsUpWindowThatGoesLeavesTheScreenAtOnceWhileAnotherStays) {
    // Between two ticks the loop sleeps through the refreshes, but not past the moment the
    // info window's time is up, even with the timer window still up.
    Clock().SetLongestWait(0);
    bool shown = false, timerUp = false;
    int64_t goneAt = -1, drawnAt = -1;
    uint64_t presents = 0;
    Watch([&] {
        using namespace GameState;
        if (ShowInfo == rt::kTrue) shown = true;
        if (shown && ShowInfo != rt::kTrue && goneAt < 0) {
            goneAt = Clock().Now();
            timerUp = ShowTimer == rt::kTrue;
            presents = dx7::PresentCount();
        } else if (goneAt >= 0 && drawnAt < 0 && dx7::PresentCount() != presents) {
            drawnAt = Clock().Now();
        }
    });
    SkipIntro().ClickTitle().Wait(500).Hold(dx7::DIK_TAB, 70).Wait(1000);
    Hold(dx7::DIK_RETURN, 70).Wait(3500).PressEscape();
    Run();
    ASSERT_GE(goneAt, 0);
    ASSERT_TRUE(timerUp);
    ASSERT_GE(drawnAt, 0);
    EXPECT_LE(drawnAt - goneAt, 10) << "the frame waited for the next tick";
}

TEST_F(GameRun, DisablesTheLauncherForTheWholeRun) {
    bool frameEnabled = true, runEnabled = true, logShown = false;
    SkipIntro().When(
        "look at the launcher", [] { return true; },
        [&] {
            frameEnabled = Launcher().Frame1->isEnabled();
            runEnabled = Launcher().Command1->isEnabled() || Launcher().Command2->isEnabled() ||
                         Launcher().Command3->isEnabled();
            logShown = ModLog::LogWindow().isVisible();
        });
    ClickTitle().PressEscape();
    Run();
    EXPECT_FALSE(frameEnabled);
    EXPECT_FALSE(runEnabled);
    EXPECT_TRUE(logShown);
}

TEST_F(GameRun, EscapeOnTheTitleScreenDoesNothing) {
    int16_t stillRunning = rt::kFalse;
    SkipIntro()
        .When(
            "press Escape on the title", [] { return true; },
            [] { dx7::SetKeyDown(dx7::DIK_ESCAPE, true); })
        .Wait(500)
        .When(
            "look", [] { return true; }, [&] { stillRunning = GameState::GameRunning; })
        .ClickTitle();  // Escape is still held: the first input tick ends the run
    Run();
    EXPECT_EQ(stillRunning, rt::kTrue);
    EXPECT_THAT(Log(), ContainsBlock(kLoopEnd));
}

TEST_F(GameRun, ASecondRunStartsFreshWithPointsZeroAndNoStaleRequests) {
    SkipIntro().ClickTitle().Hold(dx7::DIK_TAB, 150).Hold(dx7::DIK_F, 150).PressEscape();
    Run();
    ASSERT_EQ(GameState::ShowInfo, rt::kTrue);  // made just before the run ended
    ASSERT_EQ(GameState::ShowFps, rt::kTrue);
    GameState::ShowTimer = rt::kTrue;
    GameState::Points = 1234;
    Clock().Advance(30000);  // the player spends half a minute at the launcher

    int32_t pointsAtTitle = -1;
    int16_t info = rt::kTrue, timer = rt::kTrue, fps = rt::kTrue;
    SetOptions({.sound = false, .music = false, .name = "Second", .password = ""});
    SkipIntro()
        .When(
            "look at the title", [] { return GameState::GameRunning == rt::kTrue; },
            [&] { pointsAtTitle = GameState::Points; })
        .ClickTitle()
        .Wait(20)
        .When(
            "look at the first level", [] { return true; },
            [&] {
                info = GameState::ShowInfo;
                timer = GameState::ShowTimer;
                fps = GameState::ShowFps;
            })
        .PressEscape();
    Run();

    EXPECT_EQ(pointsAtTitle, 0);
    EXPECT_EQ(info, rt::kFalse);
    EXPECT_EQ(timer, rt::kFalse);
    EXPECT_EQ(fps, rt::kFalse);
    const std::vector<std::string> log = Log();
    EXPECT_EQ(Head(log, 9), Header("Second", "", 0, 0));
    EXPECT_EQ(std::count(log.begin(), log.end(), "Main Game Loop"), 1);
    EXPECT_EQ(LogFile().front(), log.front());
}

TEST_F(GameRun, AnErrorInTheLoopLogsItsBlockAndShutsDown) {
    SkipIntro().ClickTitle().Wait(100).When(
        "fail the tick counter", [] { return true; },
        [] { FailNextTickCount(dx7::DDERR_SURFACELOST); });
    Run();

    const clsDX7Err errors;
    std::string name;
    auto described = [&](std::string d) { return d + " (" + name + ")"; };
    const int32_t n = dx7::DDERR_SURFACELOST;
    std::vector<std::string> block = {
        "    Error: Occured In the main game loop",
        "    Runtime: The tick counter failed (" + std::to_string(n) + ")",
    };
    block.push_back("    DirectDraw: " + described(errors.RetDDrawErrorDesc(n, name)));
    block.push_back("    DirectInput: " + described(errors.RetDInputErrorDesc(n, name)));
    block.push_back("    DirectSound: " + described(errors.RetDSoundErrorDesc(n, name)));
    block.push_back("    DirectMusic: " + described(errors.RetDMusicErrorDesc(n, name)));
    block.push_back("Closing program down");

    const std::vector<std::string> log = Log();
    EXPECT_THAT(log, ContainsBlock(block));
    EXPECT_THAT(log, Not(ContainsBlock(std::vector<std::string>{"    Info: Game Loop Finished"})));
    EXPECT_THAT(log, ContainsBlock(kKeyboardShutDown));
    EXPECT_EQ(log.back(), "Shutdown Successful. GoodBye");
    EXPECT_TRUE(Launcher().Command1->isEnabled());
}

TEST_F(GameRun, AClickDuringPlayChangesNothingAndAClickOnAnEndScreenEndsTheRun) {
    int16_t runningAfterPlayClick = rt::kFalse;
    SkipIntro()
        .ClickTitle()
        .Wait(100)
        .ClickGameWindow()
        .When(
            "look", [] { return true; }, [&] { runningAfterPlayClick = GameState::GameRunning; })
        .When(
            "run out of time", [] { return true; }, [] { GameState::GameOutcome = 2; })
        .Wait(100)
        .ClickGameWindow()
        .When(
            "the loop ends", [] { return GameState::GameRunning != rt::kTrue; }, [] {});
    Run();
    EXPECT_EQ(runningAfterPlayClick, rt::kTrue);
    EXPECT_THAT(Log(), ContainsBlock(kLoopEnd));
}

TEST_F(GameRun, RunsOutOfTimeOneSecondAfterZero) {
    WriteLevel(1, PlayableLevel(0, 25));
    // Each time the timer window is asked for, the clock's seconds then.
    std::vector<int> timerShownAt;
    int32_t lastStamp = 0;
    int16_t secondsAtOutcome = -1;
    int64_t zeroAt = -1, outcomeAt = -1;
    Watch([&] {
        if (GameState::LevelInPlay != rt::kTrue) return;
        if (GameState::TimerShownAt != lastStamp && GameState::ShowTimer == rt::kTrue) {
            lastStamp = GameState::TimerShownAt;
            if (GameState::GameOutcome == 0) timerShownAt.push_back(GameState::TimeLeftSeconds);
        }
        if (zeroAt < 0 && GameState::TimeLeftSeconds == 0) zeroAt = Clock().Now();
        if (outcomeAt < 0 && GameState::GameOutcome == 2) {
            outcomeAt = Clock().Now();
            secondsAtOutcome = GameState::TimeLeftSeconds;
        }
    });
    SkipIntro()
        .ClickTitle()
        .When(
            "out of time", [] { return GameState::GameOutcome == 2; }, [] {})
        .Wait(500)
        .ClickGameWindow();
    Run();

    std::vector<int> expected;
    for (int s = 20; s >= 0; --s)
        expected.push_back(s);
    EXPECT_EQ(timerShownAt, expected);
    EXPECT_EQ(secondsAtOutcome, 0);
    EXPECT_NEAR(static_cast<double>(outcomeAt - zeroAt), 1000.0, 70.0);
    EXPECT_THAT(Log(), ContainsBlock(kLoopEnd));
}

TEST_F(GameRun, ClosingTheGameWindowEndsTheRunThroughTheShutDown) {
    SkipIntro().ClickTitle().Wait(100).When(
        "close the game window", [] { return true; }, [] { ModMain::GameWindow()->close(); });
    Run();
    ExpectEndedThroughTheShutDown();
}

TEST_F(GameRun, AFolderThatCannotBeWrittenSendsTheLogToTheStateFolder) {
    rt::testing::UserFoldersEnv user;
    rt::SetProgramFolderForTesting(Folder() / "gone");
    SkipIntro().ClickTitle().PressEscape();
    Run();
    const std::vector<std::string> log = Log();
    EXPECT_EQ(log.back(), "Shutdown Successful. GoodBye");
    EXPECT_TRUE(Launcher().Command1->isEnabled());
    EXPECT_FALSE(std::filesystem::exists(Folder() / "gone"));
    const std::vector<std::string> saved =
        MaskLines(SplitLines(rt::ReadWholeFile(rt::UserStateFolder() / "LogFile.txt")));
    ASSERT_EQ(saved.size(), log.size());  // the file ends in an empty line, without GoodBye
    EXPECT_EQ(saved.back(), "");
    EXPECT_TRUE(std::equal(log.begin(), log.end() - 1, saved.begin()));
}

// The game writes nothing into its own folder while it plays (the pictures are decoded in
// memory): with graphics/TempFile.Bmp taken by a folder every surface is still made. A log
// file that cannot be saved is reported at the end of the log window.
TEST_F(GameRun, NeedsNoWritableFolderAndSaysWhenTheLogFileCannotBeSaved) {
    std::filesystem::create_directory(Folder() / "graphics" / "TempFile.Bmp");
    std::filesystem::create_directory(Folder() / "LogFile.txt");
    SkipIntro().ClickTitle().Wait(100).PressEscape();
    Run();
    const std::vector<std::string> log = Log();
    for (const std::string& line : log)
        EXPECT_EQ(line.find("Error"), std::string::npos) << line;
    EXPECT_THAT(log, ContainsBlock(std::vector<std::string>{
                         "    Result: DirectInput destroyed",
                         "    WARNING: Log file could not be saved: not a regular file",
                         "Shutdown Successful. GoodBye"}));
    EXPECT_TRUE(std::filesystem::is_directory(Folder() / "LogFile.txt"));
}

// A broken "Dirt.bmp" and a level naming a tile set that is missing: both failures are
// logged once, the level is drawn with the stand-in tile set and played; the log does not
// grow with the frames (it used to gain two lines per frame, 591,000 lines in 30 s).
TEST_F(GameRun, ABrokenTileSetIsLoggedOnceAndTheLevelIsStillPlayed) {
    WriteFile("graphics/Dirt.bmp", "x\n");
    levelfile::Level level = PlayableLevel();
    level.graphicsSet = "Missing.bmp";
    WriteLevel(1, level);
    int16_t xBefore = -1;
    SkipIntro()
        .ClickTitle()
        .Wait(2000)
        .When(
            "look", [] { return true; }, [&] { xBefore = GameState::PlayerX; })
        .Hold(dx7::DIK_RIGHT, 300)
        .PressEscape();
    Run();
    const std::vector<std::string> log = Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "    Error: Surface Not Created"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "    Error: Creating new Graphics set"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "    Error: Level Could Not Be Drawn"), 0);
    EXPECT_LT(log.size(), 400u);
    EXPECT_GT(GameState::PlayerX, xBefore) << "the level was played";
    EXPECT_EQ(log.back(), "Shutdown Successful. GoodBye");
}

// A FIFO in place of a level file is refused at once instead of blocking the game.
TEST_F(GameRun, AFifoAsALevelFileIsRefusedAndTheRunEnds) {
    std::filesystem::remove(Folder() / "levels" / "1.zvl");
    ASSERT_EQ(::mkfifo((Folder() / "levels" / "1.zvl").c_str(), 0644), 0);
    SkipIntro()
        .ClickTitle()
        .When(
            "the load has failed", [] { return GameState::GameOutcome != 0; }, [] {})
        .ClickGameWindow();
    Run();
    const std::vector<std::string> log = Log();
    EXPECT_THAT(log, ::testing::Contains(::testing::HasSubstr("not a regular file")));
    EXPECT_EQ(log.back(), "Shutdown Successful. GoodBye");
    EXPECT_TRUE(Launcher().Command1->isEnabled());
}

// SIGTERM (a desktop logging out, a shell's kill) ends a run through its shut-down.
TEST_F(GameRun, ATerminateSignalEndsTheRunThroughItsShutDown) {
    ModMain::EndOnTerminateSignal();
    SkipIntro().ClickTitle().Wait(100).When(
        "terminate", [] { return true; }, [] { ::raise(SIGTERM); });
    Run();
    ExpectEndedThroughTheShutDown();
}

// During the intro too: the run does not go on to its title screen.
TEST_F(GameRun, ATerminateSignalDuringTheIntroEndsTheRun) {
    ModMain::EndOnTerminateSignal();
    When(
        "terminate during the intro", [] { return GameState::IntroRunning == rt::kTrue; },
        [] { ::raise(SIGTERM); });
    Run();
    const std::vector<std::string> log = Log();
    EXPECT_THAT(log, ContainsBlock(kLoopEnd));
    EXPECT_EQ(log.back(), "Shutdown Successful. GoodBye");
    EXPECT_EQ(GameState::LevelInPlay, rt::kFalse);
}

// On the launcher, a terminate signal ends the program's event loop, although the launcher
// refuses a close that does not come from its Quit button.
TEST_F(GameRun, ATerminateSignalOnTheLauncherEndsTheProgram) {
    ModMain::EndOnTerminateSignal();
    Launcher().show();
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(3); });  // a guard, should it not end
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(GameRun, AMachineUpForTwentyFiveDaysStillPlays) {
    // The tick counter passes the largest 32-bit value during play.
    Clock().Advance(int64_t{INT32_MAX} - 3000);
    WriteLevel(1, PlayableLevel(0, 10));
    int16_t secondsLeft = -1;
    SkipIntro()
        .ClickTitle()
        .When(
            "play past the wrap", [this] { return Clock().Now() > int64_t{INT32_MAX} + 4500; },
            [&] { secondsLeft = GameState::TimeLeftSeconds; })
        .Hold(dx7::DIK_TAB, 200)
        .PressEscape();
    Run();
    // Several seconds of play: the count-down went on across the wrap, and so did input.
    EXPECT_GE(secondsLeft, 1);
    EXPECT_LE(secondsLeft, 6);
    EXPECT_EQ(GameState::ShowInfo, rt::kTrue);
    EXPECT_THAT(Log(), ContainsBlock(kLoopEnd));
}

TEST_F(GameRun, ALoopAcrossMidnightReportsItsTrueLength) {
    rt::TestClock beforeMidnight(1, 86400.0 - 2.0);
    rt::SetClock(&beforeMidnight);
    SkipIntro()
        .ClickTitle()
        .When(
            "play past midnight", [&] { return beforeMidnight.Now() > 5000; }, [] {})
        .PressEscape();
    Run();
    rt::SetClock(&Clock());
    const std::string raw = RawLog();
    const size_t at = raw.find("Game Loop Lasted ");
    ASSERT_NE(at, std::string::npos);
    double seconds = 0;
    std::from_chars(raw.data() + at + 17, raw.data() + raw.size(), seconds);
    EXPECT_GT(seconds, 3.0);
    EXPECT_LT(seconds, 8.0);
}

TEST_F(GameRun, InADecimalCommaLocaleTheLogsNumbersUseItsSeparators) {
    static const rt::NumberSeparators kComma{.decimal = ',', .group = '.'};
    rt::SetSeparatorsForTesting(&kComma);
    ClickTitle().Wait(200).PressEscape();
    Run();
    const std::string raw = RawLog();
    const auto holds = [&raw](const char* pattern) {
        return std::regex_search(raw, std::regex(pattern));
    };
    EXPECT_TRUE(holds("Intro Sequence Lasted [0-9]+,[0-9] seconds\r\n")) << raw;
    EXPECT_TRUE(holds("Game Loop Lasted -?[0-9]*,[0-9][0-9] Seconds\r\n"));
    EXPECT_TRUE(holds("Total Physical RAM is [0-9]{1,3}(\\.[0-9]{3})+,[0-9] Kb\r\n"));
    EXPECT_TRUE(holds("Available Video Memory totals [0-9]+ Kb \\([0-9]+,[0-9]%\\)"));
}

using GameRunDeathTest = GameRun;

TEST_F(GameRunDeathTest, AKeyboardThatCannotBeSetUpEndsTheProgramAfterAMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Whatever asks, the box is answered, so the program can end.
            auto* answer = new QTimer(QApplication::instance());
            QObject::connect(answer, &QTimer::timeout, [] {
                if (QWidget* box = QApplication::activeModalWidget()) box->close();
            });
            answer->start(0);
            FailNextDirectInputCreate(dx7::DIERR_DEVICENOTREG);
            Run();
        },
        ::testing::ExitedWithCode(1),
        "Run-time error '" + std::to_string(dx7::DIERR_DEVICENOTREG) +
            "':\\s+DirectInput could not be created");
}

}  // namespace
}  // namespace zvtest
