// Placeholders for the audio module until its own files land; each does nothing.
#include "game/audio/mod_music.h"
#include "game/audio/mod_sound.h"

namespace ModSound {
void InitSound() {}
int16_t ReadSoundList() { return 0; }
void CreateSoundBuffers() {}
void PlaySound(bool, int16_t) {}
void StopSound(int16_t) {}
void ShutDownSound() {}
bool SoundEnabled() { return false; }
}  // namespace ModSound

namespace ModMusic {
void InitMusic() {}
void LoadMusic(const std::string&) {}
void PlayMusic() {}
void StopMusic() {}
void SetMusicVolume(int16_t) {}
void KeepMusicPlaying() {}
void ShutDownMusic() {}
bool MusicEnabled() { return false; }
}  // namespace ModMusic
