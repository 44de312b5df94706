#pragma once
// What the solver searches over: the player's cell, whether a belt carried them last tick,
// and which key switches have been used; and the states one input tick leads to, stepped
// by the game's own tile rules. Fruit is not part of a state: collecting it changes nothing
// about where the player can go, so a search that counts fruit reads it off the moves.
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "game/run/rules_core.h"
#include "levelfile/level.h"
#include "solver/solver.h"

namespace solver {

struct State {
    int cell = 0;
    bool onConveyor = false;
    uint32_t keys = 0;  // bit k: the key KeyValues()[k] has been used
};

class StateSpace {
  public:
    // A key switch value becomes one bit of the state once it has been pressed.
    static constexpr int kMaxKeys = 12;

    explicit StateSpace(const levelfile::Level& level);

    // Ids run from 0 to IdCount() - 1.
    int IdCount() const {
        return static_cast<int>((size_t{1} << keyValues_.size()) * 2 * Rules::kCells);
    }
    int Id(const State& s) const {
        return (static_cast<int>(s.keys) * 2 + (s.onConveyor ? 1 : 0)) * Rules::kCells + s.cell;
    }
    State FromId(int id) const {
        State s;
        s.cell = id % Rules::kCells;
        s.onConveyor = (id / Rules::kCells) % 2 == 1;
        s.keys = static_cast<uint32_t>(id / Rules::kCells / 2);
        return s;
    }

    // The cell the game starts the player on (the last start gate in column order), or -1.
    int StartCell() const { return start_; }
    const Rules::Board& Initial() const { return initial_; }
    const std::vector<int>& KeyValues() const { return keyValues_; }

    // The board with the gates of every used key open.
    const Rules::Board& BoardFor(uint32_t keys);
    // The boards made so far (one per combination of used keys).
    size_t BoardCount() const { return boards_.size(); }

    // Every state one input tick can lead to, in the game's order within a tick: the Space
    // actions, then the arrows, then the conveyor. visit(next, input, touched) gets the cell
    // the arrows walked into (where fruit would be collected), or -1.
    template <typename Visit>
    void Expand(const State& s, Visit&& visit);

  private:
    Rules::Board initial_;
    Rules::Board scratch_;
    std::vector<int> keyValues_;
    std::map<uint32_t, Rules::Board> boards_;
    int start_ = -1;
};

namespace detail {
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
}  // namespace detail

template <typename Visit>
void StateSpace::Expand(const State& s, Visit&& visit) {
    using Rules::kHeight;
    using Rules::kWidth;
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
                // The game draws x from 0..38 and y from 0..28: the last column and row are
                // never destinations.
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
            for (const Rules::Arrows& arrows : detail::kArrowChoices) {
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
                      Input{space == 1, arrows}, touched);
            }
        }
    }
}

}  // namespace solver
