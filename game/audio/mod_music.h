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
// Logs, once each, what the current piece's recording has to say: refused, or given up.
void TellRecordingNotices();
// Holds the current piece where it is (the game's pause), or lets it go on.
void PauseMusic(bool paused);
void ShutDownMusic();
bool MusicEnabled();
}  // namespace ModMusic
