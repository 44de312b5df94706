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
    const bool whole = w != sourceWidth_ || h != sourceHeight_ || Geometry(w, h).shown != shown_ ||
                       gamma_->Generation() != shownGeneration_;
    if (whole) {
        const size_t rowBytes = static_cast<size_t>(w) * sizeof(uint16_t);
        source_.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            std::memcpy(source_.data() + static_cast<size_t>(y) * w, picture.constScanLine(y),
                        rowBytes);
        }
        sourceWidth_ = w;
        sourceHeight_ = h;
        Convert();
        return;
    }
    TakeChangedBlocks(picture, changed_);
    if (changed_.empty()) return;
    // Only the changed blocks go through the table and to the window, which then copies
    // only those to the screen.
    for (const QRect& r : changed_) {
        ConvertRect(r);
        update(InWindow(r));
    }
    ++presentCount;
    lastView = this;
    repaintedWhole_ = false;
}

void PresentationView::TakeChangedBlocks(const QImage& picture, std::vector<QRect>& changed) {
    constexpr int kBlock = 16;
    changed.clear();
    const int w = sourceWidth_, h = sourceHeight_;
    const int columns = (w + kBlock - 1) / kBlock;
    dirtyColumns_.assign(static_cast<size_t>(columns), 0);
    const size_t rowBytes = static_cast<size_t>(w) * sizeof(uint16_t);
    for (int top = 0; top < h; top += kBlock) {
        const int rows = std::min(kBlock, h - top);
        bool any = false;
        std::fill(dirtyColumns_.begin(), dirtyColumns_.end(), 0);
        for (int y = top; y < top + rows; ++y) {
            const auto* now = reinterpret_cast<const uint16_t*>(picture.constScanLine(y));
            const uint16_t* shown = source_.data() + static_cast<size_t>(y) * w;
            // Most rows are the same as last time; one compare settles them.
            if (std::memcmp(shown, now, rowBytes) == 0) continue;
            for (int c = 0; c < columns; ++c) {
                if (dirtyColumns_[static_cast<size_t>(c)]) continue;
                const int x = c * kBlock, n = std::min(kBlock, w - x);
                if (std::memcmp(shown + x, now + x, static_cast<size_t>(n) * 2) != 0) {
                    dirtyColumns_[static_cast<size_t>(c)] = 1;
                    any = true;
                }
            }
        }
        if (!any) continue;
        // Neighbouring changed blocks make one rectangle.
        for (int c = 0; c < columns;) {
            if (!dirtyColumns_[static_cast<size_t>(c)]) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < columns && dirtyColumns_[static_cast<size_t>(c)])
                ++c;
            const int x = first * kBlock, width = std::min(c * kBlock, w) - x;
            for (int y = top; y < top + rows; ++y) {
                std::memcpy(source_.data() + static_cast<size_t>(y) * w + x,
                            reinterpret_cast<const uint16_t*>(picture.constScanLine(y)) + x,
                            static_cast<size_t>(width) * sizeof(uint16_t));
            }
            changed.emplace_back(x, top, width, rows);
        }
    }
}

void PresentationView::Refresh() {
    if (gamma_->Generation() != shownGeneration_) Convert();
}

void PresentationView::Relayout() {
    if (Geometry(sourceWidth_, sourceHeight_).shown != shown_) Convert();
}

QRect PresentationView::InWindow(const QRect& r) const {
    if (!smooth_) {
        const int scale = shownScale_;
        return {shown_.x() + r.x() * scale, shown_.y() + r.y() * scale, r.width() * scale,
                r.height() * scale};
    }
    // Smoothly scaled, a pixel also tints its neighbours' edges: one more window pixel each way.
    const auto at = [](int v, int from, int to) {
        return static_cast<int>(static_cast<int64_t>(v) * to / from);
    };
    const int left = shown_.x() + at(r.x(), sourceWidth_, shown_.width()) - 1;
    const int top = shown_.y() + at(r.y(), sourceHeight_, shown_.height()) - 1;
    const int right = shown_.x() + at(r.x() + r.width(), sourceWidth_, shown_.width()) + 1;
    const int bottom = shown_.y() + at(r.y() + r.height(), sourceHeight_, shown_.height()) + 1;
    return QRect(QPoint(left, top), QPoint(right, bottom)) & shown_;
}

void PresentationView::ConvertRect(const QRect& r) {
    const int scale = shownScale_;
    const ptrdiff_t stride = frame_.bytesPerLine() / 4;
    uint32_t* dst = reinterpret_cast<uint32_t*>(frame_.bits()) +
                    static_cast<ptrdiff_t>(r.y()) * scale * stride +
                    static_cast<ptrdiff_t>(r.x()) * scale;
    ConvertFrame(source_.data() + static_cast<size_t>(r.y()) * sourceWidth_ + r.x(), r.width(),
                 r.height(), sourceWidth_, gamma_->Data(), scale, dst, stride);
}

void PresentationView::Convert() {
    if (sourceWidth_ == 0) return;
    const PresentGeometry geometry = Geometry(sourceWidth_, sourceHeight_);
    const int scale = geometry.prescale;
    if (frame_.width() != sourceWidth_ * scale || frame_.height() != sourceHeight_ * scale) {
        frame_ = QImage(sourceWidth_ * scale, sourceHeight_ * scale, QImage::Format_RGB32);
    }
    shownScale_ = scale;
    shown_ = geometry.shown;
    smooth_ = geometry.smooth;
    ConvertRect(QRect(0, 0, sourceWidth_, sourceHeight_));
    shownGeneration_ = gamma_->Generation();
    ++presentCount;
    lastView = this;
    repaintedWhole_ = true;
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
    if (repaintedWhole_) {
        f.repainted.push_back({f.x, f.y, f.shownWidth, f.shownHeight});
    } else {
        for (const QRect& c : changed_) {
            const QRect r = InWindow(c);
            f.repainted.push_back({r.x(), r.y(), r.width(), r.height()});
        }
    }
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
    // Black around the picture only; the picture covers the rest. Only what the event asks
    // for is painted, so a few changed blocks cost only their own pixels.
    for (const QRect& r : event->region() - QRegion(picture))
        painter.fillRect(r, Qt::black);
    if (frame_.isNull()) return;
    const QRegion inside = event->region() & QRegion(picture);
    if (smooth_) {
        // The whole picture scaled at once, clipped to what is asked for, so that no seams
        // show where two repainted rectangles meet.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipRegion(inside);
        painter.drawImage(QRectF(shown_), frame_, QRectF(frame_.rect()));
        return;
    }
    for (const QRect& r : inside)
        painter.drawImage(r.topLeft(), frame_, r.translated(-shown_.topLeft()));
}

void PresentationView::resizeEvent(QResizeEvent*) {
    Relayout();
}

}  // namespace detail
}  // namespace dx7
