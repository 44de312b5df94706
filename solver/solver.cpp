#include "solver/solver.h"

#include <algorithm>
#include <array>
#include <map>

namespace solver {
namespace {

using Rules::kCells;
using Rules::kHeight;
using Rules::kWidth;

// A key switch value becomes one bit of the search state once it has been pressed.
constexpr int kMaxKeys = 12;

struct State {
    int cell = 0;
    bool onConveyor = false;
    uint32_t keys = 0;  // bit k: key keyValues[k] has been used
};

// The nine ways to hold the arrows (pairs that cancel out add nothing new).
constexpr std::array<Rules::Arrows, 9> kArrowChoices = {{
    {false, false, false, false},
    {true, false, false, false},
    {false, true, false, false},
    {false, false, true, false},
    {false, false, false, true},
    {true, false, true, false},
    {true, false, false, true},
    {false, true, true, false},
    {false, true, false, true},
}};

class Search {
  public:
    explicit Search(const levelfile::Level& level) : level_(level) {
        std::copy(level.floor.begin(), level.floor.end(), initial_.floor.begin());
        std::copy(level.value.begin(), level.value.end(), initial_.value.begin());
        // Key values that some switch holds and some gate answers to.
        for (int i = 0; i < kCells; ++i) {
            if (initial_.floor[static_cast<size_t>(i)] != Tiles::kKeySwitch) continue;
            const int v = initial_.value[static_cast<size_t>(i)];
            bool opensSomething = false;
            for (int j = 0; j < kCells; ++j)
                opensSomething |= initial_.floor[static_cast<size_t>(j)] == Tiles::kGate &&
                                  initial_.value[static_cast<size_t>(j)] == v;
            if (opensSomething &&
                std::find(keyValues_.begin(), keyValues_.end(), v) == keyValues_.end() &&
                keyValues_.size() < kMaxKeys)
                keyValues_.push_back(v);
        }
        const size_t masks = size_t{1} << keyValues_.size();
        parent_.assign(masks * 2 * kCells, -2);
        input_.resize(parent_.size());
    }

    Solution Run() {
        Solution out;
        int start = -1;
        for (int x = 0; x < kWidth; ++x)
            for (int y = 0; y < kHeight; ++y)
                if (Tiles::IsStartGate(initial_.Floor(x, y))) start = Rules::Index(x, y);
        bool anyExit = false;
        for (uint8_t c : initial_.floor)
            anyExit |= Tiles::IsLevelChange(c);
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
        parent_[static_cast<size_t>(first)] = -1;
        queue.push_back(first);
        // Every reachable state is explored (not only up to the first exit), so that the
        // states from which no exit can be reached any more are found too.
        std::vector<std::pair<int, int>> edges;  // (from, to)
        std::vector<int> exits;
        for (size_t head = 0; head < queue.size(); ++head) {
            const int id = queue[head];
            const State s = FromId(id);
            const Rules::Board& board = BoardFor(s.keys);
            if (Tiles::IsLevelChange(board.floor[static_cast<size_t>(s.cell)])) {
                exits.push_back(id);
                if (!out.reachable) {
                    out.reachable = true;
                    out.exitX = s.cell % kWidth;
                    out.exitY = s.cell / kWidth;
                    out.exitLevel = board.value[static_cast<size_t>(s.cell)];
                    out.route = RouteTo(id);
                    out.route.push_back({true, {}});
                }
            }
            Expand(s, [&](const State& next, const Input& in) {
                const int nid = Id(next);
                edges.emplace_back(id, nid);
                if (parent_[static_cast<size_t>(nid)] != -2) return;
                parent_[static_cast<size_t>(nid)] = id;
                input_[static_cast<size_t>(nid)] = in;
                queue.push_back(nid);
            });
        }
        out.statesSearched = static_cast<int>(queue.size());
        CountTraps(queue, edges, exits, out);
        if (!out.reachable) {
            std::array<bool, kCells> seen{};
            for (int id : queue)
                seen[static_cast<size_t>(FromId(id).cell)] = true;
            const auto cells = std::count(seen.begin(), seen.end(), true);
            out.reason = "no exit can be reached from the start gate at (" +
                         std::to_string(out.startX) + "," + std::to_string(out.startY) + "); " +
                         std::to_string(cells) + " cells can be reached";
            return out;
        }
        const int limit = TimeLimitMs(level_);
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
        std::vector<char> good(parent_.size(), 0);
        std::vector<int> todo = exits;
        for (int e : exits)
            good[static_cast<size_t>(e)] = 1;
        while (!todo.empty()) {
            const int id = todo.back();
            todo.pop_back();
            for (int from : into[static_cast<size_t>(id)])
                if (!good[static_cast<size_t>(from)]) {
                    good[static_cast<size_t>(from)] = 1;
                    todo.push_back(from);
                }
        }
        for (int id : reached) {
            if (good[static_cast<size_t>(id)]) continue;
            if (out.trapStates++ == 0) {
                out.trapX = FromId(id).cell % kWidth;
                out.trapY = FromId(id).cell / kWidth;
            }
        }
    }

    int Id(const State& s) const {
        return (static_cast<int>(s.keys) * 2 + (s.onConveyor ? 1 : 0)) * kCells + s.cell;
    }
    State FromId(int id) const {
        State s;
        s.cell = id % kCells;
        s.onConveyor = (id / kCells) % 2 == 1;
        s.keys = static_cast<uint32_t>(id / kCells / 2);
        return s;
    }

    // The board with the gates of every used key open (fruit stays: collecting it changes
    // nothing about where the player can go).
    const Rules::Board& BoardFor(uint32_t keys) {
        auto it = boards_.find(keys);
        if (it != boards_.end()) return it->second;
        Rules::Board b = initial_;
        for (size_t k = 0; k < keyValues_.size(); ++k)
            if (keys & (1u << k)) Rules::OpenGates(b, keyValues_[k]);
        return boards_.emplace(keys, b).first->second;
    }

    // Every state one input tick can lead to, in the game's order within a tick: the Space
    // actions, then the arrows, then the conveyor.
    template <typename Visit>
    void Expand(const State& s, Visit&& visit) {
        const Rules::Board& board = BoardFor(s.keys);
        const uint8_t here = board.floor[static_cast<size_t>(s.cell)];
        const bool spaceActs = Tiles::IsTeleporter(here) || here == Tiles::kKeySwitch;
        for (int space = 0; space <= (spaceActs ? 1 : 0); ++space) {
            // After the Space actions: where the player may stand and which keys are used.
            std::vector<State> afterSpace;
            if (!space) {
                afterSpace.push_back(s);
            } else if (Tiles::IsTeleporter(here)) {
                for (int t : Rules::TeleportTargets(board, here)) {
                    // The game draws x from 0..38 and y from 0..28: the last column and row
                    // are never destinations.
                    if (t % kWidth > kWidth - 2 || t / kWidth > kHeight - 2) continue;
                    afterSpace.push_back({t, s.onConveyor, s.keys});
                }
                afterSpace.push_back(s);  // every try missed: the player stays
            } else {
                State k = s;
                const int v = board.value[static_cast<size_t>(s.cell)];
                const auto it = std::find(keyValues_.begin(), keyValues_.end(), v);
                if (it != keyValues_.end()) k.keys |= 1u << (it - keyValues_.begin());
                afterSpace.push_back(k);
            }
            for (const State& a : afterSpace) {
                Rules::Board& b = scratch_;
                b = BoardFor(a.keys);
                for (const Rules::Arrows& arrows : kArrowChoices) {
                    Rules::Player p{a.cell % kWidth, a.cell / kWidth, a.onConveyor};
                    const Rules::Delta d = Rules::ArrowDelta(arrows, p.x, p.y);
                    int touched = -1;
                    uint8_t before = 0;
                    if (d.requested) {
                        const int tx = p.x + d.dx, ty = p.y + d.dy;
                        if (Rules::InGrid(tx, ty)) {
                            touched = Rules::Index(tx, ty);
                            before = b.floor[static_cast<size_t>(touched)];
                        }
                        Rules::TryMove(b, p, d.dx, d.dy);
                    }
                    Rules::ApplyConveyor(b, p);
                    if (touched >= 0) b.floor[static_cast<size_t>(touched)] = before;
                    visit(State{Rules::Index(p.x, p.y), p.onConveyor, a.keys},
                          Input{space == 1, arrows});
                }
            }
        }
    }

    std::vector<Input> RouteTo(int id) const {
        std::vector<Input> route;
        for (int at = id; parent_[static_cast<size_t>(at)] >= 0;
             at = parent_[static_cast<size_t>(at)])
            route.push_back(input_[static_cast<size_t>(at)]);
        std::reverse(route.begin(), route.end());
        return route;
    }

    const levelfile::Level& level_;
    Rules::Board initial_;
    Rules::Board scratch_;
    std::vector<int> keyValues_;
    std::map<uint32_t, Rules::Board> boards_;
    std::vector<int> parent_;  // -2 unseen, -1 the start, else the state it was reached from
    std::vector<Input> input_;
};

}  // namespace

Solution Solve(const levelfile::Level& level) {
    return Search(level).Run();
}

int TimeLimitMs(const levelfile::Level& level) {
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
