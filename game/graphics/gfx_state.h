#pragma once
// The graphics module's own objects: the surfaces every picture is composed from, the one
// text font, the frame-rate counter, the credits and the gamma ramps. Only the graphics
// files and their tests include this header; the rest of the game goes through mod_gfx.h.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/platform/dx7.h"
#include "runtime/convert.h"
#include "runtime/error.h"

namespace ModGFX {

using Surface = std::shared_ptr<dx7::DirectDrawSurface7>;

// The visible primary and the back buffer every frame is drawn in.
extern Surface PrimarySurf, BackBuffer;
// How often a drawer took the back buffer (through Use), so that a drawer can tell whether
// another one drew there since its own last pass.
extern uint64_t BackBufferUses;

// The surface to draw on; one that was never made (or was released) is the run-time
// library's "object not set" error, which the drawer's own error path then handles.
inline dx7::DirectDrawSurface7& Use(const Surface& surface) {
    if (!surface) throw rt::RuntimeError(rt::kObjectNotSet);
    if (&surface == &BackBuffer) ++BackBufferUses;
    return *surface;
}
// The off-screen surfaces, in the order CreateSurfaces makes them.
extern Surface MainSurf, BlockSurf, LevelSurf, SpriteSurf, InfoSurf, TimerSurf, CreditSurf,
    SoftwareSurf, PresentsSurf;
// The help box and the result card, made from the info window's picture when first shown.
extern Surface HelpSurf, CardSurf;
// That picture made to a box of this size in `slot`, made again after a loss; it raises when
// the picture cannot be made, and the caller then draws without the frame.
dx7::DirectDrawSurface7& FramedBox(Surface& slot, int32_t width, int32_t height);

// Over a paused level's frame: "PAUSED" in the middle, the help box, or the result card.
void DrawPauseScreen(dx7::DirectDrawSurface7& back);
void DrawResultCard(dx7::DirectDrawSurface7& back);

// The one font of the game; each text drawer sets face, size and weight before use.
extern dx7::Font TextFont;

extern int16_t GammaSupported;  // flag, from GetDisplayCaps
extern int16_t SurfacesLost;    // flag, for the lost-surface recovery

struct FpsCounterRecord {
    int16_t Frames = 0;    // frames since StartTime, 0..30
    float StartTime = 0;   // timer at the start of the batch of 30; 0 before the first
    float CurrentFps = 0;  // rate of the last completed batch
};
extern FpsCounterRecord FpsCounter;

constexpr int kCreditLineCount = 37;
extern std::array<std::string, kCreditLineCount> CreditLines;
extern std::array<int32_t, kCreditLineCount> CreditColours;
extern int16_t CreditScroll;      // top row of the credits window, -40..248
extern int16_t CreditScrollDown;  // flag: the window moves down the credits

extern std::shared_ptr<dx7::DirectDrawGammaControl> GammaControl;
extern dx7::DDGAMMARAMP SavedRamp;  // the ramp found at set-up; every ramp starts from it
extern dx7::DDGAMMARAMP GammaRamp;  // the ramp last handed to the display

// Set by the lost-surface recovery: the next DrawLevel repaints every cell, because the
// re-created LevelSurf holds nothing yet.
extern bool RepaintWholeLevel;

// What LevelSurf shows: the surfaces it was painted into and from, and each cell's tile code
// and light level when it was painted (-1: not painted). A cell that would be painted the
// same again is left as it is; the picture is the one the repaint rules give.
struct LevelPicture {
    std::weak_ptr<dx7::DirectDrawSurface7> level, tiles;
    std::array<int32_t, 40 * 30> cells;
    LevelPicture() { cells.fill(-1); }
};
extern LevelPicture ShownLevel;

// The lines an end screen drew last, with the surfaces it drew them on, the back buffer's use
// count after that pass and how many of the two buffers hold them. Once both do, and nothing
// else drew since, a pass with the same lines only flips: it would draw the same picture.
struct EndScreenPicture {
    std::vector<std::pair<int32_t, std::string>> lines;  // top and text of each line
    std::weak_ptr<dx7::DirectDrawSurface7> primary, back;
    uint64_t uses = 0;
    int buffersHolding = 0;
};
extern EndScreenPicture ShownEndScreen;

// A failure that may come back on every frame (or every ambient step) is logged the first
// time in a level; later repeats are only counted, and reported in one line when the level
// ends, so a broken picture cannot flood the log.
class RepeatedFailure {
  public:
    // True the first time since the last Report: the caller then logs its lines.
    bool First() {
        if (logged_) {
            ++repeats_;
            return false;
        }
        logged_ = true;
        return true;
    }
    // Logs "(repeated N times)" when the failure came back, then starts afresh.
    void Report();

  private:
    bool logged_ = false;
    int64_t repeats_ = 0;
};
extern RepeatedFailure DrawFailure, GammaFailure;
// A level has ended (the next one loads its tile set, or the display shuts down).
void ReportRepeatedFailures();

// Paints a tile code without a row in the tile set: a magenta and black checker.
void PaintUnknownTile(dx7::DirectDrawSurface7& surface, int32_t left, int32_t top);

// The timer window's text: minutes and seconds, each at least two digits ("02:05").
std::string TimerText();

// Opens every frame (level and title): false when the frame must end at once.
bool RecoverLostSurfaces();
// The frame-rate measurement of one frame shown when Timer read `timer`.
void MeasureFrameRate(float timer);

// Everything above back to its program-start value (for tests).
void ResetForTesting();

}  // namespace ModGFX
