/*
 * Picks a whole-number enlargement, optionally replaces it with a larger aspect-true fit, and
 * centres the result.
 */
#include "game/platform/present_geometry.h"

#include <algorithm>
#include <cstdint>

namespace dx7::detail {

PresentGeometry GeometryFor(QSize window, QSize source, bool fit) {
    PresentGeometry g;
    if (source.isEmpty()) return g;
    const int sw = source.width(), sh = source.height();
    // A 640x480 source in a 1920x1080 window gets factor 2, 1280x960. Fit tries 1920x1440, too
    // tall, then 1440x1080, which needs factor 3 and smoothing.
    g.prescale = std::max(1, std::min(window.width() / sw, window.height() / sh));
    QSize size = source * g.prescale;
    if (fit) {
        int w = window.width();
        // Widened to 64 bits so the product cannot overflow.
        int h = static_cast<int>(int64_t{w} * sh / sw);
        if (h > window.height()) {
            h = window.height();
            w = static_cast<int>(int64_t{h} * sw / sh);
        }
        if (w > size.width()) {
            size = QSize(w, h);
            g.prescale = std::max((w + sw - 1) / sw, (h + sh - 1) / sh);
        }
    }
    g.shown = QRect(
        QPoint((window.width() - size.width()) / 2, (window.height() - size.height()) / 2), size);
    g.smooth = size != source * g.prescale;
    return g;
}

}  // namespace dx7::detail
