/*
 * Paints a complete tile set from a small text theme of ten colours, a style and a seed.
 * ReadTileTheme parses the theme, PaintTile asks Tiles::KindOf which painter draws a code, and
 * PaintTileSet paints each code once and stores it at each light level through Shade. The painters
 * share no changing state: each works on the image it is given and seeds its own Rng from the
 * theme, so a tile looks the same whatever was painted before it. Many first lay down PaintFloor,
 * then draw their motif over it, so the order of the drawing calls decides what covers what.
 */
#include "tools/contentbuilder/tile_art.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "rules/tiles.h"
#include "levelfile/graphics_set.h"
#include "tools/contentbuilder/source_text.h"

namespace content {
namespace {

// The drawings below count on a size of 16: they use 15 as the last pixel and 8 as the centre, so
// another tile size would need them redrawn.
constexpr int kT = levelfile::kTileSize;

// A fixed-seed generator: the same speckles in every build.
class Rng {
  public:
    // The multiplier spreads neighbouring seeds far apart, and the + 1 gives seed 0 a state of 1.
    // A state of zero would yield nothing but zeros from the shifts in Next.
    explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 1u) {}
    // A xorshift step. The shifts, their order and the number of draws a painter makes all shape
    // the pictures, so an extra call in the middle of a painter changes everything random that it
    // draws afterwards.
    uint32_t Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    // Gives 0 to n - 1; n must be above zero, because it is the divisor.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    // Gives 0 to 0.9999 in steps of a ten-thousandth, never 1.
    double Unit() { return static_cast<double>(Next() % 10000u) / 10000.0; }

  private:
    uint32_t s_;
};

// Moves from a (t = 0) to b (t = 1) in each channel. Alpha is not carried over: the result is
// opaque, so a caller that wants transparency sets it afterwards.
QColor Mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

QColor Lighter(const QColor& c, double t) {
    return Mix(c, Qt::white, t);
}
QColor Darker(const QColor& c, double t) {
    return Mix(c, Qt::black, t);
}

// RGB32 has no transparency, so translucent paint blends with what is already on the tile, and a
// finished tile has no holes.
QImage Blank() {
    QImage img(kT, kT, QImage::Format_RGB32);
    img.fill(Qt::black);
    return img;
}

// ---- ground and walls -------------------------------------------------------------------

void PaintFloor(QImage& img, const TileTheme& th, uint32_t salt) {
    Rng rng(th.seed * 977u + salt);
    for (int y = 0; y < kT; ++y)
        for (int x = 0; x < kT; ++x) {
            // Spreads from -0.05 to just under 0.05, so a pixel is at most 5 percent lighter or
            // darker than the floor colour.
            double t = (rng.Unit() - 0.5) * 0.10;
            QColor c = t > 0 ? Lighter(th.floor, t) : Darker(th.floor, -t);
            if (th.style == SetStyle::Ice) {
                // Faint diagonal sheen across the ice.
                const int d = (x + y) % 16;
                if (d == 3 || d == 4) c = Lighter(c, 0.08);
            }
            img.setPixelColor(x, y, c);
        }
    // The spots are drawn at random and may coincide, so these are upper limits. Ice gets fewer,
    // which keeps it smooth.
    const int specks = th.style == SetStyle::Ice ? 3 : 6;
    for (int i = 0; i < specks; ++i)
        img.setPixelColor(rng.Below(kT), rng.Below(kT), th.speck);
    if (th.style == SetStyle::Sand) {
        // Wind ripples: soft lighter crests across the dune.
        for (int x = 0; x < kT; ++x)
            for (int k = 0; k < 3; ++k) {
                // The sine moves a crest by at most one pixel, so the three crests lie at rows 2
                // to 4, 8 to 10 and 14 to 16. Row 16 wraps to 0 and thus stays inside the image.
                const int y =
                    (k * 6 + 3 + static_cast<int>(std::lround(1.4 * std::sin(x * 0.55 + k)))) % kT;
                img.setPixelColor(x, y, Lighter(img.pixelColor(x, y), 0.16));
                // The shaded row under the crest wraps as well: for a crest on row 15 it is row 0.
                img.setPixelColor(x, (y + 1) % kT, Darker(img.pixelColor(x, (y + 1) % kT), 0.08));
            }
    }
    if (th.style == SetStyle::Crystal) {
        // Dark slate with a few cold glints.
        for (int i = 0; i < 2; ++i)
            img.setPixelColor(rng.Below(kT), rng.Below(kT), Lighter(th.water, 0.5));
    }
    if (th.style == SetStyle::Stone) {
        // Flagstone seams.
        QPainter p(&img);
        // Dark seams run only along the bottom and right edges, so two tiles side by side share a
        // joint one pixel wide.
        p.setPen(Darker(th.floor, 0.25));
        p.drawLine(0, 15, 15, 15);
        p.drawLine(15, 0, 15, 15);
        p.drawLine(0, 7, 7, 7);
        p.setPen(Lighter(th.floor, 0.10));
        // Stops at 14 so that the highlight does not cut into the dark seam in column 15.
        p.drawLine(0, 0, 14, 0);
    }
}

// The seed takes no tile code or salt, so a theme has a single wall picture, repeated wherever a
// wall stands.
void PaintWall(QImage& img, const TileTheme& th) {
    QPainter p(&img);
    Rng rng(th.seed * 31u + 7u);
    switch (th.style) {
        case SetStyle::Stone: {
            // Bricks in two courses, each bevelled.
            p.fillRect(0, 0, kT, kT, th.mortar);
            const int rows[2] = {0, 8};
            for (int r = 0; r < 2; ++r) {
                // The lower course starts half a brick to the left, with bricks at -4, 4 and 12.
                // The first shows its last 3 pixels and the last its first 4, which together make
                // one 7-pixel brick across the joint of two tiles.
                const int off = r == 0 ? 0 : -4;
                for (int bx = off; bx < kT; bx += 8) {
                    // Seven pixels in a step of eight leave one pixel of mortar to the right and
                    // below.
                    const QRect brick(bx, rows[r], 7, 7);
                    const QColor base = Mix(th.wall, th.wallDark, rng.Unit() * 0.3);
                    p.fillRect(brick, base);
                    p.setPen(th.wallLight);
                    p.drawLine(brick.left(), brick.top(), brick.right(), brick.top());
                    p.drawLine(brick.left(), brick.top(), brick.left(), brick.bottom());
                    p.setPen(th.wallDark);
                    p.drawLine(brick.left() + 1, brick.bottom(), brick.right(), brick.bottom());
                    p.drawLine(brick.right(), brick.top() + 1, brick.right(), brick.bottom());
                }
            }
            break;
        }
        case SetStyle::Ice: {
            // A block of ice: pale face, bright top-left rim, cracks of light inside.
            p.fillRect(0, 0, kT, kT, th.wall);
            // The inset face leaves a one-pixel border, which the lit and dark rim lines then
            // partly cover.
            p.fillRect(1, 1, 14, 14, Lighter(th.wall, 0.10));
            p.setPen(th.wallLight);
            p.drawLine(0, 0, 15, 0);
            p.drawLine(0, 0, 0, 15);
            p.setPen(th.wallDark);
            p.drawLine(1, 15, 15, 15);
            p.drawLine(15, 1, 15, 15);
            // Turned on only after the rim is drawn, so the edges stay crisp and just the slanting
            // cracks are smoothed.
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Lighter(th.wall, 0.55), 1.0));
            p.drawLine(QPointF(3.5, 4.5), QPointF(8.5, 9.5));
            p.drawLine(QPointF(8.5, 9.5), QPointF(12.5, 8.5));
            p.drawLine(QPointF(10.5, 3.5), QPointF(12.5, 5.5));
            break;
        }
        case SetStyle::Sand: {
            // Sandstone: wind-worn strata in three bands, the top edge lit by the sun.
            const int bands[4] = {0, 5, 11, 16};
            for (int b = 0; b < 3; ++b) {
                const QColor base = b % 2 ? th.wallDark : th.wall;
                // Pulls the dark middle band 40 percent towards the wall colour. For the outer
                // bands both colours are the same, so they stay as they are.
                p.fillRect(0, bands[b], kT, bands[b + 1] - bands[b], Mix(base, th.wall, 0.4));
                p.setPen(Lighter(base, 0.25));
                p.drawLine(0, bands[b], 15, bands[b]);
            }
            p.setPen(Darker(th.wallDark, 0.2));
            for (int i = 0; i < 5; ++i) {
                // Rows 1 to 14 keep the grooves off the top and bottom edge lines, which are drawn
                // after them.
                const int x = rng.Below(kT), y = 1 + rng.Below(14);
                p.drawLine(x, y, std::min(15, x + 1 + rng.Below(3)), y);
            }
            p.setPen(th.wallLight);
            p.drawLine(0, 0, 15, 0);
            p.setPen(th.mortar);
            p.drawLine(0, 15, 15, 15);
            break;
        }
        case SetStyle::Crystal: {
            // A cluster of crystal on violet rock: each facet a lit or a shaded face. The rock
            // is lighter than the slate floor, so a wall never reads as floor.
            p.fillRect(0, 0, kT, kT, Mix(th.wallDark, th.wall, 0.5));
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(th.wallDark, 0.6));
            // Each facet lists its left foot, its tip and its right foot, in that order; the lit
            // half below relies on it. Later facets cover earlier ones where they overlap.
            const QPolygonF facets[] = {
                {{1, 15}, {4, 2}, {7, 15}},
                {{5, 15}, {9, 0.5}, {12, 15}},
                {{10, 15}, {14, 5}, {15.5, 15}},
                {{0, 9}, {2.5, 5}, {4, 12}},
            };
            for (size_t k = 0; k < std::size(facets); ++k) {
                const QPolygonF& f = facets[k];
                p.setBrush(Mix(th.wall, th.wallDark, 0.2 * static_cast<double>(k % 2)));
                p.drawPolygon(f);
                // The lit half of the facet, from its tip down the left.
                p.setBrush(Mix(th.wall, th.wallLight, 0.55));
                // The third corner lies midway between the feet, at the height of the right one.
                // For the first facet the lit half is (1, 15), (4, 2), (4, 15).
                p.drawPolygon(QPolygonF{f[0], f[1], QPointF((f[0].x() + f[2].x()) / 2, f[2].y())});
            }
            p.setPen(QPen(Lighter(th.wallLight, 0.5), 0.8));
            p.drawLine(QPointF(9, 1.5), QPointF(9, 6));
            break;
        }
        case SetStyle::Dirt: {
            // A dry-stone wall: pale rounded boulders packed in dark earth, much lighter than
            // the earth floor taken together.
            p.fillRect(0, 0, kT, kT, th.wallDark);
            p.setRenderHint(QPainter::Antialiasing);
            const QPointF stones[] = {{3.5, 3.5}, {10.5, 3}, {6.5, 9},
                                      {13.5, 10}, {2, 13},   {9.5, 14.5}};
            for (const QPointF& c : stones) {
                // Radii run from 3.7 to just under 4.4, enough for neighbouring stones to touch or
                // overlap and for those at the rim to be cut by the tile's edge.
                const double r = 3.7 + rng.Unit() * 0.7;
                p.setPen(Qt::NoPen);
                p.setBrush(Lighter(Mix(th.mortar, th.wall, rng.Unit() * 0.2), 0.2));
                p.drawEllipse(c, r, r * 0.85);
                p.setBrush(Lighter(th.mortar, 0.25));
                // The small pale ellipse up and to the left makes the stone look round and lit
                // from the same side as the other walls.
                p.drawEllipse(c + QPointF(-1.0, -1.0), r * 0.45, r * 0.35);
            }
            // Smoothing goes off again so that the edge lines fill exactly one row of pixels each.
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(th.wallLight);
            p.drawLine(0, 0, 15, 0);
            p.setPen(Darker(th.wallDark, 0.4));
            p.drawLine(0, 15, 15, 15);
            break;
        }
    }
}

// ---- floor decorations ------------------------------------------------------------------

void Pebbles(QPainter& p, const TileTheme& th, Rng& rng, int count, const QColor& colour) {
    for (int i = 0; i < count; ++i) {
        const double cx = 3 + rng.Below(10), cy = 3 + rng.Below(10);
        const double r = 0.9 + rng.Unit() * 1.2;
        p.setPen(Qt::NoPen);
        p.setBrush(Darker(th.floor, 0.35));
        p.drawEllipse(QPointF(cx + 0.6, cy + 0.6), r, r * 0.75);
        p.setBrush(colour);
        p.drawEllipse(QPointF(cx, cy), r, r * 0.75);
    }
}

// Three blades fan out from a root at (x, y). Up is towards smaller y, hence the minus signs, and
// the middle blade is one pixel taller.
void Tuft(QPainter& p, const QColor& c, double x, double y, double h) {
    p.setPen(QPen(c, 1.0));
    p.drawLine(QPointF(x, y), QPointF(x - 2, y - h));
    p.drawLine(QPointF(x, y), QPointF(x, y - h - 1));
    p.drawLine(QPointF(x, y), QPointF(x + 2, y - h));
}

void Flower(QPainter& p, const QColor& petal, const QColor& centre, double x, double y) {
    p.setPen(Qt::NoPen);
    p.setBrush(petal);
    // Five petals stand 72 degrees apart around (x, y). With a distance of 1.6 and a radius of 1.2
    // the flower reaches 2.8 pixels from its centre.
    for (int k = 0; k < 5; ++k) {
        const double a = k * 2 * std::numbers::pi / 5;
        p.drawEllipse(QPointF(x + 1.6 * std::cos(a), y + 1.6 * std::sin(a)), 1.2, 1.2);
    }
    p.setBrush(centre);
    p.drawEllipse(QPointF(x, y), 0.9, 0.9);
}

// The plain tiles: 25 floor decorations, each a different motif over the floor.
void PaintDecoration(QImage& img, const TileTheme& th, int index) {
    // Each decoration has its own salt, so the ground differs between them as well as the motif.
    PaintFloor(img, th, 100u + static_cast<uint32_t>(index));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The motif draws from its own generator, so a change in how many numbers PaintFloor uses does
    // not move it.
    Rng rng(th.seed * 131u + static_cast<uint32_t>(index) * 17u);
    const QColor dark = Darker(th.floor, 0.4);
    const QColor light = Lighter(th.floor, 0.25);
    // PaintTile passes 0 to 24. Index 24 has no case of its own and takes the default, and the
    // remainder keeps larger values within the motifs.
    switch (index % 25) {
        case 0:
            Pebbles(p, th, rng, 3, Lighter(th.mortar, 0.2));
            break;
        case 1:
            Pebbles(p, th, rng, 6, th.mortar);
            break;
        case 2:
            Tuft(p, th.plant, 5, 12, 4);
            Tuft(p, Lighter(th.plant, 0.2), 11, 9, 3);
            break;
        case 3:
            Tuft(p, th.plant, 8, 13, 3);
            Flower(p, th.bloom, Qt::yellow, 8, 6);
            break;
        case 4:
            Flower(p, Lighter(th.bloom, 0.4), th.bloom, 5, 5);
            Flower(p, th.bloom, Qt::white, 11, 11);
            break;
        case 5: {  // a crack
            p.setPen(QPen(dark, 1.0));
            QPolygonF crack{{2, 3}, {6, 7}, {5, 10}, {9, 13}, {13, 12}};
            p.drawPolyline(crack);
            p.drawLine(QPointF(6, 7), QPointF(10, 6));
            break;
        }
        case 6: {  // a puddle
            p.setPen(Qt::NoPen);
            // Three ellipses, each smaller and lighter than the last, give the puddle a dark rim
            // and a glint; in another order the larger one would hide the rest.
            p.setBrush(Darker(th.water, 0.2));
            p.drawEllipse(QPointF(8, 9), 5.5, 3.5);
            p.setBrush(th.water);
            p.drawEllipse(QPointF(7.5, 8.5), 4.5, 2.6);
            p.setBrush(Lighter(th.water, 0.5));
            p.drawEllipse(QPointF(6, 7.8), 1.4, 0.6);
            break;
        }
        case 7: {  // moss patch
            p.setPen(Qt::NoPen);
            for (int i = 0; i < 14; ++i) {
                p.setBrush(Mix(th.plant, Darker(th.plant, 0.4), rng.Unit()));
                p.drawEllipse(QPointF(4 + rng.Below(8), 4 + rng.Below(8)), 1.6, 1.3);
            }
            break;
        }
        case 8: {  // mushroom
            p.setPen(Qt::NoPen);
            p.setBrush(Lighter(th.mortar, 0.5));
            p.drawRect(QRectF(7, 8, 2, 5));
            p.setBrush(th.bloom);
            // Qt counts angles in sixteenths of a degree, so this is the upper half of the
            // ellipse. Its flat side lies at y = 8, where the stalk begins.
            p.drawChord(QRectF(3.5, 4, 9, 8), 0, 180 * 16);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(6, 6.5), 0.8, 0.8);
            p.drawEllipse(QPointF(10, 6), 0.7, 0.7);
            break;
        }
        case 9: {  // fallen leaves
            for (int i = 0; i < 3; ++i) {
                // Save and restore give each leaf its own shift and turn. Without them each leaf
                // would be placed relative to the one before and drift off the tile.
                p.save();
                p.translate(4 + rng.Below(8), 4 + rng.Below(8));
                p.rotate(rng.Below(180));
                p.setPen(Qt::NoPen);
                // The leaves go from mostly green to mostly brown: 30, 60 and 90 percent of the
                // brown is mixed in.
                p.setBrush(Mix(th.plant, QColor(190, 120, 40), 0.3 + 0.3 * i));
                p.drawEllipse(QPointF(0, 0), 2.6, 1.2);
                p.restore();
            }
            break;
        }
        case 10: {  // twig
            p.setPen(QPen(Darker(th.mortar, 0.3), 1.2));
            p.drawLine(QPointF(3, 11), QPointF(13, 5));
            p.drawLine(QPointF(8, 8), QPointF(9, 12));
            break;
        }
        case 11: {  // woven mat
            p.setRenderHint(QPainter::Antialiasing, false);
            p.fillRect(3, 3, 10, 10, Mix(th.bloom, th.floor, 0.45));
            p.setPen(Lighter(th.bloom, 0.3));
            for (int k = 4; k < 13; k += 3)
                p.drawLine(3, k, 12, k);
            p.setPen(Darker(th.bloom, 0.3));
            // An outline with a one-pixel pen covers one pixel more than its width, so 9 reaches
            // from 3 to 12, the same as the 10-pixel fill.
            p.drawRect(3, 3, 9, 9);
            break;
        }
        case 12: {  // inlaid square tile
            p.setRenderHint(QPainter::Antialiasing, false);
            p.fillRect(2, 2, 12, 12, Mix(th.mortar, th.floor, 0.4));
            p.setPen(light);
            p.drawLine(2, 2, 13, 2);
            p.drawLine(2, 2, 2, 13);
            p.setPen(dark);
            // Starting at 3 leaves the corner pixels to the light lines, so the slab looks raised
            // and lit from the top left.
            p.drawLine(3, 13, 13, 13);
            p.drawLine(13, 3, 13, 13);
            break;
        }
        case 13: {  // cobbles
            p.setPen(QPen(dark, 0.8));
            for (int yy = 0; yy < 3; ++yy)
                for (int xx = 0; xx < 3; ++xx) {
                    p.setBrush(Mix(th.mortar, th.floor, 0.3 + 0.1 * ((xx + yy) % 3)));
                    // The middle row is shifted by one pixel so that the joints do not line up
                    // down the tile.
                    p.drawRoundedRect(QRectF(1 + xx * 5 + (yy % 2), 1 + yy * 5, 4.2, 4.2), 1.5,
                                      1.5);
                }
            break;
        }
        case 14: {  // sand patch
            p.setPen(Qt::NoPen);
            p.setBrush(Mix(th.floor, QColor(220, 200, 140), 0.45));
            p.drawEllipse(QPointF(8, 8), 6, 4.5);
            for (int i = 0; i < 8; ++i)
                img.setPixelColor(4 + rng.Below(8), 5 + rng.Below(6), Lighter(th.floor, 0.5));
            break;
        }
        case 15: {  // footprints
            p.setPen(Qt::NoPen);
            p.setBrush(dark);
            p.drawEllipse(QPointF(5, 12), 1.3, 2);
            p.drawEllipse(QPointF(9, 8), 1.3, 2);
            p.drawEllipse(QPointF(6, 4), 1.3, 2);
            break;
        }
        case 16: {  // dotted mosaic
            p.setPen(Qt::NoPen);
            for (int yy = 0; yy < 4; ++yy)
                for (int xx = 0; xx < 4; ++xx) {
                    // An odd sum of column and row gives the light dots, an even one the tinted
                    // dots, as on a chessboard.
                    p.setBrush((xx + yy) % 2 ? light : Mix(th.bloom, th.floor, 0.5));
                    p.drawEllipse(QPointF(2.5 + xx * 3.7, 2.5 + yy * 3.7), 1, 1);
                }
            break;
        }
        case 17: {  // planks
            p.setRenderHint(QPainter::Antialiasing, false);
            const QColor wood(150, 105, 60);
            for (int k = 0; k < 3; ++k) {
                // Boards of 3 pixels in steps of 4 leave a line of floor between them. The dark
                // line below falls on each board's last row, as its lower edge.
                p.fillRect(1, 2 + k * 4, 14, 3, Mix(wood, th.floor, 0.2 * k));
                p.setPen(Darker(wood, 0.4));
                p.drawLine(1, 4 + k * 4, 14, 4 + k * 4);
            }
            p.setPen(Darker(wood, 0.5));
            p.drawPoint(3, 3);
            p.drawPoint(12, 7);
            break;
        }
        case 18: {  // diamond inlay
            p.setPen(QPen(dark, 0.8));
            p.setBrush(Mix(th.water, th.floor, 0.5));
            p.drawPolygon(QPolygonF{{8, 2}, {14, 8}, {8, 14}, {2, 8}});
            p.setBrush(Lighter(th.water, 0.3));
            p.drawPolygon(QPolygonF{{8, 5}, {11, 8}, {8, 11}, {5, 8}});
            break;
        }
        case 19: {  // ring inlay
            p.setPen(QPen(Mix(th.metal, th.floor, 0.3), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(8, 8), 5, 5);
            p.setPen(QPen(dark, 0.8));
            p.drawEllipse(QPointF(8, 8), 2, 2);
            break;
        }
        case 20: {  // rock
            p.setPen(Qt::NoPen);
            p.setBrush(Darker(th.floor, 0.45));
            p.drawEllipse(QPointF(8.8, 10.2), 5, 3.2);
            p.setBrush(th.mortar);
            p.drawEllipse(QPointF(8, 9), 5, 3.6);
            p.setBrush(Lighter(th.mortar, 0.35));
            p.drawEllipse(QPointF(6.5, 7.5), 2, 1.2);
            break;
        }
        case 21: {  // shrub
            p.setPen(Qt::NoPen);
            p.setBrush(Darker(th.plant, 0.35));
            p.drawEllipse(QPointF(8, 9), 6, 5);
            p.setBrush(th.plant);
            p.drawEllipse(QPointF(7, 8), 4.5, 4);
            p.setBrush(Lighter(th.plant, 0.35));
            p.drawEllipse(QPointF(6, 6.5), 1.6, 1.2);
            break;
        }
        case 22: {  // crystal shard
            p.setPen(QPen(Darker(th.water, 0.4), 0.7));
            p.setBrush(Lighter(th.water, 0.35));
            p.drawPolygon(QPolygonF{{8, 2}, {11, 9}, {8, 14}, {5, 9}});
            p.setBrush(Lighter(th.water, 0.7));
            // Covers the part right of the axis with a paler tone, so the shard seems to have two
            // faces.
            p.drawPolygon(QPolygonF{{8, 2}, {9.5, 9}, {8, 14}});
            break;
        }
        case 23: {  // star mosaic
            p.setPen(Qt::NoPen);
            p.setBrush(Mix(th.bloom, th.floor, 0.35));
            QPolygonF star;
            for (int k = 0; k < 10; ++k) {
                // Starts straight up, as y grows downwards, and moves 36 degrees a step. Even
                // steps lie 6 pixels out and odd ones 2.5, which gives five points with notches
                // between them.
                const double a = -std::numbers::pi / 2 + k * std::numbers::pi / 5;
                const double r = k % 2 ? 2.5 : 6;
                star << QPointF(8 + r * std::cos(a), 8 + r * std::sin(a));
            }
            p.drawPolygon(star);
            break;
        }
        default: {  // bones of some old creature
            p.setPen(QPen(QColor(225, 220, 200), 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(4, 11), QPointF(12, 5));
            p.drawLine(QPointF(5, 5), QPointF(11, 11));
            break;
        }
    }
}

// ---- fruit ------------------------------------------------------------------------------

void Shine(QPainter& p, double x, double y, double r) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(x, y), r, r);
}

// Worth 1 to 10: cherries, an apple, a pear, a golden melon; bigger and brighter with worth.
void PaintFruit(QImage& img, const TileTheme& th, int code) {
    // The same salt for each fruit, so only the fruit itself tells the tiles apart.
    PaintFloor(img, th, 14);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor stem(90, 60, 30);
    switch (code) {
        case 14: {  // cherries, worth 1
            p.setPen(QPen(QColor(60, 120, 40), 0.9));
            p.drawLine(QPointF(5.5, 10), QPointF(9, 4));
            p.drawLine(QPointF(10.5, 11), QPointF(9, 4));
            p.setPen(Qt::NoPen);
            // The dark shape is drawn first, and a smaller bright one shifted up and left goes
            // over it. What remains visible is a shaded rim at the lower right; the other fruits
            // use the same method.
            p.setBrush(QColor(120, 0, 20));
            p.drawEllipse(QPointF(5.5, 11), 2.4, 2.4);
            p.drawEllipse(QPointF(10.5, 12), 2.4, 2.4);
            p.setBrush(QColor(215, 20, 40));
            p.drawEllipse(QPointF(5.2, 10.7), 2.0, 2.0);
            p.drawEllipse(QPointF(10.2, 11.7), 2.0, 2.0);
            Shine(p, 4.5, 10, 0.6);
            Shine(p, 9.5, 11, 0.6);
            break;
        }
        case 15: {  // apple, worth 2
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(30, 110, 20));
            p.drawEllipse(QPointF(8, 9.5), 5, 4.6);
            p.setBrush(QColor(80, 190, 50));
            p.drawEllipse(QPointF(7.6, 9.2), 4.5, 4.1);
            // Partly transparent, so the green shows through and the red looks like a blush rather
            // than a patch.
            p.setBrush(QColor(200, 60, 40, 150));
            p.drawEllipse(QPointF(9.5, 10.5), 2.6, 2.4);
            p.setPen(QPen(stem, 1.1));
            p.drawLine(QPointF(8, 5.5), QPointF(8.8, 3));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(60, 160, 40));
            p.drawEllipse(QPointF(10.2, 3.6), 1.6, 0.8);
            Shine(p, 5.8, 7.6, 1.0);
            break;
        }
        case 16: {  // pear, worth 5
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(170, 120, 0));
            p.drawEllipse(QPointF(8, 10.5), 5.4, 4.8);
            p.drawEllipse(QPointF(8, 6), 3.2, 3.4);
            p.setBrush(QColor(250, 205, 30));
            p.drawEllipse(QPointF(7.7, 10.2), 4.8, 4.2);
            p.drawEllipse(QPointF(7.8, 5.8), 2.7, 2.9);
            p.setPen(QPen(stem, 1.1));
            p.drawLine(QPointF(8, 3.2), QPointF(9, 1));
            Shine(p, 6, 8.5, 1.1);
            break;
        }
        default: {  // golden melon with a sparkle, worth 10
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(150, 90, 0));
            p.drawEllipse(QPointF(8, 8.6), 6.8, 6.4);
            // The gradient is centred up and left of the melon's middle, which puts the highlight
            // on the lit side and the darkest gold at the lower right.
            QRadialGradient g(QPointF(6, 6), 8);
            g.setColorAt(0, QColor(255, 250, 190));
            g.setColorAt(0.5, QColor(255, 200, 30));
            g.setColorAt(1, QColor(200, 120, 0));
            p.setBrush(g);
            p.drawEllipse(QPointF(8, 8.2), 6.2, 5.9);
            p.setPen(QPen(QColor(190, 120, 0), 0.7));
            // From 90 degrees over 180 anticlockwise is the left half of the ellipse; the next
            // line, from -90, adds the right half. Together they draw the ribs.
            p.drawArc(QRectF(4, 2.4, 8, 11.6), 90 * 16, 180 * 16);
            p.drawArc(QRectF(4, 2.4, 8, 11.6), -90 * 16, 180 * 16);
            // four-pointed sparkle
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygonF{{12.5, 0.5},
                                    {13.3, 2.7},
                                    {15.5, 3.5},
                                    {13.3, 4.3},
                                    {12.5, 6.5},
                                    {11.7, 4.3},
                                    {9.5, 3.5},
                                    {11.7, 2.7}});
            break;
        }
    }
}

// ---- animated tiles ---------------------------------------------------------------------

// Four frames of a set's living feature: rippling water, bubbling lava, a turning snowflake.
void PaintAnimated(QImage& img, const TileTheme& th, int frame) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    switch (th.style) {
        case SetStyle::Dirt: {
            p.fillRect(0, 0, kT, kT, Darker(th.water, 0.15));
            p.setBrush(Qt::NoBrush);
            for (int k = 0; k < 2; ++k) {
                // The two rings are two frames apart: frame 0 has radii 1.5 and 5.1, frame 1 has
                // 3.3 and 6.9. When a ring has reached 6.9 it starts again at 1.5, and wider rings
                // are drawn fainter.
                const double r = 1.5 + ((frame + 2 * k) % 4) * 1.8;
                p.setPen(QPen(Lighter(th.water, 0.55 - 0.08 * r), 1.0));
                p.drawEllipse(QPointF(8, 8), r, r * 0.7);
            }
            // a glint that travels across the surface
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 180));
            // The glint stands at x = 2.5, 6, 9.5 and 13 in turn, which tells frames 0 and 2 apart
            // although their rings have the same sizes.
            p.drawEllipse(QPointF(2.5 + frame * 3.5, 3), 1.2, 0.6);
            break;
        }
        case SetStyle::Stone: {
            QRadialGradient g(QPointF(8, 8), 10);
            g.setColorAt(0, QColor(255, 200, 60));
            g.setColorAt(0.6, QColor(220, 80, 10));
            g.setColorAt(1, QColor(110, 20, 0));
            p.fillRect(0, 0, kT, kT, g);
            p.setPen(Qt::NoPen);
            // Heights of a bubble by frame; smaller values are higher up. The second bubble reads
            // the table two frames on, so at frame 0 one is at 12 and the other at 6.
            const double rise[4] = {12, 9, 6, 3};
            p.setBrush(QColor(255, 240, 150));
            p.drawEllipse(QPointF(5, rise[frame]), 1.6, 1.6);
            p.drawEllipse(QPointF(11, rise[(frame + 2) % 4]), 1.2, 1.2);
            p.setBrush(QColor(90, 20, 0));
            p.drawEllipse(QPointF(2 + frame * 3, 13), 1.5, 0.8);
            break;
        }
        case SetStyle::Sand: {
            // A sand whirl turning over a hollow in the dune.
            QRadialGradient g(QPointF(8, 8), 9);
            g.setColorAt(0, Darker(th.floor, 0.45));
            g.setColorAt(1, th.floor);
            p.fillRect(0, 0, kT, kT, g);
            // Moves the origin to the centre of the tile, so that the turn is about the middle and
            // the arms can be given as offsets from it.
            p.translate(8, 8);
            p.rotate(frame * 22.5);
            p.setBrush(Qt::NoBrush);
            for (int arm = 0; arm < 3; ++arm) {
                QPainterPath spiral;
                for (int k = 0; k <= 12; ++k) {
                    // The three arms start 120 degrees apart. Each winds outwards through 13
                    // points, from a radius of 0.8 to 7.4, turning 0.35 radians a step.
                    const double a = arm * 2 * std::numbers::pi / 3 + k * 0.35;
                    const double r = 0.8 + k * 0.55;
                    const QPointF pt(r * std::cos(a), r * std::sin(a));
                    if (k == 0)
                        spiral.moveTo(pt);
                    else
                        spiral.lineTo(pt);
                }
                p.setPen(QPen(Lighter(th.speck, 0.3), 1.0));
                p.drawPath(spiral);
            }
            break;
        }
        case SetStyle::Crystal: {
            // A pool of glowing mist: rings of light rise and fade.
            p.fillRect(0, 0, kT, kT, Darker(th.water, 0.55));
            p.setBrush(Qt::NoBrush);
            for (int k = 0; k < 2; ++k) {
                // Runs through 0, 0.25, 0.5 and 0.75, the second ring half a cycle from the first.
                // A growing phase widens the ring and fades it, so a ring is faint by the time it
                // starts again.
                const double phase = ((frame + 2 * k) % 4) / 4.0;
                QColor c = Lighter(th.water, 0.6);
                // Alpha is set after Lighter, whose result is opaque.
                c.setAlpha(static_cast<int>(255 * (1.0 - phase * 0.8)));
                p.setPen(QPen(c, 1.2));
                p.drawEllipse(QPointF(8, 8), 1.5 + phase * 6, 1.0 + phase * 4.5);
            }
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 200 - frame * 40));
            p.drawEllipse(QPointF(8, 8), 1.4, 1.0);
            break;
        }
        case SetStyle::Ice: {
            p.fillRect(0, 0, kT, kT, Darker(th.water, 0.35));
            p.translate(8, 8);
            // The flake looks the same after 60 degrees, so four steps of 15 lead smoothly back to
            // frame 0.
            p.rotate(frame * 15.0);
            p.setPen(QPen(QColor(235, 250, 255), 1.1));
            for (int k = 0; k < 6; ++k) {
                p.drawLine(QPointF(0, 0), QPointF(0, -6));
                p.drawLine(QPointF(0, -3.5), QPointF(-1.8, -5.2));
                p.drawLine(QPointF(0, -3.5), QPointF(1.8, -5.2));
                // The turns add up: six of 60 degrees draw the six arms and end at the angle they
                // began with.
                p.rotate(60);
            }
            // Back to tile coordinates; otherwise the glow at (8, 8) would be measured from the
            // centre and land in the corner.
            p.resetTransform();
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 160 - frame * 30));
            p.drawEllipse(QPointF(8, 8), 1.5 + frame * 0.4, 1.5 + frame * 0.4);
            break;
        }
    }
}

// ---- light sources ----------------------------------------------------------------------

void Glow(QPainter& p, QPointF at, double r, const QColor& core) {
    QRadialGradient g(at, r);
    QColor c0 = Lighter(core, 0.6), c1 = core, c2 = core;
    c1.setAlpha(150);
    c2.setAlpha(0);
    g.setColorAt(0, c0);
    g.setColorAt(0.35, c1);
    g.setColorAt(1, c2);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(at, r, r);
}

// 35 a brazier, 36 a lantern, 37 a glowing crystal: each lit, with a warm pool of light.
void PaintLight(QImage& img, const TileTheme& th, int code) {
    // One salt for the three kinds of lamp, so they stand on the same ground.
    PaintFloor(img, th, 35);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The glow comes before the lamp, so it lights the ground and leaves the lamp's own colours
    // alone.
    Glow(p, QPointF(8, 8), 9, QColor(255, 200, 90));
    switch (code) {
        case 35: {  // brazier with a flame
            p.setPen(Qt::NoPen);
            p.setBrush(Darker(th.metal, 0.3));
            p.drawRect(QRectF(4.5, 10, 7, 3.5));
            p.setBrush(th.metal);
            p.drawRect(QRectF(4, 9, 8, 1.5));
            p.setBrush(QColor(255, 120, 20));
            // The outer flame is drawn after the bowl and its rim, and the paler core after the
            // flame; both stand on the rim's upper edge at y = 9.
            p.drawPolygon(QPolygonF{{5, 9}, {6.5, 4}, {8, 6.5}, {9.5, 2}, {11, 9}});
            p.setBrush(QColor(255, 235, 120));
            p.drawPolygon(QPolygonF{{6.5, 9}, {8, 5.5}, {9.5, 9}});
            break;
        }
        case 36: {  // lantern
            p.setPen(QPen(Darker(th.metal, 0.2), 1.0));
            p.setBrush(QColor(255, 230, 140));
            p.drawRoundedRect(QRectF(5, 4.5, 6, 8), 1.5, 1.5);
            p.setPen(Qt::NoPen);
            p.setBrush(Darker(th.metal, 0.2));
            p.drawRect(QRectF(4.5, 3, 7, 1.8));
            p.drawRect(QRectF(4.5, 12, 7, 1.8));
            p.setBrush(QColor(255, 255, 220));
            p.drawEllipse(QPointF(8, 8.5), 1.5, 2);
            break;
        }
        default: {  // crystal
            // Adds a smaller, cold glow over the warm one shared by all the lamps.
            Glow(p, QPointF(8, 8), 6, QColor(160, 230, 255));
            p.setPen(QPen(QColor(90, 170, 220), 0.7));
            p.setBrush(QColor(200, 245, 255));
            p.drawPolygon(QPolygonF{{8, 1.5}, {12, 7}, {8, 14.5}, {4, 7}});
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygonF{{8, 1.5}, {9.5, 7}, {8, 14.5}});
            break;
        }
    }
}

// ---- start gate and exit ----------------------------------------------------------------

// A ring portal; frames pulse the rings outward. The start glows green, the exit gold with
// a star turning at its heart.
void PaintPortal(QImage& img, const TileTheme& th, int frame, int frames, bool exit) {
    // The salt depends on the gate and not on the frame, so the ground does not flicker while the
    // rings move.
    PaintFloor(img, th, exit ? 41 : 38);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor hue = exit ? QColor(255, 190, 40) : QColor(60, 230, 110);
    const QColor deep = exit ? QColor(120, 40, 140) : QColor(10, 70, 40);
    p.setPen(QPen(Darker(th.metal, 0.3), 1.2));
    p.setBrush(deep);
    p.drawEllipse(QPointF(8, 8), 7, 7);
    for (int k = 0; k < 2; ++k) {
        // The cast avoids whole-number division, which would give 0 for each frame. With 3 frames
        // the first ring goes through 0, 1/3 and 2/3, while the second is half a cycle ahead and
        // wraps at 1.
        const double phase = std::fmod(static_cast<double>(frame) / frames + 0.5 * k, 1.0);
        // Stays below 6.5, so the moving rings remain inside the rim of radius 7.
        const double r = 1.5 + phase * 5.0;
        QColor c = Lighter(hue, 0.2);
        c.setAlpha(static_cast<int>(255 * (1.0 - phase * 0.7)));
        p.setPen(QPen(c, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(8, 8), r, r);
    }
    // The coloured rim is drawn after the rings, and over the metal one, so that it stays whole in
    // each frame.
    p.setPen(QPen(hue, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(8, 8), 7, 7);
    if (exit) {
        p.translate(8, 8);
        // A four-pointed star looks the same after 90 degrees, so the three frames at 0, 30 and 60
        // close the turn without a jump.
        p.rotate(frame * 30.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 250, 210));
        p.drawPolygon(QPolygonF{
            {0, -3.5}, {1, -1}, {3.5, 0}, {1, 1}, {0, 3.5}, {-1, 1}, {-3.5, 0}, {-1, -1}});
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 255, 220));
        p.drawEllipse(QPointF(8, 8), 1.4 + 0.4 * frame, 1.4 + 0.4 * frame);
    }
}

// ---- conveyors --------------------------------------------------------------------------

// A belt between rails with two chevrons that move 2 pixels along its direction each frame.
void PaintConveyor(QImage& img, const TileTheme& th, Tiles::Push dir, int frame) {
    QPainter p(&img);
    const QColor belt = Mix(QColor(55, 55, 60), th.floor, 0.15);
    p.fillRect(0, 0, kT, kT, belt);
    // Belt ribs, moving with the chevrons.
    const bool vertical = dir.dx == 0;
    // Takes the sign from the axis in use: 1 for right or down, -1 for left or up. A push is taken
    // to run along one axis only.
    const int sign = vertical ? dir.dy : dir.dx;
    for (int k = 0; k < 2; ++k) {
        // Adding 16 before the second remainder is needed because % keeps the sign in C++: going
        // up or left at frame 3, rib 0 is at 4 - 6 = -2, which becomes 14.
        const int pos = ((k * 8 + 4 + sign * frame * 2) % 16 + 16) % 16;
        p.setPen(Lighter(belt, 0.12));
        if (vertical)
            p.drawLine(3, pos, 12, pos);
        else
            p.drawLine(pos, 3, pos, 12);
    }
    // Rails.
    p.setPen(Qt::NoPen);
    p.setBrush(th.metal);
    // The rails lie along both sides of the direction of travel, so belts in a row join into one
    // track.
    if (vertical) {
        p.drawRect(0, 0, 2, kT);
        p.drawRect(14, 0, 2, kT);
    } else {
        p.drawRect(0, 0, kT, 2);
        p.drawRect(0, 14, kT, 2);
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 215, 40), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // At frame 0 the tips are at -2, 6 and 14, at frame 3 at 4, 12 and 20. The third chevron is
    // needed for its arms, which still reach into the tile when its tip has left it; the image
    // cuts off the rest.
    for (int k = 0; k < 3; ++k) {
        // Chevron tips 8 pixels apart along the direction of travel; the pattern repeats
        // every 8 pixels, so a row of belts reads as one moving band.
        const double along = frame * 2.0 + k * 8.0 - 2.0;
        QPolygonF chevron{{-3, -3.5}, {0, 0}, {-3, 3.5}};  // points right at origin
        QTransform t;
        // The chevron is turned about its tip first and then moved into place, as Qt applies the
        // last call to the points first. For a push along one axis just one of these four lines
        // takes effect.
        if (dir.dx > 0) t.translate(along, 8);
        // Counting back from 16 makes the pattern run towards x = 0: a tip at 6 on a belt to the
        // right is at 10 here.
        if (dir.dx < 0) t.translate(16 - along, 8).rotate(180);
        if (dir.dy > 0) t.translate(8, along).rotate(90);
        if (dir.dy < 0) t.translate(8, 16 - along).rotate(-90);
        p.drawPolyline(t.map(chevron));
    }
}

// ---- gate and key switch ----------------------------------------------------------------

// A gate and its key switch must never be taken for each other: the gate is a square
// portcullis of dark iron across the whole cell with a red lock, the switch a small
// turquoise plate with a key on it, set in the open floor.
const QColor kLockColour(205, 55, 45);
const QColor kSwitchColour(70, 215, 200);

// A keyhole: a disc above a wedge that widens downwards. All distances scale with s, so it reaches
// 1.9 s above `at` and 1.6 s below.
void KeyEmblem(QPainter& p, QPointF at, double s, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(at + QPointF(0, -0.8 * s), 1.1 * s, 1.1 * s);
    p.drawPolygon(QPolygonF{at + QPointF(-0.6 * s, -0.4 * s), at + QPointF(0.6 * s, -0.4 * s),
                            at + QPointF(0.9 * s, 1.6 * s), at + QPointF(-0.9 * s, 1.6 * s)});
}

// The theme goes unused, so the gate has the same colours in each tile set.
void PaintGate(QImage& img, const TileTheme&) {
    QPainter p(&img);
    const QColor iron(150, 150, 162), shadow(24, 24, 30);
    p.fillRect(0, 0, kT, kT, shadow);
    // Bars start at 1, 6 and 11. Each is 3 pixels wide, with a bright left and a dark right
    // column, and 2 dark pixels lie between them.
    for (int x = 1; x < kT; x += 5) {
        p.fillRect(x, 0, 3, kT, iron);
        p.fillRect(x, 0, 1, kT, Lighter(iron, 0.45));
        p.fillRect(x + 2, 0, 1, kT, Darker(iron, 0.4));
    }
    // The crossbars come after the upright bars and so run in front of them.
    for (int y : {2, 12}) {
        p.fillRect(0, y, kT, 2, Darker(iron, 0.15));
        p.fillRect(0, y, kT, 1, Lighter(iron, 0.3));
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Darker(kLockColour, 0.55), 0.8));
    p.setBrush(kLockColour);
    p.drawRoundedRect(QRectF(4.5, 5.5, 7, 6.5), 1.2, 1.2);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Darker(iron, 0.2), 1.2));
    // The upper half of an ellipse centred at y = 5.5, the top edge of the lock, so the shackle
    // seems to grow out of it.
    p.drawArc(QRectF(5.5, 2.5, 5, 6), 0, 180 * 16);  // the shackle
    KeyEmblem(p, QPointF(8, 8.6), 1.1, Darker(kLockColour, 0.7));
}

void PaintKeySwitch(QImage& img, const TileTheme& th) {
    PaintFloor(img, th, 61);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A bevelled plate set in the floor with a key on it.
    p.setPen(Qt::NoPen);
    // A translucent shadow, shifted down and right, lifts the plate off the ground. It must come
    // before the plate, which covers most of it.
    p.setBrush(QColor(0, 0, 0, 80));
    p.drawRoundedRect(QRectF(2.5, 3.5, 12, 12), 2, 2);
    p.setPen(QPen(Darker(kSwitchColour, 0.6), 1.0));
    p.setBrush(Darker(kSwitchColour, 0.2));
    p.drawRoundedRect(QRectF(1.5, 1.5, 12.5, 12.5), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kSwitchColour);
    // The bright face is smaller than the dark plate below it, and the strip left between them is
    // the bevel.
    p.drawRoundedRect(QRectF(3, 3, 9.5, 9.5), 1.5, 1.5);
    const QColor key = Darker(kSwitchColour, 0.7);
    // Flat ends stop the strokes exactly at their end points; other caps would lengthen the shaft
    // and the two short teeth.
    p.setPen(QPen(key, 1.6, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(5.6, 7.8), 1.9, 1.9);
    p.drawLine(QPointF(7.5, 7.8), QPointF(11.8, 7.8));
    p.drawLine(QPointF(10.2, 7.8), QPointF(10.2, 10));
    p.drawLine(QPointF(11.6, 7.8), QPointF(11.6, 9.6));
}

// ---- teleporters ------------------------------------------------------------------------

void PaintTeleporter(QImage& img, const TileTheme& th, int kind) {
    static const std::array<QColor, 4> kColours = {QColor(235, 50, 50), QColor(60, 210, 70),
                                                   QColor(70, 110, 255), QColor(235, 215, 40)};
    // The array is not checked, so kind must be 0 to 3.
    const QColor c = kColours[static_cast<size_t>(kind)];
    // The kinds share one floor, so they differ in colour alone.
    PaintFloor(img, th, 62);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Darker(th.metal, 0.4), 1.0));
    p.setBrush(Darker(th.metal, 0.2));
    p.drawEllipse(QPointF(8, 8), 7.2, 7.2);
    QRadialGradient g(QPointF(8, 8), 6);
    g.setColorAt(0, Lighter(c, 0.75));
    g.setColorAt(0.55, c);
    g.setColorAt(1, Darker(c, 0.45));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(8, 8), 5.8, 5.8);
    p.setPen(QPen(Lighter(c, 0.5), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(8, 8), 3.2, 3.2);
}

// Takes no theme, so a code without a meaning looks the same in each tile set. The darker outline
// keeps neighbouring cells apart.
void PaintUndefined(QImage& img) {
    QPainter p(&img);
    p.fillRect(0, 0, kT, kT, QColor(96, 96, 104));
    p.setPen(QColor(72, 72, 80));
    p.drawRect(0, 0, 15, 15);
}

// Takes whatever form QColor can read, colour names included, and turns anything else into an
// error with file and line.
QColor ParseColour(const std::string& w, const std::filesystem::path& file, int line) {
    const QColor c(QString::fromStdString(w));
    if (!c.isValid())
        throw SourceError(file, line, "expected a colour #rrggbb, found \"" + w + "\"");
    return c;
}

}  // namespace

// Reads one KEY VALUE pair a line. The ten colours are all required, while style and seed may be
// left out and then keep the values TileTheme starts with. If a key comes twice, the later line
// wins.
TileTheme ReadTileTheme(const std::filesystem::path& file) {
    TileTheme th;
    th.name = file.stem().string();
    bool seen[10] = {};
    // Runs in parallel with kNames: the place of a name there is the place of its field here, so
    // both lists must change together.
    QColor* colourSlots[10] = {&th.floor,  &th.speck, &th.wall,  &th.wallLight, &th.wallDark,
                               &th.mortar, &th.plant, &th.bloom, &th.water,     &th.metal};
    static const char* kNames[10] = {"floor",  "speck", "wall",  "wall_light", "wall_dark",
                                     "mortar", "plant", "bloom", "water",      "metal"};
    for (const auto& line : ReadSourceLines(file)) {
        // Only a '#' standing alone starts a comment, so a colour such as #804020 survives this
        // step.
        const std::string text = StripComment(line.text);
        const auto w = SplitWords(text);
        if (w.empty()) continue;
        if (w.size() != 2) throw SourceError(file, line.number, "expected KEY VALUE");
        if (w[0] == "style") {
            if (w[1] == "dirt")
                th.style = SetStyle::Dirt;
            else if (w[1] == "stone")
                th.style = SetStyle::Stone;
            else if (w[1] == "ice")
                th.style = SetStyle::Ice;
            else if (w[1] == "sand")
                th.style = SetStyle::Sand;
            else if (w[1] == "crystal")
                th.style = SetStyle::Crystal;
            else
                throw SourceError(file, line.number, "style is dirt, stone, ice, sand or crystal");
            continue;
        }
        if (w[0] == "seed") {
            th.seed = static_cast<uint32_t>(ParseInt(w[1], file, line.number));
            continue;
        }
        const auto* it = std::find_if(std::begin(kNames), std::end(kNames),
                                      [&](const char* n) { return w[0] == n; });
        if (it == std::end(kNames)) throw SourceError(file, line.number, "unknown key " + w[0]);
        // For example wall_dark is at index 4, which leads to th.wallDark.
        const auto k = static_cast<size_t>(it - std::begin(kNames));
        *colourSlots[k] = ParseColour(w[1], file, line.number);
        seen[k] = true;
    }
    for (size_t k = 0; k < 10; ++k)
        if (!seen[k]) throw SourceError(file, 0, std::string("missing colour ") + kNames[k]);
    return th;
}

// Paints a code at full light; the darker copies are made from the result by PaintTileSet. The
// offsets below turn a code into the frame or index its painter expects.
QImage PaintTile(const TileTheme& th, int code) {
    QImage img = Blank();
    using Tiles::Kind;
    switch (Tiles::KindOf(code)) {
        case Kind::OpenFloor:
            PaintFloor(img, th, 0);
            break;
        case Kind::Wall:
            PaintWall(img, th);
            break;
        case Kind::Plain:
            // The plain codes come in two runs, which are joined into one index: 2 to 13 give 0 to
            // 11, and 22 to 34 carry on with 12 to 24.
            PaintDecoration(img, th, code <= 13 ? code - 2 : code - 22 + 12);
            break;
        case Kind::Fruit:
            PaintFruit(img, th, code);
            break;
        case Kind::Animated:
            // Makes code 18 frame 0 and code 21 frame 3, the last one PaintAnimated can draw.
            PaintAnimated(img, th, code - 18);
            break;
        case Kind::LightSource:
            PaintLight(img, th, code);
            break;
        case Kind::StartGate:
            PaintPortal(img, th, code - 38, 3, false);
            break;
        case Kind::LevelChange:
            PaintPortal(img, th, code - 41, 3, true);
            break;
        case Kind::ConveyorUp:
        case Kind::ConveyorDown:
        case Kind::ConveyorRight:
        case Kind::ConveyorLeft:
            // Each direction has four codes in a row, starting from 44, so the remainder is the
            // frame: 53 gives 9 % 4 = 1, the second frame of the belt to the right.
            PaintConveyor(img, th, Tiles::ConveyorPush(code), (code - 44) % 4);
            break;
        case Kind::Gate:
            PaintGate(img, th);
            break;
        case Kind::KeySwitch:
            PaintKeySwitch(img, th);
            break;
        case Kind::Teleporter:
            PaintTeleporter(img, th, code - 62);
            break;
        case Kind::Undefined:
            PaintUndefined(img);
            break;
    }
    return img;
}

// Level 0 returns the colour unchanged, since all its factors are 1. At level 3 the colour (200,
// 100, 50) becomes (62, 36, 25).
QRgb Shade(QRgb c, int level) {
    // Each level keeps less of the light; level 5 is nearly black. The darker levels also
    // lose some colour and lean to blue, as things do at dusk.
    static constexpr double kKeep[6] = {1.0, 0.74, 0.52, 0.34, 0.19, 0.07};
    const double k = kKeep[std::clamp(level, 0, 5)];
    // The weights add up to 1, so a grey pixel has its own value as its grey and loses no colour
    // below, only light.
    const double grey = (qRed(c) * 0.3 + qGreen(c) * 0.59 + qBlue(c) * 0.11);
    const double sat = 1.0 - 0.08 * level;
    auto channel = [&](int v, double tint) {
        // First draws the channel towards the grey, then dims it, then applies the tint. In the
        // example the red goes from 200 to 181.88 and, times 0.34, to 62 after rounding.
        const double d = (grey + (v - grey) * sat) * k * tint;
        return std::clamp(static_cast<int>(std::lround(d)), 0, 255);
    };
    // Grows to 1.15 at level 5 and is passed for the blue channel only.
    const double blue = 1.0 + 0.03 * level;
    return qRgb(channel(qRed(c), 1.0), channel(qGreen(c), 1.0), channel(qBlue(c), blue));
}

QImage PaintTileSet(const TileTheme& th) {
    QImage set(levelfile::kSetWidth, levelfile::kSetHeight, QImage::Format_RGB32);
    set.fill(Qt::black);
    for (int code = 0; code < levelfile::kTileRows; ++code) {
        // Painted once for each code, outside the loop over the levels, so the copies of a tile
        // differ in light and not in their drawing.
        const QImage tile = PaintTile(th, code);
        for (int level = 0; level < levelfile::kLightLevels; ++level)
            for (int y = 0; y < kT; ++y)
                for (int x = 0; x < kT; ++x)
                    set.setPixel(level * kT + x, code * kT + y, Shade(tile.pixel(x, y), level));
    }
    return set;
}

}  // namespace content
