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

#include "levelfile/level.h"
#include "rules/input_tick.h"
#include "rules/rules_core.h"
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
    using Rules::kWidth;
    const Rules::Board& base = BoardFor(s.keys);
    Rules::Board& b = scratch_;
    b = base;
    int choice = 0;
    const Rules::Chooser choose = [&choice](int) { return choice; };
    // Without Space, then with it: a tick with Space that ends on an exit leaves the level
    // (the search counts the exit itself), and one where Space does nothing adds nothing new.
    // A teleporter's every destination is a choice, in the order the tick offers them; the
    // first tick with Space (no arrow) tells how many there are.
    for (int space = 0; space <= 1; ++space) {
        if (space && !Tiles::SpaceActs(base.floor[static_cast<size_t>(s.cell)])) return;
        int choices = 1;
        for (choice = 0; choice < choices; ++choice)
            for (const Rules::Arrows& arrows : detail::kArrowChoices) {
                // One tick of the game's own rules on the scratch board, put back after it.
                Rules::TickState t{b.Ref(), {s.cell % kWidth, s.cell / kWidth, s.onConveyor}};
                const Rules::TickResult r = Rules::InputTick(t, {space == 1, arrows}, choose);
                if (r.move.points > 0)
                    b.floor[static_cast<size_t>(r.touched)] =
                        base.floor[static_cast<size_t>(r.touched)];
                if (space && choice == 0 && &arrows == &detail::kArrowChoices[0]) {
                    if (!r.SpaceActed() || r.endedAtExit) return;
                    choices = std::max(r.teleportChoices, 1);
                }
                State next{Rules::Index(t.player.x, t.player.y), t.player.onConveyor, s.keys};
                if (r.gatesOpened > 0) b = base;
                if (r.switchKey >= 0) {
                    const auto it = std::find(keyValues_.begin(), keyValues_.end(), r.switchKey);
                    if (it != keyValues_.end()) next.keys |= 1u << (it - keyValues_.begin());
                }
                visit(next, Input{space == 1, arrows}, r.touched);
            }
    }
}

}  // namespace solver
