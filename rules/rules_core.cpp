/*
 * Holds the tile rules that search or sweep the whole grid, plus the conveyor step. The overloads
 * for an owned board and for one held elsewhere end in the same bodies over raw floor bytes, so
 * both kinds of caller get the same result. No state is kept between calls: apart from constant
 * tables, changes go straight into the caller's board and player.
 */
#include "rules/rules_core.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Rules {
namespace {

// Per-code tables built from the tile table once, so a tick over the grid is one lookup per
// cell with no branches on the kind.
struct AnimationTable {
    std::array<uint8_t, 256> next{};
    std::array<int16_t, 256> dirty{};
};

constexpr AnimationTable MakeAnimationTable() {
    AnimationTable t;
    for (int c = 0; c < 256; ++c) {
        t.next[c] = Tiles::NextFrame(c);
        // True is stored as -1, so test the flag against zero, not against 1.
        t.dirty[c] = Tiles::IsAnimated(c) ? int16_t{-1} : int16_t{0};
    }
    return t;
}
constexpr AnimationTable kAnimation = MakeAnimationTable();

// Indexes the floor unchecked, so the player must be on the grid; InputTick tests that first.
bool Conveyor(const uint8_t* floor, Player& player) {
    player.onConveyor = false;
    const Tiles::Push push = Tiles::ConveyorPush(floor[Index(player.x, player.y)]);
    if (push.dx == 0 && push.dy == 0) return false;
    const int tx = player.x + push.dx, ty = player.y + push.dy;
    if (!InGrid(tx, ty)) return false;
    player.x = tx;
    player.y = ty;
    player.onConveyor = true;
    return true;
}

// `cells` needs room for kCells entries, since every cell may hold the code.
int Targets(const uint8_t* floor, int code, int* cells) {
    // Found in memory order (memchr is many times faster than a walk down the columns, and
    // a search asks on every tick), then put in column order: x outer, y inner.
    int n = 0;
    const uint8_t* end = floor + kCells;
    for (const void* at = std::memchr(floor, code, kCells); at;
         at = std::memchr(static_cast<const uint8_t*>(at) + 1, code,
                          static_cast<size_t>(end - static_cast<const uint8_t*>(at) - 1)))
        cells[n++] = static_cast<int>(static_cast<const uint8_t*>(at) - floor);
    // Recorded teleport answers are indices into this order, so changing it would alter replays.
    // Cells 123 (3,3) and 200 (0,5) come out as 200, 123, because column 0 precedes column 3.
    std::sort(cells, cells + n, [](int a, int b) {
        return a % kWidth != b % kWidth ? a % kWidth < b % kWidth : a < b;
    });
    return n;
}

std::vector<int> Targets(const uint8_t* floor, int code) {
    std::vector<int> cells(kCells);
    cells.resize(static_cast<size_t>(Targets(floor, code, cells.data())));
    return cells;
}

}  // namespace

MoveOutcome TryMove(Board& board, Player& player, int dx, int dy) {
    // Ref() selects the inline BoardRef overload; passing `board` itself would recurse.
    return TryMove(board.Ref(), player, dx, dy);
}

bool ApplyConveyor(BoardRef board, Player& player) {
    return Conveyor(board.floor, player);
}
bool ApplyConveyor(const Board& board, Player& player) {
    return Conveyor(board.floor.data(), player);
}

void Animate(BoardRef board, int16_t* dirty) {
    uint8_t* floor = board.floor;
    if (dirty) {
        for (int i = 0; i < kCells; ++i) {
            // The old code is kept because the flag is looked up by it after the cell is
            // overwritten.
            const uint8_t code = floor[i];
            floor[i] = kAnimation.next[code];
            dirty[i] = kAnimation.dirty[code];
        }
    } else {
        for (int i = 0; i < kCells; ++i)
            floor[i] = kAnimation.next[floor[i]];
    }
}

void Animate(Board& board, std::array<int16_t, kCells>* dirty) {
    Animate(board.Ref(), dirty ? dirty->data() : nullptr);
}

std::vector<int> OpenGates(Board& board, int key) {
    std::vector<int> opened;
    ScanGates(board.Ref(), key, [&](int i, bool opens) {
        if (opens) opened.push_back(i);
    });
    return opened;
}

int TeleportTargets(BoardRef board, int code, std::array<int, kCells>& cells) {
    return Targets(board.floor, code, cells.data());
}
std::vector<int> TeleportTargets(BoardRef board, int code) {
    return Targets(board.floor, code);
}
std::vector<int> TeleportTargets(const Board& board, int code) {
    return Targets(board.floor.data(), code);
}

}  // namespace Rules
