#pragma once
// A surface: an RGB565 picture with the text settings and colour key DirectDraw keeps per
// surface. The primary owns its one back buffer; flipping swaps their pictures.
#include <QFont>
#include <QImage>
#include <memory>
#include <optional>

#include "game/platform/block_tags.h"
#include "game/platform/display_core.h"
#include "game/platform/dx7.h"

namespace dx7::detail {

class Surface : public DirectDrawSurface7 {
  public:
    enum class Kind { OffScreen, Primary, BackBuffer };
    Surface(std::shared_ptr<DisplayCore> core, QImage picture, Kind kind);
    ~Surface() override;

    // The primary's back buffer, made with it.
    void Attach(std::shared_ptr<Surface> backBuffer) { backBuffer_ = std::move(backBuffer); }

    std::shared_ptr<DirectDrawSurface7> GetAttachedSurface(const DDSCAPS2& caps) override;
    void Flip(DirectDrawSurface7* target, int32_t flags) override;
    void BltFast(int32_t x, int32_t y, DirectDrawSurface7& source, const RECT& sourceRect,
                 int32_t trans) override;
    void BltColorFill(const RECT& dest, int32_t color) override;
    void SetColorKey(int32_t flags, const DDCOLORKEY& key) override;
    void SetFont(const Font& font) override;
    void SetFontTransparency(bool transparent) override;
    void SetForeColor(int32_t rgb) override;
    void DrawText(int32_t x, int32_t y, const std::string& text, bool b) override;
    std::shared_ptr<DirectDrawGammaControl> GetDirectDrawGammaControl() override;
    void Restore() override;
    bool IsLost() override;
    void GetSurfaceDesc(DDSURFACEDESC2& desc) override;
    int32_t Width() const override { return picture_.width(); }
    int32_t Height() const override { return picture_.height(); }
    uint16_t Pixel(int32_t x, int32_t y) const override;

    void MarkRestored() { epoch_ = core_->LossEpoch(); }

  private:
    void CheckNotLost();
    void TakePixels();
    // A plain copy from another surface: blocks that already have what the copy brings (their
    // source block's tag, block-aligned, or the colour of all the source blocks they take
    // from) are skipped, the others copied, taking that tag when copied whole.
    void CopyBlocks(const Surface& src, int sl, int st, int dx, int dy, int w, int h);
    bool LostAt(uint64_t lossEpoch) const;

    std::shared_ptr<DisplayCore> core_;
    QImage picture_;
    BlockTags tags_;  // of picture_'s blocks; swapped with it by a flip
    uint16_t* pixels_ = nullptr;
    ptrdiff_t stride_ = 0;  // in pixels
    Kind kind_;
    std::shared_ptr<Surface> backBuffer_;
    uint64_t epoch_;
    bool hasColorKey_ = false;
    DDCOLORKEY colorKey_;
    QFont font_;
    std::optional<QFont> readoutFont_;  // for clock read-outs, where the face has its own
    bool fontTransparent_ = false;
    QColor foreColor_ = Qt::black;
    int textEndX_ = 0, textY_ = 0;
};

}  // namespace dx7::detail
