#pragma once
// The sound module's own state (not part of the shared game state).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/platform/dx7.h"

namespace ModSound::State {

extern std::shared_ptr<dx7::DirectSound> DSound;
// Flag: true from the cooperative level until the sound shut-down.
extern int16_t SoundEnabled;
// The count "Sound.dat" announced at set-up.
extern int16_t SoundCount;
// Wave file names from "Sound.dat", indices 0..count; index 0 is never used.
extern std::vector<std::string> SoundFileNames;
// The sounds by sound number; a slot may be empty.
extern std::vector<std::shared_ptr<dx7::DirectSoundBuffer>> SoundBuffers;

// Back to the program-start state, releasing everything (for tests).
void Reset();

}  // namespace ModSound::State
