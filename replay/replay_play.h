#pragma once
// A replay played through the rules' one input tick (rules/input_tick.h), as zvlevel verify
// and the tests play it; and a replay made from a route of keys, as zvlevel solve writes it.
#include <string>
#include <vector>

#include "levelfile/level.h"
#include "replay/replay_file.h"
#include "rules/grid.h"

namespace replay {

// The input tick's period; tick N of a replay is played N x this after the level's start.
inline constexpr int kTickMs = Rules::kInputTickMs;

struct Played {
    bool finished = false;  // the last tick took an exit in time
    std::string reason;     // why it does not finish
    int points = 0;         // the fruit collected on the way
    int secondsLeft = 0;    // the clock when the exit was taken
    int exitLevel = -1;     // the level that exit leads to
    int ticks = 0;          // ticks played
    // Where a teleport that the replay says nothing of could have landed (it stopped there).
    std::vector<int> landings;
};

// Plays the replay on the level from its start. The replay's hash is not looked at here
// (CheckMadeFor does that); its start must be the level's start gate when it has one.
Played Play(const levelfile::Level& level, const Replay& replay);

// The replay of a route (the keys of each tick, from the level's start gate), with the
// landing of each teleport found by playing it: the first choice (a partner pad before the
// pad itself) after which the route still takes an exit on its last tick. Throws ReplayError
// when none does within a bound on the plays tried, or when the level has no start gate.
Replay FromRoute(const levelfile::Level& level, const std::string& levelHash,
                 const std::vector<Keys>& route);

}  // namespace replay
