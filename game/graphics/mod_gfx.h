#pragma once
// Graphics: the display and its surfaces, the level frame, heads-up windows, screens, gamma.
#include <cstdint>
#include <string>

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
// The refreshes since the last flip that the loop left the picture as it was, each counted as
// a frame drawn: the frame rate is the rate of frames shown, redrawn or not.
void CountUnchangedFrames();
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

// The help box's pages: 0 the keys, 1 the tiles of the level's set.
void SetHelpPage(int page);
int HelpPage();

// The result of a level just finished, shown over the next level while it waits paused.
struct ResultCard {
    int16_t level = 0;
    std::string name;
    int32_t points = 0;  // got in the level
    int32_t total = 0;   // all its fruit is worth
    int16_t minutesLeft = 0, secondsLeft = 0;
    bool newBest = false;
    bool bestsKept = true;  // false in a run that keeps no records (a play-test, a replay)
};
void ShowResultCard(const ResultCard& card);
void HideResultCard();
bool ResultCardShown();
const ResultCard* CurrentResultCard();  // null when none shows
// The card's lines, as drawn.
std::string ResultCardLine(const ResultCard& card, int line);
constexpr int kResultCardLines = 5;

// Ambient lighting through gamma.
void SetupGamma();
void SetAmbientGamma(int16_t red, int16_t green, int16_t blue);

}  // namespace ModGFX
