/*
 * Paints the two icons at 16 x 16 and writes them as PNG files in each size of kIconSizes. Both
 * painters compose their picture from tiles of the Dirt theme and finish with Framed, which adds
 * the rim and clears the corners. WriteIcons reads the theme from the sources, so it does not need
 * the built content, and enlarges only the finished art.
 */
#include "tools/contentbuilder/icons.h"

#include <QPainter>
#include <stdexcept>
#include <system_error>

#include "tools/contentbuilder/pictures.h"

namespace content {
namespace {

const QColor kRim(44, 32, 24);

// A 16 x 16 picture with a dark one-pixel rim and cut corners, the shape both icons share.
QImage Framed(const QImage& inside) {
    // The conversion gives an alpha channel, without which the corners could not become
    // transparent.
    QImage icon = inside.convertToFormat(QImage::Format_ARGB32);
    for (int i = 0; i < 16; ++i) {
        icon.setPixelColor(i, 0, kRim);
        icon.setPixelColor(i, 15, kRim);
        icon.setPixelColor(0, i, kRim);
        icon.setPixelColor(15, i, kRim);
    }
    // This must follow the loop above, which paints the rim across the corners as well. The value
    // 0 is ARGB with zero alpha.
    for (const QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)})
        icon.setPixel(corner, 0);
    return icon;
}

}  // namespace

QImage PaintGameIcon(const TileTheme& dirt) {
    QImage art = PaintTile(dirt, 0).convertToFormat(QImage::Format_ARGB32);
    QPainter p(&art);
    // Framed paints over row 0 afterwards; one pixel lower, the player's top row stays visible.
    p.drawImage(0, 1, TransparentPlayer());
    p.end();
    return Framed(art);
}

QImage PaintEditorIcon(const TileTheme& dirt) {
    // Four quarters of tiles (wall, fruit, floor, water) as a palette would show them...
    QImage art(16, 16, QImage::Format_ARGB32);
    QPainter p(&art);
    const int codes[4] = {1, 14, 0, 2};
    // Quarters run left to right, then down: q = 2 lands at (0, 8). Each shows the middle 8 x 8
    // pixels of its tile. Together they cover the whole picture, which a new QImage leaves
    // uninitialised.
    for (int q = 0; q < 4; ++q)
        p.drawImage(QPoint((q % 2) * 8, (q / 2) * 8), PaintTile(dirt, codes[q]), QRect(4, 4, 8, 8));
    p.end();
    // ...and a pencil across them, two pixels wide along the diagonal x + y = 15..16, its
    // lead at the lower left.
    const QColor outline(40, 30, 30), lead(70, 70, 80), cone(240, 214, 160), wood(252, 204, 60),
        woodDark(214, 150, 30), band(190, 190, 200), rubber(238, 118, 140);
    for (int x = 3; x <= 13; ++x)
        for (int sum = 14; sum <= 17; ++sum) {
            const int y = sum - x;
            if (y < 1 || y > 14) continue;
            QColor c = outline;
            // Sums 14 and 17 stay outline, one on each side of the two coloured diagonals. At x =
            // 8, for instance, (8, 7) is wood and (8, 8) the darker wood.
            if (sum == 15 || sum == 16)
                c = x <= 3    ? lead
                    : x <= 5  ? cone
                    : x <= 10 ? (sum == 15 ? wood : woodDark)
                    : x == 11 ? band
                              : rubber;
            art.setPixelColor(x, y, c);
        }
    // The loop stops at x = 3 and x = 13, so the tip and the closed rubber end are set by hand,
    // still inside the rim.
    art.setPixelColor(2, 13, lead);
    art.setPixelColor(14, 1, outline);
    art.setPixelColor(14, 2, outline);
    return Framed(art);
}

void WriteIcons(const std::filesystem::path& source, const std::filesystem::path& dir) {
    const TileTheme dirt = ReadTileTheme(source / "tilesets" / "Dirt.bmp.txt");
    const struct {
        const char* name;
        QImage art;
    } icons[] = {{"zephyrvale", PaintGameIcon(dirt)}, {"zephyrvale-editor", PaintEditorIcon(dirt)}};
    for (const int size : kIconSizes) {
        const std::string sized = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = dir / "hicolor" / sized / "apps";
        std::error_code ec;
        // The error code is not looked at, because a folder that could not be made shows up when
        // save fails below.
        std::filesystem::create_directories(folder, ec);
        for (const auto& icon : icons) {
            // Fast transformation takes the nearest pixel without blending: at size 48 each pixel
            // becomes a clean 3 x 3 block.
            const QImage scaled =
                icon.art.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            const std::filesystem::path file = folder / (std::string(icon.name) + ".png");
            if (!scaled.save(QString::fromStdString(file.string()), "PNG"))
                throw std::runtime_error("cannot write " + file.string());
        }
    }
}

}  // namespace content
