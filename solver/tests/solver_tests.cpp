// The level solver on small boards that each show one rule it must follow.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "levelfile/level.h"
#include "solver/fruit_route.h"
#include "solver/solver.h"
#include "solver/tests/text_board.h"

namespace {

levelfile::Level Board(const std::vector<std::string>& rows, int seconds = 59) {
    return solver_test::TextBoard(rows, seconds);
}

struct Case {
    const char* what;
    std::vector<std::string> rows;
    bool won;
    int ticks;  // route length when won
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class SolverCases : public testing::TestWithParam<Case> {};

TEST_P(SolverCases, FindsTheShortestRouteOrNone) {
    const Case& c = GetParam();
    const solver::Solution s = solver::Solve(Board(c.rows));
    EXPECT_EQ(s.Won(), c.won) << s.reason << "\n" << solver::FormatRoute(s.route);
    if (c.won) {
        EXPECT_EQ(static_cast<int>(s.route.size()), c.ticks) << solver::FormatRoute(s.route);
        EXPECT_TRUE(s.route.back().space) << "the last tick presses Space on the exit";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SolverCases,
    testing::Values(
        // Three steps and Space.
        Case{"walk", {"#####", "#S..E"}, true, 4},
        // Diagonal steps pass two walls touching at a corner.
        Case{"diagonal", {"S#", "#E"}, true, 2},
        // A conveyor carries the player one cell a tick and onto a wall; from the wall cell the
        // player walks on. Without the belt the exit is sealed off.
        Case{"belt through a wall", {"S>>#E"}, true, 5},
        // A belt pointing back against the player: arrows do nothing while it carries.
        Case{"belt against the way", {"S<.E", "####"}, false, 0},
        // The gate opens only after Space on the switch; Space and an arrow share a tick.
        Case{"gate and switch", {"SK.GE"}, true, 5},
        Case{"gate without switch", {"S..GE"}, false, 0},
        // A pad's partner is a choice; the sealed room is reached only through it, and the
        // arrow held with Space walks on from where the pad put the player.
        Case{"teleporter", {"SA#AE"}, true, 3},
        // Fruit does not block.
        Case{"fruit", {"S11E"}, true, 4}),
    [](const testing::TestParamInfo<Case>& param) {
        std::string n = param.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(Solver, SaysWhyALevelCannotBeWon) {
    EXPECT_EQ(solver::Solve(Board({"..E"})).reason, "the level has no start gate");
    EXPECT_NE(solver::Solve(Board({"S.."})).reason.find("no level-change tile"), std::string::npos);
    const auto sealed = solver::Solve(Board({"S.#E"}));
    EXPECT_NE(sealed.reason.find("no exit can be reached"), std::string::npos) << sealed.reason;
    EXPECT_NE(sealed.reason.find("2 cells"), std::string::npos) << sealed.reason;
    // Winnable, but not before the clock runs out.
    auto tooLong = Board({"S" + std::string(38, '.') + "E"}, 1);
    const auto late = solver::Solve(tooLong);
    EXPECT_TRUE(late.reachable);
    EXPECT_FALSE(late.Won());
    EXPECT_NE(late.reason.find("clock"), std::string::npos) << late.reason;
}

TEST(Solver, NamesWhatKeepsTheExitsOutOfReach) {
    struct Blocked {
        const char* what;
        std::vector<std::string> rows;
        std::vector<std::string> blockers;
        int x, y;  // the first blocker's cell
    };
    const Blocked cases[] = {
        {"a gate whose key switch is walled in",
         {"#######", "#S.G.E#", "#######", "#K#"},
         {"the gate at (3,1) stays shut: its key switch at (1,3) cannot be reached"},
         3,
         1},
        {"a walled exit",
         {"#######", "#S..#E#", "#######"},
         {"the exit at (5,1) is walled in: no way leads to it"},
         5,
         1},
        {"a gate that no switch opens",
         {"########", "#S.G.E##", "#####X##"},
         {"the gate at (3,1) stays shut: no key switch has its value 1"},
         3,
         1},
    };
    for (const Blocked& c : cases) {
        const solver::Solution s = solver::Solve(Board(c.rows));
        ASSERT_FALSE(s.reachable) << c.what;
        std::vector<std::string> texts;
        for (const solver::Blocker& b : s.blockers)
            texts.push_back(b.text);
        EXPECT_EQ(texts, c.blockers) << c.what;
        ASSERT_FALSE(s.blockers.empty()) << c.what;
        EXPECT_EQ(s.blockers[0].x, c.x) << c.what;
        EXPECT_EQ(s.blockers[0].y, c.y) << c.what;
    }
    // A reachable switch opens its gate: nothing to explain, the level is won.
    EXPECT_TRUE(solver::Solve(Board({"#######", "#S.G.E#", "#K#####"})).Won());
}

TEST(Solver, FindsPlacesThatNoLongerLeadToAnExit) {
    // The belt throws the player into a pocket it will not let them leave.
    const auto trap = solver::Solve(Board({"E.S>."}));
    EXPECT_TRUE(trap.Won());
    EXPECT_GT(trap.trapStates, 0);
    EXPECT_EQ(trap.trapX, 4);
    EXPECT_EQ(solver::Solve(Board({"E.S.."})).trapStates, 0);
}

TEST(Solver, StartsOnTheLastStartGateInReadingOrder) {
    // Reading order is column by column: the gate at x = 3 is read after the one at x = 1.
    const auto s = solver::Solve(Board({"ES.S"}));
    EXPECT_EQ(s.startX, 3);
    EXPECT_EQ(s.route.size(), 4u);
}

TEST(Solver, GivesTheCellOfEveryTickOfTheRoute) {
    // Through the teleporter: the cells jump from one pad to the other.
    const auto s = solver::Solve(Board({"SA#AE"}));
    ASSERT_TRUE(s.Won());
    ASSERT_EQ(s.routeCells.size(), s.route.size());
    EXPECT_EQ(s.routeCells, (std::vector<int>{1, 4, 4}));
}

TEST(Solver, ACancelledSearchSaysSoAndClaimsNothing) {
    const std::atomic<bool> cancel{true};
    const auto s = solver::Solve(Board({"S..E"}), {.cancel = &cancel});
    EXPECT_TRUE(s.cancelled);
    EXPECT_FALSE(s.reachable);
    EXPECT_TRUE(s.route.empty());
    const std::atomic<bool> goOn{false};
    EXPECT_TRUE(solver::Solve(Board({"S..E"}), {.cancel = &goOn}).Won());
}

// A level whose key switches multiply the states past the memory bound says so at once,
// instead of taking gigabytes: 12 key and gate pairs make 2^12 boards of states.
TEST(Solver, ASearchPastItsMemoryBoundIsTooLargeAndClaimsNothing) {
    levelfile::Level keys = Board({"S..E"});
    for (int k = 1; k <= 12; ++k) {
        keys.floor[static_cast<size_t>(levelfile::CellIndex(k, 5))] = 61;
        keys.value[static_cast<size_t>(levelfile::CellIndex(k, 5))] = static_cast<uint8_t>(k);
        keys.floor[static_cast<size_t>(levelfile::CellIndex(k, 7))] = 60;
        keys.value[static_cast<size_t>(levelfile::CellIndex(k, 7))] = static_cast<uint8_t>(k);
    }
    for (const auto& [what, s] :
         {std::pair{"12 keys", solver::Solve(keys)},
          std::pair{"a small bound", solver::Solve(Board({"S..E"}), {.maxBytes = 16 << 10})}}) {
        EXPECT_TRUE(s.tooLarge) << what;
        EXPECT_FALSE(s.reachable) << what;
        EXPECT_EQ(s.reason.rfind("search too large", 0), 0u) << what << ": " << s.reason;
    }
    EXPECT_TRUE(solver::Solve(Board({"S..E"})).Won());
}

TEST(Solver, WritesRoutesAsRunsOfPresses) {
    solver::Input right;
    right.arrows.right = true;
    solver::Input space;
    space.space = true;
    solver::Input diag;
    diag.arrows.down = diag.arrows.right = true;
    EXPECT_EQ(solver::FormatRoute({right, right, right, diag, space}),
              "Right x3, Down+Right, Space");
    EXPECT_EQ(solver::InputName({}), "wait");
}

// ---- every fruit, then an exit ----------------------------------------------------------

struct FruitCase {
    const char* what;
    std::vector<std::string> rows;
    int points;
    int ticks;  // the best route's length
};

void PrintTo(const FruitCase& c, std::ostream* os) {
    *os << c.what;
}

class AllFruitCases : public testing::TestWithParam<FruitCase> {};

TEST_P(AllFruitCases, CollectsEveryFruitThenTakesAnExit) {
    const FruitCase& c = GetParam();
    const solver::FruitRoute r = solver::SolveAllFruit(Board(c.rows));
    ASSERT_TRUE(r.found) << r.reason;
    EXPECT_TRUE(r.inTime);
    EXPECT_EQ(r.points, c.points);
    EXPECT_EQ(static_cast<int>(r.route.size()), c.ticks) << solver::FormatRoute(r.route);
    EXPECT_TRUE(r.route.back().space);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, AllFruitCases,
    testing::Values(
        // No fruit: the shortest route to an exit.
        FruitCase{"no fruit", {"S..E"}, 0, 4},
        // The nearer exit first would leave the fruit behind: back for it, then on.
        FruitCase{"fruit behind the start", {"1..S..5E"}, 6, 11},
        // The fruit behind a gate: the switch first (Space and the first step share a tick).
        FruitCase{"fruit behind a gate", {"1G.S.K.E"}, 1, 15},
        // The fruit is collected from the belt without stopping: walking into it counts.
        FruitCase{"fruit beside a belt", {"S>>.E", "##1##"}, 1, 5},
        // Many fruit in a row (the heuristic search): one straight walk, nothing doubled back.
        FruitCase{"a row of fruit", {"S111111111111E"}, 12, 14},
        // Teleporters as the exit search treats them: the pad is the way to the fruit room.
        FruitCase{"fruit past a pad", {"SA#A1.E"}, 1, 5}),
    [](const testing::TestParamInfo<FruitCase>& param) {
        std::string n = param.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(AllFruit, SaysWhyTheFruitCannotAllBeHad) {
    const auto sealed = solver::SolveAllFruit(Board({"S.E#1"}));
    EXPECT_FALSE(sealed.found);
    EXPECT_EQ(sealed.reason, "the fruit at (4,0) cannot be reached");
    // Reached, but the belt beyond it allows no way back to the exit.
    const auto trap = solver::SolveAllFruit(Board({"E.S>.1"}));
    EXPECT_FALSE(trap.found);
    EXPECT_NE(trap.reason.find("no order"), std::string::npos) << trap.reason;
    // Found, but slower than the clock.
    const auto late = solver::SolveAllFruit(Board({"1" + std::string(37, '.') + "SE"}, 2));
    EXPECT_TRUE(late.found);
    EXPECT_FALSE(late.inTime);
    EXPECT_NE(late.reason.find("clock"), std::string::npos) << late.reason;
    EXPECT_EQ(solver::SolveAllFruit(Board({"..E"})).reason, "the level has no start gate");
}

}  // namespace
