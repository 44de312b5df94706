#pragma once
// The widget inside the game window that shows the primary surface: enlarged by the largest
// whole factor that fits, or fitted to the window (SetFitToScreen), centred on black, every
// pixel through the gamma table. It lets
// mouse clicks and key presses through to the game window beneath.
#include <QImage>
#include <QWidget>

class QPainter;
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/platform/block_tags.h"
#include "game/platform/dx7.h"
#include "game/platform/gamma_table.h"
#include "game/platform/present_geometry.h"

namespace dx7::detail {

class PresentationView : public QWidget {
    Q_OBJECT

  public:
    PresentationView(QWidget* gameWindow, std::shared_ptr<GammaTable> gamma);

    // Takes a new picture (RGB565) and its block tags. Repaints only the blocks of 16 × 16
    // pixels that changed since the last one (the paint converts them): only blocks whose tag
    // differs from the shown one are compared, and a block found unchanged takes the shown tag, so
    // the next picture of its buffer skips it. A new ramp, picture size or window size, or a lost
    // display, repaints the whole picture.
    void Show(const QImage& picture, BlockTags& tags);
    // The next picture is converted and repainted whole (the display was lost).
    void Invalidate() { shownGeneration_ = ~0ull; }
    // Shows the last picture again when the ramp changed since it was shown.
    void Refresh();
    // Shows the last picture again where it now goes (the scaling was switched).
    void Relayout();
    PresentedFrame Frame() const;
    // The side panel's rows changed from `before` to `now`: repaints the rows that differ.
    void PanelChanged(const std::vector<SidePanelRow>& before,
                      const std::vector<SidePanelRow>& now);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Where the picture of this size goes in the window now.
    PresentGeometry Geometry(int width, int height) const;
    void Convert();
    // Copies the changed blocks of `picture` into source_; their rectangles, in picture
    // pixels, banded row by row and sorted left to right.
    void TakeChangedBlocks(const QImage& picture, BlockTags& tags, std::vector<QRect>& changed);
    // Into frame_, when smoothly scaled.
    void ConvertRect(const QRect& r);
    // Converts the window rectangle r (inside shown_, not smoothly scaled) into dst, the
    // pixel where r's top left goes, stride pixels a row.
    void ConvertWindowRect(const QRect& r, uint32_t* dst, ptrdiff_t stride) const;
    // A rectangle of the picture where it shows in the window.
    QRect InWindow(const QRect& r) const;
    void PaintPanel(QPainter& painter, const QRegion& region) const;

    std::shared_ptr<GammaTable> gamma_;
    std::vector<uint16_t> source_;  // the picture last shown, tightly packed
    BlockTags shownTags_;           // of source_'s blocks
    int sourceWidth_ = 0, sourceHeight_ = 0;
    uint64_t shownGeneration_ = ~0ull;
    int shownScale_ = 0;
    QRect shown_;          // where the picture shows in the window
    bool smooth_ = false;  // smoothly scaled to shown_, from frame_
    // Only when smoothly scaled: the converted picture, enlarged by shownScale_. Otherwise
    // a paint converts source_ straight into the window's own buffer.
    QImage frame_;
    QImage strip_;  // where a paint into anything else converts first
    std::vector<QRect> changed_;
    bool repaintedWhole_ = false;  // else the last present repainted changed_
};

}  // namespace dx7::detail
