#pragma once
// Small levels for tests, drawn as rows of characters placed at the top-left of an all-wall
// grid: '.' floor, '#' wall, 'S' start gate, 'E' exit to level 2, 'X' exit to level 5,
// '>' '<' '^' 'v' conveyors, 'G' gate and 'K' switch of key 1, 'A' and 'B' teleporters of
// the first two kinds, '1' and '5' fruit worth 1 and 5.
#include <string>
#include <vector>

#include "levelfile/level.h"

namespace solver_test {

inline levelfile::Level TextBoard(const std::vector<std::string>& rows, int seconds) {
    levelfile::Level lv;
    lv.floor.fill(1);
    lv.timeLimitSeconds = static_cast<int16_t>(seconds);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) {
            const auto i =
                static_cast<size_t>(levelfile::CellIndex(static_cast<int>(x), static_cast<int>(y)));
            uint8_t code = 1, value = 0;
            switch (rows[y][x]) {
                case '.':
                    code = 0;
                    break;
                case 'S':
                    code = 38;
                    break;
                case 'E':
                    code = 41, value = 2;
                    break;
                case 'X':
                    code = 42, value = 5;
                    break;
                case '>':
                    code = 52;
                    break;
                case '<':
                    code = 56;
                    break;
                case '^':
                    code = 44;
                    break;
                case 'v':
                    code = 48;
                    break;
                case 'G':
                    code = 60, value = 1;
                    break;
                case 'K':
                    code = 61, value = 1;
                    break;
                case 'A':
                    code = 62;
                    break;
                case 'B':
                    code = 63;
                    break;
                case '1':
                    code = 14;
                    break;
                case '5':
                    code = 16;
                    break;
                default:
                    break;
            }
            lv.floor[i] = code;
            lv.value[i] = value;
        }
    return lv;
}

}  // namespace solver_test
