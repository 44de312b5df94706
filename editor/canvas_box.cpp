/*
 * Shows the level's back image enlarged by a whole factor and lays the grid, the cell values and
 * the added overlays over it, in that order. The setters just store their setting and ask Qt for a
 * repaint, so the drawing happens later, in paintEvent. Nothing here draws into the image itself.
 * The values are read from ModEditor::Level at paint time, so a changed value shows only once its
 * cell is repainted.
 */
#include "editor/canvas_box.h"

#include <QPaintEvent>
#include <algorithm>

#include "editor/mod_editor.h"
#include "levelfile/graphics_set.h"

namespace {
constexpr int kTile = levelfile::kTileSize;
}

CanvasBox::CanvasBox(QWidget* parent) : PictureBox(parent) {}

void CanvasBox::SetZoom(int zoom) {
    // paintEvent divides by the zoom, so it must not reach 0.
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    resize(Image().size() * zoom_);
    update();
}

void CanvasBox::ShowGrid(bool shown) {
    grid_ = shown;
    update();
}

void CanvasBox::ShowValues(bool shown) {
    values_ = shown;
    update();
}

void CanvasBox::AddOverlay(Overlay overlay) {
    overlays_.push_back(std::move(overlay));
    update();
}

void CanvasBox::UpdateCell(int col, int row) {
    update(col * kTile * zoom_, row * kTile * zoom_, kTile * zoom_, kTile * zoom_);
}

void CanvasBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.fillRect(exposed, Qt::black);
    // The image pixels under the exposed part, each drawn as a zoom x zoom square.
    const QRect source = QRect(QPoint(exposed.left() / zoom_, exposed.top() / zoom_),
                               QPoint(exposed.right() / zoom_, exposed.bottom() / zoom_))
                             .intersected(Image().rect());
    // Whole squares are drawn even when partly exposed, so partial repaints line up: at zoom 4,
    // exposed columns 5 to 9 give image columns 1 and 2, drawn over 4 to 11.
    painter.drawImage(QRect(source.topLeft() * zoom_, source.size() * zoom_), Image(), source);
    if (!grid_ && !values_ && overlays_.empty()) return;
    painter.scale(zoom_, zoom_);
    if (grid_) PaintGrid(painter);
    if (values_) PaintValues(painter);
    for (const Overlay& overlay : overlays_) {
        // A pen or transform set by one overlay must not reach the next.
        painter.save();
        overlay(painter);
        painter.restore();
    }
}

void CanvasBox::PaintGrid(QPainter& painter) const {
    // Half transparent so that the tiles stay readable; one screen pixel at every zoom.
    QPen pen(QColor(255, 255, 255, 90));
    pen.setCosmetic(true);
    painter.setPen(pen);
    const int w = levelfile::kWidth * kTile, h = levelfile::kHeight * kTile;
    for (int x = kTile; x < w; x += kTile)
        painter.drawLine(QPointF(x, 0), QPointF(x, h));
    for (int y = kTile; y < h; y += kTile)
        painter.drawLine(QPointF(0, y), QPointF(w, y));
}

void CanvasBox::PaintValues(QPainter& painter) const {
    QFont font = painter.font();
    // In image pixels, as the painter is scaled: 28 screen pixels at zoom 4.
    font.setPixelSize(7);
    font.setStyleStrategy(QFont::PreferAntialias);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    for (int x = 0; x < levelfile::kWidth; ++x) {
        for (int y = 0; y < levelfile::kHeight; ++y) {
            const int value = ModEditor::Level.value[levelfile::CellIndex(x, y)];
            if (value == 0) continue;
            const QString text = QString::number(value);
            // Bottom right of the cell, on a dark plate so it reads on any tile.
            const int w = metrics.horizontalAdvance(text) + 1;
            // With w = 9, cell (2, 1) gets a plate from (39, 24) to (47, 31), flush with its
            // corner.
            const QRect plate(x * kTile + kTile - w, y * kTile + kTile - 8, w, 8);
            painter.fillRect(plate, QColor(0, 0, 0, 170));
            painter.setPen(QColor(255, 240, 120));
            painter.drawText(plate, Qt::AlignCenter, text);
        }
    }
}
