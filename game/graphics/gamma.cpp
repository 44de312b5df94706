// Ambient lighting: the whole screen tinted and darkened through the primary surface's gamma
// ramp, always computed from the ramp found at set-up so offsets never accumulate.
#include "game/graphics/gfx_log.h"
#include "game/graphics/gfx_state.h"
#include "game/graphics/mod_gfx.h"
#include "pictures/level_picture.h"
#include "runtime/convert.h"

namespace ModGFX {

namespace {

// Fills one colour's table from another, entry by entry. Source and target are separate, so the
// saved ramp stays as it was read.
void ShiftTable(const std::array<uint16_t, 256>& from, std::array<uint16_t, 256>& to,
                int16_t offset) {
    for (size_t i = 0; i < from.size(); ++i)
        to[i] = pictures::AmbientRampLevel(from[i], offset);
}

}  // namespace

// Needs GetDisplayCaps and InitDirectDraw to have run, for the flag and the primary surface. The
// ramp saved here is the base for each later tint.
void SetupGamma() {
    if (GammaSupported != rt::kTrue) return;
    LogHead("Setting up Gamma controls...");
    try {
        if (!PrimarySurf) throw rt::RuntimeError(rt::kObjectNotSet);
        GammaControl = PrimarySurf->GetDirectDrawGammaControl();
        GammaControl->GetGammaRamp(0, SavedRamp);
        LogLine("Gamma Setup was successful");
    } catch (const rt::RuntimeError& e) {
        LogLine("Gamma Setup was NOT successful");
        LogLine("DirectDraw: " + ModLog::DDrawError(e.Number()));
    }
}

// Each colour has its own offset, applied to the saved ramp: a red offset of 10 passed twice gives
// the same red table both times.
void SetAmbientGamma(int16_t red, int16_t green, int16_t blue) {
    if (GammaSupported != rt::kTrue) return;
    try {
        ShiftTable(SavedRamp.red, GammaRamp.red, red);
        ShiftTable(SavedRamp.green, GammaRamp.green, green);
        ShiftTable(SavedRamp.blue, GammaRamp.blue, blue);
        if (!GammaControl) throw rt::RuntimeError(rt::kObjectNotSet);
        GammaControl->SetGammaRamp(0, GammaRamp);
    } catch (const rt::RuntimeError& e) {
        // The error is written out only when First() allows it, so a failure that keeps recurring
        // does not flood the log; ReportRepeatedFailures gives the count later.
        if (GammaFailure.First()) {
            LogLine("ERROR: Could not set the Gamma values");
            LogLine("DirectDraw: " + ModLog::DDrawError(e.Number()));
        }
    }
}

}  // namespace ModGFX
