// The level frame: the repaint rule, the sprite, the heads-up windows, the frame rate and the
// lost-surface recovery.
#include <gmock/gmock.h>

#include <algorithm>

#include "game/graphics/gfx_state.h"
#include "game/graphics/mod_gfx.h"
#include "game/graphics/tests/gfx_fixture.h"
#include "game/state/game_state.h"

namespace gfxtest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

namespace GS = GameState;

class FrameTest : public GraphicsTest {
  protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        StartDisplay();
        GS::Floor.Fill(2);
        GS::PlayerX = 20;
        GS::PlayerY = 15;
        GS::PlayerPixelX = 320;
        GS::PlayerPixelY = 240;
        GS::LevelInPlay = -1;
    }
    void SpotLighting() { GS::UseLighting = GS::UseSpotLighting = -1; }
    // Cells repainted into the level picture by one frame.
    std::vector<std::pair<int, int>> FrameRepaints() {
        auto& level = Fake(ModGFX::LevelSurf);
        level.blits.clear();
        ModGFX::DrawGameFrame();
        std::vector<std::pair<int, int>> cells;
        for (const auto& b : Fake(ModGFX::LevelSurf).blits)
            cells.push_back({b.x / 16, b.y / 16});
        return cells;
    }
    uint16_t Tile(int code, int light, int px, int py) {
        return ModGFX::BlockSurf->Pixel(light * 16 + px, code * 16 + py);
    }
};

TEST_F(FrameTest, WithoutLightingTheLevelIsPaintedOnceThenOnlyCellsWhoseTileChanged) {
    GS::UseLighting = -1;  // ambient only: the light pass does not run
    EXPECT_EQ(FrameRepaints().size(), 1200u);
    // Every cell is fully lit; painting the same tile again would show nothing new.
    for (int frame = 0; frame < 2; ++frame)
        EXPECT_TRUE(FrameRepaints().empty());
    EXPECT_EQ(Fake(ModGFX::PrimarySurf).flips, 3);
    EXPECT_EQ(ModGFX::LevelSurf->Pixel(5 * 16 + 3, 7 * 16 + 3), Tile(2, 0, 3, 3));
    // A tile changed by the rules without a dirty flag (fruit eaten) is still painted.
    GS::Floor(5, 7) = 3;
    EXPECT_THAT(FrameRepaints(), ::testing::ElementsAre(std::make_pair(5, 7)));
    EXPECT_EQ(ModGFX::LevelSurf->Pixel(5 * 16 + 3, 7 * 16 + 3), Tile(3, 0, 3, 3));
    // A new tile set repaints every cell.
    GS::GraphicsSet = "Small.bmp";
    ModGFX::ChangeGraphicsSet();
    EXPECT_EQ(FrameRepaints().size(), 1200u);
}

TEST_F(FrameTest, WithSpotLightingOnlyChangedLightAndChangedOrDirtyTilesAreRepainted) {
    SpotLighting();
    GS::Floor(5, 5) = 35;  // a lamp of radius 2
    GS::Value(5, 5) = 2;
    GS::Floor(36, 26) = 18;  // an animated tile far from any light
    GS::CellDirty(36, 26) = -1;

    // The first frame after loading: every level moves away from 0 or stays lit.
    EXPECT_EQ(FrameRepaints().size(), 1200u);
    EXPECT_EQ(ModGFX::LevelSurf->Pixel(39 * 16 + 4, 0 * 16 + 4), Tile(2, 5, 4, 4));
    EXPECT_EQ(ModGFX::LevelSurf->Pixel(20 * 16 + 4, 15 * 16 + 4), Tile(2, 0, 4, 4));

    for (int frame = 0; frame < 3; ++frame) {
        const auto cells = FrameRepaints();
        // The dirty animated cell in the dark; the lit cells already show their tiles.
        EXPECT_THAT(cells, ::testing::ElementsAre(std::make_pair(36, 26)));
    }
    // Stepping right: the cells whose light changed are repainted, a far dark cell is not.
    GS::PlayerX = 21;
    const auto cells = FrameRepaints();
    EXPECT_THAT(cells, Contains(std::make_pair(21, 15)));
    EXPECT_THAT(cells, Contains(std::make_pair(25, 15)));  // dark before, level 4 now
    EXPECT_THAT(cells, Contains(std::make_pair(16, 15)));  // level 4 before, dark now
    EXPECT_THAT(cells, Not(Contains(std::make_pair(39, 0))));
    EXPECT_EQ(ModGFX::LevelSurf->Pixel(16 * 16 + 4, 15 * 16 + 4), Tile(2, 5, 4, 4));
}

TEST_F(FrameTest, AnUnknownTileCodeShowsAMagentaChecker) {
    GS::Floor(3, 4) = 200;
    GS::Floor(4, 4) = 68;  // the last code with a row in the set
    ModGFX::DrawGameFrame();
    const auto& level = *ModGFX::LevelSurf;
    EXPECT_EQ(level.Pixel(48 + 2, 64 + 2), 0xF81F);
    EXPECT_EQ(level.Pixel(48 + 12, 64 + 2), 0);
    EXPECT_EQ(level.Pixel(48 + 2, 64 + 12), 0);
    EXPECT_EQ(level.Pixel(48 + 12, 64 + 12), 0xF81F);
    EXPECT_EQ(level.Pixel(64 + 5, 64 + 5), Tile(68, 0, 5, 5));
}

TEST_F(FrameTest, TheSpritesBlackPixelsShowTheLevelBeneath) {
    GS::PlayerPixelX = 100;  // mid-step: not on a cell boundary
    GS::PlayerPixelY = 37;
    ModGFX::DrawGameFrame();
    const auto& screen = *ModGFX::PrimarySurf;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const uint16_t level = ModGFX::LevelSurf->Pixel(100 + x, 37 + y);
            const uint16_t want = SpritePixelIsBlack(x, y) ? level : fake::To565(qRgb(255, 255, 0));
            ASSERT_EQ(screen.Pixel(100 + x, 37 + y), want) << x << "," << y;
        }
    }
}

TEST_F(FrameTest, TheFrameRateReadOutIsNeverDrawnWithTheInfoWindow) {
    GS::ShowFps = -1;
    ModGFX::DrawGameFrame();
    auto& back = Fake(ModGFX::BackBuffer);
    EXPECT_THAT(back.texts, ElementsAre("FPS: .00"));
    EXPECT_EQ(back.textAt.back(), std::make_pair(10, 10));
    EXPECT_EQ(back.textColors.back(), dx7::RGB(255, 255, 255));
    EXPECT_EQ(back.textFonts.back().name, "Times New Roman");

    back.texts.clear();
    GS::ShowInfo = -1;
    GS::ShowTimer = -1;
    ModGFX::DrawGameFrame();
    EXPECT_TRUE(back.texts.empty());
    EXPECT_FALSE(Fake(ModGFX::InfoSurf).texts.empty());
    EXPECT_FALSE(Fake(ModGFX::TimerSurf).texts.empty());
    // The windows sit in the top corners.
    EXPECT_EQ(ModGFX::PrimarySurf->Pixel(10, 30), ModGFX::InfoSurf->Pixel(10, 30));
    EXPECT_EQ(ModGFX::PrimarySurf->Pixel(562 + 1, 1), ModGFX::TimerSurf->Pixel(1, 1));

    GS::ShowInfo = 0;  // the info window has expired
    ModGFX::DrawGameFrame();
    EXPECT_THAT(back.texts, ElementsAre("FPS: .00"));
}

TEST_F(FrameTest, TheFrameRateIsKnownAfterTheSecondBatchOfThirtyFrames) {
    for (int frame = 1; frame <= 61; ++frame) {
        clock_.Advance(10);
        ModGFX::MeasureFrameRate(rt::Timer());
        if (frame == 60) {
            EXPECT_EQ(ModGFX::FpsCounter.CurrentFps, 0.0f);
        }
    }
    EXPECT_NEAR(ModGFX::FpsCounter.CurrentFps, 100.0f, 2.0f);
    EXPECT_EQ(GS::FpsHigh, ModGFX::FpsCounter.CurrentFps);
    // The mean follows the five-slot ring: once every slot holds the new rate, it is that rate.
    for (int frame = 62; frame <= 66; ++frame) {
        clock_.Advance(10);
        ModGFX::MeasureFrameRate(rt::Timer());
    }
    EXPECT_FLOAT_EQ(GS::FpsAverage, ModGFX::FpsCounter.CurrentFps);
    EXPECT_LT(GS::FpsSampleIndex, 5);
}

TEST_F(FrameTest, ABatchOverMidnightIsMeasuredAcrossIt) {
    rt::TestClock nearMidnight(1, 86400.0 - 0.5);
    rt::SetClock(&nearMidnight);
    for (int frame = 1; frame <= 61; ++frame) {
        nearMidnight.Advance(10);
        ModGFX::MeasureFrameRate(rt::Timer());
    }
    rt::SetClock(&clock_);
    EXPECT_NEAR(ModGFX::FpsCounter.CurrentFps, 100.0f, 5.0f);
    EXPECT_EQ(GS::FpsHigh, ModGFX::FpsCounter.CurrentFps);
}

TEST_F(FrameTest, ALostDisplayIsWaitedForThenEverythingIsMadeAgainAndRepainted) {
    GS::GraphicsSet = "Small.bmp";
    ModGFX::ChangeGraphicsSet();
    SpotLighting();
    FrameRepaints();
    ASSERT_EQ(FrameRepaints().size(), 0u);
    ForgetLog();

    display_->lostFor = 5;
    EXPECT_EQ(FrameRepaints().size(), 1200u) << "the whole level comes back at once";
    const auto lines = LogLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "    SURFACES LOST"), 1);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "    SURFACES LOST");
    EXPECT_EQ(lines[1], "Initializing Surfaces...");
    EXPECT_THAT(lines, Contains("Changing Graphics Set"));
    EXPECT_EQ(display_->restores, 1);
    EXPECT_THAT(Fake(ModGFX::BlockSurf).file, ::testing::EndsWith("Small.bmp"));
    EXPECT_EQ(ModGFX::CreditScroll, -40);

    ForgetLog();
    EXPECT_EQ(FrameRepaints().size(), 0u);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(FrameTest, ALossThatEndedBetweenTwoFramesIsStillRecovered) {
    ModGFX::DrawGameFrame();
    ForgetLog();
    // The window was away and is back: the test answers 0, but the surfaces were lost.
    Fake(ModGFX::PrimarySurf).lost = Fake(ModGFX::BackBuffer).lost = true;
    ModGFX::DrawGameFrame();
    EXPECT_EQ(LogLines().front(), "    SURFACES LOST");
    EXPECT_EQ(display_->restores, 1);
    EXPECT_EQ(Fake(ModGFX::PrimarySurf).flips, 2) << "the frame is drawn at once";
}

// A level whose tile set cannot be loaded is drawn with the tile set in use.
TEST_F(FrameTest, ALevelWhoseTileSetIsMissingIsDrawnWithTheTileSetInUse) {
    GS::GraphicsSet = "Missing.bmp";
    ModGFX::ChangeGraphicsSet();
    ForgetLog();
    ModGFX::DrawGameFrame();
    EXPECT_TRUE(LogLines().empty());
    EXPECT_EQ(Fake(ModGFX::PrimarySurf).flips, 1);
}

// A level that cannot be drawn at all logs its two lines once, not on every frame; the
// repeats are counted in one line when the level ends.
TEST_F(FrameTest, ALevelThatCannotBeDrawnLogsOnceAndCountsTheRepeats) {
    ModGFX::BlockSurf.reset();
    ForgetLog();
    for (int frame = 0; frame < 60; ++frame)
        ModGFX::DrawGameFrame();
    auto lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "    Error: Level Could Not Be Drawn");
    EXPECT_THAT(lines[1], ::testing::StartsWith("    DirectDraw: "));
    EXPECT_EQ(Fake(ModGFX::PrimarySurf).flips, 60);
    GS::GraphicsSet = "Missing.bmp";
    ModGFX::ChangeGraphicsSet();  // the next level: the count, then its own lines
    lines = LogLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2], "    (repeated 59 times)");
    EXPECT_EQ(lines[3], "Changing Graphics Set");
    // That level has the unknown-tile stand-in and is drawn.
    ForgetLog();
    ModGFX::DrawGameFrame();
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(FrameTest, AFailureInsideTheFrameEndsItSilentlyWithoutAFlip) {
    GS::ShowFps = -1;
    Fake(ModGFX::BackBuffer).failText = true;
    ModGFX::DrawGameFrame();
    EXPECT_EQ(Fake(ModGFX::PrimarySurf).flips, 0);
    EXPECT_TRUE(LogLines().empty());

    GS::DisplayReady = 0;  // before set-up: nothing is drawn at all
    Fake(ModGFX::BackBuffer).failText = false;
    ModGFX::DrawGameFrame();
    EXPECT_EQ(Fake(ModGFX::PrimarySurf).flips, 0);
}

TEST_F(FrameTest, TheInfoWindowShowsTheLevelAndScore) {
    GS::LevelNumber = 3;
    GS::Points = 1500;
    GS::LevelName = "Caves";
    GS::LevelCreator = "Ann";
    GS::LevelPassword = "ZEPHYR";
    ModGFX::DrawInfoWindow();
    auto& info = Fake(ModGFX::InfoSurf);
    EXPECT_THAT(info.texts, ElementsAre("Level 3", " Name: Caves", " Creator: Ann", "Points: 1500",
                                        "Password: ZEPHYR"));
    EXPECT_THAT(info.textAt,
                ElementsAre(std::make_pair(4, 3), std::make_pair(4, 13), std::make_pair(4, 24),
                            std::make_pair(4, 35), std::make_pair(4, 46)));
    EXPECT_EQ(info.textFonts[0].name, "verdana");
    // The picture keeps a border; inside it is black except for the text.
    EXPECT_NE(info.Pixel(1, 1), 0);
    EXPECT_EQ(info.Pixel(190, 58), 0);
}

TEST_F(FrameTest, TheTimerShowsTwoDigitMinutesAndSeconds) {
    struct Case {
        int16_t minutes, seconds;
        const char* text;
    };
    for (const Case& c : {Case{2, 5, "02:05"}, Case{12, 0, "12:00"}, Case{0, 9, "00:09"}}) {
        GS::TimeLeftMinutes = c.minutes;
        GS::TimeLeftSeconds = c.seconds;
        ModGFX::DrawTimerWindow();
        auto& timer = Fake(ModGFX::TimerSurf);
        EXPECT_EQ(timer.texts.back(), c.text);
        EXPECT_EQ(timer.textAt.back(), std::make_pair(4, 1));
        EXPECT_EQ(timer.textFonts.back().size, 24);
    }
}

}  // namespace
}  // namespace gfxtest
