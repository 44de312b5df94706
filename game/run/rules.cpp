// The rules over the game state: the one input tick (rules/input_tick.h) does the moving;
// this adds the score, the sounds, the log, the next level, the beep and the yields to the
// window.
#include "game/audio/mod_sound.h"
#include "game/log/mod_log.h"
#include "game/platform/dx7.h"
#include "game/run/level_result.h"
#include "game/run/mod_main.h"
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
    bool LevelChange(int level, Rules::TickState& state) override {
        // Once an end screen shows the run is over: an exit there would load a level again
        // on every input tick and restart its music each time.
        if (GS::GameOutcome != 0) return true;
        try {
            ModLog::AddToLog("LEVEL CHANGE: the value under the character is: " + rt::Str(level),
                             true, false);
            const ModGFX::ResultCard left = CurrentLevelResult();
            GS::LevelNumber = static_cast<int16_t>(level);
            ModSound::PlaySound(false, 2);
            EndLevel();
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
    GameEvents events;
    static const Rules::Chooser kRandom = RandomChoice;
    const Rules::TickResult r =
        Rules::InputTick(state, keys, Hooks().choose ? Hooks().choose : kRandom, &events);
    if (r.move.points > 0) {
        GS::Points += r.move.points;
        ModSound::PlaySound(false, 3);
    }
    if (state.player.x != GS::PlayerX || state.player.y != GS::PlayerY)
        GS::SetPlayerCell(static_cast<int16_t>(state.player.x),
                          static_cast<int16_t>(state.player.y));
    GS::OnConveyor = rt::Flag(state.player.onConveyor);
    // A player off the grid is an error for the main loop, as the conveyor's look under
    // them always was.
    GS::Floor(GS::PlayerX, GS::PlayerY);
}

void AnimateTiles() {
    Rules::Animate(Board(), GS::CellDirty.Cells().data());
}

}  // namespace ModMain
