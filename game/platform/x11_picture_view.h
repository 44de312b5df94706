#pragma once
// The picture part of the game view when Qt shows its windows through X: a window of its own
// that our code fills through shared memory, with no Qt backing store and so no round trip to
// the X server for each picture.
#include <QRect>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace dx7::detail {

class X11ShmTarget;

class X11PictureView : public QWidget {
    Q_OBJECT

  public:
    // Converts the rectangle r of the picture (this view's pixels) into dst, the pixel where
    // r's top left goes, stride pixels a row.
    using Converter = std::function<void(const QRect& r, uint32_t* dst, ptrdiff_t stride)>;
    // Null unless Qt's windows are X windows. `lost` is called once when presenting fails for
    // good (the view has hidden itself; the picture must be painted another way).
    static X11PictureView* Create(QWidget* parent, Converter convert, std::function<void()> lost);
    ~X11PictureView() override;

    // Shows the view at r in its parent and presents the whole picture; false when it cannot.
    bool Place(const QRect& r);
    // Presents the rectangles (this view's pixels) at once; false when presenting failed.
    bool Present(std::span<const QRect> rects);
    bool Failed() const { return failed_; }
    QPaintEngine* paintEngine() const override { return nullptr; }

  protected:
    // The window system asks again for what it lost (an overlap, a map).
    void paintEvent(QPaintEvent* event) override;

  private:
    X11PictureView(QWidget* parent, Converter convert, std::function<void()> lost);
    void Fail();

    Converter convert_;
    std::function<void()> lost_;
    std::unique_ptr<X11ShmTarget> target_;
    bool failed_ = false;
};

}  // namespace dx7::detail
