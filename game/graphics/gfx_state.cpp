/*
 * Holds the state that the graphics functions share: surfaces, gamma ramps, credits and failure
 * records. Display set-up fills the primary surface and back buffer, gamma set-up then reads its
 * ramp from the primary surface, and shut-down asks for the repeat counts gathered meanwhile.
 */
#include "game/graphics/gfx_state.h"

#include <string>

#include "game/graphics/gfx_log.h"

namespace ModGFX {

Surface PrimarySurf, BackBuffer;
uint64_t BackBufferUses = 0;
Surface HelpSurf, CardSurf;
Surface MainSurf, BlockSurf, LevelSurf, SpriteSurf, InfoSurf, TimerSurf, CreditSurf, SoftwareSurf,
    PresentsSurf;
dx7::Font TextFont;
int16_t GammaSupported = 0;
int16_t SurfacesLost = 0;
FpsCounterRecord FpsCounter;
std::array<std::string, kCreditLineCount> CreditLines;
std::array<int32_t, kCreditLineCount> CreditColours{};
int16_t CreditScroll = 0;
int16_t CreditScrollDown = 0;
std::shared_ptr<dx7::DirectDrawGammaControl> GammaControl;
dx7::DDGAMMARAMP SavedRamp;
dx7::DDGAMMARAMP GammaRamp;
bool RepaintWholeLevel = false;
LevelPicture ShownLevel;
EndScreenPicture ShownEndScreen;

RepeatedFailure DrawFailure, GammaFailure;

// Writes a line only if there were repeats, but clears the record either way, so the next failure
// counts as a first one again.
void RepeatedFailure::Report() {
    if (repeats_ > 0) LogLine("(repeated " + std::to_string(repeats_) + " times)");
    logged_ = false;
    repeats_ = 0;
}

void ReportRepeatedFailures() {
    DrawFailure.Report();
    GammaFailure.Report();
}

// These variables outlive a single test, so surfaces and the gamma control are released and
// records go back to their default values.
void ResetForTesting() {
    for (Surface* s :
         {&PrimarySurf, &BackBuffer, &MainSurf, &BlockSurf, &LevelSurf, &SpriteSurf, &InfoSurf,
          &TimerSurf, &CreditSurf, &SoftwareSurf, &PresentsSurf, &HelpSurf, &CardSurf}) {
        s->reset();
    }
    TextFont = {};
    GammaSupported = SurfacesLost = 0;
    FpsCounter = {};
    CreditLines = {};
    CreditColours = {};
    CreditScroll = CreditScrollDown = 0;
    GammaControl.reset();
    SavedRamp = {};
    GammaRamp = {};
    RepaintWholeLevel = false;
    ShownLevel = {};
    ShownEndScreen = {};
    DrawFailure = {};
    GammaFailure = {};
}

}  // namespace ModGFX
