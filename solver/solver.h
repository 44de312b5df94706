#pragma once
// The level solver: a breadth-first search over input ticks from the start gate, each played
// through the game's own input tick (rules/input_tick.h), for a shortest route to any exit.
#include <atomic>
#include <string>
#include <vector>

#include "levelfile/level.h"
#include "rules/rules_core.h"

namespace solver {

using Rules::kInputTickMs;

// What the player holds down during one input tick.
struct Input {
    bool space = false;
    Rules::Arrows arrows;
    bool operator==(const Input& o) const {
        return space == o.space && arrows.up == o.arrows.up && arrows.down == o.arrows.down &&
               arrows.left == o.arrows.left && arrows.right == o.arrows.right;
    }
};

// Something that keeps every exit out of reach, in a designer's words, and its cell.
struct Blocker {
    std::string
        text;  // "the gate at (10,4) stays shut: its key switch at (30,20) cannot be reached"
    int x = -1, y = -1;
};

struct Solution {
    bool reachable = false;    // some exit can be reached and taken
    bool inTime = false;       // ... before the clock runs out
    std::string reason;        // why the level cannot be won (empty when it can)
    std::vector<Input> route;  // a shortest winning route, one entry per input tick
    // The player's cell (Rules::Index) after each tick of the route, for drawing it.
    std::vector<int> routeCells;
    bool cancelled = false;  // the search was stopped before it finished: nothing is known
    bool tooLarge = false;   // the search would pass SolveOptions::maxBytes: nothing is known
    int exitX = -1, exitY = -1, exitLevel = -1;
    int startX = -1, startY = -1;
    int statesSearched = 0;
    // Reachable states from which no exit can be reached any more (a player who gets there
    // can only wait for the clock), and the cell of the first one found.
    int trapStates = 0;
    int trapX = -1, trapY = -1;
    // When no exit can be reached: what is in the way (shut gates on the way to an exit, or
    // the exits walls enclose), nearest first.
    std::vector<Blocker> blockers;

    int RouteMs() const { return static_cast<int>(route.size()) * kInputTickMs; }
    bool Won() const { return reachable && inTime; }
};

// How a search runs. New choices go here, each with a default that keeps what Solve did.
struct SolveOptions {
    // Set from another thread to stop the search soon; the result then has `cancelled`.
    const std::atomic<bool>* cancel = nullptr;
    // The memory the search may take; past it the result has `tooLarge` ("search too large").
    size_t maxBytes = size_t{256} << 20;
    // Work out the blockers when no exit can be reached (a second search, with every gate
    // open).
    bool explain = true;
};

// Searches the level. Teleports are treated as the player's choice among the pad's
// partners: holding Space on a pad retries every tick until the wanted one comes up, so
// the route is the best luck allows.
Solution Solve(const levelfile::Level& level, const SolveOptions& options = {});

// "Right x12, Down+Right x3, Space": runs of the same input joined; "wait" is a tick with
// no key held.
std::string FormatRoute(const std::vector<Input>& route);
std::string InputName(const Input& input);

// The level's clock in milliseconds.
int TimeLimitMs(const levelfile::Level& level);

}  // namespace solver
