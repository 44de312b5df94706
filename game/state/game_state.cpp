/*
 * Holds the single copy of the state that the game's modules share and puts it back to zero on
 * request. The variables have static storage, so they start zeroed without initializers. Grid
 * access by (x, y) goes through one checked index, and SetPlayerCell checks the same range before
 * it writes. The root DirectX object and the error descriptions are created on the first call for
 * them and survive Reset, while the other platform pointers are let go there.
 */
#include "game/state/game_state.h"

#include "game/dxerrors/clsDX7Err.h"
#include "runtime/error.h"

namespace GameState {

// Checks each coordinate by itself, because a wrong pair can still give an index inside the array:
// (40, 0) would be 40, the cell (0, 1). The last cell, (39, 29), is 29 * 40 + 39 = 1199.
template <typename T>
int Grid<T>::Index(int x, int y) {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) throw rt::RuntimeError(rt::kSubscriptRange);
    return y * kWidth + x;
}
// Index is defined here and not in the header, so a grid of another element type needs its own
// line here to link.
template class Grid<uint8_t>;
template class Grid<int16_t>;

Grid<uint8_t> Floor, Value, LightMap, PrevLightMap;
Grid<int16_t> CellDirty;

std::string LevelName, LevelCreator, GraphicsSet, SoundSet, MusicFile;
int16_t TimeLeftSeconds, TimeLeftMinutes;
int16_t UseLighting, UseSpotLighting, UseAmbientLighting, DecreaseAmbient;
int16_t AmbientDecayMs;
int16_t AmbientRed, AmbientGreen, AmbientBlue;

int16_t LevelNumber;
int32_t Points;
std::string LevelPassword;

int16_t PlayerX, PlayerY, PlayerPixelX, PlayerPixelY, OnConveyor;

int16_t GameRunning, LevelInPlay;
int32_t GameOutcome;
std::string LevelLoadFailure;
int16_t LogCloseAllowed, IntroRunning, DisplayReady;

int16_t Paused, ShowHelp;
int32_t PausedAt;

int16_t ShowInfo, ShowTimer, ShowFps;
int32_t InfoShownAt, TimerShownAt, FpsShownAt;

float FpsHigh;
std::array<float, 5> FpsSamples;
uint8_t FpsSampleIndex;
float FpsAverage;

LoopTimersRecord LoopTimers;

std::shared_ptr<dx7::DirectX7> DX7;
std::shared_ptr<dx7::DirectDraw7> DDraw;
std::shared_ptr<dx7::DirectInput> DInput;
std::shared_ptr<dx7::DirectInputDevice> Keyboard;
dx7::DIKEYBOARDSTATE KeyState;

namespace {
std::unique_ptr<clsDX7Err> g_errors;
}

void SetPlayerCell(int16_t x, int16_t y) {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) throw rt::RuntimeError(rt::kSubscriptRange);
    PlayerX = x;
    PlayerY = y;
    PlayerPixelX = static_cast<int16_t>(x * 16);
    PlayerPixelY = static_cast<int16_t>(y * 16);
}

dx7::DirectX7& GetDX7() {
    if (!DX7) DX7 = dx7::CreateDirectX7();
    return *DX7;
}

clsDX7Err& DXErrors() {
    if (!g_errors) g_errors = std::make_unique<clsDX7Err>();
    return *g_errors;
}

// Lists the variables one by one, so a new one must be added here as well or its value carries
// over from one test to the next.
void Reset() {
    Floor = {};
    Value = {};
    LightMap = {};
    PrevLightMap = {};
    CellDirty = {};
    LevelName.clear();
    LevelCreator.clear();
    GraphicsSet.clear();
    SoundSet.clear();
    MusicFile.clear();
    TimeLeftSeconds = TimeLeftMinutes = 0;
    UseLighting = UseSpotLighting = UseAmbientLighting = DecreaseAmbient = 0;
    AmbientDecayMs = AmbientRed = AmbientGreen = AmbientBlue = 0;
    LevelNumber = 0;
    Points = 0;
    LevelPassword.clear();
    PlayerX = PlayerY = PlayerPixelX = PlayerPixelY = OnConveyor = 0;
    GameRunning = LevelInPlay = 0;
    GameOutcome = 0;
    LevelLoadFailure.clear();
    LogCloseAllowed = IntroRunning = DisplayReady = 0;
    Paused = ShowHelp = 0;
    PausedAt = 0;
    ShowInfo = ShowTimer = ShowFps = 0;
    InfoShownAt = TimerShownAt = FpsShownAt = 0;
    FpsHigh = 0;
    FpsSamples = {};
    FpsSampleIndex = 0;
    FpsAverage = 0;
    LoopTimers = {};
    DDraw.reset();
    DInput.reset();
    Keyboard.reset();
    KeyState = {};
    // DX7 and DXErrors live for the whole program run.
}

}  // namespace GameState
