#pragma once
// Replays in a game run: every level reached is recorded as a replay (the keys of each input
// tick and where its teleports landed), and a run may watch one instead of reading the
// keyboard (Zephyrvale1 --play LEVEL --replay FILE, the launcher's "Watch").
#include <filesystem>
#include <optional>

#include "replay/replay_file.h"

namespace ReplayRun {

// A level starts (reached, or restarted): the recording begins anew, on this file.
void LevelStarts(const std::filesystem::path& levelFile);
// One input tick was played with these keys; `landed` is where its teleport put the player.
void TickPlayed(const replay::Keys& keys, std::optional<int> landed);
// The recording of the level since it started, or nullptr when it has none (its file could
// not be read again, or it ran longer than a replay may).
const replay::Replay* Recorded();

// The replay the next run watches instead of reading the keyboard (nullopt: none).
void Watch(std::optional<replay::Replay> replay);
bool Watching();
// The keys of the next tick of the replay watched, and where its teleport lands; none once
// the replay has run out (the run then ends).
std::optional<replay::Tick> NextWatchedTick();

}  // namespace ReplayRun
