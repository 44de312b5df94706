#include "game/platform/x11_picture_view.h"

#include <QGuiApplication>
#include <QPaintEvent>

#include "game/platform/x11_shm_target.h"

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace dx7::detail {

namespace {

xcb_connection_t* QtConnection() {
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
#else
    return nullptr;
#endif
}

}  // namespace

X11PictureView* X11PictureView::Create(QWidget* parent, Converter convert,
                                       std::function<void()> lost) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || QtConnection() == nullptr)
        return nullptr;
    return new X11PictureView(parent, std::move(convert), std::move(lost));
}

X11PictureView::X11PictureView(QWidget* parent, Converter convert, std::function<void()> lost)
    : QWidget(parent), convert_(std::move(convert)), lost_(std::move(lost)) {
    setAttribute(Qt::WA_NativeWindow);
    // Only this view needs a window of its own; the rest of the game window stays Qt's.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

X11PictureView::~X11PictureView() = default;

bool X11PictureView::Place(const QRect& r) {
    if (failed_) return false;
    setGeometry(r);
    show();
    if (!target_) {
        target_ = X11ShmTarget::Open(QtConnection(), static_cast<uint32_t>(winId()));
        if (!target_) {
            Fail();
            return false;
        }
    }
#if QT_CONFIG(xcb)
    // Qt's own requests (map, move, resize) go out first, so that the picture lands in the
    // window as it now is; a flush, not a round trip.
    if (xcb_connection_t* qt = QtConnection()) xcb_flush(qt);
#endif
    if (!target_->Resize(r.width(), r.height())) {
        Fail();
        return false;
    }
    const QRect all(QPoint(0, 0), r.size());
    return Present(std::span<const QRect>(&all, 1));
}

bool X11PictureView::Present(std::span<const QRect> rects) {
    if (failed_ || !target_) return false;
    if (!target_->Reclaim()) {
        Fail();
        return false;
    }
    const QRect bounds(0, 0, target_->Width(), target_->Height());
    const ptrdiff_t stride = target_->Stride();
    for (const QRect& r : rects) {
        const QRect at = r & bounds;
        if (at.isEmpty()) continue;
        convert_(at, target_->Pixels() + static_cast<ptrdiff_t>(at.y()) * stride + at.x(), stride);
        target_->Put(at);
    }
    if (!target_->Flush()) {
        Fail();
        return false;
    }
    return true;
}

void X11PictureView::paintEvent(QPaintEvent* event) {
    const QRegion& region = event->region();
    Present(std::span<const QRect>(region.begin(), region.end()));
}

void X11PictureView::Fail() {
    if (failed_) return;
    failed_ = true;
    target_.reset();
    hide();
    // Once, not once a picture: from now on the picture is painted the other way.
    if (lost_) lost_();
}

}  // namespace dx7::detail
