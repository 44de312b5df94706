#pragma once
// The game's other pictures: the player sprite sheet, the title, the heads-up frame, the
// maker's splash, the "presents" card and the launcher's picture.
#include <QImage>

#include "tools/contentbuilder/tile_art.h"

namespace content {

QImage PaintSprites();                       // 256 x 64, the player at (0, 0) on black
QImage PaintTitle();                         // 640 x 300
QImage PaintInfoWindow();                    // 200 x 66; also shown scaled to 78 x 40
QImage PaintMakerSplash();                   // 185 x 150
QImage PaintPresents();                      // 640 x 120
QImage PaintOptions(const TileTheme& dirt);  // 244 x 244

// The player drawn at 16 x 16 on black, as the sprite sheet holds it.
QImage PaintPlayer();
// The same with the black keyed out to transparency.
QImage TransparentPlayer();

}  // namespace content
