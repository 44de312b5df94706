#include "game/platform/presentation_view.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/platform/fonts.h"
#include "game/platform/present_convert.h"
#include "game/platform/x11_picture_view.h"

namespace dx7 {
namespace {
uint64_t presentCount = 0;
QPointer<detail::PresentationView> lastView;
bool fitToScreen = false;
std::vector<SidePanelRow> panelRows;
}  // namespace

const std::vector<SidePanelRow>& SidePanelRows() {
    return panelRows;
}

void SetSidePanel(const std::vector<SidePanelRow>& rows) {
    if (rows == panelRows) return;  // most frames: nothing to paint
    const std::vector<SidePanelRow> before = std::move(panelRows);
    panelRows = rows;
    if (lastView) lastView->PanelChanged(before, panelRows);
}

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
namespace {

// Whether two blocks of pixels are the same; a whole block's row is compared in four 64-bit
// words, without a call.
bool SameBlock(const uint16_t* a, ptrdiff_t aStride, const uint16_t* b, ptrdiff_t bStride,
               int width, int rows) {
    if (width != BlockTags::kBlock) {
        for (int y = 0; y < rows; ++y, a += aStride, b += bStride) {
            if (std::memcmp(a, b, static_cast<size_t>(width) * 2) != 0) return false;
        }
        return true;
    }
    for (int y = 0; y < rows; ++y, a += aStride, b += bStride) {
        uint64_t wa[4], wb[4];
        std::memcpy(wa, a, sizeof wa);
        std::memcpy(wb, b, sizeof wb);
        if (((wa[0] ^ wb[0]) | (wa[1] ^ wb[1]) | (wa[2] ^ wb[2]) | (wa[3] ^ wb[3])) != 0)
            return false;
    }
    return true;
}

// The smallest rectangle within `area` holding every pixel that differs between the two
// pictures (row by row, as `shown(y)` and `now(y)` give them); `area` holds one at least.
template <typename Rows, typename NowRows>
QRect ChangedBox(const Rows& shown, const NowRows& now, const QRect& area) {
    const auto rowDiffers = [&](int y) {
        return std::memcmp(shown(y) + area.x(), now(y) + area.x(),
                           static_cast<size_t>(area.width()) * sizeof(uint16_t)) != 0;
    };
    int top = area.top(), bottom = area.bottom();
    while (top < bottom && !rowDiffers(top))
        ++top;
    while (bottom > top && !rowDiffers(bottom))
        --bottom;
    int left = area.right(), right = area.left();
    for (int y = top; y <= bottom; ++y) {
        const uint16_t* a = shown(y);
        const uint16_t* b = now(y);
        int l = area.left();
        while (l < left && a[l] == b[l])
            ++l;
        left = std::min(left, l);
        int r = area.right();
        while (r > right && a[r] == b[r])
            --r;
        right = std::max(right, r);
    }
    if (left > right) return area;  // nothing differs after all: keep what was asked
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

PresentationView::PresentationView(QWidget* gameWindow, std::shared_ptr<GammaTable> gamma)
    : QWidget(gameWindow), gamma_(std::move(gamma)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(gameWindow->rect());
    direct_ = X11PictureView::Create(
        this,
        [this](const QRect& r, uint32_t* dst, ptrdiff_t stride) {
            ConvertWindowRect(r.translated(shown_.topLeft()), dst, stride);
        },
        [this] { DirectLost(); });
}

bool PresentationView::PlaceDirect() {
    if (!direct_ || direct_->Failed()) return false;
    if (smooth_ || sourceWidth_ == 0) {
        direct_->hide();
        return false;
    }
    return direct_->Place(shown_);
}

void PresentationView::DirectLost() {
    directShown_ = false;
    update();
}

PresentGeometry PresentationView::Geometry(int width, int height) const {
    return GeometryFor(size(), QSize(width, height), fitToScreen);
}

void PresentationView::Show(const QImage& picture, BlockTags& tags) {
    const int w = picture.width(), h = picture.height();
    const bool newRamp = gamma_->Generation() != shownGeneration_;
    const bool whole = w != sourceWidth_ || h != sourceHeight_ || Geometry(w, h).shown != shown_ ||
                       (newRamp && (smooth_ || shownGeneration_ == ~0ull));
    if (whole) {
        const size_t rowBytes = static_cast<size_t>(w) * sizeof(uint16_t);
        source_.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            std::memcpy(source_.data() + static_cast<size_t>(y) * w, picture.constScanLine(y),
                        rowBytes);
        }
        sourceWidth_ = w;
        sourceHeight_ = h;
        shownTags_ = tags;
        blockColour_.assign(static_cast<size_t>(tags.Columns()) * tags.Rows(), kUnknown);
        Convert();
        return;
    }
    // Which blocks the new ramp changes is told by the pixels shown so far, before the new
    // picture's blocks replace them (those are repainted anyway).
    const bool ramped = newRamp && MarkRampChanges();
    TakeChangedBlocks(picture, tags, changed_, ramped ? looksNew_.data() : nullptr);
    if (newRamp) {
        shownGeneration_ = gamma_->Generation();
        shownRamp_ = gamma_->Ramp();
    }
    RepaintChanged();
}

void PresentationView::RepaintChanged() {
    if (changed_.empty()) return;
    // Only the changed rectangles go through the table and to the window, which then copies
    // only those to the screen.
    if (directShown_) {
        // Straight to the X server, with no posted event and no round trip.
        directRects_.clear();
        for (const QRect& r : changed_)
            directRects_.push_back(InWindow(r).translated(-shown_.topLeft()));
        direct_->Present(directRects_);
    } else {
        for (const QRect& r : changed_) {
            if (smooth_) ConvertRect(r);
            update(InWindow(r));
        }
    }
    ++presentCount;
    lastView = this;
    repaintedWhole_ = false;
}

bool PresentationView::MarkRampChanges() {
    constexpr int kBlock = BlockTags::kBlock;
    const int columns = shownTags_.Columns(), rows = shownTags_.Rows();
    looksNew_.assign(static_cast<size_t>(columns) * rows, 0);
    const DDGAMMARAMP& ramp = gamma_->Ramp();
    bool any = false;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const size_t at = static_cast<size_t>(row) * columns + column;
            int32_t& colour = blockColour_[at];
            if (colour == kUnknown) {
                const uint16_t* p = source_.data() +
                                    static_cast<size_t>(row) * kBlock * sourceWidth_ +
                                    column * kBlock;
                const uint16_t first = p[0];
                colour = first;
                for (int y = 0; y < shownTags_.BlockHeight(row) && colour != kMixed; ++y) {
                    const uint16_t* line = p + static_cast<size_t>(y) * sourceWidth_;
                    for (int x = 0; x < shownTags_.BlockWidth(column); ++x) {
                        if (line[x] != first) {
                            colour = kMixed;
                            break;
                        }
                    }
                }
            }
            const bool looks =
                colour == kMixed || GammaTable::Colour(shownRamp_, static_cast<uint16_t>(colour)) !=
                                        GammaTable::Colour(ramp, static_cast<uint16_t>(colour));
            looksNew_[at] = looks;
            any = any || looks;
        }
    }
    return any;
}

void PresentationView::TakeChangedBlocks(const QImage& picture, BlockTags& tags,
                                         std::vector<QRect>& changed, const uint8_t* also) {
    constexpr int kBlock = BlockTags::kBlock;
    changed.clear();
    const int w = sourceWidth_;
    const auto now = [&](int y) {
        return reinterpret_cast<const uint16_t*>(picture.constScanLine(y));
    };
    const auto shown = [&](int y) { return source_.data() + static_cast<size_t>(y) * w; };
    const size_t rowTagBytes = static_cast<size_t>(tags.Columns()) * sizeof(uint64_t);
    for (int row = 0; row < tags.Rows(); ++row) {
        const uint8_t* alsoRow = also ? also + static_cast<size_t>(row) * tags.Columns() : nullptr;
        // Most block rows hold only blocks already shown.
        if (std::memcmp(tags.From(0, row), shownTags_.From(0, row), rowTagBytes) == 0 &&
            (!alsoRow ||
             std::find(alsoRow, alsoRow + tags.Columns(), 1) == alsoRow + tags.Columns()))
            continue;
        const int top = row * kBlock, rows = tags.BlockHeight(row);
        int first = -1;  // the first column of a run of changed blocks
        for (int column = 0; column <= tags.Columns(); ++column) {
            bool dirty = false;
            if (column < tags.Columns()) {
                uint64_t& tag = tags.At(column, row);
                uint64_t& was = shownTags_.At(column, row);
                if (tag != was) {
                    // Written since: the pixels tell whether it shows anything new.
                    const int x = column * kBlock;
                    dirty = !SameBlock(shown(top) + x, w, now(top) + x, picture.bytesPerLine() / 2,
                                       tags.BlockWidth(column), rows);
                    if (dirty) {
                        was = tag;
                        blockColour_[static_cast<size_t>(row) * tags.Columns() + column] = kUnknown;
                    } else {
                        tag = was;
                    }
                }
                dirty = dirty || (alsoRow && alsoRow[column]);
            }
            if (dirty) {
                if (first < 0) first = column;
                continue;
            }
            if (first < 0) continue;
            // Neighbouring changed blocks make one rectangle, cut down to the pixels that
            // changed: a line of text moved up shows new pixels in fewer rows and columns than
            // its blocks hold. Blocks a new ramp repaints keep their whole size.
            const int x = first * kBlock, width = std::min(column * kBlock, w) - x;
            const bool ramped =
                alsoRow && std::find(alsoRow + first, alsoRow + column, 1) != alsoRow + column;
            const QRect box = ramped ? QRect(x, top, width, rows)
                                     : ChangedBox(shown, now, QRect(x, top, width, rows));
            for (int y = box.top(); y <= box.bottom(); ++y) {
                std::memcpy(shown(y) + box.x(), now(y) + box.x(),
                            static_cast<size_t>(box.width()) * sizeof(uint16_t));
            }
            changed.push_back(box);
            first = -1;
        }
    }
}

void PresentationView::Refresh() {
    if (gamma_->Generation() == shownGeneration_) return;
    if (smooth_ || sourceWidth_ == 0 || shownGeneration_ == ~0ull) {
        Convert();
        return;
    }
    if (MarkRampChanges()) {
        changed_.clear();
        constexpr int kBlock = BlockTags::kBlock;
        const int columns = shownTags_.Columns();
        for (int row = 0; row < shownTags_.Rows(); ++row) {
            for (int column = 0; column < columns;) {
                if (!looksNew_[static_cast<size_t>(row) * columns + column]) {
                    ++column;
                    continue;
                }
                // Neighbouring blocks make one rectangle.
                const int first = column;
                while (column < columns && looksNew_[static_cast<size_t>(row) * columns + column])
                    ++column;
                const int x = first * kBlock;
                changed_.emplace_back(x, row * kBlock, std::min(column * kBlock, sourceWidth_) - x,
                                      shownTags_.BlockHeight(row));
            }
        }
    }
    shownGeneration_ = gamma_->Generation();
    shownRamp_ = gamma_->Ramp();
    RepaintChanged();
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

void PresentationView::ConvertWindowRect(const QRect& r, uint32_t* dst, ptrdiff_t stride) const {
    const int scale = shownScale_;
    const int x = r.x() - shown_.x(), y = r.y() - shown_.y();
    const uint32_t* table = gamma_->Data();
    if (x % scale == 0 && y % scale == 0 && r.width() % scale == 0 && r.height() % scale == 0) {
        // Whole enlarged pixels, as every changed block is.
        ConvertFrame(source_.data() + static_cast<size_t>(y / scale) * sourceWidth_ + x / scale,
                     r.width() / scale, r.height() / scale, sourceWidth_, table, scale, dst,
                     stride);
        return;
    }
    // Any other part, such as the window system asks for after an overlap.
    for (int row = 0; row < r.height(); ++row, dst += stride) {
        const uint16_t* s = source_.data() + static_cast<size_t>((y + row) / scale) * sourceWidth_;
        for (int column = 0; column < r.width(); ++column)
            dst[column] = table[s[(x + column) / scale]];
    }
}

void PresentationView::Convert() {
    if (sourceWidth_ == 0) return;
    const PresentGeometry geometry = Geometry(sourceWidth_, sourceHeight_);
    const int scale = geometry.prescale;
    shownScale_ = scale;
    shown_ = geometry.shown;
    smooth_ = geometry.smooth;
    if (!smooth_) {
        frame_ = QImage();
    } else {
        if (frame_.width() != sourceWidth_ * scale || frame_.height() != sourceHeight_ * scale)
            frame_ = QImage(sourceWidth_ * scale, sourceHeight_ * scale, QImage::Format_RGB32);
        ConvertRect(QRect(0, 0, sourceWidth_, sourceHeight_));
    }
    shownGeneration_ = gamma_->Generation();
    shownRamp_ = gamma_->Ramp();
    ++presentCount;
    lastView = this;
    repaintedWhole_ = true;
    directShown_ = PlaceDirect();
    // The picture view, when it shows the picture, has presented it already.
    if (directShown_)
        update(QRegion(rect()) - QRegion(shown_));
    else
        update();
}

PresentedFrame PresentationView::Frame() const {
    PresentedFrame f;
    if (sourceWidth_ == 0 || shownScale_ == 0) return f;
    f.width = sourceWidth_ * shownScale_;
    f.height = sourceHeight_ * shownScale_;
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
    if (smooth_) {
        for (int y = 0; y < f.height; ++y) {
            std::memcpy(f.pixels.data() + static_cast<size_t>(y) * f.width, frame_.constScanLine(y),
                        static_cast<size_t>(f.width) * 4);
        }
    } else {
        ConvertWindowRect(QRect(shown_.topLeft(), QSize(f.width, f.height)), f.pixels.data(),
                          f.width);
    }
    return f;
}

namespace {

// The 32-bit buffer the painter paints into at one device pixel per pixel, with the offset
// of the widget in it; null for anything else (a pixmap, a deeper or shallower window, a
// scaled screen).
uint32_t* WindowBuffer(QPainter& painter, QPoint& offset, ptrdiff_t& stride, QRect& bounds) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    // Writing into an image shared with another would copy it first.
    if (image->devicePixelRatio() != 1.0 || !image->isDetached()) return nullptr;
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) ||
        t.dy() != std::floor(t.dy()))
        return nullptr;
    offset = QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
    stride = image->bytesPerLine() / 4;
    bounds = image->rect();
    return reinterpret_cast<uint32_t*>(image->bits());
}

}  // namespace

void PresentationView::PanelChanged(const std::vector<SidePanelRow>& before,
                                    const std::vector<SidePanelRow>& now) {
    const PanelLayout layout = PanelFor(size(), shown_, std::max(before.size(), now.size()));
    for (size_t i = 0; i < layout.rows.size(); ++i) {
        const bool same = i < before.size() && i < now.size() && before[i] == now[i];
        if (!same) update(layout.rows[i]);
    }
}

void PresentationView::PaintPanel(QPainter& painter, const QRegion& region) const {
    const PanelLayout layout = PanelFor(size(), shown_, panelRows.size());
    if (layout.rows.empty()) return;
    QFont label = ToQFont(Font{"verdana", 8, false});
    label.setPixelSize(layout.labelPixels);
    QFont value = ToQFont(Font{"verdana", 8, true});
    value.setPixelSize(layout.valuePixels);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (size_t i = 0; i < layout.rows.size(); ++i) {
        const QRect& r = layout.rows[i];
        if (!region.intersects(r)) continue;
        painter.save();
        painter.setClipRect(r);
        painter.setFont(label);
        painter.setPen(QColor(128, 128, 200));
        const QRect top(r.x(), r.y(), r.width(), layout.labelPixels * 3 / 2);
        painter.drawText(top, Qt::AlignLeft | Qt::AlignTop,
                         QString::fromStdString(panelRows[i].label));
        painter.setFont(value);
        painter.setPen(QColor(210, 210, 220));
        const QRect bottom(r.x(), top.bottom() + 1, r.width(), r.bottom() - top.bottom());
        const QFontMetrics metrics(value);
        painter.drawText(bottom, Qt::AlignLeft | Qt::AlignTop,
                         metrics.elidedText(QString::fromStdString(panelRows[i].value),
                                            Qt::ElideRight, r.width()));
        painter.restore();
    }
}

void PresentationView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect picture = sourceWidth_ == 0 || shownScale_ == 0 ? QRect() : shown_;
    // Black around the picture only; the picture covers the rest. Only what the event asks
    // for is painted, so a few changed blocks cost only their own pixels.
    const QRegion margins = event->region() - QRegion(picture);
    for (const QRect& r : margins)
        painter.fillRect(r, Qt::black);
    if (picture.isNull()) return;
    if (!margins.isEmpty()) PaintPanel(painter, margins);
    if (directShown_) return;
    const QRegion inside = event->region() & QRegion(picture);
    if (!smooth_) {
        // Straight into the window's buffer: no picture of our own the size of the window,
        // and no copy of it.
        QPoint offset;
        ptrdiff_t stride = 0;
        QRect bounds;
        if (uint32_t* buffer = WindowBuffer(painter, offset, stride, bounds)) {
            for (const QRect& r : inside) {
                // Only what the buffer holds; a widget reaches past it at no time in practice.
                const QRect at = r.translated(offset) & bounds;
                if (at.isEmpty()) continue;
                ConvertWindowRect(at.translated(-offset),
                                  buffer + static_cast<ptrdiff_t>(at.y()) * stride + at.x(),
                                  stride);
            }
            return;
        }
    }
    if (smooth_) {
        // The whole picture scaled at once, clipped to what is asked for, so that no seams
        // show where two repainted rectangles meet.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipRegion(inside);
        painter.drawImage(QRectF(shown_), frame_, QRectF(frame_.rect()));
        return;
    }
    // In strips of at most 64 rows: Qt blends a taller one under a clip of several rectangles
    // on its thread pool, and waking those threads costs more than the copy.
    constexpr int kStripRows = 64;
    if (strip_.width() < shown_.width())
        strip_ = QImage(shown_.width(), kStripRows, QImage::Format_RGB32);
    for (const QRect& r : inside) {
        for (int top = r.top(); top <= r.bottom(); top += kStripRows) {
            const QRect strip(r.left(), top, r.width(), std::min(kStripRows, r.bottom() + 1 - top));
            ConvertWindowRect(strip, reinterpret_cast<uint32_t*>(strip_.bits()),
                              strip_.bytesPerLine() / 4);
            painter.drawImage(strip.topLeft(), strip_, QRect(QPoint(0, 0), strip.size()));
        }
    }
}

void PresentationView::resizeEvent(QResizeEvent*) {
    Relayout();
}

}  // namespace detail
}  // namespace dx7
