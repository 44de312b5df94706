#pragma once
// A level drawn as the game's frame shows it when the level starts: every cell's tile from the
// graphics set at the cell's light level, a code without a row as the magenta and black
// checker, the player's sprite on the start gate, all in the game's 16-bit colour. The editor's
// Export Picture and `zvlevel render` both draw with it.
#include <QImage>
#include <array>
#include <cstdint>

#include "levelfile/level.h"

namespace pictures {

struct LevelLight {
    // 0 full light .. 5 darkest, per cell (x varying fastest); all 0 is the level lit whole,
    // as the game shows a level without spot lighting.
    std::array<uint8_t, levelfile::kCells> cells{};
    // The screen's colour after the ambient gamma ramp, for each 8-bit level of each channel
    // (identity when there is no ambient lighting).
    std::array<std::array<uint8_t, 256>, 3> ramp = IdentityRamp();
    static std::array<std::array<uint8_t, 256>, 3> IdentityRamp();
};

// The light of a level as the game shows it at its start: under spot lighting (both flags on)
// dark but around every light source and the player on the start gate; the ambient colour's
// ramp, which every level load sets.
LevelLight LevelStartLight(const levelfile::Level& level);

// One 16-bit entry of a gamma ramp moved by an ambient offset (-100..100, held at the ends):
// towards 0 below 0, towards 65535 above. The game's ambient gamma is made of these.
uint16_t AmbientRampLevel(uint16_t entry, int16_t offset);

// The cell the player starts on: the last start gate in the game's reading order (column by
// column), or none (-1, -1).
void StartCell(const levelfile::Level& level, int& x, int& y);

// The 640 x 480 picture. `tileSet` is the graphics set (96 x 1104; another size is scaled to
// it, as the game's surface does), `sprites` the game's sprite sheet (may be null: no player
// drawn).
QImage DrawLevelPicture(const levelfile::Level& level, const QImage& tileSet, const QImage& sprites,
                        const LevelLight& light = {});

}  // namespace pictures
