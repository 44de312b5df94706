/*
 * Searches a level breadth first for a shortest route to an exit and turns routes into text. Solve
 * builds a Search, whose Run numbers each player state through StateSpace and keeps, per id, the
 * parent state and the input that led there. The route is read back along those parents, while the
 * recorded edges are walked backwards to count states with no way left to an exit. A memory bound
 * and a cancel flag can end the work early with an otherwise empty result.
 */
#include "solver/solver.h"

#include <algorithm>
#include <array>

#include "solver/blockers.h"
#include "solver/state_space.h"

namespace solver {
namespace {

using Rules::kCells;
using Rules::kHeight;
using Rules::kWidth;

// Holds the tables for one search. It keeps references to the level and the options, so both must
// outlive it; Solve meets this by running it within a single expression.
class Search {
  public:
    Search(const levelfile::Level& level, const SolveOptions& options)
        : level_(level), options_(options), space_(level) {}

    Solution Run() {
        // What every state of the space costs (its parent, its input, its lists for the
        // trap count) is known before anything is allocated for it.
        fixedBytes_ = static_cast<size_t>(space_.IdCount()) * kBytesPerId;
        if (fixedBytes_ > options_.maxBytes) return TooLarge();
        parent_.assign(static_cast<size_t>(space_.IdCount()), -2);
        input_.resize(parent_.size());
        Solution out;
        const int start = space_.StartCell();
        bool anyExit = false;
        for (uint8_t c : space_.Initial().floor)
            anyExit |= Tiles::IsLevelChange(c);
        // Checked before the exit test, so a level lacking both reports the missing start gate.
        if (start < 0) {
            out.reason = "the level has no start gate";
            return out;
        }
        out.startX = start % kWidth;
        out.startY = start / kWidth;
        if (!anyExit) {
            out.reason = "the level has no level-change tile (exit)";
            return out;
        }
        std::vector<int> queue;
        const int first = Id({start, false, 0});
        // Any value other than -2 marks a state as seen, so -1 keeps the start from being queued
        // again and also ends the walk back in RouteTo.
        parent_[static_cast<size_t>(first)] = -1;
        queue.push_back(first);
        // Every reachable state is explored (not only up to the first exit), so that the
        // states from which no exit can be reached any more are found too.
        std::vector<std::pair<int, int>> edges;  // (from, to)
        std::vector<int> exits;
        for (size_t head = 0; head < queue.size(); ++head) {
            if (Cancelled(head)) return Stopped();
            if (head % 4096 == 0 && GrowingBytes(queue, edges, exits) > options_.maxBytes)
                return TooLarge();
            const int id = queue[head];
            const State s = FromId(id);
            const Rules::Board& board = space_.BoardFor(s.keys);
            if (Tiles::IsLevelChange(board.floor[static_cast<size_t>(s.cell)])) {
                // An exit state is still expanded below, because the player may cross the tile
                // without pressing Space; cells that lie beyond an exit are found this way.
                exits.push_back(id);
                // The queue hands out states in order of ticks from the start, so the first exit
                // met is one with the fewest. Later exits only serve the trap count.
                if (!out.reachable) {
                    out.reachable = true;
                    out.exitX = s.cell % kWidth;
                    out.exitY = s.cell / kWidth;
                    out.exitLevel = board.value[static_cast<size_t>(s.cell)];
                    RouteTo(id, out.route, out.routeCells);
                    // Taking the exit costs one more tick with Space, during which the cell stays
                    // the same. For "S..E" that is three steps and Space, 4 entries, and
                    // routeCells keeps the same length as route.
                    out.route.push_back({true, {}});
                    out.routeCells.push_back(s.cell);
                }
            }
            space_.Expand(s, [&](const State& next, const Input& in, int) {
                const int nid = Id(next);
                // Recorded before the seen check: a state may have its only way to an exit through
                // one that was already queued, and without this edge it would be counted as a
                // trap.
                edges.emplace_back(id, nid);
                if (parent_[static_cast<size_t>(nid)] != -2) return;
                parent_[static_cast<size_t>(nid)] = id;
                input_[static_cast<size_t>(nid)] = in;
                queue.push_back(nid);
            });
        }
        out.statesSearched = static_cast<int>(queue.size());
        CountTraps(queue, edges, exits, out);
        if (out.cancelled) return Stopped();
        if (!out.reachable) {
            // Several states can share a cell, differing in used keys or belt carry, so cells are
            // marked once here rather than counting the queue.
            std::array<bool, kCells> seen{};
            for (int id : queue)
                seen[static_cast<size_t>(FromId(id).cell)] = true;
            const auto cells = std::count(seen.begin(), seen.end(), true);
            out.reason = "no exit can be reached from the start gate at (" +
                         std::to_string(out.startX) + "," + std::to_string(out.startY) + "); " +
                         std::to_string(cells) + " cells can be reached";
            if (options_.explain) {
                std::vector<bool> reached(seen.begin(), seen.end());
                std::vector<int> used;
                uint32_t keys = 0;
                for (int id : queue)
                    keys |= FromId(id).keys;
                for (size_t k = 0; k < space_.KeyValues().size(); ++k)
                    if (keys & (1u << k)) used.push_back(space_.KeyValues()[k]);
                out.blockers = ExplainNoExit(level_, reached, used, options_);
            }
            return out;
        }
        const int limit = TimeLimitMs(level_);
        // A route lasting exactly as long as the clock is already too late.
        out.inTime = out.RouteMs() < limit;
        if (!out.inTime)
            out.reason = "the shortest route takes " + std::to_string(out.RouteMs()) +
                         " ms, but the clock gives only " + std::to_string(limit) + " ms";
        return out;
    }

  private:
    // States the player can reach but from which no exit can be reached any more: found by
    // walking the edges backwards from the exits.
    void CountTraps(const std::vector<int>& reached, const std::vector<std::pair<int, int>>& edges,
                    const std::vector<int>& exits, Solution& out) const {
        std::vector<std::vector<int>> into(parent_.size());
        for (const auto& [from, to] : edges)
            into[static_cast<size_t>(to)].push_back(from);
        // Marked when pushed, not when popped, so cycles in the edges end and no state is pushed
        // again.
        std::vector<char> good(parent_.size(), 0);
        std::vector<int> todo = exits;
        for (int e : exits)
            good[static_cast<size_t>(e)] = 1;
        for (size_t n = 0; !todo.empty(); ++n) {
            if (Cancelled(n)) {
                out.cancelled = true;
                return;
            }
            const int id = todo.back();
            todo.pop_back();
            for (int from : into[static_cast<size_t>(id)])
                if (!good[static_cast<size_t>(from)]) {
                    good[static_cast<size_t>(from)] = 1;
                    todo.push_back(from);
                }
        }
        // This follows the order of discovery, so the trap cell given is one nearest the start in
        // ticks. With no exit reached, every state counts and the cell is the start's own.
        for (int id : reached) {
            if (good[static_cast<size_t>(id)]) continue;
            if (out.trapStates++ == 0) {
                out.trapX = FromId(id).cell % kWidth;
                out.trapY = FromId(id).cell / kWidth;
            }
        }
    }

    int Id(const State& s) const { return space_.Id(s); }
    State FromId(int id) const { return space_.FromId(id); }

    void RouteTo(int id, std::vector<Input>& route, std::vector<int>& cells) const {
        // Collects from the goal back to the start, then reverses. The start adds no entry, since
        // no input led to it.
        for (int at = id; parent_[static_cast<size_t>(at)] >= 0;
             at = parent_[static_cast<size_t>(at)]) {
            route.push_back(input_[static_cast<size_t>(at)]);
            cells.push_back(FromId(at).cell);
        }
        std::reverse(route.begin(), route.end());
        std::reverse(cells.begin(), cells.end());
    }

    // Looked at every few thousand steps: often enough to stop within milliseconds, rarely
    // enough to cost nothing.
    bool Cancelled(size_t step) const {
        // Step 0 is checked too, so a flag set beforehand stops the search before it expands
        // anything. Relaxed order is enough because the flag guards no other data.
        return options_.cancel && step % 4096 == 0 &&
               options_.cancel->load(std::memory_order_relaxed);
    }
    // What the search holds besides the fixed cost: the queue, the edges (twice over, once
    // reversed for the trap count), the exits and the boards of the key combinations met.
    size_t GrowingBytes(const std::vector<int>& queue,
                        const std::vector<std::pair<int, int>>& edges,
                        const std::vector<int>& exits) const {
        // Uses capacity, not size, since a vector holds on to all the room it has grown to.
        return fixedBytes_ + queue.capacity() * sizeof(int) +
               edges.capacity() * (sizeof(std::pair<int, int>) + sizeof(int)) +
               exits.capacity() * sizeof(int) + space_.BoardCount() * sizeof(Rules::Board);
    }
    Solution TooLarge() const {
        // Starts from a blank Solution, so a route found before the bound was hit is dropped with
        // the rest.
        Solution out;
        out.tooLarge = true;
        out.reason =
            "search too large (more than " + std::to_string(options_.maxBytes >> 20) + " MB)";
        return out;
    }
    static Solution Stopped() {
        Solution out;
        out.cancelled = true;
        out.reason = "the search was cancelled";
        return out;
    }

    const levelfile::Level& level_;
    const SolveOptions& options_;
    StateSpace space_;
    // One entry each in parent_ and input_, plus the list header and the flag that CountTraps
    // allocates per id. A new table indexed by id must be added here, or the bound checked in Run
    // falls short.
    static constexpr size_t kBytesPerId =
        sizeof(int) + sizeof(Input) + sizeof(std::vector<int>) + sizeof(char);
    size_t fixedBytes_ = 0;
    std::vector<int> parent_;  // -2 unseen, -1 the start, else the state it was reached from
    std::vector<Input> input_;
};

}  // namespace

Solution Solve(const levelfile::Level& level, const SolveOptions& options) {
    return Search(level, options).Run();
}

int TimeLimitMs(const levelfile::Level& level) {
    // For example, 1 minute 30 seconds gives (60 + 30) * 1000 = 90000.
    return (level.timeLimitMinutes * 60 + level.timeLimitSeconds) * 1000;
}

std::string InputName(const Input& in) {
    std::string name;
    auto add = [&](const char* part) {
        if (!name.empty()) name += '+';
        name += part;
    };
    if (in.space) add("Space");
    // Named as the game reads them: Down over Up, Right over Left.
    if (in.arrows.down)
        add("Down");
    else if (in.arrows.up)
        add("Up");
    if (in.arrows.right)
        add("Right");
    else if (in.arrows.left)
        add("Left");
    return name.empty() ? "wait" : name;
}

std::string FormatRoute(const std::vector<Input>& route) {
    std::string out;
    for (size_t i = 0; i < route.size();) {
        size_t j = i;
        // Moves j to the end of the run that starts at i. For three Rights and a Space, j stops at
        // 3 and "Right x3" is written; the next run has length 1 and gets no count.
        while (j < route.size() && route[j] == route[i])
            ++j;
        if (!out.empty()) out += ", ";
        out += InputName(route[i]);
        if (j - i > 1) out += " x" + std::to_string(j - i);
        i = j;
    }
    return out;
}

}  // namespace solver
