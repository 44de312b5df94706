#pragma once
// The widget inside the game window that shows the primary surface: enlarged by the largest
// whole factor that fits, or fitted to the window (SetFitToScreen), centred on black, every
// pixel through the gamma table. It lets
// mouse clicks and key presses through to the game window beneath. Under X, a picture at a
// whole factor goes to the screen through an X11PictureView of its own, with no round trip;
// this widget then paints only the margins and the side panel.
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

class X11PictureView;

class PresentationView : public QWidget {
    Q_OBJECT

  public:
    PresentationView(QWidget* gameWindow, std::shared_ptr<GammaTable> gamma);

    // Takes a new picture (RGB565) and its block tags. Repaints only the blocks of 16 × 16
    // pixels that changed since the last one (the paint converts them): only blocks whose tag
    // differs from the shown one are compared, and a block found unchanged takes the shown tag, so
    // the next picture of its buffer skips it. A new ramp also repaints every block that looks
    // different through it: all but those of one colour that the ramp shows as before (a fade
    // leaves black black). A new picture size or window size, or a lost display, repaints the
    // whole picture, and so does a new ramp when the picture is smoothly scaled.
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
    // pixels, banded row by row and sorted left to right. A block marked in `also` (one byte a
    // block, row by row; may be null) counts as changed too.
    void TakeChangedBlocks(const QImage& picture, BlockTags& tags, std::vector<QRect>& changed,
                           const uint8_t* also);
    // Marks in looksNew_ the blocks of source_ that the ramp now in force shows differently
    // from shownRamp_; true if there is any.
    bool MarkRampChanges();
    // Repaints the changed rectangles (picture pixels).
    void RepaintChanged();
    // Into frame_, when smoothly scaled.
    void ConvertRect(const QRect& r);
    // Converts the window rectangle r (inside shown_, not smoothly scaled) into dst, the
    // pixel where r's top left goes, stride pixels a row.
    void ConvertWindowRect(const QRect& r, uint32_t* dst, ptrdiff_t stride) const;
    // A rectangle of the picture where it shows in the window.
    QRect InWindow(const QRect& r) const;
    void PaintPanel(QPainter& painter, const QRegion& region) const;
    // Puts the picture view over shown_, or hides it when it cannot show this picture; true
    // when it shows the picture.
    bool PlaceDirect();
    // The picture view failed for good: everything is painted here from now on.
    void DirectLost();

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
    // The ramp source_ was last shown through, and per block of source_ (row by row) its one
    // colour, kMixed, or kUnknown until a new ramp asks.
    DDGAMMARAMP shownRamp_;
    static constexpr int32_t kMixed = -1, kUnknown = -2;
    std::vector<int32_t> blockColour_;
    std::vector<uint8_t> looksNew_;
    bool repaintedWhole_ = false;       // else the last present repainted changed_
    X11PictureView* direct_ = nullptr;  // a child; null when presenting is Qt's alone
    bool directShown_ = false;          // the picture view shows the picture
    std::vector<QRect> directRects_;    // changed_ in the picture view's pixels
};

}  // namespace dx7::detail
