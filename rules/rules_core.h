#pragma once
// The tile rules as plain functions over a board and a player, with no sound, log or window.
// The game's ModMain rules run these over its state and add the sounds and log lines; the
// level solver runs the same functions to search for a winning route.
#include <array>
#include <cstdint>
#include <vector>

#include "rules/grid.h"
#include "rules/tiles.h"

namespace Rules {

// A board held elsewhere (the game's own grids): the codes, which the rules change, and the
// values, which they only read. Both point at kCells bytes stored with x varying fastest.
struct BoardRef {
    uint8_t* floor = nullptr;
    const uint8_t* value = nullptr;
    uint8_t& Floor(int x, int y) const { return floor[Index(x, y)]; }
    uint8_t Value(int x, int y) const { return value[Index(x, y)]; }
};

struct Board {
    std::array<uint8_t, kCells> floor{};
    std::array<uint8_t, kCells> value{};
    uint8_t& Floor(int x, int y) { return floor[Index(x, y)]; }
    uint8_t Floor(int x, int y) const { return floor[Index(x, y)]; }
    uint8_t Value(int x, int y) const { return value[Index(x, y)]; }
    BoardRef Ref() { return {floor.data(), value.data()}; }
};

struct Player {
    int x = 0, y = 0;
    bool onConveyor = false;
};

struct Arrows {
    bool up = false, down = false, left = false, right = false;
    bool operator==(const Arrows&) const = default;
};

// The step the arrow keys ask for from (x, y): later tests override earlier ones (Down over
// Up, Right over Left) and an arrow pointing off the grid is ignored. requested is false
// when no arrow asks for a move.
struct Delta {
    int dx = 0, dy = 0;
    bool requested = false;
};

// What walking into a cell did.
struct MoveOutcome {
    bool blocked = false;  // the target refuses walking in; nothing happened
    int points = 0;        // fruit collected (the fruit cell became open floor)
    bool moved = false;    // the player now stands on the target
};
// The walk-in rule of the target cell (player + delta): walls, gates and undefined codes
// block; fruit is collected; the player moves unless a conveyor carried it last tick.
// A target off the grid is refused like a wall (the game's bounds-checked grid raises an
// error there before it asks the core).
MoveOutcome TryMove(Board& board, Player& player, int dx, int dy);

// ArrowDelta and TryMove are inline: a search runs them millions of times.
inline Delta ArrowDelta(const Arrows& arrows, int x, int y) {
    Delta d;
    if (arrows.up && y >= 1) d = {d.dx, -1, true};
    if (arrows.down && y <= kHeight - 2) d = {d.dx, 1, true};
    if (arrows.left && x >= 1) d = {-1, d.dy, true};
    if (arrows.right && x <= kWidth - 2) d = {1, d.dy, true};
    return d;
}

inline MoveOutcome TryMove(BoardRef board, Player& player, int dx, int dy) {
    MoveOutcome out;
    const int tx = player.x + dx, ty = player.y + dy;
    if (!InGrid(tx, ty)) {
        out.blocked = true;
        return out;
    }
    uint8_t& cell = board.Floor(tx, ty);
    if (Tiles::BlocksWalking(cell)) {
        out.blocked = true;
        return out;
    }
    out.points = Tiles::FruitPoints(cell);
    if (out.points > 0) cell = 0;
    // A player that a conveyor carried last tick collects the fruit but stays put.
    if (!player.onConveyor) {
        player.x = tx;
        player.y = ty;
        out.moved = true;
    }
    return out;
}

// One conveyor step for the cell under the player: clears onConveyor, then moves the player
// one cell (without any walk-in rule) and sets onConveyor when the cell is a conveyor that
// does not point off the grid. Returns true when it moved the player.
bool ApplyConveyor(const Board& board, Player& player);
bool ApplyConveyor(BoardRef board, Player& player);

// One animation tick over the whole grid; dirty (when given) gets true where a code changed
// and false elsewhere.
void Animate(Board& board, std::array<int16_t, kCells>* dirty);
// The same over a board held elsewhere; dirty (when not null) points at kCells flags.
void Animate(BoardRef board, int16_t* dirty);

// Opens every gate (code 60) whose value equals key, setting it to open floor, column by
// column. Returns the cells opened (as indices), in that order.
std::vector<int> OpenGates(Board& board, int key);

// The gate scan cell by cell, in the same order: afterCell(index, opened) runs after every
// one of the 1200 cells (the game yields to its window there). Returns the gates opened.
template <typename AfterCell>
int ScanGates(BoardRef board, int key, AfterCell&& afterCell) {
    int opened = 0;
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) {
            const int i = Index(x, y);
            const bool opens = board.floor[i] == Tiles::kGate && board.value[i] == key;
            if (opens) {
                board.floor[i] = 0;
                ++opened;
            }
            afterCell(i, opens);
        }
    }
    return opened;
}

// The cells holding the teleporter code, in column order (x outer, y inner), the player's
// own cell included; a teleport lands on one of them chosen uniformly.
std::vector<int> TeleportTargets(const Board& board, int code);
std::vector<int> TeleportTargets(BoardRef board, int code);
// The same into `cells`, without allocating; returns how many there are.
int TeleportTargets(BoardRef board, int code, std::array<int, kCells>& cells);

}  // namespace Rules
