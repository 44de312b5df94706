// The count-down clock and the ambient decay, one step each.
#include "game/audio/mod_sound.h"
#include "game/graphics/mod_gfx.h"
#include "game/run/mod_main.h"
#include "game/state/game_state.h"
#include "runtime/convert.h"

namespace ModMain {

void CountDownStep() {
    using namespace GameState;
    --TimeLeftSeconds;
    if (TimeLeftSeconds < 0) {
        --TimeLeftMinutes;
        TimeLeftSeconds = 59;
    }
    if (TimeLeftMinutes == 0 && TimeLeftSeconds <= 20) {
        // The last 21 seconds, 0:20 down to 0:00: a warning and the timer window.
        ModSound::PlaySound(false, 1);
        TimerShownAt = GetDX7().TickCount();
        ShowTimer = rt::kTrue;
    }
    if (TimeLeftMinutes < 0) {
        TimeLeftMinutes = 0;
        TimeLeftSeconds = 0;
        // A level that could not be loaded keeps its screen: the clock ran on the old level.
        if (GameOutcome != 4) GameOutcome = 2;
    }
}

void AmbientDecayStep() {
    using namespace GameState;
    // Decay stops at -79: a value is lowered only while it is -78 or more.
    for (int16_t* value : {&AmbientRed, &AmbientGreen, &AmbientBlue})
        if (*value >= -78) --*value;
    ModGFX::SetAmbientGamma(AmbientRed, AmbientGreen, AmbientBlue);
}

}  // namespace ModMain
