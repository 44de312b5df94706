#include "game/platform/presentation_view.h"

#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cstring>

#include "game/platform/present_convert.h"

namespace dx7 {
namespace {
uint64_t presentCount = 0;
QPointer<detail::PresentationView> lastView;
}  // namespace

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

int PresentationView::ScaleFor(int width, int height) const {
    if (width <= 0 || height <= 0) return 1;
    return std::max(1, std::min(this->width() / width, this->height() / height));
}

void PresentationView::Show(const QImage& picture) {
    const int w = picture.width(), h = picture.height();
    const int scale = ScaleFor(w, h);
    const size_t rowBytes = static_cast<size_t>(w) * sizeof(uint16_t);
    bool same = w == sourceWidth_ && h == sourceHeight_ && scale == shownScale_ &&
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

void PresentationView::Convert() {
    if (sourceWidth_ == 0) return;
    const int scale = ScaleFor(sourceWidth_, sourceHeight_);
    if (frame_.width() != sourceWidth_ * scale || frame_.height() != sourceHeight_ * scale) {
        frame_ = QImage(sourceWidth_ * scale, sourceHeight_ * scale, QImage::Format_RGB32);
    }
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
    f.x = (width() - f.width) / 2;
    f.y = (height() - f.height) / 2;
    f.pixels.resize(static_cast<size_t>(f.width) * f.height);
    for (int y = 0; y < f.height; ++y) {
        std::memcpy(f.pixels.data() + static_cast<size_t>(y) * f.width, frame_.constScanLine(y),
                    static_cast<size_t>(f.width) * 4);
    }
    return f;
}

void PresentationView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int x = (width() - frame_.width()) / 2, y = (height() - frame_.height()) / 2;
    // Black around the picture only; the picture covers the rest.
    const QRegion border = QRegion(rect()) - QRegion(x, y, frame_.width(), frame_.height());
    for (const QRect& r : border)
        painter.fillRect(r, Qt::black);
    if (!frame_.isNull()) painter.drawImage(x, y, frame_);
}

void PresentationView::resizeEvent(QResizeEvent*) {
    if (ScaleFor(sourceWidth_, sourceHeight_) != shownScale_) Convert();
}

}  // namespace detail
}  // namespace dx7
