// Playing and stopping one sound: a stop, a rewind and a start, no file and no allocation.
#include <exception>

#include "game/audio/mod_sound.h"
#include "game/audio/sound_state.h"
#include "game/platform/dx7.h"
#include "runtime/convert.h"

namespace ModSound {
namespace {

// The buffer of a sound number, or null for a number outside the table or an empty slot;
// either is a failure that playing and stopping ignore.
dx7::DirectSoundBuffer* Buffer(int16_t sound) {
    if (sound < 0 || static_cast<size_t>(sound) >= State::SoundBuffers.size()) return nullptr;
    return State::SoundBuffers[static_cast<size_t>(sound)].get();
}

}  // namespace

void PlaySound(bool looping, int16_t sound) {
    if (State::SoundEnabled != rt::kTrue) return;
    StopSound(sound);
    dx7::DirectSoundBuffer* buffer = Buffer(sound);
    if (!buffer) return;
    try {
        buffer->Play(looping ? dx7::DSBPLAY_LOOPING : 0);
    } catch (const std::exception&) {
        // A sound that cannot play stays silent; the game goes on.
    }
}

void StopSound(int16_t sound) {
    if (State::SoundEnabled != rt::kTrue) return;
    dx7::DirectSoundBuffer* buffer = Buffer(sound);
    if (!buffer) return;
    try {
        buffer->Stop();
    } catch (const std::exception&) {
    }
    try {
        buffer->SetCurrentPosition(0);
    } catch (const std::exception&) {
    }
}

}  // namespace ModSound
