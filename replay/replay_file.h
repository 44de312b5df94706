#pragma once
// A replay: the keys held on every input tick of one level, from the moment it was reached
// to the tick that took its exit, with where each teleport landed and the clock's phase, and
// a hash of the level file it was made on. Text, so that players can share them:
//
//   Zephyrvale replay 1
//   level: fnv1a64 9f2c0e41d07a55b3
//   start: 3,27
//   clock: 1000
//   ticks: 17
//   R*12
//   DR*3
//   S>12,7
//   S
//   end
//
// A tick line holds the keys held (U D L R S for the arrows and Space, in that order, or "."
// for none), then "*N" when N ticks in a row held them, or ">X,Y" for the cell a teleport on
// that tick landed on. "start" is the player's cell when the level was reached (", carried"
// after it when a conveyor had carried them on the tick before). Tick N is played N x 67 ms
// after the level's start; "clock" is the time from the start to the clock's first step, in
// ms (1 to 2000), and the clock steps every 1000 ms after it, a step that falls on a tick's
// moment coming after the tick. Lines may end in LF or CR LF; a line starting with "#" is a
// comment.
// No Qt or game state here: the game, zvlevel and the tests share it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace replay {

// What a replay file may cost: bytes read and ticks held (over 19 hours of play).
inline constexpr size_t kMaxFileBytes = size_t{8} << 20;
inline constexpr size_t kMaxTicks = size_t{1} << 20;
inline constexpr int kMaxClockPhaseMs = 2000;

struct Keys {
    bool up = false, down = false, left = false, right = false, space = false;
    bool operator==(const Keys&) const = default;
};

struct Tick {
    Keys keys;
    // The cell (x + 40 y) a teleport on this tick landed on; none when no teleport happened.
    std::optional<int> teleport;
    bool operator==(const Tick&) const = default;
};

struct Replay {
    std::string levelHash;  // LevelHash of the level file's bytes
    int startX = 0, startY = 0;
    bool startCarried = false;
    int clockPhaseMs = 1000;
    std::vector<Tick> ticks;
    bool operator==(const Replay&) const = default;
};

// Why a replay was refused: cut short, unreadable, or made for another level file.
class ReplayError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// "fnv1a64 " + 16 hex digits of the FNV-1a hash of the bytes.
std::string LevelHash(std::string_view levelFileBytes);
// The same for a level file on disk; throws ReplayError when it cannot be read.
std::string LevelFileHash(const std::filesystem::path& levelFile);

std::string Write(const Replay& replay);
// Throws ReplayError with the reason (and the line, where there is one).
Replay Read(std::string_view text);
// Reads a regular file of at most kMaxFileBytes; errors as Read, or the file's own.
Replay ReadFile(const std::filesystem::path& file);
// Writes the replay atomically; throws ReplayError when it cannot be written.
void WriteFile(const std::filesystem::path& file, const Replay& replay);

// Throws ReplayError("made for another level file") unless the replay's hash is `hash`.
void CheckMadeFor(const Replay& replay, const std::string& hash);

// The keys as a tick line writes them ("DR", "." for none).
std::string KeysText(const Keys& keys);

}  // namespace replay
