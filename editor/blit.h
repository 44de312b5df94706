#pragma once
// A plain bit-block copy between two pictures of the same pixel format.
#include <QImage>

namespace ModEditor {

// Copies the w x h square at (sx, sy) of src to (dx, dy) of dst, clipped to dst. Pixels
// that lie outside src (no picture, or a tile code beyond its last row) are drawn black.
// Both pictures must be Format_RGB32 (a null src counts as all outside).
void BitBlt(QImage& dst, int dx, int dy, int w, int h, const QImage& src, int sx, int sy);

}  // namespace ModEditor
