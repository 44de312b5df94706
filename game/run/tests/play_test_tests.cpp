// Play-testing one level file (`Zephyrvale1 --play FILE`): no intro and no title, the file's
// level at once, level changes through the program's own levels, and the run's usual end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/log/mod_log.h"
#include "game/platform/dx7.h"
#include "game/run/command_line.h"
#include "game/run/frmStartup.h"
#include "game/run/mod_main.h"
#include "game/run/tests/game_run_fixture.h"
#include "game/state/game_state.h"
#include "levelfile/level.h"
#include "runtime/convert.h"
#include "runtime/textfile.h"

namespace {

namespace GS = GameState;
namespace fs = std::filesystem;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;
using zvtest::ContainsBlock;

using zvtest::Put;

// A start gate at (1, 1) with a level-change tile to `next` beside it.
levelfile::Level StartBesideExit(const std::string& name, int next) {
    // The exit's value is the number of the level it leads to. The two tiles touch, so a single
    // step right from the start reaches it.
    levelfile::Level level;
    level.levelName = name;
    level.graphicsSet = zvtest::kGraphicsSet;
    level.timeLimitMinutes = 2;
    Put(level, 1, 1, 38);
    Put(level, 2, 1, 41, next);
    return level;
}

// Fixture for runs that start in a level file. Its helpers only queue script steps and watches, so
// they are called before RunPlayTest, in the order the steps are to happen.
class PlayTest : public zvtest::GameRunTest {
  protected:
    // The designer's file, outside the program's levels folder.
    fs::path WriteDesignersFile(const std::string& name, const levelfile::Level& level) {
        // The returned path names the same file that WriteFile makes from the relative name, ready
        // to hand to RunPlayTest and to look for in the log.
        const fs::path file = Folder() / "work" / name;
        WriteFile("work/" + name, levelfile::WriteLevel(level));
        return file;
    }
    // Never an intro, never a title frame: watched on every look at the script.
    void WatchForIntroAndTitle() {
        // The stamp as it stands before the run; a title frame would change it. It is captured by
        // value because the watch is called after this function has returned.
        const int32_t titleTick = GS::LoopTimers.LastTitleTick;
        Watch([this, titleTick] {
            // The flags are only ever set, so an intro that came and went during the run still
            // shows at the end.
            sawIntro_ |= GS::IntroRunning == rt::kTrue;
            sawTitle_ |= GS::LoopTimers.LastTitleTick != titleTick;
        });
    }
    // Onto the exit beside the start and Space on it.
    PlayTest& TakeTheExit() {
        // Both steps wait for the player's cell, not for a time, so the script does not depend on
        // how fast the loop runs.
        When(
            "step right onto the exit", [] { return GS::PlayerX == 1; },
            [] { dx7::SetKeyDown(dx7::DIK_RIGHT, true); });
        When(
            "on the exit", [] { return GS::PlayerX == 2; },
            [] {
                // Right comes up before Space goes down, or the player could walk on past the
                // exit. Space stays down when the script leaves here; the caller's next step
                // releases it.
                dx7::SetKeyDown(dx7::DIK_RIGHT, false);
                dx7::SetKeyDown(dx7::DIK_SPACE, true);
            });
        return *this;
    }
    bool sawIntro_ = false;
    bool sawTitle_ = false;
};

TEST_F(PlayTest, StartsInTheFileThenTakesAnExitIntoTheProgramsLevelsAndEndsOnEscape) {
    // The exit to 99 is not taken: this level is only somewhere to arrive.
    WriteLevel(2, StartBesideExit("Second", 99));
    // The first line counts the passwords, which follow one to a level, so level 7 gets the
    // seventh, SEVENTH.
    WriteFile("data.dat", "7\r\nA\r\nB\r\nC\r\nD\r\nE\r\nF\r\nSEVENTH\r\n");
    // The file's name gives the level number, 7, while its exit leads to 2, which has to come from
    // the program's own folder.
    const fs::path file = WriteDesignersFile("7.zvl", StartBesideExit("Drafted", 2));
    SetOptions({.sound = false, .music = false, .name = "Designer", .password = ""});
    WatchForIntroAndTitle();
    When(
        "the drafted level in play when the loop starts",
        [] { return ModLog::LogText().find("Game Loop Running") != std::string::npos; },
        [] {
            // The level is already loaded when the loop first runs, so nothing else is played
            // before it.
            EXPECT_EQ(GS::LevelInPlay, rt::kTrue);
            EXPECT_EQ(GS::LevelName, "Drafted");
            EXPECT_EQ(GS::LevelNumber, 7);  // named 7.zvl
            EXPECT_EQ(GS::LevelPassword, "SEVENTH");
            EXPECT_EQ(GS::PlayerX, 1);
        });
    TakeTheExit();
    // Level 2 has its start at the same cell, so the level's name, not the player's place, tells
    // that the change has happened.
    When(
        "level 2 from the program's folder", [] { return GS::LevelName == "Second"; },
        [] { dx7::SetKeyDown(dx7::DIK_SPACE, false); });
    PressEscape();
    RunPlayTest(file);

    EXPECT_FALSE(sawIntro_);
    EXPECT_FALSE(sawTitle_);
    EXPECT_EQ(GS::LevelNumber, 2);
    // Escape leaves the outcome at 0, neither out of time (2) nor completed (3).
    EXPECT_EQ(GS::GameOutcome, 0);
    const std::vector<std::string> log = Log();
    // The number is set before the file is loaded, and the path logged is the designer's own, not
    // one in the levels folder.
    EXPECT_THAT(log, ContainsBlock(std::vector<std::string>{
                         "EndLevel...", "    Info: Level Number is now 7", "Loading Level...",
                         "    Loading: " + file.string(), "    Info: Levelname is Drafted"}));
    EXPECT_THAT(log, ContainsBlock(std::vector<std::string>{
                         "    Loading: " + (Folder() / "levels" / "2.zvl").string(),
                         "    Info: Levelname is Second"}));
    EXPECT_THAT(log, Contains("     Player Name: Designer"));
    EXPECT_THAT(log, Not(Contains(HasSubstr("Intro Sequence"))));
    // The run ends as any run does: the log file saved, the launcher given back.
    EXPECT_THAT(LogFile(), Contains("Closing program down"));
    EXPECT_TRUE(Launcher().Command1->isEnabled());
}

TEST_F(PlayTest, AnExitToALevelWithNoFileShowsTheCompletedScreenAndAClickEnds) {
    // Named by no number: it plays as level 0, and the exit leads nowhere.
    const fs::path file = WriteDesignersFile("draft.zvl", StartBesideExit("Draft", 55));
    WatchForIntroAndTitle();
    TakeTheExit();
    // Level 55 has no file, so the change ends in outcome 3. The click is queued after this step,
    // so it meets the completed screen and not the level.
    When(
        "the completed screen", [] { return GS::GameOutcome == 3; },
        [] { dx7::SetKeyDown(dx7::DIK_SPACE, false); });
    ClickGameWindow();
    RunPlayTest(file);

    EXPECT_FALSE(sawIntro_);
    EXPECT_FALSE(sawTitle_);
    EXPECT_EQ(GS::GameOutcome, 3);
    EXPECT_THAT(Log(), Contains("    Info: Level Number is now 0"));
    // The number moves on to 55 even though no such level could be loaded.
    EXPECT_THAT(Log(), Contains("    Info: Level Number is now 55"));
    EXPECT_THAT(LogFile(), Contains("Closing program down"));
}

// The whole stem must be digits, so 12b and -3 give 0. Leading zeros are dropped (0012 is 12), and
// 32767 still counts while 99999 is too large.
TEST(PlayTestLevelNumber, IsTheFilesNumberOrZero) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"/tmp/a/12.zvl", 12}, {"7.zvl", 7},      {"draft.zvl", 0}, {"12b.zvl", 0},
        {"99999.zvl", 0},      {"123456.zvl", 0}, {"-3.zvl", 0},    {".zvl", 0},
        {"32767.zvl", 32767},  {"0012.zvl", 12},
    };
    for (const auto& [name, n] : cases)
        EXPECT_EQ(ModMain::PlayTestLevelNumber(name), n) << name;
}

// The program itself, as the editor and scripts start it: refused arguments print why and
// the usage line on standard error and exit 2, before any window opens.
TEST(PlayTestCommandLine, RefusedArgumentsPrintTheUsageAndExit2) {
    // The process id keeps test programs running side by side out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("zv-playargs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // A folder with a level's extension: the name alone must not get it accepted. This call makes
    // the parent folder too.
    fs::create_directories(dir / "folder.zvl");
    // The device never comes to an end when read, so it has to be refused by its type, before any
    // reading.
    fs::create_symlink("/dev/zero", dir / "zero.zvl");
    // A real level, so that in the cases using it the other arguments are the only thing to
    // refuse.
    rt::WriteWholeFile(dir / "1.zvl", levelfile::WriteLevel(levelfile::Level{}));
    struct Case {
        QStringList args;
        const char* why;
    };
    const std::vector<Case> cases = {
        {{"--bogus"}, "unknown argument: --bogus"},
        {{"level.zvl"}, "unknown argument: level.zvl"},
        {{"--play"}, "--play needs a level file"},
        {{"--play", QString::fromStdString((dir / "missing.zvl").string())}, "no such level file"},
        {{"--play", QString::fromStdString((dir / "folder.zvl").string())},
         "folder.zvl: not a regular file"},
        {{"--play", QString::fromStdString((dir / "zero.zvl").string())},
         "zero.zvl: not a regular file"},
        {{"--play", QString::fromStdString((dir / "1.zvl").string()), "--again"},
         "unknown argument: --again"},
        {{"--play", QString::fromStdString((dir / "1.zvl").string()), "--replay"},
         "--replay needs a replay file"},
    };
    const char* bin = std::getenv("ZV_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess game;
        game.start(QString::fromStdString((fs::path(bin) / "Zephyrvale1").string()), c.args);
        // A program that took the arguments and opened its window would still be running after 20
        // seconds and fail here.
        ASSERT_TRUE(game.waitForFinished(20000));
        // The exit code means something only after a normal exit, so this is checked first.
        EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(game.exitCode(), 2);
        const std::string err = game.readAllStandardError().toStdString();
        EXPECT_THAT(err, HasSubstr(c.why));
        EXPECT_THAT(err, HasSubstr(ModMain::kUsage));
        EXPECT_TRUE(game.readAllStandardOutput().isEmpty());
    }
    // A replay that cannot be watched on the level is refused with exit 1.
    rt::WriteWholeFile(dir / "cut.zvr", "Zephyrvale replay 1\n");
    // One replay stops after its header line and the other does not exist. The arguments
    // themselves are well formed, hence exit 1 and not the 2 of a usage error.
    for (const char* replay : {"cut.zvr", "missing.zvr"}) {
        QProcess game;
        game.start(QString::fromStdString((fs::path(bin) / "Zephyrvale1").string()),
                   {"--play", QString::fromStdString((dir / "1.zvl").string()), "--replay",
                    QString::fromStdString((dir / replay).string())});
        ASSERT_TRUE(game.waitForFinished(20000));
        EXPECT_EQ(game.exitCode(), 1) << replay;
        EXPECT_THAT(game.readAllStandardError().toStdString(),
                    HasSubstr((dir / replay).string() + ": "));
    }
    fs::remove_all(dir);
}

TEST(PlayTestCommandLine, TakesNothingOrPlayWithARegularFile) {
    EXPECT_EQ(ModMain::ParseCommandLine({}).error, "");
    EXPECT_FALSE(ModMain::ParseCommandLine({}).playFile);
    const fs::path file = fs::temp_directory_path() / ("zv-playfile-" + std::to_string(::getpid()));
    // Not a level at all, yet accepted: parsing asks only for a regular file and leaves the
    // contents to the loading.
    rt::WriteWholeFile(file, "x");
    const ModMain::CommandLine c = ModMain::ParseCommandLine({"--play", file.string()});
    EXPECT_EQ(c.error, "");
    ASSERT_TRUE(c.playFile);
    EXPECT_EQ(*c.playFile, file);
    EXPECT_FALSE(c.replayFile);
    const ModMain::CommandLine watch =
        ModMain::ParseCommandLine({"--play", file.string(), "--replay", "best.zvr"});
    EXPECT_EQ(watch.error, "");
    // The replay's name comes back just as given, still relative; nothing here creates best.zvr.
    EXPECT_EQ(watch.replayFile, fs::path("best.zvr"));
    fs::remove(file);
}

}  // namespace
