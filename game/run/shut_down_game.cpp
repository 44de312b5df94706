// The shut-down sequence of a game run.
#include "game/audio/mod_music.h"
#include "game/audio/mod_sound.h"
#include "game/graphics/mod_gfx.h"
#include "game/platform/dx7.h"
#include "game/run/frmStartup.h"
#include "game/run/game_state.h"
#include "game/run/mod_input.h"
#include "game/run/mod_log.h"
#include "game/run/mod_main.h"
#include "runtime/convert.h"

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
    Skipping([] { ModGFX::ShutDownDisplay(); });
    Skipping([] { ModInput::ShutDownKeyboard(); });
    Skipping([] {
        if (SoundCheckValue() == 1) ModSound::ShutDownSound();
    });
    Skipping([] {
        if (MusicCheckValue() == 1) ModMusic::ShutDownMusic();
    });
    Skipping([] { UnloadGameWindow(); });
    Skipping([] { ModLog::SaveLogFile(); });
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
