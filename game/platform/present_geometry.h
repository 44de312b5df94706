#pragma once
// Where the game's picture goes in the game window, and how it is enlarged.
#include <QRect>
#include <QSize>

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

}  // namespace dx7::detail
