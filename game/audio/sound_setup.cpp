// Setting up and shutting down DirectSound for a game run.
#include <string>

#include "game/audio/audio_errors.h"
#include "game/audio/mod_sound.h"
#include "game/audio/sound_state.h"
#include "game/log/mod_log.h"
#include "game/state/game_state.h"
#include "game/state/run_services.h"
#include "runtime/convert.h"

namespace ModSound {

using ModLog::AddToLog;

void InitSound() {
    AddToLog("Initializing DirectSound", true, false);
    std::string listFault;  // what a refused Sound.dat says of itself
    try {
        AddToLog("Creating DirectSound", true, true);
        State::DSound = GameState::GetDX7().DirectSoundCreate("");
        AddToLog("DirectSound Created Successfully", true, true);
        State::DSound->SetCooperativeLevel(ModMain::GameWindow(), dx7::DSSCL_PRIORITY);
        AddToLog("DirectSound Cooperative level set", true, true);
        // Set before the list is read, so a refused Sound.dat leaves sound enabled but creates no
        // buffers in this call. PlaySound and StopSound ignore numbers without a buffer.
        State::SoundEnabled = rt::kTrue;
        int16_t count = 0;
        try {
            count = ReadSoundList();
        } catch (...) {
            // Taken here because the outer handler also serves DirectSound failures, and only the
            // list's own reason belongs in the warning. The rethrow keeps the error number for
            // that handler.
            listFault = audio::HandledErrorReason();
            throw;
        }
        State::SoundCount = count;
        // One slot more than the list announces: slot 0 is for gamestart.wav and the listed sounds
        // start at 1, so a count of 3 gives slots 0 to 3.
        State::SoundBuffers.assign(static_cast<size_t>(count) + 1, nullptr);
    } catch (...) {
        const int32_t number = audio::HandledErrorNumber();
        AddToLog("ERROR: Unable to initialize DirectSound", true, true);
        AddToLog("DirectSound: " + ModLog::DSoundError(number), true, true);
        if (!listFault.empty()) AddToLog("WARNING: " + listFault, true, true);
        return;
    }
    CreateSoundBuffers();
}

void ShutDownSound() {
    AddToLog("DirectSound Shutdown", true, false);
    AddToLog("Process: Stopping Sound", true, true);
    // StopSound does nothing once the flag is false, so the flag is cleared last. The cast holds:
    // the largest count, 32767, gives 32768 slots and a last index of 32767.
    for (size_t i = 0; i < State::SoundBuffers.size(); ++i)
        StopSound(static_cast<int16_t>(i));
    AddToLog("Result: All Buffers Stopped", true, true);
    AddToLog("Process: Clearing Buffers", true, true);
    for (auto& buffer : State::SoundBuffers)
        buffer.reset();
    AddToLog("Result: DirectSound Buffers Cleared", true, true);
    AddToLog("Process: Destroying DirectSound", true, true);
    State::DSound.reset();
    AddToLog("Result: DirectSound Destroyed", true, true);
    State::SoundEnabled = rt::kFalse;
}

}  // namespace ModSound
