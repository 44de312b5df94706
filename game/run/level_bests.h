#pragma once
// Where the game asks for a player's best result on a level. The records themselves belong
// to the player's progress (mod_progress.h: the player's data folder, for runs started from
// the launcher); the result card and the side panel only ask through this seam.
#include <cstdint>
#include <functional>
#include <optional>

namespace ModMain {

struct LevelBest {
    int32_t points = 0;
    int32_t secondsLeft = 0;
};

// The best recorded for a level number, if any.
using BestLookup = std::function<std::optional<LevelBest>(int16_t level)>;
// Replaces the lookup; an empty one restores the default: the records of the run's player
// (ModProgress::Records()), or none in a run that keeps nothing.
void SetBestLookup(BestLookup lookup);
std::optional<LevelBest> RecordedBest(int16_t level);
// Whether this run keeps records at all (a lookup was set, or the player's records are).
bool BestsKept();

// Whether a run of the level with these points and seconds left beats its record: more
// points, or as many with more time left. Anything beats no record. Asked before the run's
// result is recorded.
bool IsNewBest(int16_t level, int32_t points, int32_t secondsLeft);

}  // namespace ModMain
