#include "editor/frm_editor.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <algorithm>

#include "editor/frm_gen_options.h"
#include "editor/frm_light_options.h"
#include "editor/picture_box.h"
#include "editor/prompts.h"
#include "levelfile/graphics_set.h"

namespace {

constexpr int kPaletteWidth = 20;
constexpr int kScrollLeft = 21;
constexpr int kScrollWidth = 16;
constexpr int kCanvasPanelLeft = 38;
constexpr int kStatusHeight = 32;
constexpr int kPaletteRows = 48;  // the bar runs 0 to -48

const QColor kPanelGrey(128, 128, 128);
const QString kInformation = QStringLiteral("Information Appears Here...");

QWidget* GreyPanel(QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, kPanelGrey);
    panel->setPalette(palette);
    return panel;
}

}  // namespace

frmEditor::frmEditor(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Zephyrvale 1 Editor"));
    BuildMenus();
    BuildControls();
    ModEditor::AttachView(this);
}

frmEditor::~frmEditor() {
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
    file->addSeparator();
    mnuQuit = add(file, QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu* level = menuBar()->addMenu(QStringLiteral("&Level"));
    mnuGenOptions =
        add(level, QStringLiteral("&General Options"), QKeySequence(Qt::CTRL | Qt::Key_G));
    mnuRedraw = add(level, QStringLiteral("&Redraw"), QKeySequence(Qt::Key_F1));
    mnuClear = add(level, QStringLiteral("&Clear"), QKeySequence(Qt::Key_F2));
    QMenu* lighting = menuBar()->addMenu(QStringLiteral("&Lighting"));
    mnuLightOptions =
        add(lighting, QStringLiteral("&Lighting Options"), QKeySequence(Qt::CTRL | Qt::Key_L));

    connect(mnuNew, &QAction::triggered, this, [] { ModEditor::New(); });
    connect(mnuOpen, &QAction::triggered, this, [] { ModEditor::Open(); });
    connect(mnuSave, &QAction::triggered, this, [] { ModEditor::Save(); });
    connect(mnuQuit, &QAction::triggered, this, &QWidget::close);
    connect(mnuGenOptions, &QAction::triggered, this, &frmEditor::mnuGenOptions_Click);
    connect(mnuRedraw, &QAction::triggered, this, [] { ModEditor::RedrawLevel(); });
    connect(mnuClear, &QAction::triggered, this, [] { ModEditor::Clear(); });
    connect(mnuLightOptions, &QAction::triggered, this, &frmEditor::mnuLightOptions_Click);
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
    picBox = new PictureBox(picContainer2);
    QImage canvas(kCanvasWidth, kCanvasHeight, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    picBox->SetImage(canvas);
    picBox->installEventFilter(this);
    Shape1 = new OutlineShape(picBox);
    Shape1->move(levelfile::kTileSize, levelfile::kTileSize);

    fraStatus = new QFrame(client_);
    fraStatus->setFrameStyle(QFrame::Box | QFrame::Sunken);
    fraStatus->setAttribute(Qt::WA_NoMousePropagation);
    lblStatus = new QLabel(kInformation, fraStatus);
    lblStatus->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setGeometry(4, 10, 0, 19);
}

bool frmEditor::ScreenAccepted(QSize screen) {
    return !(screen.width() < 800 && screen.height() < 600);
}

bool frmEditor::Form_Load(QSize screen) {
    if (ScreenAccepted(screen)) {
        // The editor opens on the level of New, drawn, with the default set in the palette.
        ModEditor::StartUp();
        return true;
    }
    ModEditor::Ask().Message(ModEditor::MessageIcon::Critical,
                             QStringLiteral("This program will not run on a resolution of less "
                                            "than 800x600. Please change the resolution and "
                                            "try again."),
                             QStringLiteral("error"));
    return false;
}

void frmEditor::Form_Resize() {
    const int w = client_->width();
    const int h = client_->height();
    // A client area smaller than the fixed parts (a minimised window) gives empty panels,
    // never negative sizes.
    const int right = std::max(0, w - kCanvasPanelLeft);
    picContainer->setGeometry(0, 0, kPaletteWidth, h);
    ScrlBlok->setGeometry(kScrollLeft, 0, kScrollWidth, h);
    picContainer2->setGeometry(kCanvasPanelLeft, 0, right, std::max(0, h - kStatusHeight));
    picBox->move(picContainer2->width() / 2 - kCanvasWidth / 2,
                 picContainer2->height() / 2 - kCanvasHeight / 2);
    fraStatus->setGeometry(kCanvasPanelLeft, h - kStatusHeight, right, kStatusHeight);
    lblStatus->resize(std::max(0, fraStatus->width() - 8), lblStatus->height());
}

int frmEditor::ScrlBlokValue() const {
    return -ScrlBlok->value();
}
void frmEditor::SetScrlBlokValue(int value) {
    ScrlBlok->setValue(-value);
}

void frmEditor::ScrlBlok_Change() {
    picBloks->move(0, ScrlBlokValue() * levelfile::kTileSize);
}

void frmEditor::SetStatus(const QString& text) {
    lblStatus->setText(text);
}
QImage& frmEditor::CanvasImage() {
    return picBox->Image();
}
void frmEditor::RefreshCanvas() {
    picBox->update();
}
void frmEditor::PalettePictureChanged() {
    picBloks->SetImage(ModEditor::PalettePicture);
}

void frmEditor::mnuGenOptions_Click() {
    {
        frmGenOptions dialog(this);
        dialog.exec();
    }
    // Okay or Cancel alike; a set that cannot be loaded keeps the previous picture.
    ModEditor::LoadPalettePicture(ModEditor::GraphicsSet);
}

void frmEditor::mnuLightOptions_Click() {
    frmLightOptions dialog(this);
    dialog.exec();
}

void frmEditor::closeEvent(QCloseEvent* event) {
    if (ModEditor::Ask().AskYesNo(QStringLiteral("Are you sure that you want to quit?"),
                                  QStringLiteral("Quit"))) {
        event->accept();
    } else {
        event->ignore();
    }
}
