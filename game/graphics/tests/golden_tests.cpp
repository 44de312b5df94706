// Pictures of the real display layer compared with reference images a person has looked at.
// Run with ZV_UPDATE_GOLDEN=1 to write the references anew into the source tree.
#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/graphics/gfx_state.h"
#include "game/graphics/mod_gfx.h"
#include "game/graphics/tests/gfx_fixture.h"
#include "game/state/game_state.h"
#include "pictures/level_picture.h"
#include "pictures/pictures.h"
#include "runtime/paths.h"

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

    // The shown picture, as it is on the primary surface.
    static QImage Shot() {
        const auto& screen = *ModGFX::PrimarySurf;
        QImage shot(screen.Width(), screen.Height(), QImage::Format_RGB32);
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x)
                shot.setPixel(x, y, fake::From565(screen.Pixel(x, y)));
        }
        return shot;
    }

    // Compares the shown picture with the reference: exact outside the text boxes, where our
    // own drawing decides every pixel; inside them a few pixels may differ with the fonts.
    void Compare(const std::string& name, const std::vector<Box>& text) {
        CompareImage(Shot(), name, text);
    }
    void CompareImage(const QImage& shot, const std::string& name, const std::vector<Box>& text) {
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

// The editor's Export Picture and zvlevel render draw with the shared level picture: it must
// be the game's own frame, pixel for pixel, lit whole and spot-lit.
TEST_F(GoldenTest, TheSharedLevelPictureIsTheGamesFrame) {
    FixtureLevel();
    levelfile::Level level;
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 30; ++y) {
            level.floor[static_cast<size_t>(levelfile::CellIndex(x, y))] = GS::Floor(x, y);
            level.value[static_cast<size_t>(levelfile::CellIndex(x, y))] = GS::Value(x, y);
        }
    int sx = 0, sy = 0;
    pictures::StartCell(level, sx, sy);
    ASSERT_GE(sx, 0);
    GS::PlayerX = static_cast<int16_t>(sx);
    GS::PlayerY = static_cast<int16_t>(sy);
    GS::PlayerPixelX = static_cast<int16_t>(sx * 16);
    GS::PlayerPixelY = static_cast<int16_t>(sy * 16);
    const QImage tiles = pictures::Load(folder_ / "graphics" / "Dirt.bmp");
    const QImage sprites = pictures::Load(folder_ / "graphics" / "Sprites.bmp");
    for (const bool spot : {false, true}) {
        GS::UseLighting = GS::UseSpotLighting = spot ? -1 : 0;
        ModGFX::DrawGameFrame();
        pictures::LevelLight light;
        for (int x = 0; x < 40; ++x)
            for (int y = 0; y < 30; ++y)
                light.cells[static_cast<size_t>(levelfile::CellIndex(x, y))] = GS::LightMap(x, y);
        // The light zvlevel render --lighting works out is the game's own.
        level.useLighting = level.useSpotLighting = spot ? -1 : 0;
        EXPECT_EQ(pictures::LevelStartLight(level).cells, light.cells)
            << (spot ? "spot-lit" : "lit whole");
        const QImage shot = Shot();
        const QImage drawn = pictures::DrawLevelPicture(level, tiles, sprites, light);
        ASSERT_EQ(drawn.size(), shot.size());
        int misses = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                misses += drawn.pixel(x, y) != shot.pixel(x, y);
        EXPECT_EQ(misses, 0) << (spot ? "spot-lit" : "lit whole");
    }
}

TEST_F(GoldenTest, PausedLevelAndItsHelpBox) {
    FixtureLevel();
    GS::Paused = -1;
    ModGFX::DrawGameFrame();
    Compare("paused", {{250, 222, 140, 36}});
    GS::ShowHelp = -1;
    ModGFX::DrawGameFrame();
    Compare("help", {{120, 160, 400, 160}});
}

TEST_F(GoldenTest, TheHelpsSecondPageShowsTheTilesOfTheLevelsOwnSet) {
    // The campaign's Dirt set as the content builder made it.
    const char* bin = std::getenv("ZV_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    std::filesystem::copy_file(std::filesystem::path(bin) / "graphics" / "Dirt.bmp",
                               rt::ProgramFolder() / "graphics" / "Campaign.bmp");
    FixtureLevel();
    GS::GraphicsSet = "Campaign.bmp";
    ModGFX::ChangeGraphicsSet();
    GS::Paused = GS::ShowHelp = -1;
    ModGFX::SetHelpPage(1);
    ModGFX::DrawGameFrame();
    Compare("help_tiles", {{120, 160, 400, 160}});
    ModGFX::SetHelpPage(0);
}

TEST_F(GoldenTest, ResultCardOverTheNextLevel) {
    FixtureLevel();
    GS::Paused = -1;
    ModGFX::ShowResultCard({.level = 2,
                            .name = "Orchard Rows",
                            .points = 45,
                            .total = 50,
                            .minutesLeft = 0,
                            .secondsLeft = 27,
                            .newBest = true});
    ModGFX::DrawGameFrame();
    Compare("result_card", {{190, 198, 260, 84}});
    ModGFX::HideResultCard();
}

// The rows the game shows for the fixture's level, with 12 of its 343 points taken.
const std::vector<dx7::SidePanelRow> kPanelRows = {
    {"Level 3", "Golden Caves"}, {"Time left", "2:05"}, {"Points", "12 of 343"},
    {"Fruit left", "76"},        {"Best", "none yet"},
};

// The whole game window, margins and all, as a grab renders it.
QImage WindowShot(QWidget& window) {
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(GoldenTest, SidePanelInTheMarginsOfAWideWindow) {
    FixtureLevel();
    window_->resize(1280, 720);  // 16:9; the picture stays 640 x 480 in the middle
    dx7::SetSidePanel(kPanelRows);
    ModGFX::DrawGameFrame();
    const QImage shot = WindowShot(*window_);
    CompareImage(shot, "side_panel", {{960, 0, 320, 720}});
    // The picture itself is the level frame, unchanged.
    const QImage level = Shot();
    EXPECT_EQ(shot.copy(320, 120, 640, 480), level);
    // The left margin stays black.
    for (int y = 0; y < 720; y += 7)
        ASSERT_EQ(shot.pixel(0, y), qRgb(0, 0, 0)) << y;
    dx7::SetSidePanel({});
}

TEST_F(GoldenTest, AFourByThreeWindowShowsNoPanel) {
    FixtureLevel();
    window_->resize(1024, 768);
    dx7::SetSidePanel(kPanelRows);
    ModGFX::DrawGameFrame();
    const QImage shot = WindowShot(*window_);
    for (int y = 0; y < 768; ++y) {
        for (int x = 832; x < 1024; ++x)
            ASSERT_EQ(shot.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
    }
    dx7::SetSidePanel({});
}

// Counts the paints of the game window's view and what they covered.
class PaintWatch : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            region += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
    int paints = 0;
    QRegion region;
};

TEST_F(GoldenTest, ThePanelRepaintsOnlyARowWhoseTextChanged) {
    FixtureLevel();
    window_->resize(1920, 1080);
    window_->show();
    dx7::SetSidePanel(kPanelRows);
    ModGFX::DrawGameFrame();
    QCoreApplication::processEvents();
    QWidget* view = window_->findChild<QWidget*>();
    ASSERT_NE(view, nullptr);
    PaintWatch watch;
    view->installEventFilter(&watch);
    // Frames that change nothing, the panel's text included: nothing is painted.
    for (int frame = 0; frame < 5; ++frame) {
        dx7::SetSidePanel(kPanelRows);
        ModGFX::DrawGameFrame();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(watch.paints, 0);
    // A second off the clock: only its row, in the margin.
    std::vector<dx7::SidePanelRow> later = kPanelRows;
    later[1].value = "2:04";
    dx7::SetSidePanel(later);
    ModGFX::DrawGameFrame();
    QCoreApplication::processEvents();
    EXPECT_EQ(watch.paints, 1);
    const QRect painted = watch.region.boundingRect();
    EXPECT_GE(painted.left(), 1600);
    EXPECT_LT(painted.height(), 120);
    view->removeEventFilter(&watch);
    dx7::SetSidePanel({});
}

TEST_F(GoldenTest, TheLastLevelsCardOverTheCompletedScreen) {
    GS::Points = 1500;
    ModGFX::ShowResultCard({.level = 30,
                            .name = "Zephyr Keep",
                            .points = 79,
                            .total = 79,
                            .minutesLeft = 0,
                            .secondsLeft = 9,
                            .newBest = false});
    ModGFX::DrawCompletedScreen();
    Compare("completed_card", {{0, 0, 640, 60}, {190, 198, 260, 84}});
    ModGFX::HideResultCard();
    ModGFX::DrawCompletedScreen();  // the card gone, the screen is drawn again without it
    Compare("completed", {{0, 0, 640, 60}});
}

TEST_F(GoldenTest, CompletedScreen) {
    GS::Points = 1500;
    ModGFX::DrawCompletedScreen();
    Compare("completed", {{0, 0, 640, 60}});
}

TEST_F(GoldenTest, OutOfTimeScreen) {
    GS::Points = 1500;
    GS::LevelNumber = 1;
    ModGFX::DrawOutOfTimeScreen();
    Compare("out_of_time", {{0, 0, 640, 85}});
}

TEST_F(GoldenTest, LevelLoadFailedScreen) {
    GS::Points = 1500;
    GS::LevelNumber = 4;
    GS::LevelLoadFailure = "Line 700: Floor(11,19): expected a number from 0 to 255, found \"x\"";
    ModGFX::DrawLoadFailedScreen();
    Compare("load_failed", {{0, 0, 640, 110}});
}

// A pass of an end screen with nothing new only flips; after any other picture, and when a
// line changes, the next passes draw again, so every pass shows the screen as it stands.
TEST_F(GoldenTest, EndScreenPassesShowTheScreenAsItStands) {
    GS::Points = 1500;
    ModGFX::DrawCompletedScreen();
    const QImage completed = Shot();
    const auto passes = [](const QImage& shows, const char* after) {
        for (int i = 0; i < 4; ++i) {
            ModGFX::DrawCompletedScreen();
            ASSERT_TRUE(Shot() == shows) << "pass " << i << " after " << after;
        }
    };
    passes(completed, "the first");
    ModGFX::DrawLoadingScreen();
    ASSERT_FALSE(Shot() == completed);
    passes(completed, "another picture");
    GS::Points = 1600;
    ModGFX::DrawCompletedScreen();
    const QImage more = Shot();
    EXPECT_FALSE(more == completed);
    passes(more, "a changed line");
}

// What a reader makes of the shown picture enlarged by a whole factor, as the game window
// shows it: tesseract's reading in capitals, or nothing when tesseract is missing.
std::optional<std::string> Read(const QImage& shot, int scale) {
    const QString tesseract = QStandardPaths::findExecutable("tesseract");
    if (tesseract.isEmpty()) return std::nullopt;
    QTemporaryDir dir;
    const QString file = dir.filePath("screen.png");
    EXPECT_TRUE(shot.scaled(shot.size() * scale).save(file, "PNG"));
    QProcess ocr;
    // One thread: tesseract's OpenMP threads spin, and beside a parallel test run they
    // starve each other for minutes.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("OMP_THREAD_LIMIT", "1");
    ocr.setProcessEnvironment(env);
    ocr.start(tesseract, {file, "stdout", "--psm", "6"});
    EXPECT_TRUE(ocr.waitForFinished(60000));
    std::string text = ocr.readAllStandardOutput().toUpper().toStdString();
    return text;
}

#define SKIP_WITHOUT_TESSERACT(reading)                                     \
    if (!(reading))                                                         \
    GTEST_SKIP() << "tesseract is not installed (./run deps installs it): " \
                    "the end screens' legibility is not checked"

TEST_F(GoldenTest, TheEndScreensReadAtScalesOneAndTwo) {
    using ::testing::HasSubstr;
    GS::Points = 24680;
    GS::LevelNumber = 1;
    for (int scale : {1, 2}) {
        ModGFX::DrawCompletedScreen();
        const std::optional<std::string> completed = Read(Shot(), scale);
        SKIP_WITHOUT_TESSERACT(completed);
        EXPECT_THAT(*completed, HasSubstr("WELL DONE")) << "scale " << scale;
        EXPECT_THAT(*completed, HasSubstr("COMPLETED ZEPHYRVALE")) << "scale " << scale;
        EXPECT_THAT(*completed, HasSubstr("TOTAL POINTS: 24680")) << "scale " << scale;

        ModGFX::DrawOutOfTimeScreen();
        const std::string outOfTime = Read(Shot(), scale).value_or("");
        EXPECT_THAT(outOfTime, HasSubstr("OH WELL")) << "scale " << scale;
        EXPECT_THAT(outOfTime, HasSubstr("RAN OUT OF TIME")) << "scale " << scale;
        EXPECT_THAT(outOfTime, HasSubstr("TOTAL POINTS: 24680")) << "scale " << scale;
        EXPECT_THAT(outOfTime, HasSubstr("PASSWORD: ERROR")) << "scale " << scale;  // no data.dat

        ModGFX::DrawLoadingScreen();
        EXPECT_THAT(Read(Shot(), scale).value_or(""), HasSubstr("PLEASE WAIT: LOADING"));

        GS::LevelNumber = 4;
        GS::LevelLoadFailure = "Line 17: expected a number from 0 to 255, found \"grass\"";
        ModGFX::DrawLoadFailedScreen();
        const std::string failed = Read(Shot(), scale).value_or("");
        EXPECT_THAT(failed, HasSubstr("SORRY, LEVEL 4 COULD NOT BE LOADED")) << "scale " << scale;
        EXPECT_THAT(failed, HasSubstr("EXPECTED A NUMBER FROM")) << "scale " << scale;
        EXPECT_THAT(failed, HasSubstr("TOTAL POINTS: 24680")) << "scale " << scale;
        GS::LevelNumber = 1;
    }
}

// The longest lines of the end screens stay inside the screen: the wrapped reason of a
// level that could not be loaded too.
TEST_F(GoldenTest, EndScreenLinesFitTheScreen) {
    GS::Points = 2000000000;
    GS::LevelNumber = 32767;
    GS::LevelLoadFailure = std::string(39, 'W') + " " + std::string(39, 'M') + " MW";
    for (auto draw :
         {ModGFX::DrawCompletedScreen, ModGFX::DrawOutOfTimeScreen, ModGFX::DrawLoadFailedScreen}) {
        draw();
        const QImage shot = Shot();
        for (int y = 0; y < shot.height(); ++y)
            ASSERT_EQ(shot.pixel(639, y), qRgb(0, 0, 0)) << "ink at the right edge, row " << y;
    }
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
