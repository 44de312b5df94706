/*
 * Gives each graphics test its own world: a temporary folder of generated pictures, a test clock
 * and a fake DirectX root in place of the real display. SetUp points the runtime at these and
 * resets the game's shared state, and TearDown undoes it so nothing leaks into the next test. A
 * test that draws calls StartDisplay after SetUp. The log is shared and keeps growing, so LogLines
 * returns only what follows the mark that ForgetLog last set.
 */
#include "game/graphics/tests/gfx_fixture.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "game/graphics/gfx_state.h"
#include "game/graphics/mod_gfx.h"
#include "game/log/mod_log.h"
#include "game/state/game_state.h"
#include "runtime/format.h"
#include "runtime/paths.h"

// Reads the runtime's current clock, so a test that advances its own clock moves the ticks too.
int32_t fake::Root::TickCount() {
    return static_cast<int32_t>(rt::CurrentClock().Milliseconds());
}

namespace gfxtest {
namespace {

// One application for the whole test program: pictures and text need it.
class AppEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // QApplication keeps references to argc and argv, so they must outlive it; hence the
        // statics.
        static int argc = 1;
        static char name[] = "graphics_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        dx7::InstallFontSubstitutions();
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QApplication> app_;
};
// Registered during static initialisation, before any test runs; googletest owns and deletes the
// environment.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

QRgb Rgb(uint16_t p) {
    return fake::From565(p);
}

// A picture with a colour ramp and a few bars, so scaling and placement show in the pixels.
QImage Gradient(int w, int h, QColor a, QColor b) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Runs from 0 at the left edge to 1 at the right, so w must be at least 2.
            const double t = static_cast<double>(x) / (w - 1);
            QColor c =
                QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                                 static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                                 static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
            // Bars are 20 pixels square: (45, 85) is darkened (column 2, row 4), (25, 85) is not
            // (column 1).
            if ((y / 20) % 4 == 0 && (x / 20) % 2 == 0) c = c.darker(160);
            img.setPixel(x, y, c.rgb());
        }
    }
    return img;
}

void WriteFixtures(const std::filesystem::path& graphics) {
    std::filesystem::create_directories(graphics);
    auto at = [&](const char* name) { return QString::fromStdString((graphics / name).string()); };
    Gradient(640, 300, QColor(20, 40, 120), QColor(200, 120, 40)).save(at("title.jpg"), "JPG", 90);
    Gradient(200, 66, QColor(90, 90, 140), QColor(160, 160, 200))
        .save(at("InfoWindow.Jpg"), "JPG", 90);
    Gradient(185, 150, QColor(160, 20, 20), QColor(20, 160, 20))
        .save(at("Tarnwick_Software.Jpg"), "JPG", 90);
    Gradient(640, 120, QColor(10, 10, 10), QColor(220, 220, 220))
        .save(at("Presents.jpg"), "JPG", 90);

    // Six light levels across and 69 codes down, 16 pixels each: code 2 at light 5 starts at (80,
    // 32).
    QImage tiles(96, 1104, QImage::Format_RGB32);
    for (int code = 0; code < 69; ++code) {
        for (int light = 0; light < 6; ++light) {
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 16; ++x) {
                    // A border of a darker shade marks each cell's edges in the pictures.
                    uint16_t c = TileColour(code, light);
                    // Halves all three channels at once; the mask clears the bit each channel
                    // would shift into its neighbour, so 0xFFFF becomes 0x7BEF.
                    if (x == 0 || y == 0) c = static_cast<uint16_t>((c >> 1) & 0x7BEF);
                    tiles.setPixel(light * 16 + x, code * 16 + y, Rgb(c));
                }
            }
        }
    }
    tiles.save(at("Dirt.bmp"), "BMP");
    // Another set at half size: the tile set is scaled to 96 x 1104 when it is made.
    tiles.scaled(48, 552).save(at("Small.bmp"), "BMP");

    // Only the top left cell gets a figure; the rest stays black, the sheet's transparent colour.
    QImage sprites(256, 64, QImage::Format_RGB32);
    sprites.fill(Qt::black);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (!SpritePixelIsBlack(x, y)) sprites.setPixel(x, y, qRgb(255, 255, 0));
        }
    }
    sprites.save(at("Sprites.bmp"), "BMP");
}

}  // namespace

uint16_t TileColour(int code, int light) {
    // Distinct hues per code, darker per light level.
    const int r = (code * 7) % 32, g = (code * 13 + 20) % 64, b = (code * 5 + 10) % 32;
    // Light 0 keeps the full colour and light 5 a sixth: code 2 goes from (14, 46, 20) to (2, 7,
    // 3).
    const int keep = 6 - light;
    return static_cast<uint16_t>(((r * keep / 6) << 11) | ((g * keep / 6) << 5) | (b * keep / 6));
}

// A yellow ring with black centre and corners. Doubled coordinates keep the centre, between pixels
// 7 and 8, in whole numbers: (7, 7) gives 2, black; (2, 7) gives 122, yellow; (0, 0) gives 450,
// black.
bool SpritePixelIsBlack(int x, int y) {
    const int dx = 2 * x - 15, dy = 2 * y - 15;
    const int d = dx * dx + dy * dy;
    return d < 60 || d > 200;
}

void GraphicsTest::SetUp() {
    static int counter = 0;
    // The process id separates test programs running at once, the counter the tests within one.
    folder_ = std::filesystem::temp_directory_path() /
              ("zv_gfx_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(folder_);
    WriteFixtures(folder_ / "graphics");
    rt::SetProgramFolderForTesting(folder_);
    rt::SetClock(&clock_);
    // The log lines compared here are written with a decimal point, whatever the locale.
    static const rt::NumberSeparators kPoint;
    rt::SetSeparatorsForTesting(&kPoint);
    GameState::Reset();
    ModGFX::ResetForTesting();
    root_ = std::make_shared<fake::Root>();
    display_ = root_->display.get();
    GameState::DX7 = root_;
    ForgetLog();
}

void GraphicsTest::TearDown() {
    ModGFX::ResetForTesting();
    GameState::Reset();
    GameState::DX7.reset();
    rt::SetClock(nullptr);
    rt::SetSeparatorsForTesting(nullptr);
    rt::SetProgramFolderForTesting({});
    std::filesystem::remove_all(folder_);
}

void GraphicsTest::WritePictures() {
    WriteFixtures(folder_ / "graphics");
}

void GraphicsTest::ForgetLog() {
    logStart_ = ModLog::LogText().size();
}

// Splits at CRLF; a final line break adds no empty line, and an unfinished last line is kept.
std::vector<std::string> GraphicsTest::LogLines() const {
    const std::string text = ModLog::LogText().substr(logStart_);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The surfaces are made on the display, so it comes first; the mark is set last to hide the
// start-up lines.
void GraphicsTest::StartDisplay() {
    ModGFX::InitDirectDraw();
    ModGFX::CreateSurfaces();
    ModGFX::GetDisplayCaps();
    ModGFX::SetupGamma();
    ForgetLog();
}

std::string GraphicsTest::Shown(const std::string& nameAsWritten) const {
    return rt::DisplayPath(folder_, nameAsWritten);
}

}  // namespace gfxtest
