#pragma once
// Graphics: the display and its surfaces, the level frame, heads-up windows, screens, gamma.
#include <cstdint>

namespace ModGFX {

// Display and surfaces.
void InitDirectDraw();
void CreateSurfaces();
void GetDisplayCaps();
void LogMemoryReport(bool shortForm);
void ChangeGraphicsSet();
bool DisplayUsable();
void ShutDownDisplay();

// Scaling: whole-number (the default) or fit, remembered between program runs.
void UseRememberedScaling();
void SwitchScaling();  // F11

// Level picture and frame.
void DrawGameFrame();
void DrawLevel();

// Heads-up display.
void DrawInfoWindow();
void DrawTimerWindow();

// Screens and sequences.
void DrawLoadingScreen();
void PlayIntro();
void DrawCredits();
void DrawTitleFrame();
void DrawCompletedScreen();
void DrawOutOfTimeScreen();
// GameOutcome 4: the level that could not be loaded, the reader's reason and the score.
void DrawLoadFailedScreen();

// Ambient lighting through gamma.
void SetupGamma();
void SetAmbientGamma(int16_t red, int16_t green, int16_t blue);

}  // namespace ModGFX
