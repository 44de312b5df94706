#include "editor/selection.h"

#include <algorithm>

#include "editor/history.h"
#include "editor/mod_editor.h"

namespace ModEditor {
namespace {

const QRect kGrid(0, 0, levelfile::kWidth, levelfile::kHeight);

// Draws the cells of the rectangle again, after a change made outside a stroke.
void DrawCells(QRect cells) {
    for (int x = cells.left(); x <= cells.right(); ++x)
        for (int y = cells.top(); y <= cells.bottom(); ++y)
            DrawCell(x, y);
    if (EditorView* view = View()) view->RefreshCanvas();
}

}  // namespace

Clip Clip::Of(const levelfile::Level& level, QRect cells) {
    cells &= kGrid;
    Clip clip;
    if (cells.isEmpty()) return clip;
    clip.width = cells.width();
    clip.height = cells.height();
    for (int y = cells.top(); y <= cells.bottom(); ++y)
        for (int x = cells.left(); x <= cells.right(); ++x) {
            const size_t i = static_cast<size_t>(levelfile::CellIndex(x, y));
            clip.floor.push_back(level.floor[i]);
            clip.value.push_back(level.value[i]);
        }
    return clip;
}

QRect CellSpan(QPoint a, QPoint b) {
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))) &
           kGrid;
}

void ClearCells(QRect cells, const QString& step) {
    cells &= kGrid;
    if (cells.isEmpty()) return;
    LevelStep change(step);
    for (int x = cells.left(); x <= cells.right(); ++x)
        for (int y = cells.top(); y <= cells.bottom(); ++y) {
            Floor(x, y) = 0;
            Value(x, y) = 0;
        }
    DrawCells(cells);
    change.Finish();
}

void PlaceClip(const Clip& clip, QPoint at, const QString& step) {
    const QRect cells = QRect(at, QSize(clip.width, clip.height)) & kGrid;
    if (cells.isEmpty()) return;
    LevelStep change(step);
    for (int x = cells.left(); x <= cells.right(); ++x)
        for (int y = cells.top(); y <= cells.bottom(); ++y) {
            Floor(x, y) = clip.FloorAt(x - at.x(), y - at.y());
            Value(x, y) = clip.ValueAt(x - at.x(), y - at.y());
        }
    DrawCells(cells);
    change.Finish();
}

}  // namespace ModEditor
