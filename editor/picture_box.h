#pragma once
// A picture control with a persistent back image: what is drawn into the image stays on
// screen when the control is covered and uncovered.
#include <QImage>
#include <QWidget>

class PictureBox : public QWidget {
    Q_OBJECT

  public:
    explicit PictureBox(QWidget* parent);

    QImage& Image() { return image_; }
    const QImage& Image() const { return image_; }
    // Holds this picture and takes its size.
    void SetImage(const QImage& image);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage image_;
};

// A one-cell white outline drawn over a picture (the cell cursor, the palette highlight).
// The mouse passes through it to the picture below.
class OutlineShape : public QWidget {
    Q_OBJECT

  public:
    explicit OutlineShape(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
};
