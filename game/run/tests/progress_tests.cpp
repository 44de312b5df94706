// The player's progress across game runs: a level finished from the launcher is kept with its
// best and its replay, the launcher lists the levels reached and starts a run at the one
// chosen, a play-test keeps nothing, a broken records file is said and survived, and Ctrl+R
// puts the level back as it was when reached.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "game/platform/dx7.h"
#include "game/run/frmStartup.h"
#include "game/run/mod_progress.h"
#include "game/run/tests/game_run_fixture.h"
#include "game/state/game_state.h"
#include "levelfile/level.h"
#include "records/player_records.h"
#include "runtime/convert.h"
#include "runtime/paths.h"

namespace {

namespace GS = GameState;
using zvtest::ContainsBlock;

using zvtest::Put;

// The level returned has no start and no exit until the caller puts them. It can be played only
// after a 38 is placed, the tile the player starts on.
levelfile::Level Level(const std::string& name, int minutes, int seconds) {
    levelfile::Level level;
    level.levelName = name;
    level.levelCreator = "Script";
    level.graphicsSet = zvtest::kGraphicsSet;
    level.timeLimitMinutes = static_cast<int16_t>(minutes);
    level.timeLimitSeconds = static_cast<int16_t>(seconds);
    return level;
}

using zvtest::At;

class Progress : public zvtest::GameRunTest {
  protected:
    void SetUp() override {
        GameRunTest::SetUp();
        // Level 1: fruit worth 10 on the way to the exit to level 2.
        levelfile::Level one = Level("The Vale", 1, 0);
        // All three tiles lie in one row, so holding Right alone leads from the start over the
        // fruit to the exit. The exit's last number, 2, is the level it leads to.
        Put(one, 1, 1, 38);
        Put(one, 2, 1, 17);
        Put(one, 3, 1, 41, 2);
        WriteLevel(1, one);
        levelfile::Level two = Level("Orchard", 0, 30);
        Put(two, 5, 5, 38);
        Put(two, 6, 5, 41, 77);
        WriteLevel(2, two);
    }
    // Holds the keys until done() holds.
    Progress& Until(std::string what, std::vector<int> keys, std::function<bool()> done) {
        // This only queues a step. The queued steps are carried out during Run(), so values they
        // note can be checked only after it returns.
        HoldUntil(std::move(what), std::move(keys), std::move(done));
        return *this;
    }
    // Queues the whole of level 1, ending with 10 points and level 2 loaded. The caller still has
    // to queue how the run ends before calling Run().
    Progress& FinishLevelOne() {
        When(
            "level 1 in play", [] { return GS::LevelNumber == 1 && At(1, 1); }, [] {});
        Until("walk onto the exit", {dx7::DIK_RIGHT}, [] { return At(3, 1); });
        // Space takes the exit only from its tile, so the walk has to end first. The key stays
        // down until the level number changes.
        Until("leave for level 2", {dx7::DIK_SPACE}, [] { return GS::LevelNumber == 2; });
        return *this;
    }
    std::string LevelPath(int n) const {
        return "    Loading: " +
               rt::DisplayPath(Folder(), "\\levels\\" + std::to_string(n) + ".zvl");
    }
};

TEST_F(Progress, AFinishedLevelIsKeptWithItsBestAndTheLauncherStartsAtALevelChosen) {
    SetOptions({.name = "Ada", .password = ""});
    EXPECT_FALSE(Launcher().lstLevels->isVisible()) << "no levels reached yet";
    EXPECT_EQ(Launcher().size(), QSize(467, 245));
    SkipIntro().ClickTitle();
    FinishLevelOne().PressEscape();
    Run();

    const records::PlayerRecords ada = records::PlayerRecords::Load("Ada");
    // Two records after one finish: reaching level 2 is enough to record it, unfinished. Stopping
    // here otherwise keeps the indexing below within bounds.
    ASSERT_EQ(ada.Levels().size(), 2u);
    const records::LevelRecord& one = ada.Levels()[0];
    EXPECT_EQ(one.name, "The Vale");
    EXPECT_TRUE(one.finished);
    EXPECT_EQ(one.points, 10);
    // The limit is 60 seconds and the walk takes two at most. The exact second is not fixed, so
    // later checks compare with this record and not with a number.
    EXPECT_GE(one.secondsLeft, 58);
    EXPECT_EQ(ada.Levels()[1].name, "Orchard");
    EXPECT_FALSE(ada.Levels()[1].finished);
    const replay::Replay best = replay::ReadFile(ada.ReplayFile(1));
    // The replay carries the hash of the level file it was played on, which ties the best to that
    // file's contents.
    EXPECT_EQ(best.levelHash, replay::LevelFileHash(Folder() / "levels/1.zvl"));
    EXPECT_EQ(ModProgress::LastFinish().level, 1);
    EXPECT_TRUE(ModProgress::LastFinish().newBest);
    EXPECT_THAT(Log(), ContainsBlock(std::vector<std::string>{
                           "    Info: Level 1 finished with 10 points and " +
                               records::ClockText(one.secondsLeft) + " left",
                           "    Info: a new best for level 1",
                           "LEVEL CHANGE: the value under the character is: 2"}));

    // The launcher lists both, below its own controls, which keep their places.
    frmStartup& l = Launcher();
    EXPECT_TRUE(l.lstLevels->isVisible());
    // The list adds 172 to the height of 245 seen before. The button checked next ends at 180 + 21
    // = 201, above the part that was added.
    EXPECT_EQ(l.size(), QSize(467, 417));
    EXPECT_EQ(l.Command1->geometry(), QRect(248, 180, 217, 21));
    EXPECT_EQ(l.Frame1->geometry(), QRect(248, 0, 217, 141));
    ASSERT_EQ(l.lstLevels->topLevelItemCount(), 2);
    const QTreeWidgetItem* row = l.lstLevels->topLevelItem(0);
    EXPECT_EQ(row->text(0), "1");
    EXPECT_EQ(row->text(1), "The Vale");
    EXPECT_EQ(row->text(2), "10");
    EXPECT_EQ(row->text(3).toStdString(), records::ClockText(one.secondsLeft));
    EXPECT_EQ(l.lstLevels->topLevelItem(1)->text(2), "-");

    // Choosing level 2 starts the next run there; a password typed afterwards takes over.
    l.txtPassword->setText("XYZ");
    // The password was typed first so that the choice has something to clear.
    l.lstLevels->setCurrentItem(l.lstLevels->topLevelItem(1));
    EXPECT_EQ(l.txtPassword->text(), "") << "the choice stands for the password";
    EXPECT_EQ(l.ChosenLevel(), 2);
    EXPECT_FALSE(l.cmdWatch->isEnabled()) << "level 2 has no best run to watch";
    // If play never begins, this stays -1 and the check after the run fails.
    int startedAt = -1;
    SkipIntro().ClickTitle();
    When(
        "a level in play", [] { return GS::LevelInPlay == rt::kTrue && GS::GameOutcome == 0; },
        [&] { startedAt = GS::LevelNumber; });
    PressEscape();
    Run();
    EXPECT_EQ(startedAt, 2);
    l.lstLevels->setCurrentItem(l.lstLevels->topLevelItem(0));
    EXPECT_TRUE(l.cmdWatch->isEnabled());
    // Row 0 is still chosen here. Typing drops that choice, and -1 means that no level is chosen.
    l.txtPassword->setText("A");
    EXPECT_EQ(l.ChosenLevel(), -1);

    // Another name has its own list.
    SetOptions({.name = "Bo", .password = ""});
    EXPECT_FALSE(l.lstLevels->isVisible());
}

TEST_F(Progress, APlayTestKeepsNothing) {
    SetOptions({.name = "Cy", .password = ""});
    // No intro or title steps are queued, unlike in the other runs: the play-test is started
    // straight on the level file.
    FinishLevelOne().PressEscape();
    RunPlayTest(Folder() / "levels/1.zvl");
    // The points show that the fruit was eaten, so the missing folders below do not come from a
    // run in which nothing happened.
    EXPECT_EQ(GS::Points, 10);
    EXPECT_FALSE(std::filesystem::exists(records::PlayerFolder("Cy")));
    EXPECT_FALSE(std::filesystem::exists(records::PlayerFolder("")));
}

TEST_F(Progress, ABrokenRecordsFileIsSaidInTheLogAndTheLauncherStartsWithNone) {
    // The stream below creates a file but no folders, so the folder has to exist first.
    std::filesystem::create_directories(records::PlayerFolder("Dee"));
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the launcher reads it. The bad number is on its third line, the one the warning
    // names.
    std::ofstream(records::PlayerFolder("Dee") / "records.txt")
        << "Zephyrvale records 1\nplayer: Dee\nlevel: ?\n";
    SetOptions({.name = "Dee", .password = ""});
    EXPECT_FALSE(Launcher().lstLevels->isVisible());
    const std::string warning = "    WARNING: records not read, starting with none: " +
                                (records::PlayerFolder("Dee") / "records.txt").string() +
                                ": line 3: the level's number must be 0 to 32767";
    EXPECT_THAT(Log(), ContainsBlock(std::vector<std::string>{warning}));
    SkipIntro().ClickTitle();
    FinishLevelOne().PressEscape();
    Run();
    EXPECT_THAT(Log(), ContainsBlock(std::vector<std::string>{warning}));
    // Both levels are recorded by this run, so a broken file does not stop new records from being
    // kept. The old file stays beside them under another name.
    EXPECT_EQ(records::PlayerRecords::Load("Dee").Levels().size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(records::PlayerFolder("Dee") / "records.txt.broken"));
    EXPECT_TRUE(Launcher().lstLevels->isVisible());
}

TEST_F(Progress, CtrlRPutsTheLevelBackAsItWasWhenReached) {
    // Replaces the level 2 that SetUp wrote. Five seconds are short enough to run out within the
    // test, and its start is at (1, 1).
    levelfile::Level two = Level("Clockwork", 0, 5);
    Put(two, 1, 1, 38);
    Put(two, 2, 1, 16);  // fruit worth 5
    Put(two, 4, 1, 41, 77);
    WriteLevel(2, two);
    SetOptions({.name = "Eve", .password = ""});
    SkipIntro().ClickTitle();
    FinishLevelOne();  // 10 points carried over into level 2
    // Level 1 starts at (1, 1) too, so the position alone would not tell the two levels apart.
    When(
        "level 2 in play", [] { return GS::LevelNumber == 2 && At(1, 1); }, [] {});
    Until("eat the fruit", {dx7::DIK_RIGHT}, [] { return At(3, 1); });
    // Lets the clock drop well below 5, so that a 5 after the restart can only come from putting
    // it back.
    Wait(2000);
    int16_t secondsBefore = -1;
    // The condition holds at once; the step is there so that the clock is read at this point of
    // the run and not while the script is being written.
    When(
        "the clock has run", [] { return true; }, [&] { secondsBefore = GS::TimeLeftSeconds; });
    RestartWithCtrlR();
    struct Seen {
        int32_t points;
        uint8_t fruit;
        int16_t seconds;
        bool atStart;
    } afterRestart{}, afterTimeOut{};
    // The player was last at (3, 1), so standing at the start again shows that the restart has
    // happened.
    When(
        "restarted", [] { return At(1, 1); },
        [&] {
            afterRestart = {GS::Points, GS::Floor(2, 1), GS::TimeLeftSeconds, At(1, 1)};
        });
    // No key is held, so the clock simply runs down to outcome 2, the out-of-time screen.
    When(
        "out of time", [] { return GS::GameOutcome == 2; }, [] {});
    RestartWithCtrlR();
    When(
        "restarted from the out-of-time screen", [] { return GS::GameOutcome == 0; },
        [&] {
            afterTimeOut = {GS::Points, GS::Floor(2, 1), GS::TimeLeftSeconds, At(1, 1)};
        });
    PressEscape();
    Run();

    EXPECT_LT(secondsBefore, 4);
    // The 10 from level 1 stay and the 5 for the fruit eaten here are taken back: neither 15 nor
    // 0.
    EXPECT_EQ(afterRestart.points, 10);
    EXPECT_EQ(afterRestart.fruit, 16) << "the fruit is back";
    EXPECT_EQ(afterRestart.seconds, 5);
    EXPECT_EQ(afterTimeOut.points, 10);
    EXPECT_EQ(afterTimeOut.seconds, 5);
    EXPECT_TRUE(afterTimeOut.atStart);

    const std::vector<std::string> log = Log();
    EXPECT_THAT(log, ContainsBlock(std::vector<std::string>{
                         "RESTART: level 2 as it was when reached", "EndLevel...",
                         "    Info: Level Number is now 2", "Loading Level...", LevelPath(2),
                         "    Info: Levelname is Clockwork"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "RESTART: level 2 as it was when reached"), 2);
    // One for level 1, one for level 2 when first reached and one for each of the two restarts
    // make 4.
    EXPECT_EQ(std::count(log.begin(), log.end(), "    Info: Start Gate Found..."), 4)
        << "loaded again each time as when first reached";
}

}  // namespace
