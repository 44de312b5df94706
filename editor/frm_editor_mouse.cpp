// frmEditor's mouse: choosing a block in the palette, the drawing tools and cell values on
// the canvas, and what the status line tells about the place under the mouse.
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

#include "editor/canvas_box.h"
#include "editor/cell_shapes.h"
#include "editor/frm_editor.h"
#include "editor/picture_box.h"
#include "editor/prompts.h"
#include "editor/tile_info.h"
#include "levelfile/graphics_set.h"
#include "runtime/convert.h"

namespace {

// The cell of a position on a picture that counts in cells: the whole part, rounding down,
// so a drag left of the canvas gives column -1.
int CellOf(qreal pixels) {
    return static_cast<int>(std::floor(pixels / levelfile::kTileSize));
}

bool InGrid(int col, int row) {
    return ModEditor::InGrid(QPoint(col, row));
}

}  // namespace

QString frmEditor::CanvasStatus(int col, int row) {
    const QString c = QString::number(col);
    const QString r = QString::number(row);
    QString text = QStringLiteral("X=") + c + QStringLiteral("   Y=") + r;
    if (!InGrid(col, row)) return text;
    return text + QStringLiteral("    Floor(") + c + "," + r + QStringLiteral(") = ") +
           QString::number(ModEditor::Floor(col, row)) + QStringLiteral("    Value(") + c + "," +
           r + QStringLiteral(") = ") + QString::number(ModEditor::Value(col, row));
}

bool frmEditor::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == client_ && type == QEvent::Resize) {
        Form_Resize();
        return false;
    }
    if (watched == picContainer2 && type == QEvent::Resize) {
        LayoutCanvas();
        return false;
    }
    if (watched == picBloks && type == QEvent::ToolTip) {
        // What the tile under the mouse does in play.
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = CellOf(help->pos().y());
        if (row >= 0 && row < picBloks->height() / levelfile::kTileSize)
            QToolTip::showText(help->globalPos(), ModEditor::TileDescription(row), picBloks);
        else
            QToolTip::hideText();
        return true;
    }
    if ((watched == picBox || watched == picContainer2) && type == QEvent::Wheel) {
        // The wheel scrolls a zoomed canvas: up and down, or sideways with Shift.
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint delta = wheel->angleDelta() / 8;
        if (wheel->modifiers() & Qt::ControlModifier) {  // Ctrl+wheel zooms, as in Tiled
            if (delta.y() != 0) SetZoom(picBox->Zoom() + (delta.y() > 0 ? 1 : -1));
            return true;
        }
        const bool sideways = wheel->modifiers() & Qt::ShiftModifier;
        QScrollBar* bar = sideways || delta.y() == 0 ? ScrlCanvasH : ScrlCanvasV;
        bar->setValue(bar->value() - (delta.y() != 0 ? delta.y() : delta.x()) * 2);
        return true;
    }
    if (watched == picBox && type == QEvent::MouseButtonRelease) {
        picBox_MouseUp(static_cast<QMouseEvent*>(event));
        return true;
    }
    // The second press of a double click is no press of its own (it arrives as a double
    // click event), so a double right-click asks for the value once.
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
    // A block from the palette comes without a value: painting keeps the cells' values.
    ModEditor::SelectedValue.reset();
    SelectBlock(row);
}

void frmEditor::SelectBlock(int code) {
    ModEditor::SelectedBlock = static_cast<uint8_t>(code);
    Shape2->move(0, code * levelfile::kTileSize);
    SetStatus(QStringLiteral("Selected Block = ") + QString::number(ModEditor::SelectedBlock));
    SelectedBlockChanged();
}

void frmEditor::picBloks_MouseMove(QMouseEvent*) {
    SetStatus(QStringLiteral("Selected Block = ") + QString::number(ModEditor::SelectedBlock));
}

void frmEditor::picBox_MouseDown(QMouseEvent* event) {
    const QPointF at = picBox->ToImage(event->position());
    const int col = CellOf(at.x());
    const int row = CellOf(at.y());
    if (!InGrid(col, row)) return;
    const QPoint cell(col, row);
    dragCancelled_ = false;
    if (markedCell_) {
        markedCell_.reset();
        picBox->update();
    }
    if (stamp_) {
        if (event->button() == Qt::LeftButton) PlaceStamp();
        return;
    }
    if (event->button() == Qt::MiddleButton ||
        (event->button() == Qt::LeftButton && tool_ == Tool::Pick)) {
        PickCell(col, row);
        return;
    }
    if (event->button() == Qt::RightButton) {
        AskCellValue(col, row);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    FinishStroke();
    switch (tool_) {
        case Tool::Brush:
            stroke_.emplace(QStringLiteral("Paint"));
            stroke_->Paint(col, row, ModEditor::SelectedBlock, ModEditor::SelectedValue);
            picBox->UpdateCell(col, row);
            dragCell_ = cell;
            mnuUndo->setEnabled(true);  // the stroke so far can be taken back
            break;
        case Tool::Rectangle:
        case Tool::Line:
            shapeStart_ = cell;
            shapeOutline_ = event->modifiers() & Qt::ShiftModifier;
            ShowShape(cell);
            break;
        case Tool::Fill: {
            ModEditor::Stroke fill(QStringLiteral("Fill"));
            for (const QPoint p : ModEditor::FloodRegion(ModEditor::Level.floor, cell))
                fill.Paint(p.x(), p.y(), ModEditor::SelectedBlock, ModEditor::SelectedValue);
            fill.Finish();
            RefreshCanvas();
            break;
        }
        case Tool::Pick:
            break;
        case Tool::Select:
            BeginSelection(cell);
            break;
    }
    // The cell's new code shows at once, not only at the next move.
    SetStatus(CanvasStatus(col, row));
}

void frmEditor::picBox_MouseUp(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (dragCancelled_) {
        dragCancelled_ = false;
        return;
    }
    if (selectStart_) {
        selectStart_.reset();
        selectionBefore_.reset();
        UpdateSelectionActions();
        return;
    }
    if (shapeStart_) {
        const QPointF at = picBox->ToImage(event->position());
        const QPoint end(CellOf(at.x()), CellOf(at.y()));
        shapeOutline_ = event->modifiers() & Qt::ShiftModifier;
        const std::vector<QPoint> cells = ShapeCells(end);
        ClearShape();
        ModEditor::Stroke shape(ToolName(tool_));
        for (const QPoint p : cells)
            shape.Paint(p.x(), p.y(), ModEditor::SelectedBlock, ModEditor::SelectedValue);
        shape.Finish();
        RefreshCanvas();
        if (InGrid(end.x(), end.y())) SetStatus(CanvasStatus(end.x(), end.y()));
        return;
    }
    FinishStroke();
}

void frmEditor::picBox_MouseMove(QMouseEvent* event) {
    const QPointF at = picBox->ToImage(event->position());
    const int col = CellOf(at.x());
    const int row = CellOf(at.y());
    const int cellPixels = levelfile::kTileSize * picBox->Zoom();
    Shape1->move(col * cellPixels, row * cellPixels);
    const QPoint here(col, row);
    hoverCell_ = here;
    if (stamp_) MoveStamp(here);
    // Exactly the left button: with another button held as well nothing is painted.
    if (event->buttons() == Qt::LeftButton && !dragCancelled_) {
        if (shapeStart_) {
            shapeOutline_ = event->modifiers() & Qt::ShiftModifier;
            ShowShape(here);
        } else if (selectStart_) {
            DragSelection(here);
        } else if (tool_ == Tool::Brush) {
            // Moves arrive some cells apart in a fast drag: the cells between the last two
            // positions are painted as well.
            if (!stroke_) stroke_.emplace(QStringLiteral("Paint"));
            for (const QPoint cell : ModEditor::CellLine(dragCell_.value_or(here), here)) {
                if (!InGrid(cell.x(), cell.y())) continue;
                stroke_->Paint(cell.x(), cell.y(), ModEditor::SelectedBlock,
                               ModEditor::SelectedValue);
                picBox->UpdateCell(cell.x(), cell.y());
            }
            dragCell_ = here;
        }
    } else {
        // Cells crossed with another button held stay unpainted, also by the next line.
        dragCell_.reset();
    }
    SetStatus(CanvasStatus(col, row));
}

void frmEditor::FinishStroke() {
    dragCell_.reset();
    if (!stroke_) return;
    // Reset first: finishing records a step, which may run code that looks at the stroke.
    std::optional<ModEditor::Stroke> stroke;
    stroke.swap(stroke_);
    stroke->Finish();
}

std::vector<QPoint> frmEditor::ShapeCells(QPoint to) const {
    if (!shapeStart_) return {};
    if (tool_ == Tool::Rectangle)
        return shapeOutline_ ? ModEditor::CellRectangleOutline(*shapeStart_, to)
                             : ModEditor::CellRectangle(*shapeStart_, to);
    std::vector<QPoint> cells;
    for (const QPoint p : ModEditor::CellLine(*shapeStart_, to))
        if (InGrid(p.x(), p.y())) cells.push_back(p);
    return cells;
}

void frmEditor::ShowShape(QPoint to) {
    // Only a preview: the level changes at the release.
    std::vector<std::pair<QPoint, uint8_t>> tiles;
    for (const QPoint p : ShapeCells(to))
        tiles.emplace_back(p, ModEditor::SelectedBlock);
    ShowPreview(tiles);
}

void frmEditor::ClearShape() {
    ClearPreview();
    shapeStart_.reset();
}

void frmEditor::ShowPreview(const std::vector<std::pair<QPoint, uint8_t>>& tiles) {
    for (const QPoint p : previewShown_)
        ModEditor::DrawCell(p.x(), p.y());
    previewShown_.clear();
    for (const auto& [p, code] : tiles) {
        ModEditor::DrawTile(p.x(), p.y(), code);
        previewShown_.push_back(p);
    }
    RefreshCanvas();
}

void frmEditor::ClearPreview() {
    for (const QPoint p : previewShown_)
        ModEditor::DrawCell(p.x(), p.y());
    if (!previewShown_.empty()) RefreshCanvas();
    previewShown_.clear();
}

void frmEditor::PickCell(int col, int row) {
    // The value comes along: a picked exit paints exits to the same level.
    ModEditor::SelectedValue = ModEditor::Value(col, row);
    SelectBlock(ModEditor::Floor(col, row));
    SetStatus(QStringLiteral("Selected Block = ") + QString::number(ModEditor::SelectedBlock) +
              QStringLiteral("    Value = ") + QString::number(*ModEditor::SelectedValue));
}

void frmEditor::AskCellValue(int col, int row) {
    const std::optional<QString> typed = ModEditor::Ask().InputBox(
        QStringLiteral("Please enter a value for this tile..."), QStringLiteral("New Value"),
        QString::number(ModEditor::Value(col, row)));
    if (!typed || typed->isEmpty()) return;
    // The number at the start of the text, halves to even; out of range leaves the value,
    // and says so.
    const double number = rt::RoundHalfEven(rt::LeadingNumber(typed->toStdString()));
    if (number < 0 || number > 255) {
        ModEditor::Ask().Message(
            ModEditor::MessageIcon::Warning,
            QStringLiteral("A cell's value must lie from 0 to 255; %1 is outside that range. The "
                           "cell keeps its value %2.")
                .arg(typed->trimmed())
                .arg(ModEditor::Value(col, row)),
            QStringLiteral("New Value"));
        return;
    }
    const uint8_t before = ModEditor::Value(col, row);
    ModEditor::Value(col, row) = static_cast<uint8_t>(number);
    ModEditor::RecordValue(col, row, before);
    picBox->UpdateCell(col, row);       // values may be shown on the canvas
    SetStatus(CanvasStatus(col, row));  // the new value shows at once, as a new code does
}
