// Preview pictures of the built content, for people to look at.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>

#include "rules/tiles.h"
#include "levelfile/graphics_set.h"
#include "levelfile/level.h"
#include "tools/contentbuilder/build_content.h"
#include "tools/contentbuilder/pictures.h"

namespace content {
namespace fs = std::filesystem;
namespace {

// Rings of the spot-light stamp (offsets -4..4); 9 means no ring covers the offset.
constexpr std::array<std::array<int, 9>, 9> kRings = {{
    {9, 9, 9, 4, 3, 4, 9, 9, 9},
    {9, 4, 4, 3, 2, 3, 4, 4, 9},
    {9, 4, 3, 2, 1, 2, 3, 4, 9},
    {4, 3, 2, 1, 1, 1, 2, 3, 4},
    {4, 3, 2, 1, 0, 1, 2, 3, 4},
    {4, 3, 2, 1, 1, 1, 2, 3, 4},
    {9, 4, 3, 2, 1, 2, 3, 4, 9},
    {9, 4, 4, 3, 2, 3, 4, 4, 9},
    {9, 9, 9, 4, 3, 4, 9, 9, 9},
}};

// Lowers the light level of the cells around (x, y) to their ring number in kRings, where 0 is
// brightest. Cells whose ring is beyond the radius keep their level. The result does not depend on
// the order of the stamps.
void Stamp(std::array<int, levelfile::kCells>& light, int x, int y, int radius) {
    // Capping at 4 keeps the 9 entries of kRings out of reach: they always exceed the radius, so
    // the corners of the stamp are skipped.
    radius = std::min(radius, 4);
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const int ring = kRings[static_cast<size_t>(dy + 4)][static_cast<size_t>(dx + 4)];
            const int cx = x + dx, cy = y + dy;
            // The bounds test has to come before CellIndex, because a lamp at the edge of the map
            // has part of its stamp outside the 40 x 30 grid.
            if (ring > radius || cx < 0 || cx > 39 || cy < 0 || cy > 29) continue;
            int& cell = light[static_cast<size_t>(levelfile::CellIndex(cx, cy))];
            // Taking the smaller value lets the brighter lamp win where two stamps overlap: a cell
            // at 3 that meets ring 1 becomes 1, and a later ring 4 leaves it at 1.
            cell = std::min(cell, ring);
        }
}

// Draws the map, then the player on the start gate, then tints the finished frame. With several
// start gates the last one in column order is used; with none the player stands at (0, 0).
QImage RenderLevel(const levelfile::Level& lv, const QImage& set, const QImage& player) {
    // Zero is full light, so a level without spot lighting is drawn in its plain colours.
    std::array<int, levelfile::kCells> light{};
    int px = 0, py = 0;
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 30; ++y)
            if (Tiles::IsStartGate(lv.floor[static_cast<size_t>(levelfile::CellIndex(x, y))])) {
                px = x;
                py = y;
            }
    if (lv.useLighting && lv.useSpotLighting) {
        // Every cell starts at the darkest level, and the stamps below can only brighten it.
        light.fill(5);
        for (int x = 0; x < 40; ++x)
            for (int y = 0; y < 30; ++y) {
                const auto i = static_cast<size_t>(levelfile::CellIndex(x, y));
                // A negative radius means the tile gives no light; 0 still lights its own cell.
                const int r = Tiles::LightRadius(lv.floor[i], lv.value[i]);
                if (r >= 0) Stamp(light, x, y, r);
            }
        // The player carries a light of the full radius, so the start is visible even with no lamp
        // near.
        Stamp(light, px, py, 4);
    }
    QImage frame(640, 480, QImage::Format_RGB32);
    QPainter p(&frame);
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 30; ++y) {
            const auto i = static_cast<size_t>(levelfile::CellIndex(x, y));
            // The tile code picks the row of the set and the light level the column; codes above
            // 68 share the picture of 68.
            const auto r = levelfile::TileSource(std::min<int>(lv.floor[i], 68), light[i]);
            p.drawImage(x * 16, y * 16, set, r.left, r.top, 16, 16);
        }
    p.drawImage(px * 16, py * 16, player);
    // Painting ends here because the tint below reads and rewrites the pixels directly, player
    // included.
    p.end();
    if (lv.useLighting && lv.useAmbientLighting) {
        // The tint the game's gamma ramp gives at the level's start: a negative offset keeps
        // that share of a channel, a positive one closes that share of its gap to full.
        auto tint = [](int v, int o) {
            // With v = 200, an offset of -50 gives 100 and +50 gives 255 - 50 * 55 / 100 = 228. An
            // offset of 0 leaves v as it is.
            return o < 0 ? v * (100 + o) / 100 : 255 - (100 - o) * (255 - v) / 100;
        };
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb c = frame.pixel(x, y);
                frame.setPixel(x, y,
                               qRgb(tint(qRed(c), lv.ambientRed), tint(qGreen(c), lv.ambientGreen),
                                    tint(qBlue(c), lv.ambientBlue)));
            }
    }
    return frame;
}

// Column 0 of every code at three times its size, 10 codes a row, each with its number,
// and the six light levels of a few codes below.
QImage RenderSheet(const QImage& set) {
    constexpr int kScale = 3, kCell = 16 * kScale, kPad = 14, kCols = 12;
    // Rounds up so that a partly filled last row gets its space: 24 codes need 2 rows, 25 need 3.
    const int rows = (levelfile::kTileRows + kCols - 1) / kCols;
    QImage sheet(kCols * (kCell + 6) + 6, rows * (kCell + kPad) + 6 + 3 * (kCell + 8),
                 QImage::Format_RGB32);
    sheet.fill(QColor(40, 40, 48));
    QPainter p(&sheet);
    QFont f("DejaVu Sans");
    f.setPixelSize(10);
    p.setFont(f);
    p.setPen(Qt::white);
    for (int code = 0; code < levelfile::kTileRows; ++code) {
        // Code 13 falls in column 1 of row 1, at x = 6 + 54 = 60 and y = 4 + 62 = 66. Its number
        // takes the first 12 pixels and the picture the 48 below.
        const int cx = 6 + (code % kCols) * (kCell + 6), cy = 4 + (code / kCols) * (kCell + kPad);
        p.drawText(cx, cy + 9, QString::number(code));
        p.drawImage(QRect(cx, cy + 12, kCell, kCell), set.copy(0, code * 16, 16, 16));
    }
    // The light strips start below the last row of codes, in the extra 3 * (kCell + 8) pixels
    // added to the sheet's height.
    const int base = rows * (kCell + kPad) + 6;
    const int shown[3] = {0, 1, 17};
    for (int k = 0; k < 3; ++k)
        for (int level = 0; level < 6; ++level)
            p.drawImage(QRect(6 + level * (kCell + 6), base + k * (kCell + 8), kCell, kCell),
                        set.copy(level * 16, shown[k] * 16, 16, 16));
    return sheet;
}

}  // namespace

// Reads back the built files rather than the sources, so the pictures show what the programs will
// load. The levels and graphics folders must exist in `out`, since directory_iterator throws
// otherwise.
void RenderPreviews(const fs::path& /*source*/, const fs::path& out, const fs::path& previews) {
    fs::create_directories(previews);
    std::vector<fs::path> levels, sets;
    for (const auto& e : fs::directory_iterator(out / "levels"))
        levels.push_back(e.path());
    // Sprites.bmp lies in the same folder but is not laid out by tile code and light level, so it
    // gets no sheet.
    for (const auto& e : fs::directory_iterator(out / "graphics"))
        if (e.path().extension() == ".bmp" && e.path().filename() != "Sprites.bmp")
            sets.push_back(e.path());
    for (const fs::path& s : sets) {
        const QImage set(QString::fromStdString(s.string()));
        RenderSheet(set).save(
            QString::fromStdString((previews / ("set-" + s.stem().string() + ".png")).string()));
    }
    const QImage player = TransparentPlayer();
    for (const fs::path& file : levels) {
        // A fresh Level for each file keeps one level's settings from reaching the next.
        levelfile::Level lv;
        levelfile::LevelModelSink sink(lv);
        levelfile::ReadLevelFile(file, sink);
        // The level names its own tile set, which is looked up in the built graphics folder.
        const QImage set(QString::fromStdString((out / "graphics" / lv.graphicsSet).string()));
        RenderLevel(lv, set, player)
            .save(QString::fromStdString(
                (previews / ("level-" + file.stem().string() + ".png")).string()));
    }
}

}  // namespace content
