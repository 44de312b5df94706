#pragma once
// What a tile code does in play, in the words the palette's tooltips use, taken from the tile
// table the game's rules use.
#include <QString>

namespace ModEditor {

// "38: start gate", "41: level change, value = next level".
QString TileDescription(int code);

}  // namespace ModEditor
