/*
 * Paints a level's opening view as raw 16-bit pixels, then converts it to a 32-bit image for
 * display. LevelStartLight works out the light first: its cells choose which version of each tile
 * DrawLevelPicture copies, and its ramp is applied in the last pass, over tiles, checkers and
 * sprite alike. Both functions find the player through StartCell and fall back to cell (0, 0), so
 * the lit spot and the sprite agree.
 */
#include "pictures/level_picture.h"

#include <QPainter>
#include <algorithm>

#include "levelfile/graphics_set.h"
#include "rules/light_map.h"
#include "rules/tiles.h"
#include "runtime/convert.h"

namespace pictures {
namespace {

constexpr int kTile = levelfile::kTileSize;
constexpr int kSpriteSheetWidth = 256, kSpriteSheetHeight = 64;

// A picture as the game's surfaces hold it: scaled to the surface's size, then 16-bit colour
// without dithering (so a black colour key stays exactly black).
QImage AsSurface(const QImage& picture, int width, int height) {
    const QImage sized =
        picture.size() == QSize(width, height)
            ? picture
            : picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return sized.convertToFormat(QImage::Format_RGB16, Qt::ThresholdDither);
}

// Takes the tile's corner in pixels and writes 16-bit values directly, so the image must be RGB16
// and the whole tile must lie inside it.
void PaintUnknownTile(QImage& level, int left, int top) {
    constexpr uint16_t kMagenta = 0xF81F;
    const int half = kTile / 2;
    for (int y = 0; y < kTile; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(level.scanLine(top + y));
        for (int x = 0; x < kTile; ++x) {
            const bool black = (x >= half && y < half) || (x < half && y >= half);
            row[left + x] = black ? 0 : kMagenta;
        }
    }
}

}  // namespace

std::array<std::array<uint8_t, 256>, 3> LevelLight::IdentityRamp() {
    std::array<std::array<uint8_t, 256>, 3> ramp{};
    for (auto& channel : ramp)
        for (int i = 0; i < 256; ++i)
            channel[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    return ramp;
}

uint16_t AmbientRampLevel(uint16_t entry, int16_t requested) {
    // The game passes -99..90; anything beyond the full range is held at its end.
    const int32_t offset = requested < -100 ? -100 : requested > 100 ? 100 : requested;
    if (offset == 0) return entry;
    if (offset < 0) {
        // Entry 32896 with offset -50 gives 50 * 32896 = 1644800, then 16448. The product is at
        // most 100 * 65535, which fits 32 bits.
        const int32_t product = (100 + offset) * static_cast<int32_t>(entry);
        return static_cast<uint16_t>(rt::RoundHalfEven(product / 100.0));
    }
    // The same scaling applied to the distance from the top, so +100 leaves no distance and gives
    // 65535.
    const int32_t product = (100 - offset) * (65535 - static_cast<int32_t>(entry));
    return static_cast<uint16_t>(rt::RoundHalfEven(65535 - product / 100.0));
}

LevelLight LevelStartLight(const levelfile::Level& level) {
    LevelLight light;
    if (level.useLighting == -1 && level.useSpotLighting == -1) {
        int sx = 0, sy = 0;
        StartCell(level, sx, sy);
        light.cells.fill(Rules::kDark);
        Rules::StampLights(level.floor.data(), level.value.data(), std::max(0, sx), std::max(0, sy),
                           light.cells.data());
    }
    // Red, green, blue is the order in which DrawLevelPicture indexes the ramp. Multiplying by 257
    // spreads 0..255 over exactly 0..65535, and the top byte of i * 257 is i again, so a zero
    // offset gives the identity ramp.
    const int16_t offsets[3] = {level.ambientRed, level.ambientGreen, level.ambientBlue};
    for (size_t c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            light.ramp[c][static_cast<size_t>(i)] = static_cast<uint8_t>(
                AmbientRampLevel(static_cast<uint16_t>(i * 257), offsets[c]) >> 8);
    return light;
}

void StartCell(const levelfile::Level& level, int& x, int& y) {
    x = y = -1;
    // There is no early exit, so a later gate replaces an earlier one: gates at (2, 9) and (5, 1)
    // give (5, 1).
    for (int cx = 0; cx < levelfile::kWidth; ++cx)
        for (int cy = 0; cy < levelfile::kHeight; ++cy)
            if (Tiles::IsStartGate(
                    level.floor[static_cast<size_t>(levelfile::CellIndex(cx, cy))])) {
                x = cx;
                y = cy;
            }
}

QImage DrawLevelPicture(const levelfile::Level& level, const QImage& tileSet, const QImage& sprites,
                        const LevelLight& light) {
    QImage picture(levelfile::kWidth * kTile, levelfile::kHeight * kTile, QImage::Format_RGB16);
    // A new QImage has undefined pixels, and the cells skipped below rely on this black.
    picture.fill(0);
    const QImage tiles = tileSet.isNull()
                             ? QImage()
                             : AsSurface(tileSet, levelfile::kSetWidth, levelfile::kSetHeight);
    for (int x = 0; x < levelfile::kWidth; ++x)
        for (int y = 0; y < levelfile::kHeight; ++y) {
            const size_t i = static_cast<size_t>(levelfile::CellIndex(x, y));
            const int code = level.floor[i];
            // Tested before the tile set, so the checker appears even without a picture and
            // TileSource gets only codes below kTileRows.
            if (code >= levelfile::kTileRows) {
                PaintUnknownTile(picture, x * kTile, y * kTile);
                continue;
            }
            if (tiles.isNull()) continue;  // the game's tile set stays black without its picture
            const levelfile::TileRect r = levelfile::TileSource(code, light.cells[i]);
            for (int py = 0; py < kTile; ++py)
                std::copy_n(
                    reinterpret_cast<const uint16_t*>(tiles.constScanLine(r.top + py)) + r.left,
                    kTile,
                    reinterpret_cast<uint16_t*>(picture.scanLine(y * kTile + py)) + x * kTile);
        }
    int px = 0, py = 0;
    StartCell(level, px, py);
    if (px < 0) px = py = 0;  // no start gate: the game leaves the player at (0, 0)
    if (!sprites.isNull()) {
        // Drawn after the tiles so that none covers it; the cell's light does not affect it.
        const QImage sheet = AsSurface(sprites, kSpriteSheetWidth, kSpriteSheetHeight);
        // The player's first picture, with black as the transparent colour.
        for (int sy = 0; sy < kTile; ++sy) {
            const auto* from = reinterpret_cast<const uint16_t*>(sheet.constScanLine(sy));
            auto* to = reinterpret_cast<uint16_t*>(picture.scanLine(py * kTile + sy)) + px * kTile;
            for (int sx = 0; sx < kTile; ++sx)
                if (from[sx] != 0) to[sx] = from[sx];
        }
    }
    // Shown as the display shows 16-bit colour: each channel widened, then through the ramp.
    QImage shown(picture.size(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        const auto* from = reinterpret_cast<const uint16_t*>(picture.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int p = from[x];
            const int r5 = p >> 11, g6 = (p >> 5) & 63, b5 = p & 31;
            // Repeating the top bits in the low ones makes the widened value reach both ends: 31
            // becomes 248 | 7 = 255, 16 becomes 128 | 4 = 132, and 0 stays 0.
            to[x] = qRgb(light.ramp[0][static_cast<size_t>((r5 << 3) | (r5 >> 2))],
                         light.ramp[1][static_cast<size_t>((g6 << 2) | (g6 >> 4))],
                         light.ramp[2][static_cast<size_t>((b5 << 3) | (b5 >> 2))]);
        }
    }
    return shown;
}

}  // namespace pictures
