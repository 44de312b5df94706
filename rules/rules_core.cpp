#include "rules/rules_core.h"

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
        t.dirty[c] = Tiles::IsAnimated(c) ? int16_t{-1} : int16_t{0};
    }
    return t;
}
constexpr AnimationTable kAnimation = MakeAnimationTable();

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

std::vector<int> Targets(const uint8_t* floor, int code) {
    std::vector<int> cells;
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) {
            if (floor[Index(x, y)] == code) cells.push_back(Index(x, y));
        }
    }
    return cells;
}

}  // namespace

Delta ArrowDelta(const Arrows& arrows, int x, int y) {
    Delta d;
    if (arrows.up && y >= 1) d = {d.dx, -1, true};
    if (arrows.down && y <= kHeight - 2) d = {d.dx, 1, true};
    if (arrows.left && x >= 1) d = {-1, d.dy, true};
    if (arrows.right && x <= kWidth - 2) d = {1, d.dy, true};
    return d;
}

MoveOutcome TryMove(BoardRef board, Player& player, int dx, int dy) {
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

MoveOutcome TryMove(Board& board, Player& player, int dx, int dy) {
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

std::vector<int> TeleportTargets(BoardRef board, int code) {
    return Targets(board.floor, code);
}
std::vector<int> TeleportTargets(const Board& board, int code) {
    return Targets(board.floor.data(), code);
}

}  // namespace Rules
