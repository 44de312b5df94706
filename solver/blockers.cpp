/*
 * Turns a failed search for an exit into short messages, each tied to a cell. One pass collects
 * the gates, key switches and exits; if some gate's value was never pressed, a copy of the level
 * with those gates cleared is solved. A route found there yields the shut gates it passes. If
 * there is none, or no gate was shut, the unreached exits are reported instead.
 */
#include "solver/blockers.h"

#include <algorithm>
#include <string>

#include "rules/rules_core.h"
#include "rules/tiles.h"

namespace solver {
namespace {

std::string At(int cell) {
    return "(" + std::to_string(cell % Rules::kWidth) + "," + std::to_string(cell / Rules::kWidth) +
           ")";
}

Blocker Make(std::string text, int cell) {
    return {std::move(text), cell % Rules::kWidth, cell / Rules::kWidth};
}

constexpr size_t kMostShown = 4;

}  // namespace

std::vector<Blocker> ExplainNoExit(const levelfile::Level& level, const std::vector<bool>& reached,
                                   const std::vector<int>& usedKeys, const SolveOptions& options) {
    std::vector<Blocker> out;
    // Cells in the game's reading order (column by column), as Rules::Index values.
    std::vector<int> gates, switches, exits;
    for (int x = 0; x < Rules::kWidth; ++x)
        for (int y = 0; y < Rules::kHeight; ++y) {
            const int cell = Rules::Index(x, y);
            const uint8_t code = level.floor[static_cast<size_t>(levelfile::CellIndex(x, y))];
            if (code == Tiles::kGate) gates.push_back(cell);
            if (code == Tiles::kKeySwitch) switches.push_back(cell);
            if (Tiles::IsLevelChange(code)) exits.push_back(cell);
        }
    // The level's arrays are addressed through CellIndex, so a Rules::Index cell is split back
    // into x and y first.
    auto value = [&](int cell) {
        return level.value[static_cast<size_t>(
            levelfile::CellIndex(cell % Rules::kWidth, cell / Rules::kWidth))];
    };
    // Gates and switches are paired by value alone: one pressed switch with value 3 makes every
    // gate with value 3 count as open.
    auto shut = [&](int gate) {
        return std::find(usedKeys.begin(), usedKeys.end(), value(gate)) == usedKeys.end();
    };
    if (std::any_of(gates.begin(), gates.end(), shut)) {
        // Works on a copy, since the caller's level is const; only the floor codes of shut gates
        // change, so value() still holds for them.
        levelfile::Level open = level;
        for (int g : gates)
            if (shut(g))
                open.floor[static_cast<size_t>(
                    levelfile::CellIndex(g % Rules::kWidth, g / Rules::kWidth))] = 0;
        SolveOptions inner = options;
        inner.explain = false;
        const Solution s = Solve(open, inner);
        // An unfinished search proves nothing about walls or gates, so the list stays empty rather
        // than naming a wrong cause.
        if (s.cancelled || s.tooLarge) return out;
        if (s.reachable) {
            // The shut gates the route passes, in the order it meets them.
            for (int cell : s.routeCells) {
                if (std::find(gates.begin(), gates.end(), cell) == gates.end() || !shut(cell))
                    continue;
                // A route may cross the same gate more than once; it is reported only the first
                // time.
                if (std::any_of(out.begin(), out.end(),
                                [&](const Blocker& b) { return Rules::Index(b.x, b.y) == cell; }))
                    continue;
                std::vector<int> keys;
                for (int k : switches)
                    if (value(k) == value(cell)) keys.push_back(k);
                std::string why;
                if (keys.empty()) {
                    why = "no key switch has its value " + std::to_string(value(cell));
                } else {
                    std::string where;
                    // Names at most kMostShown switches, though the wording below goes by the full
                    // count.
                    for (size_t i = 0; i < keys.size() && i < kMostShown; ++i)
                        where += (i ? ", " : "") + At(keys[i]);
                    // Pressed, a switch would have opened the gate: none of them was reached.
                    why = (keys.size() > 1 ? "its key switches at " : "its key switch at ") +
                          where + " cannot be reached";
                }
                out.push_back(Make("the gate at " + At(cell) + " stays shut: " + why, cell));
                if (out.size() == kMostShown) break;
            }
            return out;
        }
    }
    // Not even with every gate open: walls (and belts or teleporters that lead elsewhere)
    // keep the exits apart from the start.
    for (int e : exits) {
        if (reached[static_cast<size_t>(e)]) continue;
        out.push_back(Make("the exit at " + At(e) + " is walled in: no way leads to it", e));
        if (out.size() == kMostShown) break;
    }
    // With 6 exits, none reached, four are listed and the fourth message ends in "(and 2 more
    // exits)".
    if (exits.size() > kMostShown && out.size() == kMostShown)
        out.back().text += " (and " + std::to_string(exits.size() - kMostShown) + " more exits)";
    return out;
}

}  // namespace solver
