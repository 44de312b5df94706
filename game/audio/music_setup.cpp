// Setting up and shutting down DirectMusic for a game run, and the master volume.
#include <cstdint>
#include <exception>

#include "game/audio/audio_errors.h"
#include "game/audio/mod_music.h"
#include "game/audio/music_state.h"
#include "game/log/mod_log.h"
#include "game/state/game_state.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/format.h"

namespace ModMusic {

using ModLog::AddToLog;
using namespace State;

namespace {

// SetMusicVolume reaches the same kStartVolume from a volume of 50: 50 * 42 = 2100, less 3000, is
// -900.
constexpr int32_t kDefaultPort = -1;
constexpr int32_t kChannelGroups = 80;
constexpr int32_t kStartVolume = -900;

// A product or difference kept in signed 16 bits, as the volume formula is computed.
int16_t Checked16(int32_t value) {
    if (value < INT16_MIN || value > INT16_MAX) throw rt::RuntimeError(rt::kOverflow);
    return static_cast<int16_t>(value);
}

}  // namespace

// Builds the loader, then the probe, then the performance that is heard. The flag is set as the
// last step, so a failure anywhere leaves music off and the other entry points that test it return
// early. Objects made before the failure stay held until ShutDownMusic or another InitMusic
// replaces them.
void InitMusic() {
    AddToLog("Initializing DirectMusic", true, false);
    try {
        dx7::DirectX7& dx = GameState::GetDX7();
        MusicLoader = dx.DirectMusicLoaderCreate();
        AddToLog("DirectMusic Loader Created", true, true);
        ProbePerformance = dx.DirectMusicPerformanceCreate();
        AddToLog("Performance Object Created", true, true);
        ProbePerformance->Init(nullptr, nullptr);
        AddToLog("Performance Object Initialized", true, true);
        ProbePerformance->SetPort(kDefaultPort, kChannelGroups);
        AddToLog("Performance Port Set", true, true);
        MusicPerformance = dx.DirectMusicPerformanceCreate();
        AddToLog("Performance Created", true, true);
        MusicPerformance->Init(nullptr, nullptr);
        AddToLog("Performance Object Initialized", true, true);
        MusicPerformance->SetPort(kDefaultPort, kChannelGroups);
        AddToLog("Performance Port Set", true, true);
        MusicPerformance->SetMasterAutoDownload(true);
        MusicPerformance->SetMasterVolume(kStartVolume);
        AddToLog("Performance Volume Set", true, true);
        State::MusicEnabled = rt::kTrue;
    } catch (...) {
        const int32_t number = audio::HandledErrorNumber();
        State::MusicEnabled = rt::kFalse;
        AddToLog("ERROR: Failed to Initialize DirectMusic", true, true);
        AddToLog("DirectMusic: " + ModLog::DMusicError(number), true, true);
        AddToLog("Program will continue, but music will be disabled", true, true);
    }
}

void SetMusicVolume(int16_t volume) {
    if (State::MusicEnabled != rt::kTrue) return;
    AddToLog("DirectMusic Volume has changed...", true, false);
    // Both steps are checked, so volumes from -708 to 780 pass. 781 * 42 = 32802 overflows in the
    // product, while -709 * 42 = -29778 fits and overflows only after the subtraction. The
    // overflow error leaves this function, and the master volume is then unchanged.
    MusicPerformance->SetMasterVolume(Checked16(Checked16(volume * 42) - 3000));
    AddToLog("New Volume: " + rt::Str(volume), true, true);
}

void ShutDownMusic() {
    AddToLog("DirectMusic Shutdown", true, false);
    AddToLog("Process: Stopping Music", true, true);
    try {
        // Has to come while the flag is still true and the performance still exists, since
        // StopMusic tests the first and uses the second. After a failed set-up it returns at once,
        // and the resets below accept empty pointers.
        StopMusic();
    } catch (const std::exception&) {
        // Shutting down goes on whatever the performance answers.
    }
    AddToLog("Process: Clearing Buffers", true, true);
    MusicPerformance.reset();
    ProbePerformance.reset();
    AddToLog("Process: Destroying DirectMusic", true, true);
    MusicLoader.reset();
    State::MusicEnabled = rt::kFalse;
}

}  // namespace ModMusic
