#pragma once
// The level's grid and the game's input tick: the numbers every part of the system shares,
// defined here once.
namespace Rules {

// A level is 40 cells across and 30 down, stored with x varying fastest.
constexpr int kWidth = 40;
constexpr int kHeight = 30;
constexpr int kCells = kWidth * kHeight;
constexpr int Index(int x, int y) {
    return y * kWidth + x;
}
constexpr bool InGrid(int x, int y) {
    return x >= 0 && x < kWidth && y >= 0 && y < kHeight;
}

// The main loop reads the keys fifteen times a second: 1000 / 15 ms, rounded.
constexpr int kInputTickMs = 67;

}  // namespace Rules
