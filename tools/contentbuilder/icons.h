#pragma once
// The desktop's icons of the game and the editor: pixel art at 16 x 16 from the Dirt set's
// own tiles and the player, enlarged by whole numbers so every size stays sharp.
#include <QImage>
#include <filesystem>

#include "tools/contentbuilder/tile_art.h"

namespace content {

// The sizes of the hicolor theme that are written, all multiples of 16.
inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

QImage PaintGameIcon(const TileTheme& dirt);    // 16 x 16, transparent corners
QImage PaintEditorIcon(const TileTheme& dirt);  // 16 x 16, transparent corners

// Writes DIR/hicolor/NxN/apps/zephyrvale.png and zephyrvale-editor.png for every size, from
// the tile theme in source/tilesets/Dirt.bmp.txt.
void WriteIcons(const std::filesystem::path& source, const std::filesystem::path& dir);

}  // namespace content
