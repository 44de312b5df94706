#pragma once
// frmLevelCheck: the "Level Check" window. It watches the level being edited and, a moment
// after each change, lists its problems and asks the solver (on a worker thread) whether it
// can be won. The last verdict stays shown, marked out of date, until the new one is ready.
// It also offers the shortest route for the canvas to draw.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "editor/level_check_runner.h"
#include "levelfile/level.h"
#include "solver/solver.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class frmLevelCheck : public QWidget {
    Q_OBJECT

  public:
    using Snapshot = std::function<levelfile::Level()>;
    // `snapshot` gives the level as it is now (the editor's model unless a test says
    // otherwise); `solve` is the solver, as for LevelCheckRunner.
    explicit frmLevelCheck(QWidget* parent = nullptr, Snapshot snapshot = EditorLevel,
                           LevelCheckRunner::SolveFunction solve = LevelCheckRunner::DefaultSolve);
    ~frmLevelCheck() override;

    static levelfile::Level EditorLevel();

    // How long the level must stay unchanged before it is checked, and how often the
    // window looks at it.
    static constexpr int kSettleMs = 250;
    static constexpr int kLookMs = 100;

    // Checks the level as it is now, without waiting for it to settle.
    void CheckNow();
    // Looks at the level now (as the window does every kLookMs while shown).
    void LookAtLevel();

    // The last result is for the level as it is (no change since it was asked for).
    bool UpToDate() const { return upToDate_; }
    bool Searching() const { return runner_->Busy(); }
    const std::optional<solver::Solution>& LastSolution() const { return solution_; }

    // The route for the canvas: shown when "Show Route" is ticked and the result is up to
    // date and has a route. Cells are Rules::Index values; the first is the start.
    struct Route {
        std::vector<int> cells;       // the start, then the cell after each input tick
        std::vector<int> spaceCells;  // where Space is pressed
    };
    std::optional<Route> RouteToShow() const;

    QLabel* lblVerdict;
    QLabel* lblWarning;
    QListWidget* lstProblems;
    QLabel* lblStatus;
    QPushButton* cmdCancel;
    QPushButton* cmdCheck;
    QCheckBox* chkShowRoute;
    QPlainTextEdit* txtRoute;

  signals:
    // The route to show appeared, changed or went away.
    void RouteChanged();
    // A problem about one cell was clicked: the canvas shows that cell.
    void ShowCell(int x, int y);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void Finished(const solver::Solution& solution, uint64_t ticket);
    void MarkOutOfDate();
    void cmdCancel_Click();
    void SetStatus(const QString& text);
    void AddProblem(const std::string& text, int x, int y);

    Snapshot snapshot_;
    QTimer* look_;
    QTimer* settle_;
    std::optional<levelfile::Level> seen_;     // the level as last looked at
    std::optional<levelfile::Level> checked_;  // the level of the newest search
    uint64_t ticket_ = 0;
    bool upToDate_ = false;
    bool noProblemsShown_ = false;  // the list holds only "No problems found"
    std::optional<solver::Solution> solution_;
    std::unique_ptr<LevelCheckRunner> runner_;  // last: its reports use the members above
};
