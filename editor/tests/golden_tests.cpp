// The main window with a level loaded, compared with a picture a person has looked at.
// ZV_UPDATE_GOLDEN=1 writes the picture anew (look at it before committing it).
#include <QPixmap>
#include <cstdlib>

#include "editor_fixture.h"

namespace editor_test {
namespace {

// Pixels whose colour differs by more than a little, counted over the whole picture.
int DifferentPixels(const QImage& a, const QImage& b) {
    int different = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8 ||
                std::abs(qBlue(p) - qBlue(q)) > 8)
                ++different;
        }
    }
    return different;
}

TEST_F(EditorTest, MainWindowWithALevelLoadedLooksAsDesigned) {
    levelfile::Level level;
    level.graphicsSet = "Dirt.Bmp";
    for (int x = 0; x < 40; ++x) {
        for (int y = 0; y < 30; ++y) {
            const bool edge = x == 0 || y == 0 || x == 39 || y == 29;
            level.floor[levelfile::CellIndex(x, y)] =
                static_cast<uint8_t>(edge                        ? 1
                                     : (x * 7 + y * 3) % 11 == 0 ? 20 + x % 30
                                                                 : 0);
        }
    }
    levelfile::WriteLevelFile(root / "levels/1.zvl", level);
    ModEditor::ReadLevelFile(Path("levels/1.zvl"));
    window->SetScrlBlokValue(-3);
    Mouse(window->picBloks, QEvent::MouseButtonPress, QPoint(4, 5 * 16 + 4), Qt::LeftButton,
          Qt::LeftButton);
    MoveCanvas(CellCentre(12, 5), Qt::NoButton);
    QApplication::processEvents();

    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString golden = QStringLiteral(ZV_EDITOR_GOLDEN_DIR "/main_window.png");
    if (std::getenv("ZV_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(shot.save(golden));
    }
    const QImage expected = QImage(golden).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << golden.toStdString();
    ASSERT_EQ(shot.size(), expected.size());
    // Text may be drawn a shade differently from one font build to the next; the canvas,
    // palette and frames must match.
    EXPECT_LT(DifferentPixels(shot, expected), shot.width() * shot.height() / 200);
}

}  // namespace
}  // namespace editor_test
