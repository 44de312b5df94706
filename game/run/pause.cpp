// Pausing a level in play and resuming it.
#include "game/audio/mod_music.h"
#include "game/graphics/mod_gfx.h"
#include "game/run/mod_main.h"
#include "game/state/game_state.h"
#include "runtime/convert.h"

namespace ModMain {
namespace {

bool LevelBeingPlayed() {
    using namespace GameState;
    return GameRunning == rt::kTrue && LevelInPlay == rt::kTrue && GameOutcome == 0;
}

// Stamps are compared modulo 2^32 (loop_timing.h), so they move on the same way.
void MoveOn(int32_t& stamp, uint32_t ms) {
    stamp = static_cast<int32_t>(static_cast<uint32_t>(stamp) + ms);
}

}  // namespace

void PauseGame(bool withHelp) {
    using namespace GameState;
    if (!LevelBeingPlayed()) return;
    if (Paused != rt::kTrue) {
        Paused = rt::kTrue;
        PausedAt = GetDX7().TickCount();
        ModMusic::PauseMusic(true);
    }
    if (withHelp) {
        ShowHelp = rt::kTrue;
        ModGFX::SetHelpPage(0);
    }
}

void ResumeGame() {
    using namespace GameState;
    if (Paused != rt::kTrue) return;
    const uint32_t paused =
        static_cast<uint32_t>(GetDX7().TickCount()) - static_cast<uint32_t>(PausedAt);
    // Every job and display request takes up where it stood: the second under way on the
    // clock, the 4 seconds of an info window.
    for (int32_t* stamp :
         {&LoopTimers.LastAnimationTick, &LoopTimers.LastInputTick, &LoopTimers.LastClockTick,
          &LoopTimers.LastAmbientTick, &LoopTimers.LastMusicCheckTick, &InfoShownAt, &TimerShownAt,
          &FpsShownAt}) {
        MoveOn(*stamp, paused);
    }
    Paused = ShowHelp = rt::kFalse;
    ModGFX::HideResultCard();
    ModMusic::PauseMusic(false);
}

}  // namespace ModMain
