// frmEditor's Edit, Tools and View menus: undo and redo, the drawing tools and their tool
// bar, the selected tile, values, grid and zoom.
#include <QActionGroup>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QToolBar>
#include <QUndoStack>

#include "editor/canvas_box.h"
#include "editor/frm_editor.h"
#include "editor/tile_info.h"
#include "levelfile/graphics_set.h"

// Builds three menus and the tool bar, then keeps them in step with the editor's state. Undo and
// redo go to the shared ModEditor history, whose signals rename and enable the two items. A tool
// action leads to SetTool, which ends unfinished drawing before it switches tool_ and updates the
// status label. SetZoom rescales the canvas about the middle of the panel. picBox and lblTool must
// exist before BuildToolsAndView runs, since it connects to the one and writes to the other.
void frmEditor::BuildEditMenu() {
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    mnuUndo = edit->addAction(QStringLiteral("Undo"));
    mnuUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuRedo = edit->addAction(QStringLiteral("Redo"));
    mnuRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(mnuUndo, &QAction::triggered, this, [this] {
        // Undo in the middle of a drag takes back the stroke so far; a rectangle or line
        // not yet released is dropped.
        FinishStroke();
        ClearShape();
        ModEditor::Undo();
    });
    // Finishing a stroke that changed cells pushes a new step, and QUndoStack then discards the
    // steps that could have been redone, so Redo in the middle of such a drag finds nothing to do.
    connect(mnuRedo, &QAction::triggered, this, [this] {
        FinishStroke();
        ClearShape();
        ModEditor::Redo();
    });
    // Each item names the step it takes back or does again ("Undo Paint").
    QUndoStack& history = ModEditor::History();
    auto name = [](QAction* action, const QString& verb, const QString& step) {
        action->setText(step.isEmpty() ? verb : verb + QLatin1Char(' ') + step);
    };
    // The lambda outlives this method, so it copies the local helper name. It may hold history by
    // reference because that stack is never destroyed.
    auto refresh = [this, name, &history] {
        name(mnuUndo, QStringLiteral("Undo"), history.undoText());
        name(mnuRedo, QStringLiteral("Redo"), history.redoText());
        mnuUndo->setEnabled(history.canUndo());
        mnuRedo->setEnabled(history.canRedo());
    };
    connect(&history, &QUndoStack::indexChanged, this, refresh);
    connect(&history, &QUndoStack::cleanChanged, this, refresh);
    // Connecting fires nothing by itself, so this first call sets the texts and greys out what
    // cannot be used yet.
    refresh();
    BuildSelectionActions(edit);
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a tool is added. A value outside the enum gives an empty string.
QString frmEditor::ToolName(Tool tool) {
    switch (tool) {
        case Tool::Brush:
            return QStringLiteral("Brush");
        case Tool::Rectangle:
            return QStringLiteral("Rectangle");
        case Tool::Line:
            return QStringLiteral("Line");
        case Tool::Fill:
            return QStringLiteral("Fill");
        case Tool::Pick:
            return QStringLiteral("Pick");
        case Tool::Select:
            return QStringLiteral("Select");
    }
    return {};
}

void frmEditor::BuildToolsAndView() {
    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tbTools = addToolBar(QStringLiteral("Tools"));
    // The selected tile first, at the left end, above the palette.
    lblSelected = new QLabel(tbTools);
    lblSelected->setContentsMargins(4, 0, 4, 0);
    tbTools->addWidget(lblSelected);
    selectedText_ = new QLabel(tbTools);
    selectedText_->setMinimumWidth(230);
    tbTools->addWidget(selectedText_);
    tbTools->addSeparator();
    tbTools->setMovable(false);
    tbTools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* group = new QActionGroup(this);
    // Makes one tool's menu item and shares the same QAction with the tool bar, so the check mark
    // and shortcut agree in both. This helper captures by reference because it runs only inside
    // this method; the slot below it runs later and so copies t.
    auto tool = [&](Tool t, const QString& text, Qt::Key key) {
        QAction* action = tools->addAction(text);
        action->setShortcut(QKeySequence(key));
        action->setCheckable(true);
        action->setChecked(t == tool_);
        action->setToolTip(ToolName(t) + QStringLiteral(" (") +
                           QKeySequence(key).toString(QKeySequence::NativeText) + ')');
        // QActionGroup is exclusive by default: checking one tool unchecks the one before it.
        group->addAction(action);
        tbTools->addAction(action);
        connect(action, &QAction::triggered, this, [this, t] { SetTool(t); });
        return action;
    };
    mnuBrush = tool(Tool::Brush, QStringLiteral("&Brush"), Qt::Key_B);
    mnuRectangle = tool(Tool::Rectangle, QStringLiteral("&Rectangle"), Qt::Key_R);
    mnuLine = tool(Tool::Line, QStringLiteral("&Line"), Qt::Key_L);
    mnuFill = tool(Tool::Fill, QStringLiteral("&Fill"), Qt::Key_F);
    mnuPick = tool(Tool::Pick, QStringLiteral("&Pick"), Qt::Key_I);
    mnuSelect = tool(Tool::Select, QStringLiteral("&Select"), Qt::Key_S);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    mnuValues = view->addAction(QStringLiteral("&Values"));
    mnuValues->setShortcut(QKeySequence(Qt::Key_V));
    mnuValues->setCheckable(true);
    // Connected to toggled, not triggered, so a setChecked call from code reaches the canvas too.
    connect(mnuValues, &QAction::toggled, picBox, &CanvasBox::ShowValues);
    mnuGrid = view->addAction(QStringLiteral("&Grid"));
    mnuGrid->setShortcut(QKeySequence(Qt::Key_G));
    mnuGrid->setCheckable(true);
    connect(mnuGrid, &QAction::toggled, picBox, &CanvasBox::ShowGrid);
    view->addSeparator();
    mnuZoomIn = view->addAction(QStringLiteral("Zoom &In"));
    mnuZoomIn->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    mnuZoomOut = view->addAction(QStringLiteral("Zoom &Out"));
    mnuZoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    mnuZoomReset = view->addAction(QStringLiteral("&Actual Size"));
    mnuZoomReset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(mnuZoomIn, &QAction::triggered, this, [this] { SetZoom(picBox->Zoom() + 1); });
    connect(mnuZoomOut, &QAction::triggered, this, [this] { SetZoom(picBox->Zoom() - 1); });
    connect(mnuZoomReset, &QAction::triggered, this, [this] { SetZoom(1); });
    // SetZoom updates the zoom items only when the zoom really changes, so the starting state is
    // set by hand.
    mnuZoomOut->setEnabled(false);

    UpdateToolStatus();
    SelectedBlockChanged();
}

// The stroke and the shape are ended while tool_ still names the old tool. The setChecked call
// emits toggled but not triggered, so it does not call SetTool again.
void frmEditor::SetTool(Tool tool) {
    FinishStroke();
    ClearShape();
    tool_ = tool;
    // Indexed by the number of the Tool value, so this order must match the enum, and a new tool
    // needs its entry here.
    QAction* const actions[] = {mnuBrush, mnuRectangle, mnuLine, mnuFill, mnuPick, mnuSelect};
    actions[static_cast<int>(tool)]->setChecked(true);  // the group unchecks the others
    UpdateToolStatus();
}

void frmEditor::UpdateToolStatus() {
    lblTool->setText(QStringLiteral("Tool: ") + ToolName(tool_));
}

void frmEditor::SelectedBlockChanged() {
    const int code = ModEditor::SelectedBlock;
    const QImage& set = ModEditor::PalettePicture;
    // The palette picture is one column of tiles, so code 3 starts 3 * kTileSize pixels down.
    const QRect tile(0, code * levelfile::kTileSize, levelfile::kTileSize, levelfile::kTileSize);
    QPixmap picture(2 * levelfile::kTileSize, 2 * levelfile::kTileSize);
    // A new QPixmap has undefined contents. The black stays visible when no palette picture is
    // loaded or when it is too short to hold this tile.
    picture.fill(Qt::black);
    if (!set.isNull() && set.rect().contains(tile))
        picture = QPixmap::fromImage(set.copy(tile).scaled(picture.size()));
    lblSelected->setPixmap(picture);
    lblSelected->setToolTip(ModEditor::TileDescription(code));
    QString text = ModEditor::TileDescription(code);
    if (ModEditor::SelectedValue)
        text += QStringLiteral(", value ") + QString::number(*ModEditor::SelectedValue);
    selectedText_->setText(text);
}

// Callers may pass one step too far in either direction; the clamp turns that into the current
// zoom and the method returns early.
void frmEditor::SetZoom(int zoom) {
    const int old = picBox->Zoom();
    zoom = std::clamp(zoom, CanvasBox::kMinZoom, CanvasBox::kMaxZoom);
    if (zoom == old) return;
    // Keep the canvas point in the middle of the panel where it is.
    const QPointF middle(picContainer2->width() / 2.0, picContainer2->height() / 2.0);
    // The distance from the canvas's corner to the middle of the panel, divided by the old zoom,
    // is a point at zoom 1. With a panel 400 wide and the canvas at -100, zoom 1 gives 300; at
    // zoom 2 the wanted scroll value is 300 * 2 - 200 = 400.
    const QPointF at = (middle - QPointF(picBox->pos())) / old;
    picBox->SetZoom(zoom);
    Shape1->resize(levelfile::kTileSize * zoom, levelfile::kTileSize * zoom);
    // Goes back to zoom 1 first and then up: from zoom 2 to 3, position 128 becomes 64 and then
    // 192.
    Shape1->move(Shape1->pos() / old * zoom);
    // A scroll bar clamps setValue to its current range, so the canvas is laid out at the new zoom
    // before the bars are set, and again afterwards.
    LayoutCanvas();
    const QPointF wanted = at * zoom - middle;
    ScrlCanvasH->setValue(static_cast<int>(wanted.x()));
    ScrlCanvasV->setValue(static_cast<int>(wanted.y()));
    LayoutCanvas();
    mnuZoomIn->setEnabled(zoom < CanvasBox::kMaxZoom);
    mnuZoomOut->setEnabled(zoom > CanvasBox::kMinZoom);
}
