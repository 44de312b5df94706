/*
 * Defines the variables the sound module shares, a gate flag and tables indexed by sound number,
 * and resets them.
 */
#include "game/audio/sound_state.h"

#include "game/audio/mod_sound.h"
#include "runtime/convert.h"

namespace ModSound {
namespace State {

std::shared_ptr<dx7::DirectSound> DSound;
int16_t SoundEnabled = rt::kFalse;
int16_t SoundCount = 0;
std::vector<std::string> SoundFileNames;
std::vector<std::shared_ptr<dx7::DirectSoundBuffer>> SoundBuffers;

// Buffers go first, before the DirectSound object that created them.
void Reset() {
    SoundBuffers.clear();
    SoundFileNames.clear();
    SoundCount = 0;
    SoundEnabled = rt::kFalse;
    DSound.reset();
}

}  // namespace State

bool SoundEnabled() {
    return State::SoundEnabled == rt::kTrue;
}

}  // namespace ModSound
