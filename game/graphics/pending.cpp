// Placeholders for the graphics module until its own files land; each does nothing.
#include "game/graphics/mod_gfx.h"

namespace ModGFX {
void InitDirectDraw() {}
void CreateSurfaces() {}
void GetDisplayCaps() {}
void LogMemoryReport(bool) {}
void ChangeGraphicsSet() {}
bool DisplayUsable() { return false; }
void ShutDownDisplay() {}
void DrawGameFrame() {}
void DrawLevel() {}
void DrawInfoWindow() {}
void DrawTimerWindow() {}
void DrawLoadingScreen() {}
void PlayIntro() {}
void DrawCredits() {}
void DrawTitleFrame() {}
void DrawCompletedScreen() {}
void DrawOutOfTimeScreen() {}
void SetupGamma() {}
void SetAmbientGamma(int16_t, int16_t, int16_t) {}
}  // namespace ModGFX
