/*
 * Builds the editor's main window and keeps its parts in place: the tile palette with its scroll
 * bar on the left, the canvas in a panel with its own bars, and a status line below. Menu actions
 * such as New and Save go to ModEditor, to which the window attaches itself as the view.
 * Form_Resize places the panels and then calls LayoutCanvas, which alone positions the canvas. The
 * recovery keeper is told when the level is on disk and when the user has confirmed quitting.
 */
#include "editor/frm_editor.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <algorithm>

#include "editor/canvas_box.h"
#include "editor/frm_gen_options.h"
#include "editor/frm_light_options.h"
#include "editor/picture_box.h"
#include "editor/prompts.h"
#include "levelfile/graphics_set.h"

namespace {

constexpr int kPaletteWidth = 20;
// The palette fills x 0 to 19 and the bar 21 to 36, which leaves one pixel free on each side of
// the bar before the canvas panel at 38.
constexpr int kScrollLeft = 21;
constexpr int kScrollWidth = 16;
constexpr int kCanvasPanelLeft = 38;
constexpr int kStatusHeight = 32;
constexpr int kPaletteRows = 48;  // the bar runs 0 to -48
constexpr int kToolLabelWidth = 120;

const QColor kPanelGrey(128, 128, 128);
const QString kInformation = QStringLiteral("Information Appears Here...");

QWidget* GreyPanel(QWidget* parent) {
    auto* panel = new QWidget(parent);
    // Without this Qt would not paint a plain child widget's own background colour.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, kPanelGrey);
    panel->setPalette(palette);
    return panel;
}

}  // namespace

frmEditor::frmEditor(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Zephyrvale 1 Editor"));
    BuildControls();
    BuildMenus();
    recovery_ = new Recovery::Keeper(this);
    // Last, as the view can be called from here on, and its methods use the controls and
    // recovery_.
    ModEditor::AttachView(this);
}

frmEditor::~frmEditor() {
    // ModEditor must not go on calling a window that is gone.
    ModEditor::DetachView(this);
}

void frmEditor::BuildMenus() {
    auto add = [this](QMenu* menu, const QString& text, const QKeySequence& key) {
        QAction* action = menu->addAction(text);
        action->setShortcut(key);
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    mnuNew = add(file, QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuOpen = add(file, QStringLiteral("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuSave = add(file, QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuExportPicture =
        add(file, QStringLiteral("&Export Picture..."), QKeySequence(Qt::CTRL | Qt::Key_E));
    mnuExportLitPicture = file->addAction(QStringLiteral("Export &Lit Picture..."));
    file->addSeparator();
    mnuQuit = add(file, QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    BuildEditMenu();
    QMenu* level = menuBar()->addMenu(QStringLiteral("&Level"));
    mnuGenOptions =
        add(level, QStringLiteral("&General Options"), QKeySequence(Qt::CTRL | Qt::Key_G));
    mnuRedraw = add(level, QStringLiteral("&Redraw"), QKeySequence(Qt::Key_F1));
    mnuClear = add(level, QStringLiteral("&Clear"), QKeySequence(Qt::Key_F2));
    BuildPlayAndCheck(level);
    QMenu* lighting = menuBar()->addMenu(QStringLiteral("&Lighting"));
    mnuLightOptions =
        add(lighting, QStringLiteral("&Lighting Options"), QKeySequence(Qt::CTRL | Qt::Key_L));

    connect(mnuNew, &QAction::triggered, this, [] { ModEditor::New(); });
    connect(mnuOpen, &QAction::triggered, this, [] { ModEditor::Open(); });
    connect(mnuSave, &QAction::triggered, this, [] { ModEditor::Save(); });
    connect(mnuExportPicture, &QAction::triggered, this, [] { ModEditor::ExportPicture(false); });
    connect(mnuExportLitPicture, &QAction::triggered, this, [] { ModEditor::ExportPicture(true); });
    // Through close, so that closeEvent asks first, as it does for the window's own close button.
    connect(mnuQuit, &QAction::triggered, this, &QWidget::close);
    connect(mnuGenOptions, &QAction::triggered, this, &frmEditor::mnuGenOptions_Click);
    connect(mnuRedraw, &QAction::triggered, this, [] { ModEditor::RedrawLevel(); });
    connect(mnuClear, &QAction::triggered, this, [] { ModEditor::Clear(); });
    connect(mnuLightOptions, &QAction::triggered, this, &frmEditor::mnuLightOptions_Click);
    BuildToolsAndView();
}

void frmEditor::BuildControls() {
    client_ = new QWidget(this);
    client_->setMouseTracking(true);
    client_->installEventFilter(this);
    setCentralWidget(client_);

    // The palette panel clips the graphics set to its first column; moves over the panel
    // outside the picture leave the status line as it is.
    picContainer = GreyPanel(client_);
    picContainer->setAttribute(Qt::WA_NoMousePropagation);
    picBloks = new PictureBox(picContainer);
    picBloks->SetImage(QImage());  // no graphics set yet: nothing to show or click
    picBloks->installEventFilter(this);
    Shape2 = new OutlineShape(picBloks);
    Shape2->move(0, levelfile::kTileSize);

    ScrlBlok = new QScrollBar(Qt::Vertical, client_);
    ScrlBlok->setAttribute(Qt::WA_NoMousePropagation);
    // Qt's bar counts 0..48 downwards; the editor's value is its negation (0 to -48).
    ScrlBlok->setRange(0, kPaletteRows);
    ScrlBlok->setSingleStep(1);
    ScrlBlok->setPageStep(2);
    connect(ScrlBlok, &QScrollBar::valueChanged, this, &frmEditor::ScrlBlok_Change);

    picContainer2 = GreyPanel(client_);
    picContainer2->setMouseTracking(true);
    picContainer2->installEventFilter(this);
    picBox = new CanvasBox(picContainer2);
    QImage canvas(kCanvasWidth, kCanvasHeight, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    picBox->SetImage(canvas);
    picBox->installEventFilter(this);
    ScrlCanvasH = new QScrollBar(Qt::Horizontal, picContainer2);
    ScrlCanvasV = new QScrollBar(Qt::Vertical, picContainer2);
    for (QScrollBar* bar : {ScrlCanvasH, ScrlCanvasV}) {
        bar->hide();
        bar->setSingleStep(levelfile::kTileSize);
        // Scrolling runs the whole layout again, which moves the canvas to the bars' values.
        connect(bar, &QScrollBar::valueChanged, this, &frmEditor::LayoutCanvas);
    }
    Shape1 = new OutlineShape(picBox);
    Shape1->move(levelfile::kTileSize, levelfile::kTileSize);

    fraStatus = new QFrame(client_);
    fraStatus->setFrameStyle(QFrame::Box | QFrame::Sunken);
    fraStatus->setAttribute(Qt::WA_NoMousePropagation);
    lblStatus = new QLabel(kInformation, fraStatus);
    lblStatus->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblStatus->setAlignment(Qt::AlignCenter);
    // Width 0 until Form_Resize knows the frame's width.
    lblStatus->setGeometry(4, 10, 0, 19);
    lblTool = new QLabel(fraStatus);
    lblTool->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblTool->setAlignment(Qt::AlignCenter);
    lblTool->setGeometry(0, 10, kToolLabelWidth, 19);
}

bool frmEditor::ScreenAccepted(QSize screen) {
    return !(screen.width() < 800 && screen.height() < 600);
}

bool frmEditor::Form_Load(QSize screen) {
    if (ScreenAccepted(screen)) {
        // The editor opens on the level of New, drawn, with the default set in the palette,
        // or on the level an editor that ended before saving left behind.
        ModEditor::StartUp();
        // After StartUp, whose new level would otherwise replace the recovered one.
        recovery_->OfferLeftOver();
        return true;
    }
    ModEditor::Ask().Message(ModEditor::MessageIcon::Critical,
                             QStringLiteral("This program will not run on a resolution of less "
                                            "than 800x600. Please change the resolution and "
                                            "try again."),
                             QStringLiteral("error"));
    return false;
}

// A client area of 1000 x 700 gives right = 962, a canvas panel of 962 x 668 and the status frame
// at y 668. There statusWidth is 962 - 8 - 120 - 4 = 830, so the tool label starts at 838 and ends
// 4 pixels short of the frame.
void frmEditor::Form_Resize() {
    const int w = client_->width();
    const int h = client_->height();
    // A client area smaller than the fixed parts (a minimised window) gives empty panels,
    // never negative sizes.
    const int right = std::max(0, w - kCanvasPanelLeft);
    picContainer->setGeometry(0, 0, kPaletteWidth, h);
    ScrlBlok->setGeometry(kScrollLeft, 0, kScrollWidth, h);
    picContainer2->setGeometry(kCanvasPanelLeft, 0, right, std::max(0, h - kStatusHeight));
    LayoutCanvas();
    fraStatus->setGeometry(kCanvasPanelLeft, h - kStatusHeight, right, kStatusHeight);
    // The tool's name takes the right end of the status frame.
    const int statusWidth = std::max(0, fraStatus->width() - 8 - kToolLabelWidth - 4);
    lblStatus->resize(statusWidth, lblStatus->height());
    lblTool->move(4 + statusWidth + 4, lblTool->y());
}

void frmEditor::LayoutCanvas() {
    const int pw = picContainer2->width(), ph = picContainer2->height();
    const int cw = picBox->width(), ch = picBox->height();
    if (picBox->Zoom() == 1) {
        // At its own size the canvas stands centred and is clipped by a small panel.
        ScrlCanvasH->hide();
        ScrlCanvasV->hide();
        // Negative when the panel is smaller, so both sides are cut alike: a panel 500 wide gives
        // 250 - 320 = -70.
        picBox->move(pw / 2 - cw / 2, ph / 2 - ch / 2);
        return;
    }
    const int bar = ScrlCanvasV->sizeHint().width();
    bool needH = cw > pw, needV = ch > ph;
    // A bar takes room from the other direction and may make the second one necessary. With 16
    // pixel bars, a canvas of 1280 x 960 in a panel of 1200 x 970 needs the horizontal bar; 960
    // fits 970 but not 954, so the vertical one comes too, and the view is 1184 x 954.
    if (needH && !needV) needV = ch > ph - bar;
    if (needV && !needH) needH = cw > pw - bar;
    const int viewW = std::max(0, pw - (needV ? bar : 0));
    const int viewH = std::max(0, ph - (needH ? bar : 0));
    // A new range can change a bar's value, and valueChanged would call LayoutCanvas again halfway
    // through. The blockers hold to the end of the method.
    const QSignalBlocker blockH(ScrlCanvasH), blockV(ScrlCanvasV);
    // At the maximum the canvas's far edge meets the view's edge: 1280 - 1184 gives 0 to 96.
    // setRange also pulls an older value into the range, so the values read below fit the new
    // size.
    ScrlCanvasH->setRange(0, std::max(0, cw - viewW));
    ScrlCanvasH->setPageStep(std::max(1, viewW));
    ScrlCanvasV->setRange(0, std::max(0, ch - viewH));
    ScrlCanvasV->setPageStep(std::max(1, viewH));
    ScrlCanvasH->setGeometry(0, ph - bar, viewW, bar);
    ScrlCanvasV->setGeometry(pw - bar, 0, bar, viewH);
    ScrlCanvasH->setVisible(needH);
    ScrlCanvasV->setVisible(needV);
    ScrlCanvasH->raise();
    ScrlCanvasV->raise();
    // A direction without a bar is centred in the view.
    picBox->move(needH ? -ScrlCanvasH->value() : viewW / 2 - cw / 2,
                 needV ? -ScrlCanvasV->value() : viewH / 2 - ch / 2);
}

int frmEditor::ScrlBlokValue() const {
    return -ScrlBlok->value();
}
// Qt keeps the bar within 0 to 48, so a value of 5 ends as 0 and -60 as -48.
void frmEditor::SetScrlBlokValue(int value) {
    ScrlBlok->setValue(-value);
}

void frmEditor::ScrlBlok_Change() {
    // The picture moves up behind the panel: -3 puts it at y -48, with the fourth tile on top.
    picBloks->move(0, ScrlBlokValue() * levelfile::kTileSize);
}

void frmEditor::SetStatus(const QString& text) {
    lblStatus->setText(text);
}
// A reference to the shown image itself: what is drawn into it appears after RefreshCanvas or
// another repaint.
QImage& frmEditor::CanvasImage() {
    return picBox->Image();
}
void frmEditor::RefreshCanvas() {
    picBox->update();
}
void frmEditor::PalettePictureChanged() {
    // The first column only: the tiles in full light, with no sliver of the next column.
    const QImage& set = ModEditor::PalettePicture;
    // copy pads whatever lies outside the source, so the width is held to the set's own.
    picBloks->SetImage(set.copy(0, 0, std::min(set.width(), levelfile::kTileSize), set.height()));
    SelectedBlockChanged();
}

void frmEditor::LevelOnDisk() {
    recovery_->MarkSaved();
}

void frmEditor::mnuGenOptions_Click() {
    {
        // The step is made before the dialog opens and finished after exec returns, so it spans
        // every change made there. The inner block ends both before the graphics set is loaded.
        ModEditor::LevelStep step(QStringLiteral("General Options"));
        frmGenOptions dialog(this);
        dialog.exec();
        step.Finish();
    }
    // Okay or Cancel alike; a set that cannot be loaded keeps the previous picture. The canvas
    // follows the palette, so what is painted matches what is offered.
    if (ModEditor::LoadPalettePicture(ModEditor::GraphicsSet)) ModEditor::DrawWholeCanvas();
}

void frmEditor::mnuLightOptions_Click() {
    ModEditor::LevelStep step(QStringLiteral("Lighting Options"));
    frmLightOptions dialog(this);
    dialog.exec();
    step.Finish();
}

void frmEditor::closeEvent(QCloseEvent* event) {
    if (ModEditor::Ask().AskYesNo(QStringLiteral("Are you sure that you want to quit?"),
                                  QStringLiteral("Quit"))) {
        // Only after a yes, so a quit called off leaves the keeper as it was.
        recovery_->Quit();
        event->accept();
    } else {
        event->ignore();
    }
}
