// The rules over the game state: the one input tick (rules/input_tick.h) does the moving;
// this adds the score, the sounds, the log, the next level, the beep and the yields to the
// window.
#include <algorithm>
#include <optional>

#include "game/audio/mod_sound.h"
#include "game/log/mod_log.h"
#include "game/platform/dx7.h"
#include "game/run/level_result.h"
#include "game/run/mod_main.h"
#include "game/run/mod_progress.h"
#include "game/run/replay_run.h"
#include "game/state/game_state.h"
#include "rules/input_tick.h"
#include "rules/rules_core.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/random.h"

namespace ModMain {
namespace {

namespace GS = GameState;

Rules::BoardRef Board() {
    return {GS::Floor.Cells().data(), GS::Value.Cells().data()};
}

Rules::Player Player() {
    return {GS::PlayerX, GS::PlayerY, GS::OnConveyor == rt::kTrue};
}

TickHooks& Hooks() {
    static TickHooks hooks;
    return hooks;
}

int RandomChoice(int count) {
    return rt::RandomBelow(count);
}

// What the game adds while the tick runs. A failure here never stops the tick: the game
// goes on with the next action, as it does after any failed key action.
class GameEvents : public Rules::TickEvents {
  public:
    explicit GameEvents(const Rules::Keys& keys) : keys_(keys) {}
    bool LevelChange(int level, Rules::TickState& state) override {
        // Once an end screen shows the run is over: an exit there would load a level again
        // on every input tick and restart its music each time.
        if (GS::GameOutcome != 0) return true;
        try {
            // The level's result, asked before its run is recorded: a new best beats the
            // record as it stood.
            const ModGFX::ResultCard left = CurrentLevelResult();
            // The level's replay ends with this tick, and its figures are the level's run.
            ReplayRun::TickPlayed(keys_, std::nullopt);
            ModProgress::LevelFinished();
            ModLog::AddToLog("LEVEL CHANGE: the value under the character is: " + rt::Str(level),
                             true, false);
            if (ReplayRun::Watching()) {
                // A replay watched ends at its exit; the next level is not its to show.
                GS::GameRunning = rt::kFalse;
                return false;
            }
            GS::LevelNumber = static_cast<int16_t>(level);
            ModSound::PlaySound(false, 2);
            EndLevel();
            ModProgress::LevelReached();
            changedLevel_ = true;
            ShowLevelResult(left);
        } catch (const std::exception&) {
        }
        // The rest of the tick looks at the new level's start gate, unless the result card
        // shows: then the new level waits under it, and this tick ends here.
        state.player = Player();
        return !ModGFX::ResultCardShown();
    }
    void GateCell(int cell, bool opened) override {
        if (opened) GS::CellDirty.Cells()[static_cast<size_t>(cell)] = rt::kTrue;
        try {
            DoEvents();
        } catch (const std::exception&) {
        }
    }
    void GatesOpened(int) override { dx7::Beep(); }
    // The tick went on in the level it reached.
    bool ChangedLevel() const { return changedLevel_; }

  private:
    Rules::Keys keys_;
    bool changedLevel_ = false;
};

}  // namespace

void SetTickHooks(TickHooks hooks) {
    Hooks() = std::move(hooks);
}

Rules::Keys KeysOfTick(const Rules::Keys& read) {
    return Hooks().keys ? Hooks().keys(read) : read;
}

void InputTick(const Rules::Keys& keys) {
    Rules::TickState state{Board(), Player()};
    GameEvents events(keys);
    static const Rules::Chooser kRandom = RandomChoice;
    const Rules::Chooser& source = Hooks().choose ? Hooks().choose : kRandom;
    // Where a teleport lands is what a replay keeps (and, watched, gives back).
    std::optional<int> landed;
    const Rules::Chooser choose = [&](int count) {
        const std::vector<int> targets =
            Rules::TeleportTargets(state.board, state.board.Floor(state.player.x, state.player.y));
        int index = -1;
        if (const std::optional<int> cell = ReplayRun::WatchedLanding()) {
            const auto it = std::find(targets.begin(), targets.end(), *cell);
            if (it != targets.end()) index = static_cast<int>(it - targets.begin());
        }
        if (index < 0 || index >= count) index = source(count);
        landed = targets[static_cast<size_t>(index)];
        return index;
    };
    const Rules::TickResult r = Rules::InputTick(state, keys, choose, &events);
    if (r.move.points > 0) {
        GS::Points += r.move.points;
        ModSound::PlaySound(false, 3);
    }
    if (state.player.x != GS::PlayerX || state.player.y != GS::PlayerY)
        GS::SetPlayerCell(static_cast<int16_t>(state.player.x),
                          static_cast<int16_t>(state.player.y));
    GS::OnConveyor = rt::Flag(state.player.onConveyor);
    // A tick that went on in the next level is that level's first, without the Space that
    // took the exit. One that ended at the exit (a replay watched, the result card shown)
    // played nothing there.
    Rules::Keys played = keys;
    if (events.ChangedLevel()) played.space = false;
    if (!r.endedAtExit) ReplayRun::TickPlayed(played, landed);
    // A player off the grid is an error for the main loop, as the conveyor's look under
    // them always was.
    GS::Floor(GS::PlayerX, GS::PlayerY);
}

void AnimateTiles() {
    Rules::Animate(Board(), GS::CellDirty.Cells().data());
}

}  // namespace ModMain
