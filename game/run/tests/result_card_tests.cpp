// The result card after a level: what it tells, the next level waiting under it with its
// clock stopped, and a key or a click going on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/graphics/mod_gfx.h"
#include "game/platform/dx7.h"
#include "game/run/level_bests.h"
#include "game/run/level_result.h"
#include "game/run/mod_main.h"
#include "game/run/tests/game_run_fixture.h"
#include "game/state/game_state.h"
#include "levelfile/level.h"
#include "runtime/convert.h"

namespace {

namespace GS = GameState;
using levelfile::CellIndex;

using zvtest::Put;

// Start (2, 2), a fruit worth 5 at (3, 2), the exit to level 2 at (4, 2) and, out of reach
// behind walls, a fruit worth 10: 15 points in all.
levelfile::Level Orchard() {
    levelfile::Level level;
    level.levelName = "Orchard";
    level.graphicsSet = zvtest::kGraphicsSet;
    level.timeLimitMinutes = 1;
    Put(level, 2, 2, 38);
    Put(level, 3, 2, 16);
    Put(level, 4, 2, 41, 2);
    Put(level, 20, 20, 17);
    // Walls on the four sides of (20, 20) keep that fruit out of reach while it still counts in
    // the level's total.
    for (auto [x, y] : {std::pair{19, 20}, {21, 20}, {20, 19}, {20, 21}})
        Put(level, x, y, 1);
    return level;
}

// The fruit is two tiles right of the start and worth 1, so one held key collects all the points
// this level has.
levelfile::Level Second() {
    levelfile::Level level;
    level.levelName = "Second";
    level.graphicsSet = zvtest::kGraphicsSet;
    level.timeLimitMinutes = 2;
    Put(level, 5, 5, 38);
    Put(level, 7, 5, 14);
    return level;
}

class ResultCardTest : public zvtest::GameRunTest {
  protected:
    void SetUp() override {
        GameRunTest::SetUp();
        WriteLevel(1, Orchard());
        WriteLevel(2, Second());
    }
    void TearDown() override {
        // The lookup outlives the test that set it. Without this, a later test would be judged
        // against these records.
        ModMain::SetBestLookup({});
        GameRunTest::TearDown();
    }
    // Walks over the fruit onto the exit and holds Space on it.
    ResultCardTest& TakeTheOrchardExit() {
        SkipIntro().ClickTitle();
        // Right goes down only once the player stands in the start column, and it stays down until
        // the next step lets it go.
        When(
            "walk right", [] { return GS::PlayerX == 2; },
            [] { dx7::SetKeyDown(dx7::DIK_RIGHT, true); });
        When(
            "on the exit", [] { return GS::PlayerX == 4; },
            [] {
                dx7::SetKeyDown(dx7::DIK_RIGHT, false);
                // Space is left down on return, so the caller has to let it go in a later step.
                dx7::SetKeyDown(dx7::DIK_SPACE, true);
            });
        return *this;
    }
    // Takes the exit; the card then shows.
    ResultCardTest& FinishTheOrchard() {
        TakeTheOrchardExit();
        When(
            "the card", [] { return ModGFX::ResultCardShown(); },
            [this] {
                dx7::SetKeyDown(dx7::DIK_SPACE, false);
                // The next level is already loaded when the card shows, so this is that level's
                // clock, kept to prove later that it stood still.
                shownAt_ = {GS::TimeLeftMinutes, GS::TimeLeftSeconds};
            });
        return *this;
    }
    // Filled during the run by FinishTheOrchard's last step, so it can be read only in steps
    // queued after that.
    std::pair<int16_t, int16_t> shownAt_;
};

TEST_F(ResultCardTest, TellsTheLevelLeftOverTheNextWhichWaitsUntilAKey) {
    FinishTheOrchard();
    When(
        "under the card", [] { return true; },
        [] {
            EXPECT_EQ(GS::LevelName, "Second");  // loaded already
            EXPECT_EQ(GS::Paused, rt::kTrue);
        });
    // A running clock would lose about three seconds here, which the comparison below would
    // notice.
    Wait(3000);
    When(
        "still waiting, clock stopped", [] { return true; },
        [this] {
            EXPECT_TRUE(ModGFX::ResultCardShown());
            EXPECT_EQ(std::pair(GS::TimeLeftMinutes, GS::TimeLeftSeconds), shownAt_);
            EXPECT_EQ(GS::PlayerX, 5);
            // The key stays down past the card: the same press that closes it also walks the
            // player from column 5 to the fruit at column 7.
            dx7::SetKeyDown(dx7::DIK_RIGHT, true);  // any key goes on
        });
    When(
        "going on", [] { return !ModGFX::ResultCardShown(); },
        [] { EXPECT_NE(GS::Paused, rt::kTrue); });
    When(
        "the key walks on in the new level", [] { return GS::PlayerX == 7; },
        [] { dx7::SetKeyDown(dx7::DIK_RIGHT, false); });
    When(
        "the panel tells the new level", [] { return true; },
        [] {
            // The points row counts this level alone, 1 of 1, while the run's own total also holds
            // the 5 from the level before.
            const std::vector<dx7::SidePanelRow> want = {
                {"Level 2", "Second"}, {"Time left", "2:00"}, {"Points", "1 of 1"},
                {"Fruit left", "0"},   {"Best", "none yet"},
            };
            const auto& rows = dx7::SidePanelRows();
            // Inside a lambda this leaves only the lambda and not the test, but it keeps the loop
            // from indexing past the shorter list.
            ASSERT_EQ(rows.size(), want.size());
            for (size_t i = 0; i < rows.size(); ++i) {
                if (i == 1) continue;  // the clock runs on
                EXPECT_EQ(rows[i], want[i]) << i;
            }
        });
    PressEscape();
    Run(60 * 1000);
    // 5 from the first level and 1 from the second.
    EXPECT_EQ(GS::Points, 6);
    EXPECT_THAT(Log(), testing::Contains("    Info: Levelname is Second"));
}

TEST_F(ResultCardTest, ItsLinesNameTheLevelItsPointsOfTheTotalTheTimeLeftAndTheBest) {
    // Recorded: as many points with the whole minute left, which this run cannot beat.
    ModMain::SetBestLookup([](int16_t level) -> std::optional<ModMain::LevelBest> {
        // The run can collect 5 points at most and has 60 seconds at most, so it can tie with this
        // record but not beat it, and a tie is no new best.
        if (level == 1) return ModMain::LevelBest{5, 60};
        return std::nullopt;
    });
    std::optional<ModGFX::ResultCard> card;
    FinishTheOrchard();
    // The card is copied while it shows, since the click that follows takes it away. The optional
    // also tells whether this step was reached.
    When(
        "read the card", [] { return true; }, [&card] { card = *ModGFX::CurrentResultCard(); });
    ClickGameWindow();  // a click goes on too
    When(
        "gone", [] { return !ModGFX::ResultCardShown(); },
        [] { EXPECT_NE(GS::Paused, rt::kTrue); });
    PressEscape();
    Run(60 * 1000);
    ASSERT_TRUE(card);
    EXPECT_EQ(ModGFX::ResultCardLine(*card, 0), "Level 1 done: Orchard");
    EXPECT_EQ(ModGFX::ResultCardLine(*card, 1), "Points: 5 of 15");
    const int left = card->minutesLeft * 60 + card->secondsLeft;
    EXPECT_GE(left, 55);
    EXPECT_LE(left, 60);
    EXPECT_FALSE(card->newBest);
    EXPECT_EQ(ModGFX::ResultCardLine(*card, 3), "Your best stands.");
    EXPECT_EQ(ModGFX::ResultCardLine(*card, 4), "Any key or click goes on");
}

TEST_F(ResultCardTest, OnTheLastLevelTheCardStandsOverTheCompletedScreenAndAClickEnds) {
    levelfile::Level last = Orchard();
    // Only the exit's target changes, from 2 to 9. Writing the level again replaces the one from
    // SetUp.
    last.value[CellIndex(4, 2)] = 9;  // no level 9: the game is completed
    WriteLevel(1, last);
    TakeTheOrchardExit();
    When(
        "the completed screen with the card",
        [] { return GS::GameOutcome == 3 && ModGFX::ResultCardShown(); },
        [] {
            dx7::SetKeyDown(dx7::DIK_SPACE, false);
            EXPECT_EQ(ModGFX::ResultCardLine(*ModGFX::CurrentResultCard(), 1), "Points: 5 of 15");
            EXPECT_NE(GS::Paused, rt::kTrue);  // nothing waits under it
        });
    Wait(500);
    // No Escape is queued in this test, so this click has to be what ends the run.
    ClickGameWindow();  // ends the run, as on any end screen
    Run(60 * 1000);
    EXPECT_EQ(GS::GameOutcome, 3);
    EXPECT_THAT(LogFile(), testing::Contains("Closing program down"));
}

TEST_F(ResultCardTest, ThePlayersRecordsTellANewBestAndThePanelShowsTheBest) {
    SetOptions({.name = "Card", .password = ""});
    std::vector<ModGFX::ResultCard> cards;
    std::string bestOnLevelOne;
    // Queues copying the card and then Escape. It has to come after the steps that bring up the
    // card and before Run().
    auto note = [&] {
        When(
            "note the card", [] { return true; },
            [&] { cards.push_back(*ModGFX::CurrentResultCard()); });
        PressEscape();
    };
    FinishTheOrchard();
    note();
    Run(60 * 1000);
    // The same name again: level 1 now has its best, which the panel shows, and the same
    // run again with no more time left is no new best.
    Watch([&] {
        const auto& rows = dx7::SidePanelRows();
        // The size is tested before any row is read. The label keeps the value from being
        // overwritten by level 2's row once that level is loaded.
        if (GS::LevelNumber == 1 && rows.size() == 5 && rows[0].label == "Level 1")
            bestOnLevelOne = rows[4].value;
    });
    FinishTheOrchard();
    note();
    Run(60 * 1000);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_TRUE(cards[0].bestsKept);
    // Nothing was recorded under this name before, and a first finish beats no record.
    EXPECT_EQ(ModGFX::ResultCardLine(cards[0], 3), "A new best!");
    // Only the beginning is compared, because the time after it depends on the run.
    EXPECT_THAT(bestOnLevelOne, testing::StartsWith("5 points, "));
    EXPECT_FALSE(cards[1].newBest);
    EXPECT_EQ(ModGFX::ResultCardLine(cards[1], 3), "Your best stands.");
}

TEST_F(ResultCardTest, APlayTestKeepsNoBestsAndItsCardSaysSo) {
    std::optional<ModGFX::ResultCard> card;
    // The walk is written out here because TakeTheOrchardExit also skips the intro and clicks the
    // title, which a play-test is not led through.
    When(
        "walk right", [] { return GS::LevelInPlay == rt::kTrue && GS::PlayerX == 2; },
        [] { dx7::SetKeyDown(dx7::DIK_RIGHT, true); });
    When(
        "on the exit", [] { return GS::PlayerX == 4; },
        [] {
            dx7::SetKeyDown(dx7::DIK_RIGHT, false);
            dx7::SetKeyDown(dx7::DIK_SPACE, true);
        });
    When(
        "the card", [] { return ModGFX::ResultCardShown(); },
        [&card] {
            dx7::SetKeyDown(dx7::DIK_SPACE, false);
            card = *ModGFX::CurrentResultCard();
            // The panel and the card have to agree that nothing is kept. at() throws if the panel
            // has fewer than five rows.
            EXPECT_EQ(dx7::SidePanelRows().at(4).value, "not kept");
        });
    PressEscape();
    RunPlayTest(Folder() / "levels" / "1.zvl");
    ASSERT_TRUE(card);
    EXPECT_EQ(ModGFX::ResultCardLine(*card, 3), "No bests are kept in this run.");
}

// No fixture cleans up after this test, so it has to clear the lookup itself.
TEST(LevelBests, MorePointsThenMoreTimeBeatTheRecordAndAnythingBeatsNone) {
    struct Case {
        int points, seconds;
        bool best;
    };
    ModMain::SetBestLookup([](int16_t level) -> std::optional<ModMain::LevelBest> {
        if (level == 4) return ModMain::LevelBest{20, 30};
        return std::nullopt;
    });
    // Against 20 points and 30 seconds: 21 points win even with no time left, 20 win only with 31
    // seconds or more, and 19 lose however much time is left.
    for (const Case c :
         {Case{21, 0, true}, Case{20, 31, true}, Case{20, 30, false}, Case{19, 59, false}}) {
        EXPECT_EQ(ModMain::IsNewBest(4, c.points, c.seconds), c.best)
            << c.points << " points, " << c.seconds << " s";
    }
    // The lookup has no record for level 5, so even 0 points with 0 seconds is a new best.
    EXPECT_TRUE(ModMain::IsNewBest(5, 0, 0));
    ModMain::SetBestLookup({});
    EXPECT_TRUE(ModMain::IsNewBest(4, 0, 0));  // the default knows of no record
}

}  // namespace
