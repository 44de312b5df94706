/*
 * Keeps the 16-bit pictures the game draws into and carries out its copies, fills, text and flips.
 * Beside the pixels each surface holds a tag for every 16 × 16 block, and equal tags stand for
 * equal pixels, so copies can skip blocks that already match. Whatever changes pixels must
 * therefore update the tags too. pixels_ and stride_ are a cached view into picture_ and have to
 * be taken again whenever the picture is swapped or painted on. Drawing first compares loss epochs
 * with the shared display core and is refused while the surface counts as lost.
 */
#include "game/platform/surface.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "game/platform/fonts.h"
#include "game/platform/text_codec.h"

namespace dx7::detail {
namespace {

// Only four zeros count as empty, which callers take to mean the whole surface. A rectangle such
// as {5, 5, 5, 5} has no area either, but is not widened.
bool IsEmpty(const RECT& r) {
    return r.Left == 0 && r.Top == 0 && r.Right == 0 && r.Bottom == 0;
}

// Holds the display core and not the surface, so it goes on working after the surface it came from
// is gone.
class GammaControl : public DirectDrawGammaControl {
  public:
    explicit GammaControl(std::shared_ptr<DisplayCore> core) : core_(std::move(core)) {}
    void GetGammaRamp(int32_t, DDGAMMARAMP& ramp) override { ramp = core_->Gamma().Ramp(); }
    // The ramp lives in our presentation only; the desktop's own ramp is never touched.
    // A new ramp shows at once, as the display hardware would show it, without a flip.
    void SetGammaRamp(int32_t, const DDGAMMARAMP& ramp) override { core_->SetRamp(ramp); }

  private:
    std::shared_ptr<DisplayCore> core_;
};

}  // namespace

// The epoch starts at the core's present count, so a surface made after an earlier loss is not
// lost from birth.
Surface::Surface(std::shared_ptr<DisplayCore> core, QImage picture, Kind kind)
    : core_(std::move(core)),
      picture_(std::move(picture)),
      kind_(kind),
      epoch_(core_->LossEpoch()) {
    tags_.Reset(picture_.width(), picture_.height());
    TakePixels();
}

void Surface::TakePixels() {
    // The picture is never shared, so its pixels stay where they are until it is swapped.
    pixels_ = reinterpret_cast<uint16_t*>(picture_.bits());
    // Counted in pixels, and not always the width: QImage pads its rows to four bytes, so a
    // picture 5 pixels wide has rows of 12 bytes and a stride of 6.
    stride_ = picture_.bytesPerLine() / 2;
}

Surface::~Surface() {
    // The constructor reserves nothing, so these bytes must have been reserved by whoever made the
    // surface. Flips exchange pictures within a pair, which leaves the sum the two give back
    // unchanged.
    core_->Unreserve(static_cast<int64_t>(picture_.sizeInBytes()));
}

bool Surface::IsLost() {
    return LostAt(core_->LossEpoch());
}

bool Surface::LostAt(uint64_t lossEpoch) const {
    // A surface made at epoch 2 is lost once the loss epoch reaches 3. It is good again when
    // either its own epoch or the core's restored epoch reaches 3, so one restore of the display
    // can revive every surface.
    return std::max(epoch_, core_->RestoredEpoch()) < lossEpoch;
}

void Surface::CheckNotLost() {
    if (IsLost()) Fail(DDERR_SURFACELOST, "The surface was lost with the display");
}

void Surface::Restore() {
    core_->RestoreAll();  // throws while the display is still away
    // Set only after RestoreAll returns; if that throws, the old epoch stays and the surface still
    // counts as lost.
    epoch_ = core_->LossEpoch();
}

std::shared_ptr<DirectDrawSurface7> Surface::GetAttachedSurface(const DDSCAPS2& caps) {
    if (!(caps.lCaps & DDSCAPS_BACKBUFFER) || !backBuffer_) {
        Fail(DDERR_NOTFOUND, "No attached surface with these capabilities");
    }
    return backBuffer_;
}

void Surface::Flip(DirectDrawSurface7* target, int32_t) {
    if (kind_ != Kind::Primary || !backBuffer_) Fail(DDERR_NOTFLIPPABLE, "Not a flipping surface");
    if (target && target != backBuffer_.get()) Fail(DDERR_INVALIDPARAMS, "Not this chain's buffer");
    CheckNotLost();
    // The contents change places, not the objects, so pointers the game holds keep their roles and
    // the back buffer now has the picture shown before. Tags must travel with their pixels, and
    // both sides must take their pixel pointers again, or each would draw into the other's
    // picture.
    picture_.swap(backBuffer_->picture_);
    tags_.swap(backBuffer_->tags_);
    TakePixels();
    backBuffer_->TakePixels();
    core_->Present(picture_, tags_);
}

void Surface::BltFast(int32_t x, int32_t y, DirectDrawSurface7& source, const RECT& sourceRect,
                      int32_t trans) {
    // Every surface is of this one class; comparing types is cheaper than a cast search.
    if (typeid(source) != typeid(Surface))
        Fail(DDERR_INVALIDOBJECT, "Not a surface of this display");
    // The exact type check above is what makes this unchecked cast valid.
    auto* src = static_cast<Surface*>(&source);
    const uint64_t loss = core_->LossEpoch();
    if (LostAt(loss) || src->LostAt(loss))
        Fail(DDERR_SURFACELOST, "The surface was lost with the display");
    const bool keyed = (trans & DDBLTFAST_SRCCOLORKEY) != 0;
    if (keyed && !src->hasColorKey_) Fail(DDERR_NOCOLORKEY, "The source has no colour key");

    RECT r = IsEmpty(sourceRect) ? RECT{0, 0, src->Width(), src->Height()} : sourceRect;
    if (r.Left > r.Right || r.Top > r.Bottom) Fail(DDERR_INVALIDRECT, "Inverted source rectangle");
    // Clip to the source, then to this surface, moving the destination along.
    int64_t sl = r.Left, st = r.Top, sr = std::min<int64_t>(r.Right, src->Width()),
            sb = std::min<int64_t>(r.Bottom, src->Height());
    int64_t dx = x, dy = y;
    // With x = -4 and a source from 10 to 26, the left edge moves to 14 and dx to 0, leaving 12
    // pixels. The sums are in 64 bits so that extreme 32-bit coordinates cannot overflow.
    if (sl < 0) dx -= sl, sl = 0;
    if (st < 0) dy -= st, st = 0;
    if (dx < 0) sl -= dx, dx = 0;
    if (dy < 0) st -= dy, dy = 0;
    // A destination beyond the right edge makes the room negative, so sr falls to sl or below and
    // the copy ends at the next test.
    sr = std::min<int64_t>(sr, sl + (Width() - dx));
    sb = std::min<int64_t>(sb, st + (Height() - dy));
    if (sr <= sl || sb <= st) return;
    const int w = static_cast<int>(sr - sl), h = static_cast<int>(sb - st);
    // Only a plain copy from another surface can pass on the source's tags. A keyed copy mixes old
    // and new pixels, and a copy within one surface may overlap itself, so both mark their blocks
    // as written instead.
    if (!keyed && src != this) {
        CopyBlocks(*src, static_cast<int>(sl), static_cast<int>(st), static_cast<int>(dx),
                   static_cast<int>(dy), w, h);
        return;
    }
    tags_.Written(static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(dx) + w,
                  static_cast<int>(dy) + h);

    // A copy within one surface reads a snapshot, so overlapping areas stay right.
    QImage snapshot;
    if (src == this) {
        snapshot = picture_.copy(static_cast<int>(sl), static_cast<int>(st), w, h);
        sl = st = 0;
    }
    const ptrdiff_t fromStride = src == this ? snapshot.bytesPerLine() / 2 : src->stride_,
                    toStride = stride_;
    const uint16_t* s =
        (src == this ? reinterpret_cast<const uint16_t*>(snapshot.constBits()) : src->pixels_) +
        st * fromStride + sl;
    uint16_t* d = pixels_ + dy * toStride + dx;
    if (!keyed) {
        // The constant length lets the compiler turn memcpy into a few moves instead of a call.
        if (w == 16) {  // a tile: the copy the level picture is made of
            for (int row = 0; row < h; ++row, s += fromStride, d += toStride) {
                std::memcpy(d, s, 16 * sizeof(uint16_t));
            }
        } else {
            for (int row = 0; row < h; ++row, s += fromStride, d += toStride) {
                std::memcpy(d, s, static_cast<size_t>(w) * sizeof(uint16_t));
            }
        }
        return;
    }
    const auto lo = static_cast<uint16_t>(src->colorKey_.low);
    // Both ends of the key are left out of the copy, compared as whole 16-bit values and not per
    // colour channel. A high end below the low one is raised to it, so {31, 0} skips only the
    // value 31.
    const auto hi = static_cast<uint16_t>(std::max(src->colorKey_.low, src->colorKey_.high));
    for (int row = 0; row < h; ++row, s += fromStride, d += toStride) {
        for (int i = 0; i < w; ++i) {
            const uint16_t v = s[i];
            if (v < lo || v > hi) d[i] = v;
        }
    }
}

// Expects a rectangle that is not empty and is already clipped to both surfaces, and a source
// other than this surface, since memcpy must not overlap.
void Surface::CopyBlocks(const Surface& src, int sl, int st, int dx, int dy, int w, int h) {
    constexpr int kBlock = BlockTags::kBlock;
    // Aligned means that source and destination blocks line up, even if the rectangle starts
    // inside a block. With dx = 32 and sl = 16 the column shift is -1: column 2 here is filled
    // from column 1 there.
    const bool aligned = (dx - sl) % kBlock == 0 && (dy - st) % kBlock == 0;
    const int columnShift = (sl - dx) / kBlock, rowShift = (st - dy) / kBlock;
    const int right = dx + w, bottom = dy + h;
    const int firstColumn = dx / kBlock, lastColumn = (right - 1) / kBlock;
    if (aligned && w == kBlock && h == kBlock && dx % kBlock == 0 && dy % kBlock == 0) {
        // One whole tile, the copy the level picture is made of.
        uint64_t& tag = tags_.At(firstColumn, dy / kBlock);
        const uint64_t from = src.tags_.At(firstColumn + columnShift, dy / kBlock + rowShift);
        if (tag == from) return;
        tag = from;
        const uint16_t* s = src.pixels_ + st * src.stride_ + sl;
        uint16_t* d = pixels_ + dy * stride_ + dx;
        for (int row = 0; row < kBlock; ++row, s += src.stride_, d += stride_)
            std::memcpy(d, s, kBlock * sizeof(uint16_t));
        return;
    }
    const size_t rowTagBytes = static_cast<size_t>(lastColumn - firstColumn + 1) * sizeof(uint64_t);
    for (int row = dy / kBlock; row <= (bottom - 1) / kBlock; ++row) {
        // A block with its source block's tag holds those pixels already, whole or in part.
        if (aligned && std::memcmp(tags_.From(firstColumn, row),
                                   src.tags_.From(firstColumn + columnShift, row + rowShift),
                                   rowTagBytes) == 0) {
            continue;
        }
        const int top = std::max(row * kBlock, dy);
        const int end = std::min(row * kBlock + kBlock, bottom);
        // Measured against the row's own height, so a shorter last row can still count as whole.
        const bool wholeRows = top == row * kBlock && end - top == tags_.BlockHeight(row);
        int runLeft = -1, runRight = -1;  // pixel columns of the blocks still to copy
        // Neighbouring changed blocks are joined into one memcpy per pixel row. If columns 2 and 3
        // changed and 4 did not, the run goes from 32 to 64 and copies 64 bytes a row.
        const auto copyRun = [&] {
            if (runLeft < 0) return;
            const size_t bytes = static_cast<size_t>(runRight - runLeft) * sizeof(uint16_t);
            for (int y = top; y < end; ++y) {
                std::memcpy(pixels_ + y * stride_ + runLeft,
                            src.pixels_ + (y + st - dy) * src.stride_ + runLeft + (sl - dx), bytes);
            }
            runLeft = -1;
        };
        for (int column = firstColumn; column <= lastColumn; ++column) {
            uint64_t& tag = tags_.At(column, row);
            const int left = std::max(column * kBlock, dx);
            const int stop = std::min(column * kBlock + kBlock, right);
            // Across blocks, only blocks of one colour tell what the copy brings.
            const uint64_t from = aligned ? src.tags_.At(column + columnShift, row + rowShift)
                                          : src.tags_.SolidOver(left + sl - dx, top + st - dy,
                                                                stop + sl - dx, end + st - dy);
            // The run must be copied before a matching block is skipped, or the next changed block
            // would stretch it across the gap.
            if (tag == from) {
                copyRun();
                continue;
            }
            // A block filled whole takes its source's tag; part of a block has new pixels.
            const bool whole =
                wholeRows && left == column * kBlock && stop - left == tags_.BlockWidth(column);
            // A zero from the source names no known content and so is not taken over. A fresh tag
            // keeps later copies from treating this block as equal to its source.
            tag = whole && from != 0 ? from : BlockTags::Fresh();
            if (runLeft < 0) runLeft = left;
            runRight = stop;
        }
        // A run that reaches the last column is still open when the loop ends.
        copyRun();
    }
}

void Surface::BltColorFill(const RECT& dest, int32_t color) {
    CheckNotLost();
    const RECT r = IsEmpty(dest) ? RECT{0, 0, Width(), Height()} : dest;
    if (r.Left > r.Right || r.Top > r.Bottom) Fail(DDERR_INVALIDRECT, "Inverted fill rectangle");
    const int l = std::max(0, r.Left), t = std::max(0, r.Top);
    const int rr = std::min(Width(), r.Right), b = std::min(Height(), r.Bottom);
    // The colour is already a pixel in the surface's own format; bits above the low 16 are
    // dropped.
    const auto value = static_cast<uint16_t>(color & 0xFFFF);
    tags_.Filled(l, t, rr, b, value);
    for (int y = t; y < b; ++y) {
        uint16_t* d = pixels_ + y * stride_;
        std::fill(d + l, d + rr, value);
    }
}

// The key belongs to the surface object: Flip leaves it where it is, and BltFast reads it from the
// source.
void Surface::SetColorKey(int32_t flags, const DDCOLORKEY& key) {
    if (!(flags & DDCKEY_SRCBLT)) Fail(DDERR_INVALIDPARAMS, "Only source colour keys are kept");
    colorKey_ = key;
    hasColorKey_ = true;
}

void Surface::SetFont(const Font& font) {
    font_ = ToQFont(font);
    readoutFont_ = ToReadoutQFont(font);
}

void Surface::SetFontTransparency(bool transparent) {
    fontTransparent_ = transparent;
}

void Surface::SetForeColor(int32_t rgb) {
    // Red is in the lowest byte: 0xFF8040 gives red 64, green 128 and blue 255. This differs from
    // BltColorFill, which takes a raw pixel.
    foreColor_ = QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

void Surface::DrawText(int32_t x, int32_t y, const std::string& text, bool continueLine) {
    CheckNotLost();
    // The cast also gives null when there is no application at all, so both cases end in an error
    // before any font is used.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        Fail(DDERR_GENERIC, "Text needs the application's font system");
    }
    // The given x and y are ignored here; text goes on from where the last call's advance ended.
    if (continueLine) {
        x = textEndX_;
        y = textY_;
    }
    const QString line = ToQString(text);
    const QFont& font = readoutFont_ && IsReadout(line) ? *readoutFont_ : font_;
    QPainter painter(&picture_);
    painter.setFont(font);
    painter.setPen(foreColor_);
    const QFontMetrics metrics(font);
    const int advance = metrics.horizontalAdvance(line);
    // The blocks the text may have inked: its box, its glyphs' bounds, and a line's height of
    // room all round for overhangs and smoothing.
    const int h = metrics.height();
    const QRect inked =
        (QRect(x, y, advance, h) | metrics.boundingRect(line).translated(x, y + metrics.ascent()))
            .adjusted(-h, -h, h, h);
    // QRect's right and bottom are the last pixels inside, hence the added one for an end that is
    // exclusive. Text at (100, 50), 40 wide and 15 high, with its glyphs inside that box, marks 85
    // to 155 across and 35 to 80 down.
    tags_.Written(inked.left(), inked.top(), inked.right() + 1, inked.bottom() + 1);
    if (!fontTransparent_) {
        // Without transparency the text gets an opaque background, in black, the colour
        // every drawer of the game lays behind its text anyway.
        painter.fillRect(QRect(x, y, advance, metrics.height()), Qt::black);
    }
    // Qt draws from the baseline while y is the top of the line, so the ascent is added.
    painter.drawText(QPoint(x, y + metrics.ascent()), line);
    textEndX_ = x + advance;
    painter.end();
    TakePixels();
    textY_ = y;
}

std::shared_ptr<DirectDrawGammaControl> Surface::GetDirectDrawGammaControl() {
    if (kind_ != Kind::Primary)
        Fail(DDERR_UNSUPPORTED, "Only the primary surface has a gamma ramp");
    // Every call makes a new control, but all of them work on the one ramp in the core.
    return std::make_shared<GammaControl>(core_);
}

void Surface::GetSurfaceDesc(DDSURFACEDESC2& desc) {
    desc.lFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.lWidth = Width();
    desc.lHeight = Height();
    // Cleared for every kind, yet flagged as valid only for the primary.
    desc.lBackBufferCount = 0;
    switch (kind_) {
        case Kind::Primary:
            desc.ddsCaps.lCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
            desc.lFlags |= DDSD_BACKBUFFERCOUNT;
            desc.lBackBufferCount = backBuffer_ ? 1 : 0;
            break;
        case Kind::BackBuffer:
            desc.ddsCaps.lCaps = DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
            break;
        case Kind::OffScreen:
            desc.ddsCaps.lCaps = 0;
            break;
    }
}

uint16_t Surface::Pixel(int32_t x, int32_t y) const {
    // Outside the picture the answer is 0, which a caller cannot tell from a black pixel.
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
    return reinterpret_cast<const uint16_t*>(picture_.constScanLine(y))[x];
}

}  // namespace dx7::detail
