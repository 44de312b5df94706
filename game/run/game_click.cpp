// A click on the game window.
#include <string>

#include "game/graphics/mod_gfx.h"
#include "game/log/mod_log.h"
#include "game/run/frmStartup.h"
#include "game/run/mod_main.h"
#include "game/run/mod_progress.h"
#include "game/state/game_state.h"
#include "game/state/level_list.h"
#include "runtime/convert.h"

namespace ModMain {

void GameFormClick() {
    using namespace GameState;
    if (LevelInPlay != rt::kTrue) {
        // The title screen: the first level begins.
        LevelInPlay = rt::kTrue;
        // Play starts here: a broken level list is said once for the run.
        if (const std::string fault = LevelListFault(); !fault.empty())
            ModLog::AddToLog("WARNING: " + fault, true, true);
        // A level chosen from the launcher's list of levels reached, else the password's.
        const frmStartup* launcher = frmStartup::Instance();
        const int chosen = launcher ? launcher->ChosenLevel() : -1;
        LevelNumber = chosen >= 0 ? static_cast<int16_t>(chosen) : LevelForPassword();
        EndLevel();
        ModGFX::SetAmbientGamma(AmbientRed, AmbientGreen, AmbientBlue);
        ModProgress::LevelReached();
    } else if (Paused == rt::kTrue && ModGFX::ResultCardShown()) {
        ResumeGame();  // the result card: the next level goes on
    } else if (GameOutcome != 0) {
        // An end screen: the run ends as after Escape.
        GameRunning = rt::kFalse;
    }
}

}  // namespace ModMain
