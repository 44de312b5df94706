#pragma once
// The cells a drawing tool covers: a line between two cells, a filled rectangle, the region a
// flood fill reaches. Plain geometry over cell coordinates, so the tools and tests share it.
#include <QPoint>
#include <array>
#include <cstdint>
#include <vector>

#include "levelfile/level.h"

namespace ModEditor {

// Every cell of the straight line from a to b, both ends included, each step to one of the
// eight neighbours (so a drag along a row or column leaves no gap). Cells may lie outside
// the grid.
std::vector<QPoint> CellLine(QPoint a, QPoint b);
// The cells of the rectangle with corners a and b, clipped to the grid.
std::vector<QPoint> CellRectangle(QPoint a, QPoint b);
// The border of that rectangle only (as the rectangle is, before clipping), clipped to the
// grid: a rectangle dragged past the edge has no side there.
std::vector<QPoint> CellRectangleOutline(QPoint a, QPoint b);
// The 4-connected region of cells around start that hold start's code.
std::vector<QPoint> FloodRegion(const std::array<uint8_t, levelfile::kCells>& floor, QPoint start);

bool InGrid(QPoint cell);

}  // namespace ModEditor
