#pragma once
// One input tick: what the keys held during one read of the keyboard do to a level, in the
// game's order: the Space actions, then the arrows, then the conveyor. The game's main loop,
// the level solver and the tests all play a level through this one function; what each of
// them adds (sounds, log lines, loading the next level, window events) hangs on TickEvents.
//
// The tick is fully determined by the level's state, the keys and what the chooser answers,
// so a run is replayed exactly from the keys of every tick and the chooser's answers
// (RecordingChooser writes them down, ReplayChooser gives them back).
#include <functional>
#include <vector>

#include "rules/rules_core.h"

namespace Rules {

// The keys one input tick reads.
struct Keys {
    bool space = false;
    Arrows arrows;
    bool operator==(const Keys&) const = default;
};

// The level as a tick sees it: the board (held elsewhere) and the player.
struct TickState {
    BoardRef board;
    Player player;
};

// The random part of a tick: a teleporter sends the player to one of `count` cells (its
// code's cells in TeleportTargets' order, the player's own included; count >= 1). The
// chooser answers the index of the one taken, 0 .. count - 1.
using Chooser = std::function<int(int count)>;

// What the rules tell the caller as the tick goes. Every call has a default.
class TickEvents {
  public:
    virtual ~TickEvents() = default;
    // Space on an exit (a level-change tile) whose value is `level`. Return true to go on
    // with the rest of the tick, on whatever board and player `state` then holds (the game
    // loads the next level and puts its start gate into state.player); false ends the tick
    // here, as for a search that stops at an exit.
    virtual bool LevelChange(int level, TickState& state) {
        (void)level, (void)state;
        return false;
    }
    // The gate scan of a key switch, after each of the 1200 cells in column order.
    virtual void GateCell(int cell, bool opened) { (void)cell, (void)opened; }
    // After the scan, when it opened at least one gate.
    virtual void GatesOpened(int count) { (void)count; }
};

// What one tick did.
struct TickResult {
    int exitLevel = -1;        // Space stood on an exit to this level (-1: it did not)
    bool endedAtExit = false;  // ... and the tick ended there
    int teleportChoices = 0;   // the last teleport chose among this many cells (0: none)
    int switchKey = -1;        // Space pressed a key switch of this key (-1: it did not)
    int gatesOpened = 0;
    int touched = -1;      // the cell the arrows walked, or tried to walk, into (-1: none)
    MoveOutcome move;      // what walking into it did (points: fruit collected)
    bool carried = false;  // the conveyor moved the player
    // Space did something: a tick without it would differ from this one.
    bool SpaceActed() const { return exitLevel >= 0 || teleportChoices > 0 || switchKey >= 0; }
};

// Applies one input tick to `state`. Space (when held) looks at the cell under the player,
// each test after the ones before it: an exit, the four teleporter kinds in code order, a
// key switch (opening its gates on the board). Then the arrows walk (Rules::TryMove), then
// the conveyor under the player moves them (Rules::ApplyConveyor). A player off the grid
// finds nothing to act on under them.
TickResult InputTick(TickState& state, const Keys& keys, const Chooser& choose,
                     TickEvents* events = nullptr);

namespace detail {
// The Space actions of a tick; false when the tick ends there.
bool SpaceActions(TickState& state, const Chooser& choose, TickEvents* events, TickResult& out);
}  // namespace detail

// Defined here so that a search, which runs it millions of times, has it inlined.
inline TickResult InputTick(TickState& state, const Keys& keys, const Chooser& choose,
                            TickEvents* events) {
    TickResult out;
    if (keys.space && !detail::SpaceActions(state, choose, events, out)) return out;
    const Delta d = ArrowDelta(keys.arrows, state.player.x, state.player.y);
    if (d.requested) {
        const int tx = state.player.x + d.dx, ty = state.player.y + d.dy;
        if (InGrid(tx, ty)) out.touched = Index(tx, ty);
        out.move = TryMove(state.board, state.player, d.dx, d.dy);
    }
    out.carried =
        InGrid(state.player.x, state.player.y) && ApplyConveyor(state.board, state.player);
    return out;
}

// A chooser that asks another and writes every answer down, in order.
class RecordingChooser {
  public:
    explicit RecordingChooser(Chooser source) : source_(std::move(source)) {}
    int operator()(int count) {
        const int c = source_(count);
        answers_.push_back(c);
        return c;
    }
    const std::vector<int>& Answers() const { return answers_; }
    // This recorder as a tick's chooser (it must outlive the chooser).
    Chooser AsChooser() {
        return [this](int count) { return (*this)(count); };
    }

  private:
    Chooser source_;
    std::vector<int> answers_;
};

// A chooser that gives back recorded answers in order; past their end, or where an answer
// does not fit the count asked about, it answers 0 and notes the mismatch.
class ReplayChooser {
  public:
    explicit ReplayChooser(std::vector<int> answers) : answers_(std::move(answers)) {}
    int operator()(int count) {
        if (next_ >= answers_.size() || answers_[next_] < 0 || answers_[next_] >= count) {
            mismatched_ = true;
            ++next_;
            return 0;
        }
        return answers_[next_++];
    }
    bool Mismatched() const { return mismatched_; }
    bool AllUsed() const { return next_ == answers_.size(); }
    // This replay as a tick's chooser (it must outlive the chooser).
    Chooser AsChooser() {
        return [this](int count) { return (*this)(count); };
    }

  private:
    std::vector<int> answers_;
    size_t next_ = 0;
    bool mismatched_ = false;
};

}  // namespace Rules
