// Ambient lighting through the gamma ramp.
#include <gmock/gmock.h>

#include "game/graphics/gfx_state.h"
#include "game/graphics/mod_gfx.h"
#include "game/graphics/tests/gfx_fixture.h"

namespace gfxtest {
namespace {

// Each test calls SetupGamma itself, after SetUp has brought up DirectDraw and read the display's
// capabilities. This leaves room to change the fake's desktop ramp, gamma support or failure flags
// before the ramp is read.
class GammaTest : public GraphicsTest {
  protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        ModGFX::InitDirectDraw();
        ModGFX::GetDisplayCaps();
        // Drops the lines logged during start-up, so LogLines begins with whatever the test itself
        // causes.
        ForgetLog();
    }
    fake::Gamma& Ramp() { return *display_->gamma; }
};

TEST_F(GammaTest, SetupReadsTheDesktopRampOnce) {
    ModGFX::SetupGamma();
    EXPECT_THAT(LogLines(), ::testing::ElementsAre("Setting up Gamma controls...",
                                                   "    Gamma Setup was successful"));
    // The fake's desktop ramp is the identity i x 257: entry 255 is 65535 and entry 1 is 257.
    EXPECT_EQ(ModGFX::SavedRamp.green[255], 65535);
    EXPECT_EQ(ModGFX::SavedRamp.blue[1], 257);
}

TEST_F(GammaTest, OffsetsDarkenOrLiftEachChannelFromTheSavedRampRoundingHalfToEven) {
    // The extremes go in before SetupGamma, because offsets are worked out from the copy it saves,
    // not from later edits.
    Ramp().desktop.red[10] = 65535;
    Ramp().desktop.green[10] = 0;
    Ramp().desktop.blue[10] = 65535;
    Ramp().desktop.red[11] = 0;
    Ramp().desktop.green[11] = 65535;
    Ramp().desktop.blue[11] = 0;
    ModGFX::SetupGamma();

    struct Case {
        int16_t r, g, b;
        uint16_t red10, green10, blue10, red11, green11, blue11;
    };
    for (const Case& c : {
             // 65535 x 50 / 100 = 32767.5 goes to the even 32768; so does 0 lifted by half.
             Case{-50, 50, 50, 32768, 32768, 65535, 0, 65535, 32768},
             // Full intensity stays full under any lift, black stays black under any darkening.
             Case{1, -1, 100, 65535, 0, 65535, 655, 64880, 65535},
             Case{-100, 100, -100, 0, 65535, 0, 0, 65535, 0},
             // 0 lifted by 30 is 19660.5, which goes to the even 19660.
             Case{100, -100, 30, 65535, 0, 65535, 65535, 0, 19660},
         }) {
        ModGFX::SetAmbientGamma(c.r, c.g, c.b);
        const auto& now = Ramp().current;
        EXPECT_EQ(now.red[10], c.red10) << c.r;
        EXPECT_EQ(now.green[10], c.green10) << c.g;
        EXPECT_EQ(now.blue[10], c.blue10) << c.b;
        EXPECT_EQ(now.red[11], c.red11) << c.r;
        EXPECT_EQ(now.green[11], c.green11) << c.g;
        EXPECT_EQ(now.blue[11], c.blue11) << c.b;
    }
    // -100 and +100 give 0 and 65535 for every entry.
    ModGFX::SetAmbientGamma(-100, 100, -100);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(Ramp().current.red[i], 0);
        ASSERT_EQ(Ramp().current.green[i], 65535);
    }
    // (0, 0, 0) after any other call hands back exactly the ramp read at set-up.
    ModGFX::SetAmbientGamma(0, 0, 0);
    // The previous call flattened the channels to 0 or 65535, so the original entries can only
    // come back from the saved ramp; offsets do not add up from call to call.
    EXPECT_EQ(Ramp().current.red, Ramp().desktop.red);
    EXPECT_EQ(Ramp().current.green, Ramp().desktop.green);
    EXPECT_EQ(Ramp().current.blue, Ramp().desktop.blue);
}

TEST_F(GammaTest, ChannelsAreIndependent) {
    ModGFX::SetupGamma();
    // A negative offset scales the entry towards 0, a positive one closes that percentage of its
    // gap to 65535; one call exercises both.
    ModGFX::SetAmbientGamma(-99, -99, 1);
    const auto& now = Ramp().current;
    EXPECT_EQ(now.red[200], 514);  // 1% of 51400
    EXPECT_EQ(now.green[200], 514);
    EXPECT_EQ(now.blue[200], 51541);  // 51400 + 1% of the 14135 gap, 141.35, rounded
}

TEST_F(GammaTest, WithoutGammaSupportNothingIsLoggedOrTouched) {
    display_->gammaSupported = false;
    // SetUp has already read the capabilities with gamma present, so they must be read again for
    // the changed flag to count.
    ModGFX::GetDisplayCaps();
    ForgetLog();
    ModGFX::SetupGamma();
    ModGFX::SetAmbientGamma(-50, 0, 0);
    EXPECT_TRUE(LogLines().empty());
    EXPECT_EQ(Ramp().sets, 0);
    EXPECT_FALSE(ModGFX::GammaControl);
}

TEST_F(GammaTest, FailuresAreLoggedAndLeaveTheHardwareRampAlone) {
    Ramp().failGet = true;
    ModGFX::SetupGamma();
    auto lines = LogLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "    Gamma Setup was NOT successful");
    // Only the prefix is compared; the rest is the error's own text.
    EXPECT_THAT(lines[2], ::testing::StartsWith("    DirectDraw: "));

    Ramp().failGet = false;
    // A failed set-up can be repeated: this one succeeds and gives the failing set below a saved
    // ramp to work from.
    ModGFX::SetupGamma();
    ModGFX::SetAmbientGamma(-10, -10, -10);
    // A copy, not a reference, so it keeps the -10 ramp to compare with after the refused -60 one.
    const auto before = Ramp().current;
    Ramp().failSet = true;
    ForgetLog();
    ModGFX::SetAmbientGamma(-60, -60, -60);
    lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "    ERROR: Could not set the Gamma values");
    EXPECT_THAT(lines[1], ::testing::StartsWith("    DirectDraw: "));
    EXPECT_EQ(Ramp().current.red, before.red);
}

}  // namespace
}  // namespace gfxtest
