#pragma once
// The game's run-time state: process-wide variables that every module reads and writes
// directly. All start zeroed with the program; Reset() puts them back for tests.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/platform/dx7.h"
#include "rules/grid.h"

class clsDX7Err;

namespace GameState {

constexpr int kWidth = Rules::kWidth;
constexpr int kHeight = Rules::kHeight;
constexpr int kCells = Rules::kCells;

// A 40 x 30 grid indexed (x, y), x varying fastest. Every access is bounds-checked and
// an index outside the grid throws Subscript out of range (9), for the caller's error path.
template <typename T>
class Grid {
  public:
    T& operator()(int x, int y) { return cells_[Index(x, y)]; }
    const T& operator()(int x, int y) const { return cells_[Index(x, y)]; }
    void Fill(T v) { cells_.fill(v); }
    std::array<T, kCells>& Cells() { return cells_; }
    const std::array<T, kCells>& Cells() const { return cells_; }

  private:
    static int Index(int x, int y);
    std::array<T, kCells> cells_{};
};

// The level grid.
extern Grid<uint8_t> Floor;         // tile code
extern Grid<uint8_t> Value;         // key number, light radius or target level
extern Grid<uint8_t> LightMap;      // 0 lit .. 5 dark
extern Grid<uint8_t> PrevLightMap;  // LightMap before the last reset
extern Grid<int16_t> CellDirty;     // flag: the cell's code changed

// Level settings, from the level file.
extern std::string LevelName, LevelCreator, GraphicsSet, SoundSet, MusicFile;
extern int16_t TimeLeftSeconds, TimeLeftMinutes;
extern int16_t UseLighting, UseSpotLighting, UseAmbientLighting, DecreaseAmbient;  // flags
extern int16_t AmbientDecayMs;
extern int16_t AmbientRed, AmbientGreen, AmbientBlue;

// Progress and score.
extern int16_t LevelNumber;
extern int32_t Points;
extern std::string LevelPassword;

// The player.
extern int16_t PlayerX, PlayerY;
extern int16_t PlayerPixelX, PlayerPixelY;  // always the cell times 16
extern int16_t OnConveyor;                  // flag
// Puts the player on a cell: the cell and the sprite's pixel pair are written together, so
// the pixel pair is always the cell times 16. A cell off the grid throws Subscript out of
// range (9) and changes nothing.
void SetPlayerCell(int16_t x, int16_t y);

// Game run control (flags except GameOutcome).
extern int16_t GameRunning, LevelInPlay;
// 0 playing, 2 out of time, 3 finished, 4 a level file that exists could not be read.
extern int32_t GameOutcome;
// Why the level of GameOutcome 4 could not be read, as its screen shows it.
extern std::string LevelLoadFailure;
extern int16_t LogCloseAllowed, IntroRunning, DisplayReady;

// Pause (P, the help box of F1, losing the keyboard focus): the level's jobs and its music
// stand still from the tick PausedAt. ShowHelp (flag): the help box shows, paused.
extern int16_t Paused, ShowHelp;
extern int32_t PausedAt;

// Heads-up display requests and the ticks they were last made at.
extern int16_t ShowInfo, ShowTimer, ShowFps;
extern int32_t InfoShownAt, TimerShownAt, FpsShownAt;

// Frame-rate statistics.
extern float FpsHigh;
extern std::array<float, 5> FpsSamples;
extern uint8_t FpsSampleIndex;
extern float FpsAverage;

// Main loop timers.
struct LoopTimersRecord {
    int32_t LoopStartSeconds;
    int32_t LastInputTick;
    int32_t LastAnimationTick;
    int32_t LastClockTick;
    int32_t LastTitleTick;
    int32_t LastAmbientTick;
    int32_t LastMusicCheckTick;
    int32_t InputIntervalMs;
    int32_t AnimationIntervalMs;
};
extern LoopTimersRecord LoopTimers;

// Platform objects.
extern std::shared_ptr<dx7::DirectX7> DX7;  // created on first use, never released
extern std::shared_ptr<dx7::DirectDraw7> DDraw;
extern std::shared_ptr<dx7::DirectInput> DInput;
extern std::shared_ptr<dx7::DirectInputDevice> Keyboard;
extern dx7::DIKEYBOARDSTATE KeyState;

// The root object and the error descriptions, created on first use.
dx7::DirectX7& GetDX7();
clsDX7Err& DXErrors();

// Everything back to its program-start value (for tests).
void Reset();

}  // namespace GameState
