#pragma once
// The light map over the game state (LightMap, from Floor, Value and the player); the
// stamping itself is the rules' (rules/light_map.h).
#include <cstdint>

namespace ModMain {

void ResetLightMap();
void StampLight(int16_t x, int16_t y, uint8_t radius);
// Reset, stamps for every light source and the player; does nothing unless the level uses
// lighting and spot lighting, so LightMap keeps what level loading gave it.
void LightPass();

}  // namespace ModMain
