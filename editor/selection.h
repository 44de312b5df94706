#pragma once
// Copy, cut and paste of a rectangle of cells, codes and values together. Each change to the
// level is one undo step of its own name.
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

#include "levelfile/level.h"

namespace ModEditor {

// A rectangle of cells lifted out of a level, row by row.
struct Clip {
    int width = 0, height = 0;
    std::vector<uint8_t> floor, value;

    // The cells of `cells` (in grid cells, clipped to the grid).
    static Clip Of(const levelfile::Level& level, QRect cells);
    bool Empty() const { return width == 0 || height == 0; }
    uint8_t FloorAt(int dx, int dy) const { return floor[static_cast<size_t>(dy * width + dx)]; }
    uint8_t ValueAt(int dx, int dy) const { return value[static_cast<size_t>(dy * width + dx)]; }
};

// The rectangle between two cells, both included, clipped to the grid.
QRect CellSpan(QPoint a, QPoint b);
// Every cell of the rectangle to floor 0 with value 0 (Cut, Delete).
void ClearCells(QRect cells, const QString& step);
// The clip with its top-left cell at `at`; cells beyond the grid are left out.
void PlaceClip(const Clip& clip, QPoint at, const QString& step);

}  // namespace ModEditor
