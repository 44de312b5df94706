/*
 * Paints pictures in code with QPainter, each Paint function building and returning a fresh QImage
 * with no state kept between calls. Layers go on from back to front, so the order of the drawing
 * calls decides what covers what, and a painter's pen and brush carry over from one call to the
 * next until they are set again. Lettering goes through Face and TextPath, which turn words into
 * outlines that can be filled, rimmed or stroked like other shapes. The hero from PaintPlayer
 * feeds the sprite sheet directly and, through TransparentPlayer, the scene in PaintOptions.
 */
#include "tools/contentbuilder/pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace content {
namespace {

// The faces come from packages the build machine installs (fonts-dejavu-core).
QFont Face(const char* family, int pixels, bool bold = false, bool italic = false) {
    QFont f(family);
    // The size is in pixels rather than points, so the lettering fits the fixed-size pictures
    // whatever resolution the build machine reports.
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    // Without hinting the outlines keep their drawn shape instead of being fitted to the pixel
    // grid.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Centres the box around the letters' outlines, not the font's line height. The text is laid out
// at the origin first, because its box is known only then, and moved by the difference: a box
// centred on (60, -20) and wanted at (320, 100) moves by (260, 120). Ascenders and descenders
// count, so another word at the same centre can sit on another baseline.
QPainterPath TextPath(const QString& text, const QFont& font, QPointF centre) {
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect();
    path.translate(centre - box.center());
    return path;
}

// Soft rolling hills across the picture, one layer.
void Hills(QPainter& p, double width, double base, double amp, double freq, double phase,
           const QColor& colour) {
    QPainterPath path;
    // The outline starts and ends at y 400, below the 300-pixel title that uses it, so the closed
    // shape fills all the ground under the ridge and its bottom edge stays out of sight.
    path.moveTo(0, 400);
    // Two sine waves of different pace keep the ridge from looking regular. Their weights add up
    // to 1, so it stays within amp of base: base 230 and amp 18 keep it between y 212 and 248.
    // With steps of 4, a width that is a multiple of 4, such as 640, gets a point exactly on the
    // right edge.
    for (double x = 0; x <= width; x += 4)
        path.lineTo(x, base - amp * (0.6 * std::sin(x * freq + phase) +
                                     0.4 * std::sin(x * freq * 2.3 + phase * 1.7)));
    path.lineTo(width, 400);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

// Curling wind lines: the zephyr of the vale.
void Breeze(QPainter& p, QPointF at, double scale, const QColor& c) {
    QPainterPath path;
    path.moveTo(at);
    // Offsets and pen both grow with scale, so a smaller line is also thinner: from (440, 120) at
    // scale 0.8 this sweep ends at (528, 116), drawn 1.6 wide.
    path.cubicTo(at + QPointF(40, -10) * scale, at + QPointF(80, 10) * scale,
                 at + QPointF(110, -5) * scale);
    // Carries on from the end of the sweep and turns back, past control points at 130 and 120 to
    // an end at 105, which makes the curl.
    path.cubicTo(at + QPointF(130, -15) * scale, at + QPointF(120, -35) * scale,
                 at + QPointF(105, -28) * scale);
    p.setPen(QPen(c, 2.0 * scale, Qt::SolidLine, Qt::RoundCap));
    // A brush left from an earlier shape would otherwise fill the open curve.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

}  // namespace

// Most rows are laid down in the outline colour first and then covered by a narrower fill, which
// leaves a dark pixel at each side: row 8 paints 3 to 12 dark, then 4 to 11 blue. Single pixels go
// over the rows they sit on, so they must come later. No colour here is pure black, since
// TransparentPlayer would cut it out.
QImage PaintPlayer() {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    // Pixel art, drawn without smoothing: smoothing would blend into the black key colour.
    const QColor outline(60, 36, 24), skin(246, 200, 160), hood(40, 170, 90),
        hoodLight(110, 220, 140), tunic(60, 110, 220), belt(150, 100, 40), boot(120, 70, 40),
        eye(30, 40, 90);
    auto px = [&](int x, int y, const QColor& c) { p.fillRect(x, y, 1, 1, c); };
    auto row = [&](int y, int x0, int x1, const QColor& c) {
        // Both ends are included, hence the + 1: from 6 to 9 is four pixels.
        p.fillRect(x0, y, x1 - x0 + 1, 1, c);
    };
    // hood
    row(1, 6, 9, outline);
    row(2, 5, 10, outline);
    row(2, 6, 9, hood);
    row(3, 4, 11, outline);
    row(3, 5, 10, hood);
    px(6, 2, hoodLight);
    px(5, 3, hoodLight);
    // face
    row(4, 4, 11, outline);
    row(4, 5, 10, skin);
    row(5, 4, 11, outline);
    row(5, 5, 10, skin);
    px(6, 5, eye);
    px(9, 5, eye);
    row(6, 4, 11, outline);
    row(6, 5, 10, skin);
    px(7, 6, QColor(220, 120, 110));
    px(8, 6, QColor(220, 120, 110));
    row(7, 5, 10, outline);
    // body
    row(8, 3, 12, outline);
    row(8, 4, 11, tunic);
    row(9, 3, 12, outline);
    row(9, 4, 11, tunic);
    // The hands replace the outline pixels at the two ends of row 9.
    px(3, 9, skin);
    px(12, 9, skin);
    row(10, 4, 11, outline);
    row(10, 5, 10, belt);
    row(11, 4, 11, outline);
    row(11, 5, 10, tunic);
    row(12, 4, 11, outline);
    row(12, 5, 10, tunic);
    px(4, 8, QColor(100, 150, 240));
    // legs and boots
    row(13, 5, 7, outline);
    row(13, 8, 10, outline);
    px(6, 13, boot);
    px(9, 13, boot);
    row(14, 4, 7, outline);
    row(14, 8, 11, outline);
    row(14, 5, 6, boot);
    row(14, 9, 10, boot);
    return img;
}

QImage PaintSprites() {
    QImage sheet(256, 64, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    QPainter p(&sheet);
    p.drawImage(0, 0, PaintPlayer());
    return sheet;
}

QImage TransparentPlayer() {
    // RGB32 holds no transparency, so the format has to change before pixels can be cleared. The
    // conversion makes each pixel fully opaque, which is also what qRgb(0, 0, 0) stands for in the
    // comparison.
    QImage hero = PaintPlayer().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (hero.pixel(x, y) == qRgb(0, 0, 0)) hero.setPixel(x, y, 0);
    return hero;
}

QImage PaintTitle() {
    QImage img(640, 300, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(18, 24, 70));
    sky.setColorAt(0.45, QColor(90, 70, 140));
    sky.setColorAt(0.75, QColor(240, 150, 90));
    sky.setColorAt(1, QColor(250, 200, 120));
    // This covers the whole image, which is needed because a new QImage starts with undefined
    // pixels.
    p.fillRect(img.rect(), sky);
    // a low sun and a few stars still out
    QRadialGradient sun(QPointF(470, 215), 70);
    sun.setColorAt(0, QColor(255, 245, 200));
    sun.setColorAt(0.3, QColor(255, 210, 120, 220));
    // The last stop is fully clear and falls on the ellipse's own radius of 70, so the sun melts
    // into the sky without a visible rim.
    sun.setColorAt(1, QColor(255, 170, 90, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(470, 215), 70, 70);
    p.setBrush(QColor(255, 255, 230, 200));
    const QPointF stars[] = {{40, 20},  {120, 45}, {210, 15}, {300, 38}, {380, 12},
                             {520, 30}, {600, 18}, {570, 60}, {80, 70},  {250, 62}};
    for (const QPointF& s : stars)
        p.drawEllipse(s, 1.2, 1.2);
    // From far to near: each ridge has its base lower in the picture and covers part of the one
    // before. The sun reaches down to y 285, so the hills hide its lower part too.
    Hills(p, 640, 230, 18, 0.012, 0.5, QColor(120, 90, 140));
    Hills(p, 640, 252, 16, 0.018, 2.0, QColor(70, 110, 90));
    Hills(p, 640, 275, 12, 0.025, 4.0, QColor(40, 80, 50));
    // The foot of the picture fades to the black of the credits below it.
    QLinearGradient foot(0, 270, 0, 300);
    foot.setColorAt(0, QColor(0, 0, 0, 0));
    foot.setColorAt(1, QColor(0, 0, 0, 255));
    p.setBrush(foot);
    // Relies on Hills having left the painter without a pen; otherwise the fading strip would get
    // an outline.
    p.drawRect(0, 270, 640, 30);
    Breeze(p, QPointF(60, 170), 1.0, QColor(255, 255, 255, 90));
    Breeze(p, QPointF(440, 120), 0.8, QColor(255, 255, 255, 70));
    // The name, gold with a dark rim and a drop shadow.
    const QPainterPath name = TextPath("ZEPHYRVALE", Face("DejaVu Serif", 74, true), {320, 100});
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawPath(name.translated(4, 5));
    QLinearGradient gold(0, 60, 0, 150);
    gold.setColorAt(0, QColor(255, 246, 190));
    gold.setColorAt(0.5, QColor(250, 200, 60));
    gold.setColorAt(1, QColor(180, 100, 20));
    // The pen is centred on the letters' edge, so about half of its 2.5 pixels lies outside them
    // and half over the gold.
    p.setPen(QPen(QColor(70, 35, 10), 2.5));
    p.setBrush(gold);
    p.drawPath(name);
    const QPainterPath sub = TextPath("a journey through the windswept vale",
                                      Face("DejaVu Serif", 20, false, true), {320, 172});
    // The rim pen has to go first, or it would be drawn around the small letters as well.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawPath(sub.translated(2, 2));
    p.setBrush(QColor(255, 240, 220));
    p.drawPath(sub);
    return img;
}

QImage PaintInfoWindow() {
    // The heads-up windows black out all but the outer few pixels, and the timer shows the
    // same picture squeezed to 78 x 40, so the frame is a band that reads the same at any
    // width: a dark rim, a bright edge and a bronze bevel that darkens inwards to the black
    // that the windows paint inside (their right edge keeps a little more of the frame).
    QImage img(200, 66, QImage::Format_RGB32);
    img.fill(QColor(8, 10, 16));
    QPainter p(&img);
    auto band = [&](int inset, const QColor& c) {
        p.setPen(c);
        p.setBrush(Qt::NoBrush);
        // An unfilled rectangle with a one-pixel pen covers one pixel more than its size each way,
        // so 199 x 65 reaches the last column and row of the 200 x 66 image. Inset 7 starts at (7,
        // 7), measures 185 x 51 and ends at (192, 58).
        p.drawRect(inset, inset, 199 - 2 * inset, 65 - 2 * inset);
    };
    // Insets 0 to 7 follow each other without gaps, as each band is one pixel thick. Smoothing is
    // turned on only after them, which keeps their edges crisp.
    band(0, QColor(30, 20, 10));
    band(1, QColor(250, 220, 150));
    band(2, QColor(210, 160, 80));
    band(3, QColor(180, 125, 50));
    band(4, QColor(150, 100, 40));
    band(5, QColor(110, 70, 30));
    band(6, QColor(60, 40, 20));
    band(7, QColor(30, 22, 14));
    // rivets in the corners
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 240, 200));
    // The centres lie 3.5 pixels in from the edges: 200 - 3.5 = 196.5 and 66 - 3.5 = 62.5.
    for (QPointF c :
         {QPointF(3.5, 3.5), QPointF(196.5, 3.5), QPointF(3.5, 62.5), QPointF(196.5, 62.5)})
        p.drawEllipse(c, 1.6, 1.6);
    return img;
}

QImage PaintMakerSplash() {
    QImage img(185, 150, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A tarn (a mountain lake) under a peak, inside a ring.
    const QPointF c(92.5, 58);
    p.setPen(QPen(QColor(200, 170, 90), 3));
    p.setBrush(QColor(14, 22, 40));
    p.drawEllipse(c, 46, 46);
    QPainterPath peak;
    peak.moveTo(52, 72);
    peak.lineTo(80, 30);
    peak.lineTo(92, 46);
    peak.lineTo(104, 24);
    peak.lineTo(134, 72);
    peak.closeSubpath();
    p.setPen(Qt::NoPen);
    // The gradient runs from y 24, the higher summit, to y 72, the foot. Its second stop falls at
    // about y 38, so only the tops look pale.
    QLinearGradient rock(0, 24, 0, 72);
    rock.setColorAt(0, QColor(230, 235, 245));
    rock.setColorAt(0.3, QColor(140, 150, 170));
    rock.setColorAt(1, QColor(60, 70, 90));
    p.setBrush(rock);
    p.drawPath(peak);
    p.setBrush(QColor(40, 110, 170));
    // Qt counts these angles in sixteenths of a degree, and a negative span runs clockwise from
    // the right-hand end. Half a turn that way keeps the lower half of the ellipse: a flat shore
    // at y 76 and a bottom at y 90, with the two ripples in between.
    p.drawChord(QRectF(50, 62, 86, 28), 0, 180 * 16 * -1);
    p.setPen(QPen(QColor(150, 210, 240), 1.2));
    p.drawLine(QPointF(70, 80), QPointF(90, 80));
    p.drawLine(QPointF(98, 84), QPointF(116, 84));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 200, 120));
    p.drawPath(TextPath("TARNWICK", Face("DejaVu Serif", 22, true), {92.5, 122}));
    p.setBrush(QColor(170, 170, 190));
    p.drawPath(TextPath("S O F T W A R E", Face("DejaVu Sans", 11), {92.5, 140}));
    return img;
}

QImage PaintPresents() {
    QImage img(640, 120, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath word =
        TextPath("presents", Face("DejaVu Serif", 58, false, true), {320, 58});
    // A soft glow behind the word: the path stroked wide and faint, then narrower.
    for (int k = 4; k >= 1; --k) {
        p.setPen(
            QPen(QColor(120, 140, 255, 22), k * 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(word);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 230, 255));
    p.drawPath(word);
    p.setPen(QPen(QColor(120, 130, 200), 1));
    p.drawLine(QPointF(200, 96), QPointF(440, 96));
    return img;
}

QImage PaintOptions(const TileTheme& dirt) {
    // A glimpse of a level: a little walled garden with fruit, a conveyor, a teleporter
    // and the exit, the hero at the gate, under the game's name.
    static const char* kScene[] = {
        "###############", "#..c..#.....16#", "#.S.b.#.ab..$.#", "#.....G.....f.#",
        "#..j..#..p..@.#", "###.###########", "#..>>>>>v..d..#", "#.2.....v...x.#",
        "#.k..1..v..E..#", "###############",
    };
    QImage img(244, 244, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, 244);
    sky.setColorAt(0, QColor(20, 26, 70));
    sky.setColorAt(1, QColor(70, 50, 90));
    p.fillRect(img.rect(), sky);
    // Turns a letter of kScene into the code PaintTile takes. Dots have no case and give 0, as
    // would a letter added to the scene but not here.
    auto codeOf = [](char ch) {
        switch (ch) {
            case '#':
                return 1;
            case 'S':
                return 38;
            case 'E':
                return 42;
            case 'G':
                return 60;
            case 'k':
                return 61;
            case '>':
                return 53;
            case 'v':
                return 49;
            case '@':
                return 63;
            case '1':
                return 14;
            case '2':
                return 15;
            case '6':
                return 16;
            case '$':
                return 17;
            case 'a':
                return 4;
            case 'b':
                return 5;
            case 'c':
                return 6;
            case 'd':
                return 23;
            case 'f':
                return 33;
            case 'j':
                return 35;
            case 'p':
                return 8;
            case 'x':
                return 18;
            default:
                return 0;
        }
    };
    const int left = 2, top = 72;
    // The bounds must match kScene's 10 rows of 15 characters. 15 * 16 = 240 plus 2 pixels on each
    // side fills the width of 244, and the rows run from y 72 to 232, between the name and the
    // line of keys. The hero drawn afterwards has column 2, row 2 written out, the place of the S,
    // so the two must move together.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 15; ++x)
            p.drawImage(left + x * 16, top + y * 16, PaintTile(dirt, codeOf(kScene[y][x])));
    // The player: black is transparent on the sprite sheet, so it is keyed out here too.
    p.drawImage(left + 2 * 16, top + 2 * 16, TransparentPlayer());
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath name = TextPath("Zephyrvale", Face("DejaVu Serif", 38, true), {122, 34});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 140));
    // The shadow goes down before the gold, which then covers all but its lower right edges.
    p.drawPath(name.translated(2, 3));
    QLinearGradient gold(0, 14, 0, 54);
    gold.setColorAt(0, QColor(255, 246, 190));
    gold.setColorAt(1, QColor(220, 140, 30));
    p.setPen(QPen(QColor(70, 35, 10), 1.2));
    p.setBrush(gold);
    p.drawPath(name);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 220, 240));
    p.drawPath(
        TextPath("fruit, gates and the wind", Face("DejaVu Sans", 11, false, true), {122, 60}));
    p.setBrush(QColor(200, 200, 220));
    p.drawPath(TextPath("Tab: level info   Enter: clock", Face("DejaVu Sans", 10), {122, 236}));
    return img;
}

}  // namespace content
