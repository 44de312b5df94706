#pragma once
// The game run: start-up, main loop, levels and rules, and (through the headers of the state
// below it) the light map, the level list and the services the run offers every module.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "game/state/level_list.h"
#include "game/state/light_map.h"
#include "game/state/run_services.h"
#include "rules/input_tick.h"

namespace ModMain {

// The game window's click: leaves the title screen, ends a finished run, or does nothing.
void GameFormClick();
// Goes up with every click on the game window and every change of its state: what may change
// the frame between two jobs besides the command keys.
uint64_t GameWindowInputs();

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

}  // namespace ModMain
