// The drawing tools, the palette's tile descriptions, values, grid and zoom, checked cell by
// cell on the model and pixel by pixel on the screen.
#include <QHelpEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QUndoStack>

#include "editor/cell_shapes.h"
#include "editor/history.h"
#include "editor/tile_info.h"
#include "editor_fixture.h"

namespace editor_test {
namespace {

using Tool = frmEditor::Tool;

class ToolTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        ModEditor::StartUp();
    }
    // A press, moves through the given cells and a release, at the window's zoom.
    void Stroke(std::vector<QPoint> cells, Qt::MouseButton button = Qt::LeftButton) {
        const int z = window->picBox->Zoom();
        auto at = [z](QPoint c) { return QPoint(c.x() * 16 * z + 8 * z, c.y() * 16 * z + 8 * z); };
        Mouse(window->picBox, QEvent::MouseButtonPress, at(cells.front()), button, button);
        for (size_t i = 1; i < cells.size(); ++i)
            Mouse(window->picBox, QEvent::MouseMove, at(cells[i]), Qt::NoButton, button);
        Mouse(window->picBox, QEvent::MouseButtonRelease, at(cells.back()), button, Qt::NoButton);
    }
    // The cells holding `code`, as a set of points.
    static std::vector<QPoint> CellsWith(int code) {
        std::vector<QPoint> cells;
        for (int x = 0; x < 40; ++x)
            for (int y = 0; y < 30; ++y)
                if (ModEditor::Floor(x, y) == code) cells.emplace_back(x, y);
        return cells;
    }
};

TEST_F(ToolTest, RectangleAndLinePaintOnReleaseAsOneStepEach) {
    ModEditor::SelectedBlock = 3;
    window->SetTool(Tool::Rectangle);
    EXPECT_EQ(window->lblTool->text(), "Tool: Rectangle");
    // While dragging, the shape shows on the canvas only.
    Mouse(window->picBox, QEvent::MouseButtonPress, CellCentre(2, 2), Qt::LeftButton,
          Qt::LeftButton);
    MoveCanvas(CellCentre(8, 8), Qt::LeftButton);
    EXPECT_EQ(CanvasPixel(8, 8), SetPixel(0, 3));
    EXPECT_EQ(ModEditor::Floor(8, 8), 0);
    MoveCanvas(CellCentre(5, 4), Qt::LeftButton);
    EXPECT_EQ(CanvasPixel(8, 8), SetPixel(0, 0));
    Mouse(window->picBox, QEvent::MouseButtonRelease, CellCentre(5, 4), Qt::LeftButton,
          Qt::NoButton);
    std::vector<QPoint> rect;
    for (int x = 2; x <= 5; ++x)
        for (int y = 2; y <= 4; ++y)
            rect.emplace_back(x, y);
    EXPECT_EQ(CellsWith(3), rect);
    EXPECT_EQ(window->mnuUndo->text(), "Undo Rectangle");

    // A line dragged past the grid's corner stops at the edge.
    ModEditor::SelectedBlock = 6;
    window->mnuLine->trigger();
    EXPECT_EQ(window->ActiveTool(), Tool::Line);
    Stroke({{30, 20}, {45, 26}});
    const std::vector<QPoint> line = CellsWith(6);
    EXPECT_EQ(line.front(), QPoint(30, 20));
    EXPECT_EQ(line.back(), QPoint(39, 24));
    EXPECT_EQ(line.size(), 10u);
    EXPECT_EQ(ModEditor::History().count(), 2);
    window->mnuUndo->trigger();
    EXPECT_TRUE(CellsWith(6).empty());
    EXPECT_EQ(CellsWith(3), rect);
}

TEST_F(ToolTest, FillTakesTheFourConnectedRegionOfTheClickedTile) {
    // A ring of wall (1) round (10..14, 10..14), touching a second region only at a corner.
    for (int i = 10; i <= 14; ++i) {
        ModEditor::Floor(i, 10) = ModEditor::Floor(i, 14) = 1;
        ModEditor::Floor(10, i) = ModEditor::Floor(14, i) = 1;
    }
    ModEditor::Floor(15, 15) = 2;
    ModEditor::Floor(13, 13) = 2;  // inside, diagonal to nothing outside
    ModEditor::SelectedBlock = 2;
    window->SetTool(Tool::Fill);
    PressCanvas(12, 12, Qt::LeftButton);
    // The nine inside cells; the 2 outside, touching the ring only at a corner, stays apart.
    EXPECT_EQ(CellsWith(2).size(), 10u);
    for (int x = 11; x <= 13; ++x)
        for (int y = 11; y <= 13; ++y)
            EXPECT_EQ(ModEditor::Floor(x, y), 2) << x << "," << y;
    EXPECT_EQ(ModEditor::Floor(0, 0), 0);
    EXPECT_EQ(CanvasPixel(11, 11), SetPixel(0, 2));
    EXPECT_EQ(window->mnuUndo->text(), "Undo Fill");
    // Filling the wall ring itself.
    ModEditor::SelectedBlock = 7;
    PressCanvas(10, 10, Qt::LeftButton);
    EXPECT_EQ(CellsWith(7).size(), 16u);
}

TEST_F(ToolTest, PickTakesTheCellsTileAndValue) {
    ModEditor::Floor(4, 4) = 41;
    ModEditor::Value(4, 4) = 7;  // an exit to level 7
    ModEditor::Floor(6, 6) = 17;
    window->SetTool(Tool::Pick);
    PressCanvas(4, 4, Qt::LeftButton);
    EXPECT_EQ(ModEditor::SelectedBlock, 41);
    EXPECT_EQ(ModEditor::SelectedValue, std::optional<uint8_t>(7));
    EXPECT_EQ(window->Shape2->pos(), QPoint(0, 41 * 16));
    EXPECT_EQ(window->lblStatus->text(), "Selected Block = 41    Value = 7");
    // The brush and the shapes paint the value with the tile.
    window->SetTool(Tool::Brush);
    Stroke({{10, 10}, {12, 10}});
    window->SetTool(Tool::Rectangle);
    Stroke({{20, 20}, {21, 21}});
    for (const QPoint p : {QPoint(10, 10), QPoint(11, 10), QPoint(12, 10), QPoint(21, 21)}) {
        EXPECT_EQ(ModEditor::Floor(p.x(), p.y()), 41);
        EXPECT_EQ(ModEditor::Value(p.x(), p.y()), 7);
    }
    // Undo gives the old values back too.
    window->mnuUndo->trigger();
    EXPECT_EQ(ModEditor::Value(21, 21), 0);
    // A block from the palette comes without a value: painting leaves values alone.
    ModEditor::Value(30, 3) = 99;
    QTest::mouseClick(window->picBloks, Qt::LeftButton, {}, QPoint(8, 5 * 16 + 8));
    EXPECT_FALSE(ModEditor::SelectedValue.has_value());
    window->SetTool(Tool::Brush);
    Stroke({{30, 3}});
    EXPECT_EQ(ModEditor::Floor(30, 3), 5);
    EXPECT_EQ(ModEditor::Value(30, 3), 99);

    // A middle click picks with any tool, and picking is no change to the level.
    const int steps = ModEditor::History().count();
    PressCanvas(6, 6, Qt::MiddleButton);
    EXPECT_EQ(ModEditor::SelectedBlock, 17);
    EXPECT_EQ(ModEditor::Floor(6, 6), 17);
    EXPECT_EQ(ModEditor::History().count(), steps);
    // Shortcuts of the tools.
    const std::pair<QAction*, QString> keys[] = {
        {window->mnuBrush, "B"},          {window->mnuRectangle, "R"},
        {window->mnuLine, "L"},           {window->mnuFill, "F"},
        {window->mnuPick, "I"},           {window->mnuSelect, "S"},
        {window->mnuValues, "V"},         {window->mnuGrid, "G"},
        {window->mnuZoomReset, "Ctrl+0"}, {window->mnuZoomIn, "Ctrl+="},
        {window->mnuZoomOut, "Ctrl+-"},   {window->mnuCut, "Ctrl+X"},
        {window->mnuCopy, "Ctrl+C"},      {window->mnuPaste, "Ctrl+V"},
        {window->mnuDelete, "Del"},       {window->mnuSelectAll, "Ctrl+A"},
        {window->mnuCancel, "Esc"}};
    for (const auto& [action, key] : keys)
        EXPECT_EQ(action->shortcut().toString(), key) << action->text().toStdString();
}

TEST_F(ToolTest, ShiftDrawsARectanglesOutlineAndEscCancelsADrag) {
    ModEditor::SelectedBlock = 1;
    window->SetTool(Tool::Rectangle);
    auto shifted = [this](QEvent::Type type, QPoint cell, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(CellCentre(cell.x(), cell.y())), QPointF(),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::ShiftModifier);
        QApplication::sendEvent(window->picBox, &event);
    };
    shifted(QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton);
    shifted(QEvent::MouseMove, {6, 5}, Qt::LeftButton);
    shifted(QEvent::MouseButtonRelease, {6, 5}, Qt::NoButton);
    EXPECT_EQ(CellsWith(1), ModEditor::CellRectangleOutline({2, 2}, {6, 5}));
    EXPECT_EQ(CellsWith(1).size(), 14u);
    EXPECT_EQ(ModEditor::Floor(4, 3), 0);  // the inside stays

    // Esc in a rectangle drag: nothing shown, nothing painted, even at the release.
    ModEditor::SelectedBlock = 2;
    Mouse(window->picBox, QEvent::MouseButtonPress, CellCentre(10, 10), Qt::LeftButton,
          Qt::LeftButton);
    MoveCanvas(CellCentre(14, 14), Qt::LeftButton);
    window->mnuCancel->trigger();
    EXPECT_EQ(CanvasPixel(14, 14), SetPixel(0, 0));
    MoveCanvas(CellCentre(15, 15), Qt::LeftButton);
    Mouse(window->picBox, QEvent::MouseButtonRelease, CellCentre(15, 15), Qt::LeftButton,
          Qt::NoButton);
    EXPECT_TRUE(CellsWith(2).empty());
    // Esc in a brush stroke takes back the cells painted so far.
    window->SetTool(Tool::Brush);
    const int steps = ModEditor::History().count();
    Mouse(window->picBox, QEvent::MouseButtonPress, CellCentre(20, 2), Qt::LeftButton,
          Qt::LeftButton);
    MoveCanvas(CellCentre(24, 2), Qt::LeftButton);
    EXPECT_EQ(CellsWith(2).size(), 5u);
    window->mnuCancel->trigger();
    MoveCanvas(CellCentre(28, 2), Qt::LeftButton);
    Mouse(window->picBox, QEvent::MouseButtonRelease, CellCentre(28, 2), Qt::LeftButton,
          Qt::NoButton);
    EXPECT_TRUE(CellsWith(2).empty());
    EXPECT_EQ(CanvasPixel(22, 2), SetPixel(0, 0));
    EXPECT_EQ(ModEditor::History().count(), steps);
}

TEST_F(ToolTest, SelectCopyCutPasteAndDeleteAreUndoStepsThatKeepValues) {
    // A room: walls round a floor with an exit to level 3.
    ModEditor::SelectedBlock = 1;
    window->SetTool(Tool::Rectangle);
    Stroke({{2, 2}, {5, 4}});
    ModEditor::Floor(3, 3) = 60;
    ModEditor::Value(3, 3) = 3;

    window->SetTool(Tool::Select);
    EXPECT_FALSE(window->mnuCopy->isEnabled());
    EXPECT_FALSE(window->mnuPaste->isEnabled());
    Stroke({{2, 2}, {4, 3}, {5, 4}});
    ASSERT_TRUE(window->Selection());
    EXPECT_EQ(*window->Selection(), QRect(2, 2, 4, 3));
    const int steps = ModEditor::History().count();
    window->mnuCopy->trigger();
    EXPECT_EQ(ModEditor::History().count(), steps);  // copying changes nothing

    // Paste: a stamp that follows the mouse, shown but not in the level until the click.
    window->mnuPaste->trigger();
    EXPECT_TRUE(window->Stamping());
    MoveCanvas(CellCentre(20, 10), Qt::NoButton);
    EXPECT_EQ(CanvasPixel(21, 11), SetPixel(0, 60));
    EXPECT_EQ(ModEditor::Floor(21, 11), 0);
    MoveCanvas(CellCentre(30, 20), Qt::NoButton);
    EXPECT_EQ(CanvasPixel(21, 11), SetPixel(0, 0));
    PressCanvas(30, 20, Qt::LeftButton);
    EXPECT_FALSE(window->Stamping());
    EXPECT_EQ(ModEditor::Floor(31, 21), 60);
    EXPECT_EQ(ModEditor::Value(31, 21), 3);
    EXPECT_EQ(ModEditor::Floor(33, 22), 1);
    EXPECT_EQ(*window->Selection(), QRect(30, 20, 4, 3));
    EXPECT_EQ(window->mnuUndo->text(), "Undo Paste");
    // A second paste, past the grid's corner: the part inside is placed.
    window->mnuPaste->trigger();
    MoveCanvas(CellCentre(37, 28), Qt::NoButton);
    PressCanvas(37, 28, Qt::LeftButton);
    EXPECT_EQ(ModEditor::Floor(38, 29), 60);
    EXPECT_EQ(ModEditor::Value(38, 29), 3);
    // Esc drops a stamp without placing it.
    window->mnuPaste->trigger();
    MoveCanvas(CellCentre(10, 20), Qt::NoButton);
    window->mnuCancel->trigger();
    EXPECT_FALSE(window->Stamping());
    EXPECT_EQ(CanvasPixel(10, 20), SetPixel(0, 0));
    PressCanvas(10, 20, Qt::LeftButton);  // a click now selects, it does not paste
    EXPECT_EQ(ModEditor::Floor(11, 21), 0);

    // Cut: copied, and the cells to floor 0 with value 0; undo brings them back.
    Stroke({{2, 2}, {5, 4}});
    window->mnuCut->trigger();
    EXPECT_EQ(window->mnuUndo->text(), "Undo Cut");
    EXPECT_EQ(ModEditor::Floor(3, 3), 0);
    EXPECT_EQ(ModEditor::Value(3, 3), 0);
    EXPECT_EQ(CanvasPixel(2, 2), SetPixel(0, 0));
    window->mnuUndo->trigger();
    EXPECT_EQ(ModEditor::Floor(3, 3), 60);
    EXPECT_EQ(ModEditor::Value(3, 3), 3);
    EXPECT_EQ(CanvasPixel(2, 2), SetPixel(0, 1));
    window->mnuRedo->trigger();
    EXPECT_EQ(ModEditor::Floor(3, 3), 0);

    // Select All and Delete: the whole level, one step.
    window->mnuSelectAll->trigger();
    EXPECT_EQ(*window->Selection(), QRect(0, 0, 40, 30));
    window->mnuDelete->trigger();
    EXPECT_EQ(window->mnuUndo->text(), "Undo Delete");
    EXPECT_EQ(ModEditor::Floor(31, 21), 0);
    window->mnuUndo->trigger();
    EXPECT_EQ(ModEditor::Floor(31, 21), 60);
    EXPECT_EQ(ModEditor::Value(38, 29), 3);
    // Esc ends the selection.
    window->mnuCancel->trigger();
    EXPECT_FALSE(window->Selection());
    EXPECT_FALSE(window->mnuDelete->isEnabled());
}

TEST_F(ToolTest, ThePaletteTellsWhatEachTileDoes) {
    const std::pair<int, const char*> cases[] = {
        {0, "0: open floor"},
        {1, "1: wall"},
        {15, "15: fruit worth 2"},
        {36, "36: light source, value = light radius"},
        {38, "38: start gate"},
        {41, "41: level change, value = next level"},
        {60, "60: gate, value = key number"},
        {66, "66: no tile, acts as a wall"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(ModEditor::TileDescription(code), text);
    // Hovering a palette row tells its tile, at any scroll position.
    window->SetScrlBlokValue(-10);
    const QPoint row41(8, 41 * 16 + 4);
    QHelpEvent help(QEvent::ToolTip, row41, window->picBloks->mapToGlobal(row41));
    QApplication::sendEvent(window->picBloks, &help);
    EXPECT_EQ(QToolTip::text(), "41: level change, value = next level");
    QToolTip::hideText();
    // The selected tile is shown with its description.
    QTest::mousePress(window->picBloks, Qt::LeftButton, {}, QPoint(8, 38 * 16 + 8));
    EXPECT_EQ(window->lblSelected->toolTip(), "38: start gate");
    EXPECT_EQ(window->lblSelected->pixmap().toImage().pixel(16, 6), SetPixel(0, 38));
}

TEST_F(ToolTest, EveryToolWorksZoomedAndTheCanvasScrolls) {
    for (int i = 0; i < 5; ++i)
        window->mnuZoomIn->trigger();
    EXPECT_EQ(window->picBox->Zoom(), 4);
    EXPECT_EQ(window->picBox->size(), QSize(2560, 1920));
    EXPECT_TRUE(window->ScrlCanvasH->isVisible());
    EXPECT_TRUE(window->ScrlCanvasV->isVisible());
    window->mnuZoomOut->trigger();
    EXPECT_EQ(window->picBox->Zoom(), 3);
    // Scrolled to the bottom right, the last cell is on screen and paints.
    window->ScrlCanvasH->setValue(window->ScrlCanvasH->maximum());
    window->ScrlCanvasV->setValue(window->ScrlCanvasV->maximum());
    const QPoint lastCell = window->picBox->mapTo(window->picContainer2, QPoint(39 * 48, 29 * 48));
    EXPECT_LT(lastCell.x(), window->picContainer2->width());
    EXPECT_LT(lastCell.y(), window->picContainer2->height());
    ModEditor::SelectedBlock = 5;
    Stroke({{39, 29}});
    EXPECT_EQ(ModEditor::Floor(39, 29), 5);
    Stroke({{30, 20}, {34, 20}});
    for (int x = 30; x <= 34; ++x)
        EXPECT_EQ(ModEditor::Floor(x, 20), 5) << x;
    window->SetTool(Tool::Rectangle);
    Stroke({{0, 0}, {1, 1}});
    EXPECT_EQ(ModEditor::Floor(1, 1), 5);
    window->SetTool(Tool::Fill);
    ModEditor::SelectedBlock = 8;
    Stroke({{10, 10}});
    EXPECT_EQ(ModEditor::Floor(20, 25), 8);
    window->SetTool(Tool::Pick);
    Stroke({{39, 29}});
    EXPECT_EQ(ModEditor::SelectedBlock, 5);
    MoveCanvas(QPoint(12 * 48 + 3, 5 * 48 + 3), Qt::NoButton);
    EXPECT_EQ(window->lblStatus->text(), "X=12   Y=5    Floor(12,5) = 8    Value(12,5) = 0");
    EXPECT_EQ(window->Shape1->geometry(), QRect(12 * 48, 5 * 48, 48, 48));

    window->mnuZoomReset->trigger();
    EXPECT_EQ(window->picBox->size(), QSize(640, 480));
    EXPECT_FALSE(window->ScrlCanvasH->isVisible());
}

TEST_F(ToolTest, ValuesAndGridAreDrawnOnScreenOverTheTiles) {
    ModEditor::Value(3, 3) = 12;
    ModEditor::Value(5, 3) = 0;
    auto shot = [&] {
        return window->picBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // The plate and digits sit in the lower right of a cell with a value.
    auto differs = [](const QImage& a, const QImage& b, QRect r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) return true;
        return false;
    };
    const QImage plain = shot();
    window->mnuValues->trigger();
    const QImage values = shot();
    EXPECT_TRUE(differs(plain, values, QRect(3 * 16 + 8, 3 * 16 + 9, 8, 7)));
    EXPECT_FALSE(differs(plain, values, QRect(5 * 16, 3 * 16, 16, 16)));
    // The back image holds the tiles alone.
    EXPECT_EQ(window->picBox->Image().pixel(3 * 16 + 12, 3 * 16 + 12),
              plain.pixel(3 * 16 + 12, 3 * 16 + 12));
    window->mnuValues->trigger();
    window->mnuGrid->trigger();
    const QImage grid = shot();
    EXPECT_TRUE(differs(plain, grid, QRect(16, 8, 1, 1)));
    EXPECT_FALSE(differs(plain, grid, QRect(20, 4, 8, 8)));
    // The value of a new entry shows at once.
    window->mnuValues->trigger();
    prompts.inputs = {QString("9")};
    PressCanvas(5, 3, Qt::RightButton);
    EXPECT_TRUE(differs(grid, shot(), QRect(5 * 16 + 8, 3 * 16 + 9, 7, 6)));
}

TEST(CellShapes, LinesLeaveNoGapAndRunBothWays) {
    const auto line = ModEditor::CellLine({0, 0}, {5, 2});
    ASSERT_EQ(line.size(), 6u);
    for (size_t i = 1; i < line.size(); ++i) {
        EXPECT_LE(std::abs(line[i].x() - line[i - 1].x()), 1);
        EXPECT_LE(std::abs(line[i].y() - line[i - 1].y()), 1);
    }
    EXPECT_EQ(ModEditor::CellLine({3, 3}, {3, 3}), std::vector<QPoint>{QPoint(3, 3)});
    EXPECT_EQ(ModEditor::CellLine({0, 4}, {0, 0}).size(), 5u);
    EXPECT_EQ(ModEditor::CellRectangle({-3, 28}, {2, 40}).size(), 3u * 2u);
}

}  // namespace
}  // namespace editor_test
