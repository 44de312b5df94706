// The Level menu's Play-test and Check, and the shortest route drawn over the canvas.
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollBar>

#include "editor/cell_shapes.h"
#include "editor/frm_campaign.h"
#include "editor/frm_editor.h"
#include "editor/frm_level_check.h"
#include "editor/mod_editor.h"
#include "editor/play_tester.h"
#include "editor/prompts.h"
#include "levelfile/graphics_set.h"
#include "levelfile/level.h"

namespace {

QPointF CellCentre(int cell) {
    return {(cell % levelfile::kWidth) * 16 + 8.0, (cell / levelfile::kWidth) * 16 + 8.0};
}

// Neighbouring cells (a step or a belt); anything further is a teleport.
bool Adjacent(int a, int b) {
    const int dx = a % levelfile::kWidth - b % levelfile::kWidth;
    const int dy = a / levelfile::kWidth - b / levelfile::kWidth;
    return dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
}

}  // namespace

void frmEditor::BuildPlayAndCheck(QMenu* level) {
    level->addSeparator();
    mnuPlayTest = level->addAction(QStringLiteral("&Play-test"));
    mnuPlayTest->setShortcut(QKeySequence(Qt::Key_F5));
    mnuCheck = level->addAction(QStringLiteral("Chec&k"));
    mnuCheck->setShortcut(QKeySequence(Qt::Key_F6));
    connect(mnuPlayTest, &QAction::triggered, this, &frmEditor::mnuPlayTest_Click);
    connect(mnuCheck, &QAction::triggered, this, &frmEditor::mnuCheck_Click);
    mnuCampaign = level->addAction(QStringLiteral("C&ampaign"));
    mnuCampaign->setShortcut(QKeySequence(Qt::Key_F7));
    connect(mnuCampaign, &QAction::triggered, this, &frmEditor::mnuCampaign_Click);
    playTests_ = new PlayTester(this);
    connect(playTests_, &PlayTester::Ended, this,
            [this] { SetStatus(QStringLiteral("Play-test ended")); });
    picBox->AddOverlay([this](QPainter& painter) { PaintRoute(painter); });
}

void frmEditor::mnuPlayTest_Click() {
    PlayTester::Desk desk{frameGeometry(), QRect()};
    if (const QScreen* screen = this->screen()) desk.screen = screen->availableGeometry();
    const QString failure = playTests_->Start(
        ModEditor::Level, ModEditor::LevelFile,
        desk.screen.isEmpty() ? std::nullopt : std::optional<PlayTester::Desk>(desk));
    if (!failure.isEmpty()) {
        ModEditor::Ask().Message(ModEditor::MessageIcon::Critical, failure,
                                 QStringLiteral("Play-test"));
        return;
    }
    SetStatus(QStringLiteral("Play-test started: Escape in the game ends it"));
}

void frmEditor::mnuCheck_Click() {
    if (!levelCheck_) {
        levelCheck_ = new frmLevelCheck(this);
        connect(levelCheck_, &frmLevelCheck::RouteChanged, picBox, qOverload<>(&QWidget::update));
        connect(levelCheck_, &frmLevelCheck::ShowCell, this, &frmEditor::ShowCell);
        // F5 and F6 work from the check window too, where the designer's eyes are.
        levelCheck_->addAction(mnuPlayTest);
        levelCheck_->addAction(mnuCheck);
        // Beside the main window, where it does not cover the canvas.
        levelCheck_->move(geometry().right() - levelCheck_->width() - 24, geometry().top() + 64);
    }
    levelCheck_->show();
    levelCheck_->raise();
    levelCheck_->activateWindow();
}

void frmEditor::mnuCampaign_Click() {
    if (!campaign_) {
        campaign_ = new frmCampaign(this);
        connect(campaign_, &frmCampaign::OpenLevel, this,
                [](const QString& path) { ModEditor::ReadLevelFile(path); });
        campaign_->addAction(mnuCampaign);
        campaign_->move(geometry().left() + 48, geometry().top() + 64);
    } else {
        campaign_->LookAgain();  // files may have been saved since
    }
    campaign_->show();
    campaign_->raise();
    campaign_->activateWindow();
}

void frmEditor::ShowCell(int x, int y) {
    if (!ModEditor::InGrid(QPoint(x, y))) return;
    markedCell_ = QPoint(x, y);
    const int cellPixels = levelfile::kTileSize * picBox->Zoom();
    Shape1->move(x * cellPixels, y * cellPixels);
    // A zoomed canvas scrolls so that the cell stands in the middle of its panel.
    ScrlCanvasH->setValue(x * cellPixels - picContainer2->width() / 2);
    ScrlCanvasV->setValue(y * cellPixels - picContainer2->height() / 2);
    SetStatus(CanvasStatus(x, y));
    picBox->update();
}

void frmEditor::PaintRoute(QPainter& painter) const {
    if (markedCell_) {
        // The cell a problem is about: a red frame until the next click on the canvas.
        painter.save();
        painter.setPen(QPen(QColor(255, 40, 40), 2.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(markedCell_->x() * 16.0 - 2, markedCell_->y() * 16.0 - 2, 20, 20));
        painter.restore();
    }
    if (!levelCheck_) return;
    const std::optional<frmLevelCheck::Route> route = levelCheck_->RouteToShow();
    if (!route || route->cells.empty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor line(255, 220, 0);
    QPen walk(line, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPen jump(line, 1.5, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin);
    // Runs of steps as one path each; a teleport as a dashed jump between them.
    QPainterPath path(CellCentre(route->cells.front()));
    for (size_t i = 1; i < route->cells.size(); ++i) {
        const int from = route->cells[i - 1], to = route->cells[i];
        if (from == to) continue;
        if (Adjacent(from, to)) {
            path.lineTo(CellCentre(to));
            continue;
        }
        painter.strokePath(path, walk);
        painter.setPen(jump);
        painter.drawLine(CellCentre(from), CellCentre(to));
        path = QPainterPath(CellCentre(to));
    }
    painter.strokePath(path, walk);
    // The start, and a ring where Space is pressed.
    painter.setPen(Qt::NoPen);
    painter.setBrush(line);
    painter.drawEllipse(CellCentre(route->cells.front()), 3.0, 3.0);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 2.0));
    for (int cell : route->spaceCells)
        painter.drawEllipse(CellCentre(cell), 6.0, 6.0);
    painter.restore();
}
