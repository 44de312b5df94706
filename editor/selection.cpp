/*
 * Copies a rectangle of cells out of a level, and writes cells back into the model as zeros or
 * from such a copy. Both writers go through a Stroke, redraw the canvas and then finish the
 * stroke.
 */
#include "editor/selection.h"

#include <algorithm>

#include "editor/history.h"
#include "editor/mod_editor.h"

namespace ModEditor {
namespace {

const QRect kGrid(0, 0, levelfile::kWidth, levelfile::kHeight);

void RefreshCanvas() {
    if (EditorView* view = View()) view->RefreshCanvas();
}

}  // namespace

Clip Clip::Of(const levelfile::Level& level, QRect cells) {
    // Cutting comes first, so a rectangle 5 wide starting at x = -2 gives a clip 3 wide whose
    // first column is grid column 0.
    cells &= kGrid;
    Clip clip;
    if (cells.isEmpty()) return clip;
    clip.width = cells.width();
    clip.height = cells.height();
    // Stored row by row: cell (dx, dy) of the clip is element dy * width + dx.
    for (int y = cells.top(); y <= cells.bottom(); ++y)
        for (int x = cells.left(); x <= cells.right(); ++x) {
            const size_t i = static_cast<size_t>(levelfile::CellIndex(x, y));
            clip.floor.push_back(level.floor[i]);
            clip.value.push_back(level.value[i]);
        }
    return clip;
}

QRect CellSpan(QPoint a, QPoint b) {
    // The corners may come in any order and both are included: (5, 2) and (3, 4) span 3 by 3 cells
    // from (3, 2).
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))) &
           kGrid;
}

// Both are strokes painted at once: each cell's old state is kept, cells beyond the grid
// are skipped, and the change is one undo step.
void ClearCells(QRect cells, const QString& step) {
    Stroke change(step);
    for (int x = cells.left(); x <= cells.right(); ++x)
        for (int y = cells.top(); y <= cells.bottom(); ++y)
            change.Paint(x, y, 0, 0);
    RefreshCanvas();
    change.Finish();
}

// Zero cells of the clip are painted too, so they overwrite what lies beneath.
void PlaceClip(const Clip& clip, QPoint at, const QString& step) {
    Stroke change(step);
    for (int dx = 0; dx < clip.width; ++dx)
        for (int dy = 0; dy < clip.height; ++dy)
            change.Paint(at.x() + dx, at.y() + dy, clip.FloorAt(dx, dy), clip.ValueAt(dx, dy));
    RefreshCanvas();
    change.Finish();
}

}  // namespace ModEditor
