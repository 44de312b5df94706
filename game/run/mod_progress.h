#pragma once
// The player's progress during a game run: the levels reached and the bests of the player's
// name (records/player_records.h), kept for runs started from the launcher only, and the
// level as it was when reached, for a restart (Ctrl+R).
#include <string>

namespace records {
class PlayerRecords;
}

namespace ModProgress {

// A run begins: `keep` for a run started from the launcher (its records are loaded for the
// name, and a file that cannot be read is logged), false for a play-test or a replay.
void BeginRun(bool keep, const std::string& player);

// A level was reached (loaded and playable): remembered for a restart, and recorded.
void LevelReached();
// Space was pressed on an exit of the level reached: its points and time left are the
// level's run, kept when they are its best.
void LevelFinished();

// Ctrl+R: the level in play (or run out of time) begins again as it was when reached, loaded
// again as then. Does nothing before a level was reached or once the run has finished.
void RestartLevel();

// The last level finished in this run, for the result shown after it.
struct Finish {
    int level = -1;  // -1 before the first finish
    int points = 0;
    int secondsLeft = 0;
    bool newBest = false;  // its best so far (false in a run that keeps nothing)
};
const Finish& LastFinish();

// The records of this run's player, or nullptr in a run that keeps nothing.
const records::PlayerRecords* Records();

}  // namespace ModProgress
