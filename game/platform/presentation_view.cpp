#include "game/platform/presentation_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cstring>

#include "game/platform/present_convert.h"

namespace dx7 {
namespace {
uint64_t presentCount = 0;
QPointer<detail::PresentationView> lastView;
bool fitToScreen = false;
}  // namespace

void SetFitToScreen(bool fit) {
    if (fit == fitToScreen) return;
    fitToScreen = fit;
    if (lastView) lastView->Relayout();
}

bool FitToScreen() {
    return fitToScreen;
}

uint64_t PresentCount() {
    return presentCount;
}

PresentedFrame LastPresentedFrame() {
    if (!lastView) return {};
    return lastView->Frame();
}

namespace detail {

PresentationView::PresentationView(QWidget* gameWindow, std::shared_ptr<GammaTable> gamma)
    : QWidget(gameWindow), gamma_(std::move(gamma)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(gameWindow->rect());
}

PresentGeometry PresentationView::Geometry(int width, int height) const {
    return GeometryFor(size(), QSize(width, height), fitToScreen);
}

void PresentationView::Show(const QImage& picture) {
    const int w = picture.width(), h = picture.height();
    const size_t rowBytes = static_cast<size_t>(w) * sizeof(uint16_t);
    bool same = w == sourceWidth_ && h == sourceHeight_ && Geometry(w, h).shown == shown_ &&
                gamma_->Generation() == shownGeneration_;
    for (int y = 0; same && y < h; ++y) {
        same = std::memcmp(source_.data() + static_cast<size_t>(y) * w, picture.constScanLine(y),
                           rowBytes) == 0;
    }
    if (same) return;
    source_.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        std::memcpy(source_.data() + static_cast<size_t>(y) * w, picture.constScanLine(y),
                    rowBytes);
    }
    sourceWidth_ = w;
    sourceHeight_ = h;
    Convert();
}

void PresentationView::Refresh() {
    if (gamma_->Generation() != shownGeneration_) Convert();
}

void PresentationView::Relayout() {
    if (Geometry(sourceWidth_, sourceHeight_).shown != shown_) Convert();
}

void PresentationView::Convert() {
    if (sourceWidth_ == 0) return;
    const PresentGeometry geometry = Geometry(sourceWidth_, sourceHeight_);
    const int scale = geometry.prescale;
    if (frame_.width() != sourceWidth_ * scale || frame_.height() != sourceHeight_ * scale) {
        frame_ = QImage(sourceWidth_ * scale, sourceHeight_ * scale, QImage::Format_RGB32);
    }
    shown_ = geometry.shown;
    smooth_ = geometry.smooth;
    ConvertFrame(source_.data(), sourceWidth_, sourceHeight_, sourceWidth_, gamma_->Data(), scale,
                 reinterpret_cast<uint32_t*>(frame_.bits()), frame_.bytesPerLine() / 4);
    shownScale_ = scale;
    shownGeneration_ = gamma_->Generation();
    ++presentCount;
    lastView = this;
    update();
}

PresentedFrame PresentationView::Frame() const {
    PresentedFrame f;
    if (frame_.isNull()) return f;
    f.width = frame_.width();
    f.height = frame_.height();
    f.scale = shownScale_;
    f.x = shown_.x();
    f.y = shown_.y();
    f.shownWidth = shown_.width();
    f.shownHeight = shown_.height();
    f.pixels.resize(static_cast<size_t>(f.width) * f.height);
    for (int y = 0; y < f.height; ++y) {
        std::memcpy(f.pixels.data() + static_cast<size_t>(y) * f.width, frame_.constScanLine(y),
                    static_cast<size_t>(f.width) * 4);
    }
    return f;
}

void PresentationView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect picture = frame_.isNull() ? QRect() : shown_;
    // Black around the picture only; the picture covers the rest.
    for (const QRect& r : event->region() - QRegion(picture))
        painter.fillRect(r, Qt::black);
    if (frame_.isNull()) return;
    if (smooth_) {
        // The rest of the enlargement, smoothly: the whole picture scaled at once, clipped to
        // what is asked for, so no seams show where two repainted rectangles meet.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipRegion(event->region() & QRegion(picture));
        painter.drawImage(QRectF(shown_), frame_, QRectF(frame_.rect()));
        return;
    }
    painter.drawImage(shown_.topLeft(), frame_);
}

void PresentationView::resizeEvent(QResizeEvent*) {
    Relayout();
}

}  // namespace detail
}  // namespace dx7
