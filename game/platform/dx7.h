#pragma once
// The DirectX-7-style services the game is built around, over Qt, SDL_mixer and FluidSynth.
// Objects are shared_ptr-owned: releasing one means dropping the last reference. Every
// failing operation throws rt::RuntimeError whose number is the result code of the failure
// (the codes below), so callers handle it as the game's error paths expect.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/platform/result_codes.h"
#include "runtime/error.h"

class QImage;
class QWidget;

namespace dx7 {

// Throws the run-time error for a result code, with a description of what failed.
[[noreturn]] void Fail(int32_t code, const std::string& what);

// ---- Flags and values the game passes ----
constexpr int32_t DDSD_CAPS = 1, DDSD_HEIGHT = 2, DDSD_WIDTH = 4, DDSD_BACKBUFFERCOUNT = 0x20;
constexpr int32_t DDSCAPS_COMPLEX = 0x8, DDSCAPS_FLIP = 0x10, DDSCAPS_PRIMARYSURFACE = 0x200,
                  DDSCAPS_BACKBUFFER = 0x4;
constexpr int32_t DDSCL_FULLSCREEN = 0x1, DDSCL_NORMAL = 0x8, DDSCL_EXCLUSIVE = 0x10,
                  DDSCL_ALLOWMODEX = 0x40;
constexpr int32_t DDBLTFAST_NOCOLORKEY = 0x0, DDBLTFAST_SRCCOLORKEY = 0x1, DDBLTFAST_WAIT = 0x10;
constexpr int32_t DDFLIP_WAIT = 0x1;
constexpr int32_t DDCKEY_SRCBLT = 0x8;
constexpr int32_t DDCAPS2_PRIMARYGAMMA = 0x20000;
constexpr int32_t DISCL_NONEXCLUSIVE = 0x2, DISCL_BACKGROUND = 0x8;
constexpr int32_t DIFORMAT_KEYBOARD = 1;
constexpr int32_t DSSCL_PRIORITY = 2;
constexpr int32_t DSBCAPS_STATIC = 2, DSBCAPS_CTRLFREQUENCY = 32, DSBCAPS_CTRLPAN = 64,
                  DSBCAPS_CTRLVOLUME = 128;
constexpr int32_t DSBPLAY_LOOPING = 1;

// DirectInput key codes read by the game.
constexpr int DIK_ESCAPE = 1, DIK_TAB = 15, DIK_P = 25, DIK_RETURN = 28, DIK_F = 33, DIK_SPACE = 57,
              DIK_F1 = 59, DIK_F11 = 87, DIK_NUMPADENTER = 156, DIK_UP = 200, DIK_LEFT = 203,
              DIK_RIGHT = 205, DIK_DOWN = 208;

// A colour as the run-time library's RGB(): red + green * 256 + blue * 65536.
constexpr int32_t RGB(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}

struct RECT {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
struct DDSCAPS2 {
    int32_t lCaps = 0;
};
struct DDSURFACEDESC2 {
    int32_t lFlags = 0;
    int32_t lWidth = 0, lHeight = 0;
    int32_t lBackBufferCount = 0;
    DDSCAPS2 ddsCaps;
};
struct DDCOLORKEY {
    int32_t low = 0, high = 0;
};
struct DDCAPS {
    int32_t lCaps = 0, lCaps2 = 0;
    int32_t lVidMemTotal = 0, lVidMemFree = 0;
};
struct DDGAMMARAMP {
    std::array<uint16_t, 256> red{}, green{}, blue{};
};
// A font by face name, size in points and weight (the run-time library's font object).
struct Font {
    std::string name = "Arial";
    float size = 8;
    bool bold = false;
};
struct DIKEYBOARDSTATE {
    std::array<uint8_t, 256> key{};
};
struct DSBUFFERDESC {
    int32_t lFlags = 0, lBufferBytes = 0, lReserved = 0;
};
struct WAVEFORMATEX {
    int16_t nFormatTag = 0, nChannels = 0;
    int32_t lSamplesPerSec = 0, lAvgBytesPerSec = 0;
    int16_t nBlockAlign = 0, nBitsPerSample = 0, nSize = 0;
    int32_t lExtra = 0;
};

// ---- Display ----
class DirectDrawGammaControl {
  public:
    virtual ~DirectDrawGammaControl() = default;
    virtual void GetGammaRamp(int32_t flags, DDGAMMARAMP& ramp) = 0;
    virtual void SetGammaRamp(int32_t flags, const DDGAMMARAMP& ramp) = 0;
};

class DirectDrawSurface7 {
  public:
    virtual ~DirectDrawSurface7() = default;
    virtual std::shared_ptr<DirectDrawSurface7> GetAttachedSurface(const DDSCAPS2& caps) = 0;
    // Swaps the primary with its back buffer, shows the new picture in the game window and
    // waits for the next 60 Hz refresh. DDERR_SURFACELOST while the display is lost.
    virtual void Flip(DirectDrawSurface7* target, int32_t flags) = 0;
    // Copies the source rectangle to (x, y), clipped to both surfaces; with
    // DDBLTFAST_SRCCOLORKEY the source's key colours (raw pixel values) are left out. An
    // all-zero rectangle stands for the whole source.
    virtual void BltFast(int32_t x, int32_t y, DirectDrawSurface7& source, const RECT& sourceRect,
                         int32_t trans) = 0;
    // Fills the rectangle with a raw RGB565 pixel value (0 is black).
    virtual void BltColorFill(const RECT& dest, int32_t color) = 0;
    virtual void SetColorKey(int32_t flags, const DDCOLORKEY& key) = 0;
    // The font's size is in points at 96 pixels per inch.
    virtual void SetFont(const Font& font) = 0;
    // Off by default: text is then drawn on a black box of its own size.
    virtual void SetFontTransparency(bool transparent) = 0;
    virtual void SetForeColor(int32_t rgb) = 0;
    // Text with its top-left corner at (x, y); with b true it goes on where the last text
    // on this surface ended and x and y are not used.
    virtual void DrawText(int32_t x, int32_t y, const std::string& text, bool b) = 0;
    virtual std::shared_ptr<DirectDrawGammaControl> GetDirectDrawGammaControl() = 0;
    virtual void Restore() = 0;
    virtual bool IsLost() = 0;
    virtual void GetSurfaceDesc(DDSURFACEDESC2& desc) = 0;
    // Pixels for tests and tools: RGB565, row by row.
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual uint16_t Pixel(int32_t x, int32_t y) const = 0;
};

class DirectDraw7 {
  public:
    virtual ~DirectDraw7() = default;
    virtual void SetCooperativeLevel(QWidget* window, int32_t flags) = 0;
    virtual void SetDisplayMode(int32_t width, int32_t height, int32_t bpp, int32_t refresh,
                                int32_t flags) = 0;
    virtual void RestoreDisplayMode() = 0;
    virtual std::shared_ptr<DirectDrawSurface7> CreateSurface(DDSURFACEDESC2& desc) = 0;
    // A surface of the described size holding the bitmap file scaled to it (any format
    // QImage reads). A missing file raises rt::kFileNotFound, anything but a regular file
    // rt::kPathFileAccess, one that is no picture (or declares a huge size)
    // DDERR_INVALIDPIXELFORMAT. Names resolve "\" and letter case as rt::Resolve does.
    virtual std::shared_ptr<DirectDrawSurface7> CreateSurfaceFromFile(const std::string& file,
                                                                      DDSURFACEDESC2& desc) = 0;
    // The same from a picture already in memory.
    virtual std::shared_ptr<DirectDrawSurface7> CreateSurfaceFromPicture(const QImage& picture,
                                                                         DDSURFACEDESC2& desc) = 0;
    virtual void GetCaps(DDCAPS& hardware, DDCAPS& emulation) = 0;
    // 0 while the display can be drawn on; DDERR_* while the game window is minimised or hidden.
    virtual int32_t TestCooperativeLevel() = 0;
    virtual void RestoreAllSurfaces() = 0;
    // Milliseconds until the display's next refresh, when the next flip would show; 0 when a
    // flip now would show at once. A loop that waits this long (for window events, say)
    // instead of flipping early never waits inside the flip.
    virtual int32_t MsToNextRefresh() { return 0; }
    // For a loop that left the picture as it was over some refreshes instead of flipping it
    // again: the refreshes since the last flip, but the one a flip now would take, in the
    // clock's milliseconds, each then counting as a flip of the same picture (the rhythm of
    // flips goes on as if it had been made).
    virtual std::vector<int64_t> TakeUnchangedRefreshes() { return {}; }
    // The refresh at which a flip now would show, in the clock's milliseconds (now, for a
    // display that shows flips at once).
    virtual int64_t RefreshOfNextFlip();
};

// ---- Keyboard ----
class DirectInputDevice {
  public:
    virtual ~DirectInputDevice() = default;
    virtual void SetCommonDataFormat(int32_t format) = 0;
    virtual void SetCooperativeLevel(QWidget* window, int32_t flags) = 0;
    virtual void Acquire() = 0;
    virtual void Unacquire() = 0;
    // The keys held on the keyboard and, for the system keyboard, those that the game
    // controllers' buttons hold (the D-pad and left stick the arrows, A Space, X Tab, Y Enter,
    // Start P, Back Escape). Controllers may come and go at any time.
    virtual void GetDeviceStateKeyboard(DIKEYBOARDSTATE& state) = 0;
    // The game controllers' buttons held at the last state read, as a mask of
    // 1 << ControllerButton.
    virtual uint32_t ControllerButtons() { return 0; }
    // How many game controllers the last state read found; their buttons are only known
    // by reading.
    virtual int ControllerCount() { return 0; }
};

// The buttons of ControllerButtons(), numbered as SDL's game-controller API numbers them.
enum class ControllerButton { A = 0, B = 1, X = 2, Y = 3, Back = 4, Guide = 5, Start = 6 };

class DirectInput {
  public:
    virtual ~DirectInput() = default;
    virtual std::shared_ptr<DirectInputDevice> CreateDevice(const std::string& guid) = 0;
};

// The system keyboard's 256 key states, kept from the game window's key events. Tests set
// keys here directly.
void SetKeyDown(int code, bool down);
void ReleaseAllKeys();

// The keys that went down since the last call (as DirectInput's buffered data would tell),
// however short the press: for keys that act once per press.
std::array<bool, 256> TakeKeyPresses();
// The presses the next TakeKeyPresses() will give, left for it.
const std::array<bool, 256>& PendingKeyPresses();
// The keys that went down and up again since the last call: a tap the reads in between may
// have missed, for a reader that then counts it as held once (the game's input tick).
std::array<bool, 256> TakeKeyTaps();

// ---- Sound ----
class DirectSoundBuffer {
  public:
    virtual ~DirectSoundBuffer() = default;
    virtual void Play(int32_t flags) = 0;
    virtual void Stop() = 0;
    virtual void SetCurrentPosition(int32_t position) = 0;
    virtual bool IsPlaying() = 0;
};

class DirectSound {
  public:
    virtual ~DirectSound() = default;
    virtual void SetCooperativeLevel(QWidget* window, int32_t flags) = 0;
    // A static buffer holding the whole wave file (any encoding SDL reads: PCM of 8 to 32
    // bits, float, A-law, mu-law, IMA or MS ADPCM; mono or stereo; any rate), converted once
    // for the device; the file's format is written into `format`.
    // A missing file raises rt::kFileNotFound, one that is no such wave DSERR_BADFORMAT.
    virtual std::shared_ptr<DirectSoundBuffer> CreateSoundBufferFromFile(const std::string& file,
                                                                         DSBUFFERDESC& desc,
                                                                         WAVEFORMATEX& format) = 0;
};

// ---- Music ----
class DirectMusicSegment {
  public:
    virtual ~DirectMusicSegment() = default;
    virtual void SetStartPoint(int32_t musicTime) = 0;
    // Length in music ticks (768 per quarter note).
    virtual int32_t GetLength() = 0;
    virtual void SetStandardMidiFile() = 0;
    // A line for the log about the piece's recording, each said once, "" when there is none
    // to say: the recording was refused when the piece was first played, or given up while it
    // played.
    virtual std::string TakeNotice() { return {}; }
};

class DirectMusicSegmentState {
  public:
    virtual ~DirectMusicSegmentState() = default;
};

class DirectMusicLoader {
  public:
    virtual ~DirectMusicLoader() = default;
    // A standard MIDI file (relative names below the search directory). One that cannot be
    // opened raises DMUS_E_FAILEDOPEN, one that is no MIDI file DMUS_E_UNSUPPORTED_STREAM.
    virtual std::shared_ptr<DirectMusicSegment> LoadSegment(const std::string& file) = 0;
    virtual void SetSearchDirectory(const std::string& folder) = 0;
};

class DirectMusicPerformance {
  public:
    virtual ~DirectMusicPerformance() = default;
    virtual void Init(DirectSound* sound, QWidget* window) = 0;
    virtual void SetPort(int32_t portIndex, int32_t channelGroups) = 0;
    virtual void SetMasterAutoDownload(bool on) = 0;
    // Hundredths of a decibel.
    virtual void SetMasterVolume(int32_t volume) = 0;
    virtual int32_t GetMusicTime() = 0;
    // Beats per minute in force at the music time.
    virtual double GetTempo(int32_t musicTime) = 0;
    virtual std::shared_ptr<DirectMusicSegmentState> PlaySegment(DirectMusicSegment& segment,
                                                                 int32_t flags,
                                                                 int32_t startTime) = 0;
    // segment or state may be null: null segment stops everything, null state every instance.
    virtual void Stop(DirectMusicSegment* segment, DirectMusicSegmentState* state, int32_t time,
                      int32_t flags) = 0;
    virtual bool IsPlaying(DirectMusicSegment* segment, DirectMusicSegmentState* state) = 0;
    // Holds the piece where it is, notes and all, until unpaused (the game's pause); a
    // paused piece is still playing.
    virtual void SetPaused(bool) {}
    // Called now and then on the main thread: a piece whose recording was given up while it
    // played goes on synthesised from where it stopped, the synthesiser made here if need be.
    virtual void KeepUp() {}
};

// ---- The root object ----
class DirectX7 {
  public:
    virtual ~DirectX7() = default;
    // Milliseconds since the program started, from the current rt::Clock; only grows.
    virtual int32_t TickCount() = 0;
    virtual std::shared_ptr<DirectDraw7> DirectDrawCreate(const std::string& guid) = 0;
    virtual std::shared_ptr<DirectInput> DirectInputCreate() = 0;
    virtual std::shared_ptr<DirectSound> DirectSoundCreate(const std::string& guid) = 0;
    virtual std::shared_ptr<DirectMusicLoader> DirectMusicLoaderCreate() = 0;
    virtual std::shared_ptr<DirectMusicPerformance> DirectMusicPerformanceCreate() = 0;
};

// The one root object of the program, created on first use.
std::shared_ptr<DirectX7> CreateDirectX7();

// ---- Other services of the machine the game uses ----
// user32 ShowCursor: raises (true) or lowers (false) the show-cursor counter; the cursor
// is hidden over the game's windows while the counter is below 0. Returns the new count.
int ShowCursor(bool show);
// The platform's default beep.
void Beep();

struct MemoryStatus {
    uint64_t totalPhysical = 0, availablePhysical = 0;
    uint64_t totalVirtual = 0, availableVirtual = 0;
};
// kernel32 GlobalMemoryStatus: this machine's real figures.
MemoryStatus GlobalMemoryStatus();

// Maps the font faces the game names onto faces installed here ("Times New Roman", "arial",
// "verdana", "Digiface", "Fixedsys"). Call once after the QApplication exists.
void InstallFontSubstitutions();

// How the game window shows the 640 x 480 display: false (the default) enlarges it by the
// largest whole number that fits; true ("fit") fills the screen with the largest 4:3
// picture, sharp-bilinear (a whole-number enlargement, then smooth scaling for the rest).
void SetFitToScreen(bool fit);
bool FitToScreen();

// A panel beside the picture, in the window's right margin, when the window is wider than the
// picture's 4:3 (a 16:9 or 16:10 screen) and the margin is wide enough: one row per entry,
// a small label over its value. A window of the picture's shape shows none, and the picture
// itself is never covered. Only the rows whose text changed are repainted; no rows, no panel.
struct SidePanelRow {
    std::string label, value;
    bool operator==(const SidePanelRow&) const = default;
};
void SetSidePanel(const std::vector<SidePanelRow>& rows);
const std::vector<SidePanelRow>& SidePanelRows();

// ---- Hooks for tests and tools ----
// Makes every display count as lost (as while the game window is minimised) or usable again.
void SimulateDisplayLoss(bool lost);

// The picture last sent to the game window: the primary surface scaled by `scale` and passed
// through the gamma ramp, as 0xFFRRGGBB pixels row by row, placed at (x, y) in the window.
struct PresentedFrame {
    int32_t width = 0, height = 0, scale = 0, x = 0, y = 0;
    // Where the picture shows: width x height, or smoothly scaled to this size in fit mode.
    int32_t shownWidth = 0, shownHeight = 0;
    std::vector<uint32_t> pixels;
    // The window rectangles (x, y, width, height) the last present repainted.
    std::vector<std::array<int32_t, 4>> repainted;
};
PresentedFrame LastPresentedFrame();
// How many pictures this program has sent to a window so far (flips that changed nothing on
// screen send none).
uint64_t PresentCount();

}  // namespace dx7
