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
// Lets the synthesiser take over at once from a recording the audio thread gave up, instead
// of at the next once-a-second check. The main loop calls it on every pass: one lock when
// nothing waits.
void ResumeGivenUpMusic();
// Logs, once each, what the current piece's recording has to say: refused, or given up.
void TellRecordingNotices();
// Holds the current piece where it is (the game's pause), or lets it go on.
void PauseMusic(bool paused);
void ShutDownMusic();
bool MusicEnabled();
}  // namespace ModMusic
