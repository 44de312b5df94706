#pragma once
// Replays in a game run: every level reached is recorded as a replay (the keys of each input
// tick and where its teleports landed), and a run may watch one instead of reading the
// keyboard (Zephyrvale1 --play LEVEL --replay FILE, the launcher's "Watch").
#include <filesystem>
#include <optional>

#include "replay/replay_file.h"
#include "rules/input_tick.h"

namespace ReplayRun {

// A level starts (reached, or restarted): the recording begins anew, on this file. Watching,
// the player is put on the replay's start.
void LevelStarts(const std::filesystem::path& levelFile);
// One input tick was played with these keys; `landed` is where its teleport put the player.
// Once the level is over (an end screen shows), the recording ends and is let go.
void TickPlayed(const Rules::Keys& keys, std::optional<int> landed);
// The recording of the level since it started, or nullptr when it has none (its file could
// not be read again, it ran longer than a replay may, or it is over).
const replay::Replay* Recorded();

// The replay the next runs watch instead of reading the keyboard (nullopt: none). The
// input ticks then play its keys, its teleports land where it says, its clock keeps its
// phase, and the run ends after its last tick.
void Watch(std::optional<replay::Replay> replay);
bool Watching();
// Where the teleport of the tick being played lands, watching; nullopt otherwise.
std::optional<int> WatchedLanding();

}  // namespace ReplayRun
