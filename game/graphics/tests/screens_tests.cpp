// The loading screen, the credits and the title scroll, the intro and the end screens.
#include <gmock/gmock.h>

#include <cmath>
#include <tuple>

#include "game/graphics/gfx_state.h"
#include "game/graphics/mod_gfx.h"
#include "game/graphics/tests/gfx_fixture.h"
#include "game/state/game_state.h"

namespace gfxtest {
namespace {

using ::testing::ElementsAre;
using Offsets = std::tuple<int, int, int>;

namespace GS = GameState;

// Fixture for the tests below: it starts the fake display, then lets a test hook the fake's gamma
// and flip callbacks to record what the intro does. The hooks must be in place before the call
// under test, since they see only what happens after they are set.
class ScreensTest : public GraphicsTest {
  protected:
    void SetUp() override {
        // The base SetUp has to come first: StartDisplay makes the surfaces and then forgets the
        // log, so LogLines() holds only what the test itself causes.
        GraphicsTest::SetUp();
        StartDisplay();
    }
    fake::Surface& Back() { return Fake(ModGFX::BackBuffer); }
    fake::Surface& Screen() { return Fake(ModGFX::PrimarySurf); }

    // The offsets of a ramp made from the identity desktop ramp, read back from entry 128.
    static int OffsetOf(uint16_t entry) {
        // An identity ramp holds i * 257 at entry i, so entry 128 is 32896. Offsets below 0 scale
        // it towards 0, the others move it towards 65535: -99 gives 329, 0 gives 32896 and 1 gives
        // 33222. Neighbouring offsets lie over 300 apart, so an entry matches one offset at most.
        const double e = 128 * 257;
        for (int o = -100; o <= 100; ++o) {
            const double v = o < 0 ? (100 + o) * e / 100 : 65535 - (100 - o) * (65535 - e) / 100;
            if (static_cast<uint16_t>(std::nearbyint(v)) == entry) return o;
        }
        // Outside the searched range of -100 to 100, so an entry no offset explains fails the
        // comparison instead of passing for a real one.
        return 999;
    }
    // Records every ramp the intro hands over, as offsets.
    void RecordRamps() {
        // This replaces any callback already set. Each call adds one (red, green, blue) tuple, so
        // the size of ramps_ is the number of ramps set since the hook went in.
        display_->gamma->onSet = [this] {
            const auto& r = display_->gamma->current;
            ramps_.emplace_back(OffsetOf(r.red[128]), OffsetOf(r.green[128]),
                                OffsetOf(r.blue[128]));
        };
    }
    // Which picture each flip showed, by the surface last copied to the back buffer.
    void RecordPictures() {
        Screen().onFlip = [this] {
            // A flip with no copy before it is recorded as null.
            const auto* source = Back().blits.empty() ? nullptr : Back().blits.back().source;
            pictures_.push_back(source);
            // Without this, a flip that copied nothing would be credited with the picture of the
            // flip before.
            Back().blits.clear();
        };
    }
    std::vector<Offsets> ramps_;
    // Plain pointers that own nothing; they serve only to compare identity with the game's
    // surfaces.
    std::vector<const dx7::DirectDrawSurface7*> pictures_;
};

TEST_F(ScreensTest, TheLoadingScreenIsBlueTextOnBlack) {
    ModGFX::DrawLoadingScreen();
    EXPECT_THAT(Back().texts, ElementsAre("Please Wait: Loading..."));
    EXPECT_EQ(Back().textAt[0], std::make_pair(5, 5));
    EXPECT_EQ(Back().textColors[0], dx7::RGB(100, 100, 200));
    EXPECT_EQ(Back().textFonts[0].name, "Digiface");
    EXPECT_TRUE(Back().textFonts[0].bold);
    EXPECT_EQ(Screen().flips, 1);
    // Far from the text at (5, 5), so this reads the background, and on the primary surface, so
    // after the flip.
    EXPECT_EQ(Screen().Pixel(600, 400), 0);
}

TEST_F(ScreensTest, TheCreditsAreThirtySevenLinesElevenPixelsApart) {
    // Nothing is drawn in this test: the credits are already on their surface once StartDisplay
    // has made it.
    auto& credits = Fake(ModGFX::CreditSurf);
    ASSERT_EQ(credits.texts.size(), 37u);
    for (size_t i = 0; i < 37; ++i) {
        EXPECT_EQ(credits.textAt[i], std::make_pair(10, static_cast<int>(11 * i)));
        EXPECT_EQ(credits.texts[i], "      " + ModGFX::CreditLines[i]);
        EXPECT_EQ(credits.textColors[i], ModGFX::CreditColours[i]);
    }
    EXPECT_EQ(ModGFX::CreditLines[0], "");
    EXPECT_EQ(ModGFX::CreditLines[36], "");
    EXPECT_EQ(ModGFX::CreditLines[1], "The Team Behind Zephyrvale were:");
    EXPECT_EQ(ModGFX::CreditColours[1], dx7::RGB(128, 128, 255));
    EXPECT_EQ(ModGFX::CreditLines[22], "Graphics");
    EXPECT_EQ(ModGFX::CreditColours[22], dx7::RGB(128, 128, 200));
    EXPECT_EQ(ModGFX::CreditLines[3], "  The Zephyrvale team");
    EXPECT_EQ(ModGFX::CreditColours[3], dx7::RGB(180, 180, 200));
    EXPECT_EQ(ModGFX::CreditLines[34], "Thank you for playing this game. Any comments");
    EXPECT_EQ(ModGFX::CreditColours[35], dx7::RGB(200, 200, 200));
    EXPECT_EQ(ModGFX::CreditColours[4], 0) << "lines not listed stay black";
    EXPECT_EQ(credits.textFonts[0].name, "arial");
    EXPECT_EQ(ModGFX::CreditScroll, -40);
    EXPECT_EQ(ModGFX::CreditScrollDown, -1);
}

TEST_F(ScreensTest, TheTitleCreditsRestTwoSecondsThenScrollDownAndUpWithoutPause) {
    std::vector<int> tops;
    for (int frame = 1; frame <= 400; ++frame) {
        // Emptied for each frame so that the count of two and index 1, the credits band, refer to
        // this frame alone.
        Back().blits.clear();
        ModGFX::DrawTitleFrame();
        ASSERT_EQ(Back().blits.size(), 2u);
        EXPECT_EQ(Back().blits[1].y, 300);
        tops.push_back(Back().blits[1].rect.Top);
        // The band is 180 rows high and starts at row 300, which fills a 480-row screen to its
        // bottom.
        EXPECT_EQ(Back().blits[1].rect.Bottom, Back().blits[1].rect.Top + 180);
    }
    // The scroll value and the band's top agree here because frame 400 is well inside the credits;
    // during the opening rest the value is negative while the top stays 0.
    EXPECT_EQ(ModGFX::CreditScroll, static_cast<int>(tops.back()));
    // frame: the band's top row
    for (auto [frame, top] : std::vector<std::pair<int, int>>{
             {1, 0}, {20, 0}, {21, 2}, {144, 248}, {145, 246}, {268, 0}, {269, 2}, {392, 248}}) {
        // The scroll starts at -40 and gains 2 a frame, with negative values shown as 0: frame 20
        // reaches 0, frame 21 shows 2 and frame 144 shows 248. It then turns at once, is back at 0
        // after 124 frames, at 268, and at 248 again at 392. Frames count from 1, the vector from
        // 0.
        EXPECT_EQ(tops[frame - 1], top) << "frame " << frame;
    }
    EXPECT_EQ(Screen().flips, 400);
}

TEST_F(ScreensTest, AFullIntroTakes366StepsWithItsFadesInOrder) {
    RecordRamps();
    RecordPictures();
    ModGFX::PlayIntro();
    ASSERT_EQ(ramps_.size(), 369u) << "366 steps and the three pictures' starts";
    // Indexes 0, 184 and 318 are the pictures' starts at -99. Fade-ins add 2 a step, so 50 steps
    // take a channel from -99 to 1; fade-outs take off 3 a step for 33 steps. The first picture
    // brings in red, green, then blue (150 steps), the second green, then red with blue (100), the
    // third all together (50). With two fade-outs that makes 150 + 33 + 100 + 33 + 50 = 366.
    const std::vector<std::pair<size_t, Offsets>> checkpoints = {
        {0, {-99, -99, -99}},   {1, {-97, -99, -99}},   {50, {1, -99, -99}},
        {51, {1, -97, -99}},    {150, {1, 1, 1}},       {151, {0, 0, 0}},
        {183, {-96, -96, -96}}, {184, {-99, -99, -99}}, {185, {-99, -97, -99}},
        {234, {-99, 1, -99}},   {235, {-97, 1, -97}},   {284, {1, 1, 1}},
        {317, {-98, -98, -98}}, {318, {-99, -99, -99}}, {319, {-97, -97, -97}},
        {368, {1, 1, 1}}};
    for (const auto& [index, offsets] : checkpoints)
        EXPECT_EQ(ramps_[index], offsets) << index;
    EXPECT_THAT(pictures_, ElementsAre(ModGFX::SoftwareSurf.get(), ModGFX::PresentsSurf.get(),
                                       ModGFX::MainSurf.get()));
    EXPECT_EQ(GS::IntroRunning, 0);

    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Starting Games Intro Sequence...");
    // 366 steps of 50 ms, each a few readings of the test clock late at most.
    EXPECT_THAT(lines[1],
                ::testing::MatchesRegex("    Intro Sequence Lasted 18[34][0-9][0-9] milliseconds"));
    // 366 steps of 50 ms are 18300 ms. The range goes up to 18.5 because a time such as 18460 ms,
    // which the line above allows, may be rounded up.
    EXPECT_THAT(lines[2], ::testing::MatchesRegex("    Intro Sequence Lasted 18\\.[3-5] seconds"));
}

TEST_F(ScreensTest, WithoutGammaTheIntroShowsThePicturesForHalfTheTime) {
    display_->gammaSupported = false;
    // The display was started with gamma support, so the capabilities have to be read again for
    // the game to notice the change.
    ModGFX::GetDisplayCaps();
    RecordPictures();
    // Comes after the capabilities are read, so that nothing logged by that counts among the
    // intro's three lines.
    ForgetLog();
    ModGFX::PlayIntro();
    EXPECT_EQ(display_->gamma->sets, 0);
    EXPECT_EQ(pictures_.size(), 3u);
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_THAT(lines[1],
                ::testing::MatchesRegex("    Intro Sequence Lasted 9[12][0-9][0-9] milliseconds"));
}

TEST_F(ScreensTest, AKeyDuringTheSplashEndsTheIntroAtOnce) {
    RecordRamps();
    RecordPictures();
    // The capture copies the recorder before the assignment replaces it, so ramps are still
    // recorded. RecordRamps() must therefore run first; called later, it would overwrite this hook
    // and no key would come.
    display_->gamma->onSet = [this, record = display_->gamma->onSet] {
        record();
        if (ramps_.size() == 30) GS::IntroRunning = 0;  // the key-down handler's doing
    };
    ModGFX::PlayIntro();
    EXPECT_EQ(ramps_.size(), 30u) << "no step after the key";
    // The first of the 30 ramps is the start at -99 and the other 29 each add 2 to red: -99 + 58 =
    // -41.
    EXPECT_EQ(ramps_.back(), Offsets(-41, -99, -99)) << "the fade stays where it got to";
    EXPECT_EQ(pictures_.size(), 1u) << "neither presents nor the title";
    // An intro that is cut short writes no duration lines.
    EXPECT_THAT(LogLines(), ElementsAre("Starting Games Intro Sequence..."));
}

TEST_F(ScreensTest, AFailingIntroIsLoggedAndTheGameGoesOn) {
    // The first picture's surface is gone, so the intro fails after its opening log line.
    ModGFX::SoftwareSurf.reset();
    ModGFX::PlayIntro();
    EXPECT_THAT(LogLines(), ElementsAre("Starting Games Intro Sequence...",
                                        "    ERROR: Could not complete Intro Sequence..."));
    EXPECT_EQ(GS::IntroRunning, 0);
}

TEST_F(ScreensTest, TheEndScreensShowTheScoreAtNeutralGamma) {
    // A tint is set before each kind of end screen; otherwise the ramp might be neutral already
    // and the check would prove nothing. The three checks look at red, blue and green in turn.
    ModGFX::SetAmbientGamma(-60, -20, 40);
    GS::Points = 1234;
    ModGFX::DrawCompletedScreen();
    EXPECT_THAT(Back().texts,
                ElementsAre("Well Done. You've completed Zephyrvale", "Total Points: 1234"));
    EXPECT_THAT(Back().textAt, ElementsAre(std::make_pair(5, 5), std::make_pair(5, 30)));
    EXPECT_EQ(display_->gamma->current.red, display_->gamma->desktop.red);
    EXPECT_EQ(Screen().flips, 1);

    // With no "data.dat" the password line is the list's "ERROR".
    Back().texts.clear();
    GS::LevelNumber = 4;
    ModGFX::SetAmbientGamma(-60, -20, 40);
    ModGFX::DrawOutOfTimeScreen();
    EXPECT_THAT(Back().texts, ElementsAre("Oh Well. You Ran Out of time.", "Total Points: 1234",
                                          "Password: ERROR"));
    // Only texts was cleared, so textAt still holds the completed screen's places and just its
    // last entry is compared.
    EXPECT_EQ(Back().textAt.back(), std::make_pair(5, 55));
    EXPECT_EQ(display_->gamma->current.blue, display_->gamma->desktop.blue);

    // A level that could not be loaded: its number, the reader's reason and the score, in
    // the out-of-time screen's places.
    Back().texts.clear();
    Back().textAt.clear();
    // Given in mixed case on purpose: this screen draws its lines in capitals, the reason
    // included.
    GS::LevelLoadFailure = "Line 700: Floor(11,19): found \"x\"";
    ModGFX::SetAmbientGamma(-60, -20, 40);
    ModGFX::DrawLoadFailedScreen();
    EXPECT_THAT(Back().texts,
                ElementsAre("SORRY, LEVEL 4 COULD NOT BE LOADED",
                            "LINE 700: FLOOR(11,19): FOUND \"X\"", "TOTAL POINTS: 1234"));
    EXPECT_THAT(Back().textAt,
                ElementsAre(std::make_pair(5, 5), std::make_pair(5, 30), std::make_pair(5, 55)));
    EXPECT_EQ(Back().textColors.back(), dx7::RGB(100, 100, 200));
    EXPECT_EQ(Back().textFonts.back().name, "Digiface");
    EXPECT_EQ(display_->gamma->current.green, display_->gamma->desktop.green);
    // Counted over the whole test: one flip for each of the three screens drawn so far.
    EXPECT_EQ(Screen().flips, 3);

    // A reason too long for one line goes on at its spaces, and the score follows it.
    Back().texts.clear();
    Back().textAt.clear();
    GS::LevelLoadFailure = "Line 17: Floor(0,0): expected a number from 0 to 255, found \"grass\"";
    ModGFX::DrawLoadFailedScreen();
    // The first line of the reason has 38 characters; with "FROM" it would have 43, so the break
    // falls before that word.
    EXPECT_THAT(Back().texts, ElementsAre("SORRY, LEVEL 4 COULD NOT BE LOADED",
                                          "LINE 17: FLOOR(0,0): EXPECTED A NUMBER",
                                          "FROM 0 TO 255, FOUND \"GRASS\"", "TOTAL POINTS: 1234"));
    // Lines stand 25 rows apart from row 5, so the fourth is at 5 + 3 * 25 = 80.
    EXPECT_EQ(Back().textAt.back(), std::make_pair(5, 80));
}

}  // namespace
}  // namespace gfxtest
