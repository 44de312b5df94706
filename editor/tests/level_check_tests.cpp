// The Level Check window: the problems it lists, the solver's verdict in words, and the
// worker thread behind it (out-of-date marking, cancelling, closing mid-search).
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "editor/frm_level_check.h"
#include "editor/level_check.h"
#include "editor/tests/editor_fixture.h"
#include "solver/tests/text_board.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// A small level (solver/tests/text_board.h) with the fixture's graphics set and a clock of
// `seconds`.
levelfile::Level Board(const std::vector<std::string>& rows, int seconds = 30) {
    // The set is filled in for every board, because FindProblems reports an empty or missing one
    // as a problem of its own; without this line the sound level could not give an empty list.
    levelfile::Level lv = solver_test::TextBoard(rows, seconds);
    lv.graphicsSet = "Dirt.Bmp";
    return lv;
}

// The boards below rely on these files: an E exit leads to level 2, an X exit to level 5. An empty
// file is enough for level 2, as the boards with an E exit expect no complaint about it.
class LevelCheckProblems : public editor_test::EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        WriteFile("levels/2.zvl", "");  // level 2 has a file; level 5 has none
        // A picture that can be read but measures 32 x 32, so that its case gets as far as the
        // size check instead of failing as unreadable. If it cannot be written, the assertion ends
        // the set-up and the test body does not run.
        ASSERT_TRUE(QImage(32, 32, QImage::Format_RGB32).save(Path("graphics/small.bmp"), "BMP"));
    }
};

TEST_F(LevelCheckProblems, EachOnASmallLevel) {
    struct Case {
        const char* what;
        levelfile::Level level;
        std::vector<std::string> problems;
    };
    // Takes the level by value, so each case gets its own copy with just the set name changed.
    auto withSet = [](levelfile::Level lv, const char* set) {
        lv.graphicsSet = set;
        return lv;
    };
    // Positions are (column,row), counted from zero, and are listed column by column: in "S.X"
    // over "X.E" the exit at (0,1) comes before the one at (2,0), though it stands on the lower
    // row. In the teleporter case the two Bs are partners, so only the single A is named.
    const std::vector<Case> cases = {
        {"a sound level", Board({"S.E", "A.A"}), {}},
        {"no start gate", Board({"..E"}), {"No start gate"}},
        {"no exit", Board({"S.."}), {"No exit"}},
        {"two start gates",
         Board({"S.S", "..E"}),
         {"2 start gates, at (0,0), (2,0): the player starts on the last one, (2,0)"}},
        {"exits to a level without a file",
         Board({"S.X", "X.E"}),
         {"Level 5 has no file, so the exits at (0,1), (2,0) end the game"}},
        {"one exit to a level without a file",
         Board({"S.X"}),
         {"Level 5 has no file, so the exit at (2,0) ends the game"}},
        {"a teleporter alone", Board({"SAE", "B.B"}), {"The teleporter at (1,0) has no partner"}},
        {"no graphics set", withSet(Board({"S.E"}), ""), {"No graphics set is chosen"}},
        {"a graphics set that is missing",
         withSet(Board({"S.E"}), "gone.bmp"),
         {"The graphics set \"gone.bmp\" is not in the graphics folder"}},
        {"a graphics set that is no picture",
         withSet(Board({"S.E"}), "Zbroken.bmp"),
         {"The graphics set \"Zbroken.bmp\" cannot be read as a picture"}},
        {"a graphics set of the wrong size",
         withSet(Board({"S.E"}), "small.bmp"),
         {"The graphics set \"small.bmp\" is 32 x 32, not a 96 x 1104 picture"}},
        {"a graphics set outside its folder",
         withSet(Board({"S.E"}), "../levels/2.zvl"),
         {"The graphics set \"../levels/2.zvl\" is not a file name in the graphics folder"}},
        {"a time limit of 0:00", Board({"S.E"}, 0), {"The time limit is 0:00"}},
    };
    // The whole lists are compared, so an extra problem or another order fails as well as a
    // missing one.
    for (const Case& c : cases)
        EXPECT_EQ(LevelCheck::FindProblems(c.level), c.problems) << c.what;
}

TEST(LevelCheckVerdict, SaysWinnableUnwinnableOrTooSlow) {
    const levelfile::Level walk = Board({"S..E"});
    // Three steps and Space make 4 ticks; 4 x 67 ms is 268 ms, shown as 0.3 s.
    EXPECT_EQ(LevelCheck::Verdict(solver::Solve(walk), walk),
              "Winnable in 0.3 s of 0:30 (4 input ticks)");
    const levelfile::Level sealed = Board({"S.#E"});
    EXPECT_EQ(LevelCheck::Verdict(solver::Solve(sealed), sealed), "No exit can be reached");
    // A level without an exit gets the same verdict as a walled-off one; telling the two apart is
    // left to the problem list.
    const levelfile::Level noExit = Board({"S.."});
    EXPECT_EQ(LevelCheck::Verdict(solver::Solve(noExit), noExit), "No exit can be reached");
    const levelfile::Level noStart = Board({"..E"});
    EXPECT_EQ(LevelCheck::Verdict(solver::Solve(noStart), noStart),
              "No start gate, so there is no route");
    // 38 steps and Space: 39 ticks of 67 ms against one second.
    const levelfile::Level slow = Board({"S" + std::string(37, '.') + "E"}, 1);
    // 39 x 67 ms is 2613 ms, hence 2.6 s. The level can still be solved, so the verdict gives both
    // times instead of saying that no exit can be reached.
    EXPECT_EQ(LevelCheck::Verdict(solver::Solve(slow), slow),
              "The shortest route takes 2.6 s; the clock gives 0:01");
    levelfile::Level minutes = Board({"S..E"}, 5);
    // Board sets only the seconds, so the minutes are added here; 2 minutes and 5 seconds must
    // read 2:05, with the seconds padded to two digits.
    minutes.timeLimitMinutes = 2;
    EXPECT_THAT(LevelCheck::Verdict(solver::Solve(minutes), minutes),
                testing::EndsWith("of 2:05 (4 input ticks)"));
    // A search that gave up says why.
    solver::Solution gaveUp;
    // Built by hand rather than by a search. It has a start position, so the verdict has to come
    // from the reason and not from a missing start gate.
    gaveUp.startX = gaveUp.startY = 0;
    gaveUp.reason = "the search grew too large";
    EXPECT_EQ(LevelCheck::Verdict(gaveUp, walk), "Not solved: the search grew too large");
}

// A stand-in solver that holds its search until it is cancelled, or released by the test.
struct HeldSolver {
    // The counters and the flag are atomic because the search runs on the worker thread while the
    // test reads and sets them from its own.
    std::atomic<int> started{0};
    std::atomic<int> sawCancel{0};
    // Stays set once it is set, so later searches no longer wait at all.
    std::atomic<bool> release{false};
    // The returned function keeps a pointer to this object, which must therefore outlive every
    // search that may call it.
    LevelCheckRunner::SolveFunction Function() {
        return [this](const levelfile::Level& level, const solver::SolveOptions& options) {
            ++started;
            while (!release) {
                // The cancel flag is optional, so the pointer is tested before it is read. The
                // loop looks at release first: once that is set, a cancel is no longer noticed
                // here.
                if (options.cancel && options.cancel->load()) {
                    ++sawCancel;
                    solver::Solution s;
                    s.cancelled = true;
                    return s;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Empty options leave out the caller's cancel flag, so a released search runs to its
            // end.
            return solver::Solve(level, {});
        };
    }
};

class LevelCheckWindow : public editor_test::EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        WriteFile("levels/2.zvl", "");
    }
    void Open(LevelCheckRunner::SolveFunction solve = LevelCheckRunner::DefaultSolve) {
        // The window has no parent, so the unique_ptr alone owns it. It reads the level through
        // the function it is given, so a test changes the level simply by assigning the member.
        check = std::make_unique<frmLevelCheck>(
            nullptr, [this] { return level; }, std::move(solve));
        check->show();
    }
    // Declared before the window, and so destroyed after it: the level is still there for as long
    // as the window can ask for it.
    levelfile::Level level = Board({"S..E"});
    std::unique_ptr<frmLevelCheck> check;
};

TEST_F(LevelCheckWindow, FollowsTheLevelKeepingTheLastVerdictMarkedOutOfDate) {
    Open();
    // qWaitFor keeps the event loop running, which lets the worker's report arrive. The 10000 ms
    // are a limit, not a delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return check->UpToDate(); }, 10000));
    EXPECT_EQ(check->lblVerdict->text().toStdString(), "Winnable in 0.3 s of 0:30 (4 input ticks)");
    EXPECT_EQ(check->lstProblems->item(0)->text().toStdString(), "No problems found");
    EXPECT_EQ(check->txtRoute->toPlainText().toStdString(), "Right x3, Space");

    int routeChanges = 0;
    QObject::connect(check.get(), &frmLevelCheck::RouteChanged, [&] { ++routeChanges; });
    check->chkShowRoute->setChecked(true);
    ASSERT_TRUE(check->RouteToShow());
    // Four ticks give five entries: the start cell, one for each step, and cell 3 once more
    // because Space does not move the player.
    EXPECT_THAT(check->RouteToShow()->cells, ElementsAre(0, 1, 2, 3, 3));
    EXPECT_THAT(check->RouteToShow()->spaceCells, ElementsAre(3));

    // Wall the exit in: the old verdict stays, out of date, and the route hides at once.
    level = Board({"S.#E"});
    const int before = routeChanges;
    // No events are processed between this call and the wait below, so the checks in between see
    // what LookAtLevel itself has done, before any new result can arrive.
    check->LookAtLevel();
    EXPECT_FALSE(check->UpToDate());
    EXPECT_FALSE(check->lblVerdict->isEnabled());
    EXPECT_EQ(check->lblVerdict->text().toStdString(), "Winnable in 0.3 s of 0:30 (4 input ticks)");
    EXPECT_FALSE(check->RouteToShow());
    EXPECT_GT(routeChanges, before);
    ASSERT_TRUE(QTest::qWaitFor([&] { return check->UpToDate(); }, 10000));
    EXPECT_EQ(check->lblVerdict->text().toStdString(), "No exit can be reached");
    EXPECT_TRUE(check->lblVerdict->isEnabled());
    EXPECT_FALSE(check->RouteToShow());

    // Open it again: the route comes back with the next result.
    level = Board({"S..E"});
    // Nothing tells the window to look this time; it must notice the change by itself. Both
    // conditions are needed: UpToDate may still hold for the walled level just after the
    // assignment, while a route can come only from the new result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return check->UpToDate() && check->RouteToShow(); }, 10000));
    EXPECT_EQ(check->lblVerdict->text().toStdString(), "Winnable in 0.3 s of 0:30 (4 input ticks)");
}

TEST_F(LevelCheckWindow, SaysWhatKeepsTheExitOutOfReachAndWhenTheClockLoses) {
    struct Reason {
        const char* what;
        levelfile::Level level;
        std::string verdict, problem;
        std::optional<QPoint> cell;  // none for a problem of the whole level
    };
    // For the losing clock the exit is 31 steps away; with Space that is 32 ticks of 67 ms, 2144
    // ms or 2.1 s, against one second.
    const Reason cases[] = {
        {"a gate behind a walled switch", Board({"#######", "#S.G.E#", "#######", "#K#"}),
         "No exit can be reached",
         "the gate at (3,1) stays shut: its key switch at (1,3) cannot be reached", QPoint(3, 1)},
        {"a walled exit", Board({"#######", "#S..#E#", "#######"}), "No exit can be reached",
         "the exit at (5,1) is walled in: no way leads to it", QPoint(5, 1)},
        {"a losing clock", Board({"S..............................E"}, 1),
         "The shortest route takes 2.1 s; the clock gives 0:01",
         "The clock runs out first: the shortest route takes 2.1 s, the clock gives 0:01",
         QPoint(31, 0)},
        {"no exit at all", Board({"S.."}), "No exit can be reached", "No exit", std::nullopt},
    };
    Open();
    for (const Reason& c : cases) {
        level = c.level;
        // The wait that follows relies on CheckNow dropping the last case's result at once;
        // otherwise UpToDate could end it with the old verdict still showing.
        check->CheckNow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return check->UpToDate(); }, 10000)) << c.what;
        EXPECT_EQ(check->lblVerdict->text().toStdString(), c.verdict) << c.what;
        // The solver's reason is a problem of the list, never beside "No problems found".
        ASSERT_EQ(check->lstProblems->count(), 1) << c.what;
        QListWidgetItem* item = check->lstProblems->item(0);
        EXPECT_EQ(item->text().toStdString(), c.problem) << c.what;
        // The same words as zvlevel solve prints.
        const solver::Solution s = solver::Solve(c.level);
        // Holds for the two walled cases only: the losing clock has a route, and the level without
        // an exit has no cell to point at.
        if (!s.reachable && c.cell) {
            ASSERT_EQ(s.blockers.size(), 1u) << c.what;
            EXPECT_EQ(s.blockers[0].text, c.problem);
        }
        std::optional<QPoint> shown;
        // The slot writes to a local of this turn of the loop, so it is disconnected before that
        // local goes out of scope.
        const auto connection = QObject::connect(check.get(), &frmLevelCheck::ShowCell,
                                                 [&](int x, int y) { shown = QPoint(x, y); });
        emit check->lstProblems->itemClicked(item);
        QObject::disconnect(connection);
        // For a problem of the whole level both sides are empty, so a click on it must not send
        // any cell.
        EXPECT_EQ(shown, c.cell) << c.what;
    }
}

TEST_F(LevelCheckWindow, ClickingAProblemShowsItsCellOnTheCanvas) {
    ModEditor::StartUp();
    ModEditor::Level = Board({"#######", "#S..#E#", "#######"});
    window->mnuCheck->trigger();
    frmLevelCheck* shown = window->LevelCheckWindow();
    ASSERT_NE(shown, nullptr);
    shown->CheckNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->UpToDate(); }, 10000));
    ASSERT_EQ(shown->lstProblems->count(), 1);
    emit shown->lstProblems->itemClicked(shown->lstProblems->item(0));
    EXPECT_EQ(window->MarkedCell(), std::optional<QPoint>(QPoint(5, 1)));
    // A canvas cell is 16 pixels wide and high, so cell (5,1) puts the marker at (80,16).
    EXPECT_EQ(window->Shape1->pos(), QPoint(5 * 16, 16));
    EXPECT_EQ(window->lblStatus->text(), "X=5   Y=1    Floor(5,1) = 41    Value(5,1) = 2");
    // The next click on the canvas takes the mark away.
    PressCanvas(2, 1, Qt::LeftButton);
    EXPECT_FALSE(window->MarkedCell());
}

TEST_F(LevelCheckWindow, ALongSearchCanBeCancelledAndTheWindowSaysSo) {
    HeldSolver held;
    Open(held.Function());
    // Cancel is clicked only once the solver is known to be running, so there is a search for it
    // to stop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.started.load() == 1; }, 10000));
    EXPECT_TRUE(check->Searching());
    EXPECT_TRUE(check->cmdCancel->isEnabled());
    QTest::mouseClick(check->cmdCancel, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.sawCancel.load() == 1; }, 10000));
    // The worker is idle a moment before its report reaches the window: wait for the report.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return check->lblVerdict->text() == QStringLiteral("The search was cancelled"); },
        10000));
    EXPECT_FALSE(check->Searching());
    EXPECT_EQ(check->lblStatus->text().toStdString(),
              "Search cancelled: the verdict above is out of date");
    EXPECT_FALSE(check->cmdCancel->isEnabled());
    // A cancelled search does not count as a result, though the window is idle again.
    EXPECT_FALSE(check->UpToDate());
    // Check Again searches once more, and this time the search may finish.
    held.release = true;
    // The solver was released before this click, so the new search cannot be held up.
    QTest::mouseClick(check->cmdCheck, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return check->UpToDate(); }, 10000));
    EXPECT_EQ(check->lblVerdict->text().toStdString(), "Winnable in 0.3 s of 0:30 (4 input ticks)");
}

TEST_F(LevelCheckWindow, AChangeCancelsTheSearchOfTheOldLevelAndOnlyTheNewOneReports) {
    HeldSolver held;
    Open(held.Function());
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.started.load() == 1; }, 10000));
    level = Board({"S.#E"});
    check->CheckNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.sawCancel.load() == 1; }, 10000));
    // Released only after the cancel has been seen. Any earlier, the first search could leave its
    // loop and solve the old level instead of stopping.
    held.release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return check->UpToDate(); }, 10000));
    // One search for the old level and one for the new: the change must not start a third.
    EXPECT_EQ(held.started.load(), 2);
    EXPECT_EQ(check->lblVerdict->text().toStdString(), "No exit can be reached");
}

TEST_F(LevelCheckWindow, ClosingMidSearchCancelsTheWorkerAndWaitsForIt) {
    HeldSolver held;
    Open(held.Function());
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.started.load() == 1; }, 10000));
    check.reset();  // returns only once the worker has stopped
    // Read without waiting, which works only because destroying the window has already waited for
    // the worker.
    EXPECT_EQ(held.sawCancel.load(), 1);
    QApplication::processEvents();  // a report on its way is dropped, not delivered
}

TEST_F(LevelCheckWindow, TheEditorsOwnWindowClosesMidSearchOfARealLevel) {
    // A level wide open with every key switch a gate answers to: a search of many states.
    levelfile::Level big = Board({});
    for (int x = 0; x < levelfile::kWidth; ++x)
        for (int y = 0; y < levelfile::kHeight; ++y)
            big.floor[static_cast<size_t>(levelfile::CellIndex(x, y))] = 0;
    // Six pairs, the two blocks of a pair sharing a column and a value: the first stands at (1,5)
    // and (1,9) with value 1, the last at (11,5) and (11,9) with value 6.
    for (int k = 0; k < 6; ++k) {
        big.floor[static_cast<size_t>(levelfile::CellIndex(2 * k + 1, 5))] = 61;
        big.value[static_cast<size_t>(levelfile::CellIndex(2 * k + 1, 5))] =
            static_cast<uint8_t>(k + 1);
        big.floor[static_cast<size_t>(levelfile::CellIndex(2 * k + 1, 9))] = 60;
        big.value[static_cast<size_t>(levelfile::CellIndex(2 * k + 1, 9))] =
            static_cast<uint8_t>(k + 1);
    }
    // Start and exit lie in opposite corners of the 40 x 30 grid.
    big.floor[static_cast<size_t>(levelfile::CellIndex(0, 0))] = 38;
    big.floor[static_cast<size_t>(levelfile::CellIndex(39, 29))] = 41;
    level = big;
    // The editor window is the parent and deletes this one, so the test must not delete it. The
    // default solver is used, so here the real search has to answer the cancel.
    auto* owned = new frmLevelCheck(window.get(), [this] { return level; });
    owned->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return owned->Searching(); }, 10000));
    // There is nothing to compare afterwards: the test passes if this returns without a crash or a
    // hang.
    window.reset();  // the editor goes, and the check window with it, mid-search
    SUCCEED();
}

}  // namespace
