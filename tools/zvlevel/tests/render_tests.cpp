// zvlevel render: a crafted level in a program folder of its own, drawn as the game shows it
// and compared with reference pictures a person has looked at. ZV_UPDATE_GOLDEN=1 writes the
// references anew into the source tree.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "levelfile/level.h"

namespace {

namespace fs = std::filesystem;

fs::path Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? fs::path(v) : fs::path(".");
}

// A tile set where every tile and light level has a colour of its own, a frame and a mark,
// so a wrong row or column shows at once.
QImage FixtureSet() {
    QImage set(96, 1104, QImage::Format_RGB32);
    for (int code = 0; code < 69; ++code)
        for (int light = 0; light < 6; ++light) {
            const QColor fill = QColor::fromHsv((code * 47) % 360, 180, 240 - light * 38);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    QColor c = fill;
                    if (x == 0 || y == 0) c = fill.lighter(140);
                    if (x == y && x > 3 && x < 12) c = Qt::black;
                    set.setPixel(light * 16 + x, code * 16 + y, c.rgb());
                }
        }
    return set;
}

QImage FixtureSprites() {
    QImage sheet(256, 64, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    for (int y = 3; y < 13; ++y)
        for (int x = 3; x < 13; ++x)
            sheet.setPixel(x, y, (x + y) % 3 ? qRgb(250, 250, 250) : qRgb(200, 30, 30));
    return sheet;
}

class Render : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zvlevel-render-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        // The program finds the graphics beside itself, so it is copied into the fixture.
        fs::copy_file(Env("ZV_BIN_DIR") / "zvlevel", dir_ / "zvlevel");
        fs::create_directories(dir_ / "graphics");
        ASSERT_TRUE(FixtureSet().save(QString::fromStdString((dir_ / "graphics/Cave.bmp").string()),
                                      "BMP"));
        ASSERT_TRUE(FixtureSprites().save(
            QString::fromStdString((dir_ / "graphics/Sprites.bmp").string()), "BMP"));
        level_.graphicsSet = "Cave.bmp";
        for (int x = 0; x < 40; ++x)
            for (int y = 0; y < 30; ++y) {
                const bool wall = x == 0 || y == 0 || x == 39 || y == 29 || (x == 20 && y < 20);
                level_.floor[Cell(x, y)] =
                    wall ? 1 : static_cast<uint8_t>((x * 7 + y) % 3 == 0 ? 14 : 0);
            }
        level_.floor[Cell(3, 3)] = 38;     // the start gate: the player stands there
        level_.floor[Cell(36, 26)] = 41;   // an exit
        level_.floor[Cell(30, 10)] = 200;  // no row in the set: the checker
        level_.floor[Cell(10, 20)] = 35;   // a lamp of radius 3
        level_.value[Cell(10, 20)] = 3;
        level_.useLighting = level_.useSpotLighting = -1;
        level_.ambientRed = -40;
        level_.ambientBlue = 30;
        levelfile::WriteLevelFile(dir_ / "level.zvl", level_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    static size_t Cell(int x, int y) { return static_cast<size_t>(levelfile::CellIndex(x, y)); }

    int Run(const std::string& args) {
        const std::string command =
            "cd '" + dir_.string() + "' && ./zvlevel render " + args + " 2>err";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Compare(const std::string& out, const std::string& golden) {
        const QImage shot(QString::fromStdString((dir_ / out).string()));
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(shot.size(), QSize(640, 480));
        const QString path = QString::fromStdString(
            (Env("ZV_SOURCE_DIR") / "tools/zvlevel/tests/golden" / (golden + ".png")).string());
        if (std::getenv("ZV_UPDATE_GOLDEN")) {
            ASSERT_TRUE(shot.save(path, "PNG"));
            return;
        }
        const QImage reference = QImage(path).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(reference.size(), shot.size()) << path.toStdString();
        const QImage got = shot.convertToFormat(QImage::Format_RGB32);
        int misses = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x)
                misses += got.pixel(x, y) != reference.pixel(x, y);
        EXPECT_EQ(misses, 0) << golden;
    }

    fs::path dir_;
    levelfile::Level level_;
};

TEST_F(Render, DrawsTheLevelAsTheGameShowsItLightingOffUnlessAsked) {
    ASSERT_EQ(Run("level.zvl out.png"), 0);
    Compare("out.png", "render");
    ASSERT_EQ(Run("--lighting level.zvl lit.png"), 0);
    Compare("lit.png", "render_lighting");
    // Lit, a cell far from the lamp and the player is darker than the same tile unlit.
    const QImage plain(QString::fromStdString((dir_ / "out.png").string()));
    const QImage lit(QString::fromStdString((dir_ / "lit.png").string()));
    EXPECT_LT(qGray(lit.pixel(30 * 16 + 8, 25 * 16 + 2)),
              qGray(plain.pixel(30 * 16 + 8, 25 * 16 + 2)));
}

TEST_F(Render, ABrokenLevelOrAMissingSetIsReportedAndNothingIsWritten) {
    level_.graphicsSet = "Missing.bmp";
    levelfile::WriteLevelFile(dir_ / "nogfx.zvl", level_);
    EXPECT_EQ(Run("nogfx.zvl out.png"), 1);
    EXPECT_FALSE(fs::exists(dir_ / "out.png"));
    std::FILE* f = std::fopen((dir_ / "cut.zvl").c_str(), "wb");
    std::fputs("Post Development 2nd Gen File\r", f);
    std::fclose(f);
    EXPECT_EQ(Run("cut.zvl out.png"), 1);
    EXPECT_FALSE(fs::exists(dir_ / "out.png"));
    EXPECT_EQ(Run("level.zvl"), 2);
}

}  // namespace
