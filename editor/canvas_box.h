#pragma once
// The canvas control: the 640 x 480 back image of the level shown at a zoom of 1 to 4, with
// the cell grid and the cells' values drawn over it on screen only (the back image holds the
// tiles alone, as the level is drawn). Further overlays, such as a route, are painted after
// those, in canvas pixels.
#include <QPainter>
#include <QPoint>
#include <functional>
#include <vector>

#include "editor/picture_box.h"

class CanvasBox : public PictureBox {
    Q_OBJECT

  public:
    explicit CanvasBox(QWidget* parent);

    static constexpr int kMinZoom = 1;
    static constexpr int kMaxZoom = 4;
    int Zoom() const { return zoom_; }
    // Resizes the control to the image times the zoom (clamped to 1..4).
    void SetZoom(int zoom);

    bool GridShown() const { return grid_; }
    void ShowGrid(bool shown);
    bool ValuesShown() const { return values_; }
    void ShowValues(bool shown);

    // Painted over cells, grid and values, in order of adding. The painter is scaled so that
    // one unit is one pixel of the back image (cell (x, y) at 16x, 16y).
    using Overlay = std::function<void(QPainter&)>;
    void AddOverlay(Overlay overlay);

    // The position in back image pixels of a position on the control.
    QPointF ToImage(QPointF position) const { return position / zoom_; }
    // Repaints one cell on screen.
    void UpdateCell(int col, int row);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void PaintGrid(QPainter& painter) const;
    void PaintValues(QPainter& painter) const;

    int zoom_ = 1;
    bool grid_ = false;
    bool values_ = false;
    std::vector<Overlay> overlays_;
};
