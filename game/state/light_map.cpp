// The light map over the game state; the stamping itself is the rules' (rules/light_map.h).
#include "rules/light_map.h"

#include "game/state/game_state.h"
#include "game/state/light_map.h"
#include "runtime/convert.h"

namespace ModMain {

namespace GS = GameState;

void ResetLightMap() {
    GS::PrevLightMap.Cells() = GS::LightMap.Cells();
    GS::LightMap.Fill(Rules::kDark);
}

void StampLight(int16_t x, int16_t y, uint8_t radius) {
    Rules::StampLight(GS::LightMap.Cells().data(), x, y, radius);
}

void LightPass() {
    if (GS::UseLighting != rt::kTrue || GS::UseSpotLighting != rt::kTrue) return;
    ResetLightMap();
    Rules::StampLights(GS::Floor.Cells().data(), GS::Value.Cells().data(), GS::PlayerX, GS::PlayerY,
                       GS::LightMap.Cells().data());
}

}  // namespace ModMain
