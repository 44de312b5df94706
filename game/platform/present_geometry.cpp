/*
 * Works out, in whole pixels, where the picture lies in the window and where the side panel's rows
 * go. PanelFor expects the rectangle GeometryFor put in shown, since its margin starts at that
 * right edge.
 */
#include "game/platform/present_geometry.h"

#include <algorithm>
#include <cstdint>

namespace dx7::detail {

PresentGeometry GeometryFor(QSize window, QSize source, bool fit) {
    PresentGeometry g;
    if (source.isEmpty()) return g;
    const int sw = source.width(), sh = source.height();
    // The minimum of 1 holds even when the window is smaller than the source; the picture is then
    // centred with its edges outside.
    g.prescale = std::max(1, std::min(window.width() / sw, window.height() / sh));
    QSize size = source * g.prescale;
    if (fit) {
        int w = window.width();
        int h = static_cast<int>(int64_t{w} * sh / sw);
        if (h > window.height()) {
            h = window.height();
            w = static_cast<int>(int64_t{h} * sw / sh);
        }
        // For 640x480 in 1920x1080, whole scaling gives 1280x960; fitting gives 1440x1080, with
        // prescale 3 and smoothing down from 1920x1440.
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

PanelLayout PanelFor(QSize window, QRect shown, size_t rows) {
    PanelLayout layout;
    constexpr int kMinMargin = 96;
    // The right margin: the run-time log window, when it shows, stands at the top left.
    const int left = shown.x() + shown.width();
    const int margin = window.width() - left;
    if (rows == 0 || int64_t{window.width()} * 3 <= int64_t{window.height()} * 4 ||
        margin < kMinMargin)
        return layout;
    const int inset = margin / 10;
    const int width = margin - 2 * inset;
    layout.valuePixels = std::clamp(width / 9, 12, 36);
    layout.labelPixels = std::max(10, layout.valuePixels * 11 / 20);
    const int height = layout.labelPixels * 3 / 2 + layout.valuePixels * 3 / 2;
    const int gap = layout.valuePixels;
    int y = std::max(shown.y(), 0) + inset;
    // Rows that would pass the window's bottom are left out, so fewer than asked for may come
    // back.
    for (size_t i = 0; i < rows && y + height <= window.height(); ++i) {
        layout.rows.emplace_back(left + inset, y, width, height);
        y += height + gap;
    }
    return layout;
}

}  // namespace dx7::detail
