#pragma once
// Sound effects by sound set.
#include <cstdint>

namespace ModSound {
void InitSound();
int16_t ReadSoundList();
void CreateSoundBuffers();
void PlaySound(bool looping, int16_t sound);
void StopSound(int16_t sound);
void ShutDownSound();
bool SoundEnabled();
}  // namespace ModSound
