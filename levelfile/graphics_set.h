#pragma once
// The graphics set bitmap: 16 x 16 tiles, one row per tile code, one column per light level.
namespace levelfile {

constexpr int kTileSize = 16;
constexpr int kLightLevels = 6;                      // columns: 0 full light .. 5 darkest
constexpr int kTileRows = 69;                        // rows: tile codes 0..68
constexpr int kSetWidth = kTileSize * kLightLevels;  // 96
constexpr int kSetHeight = kTileSize * kTileRows;    // 1104

struct TileRect {
    int left, top, right, bottom;
};
// The picture of tile code `code` at light level `light` within the bitmap.
constexpr TileRect TileSource(int code, int light) {
    return {light * kTileSize, code * kTileSize, light * kTileSize + kTileSize,
            code * kTileSize + kTileSize};
}

}  // namespace levelfile
