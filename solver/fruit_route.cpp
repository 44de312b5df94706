#include "solver/fruit_route.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <map>
#include <numeric>

#include "solver/state_space.h"

namespace solver {
namespace {

using Rules::kCells;
using Rules::kWidth;

// Bounds on what one level may cost: the states kept in the graph (each with its moves),
// the breadth-first searches over it, and the orders weighed.
constexpr int kMaxStates = 1 << 19;
constexpr int kMaxLegSearches = 4000;
constexpr long kMaxEvaluations = 400000;
constexpr int kEveryOrderUpTo = 8;
constexpr int kNever = INT_MAX / 4;

uint8_t Pack(const Input& in) {
    return static_cast<uint8_t>((in.space ? 1 : 0) | (in.arrows.up ? 2 : 0) |
                                (in.arrows.down ? 4 : 0) | (in.arrows.left ? 8 : 0) |
                                (in.arrows.right ? 16 : 0));
}
Input Unpack(uint8_t b) {
    Input in;
    in.space = b & 1;
    in.arrows = {(b & 2) != 0, (b & 4) != 0, (b & 8) != 0, (b & 16) != 0};
    return in;
}

struct Edge {
    int to;
    int16_t fruit;  // the fruit the move walks into, or -1
    uint8_t input;
};

// The states reachable from the start, numbered in the order first reached, with their
// moves; fruit is read off the moves, since it never changes where the player can go.
struct Graph {
    std::vector<int> first;  // moves of state i: edges[first[i] .. first[i + 1])
    std::vector<Edge> edges;
    std::vector<int> cell;
    std::vector<char> onExit;
    int Size() const { return static_cast<int>(cell.size()); }
};

bool BuildGraph(StateSpace& space, const std::vector<int>& fruitAt, Graph& g, std::string& reason) {
    std::vector<int> index(static_cast<size_t>(space.IdCount()), -1);
    std::vector<int> ids;
    auto add = [&](int id) {
        if (index[static_cast<size_t>(id)] >= 0) return index[static_cast<size_t>(id)];
        index[static_cast<size_t>(id)] = static_cast<int>(ids.size());
        ids.push_back(id);
        return index[static_cast<size_t>(id)];
    };
    add(space.Id({space.StartCell(), false, 0}));
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids.size() > static_cast<size_t>(kMaxStates)) {
            reason = "search too large: more than " + std::to_string(kMaxStates) + " states";
            return false;
        }
        const State s = space.FromId(ids[i]);
        g.first.push_back(static_cast<int>(g.edges.size()));
        g.cell.push_back(s.cell);
        g.onExit.push_back(
            Tiles::IsLevelChange(space.BoardFor(s.keys).floor[static_cast<size_t>(s.cell)]));
        space.Expand(s, [&](const State& next, const Input& in, int touched) {
            const int16_t f =
                touched >= 0 ? static_cast<int16_t>(fruitAt[static_cast<size_t>(touched)]) : -1;
            g.edges.push_back({add(space.Id(next)), f, Pack(in)});
        });
    }
    g.first.push_back(static_cast<int>(g.edges.size()));
    return true;
}

// The shortest ways from one state to each fruit and to an exit.
struct Legs {
    std::vector<int> cost;  // ticks until the move into fruit f, kNever when out of reach
    std::vector<int> end;   // the state after that move
    int exitCost = kNever;  // ticks to stand on an exit and press Space
};

class FruitSearch {
  public:
    FruitSearch(const Graph& g, int fruitCount) : g_(g), n_(fruitCount) {
        dist_.assign(static_cast<size_t>(g.Size()), -1);
        parent_.assign(static_cast<size_t>(g.Size()), -1);
    }

    bool OverBudget() const {
        return searches_ >= kMaxLegSearches || evaluations_ >= kMaxEvaluations;
    }

    const Legs& From(int s) {
        auto it = cache_.find(s);
        if (it != cache_.end()) return it->second;
        ++searches_;
        Legs legs;
        legs.cost.assign(static_cast<size_t>(n_), kNever);
        legs.end.assign(static_cast<size_t>(n_), -1);
        Bfs(
            s,
            [&](int u, const Edge& e) {
                if (e.fruit >= 0 && legs.cost[static_cast<size_t>(e.fruit)] == kNever) {
                    legs.cost[static_cast<size_t>(e.fruit)] = dist_[static_cast<size_t>(u)] + 1;
                    legs.end[static_cast<size_t>(e.fruit)] = e.to;
                }
                return false;
            },
            [&](int u) {
                if (legs.exitCost == kNever) legs.exitCost = dist_[static_cast<size_t>(u)] + 1;
            });
        return cache_.emplace(s, std::move(legs)).first->second;
    }

    // Ticks for the whole route in this order, kNever when some leg cannot be walked.
    long Evaluate(const std::vector<int>& order) {
        ++evaluations_;
        long total = 0;
        int s = 0;
        for (int f : order) {
            const Legs& l = From(s);
            if (l.cost[static_cast<size_t>(f)] == kNever) return kNever;
            total += l.cost[static_cast<size_t>(f)];
            s = l.end[static_cast<size_t>(f)];
        }
        const int exit = From(s).exitCost;
        return exit == kNever ? kNever : total + exit;
    }

    // Walks from s by a shortest way to the move into fruit f (or, with f = -1, onto an exit
    // and Space), appending the inputs and noting every fruit walked into on the way.
    int Walk(int s, int f, std::vector<Input>& route, std::vector<char>& collected) {
        int goalEdge = -1, goalState = -1;
        Bfs(
            s,
            [&](int, const Edge& e) {
                if (f < 0 || e.fruit != f) return false;
                goalEdge = static_cast<int>(&e - g_.edges.data());
                return true;
            },
            [&](int u) {
                if (f < 0 && goalState < 0) goalState = u;
            },
            f < 0);
        std::vector<int> moves;  // edge indices, last first
        int at;
        if (f >= 0) {
            moves.push_back(goalEdge);
            at = EdgeFrom(goalEdge);
        } else {
            at = goalState;
        }
        for (; at != s; at = EdgeFrom(parent_[static_cast<size_t>(at)]))
            moves.push_back(parent_[static_cast<size_t>(at)]);
        std::reverse(moves.begin(), moves.end());
        int end = s;
        for (int m : moves) {
            const Edge& e = g_.edges[static_cast<size_t>(m)];
            route.push_back(Unpack(e.input));
            if (e.fruit >= 0) collected[static_cast<size_t>(e.fruit)] = 1;
            end = e.to;
        }
        if (f < 0) route.push_back({true, {}});
        return end;
    }

  private:
    int EdgeFrom(int edge) const {
        // The state whose moves hold this edge.
        const auto it = std::upper_bound(g_.first.begin(), g_.first.end(), edge);
        return static_cast<int>(it - g_.first.begin()) - 1;
    }

    // Breadth-first over the graph from s: onMove(u, edge) for every move out of a reached
    // state (true stops the search), onExit(u) for every reached state on an exit (a search
    // for an exit stops at the first).
    template <typename OnMove, typename OnExit>
    void Bfs(int s, OnMove&& onMove, OnExit&& onExit, bool stopAtExit = false) {
        for (int u : touched_)
            dist_[static_cast<size_t>(u)] = -1;
        touched_.clear();
        std::deque<int> queue{s};
        dist_[static_cast<size_t>(s)] = 0;
        touched_.push_back(s);
        while (!queue.empty()) {
            const int u = queue.front();
            queue.pop_front();
            if (g_.onExit[static_cast<size_t>(u)]) {
                onExit(u);
                if (stopAtExit) return;
            }
            for (int k = g_.first[static_cast<size_t>(u)]; k < g_.first[static_cast<size_t>(u) + 1];
                 ++k) {
                const Edge& e = g_.edges[static_cast<size_t>(k)];
                if (onMove(u, e)) return;
                if (dist_[static_cast<size_t>(e.to)] >= 0) continue;
                dist_[static_cast<size_t>(e.to)] = dist_[static_cast<size_t>(u)] + 1;
                parent_[static_cast<size_t>(e.to)] = k;
                touched_.push_back(e.to);
                queue.push_back(e.to);
            }
        }
    }

    const Graph& g_;
    int n_;
    std::vector<int> dist_, parent_, touched_;
    std::map<int, Legs> cache_;
    int searches_ = 0;
    long evaluations_ = 0;
};

// Every order, cutting off any that is already longer than the best found.
void EveryOrder(FruitSearch& search, std::vector<int>& order, size_t placed, int s, long sofar,
                std::vector<char>& used, long& best, std::vector<int>& bestOrder) {
    const int n = static_cast<int>(order.size());
    if (placed == order.size()) {
        const int exit = search.From(s).exitCost;
        if (exit != kNever && sofar + exit < best) {
            best = sofar + exit;
            bestOrder = order;
        }
        return;
    }
    for (int f = 0; f < n; ++f) {
        if (used[static_cast<size_t>(f)]) continue;
        const Legs& l = search.From(s);
        const int c = l.cost[static_cast<size_t>(f)];
        if (c == kNever || sofar + c >= best) continue;
        const int end = l.end[static_cast<size_t>(f)];
        used[static_cast<size_t>(f)] = 1;
        order[placed] = f;
        EveryOrder(search, order, placed + 1, end, sofar + c, used, best, bestOrder);
        used[static_cast<size_t>(f)] = 0;
    }
}

std::vector<int> NearestFirst(FruitSearch& search, int n) {
    std::vector<int> order;
    std::vector<char> used(static_cast<size_t>(n), 0);
    int s = 0;
    for (int k = 0; k < n; ++k) {
        const Legs& l = search.From(s);
        int pick = -1;
        for (int f = 0; f < n; ++f)
            if (!used[static_cast<size_t>(f)] && l.cost[static_cast<size_t>(f)] != kNever &&
                (pick < 0 || l.cost[static_cast<size_t>(f)] < l.cost[static_cast<size_t>(pick)]))
                pick = f;
        if (pick < 0) break;
        used[static_cast<size_t>(pick)] = 1;
        order.push_back(pick);
        s = l.end[static_cast<size_t>(pick)];
    }
    return order;
}

// Moves (a stretch of one to three fruit to another place) and reversals (2-opt), kept
// while they shorten the route, until none does or the work bound is reached.
void Improve(FruitSearch& search, std::vector<int>& order) {
    long best = search.Evaluate(order);
    const size_t n = order.size();
    for (bool better = true; better && !search.OverBudget();) {
        better = false;
        for (size_t i = 0; i + 1 < n && !search.OverBudget(); ++i)
            for (size_t j = i + 1; j < n && !search.OverBudget(); ++j) {
                std::vector<int> t = order;
                std::reverse(t.begin() + static_cast<long>(i),
                             t.begin() + static_cast<long>(j) + 1);
                const long c = search.Evaluate(t);
                if (c < best) best = c, order = t, better = true;
            }
        for (size_t len = 1; len <= 3; ++len)
            for (size_t i = 0; i + len <= n && !search.OverBudget(); ++i)
                for (size_t to = 0; to + len <= n && !search.OverBudget(); ++to) {
                    if (to == i) continue;
                    std::vector<int> t = order;
                    std::vector<int> piece(t.begin() + static_cast<long>(i),
                                           t.begin() + static_cast<long>(i + len));
                    t.erase(t.begin() + static_cast<long>(i),
                            t.begin() + static_cast<long>(i + len));
                    t.insert(t.begin() + static_cast<long>(to), piece.begin(), piece.end());
                    const long c = search.Evaluate(t);
                    if (c < best) best = c, order = t, better = true;
                }
    }
}

std::string At(int cell) {
    return "(" + std::to_string(cell % kWidth) + "," + std::to_string(cell / kWidth) + ")";
}

}  // namespace

int FruitPointsOf(const levelfile::Level& level) {
    int points = 0;
    for (uint8_t c : level.floor)
        points += Tiles::FruitPoints(c);
    return points;
}

FruitRoute SolveAllFruit(const levelfile::Level& level) {
    FruitRoute out;
    StateSpace space(level);
    if (space.StartCell() < 0) {
        out.reason = "the level has no start gate";
        return out;
    }
    std::vector<int> fruitAt(kCells, -1), fruitCell;
    for (int x = 0; x < Rules::kWidth; ++x)
        for (int y = 0; y < Rules::kHeight; ++y)
            if (Tiles::FruitPoints(space.Initial().Floor(x, y)) > 0) {
                fruitAt[static_cast<size_t>(Rules::Index(x, y))] =
                    static_cast<int>(fruitCell.size());
                fruitCell.push_back(Rules::Index(x, y));
            }
    const int n = static_cast<int>(fruitCell.size());
    out.fruit = n;
    Graph g;
    if (!BuildGraph(space, fruitAt, g, out.reason)) return out;
    FruitSearch search(g, n);
    for (int f = 0; f < n; ++f)
        if (search.From(0).cost[static_cast<size_t>(f)] == kNever) {
            out.reason =
                "the fruit at " + At(fruitCell[static_cast<size_t>(f)]) + " cannot be reached";
            return out;
        }
    std::vector<int> order;
    if (n <= kEveryOrderUpTo) {
        std::vector<int> scratch(static_cast<size_t>(n));
        std::vector<char> used(static_cast<size_t>(n), 0);
        long best = kNever;
        EveryOrder(search, scratch, 0, 0, 0, used, best, order);
        out.everyOrder = true;
        if (best == kNever) order.clear();
    } else {
        order = NearestFirst(search, n);
        Improve(search, order);
    }
    if (static_cast<int>(order.size()) != n || search.Evaluate(order) == kNever) {
        out.reason = "no order of the fruit leaves a way to an exit";
        return out;
    }
    // Walk it, passing over fruit already collected on the way to another.
    std::vector<char> collected(static_cast<size_t>(n), 0);
    int s = 0;
    for (int f : order)
        if (!collected[static_cast<size_t>(f)]) s = search.Walk(s, f, out.route, collected);
    const int exit = search.Walk(s, -1, out.route, collected);
    for (int f = 0; f < n; ++f)
        if (collected[static_cast<size_t>(f)])
            out.points += Tiles::FruitPoints(
                space.Initial().floor[static_cast<size_t>(fruitCell[static_cast<size_t>(f)])]);
    const int exitCell = g.cell[static_cast<size_t>(exit)];
    out.exitX = exitCell % kWidth;
    out.exitY = exitCell / kWidth;
    out.exitLevel = level.value[static_cast<size_t>(exitCell)];
    out.found = out.points == FruitPointsOf(level);
    if (!out.found) {
        out.reason = "the route missed some fruit";
        return out;
    }
    const int limit = TimeLimitMs(level);
    out.inTime = out.RouteMs() < limit;
    if (!out.inTime)
        out.reason = "the route takes " + std::to_string(out.RouteMs()) +
                     " ms, but the clock gives only " + std::to_string(limit) + " ms";
    return out;
}

}  // namespace solver
