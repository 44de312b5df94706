/*
 * Copies a rectangle of 32-bit pixels row by row, clipping it to the target and filling with black
 * whatever the source cannot supply. Coordinates may be negative or run past either picture.
 */
#include "editor/blit.h"

#include <algorithm>
#include <cstring>

namespace ModEditor {

void BitBlt(QImage& dst, int dx, int dy, int w, int h, const QImage& src, int sx, int sy) {
    if (dst.isNull() || dst.format() != QImage::Format_RGB32) return;
    // A source in another format is treated like a null one, so the area turns black.
    const bool haveSource = !src.isNull() && src.format() == QImage::Format_RGB32;
    constexpr QRgb kBlack = 0xFF000000u;
    for (int row = 0; row < h; ++row) {
        const int ty = dy + row;
        if (ty < 0 || ty >= dst.height()) continue;
        auto* out = reinterpret_cast<QRgb*>(dst.scanLine(ty));
        const int sourceRow = sy + row;
        const QRgb* in = haveSource && sourceRow >= 0 && sourceRow < src.height()
                             ? reinterpret_cast<const QRgb*>(src.constScanLine(sourceRow))
                             : nullptr;
        // The columns of this row inside dst, then the part of them that src can supply.
        const int first = std::max(0, -dx);
        // With dx = -5, first is 5; with dx = 90 in a target 100 wide, last is 10.
        const int last = std::min(w, dst.width() - dx);
        // Each branch advances col itself: by a whole run where src has pixels, by one where it
        // does not.
        for (int col = first; col < last;) {
            const int sourceCol = sx + col;
            if (in != nullptr && sourceCol >= 0 && sourceCol < src.width()) {
                const int run = std::min(last - col, src.width() - sourceCol);
                std::memcpy(out + dx + col, in + sourceCol,
                            static_cast<size_t>(run) * sizeof(QRgb));
                col += run;
            } else {
                out[dx + col] = kBlack;
                ++col;
            }
        }
    }
}

}  // namespace ModEditor
