#pragma once
// Graphics sets: the 96 x 1104 tile bitmap, one 16 x 16 picture per tile code (rows 0..68)
// and light level (columns 0..5, full light to nearly black), painted from a theme.
#include <QColor>
#include <QImage>
#include <filesystem>
#include <string>

namespace content {

enum class SetStyle { Dirt, Stone, Ice, Sand, Crystal };

// The colours and textures that give a set its look.
struct TileTheme {
    std::string name;  // file stem: "Dirt" becomes Dirt.bmp
    SetStyle style = SetStyle::Dirt;
    QColor floor, speck, wall, wallLight, wallDark, mortar, plant, bloom, water, metal;
    uint32_t seed = 1;
};

// "style dirt|stone|ice|sand|crystal", "seed N" and "COLOUR-NAME #rrggbb" lines.
TileTheme ReadTileTheme(const std::filesystem::path& file);

// The full-light picture of one tile code at one animation phase (the code itself says the
// frame); 16 x 16.
QImage PaintTile(const TileTheme& theme, int code);

// The whole set: column 0 as painted, columns 1..5 successively darker.
QImage PaintTileSet(const TileTheme& theme);

// The shade of light level 0..5 applied to one colour.
QRgb Shade(QRgb colour, int lightLevel);

}  // namespace content
