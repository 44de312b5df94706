#pragma once
// frmEditor: the editor's main window. The block palette on the left, the 40 x 30 canvas in
// the middle, the status line below, the file and option commands in the menu.
#include <QMainWindow>
#include <QPoint>
#include <QSize>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "editor/canvas_box.h"
#include "editor/history.h"
#include "editor/mod_editor.h"
#include "editor/recovery.h"
#include "editor/selection.h"

class QAction;
class QMenu;
class QPainter;
class frmCampaign;
class frmLevelCheck;
class PlayTester;
class QToolBar;
class QFrame;
class QLabel;
class QMouseEvent;
class QScrollBar;
class OutlineShape;
class PictureBox;

class frmEditor : public QMainWindow, public ModEditor::EditorView {
    Q_OBJECT

  public:
    explicit frmEditor(QWidget* parent = nullptr);
    ~frmEditor() override;

    // The start check of the screen size: false (after telling the user) when the screen
    // is below 800 x 600 in both dimensions at once; the editor then ends.
    static bool ScreenAccepted(QSize screen);
    bool Form_Load(QSize screen);

    // The palette scroll position as the editor counts it: 0 at the top to -48 at the end.
    int ScrlBlokValue() const;
    void SetScrlBlokValue(int value);

    // The drawing tools; each use of one is one undo step.
    enum class Tool { Brush, Rectangle, Line, Fill, Pick, Select };
    Tool ActiveTool() const { return tool_; }
    void SetTool(Tool tool);
    static QString ToolName(Tool tool);
    // The canvas zoom, 1 to 4; the canvas scrolls in its panel when it does not fit.
    void SetZoom(int zoom);

    // EditorView
    void SetStatus(const QString& text) override;
    QImage& CanvasImage() override;
    void RefreshCanvas() override;
    void PalettePictureChanged() override;
    void SelectedBlockChanged() override;
    void LevelOnDisk() override;
    Recovery::Keeper* RecoveryKeeper() const { return recovery_; }

    // The window's controls, named as the design names them.
    QAction* mnuNew;
    QAction* mnuOpen;
    QAction* mnuSave;
    QAction* mnuExportPicture;
    QAction* mnuExportLitPicture;
    QAction* mnuQuit;
    QAction* mnuGenOptions;
    QAction* mnuRedraw;
    QAction* mnuClear;
    QAction* mnuLightOptions;
    QAction* mnuPlayTest;  // Level > Play-test (F5)
    QAction* mnuCheck;     // Level > Check (F6)
    QAction* mnuCampaign;  // Level > Campaign (F7)
    frmCampaign* CampaignWindow() const { return campaign_; }
    // The Level Check window, made on the first Check; the play-tests under way.
    frmLevelCheck* LevelCheckWindow() const { return levelCheck_; }
    PlayTester* PlayTests() const { return playTests_; }
    QAction* mnuUndo;
    QAction* mnuRedo;
    QAction* mnuBrush;
    QAction* mnuRectangle;
    QAction* mnuLine;
    QAction* mnuFill;
    QAction* mnuPick;
    QAction* mnuSelect;
    QAction* mnuCut;
    QAction* mnuCopy;
    QAction* mnuPaste;
    QAction* mnuDelete;
    QAction* mnuSelectAll;
    QAction* mnuCancel;  // Esc: drops the stamp, cancels a drag, or ends the selection
    // The selected cells, and the stamp that follows the mouse after Paste.
    std::optional<QRect> Selection() const { return selection_; }
    bool Stamping() const { return stamp_.has_value(); }
    QAction* mnuValues;
    QAction* mnuGrid;
    QAction* mnuZoomIn;
    QAction* mnuZoomOut;
    QAction* mnuZoomReset;
    QToolBar* tbTools;
    QLabel* lblSelected;  // the selected tile, beside the palette
    QLabel* lblTool;      // the active tool, in the status frame
    QWidget* picContainer;
    PictureBox* picBloks;
    OutlineShape* Shape2;
    QScrollBar* ScrlBlok;
    QWidget* picContainer2;
    CanvasBox* picBox;
    QScrollBar* ScrlCanvasH;  // shown when the zoomed canvas is wider than its panel
    QScrollBar* ScrlCanvasV;
    OutlineShape* Shape1;
    QFrame* fraStatus;
    QLabel* lblStatus;

    static constexpr int kCanvasWidth = 640;
    static constexpr int kCanvasHeight = 480;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMenus();
    // Play-test and Check in the Level menu, and the route overlay on the canvas.
    void BuildPlayAndCheck(QMenu* level);
    void mnuPlayTest_Click();
    void mnuCheck_Click();
    void mnuCampaign_Click();

  public:
    // Puts the cell cursor on a cell and marks it, scrolled into view (a problem clicked in
    // the Level Check).
    void ShowCell(int x, int y);
    std::optional<QPoint> MarkedCell() const { return markedCell_; }

  private:
    // The status line for a place on the canvas: "X=..   Y=..", and the cell's code and value
    // when it is on the grid.
    static QString CanvasStatus(int col, int row);
    void PaintRoute(QPainter& painter) const;
    void BuildEditMenu();
    // Cut, Copy, Paste, Delete and Select All, and Esc.
    void BuildSelectionActions(QMenu* edit);
    void BeginSelection(QPoint cell);
    void DragSelection(QPoint cell);
    void CopySelection();
    void CutSelection();
    void DeleteSelection();
    void SelectAll();
    void StartStamp();
    void MoveStamp(QPoint cell);
    void PlaceStamp();
    void DropStamp();
    void CancelAction();
    void UpdateSelectionActions();
    void PaintSelection(QPainter& painter) const;
    void BuildToolsAndView();
    void BuildControls();
    void Form_Resize();
    // Places the canvas in its panel: centred, or scrolled when zoomed beyond it.
    void LayoutCanvas();

    void mnuGenOptions_Click();
    void mnuLightOptions_Click();
    void ScrlBlok_Change();
    void Form_MouseMove();
    void picBloks_MouseDown(QMouseEvent* event);
    void picBloks_MouseMove(QMouseEvent* event);
    void picBox_MouseDown(QMouseEvent* event);
    void picBox_MouseMove(QMouseEvent* event);
    void picBox_MouseUp(QMouseEvent* event);

    // Asks for the value of a cell of the grid and stores it when it is a number 0..255.
    void AskCellValue(int col, int row);
    // Makes the cell's code the selected block.
    void PickCell(int col, int row);
    void SelectBlock(int code);
    // Ends the stroke under way, if any, as one undo step.
    void FinishStroke();
    // Rectangle and Line: the cells of the shape from the press to `to`, shown on the canvas
    // until the release paints them.
    std::vector<QPoint> ShapeCells(QPoint to) const;
    void ShowShape(QPoint to);
    void ClearShape();
    // A shape being dragged or the stamp, drawn into the back image only (the level is
    // untouched) in place of the preview shown before; ClearPreview draws those cells again.
    void ShowPreview(const std::vector<std::pair<QPoint, uint8_t>>& tiles);
    void ClearPreview();
    void UpdateToolStatus();

    QWidget* client_;
    Recovery::Keeper* recovery_;
    frmLevelCheck* levelCheck_ = nullptr;
    frmCampaign* campaign_ = nullptr;
    PlayTester* playTests_ = nullptr;
    QLabel* selectedText_;
    Tool tool_ = Tool::Brush;
    // The stroke under way from press to release, and the cell the drag last reached.
    std::optional<ModEditor::Stroke> stroke_;
    std::optional<QPoint> dragCell_;
    std::optional<QPoint> shapeStart_;
    std::vector<QPoint> previewShown_;  // the shape's or the stamp's cells: never both at once
    bool shapeOutline_ = false;         // Shift held: the Rectangle draws its border only
    bool dragCancelled_ = false;  // Esc in a drag: the rest of it until the release is ignored
    QPoint hoverCell_{0, 0};
    std::optional<QPoint> markedCell_;
    std::optional<QRect> selection_;
    std::optional<QRect> selectionBefore_;  // while a new one is dragged
    std::optional<QPoint> selectStart_;
    std::optional<ModEditor::Clip> clipboard_;
    std::optional<ModEditor::Clip> stamp_;
    QPoint stampAt_;
};
