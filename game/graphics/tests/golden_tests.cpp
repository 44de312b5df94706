// Pictures of the real display layer compared with reference images a person has looked at.
// Run with ZV_UPDATE_GOLDEN=1 to write the references anew into the source tree.
#include <gmock/gmock.h>

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "game/graphics/gfx_state.h"
#include "game/graphics/mod_gfx.h"
#include "game/graphics/tests/gfx_fixture.h"
#include "game/run/game_state.h"

namespace gfxtest {
namespace {

namespace GS = GameState;

struct Box {
    int x, y, w, h;
    bool Holds(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

class GoldenTest : public GraphicsTest {
  protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        GS::DX7 = dx7::CreateDirectX7();
        window_ = std::make_unique<QWidget>();
        window_->resize(640, 480);
        // The display as InitDirectDraw takes it, for this test's own window.
        GS::DDraw = GS::GetDX7().DirectDrawCreate("");
        GS::DDraw->SetCooperativeLevel(window_.get(), 0x51);
        GS::DDraw->SetDisplayMode(640, 480, 16, 0, 0);
        dx7::DDSURFACEDESC2 desc;
        desc.lFlags = 0x21;
        desc.ddsCaps.lCaps = 0x218;
        desc.lBackBufferCount = 1;
        ModGFX::PrimarySurf = GS::DDraw->CreateSurface(desc);
        ModGFX::BackBuffer = ModGFX::PrimarySurf->GetAttachedSurface({dx7::DDSCAPS_BACKBUFFER});
        ModGFX::BackBuffer->SetFontTransparency(true);
        GS::DisplayReady = -1;
        ModGFX::CreateSurfaces();
        ModGFX::GetDisplayCaps();
        ModGFX::SetupGamma();
    }
    void TearDown() override {
        ModGFX::ResetForTesting();
        GS::DDraw.reset();
        window_.reset();
        GraphicsTest::TearDown();
    }

    // A level of every tile code, a few unknown codes, a lamp and an exit.
    void FixtureLevel() {
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x)
                GS::Floor(x, y) = static_cast<uint8_t>((x + 3 * y) % 69);
        }
        GS::Floor(38, 28) = 200;
        GS::Floor(39, 29) = 69;
        GS::Floor(30, 20) = 35;
        GS::Value(30, 20) = 3;
        GS::Floor(5, 25) = 41;
        GS::Value(5, 25) = 7;
        GS::PlayerX = 12;
        GS::PlayerY = 8;
        GS::PlayerPixelX = 12 * 16;
        GS::PlayerPixelY = 8 * 16 + 6;  // mid-step
        GS::LevelNumber = 3;
        GS::LevelName = "Golden Caves";
        GS::LevelCreator = "The Zephyrvale team";
        GS::Points = 1500;
        GS::LevelPassword = "AMBER";
        GS::TimeLeftMinutes = 2;
        GS::TimeLeftSeconds = 5;
        GS::LevelInPlay = -1;
    }

    // Compares the shown picture with the reference: exact outside the text boxes, where our
    // own drawing decides every pixel; inside them a few pixels may differ with the fonts.
    void Compare(const std::string& name, const std::vector<Box>& text) {
        const auto& screen = *ModGFX::PrimarySurf;
        QImage shot(screen.Width(), screen.Height(), QImage::Format_RGB32);
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x)
                shot.setPixel(x, y, fake::From565(screen.Pixel(x, y)));
        }
        const char* source = std::getenv("ZV_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        const QString path = QString::fromStdString(std::string(source) +
                                                    "/game/graphics/tests/golden/" + name + ".png");
        if (std::getenv("ZV_UPDATE_GOLDEN")) {
            ASSERT_TRUE(shot.save(path, "PNG"));
            return;
        }
        QImage reference(path);
        ASSERT_FALSE(reference.isNull()) << "no reference " << path.toStdString();
        reference = reference.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(reference.size(), shot.size());
        int exactMisses = 0, textMisses = 0, textPixels = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const bool inText = std::any_of(text.begin(), text.end(),
                                                [&](const Box& b) { return b.Holds(x, y); });
                const bool same = shot.pixel(x, y) == reference.pixel(x, y);
                textPixels += inText;
                if (!same) ++(inText ? textMisses : exactMisses);
            }
        }
        EXPECT_EQ(exactMisses, 0) << name;
        EXPECT_LE(textMisses, textPixels / 10) << name;
    }

    std::unique_ptr<QWidget> window_;
};

TEST_F(GoldenTest, LoadingScreen) {
    ModGFX::DrawLoadingScreen();
    Compare("loading", {{0, 0, 400, 40}});
}

TEST_F(GoldenTest, TitleFrameWithTheCreditsScrolledDown) {
    for (int frame = 0; frame < 60; ++frame)
        ModGFX::DrawTitleFrame();  // band from row 40
    Compare("title", {{0, 300, 640, 180}});
}

TEST_F(GoldenTest, LitLevelWithInfoAndTimerWindows) {
    FixtureLevel();
    GS::ShowInfo = GS::ShowTimer = GS::ShowFps = -1;
    ModGFX::DrawGameFrame();
    Compare("level_lit", {{3, 3, 195, 60}, {565, 3, 72, 34}});
}

TEST_F(GoldenTest, SpotLitLevelWithTimerAndFrameRate) {
    FixtureLevel();
    GS::UseLighting = GS::UseSpotLighting = -1;
    GS::ShowTimer = GS::ShowFps = -1;
    ModGFX::DrawGameFrame();
    ModGFX::DrawGameFrame();  // the second frame repaints only what changed
    Compare("level_spot", {{10, 10, 120, 20}, {565, 3, 72, 34}});
}

// The intro fades between flips: each ramp must reach the screen at once.
TEST_F(GoldenTest, AGammaStepShowsOnTheScreenWithoutAFlip) {
    ModGFX::DrawLoadingScreen();
    const dx7::PresentedFrame lit = dx7::LastPresentedFrame();
    ASSERT_FALSE(lit.pixels.empty());
    const auto text =
        std::max_element(lit.pixels.begin(), lit.pixels.end(),
                         [](uint32_t a, uint32_t b) { return (a & 0xFF) < (b & 0xFF); });
    const size_t at = static_cast<size_t>(text - lit.pixels.begin());
    ModGFX::SetAmbientGamma(-50, -50, -50);
    const dx7::PresentedFrame dim = dx7::LastPresentedFrame();
    ASSERT_EQ(dim.pixels.size(), lit.pixels.size());
    EXPECT_NEAR(static_cast<int>(dim.pixels[at] & 0xFF),
                static_cast<int>(lit.pixels[at] & 0xFF) / 2, 2);
}

}  // namespace
}  // namespace gfxtest
