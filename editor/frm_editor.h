#pragma once
// frmEditor: the editor's main window. The block palette on the left, the 40 x 30 canvas in
// the middle, the status line below, the file and option commands in the menu.
#include <QMainWindow>
#include <QPoint>
#include <QSize>
#include <optional>

#include "editor/mod_editor.h"

class QAction;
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

    // EditorView
    void SetStatus(const QString& text) override;
    QImage& CanvasImage() override;
    void RefreshCanvas() override;
    void PalettePictureChanged() override;

    // The window's controls, named as the design names them.
    QAction* mnuNew;
    QAction* mnuOpen;
    QAction* mnuSave;
    QAction* mnuQuit;
    QAction* mnuGenOptions;
    QAction* mnuRedraw;
    QAction* mnuClear;
    QAction* mnuLightOptions;
    QWidget* picContainer;
    PictureBox* picBloks;
    OutlineShape* Shape2;
    QScrollBar* ScrlBlok;
    QWidget* picContainer2;
    PictureBox* picBox;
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
    void BuildControls();
    void Form_Resize();

    void mnuGenOptions_Click();
    void mnuLightOptions_Click();
    void ScrlBlok_Change();
    void Form_MouseMove();
    void picBloks_MouseDown(QMouseEvent* event);
    void picBloks_MouseMove(QMouseEvent* event);
    void picBox_MouseDown(QMouseEvent* event);
    void picBox_MouseMove(QMouseEvent* event);
    void picBox_MouseUp(QMouseEvent* event);

    // Paints SelectedBlock into a cell of the grid, model and canvas alike.
    void PaintCell(int col, int row);
    // Asks for the value of a cell of the grid and stores it when it is a number 0..255.
    void AskCellValue(int col, int row);

    QWidget* client_;
    // The cell the left-button drag last reached; none while no drag runs.
    std::optional<QPoint> dragCell_;
};
