// frmEditor's selection: the Select tool's rectangle, Cut, Copy, Paste (a stamp that follows
// the mouse until a click places it), Delete, Select All, and Esc.
#include <QMenu>
#include <QPainter>

#include "editor/canvas_box.h"
#include "editor/cell_shapes.h"
#include "editor/frm_editor.h"
#include "editor/mod_editor.h"
#include "editor/selection.h"
#include "levelfile/graphics_set.h"

// Turns a drag over the canvas into a rectangle of cells, copies those cells into a clip, and
// pastes the clip through a floating stamp. The mouse handlers start, extend and end the drag,
// move the stamp and place it on a click, while the menu actions work on the finished rectangle.
// The stamp and a dragged shape share one list of previewed cells, so one has to be cleared before
// the other is shown. The actions' enabled state follows the selection and the clipboard only when
// it is refreshed after a change.
void frmEditor::BuildSelectionActions(QMenu* edit) {
    edit->addSeparator();
    auto add = [this, edit](const QString& text, QKeySequence key) {
        QAction* action = edit->addAction(text);
        action->setShortcut(key);
        return action;
    };
    mnuCut = add(QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuCopy = add(QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuPaste = add(QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuDelete = add(QStringLiteral("&Delete"), QKeySequence(Qt::Key_Delete));
    edit->addSeparator();
    mnuSelectAll = add(QStringLiteral("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(mnuCut, &QAction::triggered, this, &frmEditor::CutSelection);
    connect(mnuCopy, &QAction::triggered, this, &frmEditor::CopySelection);
    connect(mnuPaste, &QAction::triggered, this, &frmEditor::StartStamp);
    connect(mnuDelete, &QAction::triggered, this, &frmEditor::DeleteSelection);
    connect(mnuSelectAll, &QAction::triggered, this, &frmEditor::SelectAll);
    // Esc belongs to the window, not to a menu.
    mnuCancel = new QAction(QStringLiteral("Cancel"), this);
    mnuCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    // An action that sits in no menu answers its shortcut only once a widget holds it.
    addAction(mnuCancel);
    connect(mnuCancel, &QAction::triggered, this, &frmEditor::CancelAction);
    picBox->AddOverlay([this](QPainter& painter) { PaintSelection(painter); });
    // Needs the four actions above to exist; with no selection and no clipboard yet, it disables
    // them.
    UpdateSelectionActions();
}

// To be called after selection_ or clipboard_ changes. DragSelection leaves it to the release or
// to Esc.
void frmEditor::UpdateSelectionActions() {
    const bool selected = selection_.has_value();
    mnuCut->setEnabled(selected);
    mnuCopy->setEnabled(selected);
    mnuDelete->setEnabled(selected);
    mnuPaste->setEnabled(clipboard_.has_value());
}

void frmEditor::BeginSelection(QPoint cell) {
    // Kept so that Esc in the drag can bring the old selection back.
    selectionBefore_ = selection_;
    selectStart_ = cell;
    // A press without a move already selects its one cell; selectStart_ must be set before this
    // call.
    DragSelection(cell);
}

void frmEditor::DragSelection(QPoint cell) {
    if (!selectStart_) return;
    selection_ = ModEditor::CellSpan(*selectStart_, cell);
    SetStatus(QStringLiteral("Selected %1 x %2 cells from (%3,%4)")
                  .arg(selection_->width())
                  .arg(selection_->height())
                  .arg(selection_->left())
                  .arg(selection_->top()));
    picBox->update();
}

void frmEditor::SelectAll() {
    // PaintSelection hides the selection while a stamp is up.
    DropStamp();
    selection_ = QRect(0, 0, levelfile::kWidth, levelfile::kHeight);
    UpdateSelectionActions();
    picBox->update();
}

void frmEditor::CopySelection() {
    if (!selection_) return;
    clipboard_ = ModEditor::Clip::Of(ModEditor::Level, *selection_);
    SetStatus(QStringLiteral("Copied %1 x %2 cells: Ctrl+V pastes them")
                  .arg(clipboard_->width)
                  .arg(clipboard_->height));
    UpdateSelectionActions();
}

void frmEditor::CutSelection() {
    if (!selection_) return;
    // A brush stroke under way becomes its own undo step, ahead of the cut.
    FinishStroke();
    CopySelection();
    ModEditor::ClearCells(*selection_, QStringLiteral("Cut"));
}

void frmEditor::DeleteSelection() {
    if (!selection_) return;
    FinishStroke();
    ModEditor::ClearCells(*selection_, QStringLiteral("Delete"));
}

void frmEditor::StartStamp() {
    if (!clipboard_ || clipboard_->Empty()) return;
    FinishStroke();
    ClearShape();
    // An old stamp still previewed at the hover cell would make MoveStamp return early and keep
    // showing the old cells.
    DropStamp();
    // A copy: copying other cells later does not change the stamp in hand.
    stamp_ = clipboard_;
    MoveStamp(hoverCell_);
    SetStatus(QStringLiteral("Click to place the cells, Esc to drop them"));
}

void frmEditor::MoveStamp(QPoint cell) {
    if (!stamp_) return;
    // Every mouse move comes here: within the same cell the preview stands as it is.
    if (cell == stampAt_ && !previewShown_.empty()) return;
    stampAt_ = cell;
    std::vector<std::pair<QPoint, uint8_t>> tiles;
    for (int dy = 0; dy < stamp_->height; ++dy)
        for (int dx = 0; dx < stamp_->width; ++dx) {
            const QPoint p(cell.x() + dx, cell.y() + dy);
            // With the stamp at column -1 and 3 cells wide, dx 0 is skipped and dx 1 and 2 land on
            // columns 0 and 1.
            if (ModEditor::InGrid(p)) tiles.emplace_back(p, stamp_->FloorAt(dx, dy));
        }
    ShowPreview(tiles);
}

void frmEditor::PlaceStamp() {
    if (!stamp_) return;
    // Copied because DropStamp empties stamp_, and the preview has to be gone before the level
    // changes.
    const ModEditor::Clip clip = *stamp_;
    const QPoint at = stampAt_;
    DropStamp();
    ModEditor::PlaceClip(clip, at, QStringLiteral("Paste"));
    // The pasted cells are the selection now, ready to be copied or moved on.
    selection_ = QRect(at, QSize(clip.width, clip.height)) &
                 QRect(0, 0, levelfile::kWidth, levelfile::kHeight);
    // On the 40 x 30 grid a 4 x 3 clip placed at (38,28) leaves 2 x 2 cells selected; an overlap
    // without cells counts as no selection.
    if (selection_->isEmpty()) selection_.reset();
    UpdateSelectionActions();
    SetStatus(QStringLiteral("Pasted %1 x %2 cells at (%3,%4)")
                  .arg(clip.width)
                  .arg(clip.height)
                  .arg(at.x())
                  .arg(at.y()));
    picBox->update();
}

void frmEditor::DropStamp() {
    if (!stamp_) return;
    ClearPreview();
    stamp_.reset();
    RefreshCanvas();  // its outline goes too, even when none of its cells is on the grid
}

// One Esc undoes one thing, tried in this order: stamp, shape, brush stroke, selection drag, and
// last the standing selection.
void frmEditor::CancelAction() {
    if (stamp_) {
        DropStamp();
        SetStatus(QStringLiteral("Paste dropped"));
        return;
    }
    // A drag under way: everything it did so far is taken back, and the rest of it, until
    // the button is released, does nothing.
    if (shapeStart_) {
        ClearShape();
        // The release clears this flag and returns before it would paint the shape.
        dragCancelled_ = true;
        return;
    }
    if (stroke_) {
        stroke_->Cancel();
        stroke_.reset();
        dragCell_.reset();
        dragCancelled_ = true;
        return;
    }
    if (selectStart_) {
        selection_ = selectionBefore_;
        selectStart_.reset();
        selectionBefore_.reset();
        dragCancelled_ = true;
    } else {
        selection_.reset();
    }
    UpdateSelectionActions();
    picBox->update();
}

void frmEditor::PaintSelection(QPainter& painter) const {
    auto outline = [&painter](QRect cells, const QColor& colour) {
        // Counted in unzoomed pixels, 16 to a cell.
        const QRectF area(cells.left() * 16.0, cells.top() * 16.0, cells.width() * 16.0,
                          cells.height() * 16.0);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, 1.0));
        // The half-pixel inset keeps the 1 wide pen inside the cells: columns 3 and 4 span 48 to
        // 80, drawn from 48.5 to 79.5. The black line shows through the gaps of the dashes drawn
        // over it.
        painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setPen(QPen(colour, 1.0, Qt::DashLine));
        painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
    };
    if (selection_ && !stamp_) outline(*selection_, QColor(120, 220, 255));
    if (stamp_) outline(QRect(stampAt_, QSize(stamp_->width, stamp_->height)), Qt::white);
}
