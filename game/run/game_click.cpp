// A click on the game window.
#include "game/graphics/mod_gfx.h"
#include "game/run/mod_main.h"
#include "game/state/game_state.h"
#include "runtime/convert.h"

namespace ModMain {

void GameFormClick() {
    using namespace GameState;
    if (LevelInPlay != rt::kTrue) {
        // The title screen: the first level begins.
        LevelInPlay = rt::kTrue;
        LevelNumber = LevelForPassword();
        EndLevel();
        ModGFX::SetAmbientGamma(AmbientRed, AmbientGreen, AmbientBlue);
    } else if (Paused == rt::kTrue && ModGFX::ResultCardShown()) {
        ResumeGame();  // the result card: the next level goes on
    } else if (GameOutcome != 0) {
        // An end screen: the run ends as after Escape.
        GameRunning = rt::kFalse;
    }
}

}  // namespace ModMain
