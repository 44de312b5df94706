#pragma once
// The light map under spot lighting: a level from 0 (lit) to 5 (dark) for every cell,
// stamped around every light source and the player. Plain computation over kCells bytes.
#include <cstdint>

namespace Rules {

constexpr uint8_t kDark = 5;

// Light of `radius` (limited to 4) around (x, y), in the pattern's rings; every cell keeps
// the brighter of its level and the stamp's. Cells off the grid are left out, never wrapped.
void StampLight(uint8_t* map, int x, int y, int radius);

// A stamp for every light-giving cell of the board (its radius from the tile table), then
// one of radius 4 on the player's cell, over `map` as it is.
void StampLights(const uint8_t* floor, const uint8_t* value, int playerX, int playerY,
                 uint8_t* map);

}  // namespace Rules
