#pragma once
// What the Level Check window reports about a level: the problems a designer would meet
// only when playing it, and the solver's verdict in a designer's words.
#include <atomic>
#include <string>
#include <vector>

#include "levelfile/level.h"
#include "solver/solver.h"

namespace LevelCheck {

// No start gate or more than one, no exit, exits to levels that have no file, teleporters without a
// partner, a graphics set that is not a 96 x 1104 picture, a time limit of 0:00. Reads the levels
// and graphics folders (the game's, beside the editor); quick enough for the window's thread.
std::vector<std::string> FindProblems(const levelfile::Level& level);

// A problem with the cell it is about (-1, -1 when it is about the whole level).
struct Problem {
    std::string text;
    int x = -1, y = -1;
    bool operator==(const Problem&) const = default;
};
// FindProblems with their cells.
std::vector<Problem> FindCellProblems(const levelfile::Level& level);
// What the solver found wrong: what keeps every exit out of reach (as zvlevel solve says it),
// or a clock that runs out before the shortest route ends.
std::vector<Problem> SolverProblems(const solver::Solution& solution,
                                    const levelfile::Level& level);

// "Winnable in 12.3 s of 0:30 (184 input ticks)", or why not.
std::string Verdict(const solver::Solution& solution, const levelfile::Level& level);
// A warning for places from which no exit can be reached any more; empty when there are none.
std::string TrapWarning(const solver::Solution& solution);

// "m:ss", as the game's clock shows a time limit.
std::string ClockText(int ms);

}  // namespace LevelCheck
