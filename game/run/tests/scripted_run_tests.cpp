// A whole game run played by its rules from the launcher: a password picks the level, the
// player eats fruit, opens a gate with a key switch, teleports to the far corner, takes an
// exit to the next level and at last an exit to a level that has no file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "game/log/mod_log.h"
#include "game/platform/dx7.h"
#include "game/run/tests/game_run_fixture.h"
#include "game/state/game_state.h"
#include "levelfile/level.h"
#include "runtime/convert.h"
#include "runtime/paths.h"
#include "runtime/random.h"

namespace {

namespace GS = GameState;
using zvtest::ContainsBlock;

using zvtest::At;
using zvtest::Put;

// The tiles are left to the tests, which add start gates, fruit and exits with Put. The minutes
// must stay 5, because the malformed-level test finds that line by its text.
levelfile::Level Level(const std::string& name) {
    levelfile::Level level;
    level.levelName = name;
    level.levelCreator = "Script";
    level.graphicsSet = zvtest::kGraphicsSet;
    level.timeLimitMinutes = 5;
    return level;
}

class ScriptedRun : public zvtest::GameRunTest {
  protected:
    // Holds the keys until the state shows the step done, then lets them go.
    ScriptedRun& Until(std::string what, std::vector<int> keys, std::function<bool()> done) {
        // The steps are laid down before Run() and act while the game loop runs, so the condition
        // must read the state when it is called and not capture values now.
        HoldUntil(std::move(what), std::move(keys), std::move(done));
        return *this;
    }
};

TEST_F(ScriptedRun, PasswordFruitGateTeleporterAndTwoExits) {
    // A count, then one password for each level in order, so Orchards stands for level 2. The
    // launcher is given it in lower case, which must match too.
    WriteFile("data.dat", "3\r\nMEADOWS\r\nOrchards\r\nLASTLOCK\r\n");
    levelfile::Level two = Level("Orchard");
    Put(two, 1, 1, 38);     // start
    Put(two, 2, 1, 17);     // fruit worth 10
    Put(two, 3, 2, 15);     // fruit worth 2, a diagonal step on
    Put(two, 4, 2, 61, 4);  // key switch 4
    Put(two, 5, 2, 60, 4);  // its gate
    Put(two, 6, 2, 64);     // a teleporter whose partner sits in the far corner
    Put(two, 39, 29, 64);
    Put(two, 38, 29, 42, 3);  // exit to level 3
    WriteLevel(2, two);
    levelfile::Level three = Level("Last Lock");
    Put(three, 20, 20, 39);
    Put(three, 20, 21, 41, 77);  // exit to a level without a file
    WriteLevel(3, three);
    rt::Randomize(9.0);

    SetOptions({.sound = false, .music = false, .name = "Ada", .password = "orchards"});
    SkipIntro().ClickTitle();
    // An empty action makes this a pure wait: no key goes down until level 2 is loaded and the
    // player stands on its start gate.
    When(
        "level 2 in play", [] { return GS::LevelNumber == 2 && At(1, 1); }, [] {});
    Until("eat the 10", {dx7::DIK_RIGHT}, [] { return At(2, 1); });
    Until("eat the 2 diagonally", {dx7::DIK_RIGHT, dx7::DIK_DOWN}, [] { return At(3, 2); });
    Until("stand on the switch", {dx7::DIK_RIGHT}, [] { return At(4, 2); });
    // The gate has to be gone before Right is held again, since the way from the switch at (4, 2)
    // to the teleporter at (6, 2) leads through (5, 2).
    Until("open the gate", {dx7::DIK_SPACE}, [] { return GS::Floor(5, 2) == 0; });
    Until("stand on the teleporter", {dx7::DIK_RIGHT}, [] { return At(6, 2); });
    // Space stays down because a draw may land on the pad the player is already on; the step ends
    // only once the far corner is reached.
    Until("teleport to the corner", {dx7::DIK_SPACE}, [] { return At(39, 29); });
    Until("stand on the exit", {dx7::DIK_LEFT}, [] { return At(38, 29); });
    Until("leave for level 3", {dx7::DIK_SPACE}, [] { return GS::LevelNumber == 3; });
    Until("stand on the last exit", {dx7::DIK_DOWN}, [] { return At(20, 21); });
    Until("leave for level 77", {dx7::DIK_SPACE}, [] { return GS::GameOutcome == 3; });
    Wait(200).ClickGameWindow();
    When(
        "the loop ends", [] { return GS::GameRunning != rt::kTrue; }, [] {});
    Run();

    EXPECT_EQ(GS::Points, 12);
    // The number has moved on to 77, but the name is still that of level 3 because there was no
    // file to read a new one from.
    EXPECT_EQ(GS::LevelNumber, 77);
    EXPECT_EQ(GS::LevelName, "Last Lock");

    auto levelPath = [this](int n) {
        return "    Loading: " +
               rt::DisplayPath(Folder(), "\\levels\\" + std::to_string(n) + ".zvl");
    };
    const std::vector<std::string> log = Log();
    EXPECT_THAT(log, ContainsBlock(std::vector<std::string>{
                         "EndLevel...", "    Info: Level Number is now 2", "Loading Level...",
                         levelPath(2), "    Info: Levelname is Orchard"}));
    EXPECT_THAT(log, ContainsBlock(std::vector<std::string>{"    Info: Start Gate Found...",
                                                            "        X = 1", "        Y = 1"}));
    EXPECT_THAT(log, ContainsBlock(std::vector<std::string>{
                         "LEVEL CHANGE: the value under the character is: 3", "EndLevel...",
                         "    Info: Level Number is now 3", "Loading Level...", levelPath(3),
                         "    Info: Levelname is Last Lock"}));
    EXPECT_THAT(log, ContainsBlock(std::vector<std::string>{"    Info: Start Gate Found...",
                                                            "        X = 20", "        Y = 20"}));
    EXPECT_THAT(log, ContainsBlock(std::vector<std::string>{
                         "LEVEL CHANGE: the value under the character is: 77", "EndLevel...",
                         "    Info: Level Number is now 77", "Loading Level...", levelPath(77),
                         "    " + ModLog::RunTimeErrorLine(rt::RuntimeError(rt::kFileNotFound))}));
    // Levels 2, 3 and 77: the line is written before the file is found to be missing, so the
    // failed load counts too.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Loading Level..."), 3);
    EXPECT_EQ(log.back(), "Shutdown Successful. GoodBye");
}

// The first `lines` lines of the level as the editor writes it: a file cut off there.
std::string CutOff(const levelfile::Level& level, int lines) {
    // Lines end in a carriage return, and each pass moves end just past the next one: one pass
    // over a CR b CR keeps a CR, two passes keep it all. The level must have at least that many
    // line ends, since a failed find gives npos, and npos + 1 wraps to 0.
    const std::string bytes = levelfile::WriteLevel(level);
    size_t end = 0;
    for (int i = 0; i < lines; ++i)
        end = bytes.find('\r', end) + 1;
    return bytes.substr(0, end);
}

// Adds a record of the outcomes and a count of log lines to the scripted run, so a test can show
// that something happened once and not again afterwards.
class ScriptedEnd : public ScriptedRun {
  protected:
    // Notes every outcome the run shows, in order, once each.
    void RecordOutcomes() {
        // Compares with the last entry only: 0, 0, 4, 4 is noted as 0, 4, while a return to an
        // earlier outcome would be added again. ElementsAre(0, 4) therefore also proves that 4 was
        // not replaced.
        Watch([this] {
            if (outcomes_.empty() || outcomes_.back() != GS::GameOutcome)
                outcomes_.push_back(GS::GameOutcome);
        });
    }
    std::string LevelPath(int n) {
        return "    Loading: " +
               rt::DisplayPath(Folder(), "\\levels\\" + std::to_string(n) + ".zvl");
    }
    long Count(const std::string& line) {
        const std::vector<std::string> log = Log();
        return std::count(log.begin(), log.end(), line);
    }
    std::vector<int32_t> outcomes_;
};

TEST_F(ScriptedEnd, ACutOffLevelChosenByPasswordCannotBeLoadedAndTheClockKeepsItsScreen) {
    WriteFile("data.dat", "2\r\nFIRST\r\nSECOND\r\n");
    levelfile::Level two = Level("Cut");
    two.timeLimitMinutes = 0;
    two.timeLimitSeconds = 1;  // runs out while the screen shows
    WriteFile("levels/2.zvl", CutOff(two, 699));
    RecordOutcomes();

    SetOptions({.password = "second"});
    SkipIntro().ClickTitle();
    When(
        "the level cannot be loaded", [] { return GS::GameOutcome != 0; }, [] {});
    // Three seconds is longer than the level's one second, so the clock reaches zero while the
    // screen shows. If running out still counted then, outcome 2 would be noted after 4.
    Wait(3000).ClickGameWindow();
    When(
        "the loop ends", [] { return GS::GameRunning != rt::kTrue; }, [] {});
    Run();

    EXPECT_THAT(outcomes_, ::testing::ElementsAre(0, 4));
    EXPECT_EQ(GS::LevelNumber, 2);
    EXPECT_EQ(GS::LevelLoadFailure, "Line 700: missing: the file ends after line 699");
    EXPECT_EQ(GS::TimeLeftSeconds, 0) << "the clock ran out behind the screen";
    // The ambient lighting values were read and logged before the missing line was reached, so the
    // error comes after them.
    EXPECT_THAT(Log(), ContainsBlock(std::vector<std::string>{
                           "    Info: Ambient Lighting Blue Value reads 0",
                           "    " + ModLog::RunTimeErrorLine(rt::RuntimeError(rt::kInputPastEnd)),
                           "    ERROR: Level 2 could not be loaded"}));
    EXPECT_EQ(Log().back(), "Shutdown Successful. GoodBye");
}

TEST_F(ScriptedEnd, AnExitToAMalformedLevelCannotBeLoadedAndSpaceThereDoesNothingMore) {
    levelfile::Level one = Level("Start");
    Put(one, 1, 1, 38);
    Put(one, 2, 1, 42, 3);  // exit to level 3
    WriteLevel(1, one);
    std::string three = levelfile::WriteLevel(Level("Broken"));
    // The search includes the line ends on both sides so that a 5 inside another value does not
    // match; + 1 skips the first of them, and only the digit is replaced.
    three.replace(three.find("\r5\r") + 1, 1, "five");  // the minutes line
    WriteFile("levels/3.zvl", three);
    RecordOutcomes();

    SkipIntro().ClickTitle();
    Until("stand on the exit", {dx7::DIK_RIGHT}, [] { return At(2, 1); });
    Until("leave for level 3", {dx7::DIK_SPACE}, [] { return GS::GameOutcome != 0; });
    // The player still stands on the exit, so a tick that obeyed Space would log another level
    // change during this second.
    Hold(dx7::DIK_SPACE, 1000).PressEscape();
    Run();

    EXPECT_THAT(outcomes_, ::testing::ElementsAre(0, 4));
    EXPECT_EQ(GS::LevelLoadFailure,
              "Line 8: TimeLimitMinutes: expected a whole number from -32768 to 32767, found "
              "\"five\"");
    EXPECT_THAT(Log(), ContainsBlock(std::vector<std::string>{
                           "LEVEL CHANGE: the value under the character is: 3", "EndLevel...",
                           "    Info: Level Number is now 3", "Loading Level...", LevelPath(3)}));
    EXPECT_THAT(Log(), ContainsBlock(std::vector<std::string>{
                           "    " + ModLog::RunTimeErrorLine(rt::RuntimeError(rt::kTypeMismatch)),
                           "    ERROR: Level 3 could not be loaded"}));
    EXPECT_EQ(Count("LEVEL CHANGE: the value under the character is: 3"), 1);
    // One for entering level 1 at the start and one for the exit.
    EXPECT_EQ(Count("EndLevel..."), 2);
}

TEST_F(ScriptedEnd, SpaceHeldOnAnExitToAMissingLevelFinishesOnce) {
    levelfile::Level one = Level("Start");
    one.musicFile = "tune.mid";
    Put(one, 1, 1, 38);
    Put(one, 1, 2, 41, 77);  // exit to a level that has no file
    WriteLevel(1, one);
    RecordOutcomes();

    SkipIntro().ClickTitle();
    Until("stand on the exit", {dx7::DIK_DOWN}, [] { return At(1, 2); });
    Until("leave for level 77", {dx7::DIK_SPACE}, [] { return GS::GameOutcome == 3; });
    // Space stays down for two more seconds after the finish; the counts below show that the exit
    // is not taken again and level 77 is looked for once.
    Hold(dx7::DIK_SPACE, 2000).ClickGameWindow();
    When(
        "the loop ends", [] { return GS::GameRunning != rt::kTrue; }, [] {});
    Run();

    EXPECT_THAT(outcomes_, ::testing::ElementsAre(0, 3));
    EXPECT_EQ(Count("LEVEL CHANGE: the value under the character is: 77"), 1);
    EXPECT_EQ(Count("EndLevel..."), 2) << "the first level and the exit, no more";
    EXPECT_EQ(Count(LevelPath(77)), 1);
}

}  // namespace
