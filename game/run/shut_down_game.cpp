// The shut-down sequence of a game run.
#include "game/audio/mod_music.h"
#include "game/audio/mod_sound.h"
#include "game/graphics/mod_gfx.h"
#include "game/log/mod_log.h"
#include "game/platform/dx7.h"
#include "game/platform/signal_names.h"
#include "game/platform/terminate_signal.h"
#include "game/run/frmStartup.h"
#include "game/run/mod_input.h"
#include "game/run/mod_main.h"
#include "game/state/game_state.h"
#include "runtime/convert.h"
#include "runtime/error.h"

namespace ModMain {
namespace {
// A failing step is skipped and the next runs, so the launcher always comes back.
template <typename Step>
void Skipping(Step step) {
    try {
        step();
    } catch (...) {
    }
}
}  // namespace

void ShutDownGame() {
    Skipping([] { dx7::ShowCursor(true); });
    Skipping([] { ModLog::AddToLog("Closing program down", true, false); });
    Skipping([] {
        if (const int signal = TerminateSignal())
            ModLog::AddToLog(std::string("Info: The run was ended by ") + SignalName(signal), true,
                             true);
    });
    Skipping([] { ModGFX::ShutDownDisplay(); });
    Skipping([] { ModInput::ShutDownKeyboard(); });
    Skipping([] {
        if (SoundCheckValue() == 1) ModSound::ShutDownSound();
    });
    Skipping([] {
        if (MusicCheckValue() == 1) ModMusic::ShutDownMusic();
    });
    Skipping([] { UnloadGameWindow(); });
    Skipping([] {
        // The file is the only record a player can send in: say when it is missing.
        try {
            ModLog::SaveLogFile();
        } catch (const rt::RuntimeError& e) {
            ModLog::AddToLog("WARNING: Log file could not be saved: " + e.Description(), true,
                             true);
        }
    });
    Skipping([] { ModLog::AddToLog("Shutdown Successful. GoodBye", true, false); });
    Skipping([] {
        GameState::LogCloseAllowed = rt::kTrue;
        ModLog::HideLogWindow();
    });
    Skipping([] {
        if (frmStartup* launcher = frmStartup::Instance()) launcher->EnableAfterRun();
    });
}

}  // namespace ModMain
