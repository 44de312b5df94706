// Replays through the game's own main loop: a run from the launcher is recorded as the
// level's best replay, which the rules' play accepts with the points and clock the run had,
// and which, watched (as --play LEVEL --replay REPLAY does), plays the run again to the same
// points and clock and ends at its exit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "game/graphics/mod_gfx.h"
#include "game/platform/dx7.h"
#include "game/run/mod_progress.h"
#include "game/run/replay_run.h"
#include "game/run/tests/game_run_fixture.h"
#include "game/state/game_state.h"
#include "levelfile/level.h"
#include "records/player_records.h"
#include "replay/replay_play.h"
#include "runtime/convert.h"
#include "runtime/random.h"

namespace {

namespace GS = GameState;
using zvtest::ContainsBlock;

using zvtest::Put;

using zvtest::At;

// Fruit, a key switch and its gate, a pair of pads and an exit to a level without a file.
levelfile::Level Level() {
    levelfile::Level lv;
    lv.levelName = "Recorded";
    lv.graphicsSet = zvtest::kGraphicsSet;
    lv.timeLimitMinutes = 1;
    Put(lv, 1, 1, 38);
    Put(lv, 2, 1, 17);
    Put(lv, 3, 1, 61, 4);
    Put(lv, 4, 1, 60, 4);
    Put(lv, 5, 1, 62);
    Put(lv, 10, 10, 62);
    Put(lv, 11, 10, 41, 77);
    Put(lv, 20, 10, 15);  // fruit the run leaves
    return lv;
}

class ReplayRunTest : public zvtest::GameRunTest {
  protected:
    void TearDown() override {
        ReplayRun::Watch(std::nullopt);
        GameRunTest::TearDown();
    }
    ReplayRunTest& Until(std::string what, std::vector<int> keys, std::function<bool()> done) {
        HoldUntil(std::move(what), std::move(keys), std::move(done));
        return *this;
    }
};

TEST_F(ReplayRunTest, ARecordedRunVerifiesAndPlaysAgainThroughTheMainLoop) {
    const levelfile::Level lv = Level();
    WriteLevel(1, lv);
    rt::Randomize(3.0);
    SetOptions({.name = "Rec", .password = ""});
    SkipIntro().ClickTitle();
    When(
        "level 1 in play", [] { return GS::LevelNumber == 1 && At(1, 1); }, [] {});
    Wait(1500);  // so the clock steps on the way
    Until("eat the fruit and stand on the switch", {dx7::DIK_RIGHT}, [] { return At(3, 1); });
    Until("open the gate", {dx7::DIK_SPACE}, [] { return GS::Floor(4, 1) == 0; });
    Until("stand on the pad", {dx7::DIK_RIGHT}, [] { return At(5, 1); });
    Until("teleport to its partner", {dx7::DIK_SPACE}, [] { return At(10, 10); });
    Until("stand on the exit", {dx7::DIK_RIGHT}, [] { return At(11, 10); });
    Until("take the exit", {dx7::DIK_SPACE}, [] { return GS::GameOutcome == 3; });
    ClickGameWindow();
    Run();
    const ModProgress::Finish played = ModProgress::LastFinish();
    ASSERT_EQ(played.level, 1);
    EXPECT_EQ(played.points, 10);
    EXPECT_LT(played.secondsLeft, 60);

    // The best kept is the run recorded; the rules' play of it agrees with the game.
    const records::PlayerRecords rec = records::PlayerRecords::Load("Rec");
    ASSERT_NE(rec.Find(1), nullptr);
    EXPECT_EQ(rec.Find(1)->points, 10);
    const replay::Replay best = replay::ReadFile(rec.ReplayFile(1));
    EXPECT_EQ(best.levelHash, replay::LevelFileHash(Folder() / "levels/1.zvl"));
    EXPECT_TRUE(std::any_of(best.ticks.begin(), best.ticks.end(),
                            [](const replay::Tick& t) { return t.teleport == 10 + 40 * 10; }));
    const replay::Played verified = replay::Play(lv, best);
    ASSERT_TRUE(verified.finished) << verified.reason;
    EXPECT_EQ(verified.points, played.points);
    EXPECT_EQ(verified.secondsLeft, played.secondsLeft);

    // Watched, it plays again to the same points and clock, whatever the random source
    // says, and the run ends at its exit.
    rt::Randomize(77.0);
    ReplayRun::Watch(best);
    RunPlayTest(Folder() / "levels/1.zvl");
    EXPECT_EQ(ModProgress::LastFinish().points, verified.points);
    EXPECT_EQ(ModProgress::LastFinish().secondsLeft, verified.secondsLeft);
    EXPECT_EQ(GS::GameOutcome, 0) << "no next level is loaded";
    EXPECT_THAT(Log(), ContainsBlock(std::vector<std::string>{
                           "LEVEL CHANGE: the value under the character is: 77",
                           "    Info: Game Loop Finished"}));
    EXPECT_EQ(records::PlayerRecords::Load("Rec").Find(1)->points, 10) << "watching keeps nothing";
}

// A level reached through an exit, with an arrow still held as Space took it: its replay holds
// only what was played on it, so it verifies with the points and clock the run had there.
TEST_F(ReplayRunTest, ALevelReachedThroughAnExitIsRecordedFromItsStart) {
    levelfile::Level one;
    one.levelName = "First";
    one.graphicsSet = zvtest::kGraphicsSet;
    one.timeLimitMinutes = 1;
    Put(one, 1, 1, 38);
    Put(one, 2, 1, 41, 2);
    WriteLevel(1, one);
    levelfile::Level two = one;
    two.levelName = "Second";
    Put(two, 2, 1, 17);
    Put(two, 4, 1, 41, 77);
    WriteLevel(2, two);
    SetOptions({.name = "Two", .password = ""});
    SkipIntro().ClickTitle();
    When(
        "level 1 in play", [] { return GS::LevelNumber == 1 && At(1, 1); }, [] {});
    Until("stand on the exit", {dx7::DIK_RIGHT}, [] { return At(2, 1); });
    Until("take it, Right still held", {dx7::DIK_RIGHT, dx7::DIK_SPACE},
          [] { return GS::LevelNumber == 2; });
    Wait(300);
    When(
        "go on from the result card", [] { return true; },
        [] { dx7::SetKeyDown(dx7::DIK_RETURN, ModGFX::ResultCardShown()); });
    Wait(150);
    When(
        "let Enter go", [] { return true; }, [] { dx7::SetKeyDown(dx7::DIK_RETURN, false); });
    Until("walk to the second exit", {dx7::DIK_RIGHT}, [] { return At(4, 1); });
    Until("take it", {dx7::DIK_SPACE}, [] { return GS::GameOutcome == 3; });
    ClickGameWindow();
    Run();
    const ModProgress::Finish played = ModProgress::LastFinish();
    ASSERT_EQ(played.level, 2);
    EXPECT_EQ(played.points, 10);
    const replay::Replay best = replay::ReadFile(records::PlayerRecords::Load("Two").ReplayFile(2));
    const replay::Played verified = replay::Play(two, best);
    ASSERT_TRUE(verified.finished) << verified.reason;
    EXPECT_EQ(verified.points, played.points);
    EXPECT_EQ(verified.secondsLeft, played.secondsLeft);
}

// The input ticks go on under the out-of-time screen, playing no level: the recording ends
// with the level rather than growing by every tick while that screen shows, and a restart
// from there records the level anew, to a best that verifies.
TEST_F(ReplayRunTest, ALevelOutOfTimeKeepsNoRecordingAndItsRestartRecordsAnew) {
    levelfile::Level lv;
    lv.levelName = "Late";
    lv.graphicsSet = zvtest::kGraphicsSet;
    lv.timeLimitSeconds = 2;
    Put(lv, 1, 1, 38);
    Put(lv, 3, 1, 41, 77);
    WriteLevel(1, lv);
    SetOptions({.name = "Late", .password = ""});
    SkipIntro().ClickTitle();
    size_t ticksInPlay = 0;
    bool keptOnEndScreen = true;
    When(
        "level 1 in play", [] { return GS::LevelNumber == 1 && At(1, 1); }, [] {});
    Wait(1000);
    When(
        "a second played", [] { return true; },
        [&] {
            if (const replay::Replay* r = ReplayRun::Recorded()) ticksInPlay = r->ticks.size();
        });
    When(
        "out of time", [] { return GS::GameOutcome == 2; }, [] {});
    Wait(3000);
    When(
        "the end screen a while", [] { return true; },
        [&] { keptOnEndScreen = ReplayRun::Recorded() != nullptr; });
    RestartWithCtrlR();
    When(
        "restarted", [] { return GS::GameOutcome == 0 && At(1, 1); }, [] {});
    Until("walk onto the exit", {dx7::DIK_RIGHT}, [] { return At(3, 1); });
    Until("take it", {dx7::DIK_SPACE}, [] { return GS::GameOutcome == 3; });
    ClickGameWindow();
    Run();

    EXPECT_GT(ticksInPlay, 5u) << "play is recorded";
    EXPECT_FALSE(keptOnEndScreen);
    const replay::Replay best =
        replay::ReadFile(records::PlayerRecords::Load("Late").ReplayFile(1));
    const replay::Played verified = replay::Play(lv, best);
    ASSERT_TRUE(verified.finished) << verified.reason;
    EXPECT_EQ(verified.secondsLeft, ModProgress::LastFinish().secondsLeft);
}

}  // namespace
