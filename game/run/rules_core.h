#pragma once
// The tile rules as plain functions over a board and a player, with no sound, log or window.
// The game's ModMain rules run these over its state and add the sounds and log lines; the
// level solver runs the same functions to search for a winning route.
#include <array>
#include <cstdint>
#include <vector>

#include "game/run/tiles.h"

namespace Rules {

constexpr int kWidth = 40;
constexpr int kHeight = 30;
constexpr int kCells = kWidth * kHeight;
constexpr int Index(int x, int y) { return y * kWidth + x; }

struct Board {
    std::array<uint8_t, kCells> floor{};
    std::array<uint8_t, kCells> value{};
    uint8_t& Floor(int x, int y) { return floor[Index(x, y)]; }
    uint8_t Floor(int x, int y) const { return floor[Index(x, y)]; }
    uint8_t Value(int x, int y) const { return value[Index(x, y)]; }
};

struct Player {
    int x = 0, y = 0;
    bool onConveyor = false;
};

struct Arrows {
    bool up = false, down = false, left = false, right = false;
};

// The step the arrow keys ask for from (x, y): later tests override earlier ones (Down over
// Up, Right over Left) and an arrow pointing off the grid is ignored. requested is false
// when no arrow asks for a move.
struct Delta {
    int dx = 0, dy = 0;
    bool requested = false;
};
Delta ArrowDelta(const Arrows& arrows, int x, int y);

// What walking into a cell did.
struct MoveOutcome {
    bool blocked = false;   // the target refuses walking in; nothing happened
    int points = 0;         // fruit collected (the fruit cell became open floor)
    bool moved = false;     // the player now stands on the target
};
// The walk-in rule of the target cell (player + delta): walls, gates and undefined codes
// block; fruit is collected; the player moves unless a conveyor carried it last tick.
MoveOutcome TryMove(Board& board, Player& player, int dx, int dy);

// One conveyor step for the cell under the player: clears onConveyor, then moves the player
// one cell (without any walk-in rule) and sets onConveyor when the cell is a conveyor that
// does not point off the grid. Returns true when it moved the player.
bool ApplyConveyor(const Board& board, Player& player);

// One animation tick over the whole grid; dirty (when given) gets true where a code changed
// and false elsewhere.
void Animate(Board& board, std::array<int16_t, kCells>* dirty);

// Opens every gate (code 60) whose value equals key, setting it to open floor, column by
// column. Returns the cells opened (as indices), in that order.
std::vector<int> OpenGates(Board& board, int key);

// The cells holding the teleporter code, in column order (x outer, y inner), the player's
// own cell included; a teleport lands on one of them chosen uniformly.
std::vector<int> TeleportTargets(const Board& board, int code);

}  // namespace Rules
