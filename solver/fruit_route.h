#pragma once
// A route that collects every fruit of a level and then takes an exit: the witness that the
// level's full points can be had, and how long they take against the clock.
#include <string>
#include <vector>

#include "levelfile/level.h"
#include "solver/solver.h"

namespace solver {

struct FruitRoute {
    bool found = false;        // a route collects every fruit and then takes an exit
    bool inTime = false;       // ... before the clock runs out
    std::string reason;        // why no such route was found, or why it is too slow
    std::vector<Input> route;  // one entry per input tick; the last is Space on the exit
    int points = 0;            // the points the route collects: all the level's fruit
    int fruit = 0;             // fruit cells on the level
    bool everyOrder = false;   // every order of the fruit was weighed (few fruit)
    int exitX = -1, exitY = -1, exitLevel = -1;

    int RouteMs() const { return static_cast<int>(route.size()) * kInputTickMs; }
    bool Fits() const { return found && inTime; }
};

// Looks for an order of the fruit and a shortest way from each fruit to the next, and then
// to an exit, with the game's rules (teleporters as Solve treats them). Up to eight fruit,
// every order is weighed; beyond that nearest-first, improved by moving and reversing
// stretches of the order, so the route is a good witness rather than the proven shortest.
// Memory and work are bounded: a level past the bounds is reported as too large to search.
FruitRoute SolveAllFruit(const levelfile::Level& level);

// What all the level's fruit is worth.
int FruitPointsOf(const levelfile::Level& level);

}  // namespace solver
