// The display: taking the screen, reading its capabilities, telling whether it can be drawn
// on, and giving it back at the end of a game run.
#include <QWidget>

#include "game/graphics/gfx_log.h"
#include "game/graphics/gfx_state.h"
#include "game/graphics/mod_gfx.h"
#include "game/state/game_state.h"
#include "game/state/run_services.h"
#include "runtime/format.h"

namespace ModGFX {

using namespace dx7;

// Takes the screen step by step, logging each one. A failure is logged and not passed on, so a
// caller learns of it from DisplayReady, which is set only after the last step; whatever was made
// before the failure stays in place.
void InitDirectDraw() {
    try {
        LogHead("Initializing DirectDraw");
        GameState::DDraw = GameState::GetDX7().DirectDrawCreate("");
        LogMemoryReport(false);
        LogLine("Created: DirectDraw Object was created successfully");

        // Exclusive full-screen control comes first, because DirectDraw grants the mode change and
        // the flipping primary surface below only to a window that holds it.
        GameState::DDraw->SetCooperativeLevel(
            ModMain::GameWindow(), DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX);
        LogLine("Process: Cooperative Level was Set");

        if (QWidget* window = ModMain::GameWindow()) window->show();

        GameState::DDraw->SetDisplayMode(640, 480, 16, 0, 0);
        LogLine("Process: Display Mode set to: 640x480 in 16bit colour");

        DDSURFACEDESC2 desc;
        // The flags tell DirectDraw which fields of the description are filled in; a back buffer
        // count without its flag would be ignored.
        desc.lFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps.lCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.lBackBufferCount = 1;
        PrimarySurf = GameState::DDraw->CreateSurface(desc);
        LogLine("Created: Primary Surface");

        // The back buffer was created along with the primary surface as part of one flipping
        // chain, so it is fetched from there and not created separately.
        DDSCAPS2 caps;
        caps.lCaps = DDSCAPS_BACKBUFFER;
        BackBuffer = PrimarySurf->GetAttachedSurface(caps);
        LogLine("Created: BackBuffer");

        BackBuffer->SetFontTransparency(true);
        BackBuffer->SetForeColor(RGB(25, 25, 25));
        GameState::DisplayReady = rt::kTrue;
    } catch (const rt::RuntimeError& e) {
        LogLine("Error: DirectDraw Could not be intitialized.");
        LogLine("Error: DirectDraw Error: " + ModLog::DDrawError(e.Number()));
    }
}

// Sets GammaSupported, which SetupGamma and SetAmbientGamma test before doing anything. On failure
// the flag keeps its earlier value, and the error is only logged.
void GetDisplayCaps() {
    try {
        LogHead("Getting DirectDraw Capabilities");
        // A run whose display set-up failed has no driver object to ask.
        if (!GameState::DDraw) throw rt::RuntimeError(rt::kObjectNotSet);
        DDCAPS hardware, emulation;
        GameState::DDraw->GetCaps(hardware, emulation);
        // Only the hardware capabilities decide; what the emulation layer reports is not
        // consulted.
        GammaSupported = rt::Flag((hardware.lCaps2 & DDCAPS2_PRIMARYGAMMA) != 0);
        LogLine("Hardware Capabilities");
        if (GammaSupported == rt::kTrue) {
            LogLine("     Can do gamma correction");
            LogLine("       Ambient Lighting is possible on this computer");
        } else {
            LogLine("     Cant do gamma correction");
            LogLine("      WARNING: Ambient lighting is not possible on this computer");
        }
    } catch (const rt::RuntimeError& e) {
        LogLine("Error: Getting Hardware Information");
        LogLine("DirectDraw: " + ModLog::DDrawError(e.Number()));
    }
}

// False means that DirectDraw exists but reports some code other than DD_OK. With no DirectDraw
// object at all it throws, so callers must be ready for both.
bool DisplayUsable() {
    if (!GameState::DDraw) throw rt::RuntimeError(rt::kObjectNotSet);
    return GameState::DDraw->TestCooperativeLevel() == DD_OK;
}

// Unlike the set-up, this catches nothing: without a DirectDraw object it throws after the
// surfaces have been released, and the lines about the display mode are not completed.
void ShutDownDisplay() {
    // Comes first so that pending repeat counts are logged before the shut-down headline.
    ReportRepeatedFailures();
    LogHead("DirectDraw Shutdown");
    LogLine("Info: Frame Rate High was " + rt::Format(GameState::FpsHigh, "#.00"));
    LogLine("Info: Frame Rate Average was " + rt::Format(GameState::FpsAverage, "#.00"));
    LogLine("Process: Clearing Surfaces");
    // One memory report before the surfaces are dropped and one after, so the log shows what
    // releasing them gave back.
    LogMemoryReport(true);
    MainSurf.reset();
    LevelSurf.reset();
    BlockSurf.reset();
    SpriteSurf.reset();
    HelpSurf.reset();
    CardSurf.reset();
    LogMemoryReport(true);
    LogLine("Result: Surface CleanUp was successful ");

    LogLine("Process: Restoring Display Mode");
    if (!GameState::DDraw) throw rt::RuntimeError(rt::kObjectNotSet);
    // The mode is restored while the window still has exclusive control, and both calls need the
    // object that is destroyed further down.
    GameState::DDraw->RestoreDisplayMode();
    GameState::DDraw->SetCooperativeLevel(ModMain::GameWindow(), DDSCL_NORMAL);
    ModMain::DoEvents();
    LogLine("Result: Display Mode restored");

    LogLine("Process: Destroying DirectDraw");
    GameState::DDraw.reset();
    LogLine("Result: DirectDraw Successfully Destroyed");
}

}  // namespace ModGFX
