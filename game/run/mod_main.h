#pragma once
// The game run: start-up, main loop, levels, rules and the light map.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "rules/input_tick.h"

class QWidget;

namespace ModMain {

// Processes pending window events (the program yields to its message loop).
void DoEvents();
// Waits up to ms for window events, processing those that come, and returns early when one
// did. Loops call it after DoEvents instead of polling when nothing is due before then.
void WaitForEvents(int32_t ms);

// The launcher's options as the game run reads them.
int SoundCheckValue();       // "Sound" box: 1 on, 0 off
int MusicCheckValue();       // "Music" box: 1 on, 0 off
std::string PasswordText();  // the password box's text
// The game window (frmGame), loaded on first use; platform objects take it as their window.
QWidget* GameWindow();
// Destroys the game window if it is loaded; the next GameWindow() loads a new one.
void UnloadGameWindow();
// The game window's click: leaves the title screen, ends a finished run, or does nothing.
void GameFormClick();

// The program's version as the log header writes it: major.0minor.00revision.
std::string VersionText();

// Start-up and shut-down of a game run.
void StartNewGame();
// A play-test: the start-up without the intro and the title, straight into the level in
// `file`; the run then goes on and ends as any other.
void StartPlayTest(const std::filesystem::path& file);
void ShutDownGame();
void RunMainLoop();
// One iteration of the main loop, which RunMainLoop repeats while GameRunning is true.
void MainLoopIteration();
// One step of the count-down clock and one step of the ambient decay (main loop jobs).
void CountDownStep();
void AmbientDecayStep();

// Pause. A level in play (no end screen yet) pauses: the clock, every job, the ambient
// decay and the music stand still; with help, the help box shows. Resuming moves every job's
// stamp on by the time paused, so the clock neither loses nor gains a second.
void PauseGame(bool withHelp);
void ResumeGame();

// Level list and passwords.
int16_t LevelForPassword();  // the launcher's password
int16_t LevelForPassword(const std::string& typed);
std::string LevelListLine(int16_t n);

// Level loading.
void LoadLevel(int16_t n);
void EndLevel();
// The same for a level file named by its path (a play-test's first level).
void LoadLevelFile(const std::filesystem::path& file);
void EndLevelFromFile(const std::filesystem::path& file);
// The file of the level loaded last; byNumber tells whether it was levels/N.zvl.
std::filesystem::path LoadedLevelFile(bool* byNumber = nullptr);
// The level number a play-test of `file` plays as: N for a file named N.zvl, else 0.
int16_t PlayTestLevelNumber(const std::filesystem::path& file);

// Tile rules and movement. InputTick is the rules' part of the main loop's input job: the
// one input tick (rules/input_tick.h) over the game state with these keys, adding the score,
// the sounds, the log line and the next level of an exit, the beep and the window events of
// the gate scan. A player off the grid is an error (Subscript out of range) once the tick
// has run.
void InputTick(const Rules::Keys& keys);
void AnimateTiles();

// What a recording or a replay hooks into the game's input ticks; both empty in play.
struct TickHooks {
    // Sees the keys read for a tick and gives the keys the tick plays.
    std::function<Rules::Keys(const Rules::Keys& read)> keys;
    // Chooses the teleporters' cells; empty: the random source (rt::RandomBelow).
    Rules::Chooser choose;
};
void SetTickHooks(TickHooks hooks);
// The keys the tick plays for the keys read: `read` itself unless a hook says otherwise.
Rules::Keys KeysOfTick(const Rules::Keys& read);

// Light map.
void ResetLightMap();
void StampLight(int16_t x, int16_t y, uint8_t radius);
// Reset, stamps for every light source and the player; does nothing unless the level uses
// lighting and spot lighting, so LightMap keeps what level loading gave it.
void LightPass();

}  // namespace ModMain
