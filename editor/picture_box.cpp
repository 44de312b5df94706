/*
 * Shows a stored image and draws a one-cell outline, as two separate widgets. Painting only copies
 * the exposed part of the image, so after drawing into it the caller must ask for an update.
 */
#include "editor/picture_box.h"

#include <QPaintEvent>
#include <QPainter>

#include "levelfile/graphics_set.h"

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    // Qt erases nothing beforehand, so paintEvent has to cover the whole exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void PictureBox::SetImage(const QImage& image) {
    image_ = image;
    resize(image_.size());
    update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Black wherever the picture does not reach.
    painter.fillRect(event->rect(), Qt::black);
    painter.drawImage(event->rect().topLeft(), image_, event->rect());
}

OutlineShape::OutlineShape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(levelfile::kTileSize, levelfile::kTileSize);
}

void OutlineShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::white);
    // A one-pixel pen covers width plus one pixels, so the minus one keeps the right and bottom
    // edges inside.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}
