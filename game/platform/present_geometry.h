#pragma once
// Where the game's picture goes in the game window, and how it is enlarged.
#include <QRect>
#include <QSize>
#include <cstddef>
#include <vector>

namespace dx7::detail {

struct PresentGeometry {
    int prescale = 1;     // whole-number enlargement, pixel by pixel
    QRect shown;          // where the picture shows in the window
    bool smooth = false;  // the enlarged picture is smoothly scaled to `shown`
};

// Whole-number scaling: the largest whole factor that fits (at least 1), centred. Fit: the
// largest picture of the source's shape that fits, centred, when that is larger: enlarged
// by the smallest whole factor that reaches it, then smoothly scaled down to it
// (sharp-bilinear: pixels stay crisp and only their edges are blended).
PresentGeometry GeometryFor(QSize window, QSize source, bool fit);

// Where the side panel's rows go: in the right margin, when the window is wider than 4:3 and
// that margin is at least 96 pixels wide; no rows otherwise. Its text grows with the margin.
struct PanelLayout {
    std::vector<QRect> rows;  // each a label over its value
    int labelPixels = 0, valuePixels = 0;
};
PanelLayout PanelFor(QSize window, QRect shown, size_t rows);

}  // namespace dx7::detail
