// frmEditor's mouse: choosing a block in the palette, painting and typing cell values on the
// canvas, and what the status line tells about the place under the mouse.
#include <QMouseEvent>
#include <cmath>

#include "editor/cell_shapes.h"
#include "editor/frm_editor.h"
#include "editor/picture_box.h"
#include "editor/prompts.h"
#include "levelfile/graphics_set.h"
#include "runtime/convert.h"

namespace {

// The cell of a position on a picture that counts in cells: the whole part, rounding down,
// so a drag left of the canvas gives column -1.
int CellOf(qreal pixels) {
    return static_cast<int>(std::floor(pixels / levelfile::kTileSize));
}

bool InGrid(int col, int row) {
    return col >= 0 && col < levelfile::kWidth && row >= 0 && row < levelfile::kHeight;
}

QString CanvasStatus(int col, int row) {
    const QString c = QString::number(col);
    const QString r = QString::number(row);
    QString text = QStringLiteral("X=") + c + QStringLiteral("   Y=") + r;
    if (!InGrid(col, row)) return text;
    return text + QStringLiteral("    Floor(") + c + "," + r + QStringLiteral(") = ") +
           QString::number(ModEditor::Floor(col, row)) + QStringLiteral("    Value(") + c + "," +
           r + QStringLiteral(") = ") + QString::number(ModEditor::Value(col, row));
}

}  // namespace

bool frmEditor::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == client_ && type == QEvent::Resize) {
        Form_Resize();
        return false;
    }
    // The second press of a double click is no press of its own (it arrives as a double
    // click event), so a double right-click asks for the value once.
    if (watched == picBox && type == QEvent::MouseButtonRelease) {
        picBox_MouseUp(static_cast<QMouseEvent*>(event));
        return true;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove)
        return QMainWindow::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    const bool press = type == QEvent::MouseButtonPress;
    if (watched == picBox) {
        press ? picBox_MouseDown(mouse) : picBox_MouseMove(mouse);
        return true;
    }
    if (watched == picBloks) {
        press ? picBloks_MouseDown(mouse) : picBloks_MouseMove(mouse);
        return true;
    }
    if ((watched == client_ || watched == picContainer2) && !press) {
        Form_MouseMove();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmEditor::Form_MouseMove() {
    SetStatus(QStringLiteral("Information Appears Here..."));
}

void frmEditor::picBloks_MouseDown(QMouseEvent* event) {
    const int row = CellOf(event->position().y());
    if (row < 0 || row > 255) return;
    ModEditor::SelectedBlock = static_cast<uint8_t>(row);
    Shape2->move(0, row * levelfile::kTileSize);
    SetStatus(QStringLiteral("Selected Block = ") + QString::number(ModEditor::SelectedBlock));
}

void frmEditor::picBloks_MouseMove(QMouseEvent*) {
    SetStatus(QStringLiteral("Selected Block = ") + QString::number(ModEditor::SelectedBlock));
}

void frmEditor::picBox_MouseDown(QMouseEvent* event) {
    const int col = CellOf(event->position().x());
    const int row = CellOf(event->position().y());
    if (!InGrid(col, row)) return;
    if (event->button() == Qt::LeftButton) {
        PaintCell(col, row);
        dragCell_ = QPoint(col, row);
        SetStatus(CanvasStatus(col, row));
    } else if (event->button() == Qt::RightButton) {
        AskCellValue(col, row);
    }
}

void frmEditor::picBox_MouseUp(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragCell_.reset();
}

void frmEditor::picBox_MouseMove(QMouseEvent* event) {
    const int col = CellOf(event->position().x());
    const int row = CellOf(event->position().y());
    Shape1->move(col * levelfile::kTileSize, row * levelfile::kTileSize);
    // Exactly the left button: with another button held as well nothing is painted. Moves
    // arrive some cells apart in a fast drag, so the cells between the last two positions
    // are painted as well.
    if (event->buttons() == Qt::LeftButton) {
        const QPoint here(col, row);
        for (const QPoint cell : ModEditor::CellLine(dragCell_.value_or(here), here))
            if (InGrid(cell.x(), cell.y())) PaintCell(cell.x(), cell.y());
        dragCell_ = here;
    }
    SetStatus(CanvasStatus(col, row));
}

void frmEditor::PaintCell(int col, int row) {
    ModEditor::Floor(col, row) = ModEditor::SelectedBlock;
    ModEditor::DrawCell(col, row);
    picBox->update(col * levelfile::kTileSize, row * levelfile::kTileSize, levelfile::kTileSize,
                   levelfile::kTileSize);
}

void frmEditor::AskCellValue(int col, int row) {
    const std::optional<QString> typed = ModEditor::Ask().InputBox(
        QStringLiteral("Please enter a value for this tile..."), QStringLiteral("New Value"),
        QString::number(ModEditor::Value(col, row)));
    if (!typed || typed->isEmpty()) return;
    // The number at the start of the text, halves to even; out of range leaves the value.
    const double number = rt::RoundHalfEven(rt::LeadingNumber(typed->toStdString()));
    if (number >= 0 && number <= 255) ModEditor::Value(col, row) = static_cast<uint8_t>(number);
}
