// Placeholders for levels, rules and the light map until their own files land.
#include "game/run/mod_main.h"

namespace ModMain {
int16_t LevelForPassword() { return 1; }
std::string LevelListLine(int16_t) { return "ERROR"; }
void LoadLevel(int16_t) {}
void EndLevel() {}
void TryMove(int16_t, int16_t) {}
void MoveByArrows() {}
void AnimateTiles() {}
void ApplyConveyor() {}
void SpaceActions() {}
void Teleport(int32_t) {}
void OpenGates(int16_t) {}
void ResetLightMap() {}
void StampLight(int16_t, int16_t, uint8_t) {}
void LightPass() {}
}  // namespace ModMain
