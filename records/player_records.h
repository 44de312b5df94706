#pragma once
// What the game keeps for each player name between program runs: the levels the player has
// reached and, for each level finished, the best points, the most time left with them, and
// the replay of that best run. Kept in the player's data folder:
//
//   players/NAME/records.txt   "Zephyrvale records 1", "player: NAME", then one line a level:
//                              "level: N POINTS SECONDS NAME" ("-" for both before a finish)
//   players/NAME/N.zvr         the replay of level N's best run
//
// NAME in the folder's name keeps letters, digits, '-' and '_' and writes every other byte
// as %XX. No Qt here: the launcher, the game and the tests share it.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "replay/replay_file.h"

namespace records {

// What a records file may cost.
inline constexpr size_t kMaxFileBytes = size_t{1} << 20;
inline constexpr size_t kMaxLevels = 32768;

struct LevelRecord {
    int level = 0;
    std::string name;  // the level's name when it was reached
    bool finished = false;
    int points = 0;       // the best points of one run of this level (its own fruit)
    int secondsLeft = 0;  // the time left of that run
};

// A run is better than another with more points, or as many and more time left.
bool IsBetter(int points, int secondsLeft, const LevelRecord& than);

class PlayerRecords {
  public:
    // The player's records, or none when there are none yet. A file that cannot be read, is
    // broken or belongs to another name gives none too, and `problem` says why; the next save
    // first moves that file aside to records.txt.broken, so nothing is lost.
    static PlayerRecords Load(const std::string& player, std::string* problem = nullptr);

    const std::string& Player() const { return player_; }
    // In the order of their numbers.
    const std::vector<LevelRecord>& Levels() const { return levels_; }
    const LevelRecord* Find(int level) const;

    // The level was reached (keeps what is known of it, updating its name).
    void Reached(int level, const std::string& name);
    // Whether a finish of the level with these figures would be its new best: true for its
    // first finish. The question the result of a level asks.
    bool IsNewBest(int level, int points, int secondsLeft) const;
    // A finished run: when it is the level's new best, keeps its figures and its replay (the
    // replay file first, then the records) and returns true. Throws replay::ReplayError
    // when either cannot be written; the records in memory then stay as they were.
    bool Finished(int level, const std::string& name, int points, int secondsLeft,
                  const replay::Replay& run);
    // Writes the records file atomically; throws replay::ReplayError when it cannot.
    void Save();

    std::filesystem::path Folder() const;
    std::filesystem::path ReplayFile(int level) const;

  private:
    std::string player_;
    std::vector<LevelRecord> levels_;
    bool moveAsideFirst_ = false;
};

// players/NAME below the user's data folder.
std::filesystem::path PlayerFolder(const std::string& player);
// The name as the folder writes it.
std::string FolderName(const std::string& player);

std::string FormatRecords(const PlayerRecords& records);

// "1:05".
std::string ClockText(int seconds);

}  // namespace records
