// A run replayed through the game's own main loop: the keys of every input tick, recorded
// from a scripted run, and the same random seed give the same points, clock and log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/graphics/mod_gfx.h"
#include "game/platform/dx7.h"
#include "game/run/mod_main.h"
#include "game/run/tests/game_run_fixture.h"
#include "game/state/game_state.h"
#include "levelfile/level.h"
#include "rules/input_tick.h"
#include "runtime/convert.h"
#include "runtime/random.h"

namespace {

namespace GS = GameState;

using zvtest::At;
using zvtest::Put;

// What a run left behind, for comparing two runs.
struct Outcome {
    int32_t points = 0;
    int16_t minutes = 0, seconds = 0;
    int64_t endedAtMs = 0;
    std::vector<std::string> log;
    std::vector<int> choices;
};

class Replay : public zvtest::GameRunTest {
  protected:
    void TearDown() override {
        ModMain::SetTickHooks({});
        GameRunTest::TearDown();
    }
    // Level 1: fruit, a belt, a key switch and its gate, and an exit. Level 2: a pad with two
    // partners, so each press draws, and fruit beside them.
    void WriteLevels() {
        levelfile::Level one;
        one.levelName = "Replayed";
        one.graphicsSet = zvtest::kGraphicsSet;
        one.timeLimitMinutes = 2;
        Put(one, 2, 2, 38);
        Put(one, 3, 2, 16);
        Put(one, 4, 2, 52);
        Put(one, 6, 2, 61, 5);
        Put(one, 7, 2, 60, 5);
        Put(one, 8, 2, 42, 2);
        WriteLevel(1, one);
        levelfile::Level two = one;
        two.levelName = "Drawn";
        two.floor.fill(0);
        Put(two, 2, 2, 38);
        Put(two, 3, 2, 63);
        Put(two, 20, 10, 63);
        Put(two, 30, 25, 63);
        Put(two, 21, 11, 17);
        Put(two, 31, 26, 15);
        Put(two, 4, 3, 14);
        WriteLevel(2, two);
        rt::SetRandomStateForTesting(0x123456);  // the fixed seed of both runs
    }
    // Holds the keys until the state shows the step done, then lets them go.
    void Until(std::string what, std::vector<int> keys, std::function<bool()> done) {
        HoldUntil(std::move(what), std::move(keys), std::move(done));
    }
    void HoldFor(std::vector<int> keys, int ms) {
        When(
            "hold", [] { return true; },
            [keys] {
                for (int k : keys)
                    dx7::SetKeyDown(k, true);
            });
        Wait(ms);
        When(
            "let go", [] { return true; },
            [keys] {
                for (int k : keys)
                    dx7::SetKeyDown(k, false);
            });
    }
    // The result card between the levels waits outside the ticks, for a click; both runs
    // give it at the same point of the loop.
    void GoOnFromTheCard() {
        When(
            "the result card", [] { return ModGFX::ResultCardShown(); }, [] {});
        ClickGameWindow();
    }
    Outcome Finish(const Rules::RecordingChooser& chooser) {
        return {GS::Points, GS::TimeLeftMinutes, GS::TimeLeftSeconds, Clock().Now(),
                Log(),      chooser.Answers()};
    }
};

TEST_F(Replay, TheKeysOfEveryTickAndTheSeedPlayTheSameRunAgain) {
    const auto random = [](int count) { return rt::RandomBelow(count); };
    WriteLevels();
    std::vector<Rules::Keys> keys;
    Rules::RecordingChooser drawn(random);
    ModMain::SetTickHooks({[&keys](const Rules::Keys& read) {
                               keys.push_back(read);
                               return read;
                           },
                           drawn.AsChooser()});
    SkipIntro().ClickTitle();
    When(
        "level 1 in play", [] { return GS::LevelInPlay == rt::kTrue && At(2, 2); }, [] {});
    Until("ride to the switch", {dx7::DIK_RIGHT}, [] { return At(6, 2); });
    Until("open the gate", {dx7::DIK_SPACE}, [] { return GS::Floor(7, 2) == 0; });
    Until("stand on the exit", {dx7::DIK_RIGHT}, [] { return At(8, 2); });
    Until("leave for level 2", {dx7::DIK_SPACE}, [] { return GS::LevelNumber == 2; });
    GoOnFromTheCard();
    Until("stand on the pad", {dx7::DIK_RIGHT}, [] { return At(3, 2); });
    HoldFor({dx7::DIK_SPACE}, 1000);  // a draw on every tick
    HoldFor({dx7::DIK_DOWN, dx7::DIK_RIGHT}, 300);
    HoldFor({dx7::DIK_SPACE, dx7::DIK_UP, dx7::DIK_LEFT}, 1500);
    PressEscape();
    Run();
    const Outcome recorded = Finish(drawn);
    ASSERT_EQ(GS::LevelNumber, 2);
    ASSERT_GT(recorded.choices.size(), 10u);
    ASSERT_GT(recorded.points, 5);

    // The same run again, in a fresh program, with no key held: the ticks play the keys
    // recorded for them, and Escape comes on the tick it came before.
    TearDown();
    SetUp();
    WriteLevels();
    size_t tick = 0;
    bool readAKey = false;
    Rules::RecordingChooser redrawn(random);
    ModMain::SetTickHooks({[&](const Rules::Keys& read) {
                               readAKey |= !(read == Rules::Keys{});
                               return tick < keys.size() ? keys[tick++] : Rules::Keys{};
                           },
                           redrawn.AsChooser()});
    SkipIntro().ClickTitle();
    GoOnFromTheCard();
    When(
        "the last recorded tick is next", [&] { return tick + 1 == keys.size(); }, [] {});
    PressEscape();
    Run();
    const Outcome replayed = Finish(redrawn);
    EXPECT_EQ(tick, keys.size());
    EXPECT_FALSE(readAKey) << "the replay holds no key itself";
    EXPECT_EQ(replayed.points, recorded.points);
    EXPECT_EQ(replayed.minutes, recorded.minutes);
    EXPECT_EQ(replayed.seconds, recorded.seconds);
    EXPECT_EQ(replayed.endedAtMs, recorded.endedAtMs);
    EXPECT_EQ(replayed.choices, recorded.choices);
    EXPECT_EQ(replayed.log, recorded.log);
}

}  // namespace
