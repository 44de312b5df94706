// The tile table and the plain rules core, checked against the game's rule book row by row.
#include <gtest/gtest.h>

#include <vector>

#include "rules/rules_core.h"
#include "rules/tiles.h"

namespace {

using Rules::Board;
using Rules::Index;
using Rules::Player;

// Fruit counts as a move as well: the table test treats every row except Blocked as a step onto
// the target, and expects fruit to leave code 0 behind.
enum class Walk { Move, Blocked, Fruit };
enum class Space { None, LevelChange, Teleport, KeySwitch };
// What LightRadius should return: None is -1, FromValue hands back the cell's own value, and Four
// is a fixed 4.
enum class Light { None, FromValue, Four };
// Both markers are negative, so they cannot clash with a real tile code (0 to 255) in the next
// column.
constexpr int kStill = -1;  // not animated
constexpr int kPlusOne = -2;

// The rule book, one row per run of codes that behave alike.
struct Row {
    // Both ends are inclusive, and the lengths of all rows must add up to 256.
    int first, last;
    Walk walk;
    int points;
    int next;  // kStill, kPlusOne or the code that follows the last frame
    Space space;
    Light light;
    // y grows downwards, so a push of -1 in y is up.
    int pushDx, pushDy;
};
// An animated run takes two rows: the frames that step by one, then the last frame, which names
// the code it wraps to. For example, 18 to 20 step on and 21 goes back to 18.
const std::vector<Row> kRuleBook = {
    {0, 0, Walk::Move, 0, kStill, Space::None, Light::None, 0, 0},
    {1, 1, Walk::Blocked, 0, kStill, Space::None, Light::None, 0, 0},
    {2, 13, Walk::Move, 0, kStill, Space::None, Light::None, 0, 0},
    {14, 14, Walk::Fruit, 1, kStill, Space::None, Light::None, 0, 0},
    {15, 15, Walk::Fruit, 2, kStill, Space::None, Light::None, 0, 0},
    {16, 16, Walk::Fruit, 5, kStill, Space::None, Light::None, 0, 0},
    {17, 17, Walk::Fruit, 10, kStill, Space::None, Light::None, 0, 0},
    {18, 20, Walk::Move, 0, kPlusOne, Space::None, Light::None, 0, 0},
    {21, 21, Walk::Move, 0, 18, Space::None, Light::None, 0, 0},
    {22, 34, Walk::Move, 0, kStill, Space::None, Light::None, 0, 0},
    {35, 37, Walk::Move, 0, kStill, Space::None, Light::FromValue, 0, 0},
    {38, 39, Walk::Move, 0, kPlusOne, Space::None, Light::Four, 0, 0},
    {40, 40, Walk::Move, 0, 38, Space::None, Light::Four, 0, 0},
    {41, 42, Walk::Move, 0, kPlusOne, Space::LevelChange, Light::FromValue, 0, 0},
    {43, 43, Walk::Move, 0, 41, Space::LevelChange, Light::FromValue, 0, 0},
    {44, 46, Walk::Move, 0, kPlusOne, Space::None, Light::None, 0, -1},
    {47, 47, Walk::Move, 0, 44, Space::None, Light::None, 0, -1},
    {48, 50, Walk::Move, 0, kPlusOne, Space::None, Light::None, 0, 1},
    {51, 51, Walk::Move, 0, 48, Space::None, Light::None, 0, 1},
    {52, 54, Walk::Move, 0, kPlusOne, Space::None, Light::None, 1, 0},
    {55, 55, Walk::Move, 0, 52, Space::None, Light::None, 1, 0},
    {56, 58, Walk::Move, 0, kPlusOne, Space::None, Light::None, -1, 0},
    {59, 59, Walk::Move, 0, 56, Space::None, Light::None, -1, 0},
    {60, 60, Walk::Blocked, 0, kStill, Space::None, Light::None, 0, 0},
    {61, 61, Walk::Move, 0, kStill, Space::KeySwitch, Light::None, 0, 0},
    {62, 65, Walk::Move, 0, kStill, Space::Teleport, Light::None, 0, 0},
    {66, 255, Walk::Blocked, 0, kStill, Space::None, Light::None, 0, 0},
};

// The order of the tests does not matter, since the codes 41-43, 62-65 and 61 do not overlap.
Space SpaceOf(int code) {
    if (Tiles::IsLevelChange(code)) return Space::LevelChange;
    if (Tiles::IsTeleporter(code)) return Space::Teleport;
    if (code == Tiles::kKeySwitch) return Space::KeySwitch;
    return Space::None;
}

// Each code gets fresh boards, so fruit eaten or a frame advanced for one code cannot affect the
// next.
TEST(TileTable, EveryCodeBehavesAsTheRuleBookSays) {
    int covered = 0;
    for (const Row& row : kRuleBook) {
        for (int code = row.first; code <= row.last; ++code, ++covered) {
            // The checks sit in a loop, so the trace is what names the failing code in the output.
            SCOPED_TRACE("code " + std::to_string(code));
            // Walk in from the left, from a cell that no conveyor moved the player off.
            Board board;
            board.Floor(6, 5) = static_cast<uint8_t>(code);
            Player player{5, 5, false};
            const Rules::MoveOutcome out = Rules::TryMove(board, player, 1, 0);
            EXPECT_EQ(out.blocked, row.walk == Walk::Blocked);
            EXPECT_EQ(out.moved, row.walk != Walk::Blocked);
            EXPECT_EQ(out.points, row.points);
            EXPECT_EQ(player.x, row.walk == Walk::Blocked ? 5 : 6);
            // Only fruit is used up by walking in; a gate that refuses the player keeps its code.
            EXPECT_EQ(board.Floor(6, 5), row.walk == Walk::Fruit ? 0 : code);

            // One animation tick.
            Board anim;
            anim.Floor(3, 4) = static_cast<uint8_t>(code);
            std::array<int16_t, Rules::kCells> dirty{};
            // Animate has to overwrite this -1 with 0 for cells that stand still, while animated
            // cells must keep it. Starting from 0 would hide a missing write.
            dirty.fill(-1);
            Rules::Animate(anim, &dirty);
            // Code 19 should become 20, 21 should become 18, and 60 should stay 60.
            const int expected = row.next == kStill     ? code
                                 : row.next == kPlusOne ? code + 1
                                                        : row.next;
            EXPECT_EQ(anim.Floor(3, 4), expected);
            EXPECT_EQ(dirty[Index(3, 4)], row.next == kStill ? 0 : -1);
            // The corner was never given a tile, so a 0 here shows that Animate goes over cells
            // other than the one under test.
            EXPECT_EQ(dirty[Index(0, 0)], 0);

            EXPECT_EQ(SpaceOf(code), row.space);

            // 200 differs from both -1 and 4, so the three outcomes cannot be confused. It also
            // shows that the value comes back without being limited to 4.
            const int light = Tiles::LightRadius(code, 200);
            EXPECT_EQ(light, row.light == Light::None        ? -1
                             : row.light == Light::FromValue ? 200
                                                             : 4);
            // The start gates, 38 to 40, are the only rows with a fixed light of 4, so that column
            // also serves as the expected answer here.
            EXPECT_EQ(Tiles::IsStartGate(code), row.light == Light::Four);

            const Tiles::Push push = Tiles::ConveyorPush(code);
            EXPECT_EQ(push.dx, row.pushDx);
            EXPECT_EQ(push.dy, row.pushDy);
        }
    }
    // Dropping a row, or stretching one over its neighbour, changes this total.
    EXPECT_EQ(covered, 256);
}

TEST(TileTable, EveryAnimationCycleReturnsToItsFirstFrame) {
    const std::vector<std::vector<int>> cycles = {
        {18, 19, 20, 21}, {38, 39, 40},     {41, 42, 43},    {44, 45, 46, 47},
        {48, 49, 50, 51}, {52, 53, 54, 55}, {56, 57, 58, 59}};
    for (const auto& cycle : cycles) {
        Board board;
        // This is the last column and last row, so the animation must reach the far corner of the
        // grid.
        board.Floor(39, 29) = static_cast<uint8_t>(cycle[0]);
        // The count starts at 1 because the first frame is already on the board. For {38, 39, 40}
        // the ticks expect 39, 40 and then 38, as 3 % 3 is 0.
        for (size_t tick = 1; tick <= cycle.size(); ++tick) {
            Rules::Animate(board, nullptr);
            EXPECT_EQ(board.Floor(39, 29), cycle[tick % cycle.size()]);
        }
    }
}

struct ArrowCase {
    // The flags are in the order up, down, left, right.
    Rules::Arrows arrows;
    int x, y;
    // The third member is true only if at least one arrow still points inside the grid.
    Rules::Delta want;
};

TEST(ArrowDelta, LaterArrowsWinAndArrowsOffTheGridAreIgnored) {
    const bool T = true, F = false;
    const std::vector<ArrowCase> cases = {
        {{F, F, F, F}, 5, 5, {0, 0, false}},  {{T, F, F, F}, 5, 5, {0, -1, true}},
        {{T, F, F, F}, 5, 0, {0, 0, false}},   // up on row 0
        {{F, T, F, F}, 5, 29, {0, 0, false}},  // down on the last row
        {{F, F, T, F}, 0, 5, {0, 0, false}},   // left in column 0
        {{F, F, F, T}, 39, 5, {0, 0, false}},  // right in the last column
        {{T, T, F, F}, 5, 5, {0, 1, true}},    // down beats up
        {{T, T, F, F}, 5, 29, {0, -1, true}},  // ... unless down points off the grid
        {{F, F, T, T}, 5, 5, {1, 0, true}},    // right beats left
        {{F, F, T, T}, 39, 5, {-1, 0, true}}, {{T, F, F, T}, 5, 5, {1, -1, true}},  // diagonal
        {{T, F, F, T}, 39, 5, {0, -1, true}},  // the off-grid half of a diagonal drops out
        {{F, T, T, F}, 0, 29, {0, 0, false}},
    };
    for (const ArrowCase& c : cases) {
        const Rules::Delta d = Rules::ArrowDelta(c.arrows, c.x, c.y);
        EXPECT_EQ(d.dx, c.want.dx) << c.x << "," << c.y;
        EXPECT_EQ(d.dy, c.want.dy) << c.x << "," << c.y;
        EXPECT_EQ(d.requested, c.want.requested) << c.x << "," << c.y;
    }
}

// Both cells beside the diagonal are walls, yet the step succeeds because only the target cell (6,
// 4) is judged.
TEST(RulesCore, DiagonalPassesBetweenWallsThatTouchAtACorner) {
    Board board;
    board.Floor(6, 5) = 1;
    board.Floor(5, 4) = 1;
    Player player{5, 5, false};
    EXPECT_TRUE(Rules::TryMove(board, player, 1, -1).moved);
    EXPECT_EQ(player.x, 6);
    EXPECT_EQ(player.y, 4);
}

TEST(RulesCore, ARiderCollectsFruitButTheConveyorDoesTheMoving) {
    Board board;
    board.Floor(5, 5) = 52;  // conveyor right
    board.Floor(5, 4) = 17;  // fruit above
    Player player{5, 5, false};
    ASSERT_TRUE(Rules::ApplyConveyor(board, player));
    EXPECT_EQ(player.x, 6);
    EXPECT_TRUE(player.onConveyor);

    // Puts the player back on the conveyor cell with the flag set, as if a conveyor had just
    // carried them. With the flag set, the walk earns the 10 points and clears the fruit but
    // leaves the position alone.
    player = {5, 5, true};
    const Rules::MoveOutcome out = Rules::TryMove(board, player, 0, -1);
    EXPECT_EQ(out.points, 10);
    EXPECT_FALSE(out.moved);
    EXPECT_EQ(board.Floor(5, 4), 0);
    EXPECT_EQ(player.x, 5);
    EXPECT_EQ(player.y, 5);
}

TEST(RulesCore, ConveyorsCarryOntoAnyCellButNeverOffTheGrid) {
    Board board;
    // 57 is a middle frame of the left conveyor; the push must not depend on the frame showing.
    board.Floor(5, 5) = 57;  // left, into a wall
    board.Floor(4, 5) = 1;
    board.Floor(0, 7) = 56;  // left in column 0
    board.Floor(3, 0) = 44;  // up on row 0
    board.Floor(3, 29) = 50;
    board.Floor(39, 2) = 53;
    Player p{5, 5, false};
    EXPECT_TRUE(Rules::ApplyConveyor(board, p));
    EXPECT_EQ(p.x, 4);     // on the wall
    p.onConveyor = false;  // from the wall, a move is judged by its own target only
    EXPECT_TRUE(Rules::TryMove(board, p, -1, 0).moved);
    // The flag starts as true, so finding it false afterwards proves that a failed push clears it.
    const std::vector<Player> stuck = {{0, 7, true}, {3, 0, true}, {3, 29, true}, {39, 2, true}};
    for (Player q : stuck) {
        const Player before = q;
        EXPECT_FALSE(Rules::ApplyConveyor(board, q));
        EXPECT_FALSE(q.onConveyor);
        EXPECT_EQ(q.x, before.x);
        EXPECT_EQ(q.y, before.y);
    }
    Player plain{10, 10, true};
    EXPECT_FALSE(Rules::ApplyConveyor(board, plain));
    EXPECT_FALSE(plain.onConveyor);
}

TEST(RulesCore, GatesOpenByKeyInColumnOrder) {
    Board board;
    // Listed out of scan order, so the sorted result below must come from the scan: by x first,
    // then by y, which puts (2, 3) before (2, 9) and both before (7, 1).
    const std::vector<std::pair<int, int>> gates = {{7, 1}, {2, 9}, {2, 3}, {39, 29}};
    for (auto [x, y] : gates) {
        board.Floor(x, y) = 60;
        board.value[Index(x, y)] = 3;
    }
    board.Floor(4, 4) = 60;
    // Same tile but another key number, so opening with key 3 must leave it shut.
    board.value[Index(4, 4)] = 4;
    const std::vector<int> opened = Rules::OpenGates(board, 3);
    EXPECT_EQ(opened, (std::vector<int>{Index(2, 3), Index(2, 9), Index(7, 1), Index(39, 29)}));
    for (auto [x, y] : gates)
        EXPECT_EQ(board.Floor(x, y), 0);
    EXPECT_EQ(board.Floor(4, 4), 60);
    // The opened cells are now plain floor, so a second call with the same key finds nothing.
    EXPECT_TRUE(Rules::OpenGates(board, 3).empty());

    int visited = 0;
    // No gate here has key 9, yet the callback must still run once for each cell, not just for
    // matches.
    Rules::ScanGates(board.Ref(), 9, [&](int, bool) { ++visited; });
    EXPECT_EQ(visited, Rules::kCells);
}

TEST(RulesCore, TeleportTargetsCoverTheWholeGridInColumnOrder) {
    Board board;
    board.Floor(39, 0) = 62;
    board.Floor(0, 29) = 62;
    board.Floor(5, 5) = 62;
    // A different teleporter code, which must not show up among the targets of 62.
    board.Floor(6, 6) = 63;
    // Going by columns puts (0, 29) first; a scan by rows would start with (39, 0).
    EXPECT_EQ(Rules::TeleportTargets(board, 62),
              (std::vector<int>{Index(0, 29), Index(5, 5), Index(39, 0)}));
    EXPECT_EQ(Rules::TeleportTargets(board, 64), std::vector<int>{});
}

}  // namespace
