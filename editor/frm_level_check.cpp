/*
 * Polls copies of the level and turns changes into checks. While the window is shown, look_ calls
 * LookAtLevel, which compares the copy with seen_ and restarts settle_ on a change; when that
 * timer runs out, CheckNow lists the cell problems at once and hands the level to runner_. The
 * answer comes back to Finished, which accepts it only with the newest ticket and then fills in
 * the verdict, warning and route. upToDate_ ties these together: MarkOutOfDate clears it, Finished
 * sets it, and RouteToShow gives nothing without it.
 */
#include "editor/frm_level_check.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "editor/level_check.h"
#include "editor/mod_editor.h"
#include "rules/rules_core.h"

namespace {

// Reads the bytes as UTF-8, as QString::fromStdString does.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// The snapshot function is called at every look and every check, so it must return the level as it
// is at that moment and be cheap enough to run every kLookMs.
frmLevelCheck::frmLevelCheck(QWidget* parent, Snapshot snapshot,
                             LevelCheckRunner::SolveFunction solve)
    // A tool window of the editor's: it stays above the main window while the designer paints.
    : QWidget(parent, parent ? Qt::Tool : Qt::Window), snapshot_(std::move(snapshot)) {
    setWindowTitle(QStringLiteral("Level Check"));
    resize(420, 360);

    lblVerdict = new QLabel(QStringLiteral("Not checked yet"), this);
    QFont bold = lblVerdict->font();
    bold.setBold(true);
    lblVerdict->setFont(bold);
    lblVerdict->setWordWrap(true);
    lblWarning = new QLabel(this);
    lblWarning->setWordWrap(true);
    lblWarning->hide();
    lstProblems = new QListWidget(this);
    lstProblems->setWordWrap(true);
    chkShowRoute = new QCheckBox(QStringLiteral("Show Route"), this);
    txtRoute = new QPlainTextEdit(this);
    txtRoute->setReadOnly(true);
    txtRoute->setMaximumHeight(64);
    lblStatus = new QLabel(this);
    lblStatus->setWordWrap(true);
    cmdCheck = new QPushButton(QStringLiteral("Check Again"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel Search"), this);
    // Enabled only from CheckNow until the search ends or is cancelled.
    cmdCancel->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblVerdict);
    layout->addWidget(lblWarning);
    layout->addWidget(new QLabel(QStringLiteral("Problems:"), this));
    layout->addWidget(lstProblems, 1);
    layout->addWidget(chkShowRoute);
    layout->addWidget(txtRoute);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblStatus, 1);
    buttons->addWidget(cmdCheck);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    // Only set up here; showEvent starts it and hideEvent stops it.
    look_ = new QTimer(this);
    look_->setInterval(kLookMs);
    connect(look_, &QTimer::timeout, this, &frmLevelCheck::LookAtLevel);
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(settle_, &QTimer::timeout, this, &frmLevelCheck::CheckNow);
    connect(cmdCheck, &QPushButton::clicked, this, &frmLevelCheck::CheckNow);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLevelCheck::cmdCancel_Click);
    connect(chkShowRoute, &QCheckBox::toggled, this, &frmLevelCheck::RouteChanged);
    // Rows without a cell, such as "No problems found", carry no user data, so clicking them emits
    // nothing.
    connect(lstProblems, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QVariant cell = item->data(Qt::UserRole);
        if (cell.isValid()) emit ShowCell(cell.toPoint().x(), cell.toPoint().y());
    });

    // Made after the widgets because its reports go to Finished, which writes to them.
    runner_ = std::make_unique<LevelCheckRunner>(
        this,
        [this](const solver::Solution& solution, uint64_t ticket) { Finished(solution, ticket); },
        std::move(solve));
}

frmLevelCheck::~frmLevelCheck() = default;

// Returns a copy, so painting that goes on meanwhile cannot alter the level being compared or
// searched.
levelfile::Level frmLevelCheck::EditorLevel() {
    return ModEditor::Level;
}

void frmLevelCheck::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    look_->start();
    LookAtLevel();
    // Checks at once instead of waiting for settle_. It also catches a change that was seen before
    // the window was hidden: LookAtLevel finds that level equal to seen_ and returns without
    // starting anything.
    if (!upToDate_ && !runner_->Busy()) CheckNow();
}

void frmLevelCheck::hideEvent(QHideEvent* event) {
    // Nobody watches a hidden window: it stops looking and searching until shown again.
    look_->stop();
    // A pending settle_ would otherwise start a search while the window is hidden.
    settle_->stop();
    if (runner_->Busy()) cmdCancel_Click();
    QWidget::hideEvent(event);
}

void frmLevelCheck::LookAtLevel() {
    levelfile::Level now = snapshot_();
    // On the first look seen_ is empty, so any level counts as a change.
    if (seen_ && *seen_ == now) return;
    seen_ = std::move(now);
    // A settle_ already running for the earlier change is not stopped here, so CheckNow still runs
    // and renews the verdict that was marked out of date.
    if (checked_ && *checked_ == *seen_) return;  // changed back to what was checked
    MarkOutOfDate();
    settle_->start();  // restarted by every change: checked once painting pauses
}

void frmLevelCheck::MarkOutOfDate() {
    // Asked before upToDate_ is cleared, since RouteToShow returns nothing from then on. Listeners
    // are told only when a route really disappears.
    const bool routeWasShown = RouteToShow().has_value();
    upToDate_ = false;
    lblVerdict->setEnabled(false);
    lblWarning->setEnabled(false);
    SetStatus(QStringLiteral("Out of date: the level has changed"));
    if (routeWasShown) emit RouteChanged();
}

void frmLevelCheck::CheckNow() {
    // Check Again may come while settle_ is still running; without the stop, the same level would
    // be checked a second time.
    settle_->stop();
    levelfile::Level level = snapshot_();
    // Stored so that the next look does not take this level for a new change.
    seen_ = level;
    lstProblems->clear();
    const std::vector<LevelCheck::Problem> problems = LevelCheck::FindCellProblems(level);
    for (const LevelCheck::Problem& p : problems)
        AddProblem(p.text, p.x, p.y);
    noProblemsShown_ = problems.empty();
    if (noProblemsShown_) lstProblems->addItem(QStringLiteral("No problems found"));
    // Checking an unchanged level again keeps the verdict and route on show while the search runs.
    // After a cancel checked_ is empty, so the old verdict is greyed out.
    if (!checked_ || *checked_ != level) MarkOutOfDate();
    checked_ = level;
    // Finished compares this ticket with the one in each report to drop the results of older
    // searches.
    ticket_ = runner_->Start(level);
    cmdCancel->setEnabled(true);
    SetStatus(QStringLiteral("Checking..."));
}

void frmLevelCheck::cmdCancel_Click() {
    runner_->Cancel();
    checked_.reset();  // any change checks again, even one back to this level
    cmdCancel->setEnabled(false);
    SetStatus(QStringLiteral("Search cancelled: the verdict above is out of date"));
}

// Fills the labels and the route text, and emits RouteChanged last, so that a listener calling
// RouteToShow finds the new solution_ and upToDate_ already set.
void frmLevelCheck::Finished(const solver::Solution& solution, uint64_t ticket) {
    if (ticket != ticket_) return;  // a level that has been changed since
    if (solution.cancelled) {
        // Cancelled by the user (a newer level's search would carry a newer ticket).
        cmdCancel->setEnabled(false);
        // An earlier verdict stays readable; only a window that never had one gets this text.
        if (!solution_) lblVerdict->setText(QStringLiteral("The search was cancelled"));
        SetStatus(QStringLiteral("Search cancelled: the verdict above is out of date"));
        return;
    }
    const levelfile::Level& level = *checked_;
    solution_ = solution;
    upToDate_ = true;
    cmdCancel->setEnabled(false);
    lblVerdict->setText(Q(LevelCheck::Verdict(solution, level)));
    // What the solver found joins the list: "No problems found" never stands beside a level
    // that cannot be won.
    const std::vector<LevelCheck::Problem> found = LevelCheck::SolverProblems(solution, level);
    // The placeholder row goes before solver problems are added; real cell problems from CheckNow
    // stay and the new ones follow them.
    if (!found.empty() && noProblemsShown_) {
        lstProblems->clear();
        noProblemsShown_ = false;
    }
    for (const LevelCheck::Problem& p : found)
        AddProblem(p.text, p.x, p.y);
    lblVerdict->setEnabled(true);
    const std::string warning = LevelCheck::TrapWarning(solution);
    lblWarning->setText(Q(warning));
    lblWarning->setVisible(!warning.empty());
    lblWarning->setEnabled(true);
    txtRoute->setPlainText(solution.reachable ? Q(solver::FormatRoute(solution.route)) : QString());
    SetStatus(QStringLiteral("Up to date (%1 states searched)").arg(solution.statesSearched));
    emit RouteChanged();
}

void frmLevelCheck::AddProblem(const std::string& text, int x, int y) {
    auto* item = new QListWidgetItem(Q(text), lstProblems);
    // A negative coordinate marks a problem of the whole level, which gets no cell to jump to.
    if (x >= 0 && y >= 0) {
        item->setData(Qt::UserRole, QPoint(x, y));
        item->setToolTip(
            QStringLiteral("Click to see the cell (%1,%2) on the canvas").arg(x).arg(y));
    }
}

void frmLevelCheck::SetStatus(const QString& text) {
    lblStatus->setText(text);
}

// Returns one more cell than the route has steps, because the start comes first; routeCells must
// hold an entry for each step.
std::optional<frmLevelCheck::Route> frmLevelCheck::RouteToShow() const {
    if (!chkShowRoute->isChecked() || !upToDate_ || !solution_ || !solution_->reachable)
        return std::nullopt;
    Route route;
    route.cells.push_back(Rules::Index(solution_->startX, solution_->startY));
    for (size_t i = 0; i < solution_->route.size(); ++i) {
        // Taken before the step's own cell is added, so back() is where the player stands when
        // Space is pressed. With start A and steps to B and C, Space on the second step records B.
        if (solution_->route[i].space) route.spaceCells.push_back(route.cells.back());
        route.cells.push_back(solution_->routeCells[i]);
    }
    return route;
}
