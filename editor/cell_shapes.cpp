/*
 * Turns a pair of cells or a start cell into a list of cells, without touching the level. The
 * rectangle functions and the flood fill return grid cells only, while CellLine may return cells
 * outside, so its result needs InGrid before it serves as an index. The outline is the filled
 * rectangle filtered by the corners as given.
 */
#include "editor/cell_shapes.h"

#include <algorithm>
#include <cstdlib>

namespace ModEditor {

bool InGrid(QPoint cell) {
    return cell.x() >= 0 && cell.x() < levelfile::kWidth && cell.y() >= 0 &&
           cell.y() < levelfile::kHeight;
}

std::vector<QPoint> CellLine(QPoint a, QPoint b) {
    // Bresenham's line: exact integer steps, symmetric enough that a drag back and forth
    // paints the same cells.
    std::vector<QPoint> cells;
    const int dx = std::abs(b.x() - a.x()), sx = a.x() < b.x() ? 1 : -1;
    const int dy = -std::abs(b.y() - a.y()), sy = a.y() < b.y() ? 1 : -1;
    int error = dx + dy;
    QPoint p = a;
    // Each step moves along the longer axis, which fixes the count: (0, 0) to (3, 1) gives 4
    // cells, (0, 0), (1, 0), (2, 1) and (3, 1).
    cells.reserve(static_cast<size_t>(std::max(dx, -dy) + 1));
    while (true) {
        cells.push_back(p);
        // Tested after the push, so a equal to b gives one cell.
        if (p == b) break;
        // Both tests use this one value; when both hold, the step is diagonal.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            p.rx() += sx;
        }
        if (twice <= dx) {
            error += dx;
            p.ry() += sy;
        }
    }
    return cells;
}

std::vector<QPoint> CellRectangle(QPoint a, QPoint b) {
    // A rectangle wholly outside ends up with left > right or top > bottom and gives no cells: x
    // from -5 to -2 becomes 0 to -2.
    const int left = std::max(0, std::min(a.x(), b.x()));
    const int right = std::min(levelfile::kWidth - 1, std::max(a.x(), b.x()));
    const int top = std::max(0, std::min(a.y(), b.y()));
    const int bottom = std::min(levelfile::kHeight - 1, std::max(a.y(), b.y()));
    std::vector<QPoint> cells;
    for (int x = left; x <= right; ++x)
        for (int y = top; y <= bottom; ++y)
            cells.emplace_back(x, y);
    return cells;
}

std::vector<QPoint> CellRectangleOutline(QPoint a, QPoint b) {
    const int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
    const int top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
    std::vector<QPoint> cells;
    for (const QPoint p : CellRectangle(a, b))
        if (p.x() == left || p.x() == right || p.y() == top || p.y() == bottom) cells.push_back(p);
    return cells;
}

std::vector<QPoint> FloodRegion(const std::array<uint8_t, levelfile::kCells>& floor, QPoint start) {
    std::vector<QPoint> region;
    if (!InGrid(start)) return region;
    const uint8_t code = floor[levelfile::CellIndex(start.x(), start.y())];
    std::array<bool, levelfile::kCells> seen{};
    std::vector<QPoint> pending{start};
    seen[levelfile::CellIndex(start.x(), start.y())] = true;
    while (!pending.empty()) {
        const QPoint p = pending.back();
        pending.pop_back();
        region.push_back(p);
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint n = p + step;
            if (!InGrid(n)) continue;
            const int i = levelfile::CellIndex(n.x(), n.y());
            if (seen[i] || floor[i] != code) continue;
            // Marked when queued, not when taken out, so no cell enters pending twice.
            seen[i] = true;
            pending.push_back(n);
        }
    }
    return region;
}

}  // namespace ModEditor
