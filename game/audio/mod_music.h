#pragma once
// MIDI music.
#include <cstdint>
#include <string>

namespace ModMusic {
void InitMusic();
void LoadMusic(const std::string& file);
void PlayMusic();
void StopMusic();
void SetMusicVolume(int16_t volume);
void KeepMusicPlaying();
void ShutDownMusic();
bool MusicEnabled();
}  // namespace ModMusic
