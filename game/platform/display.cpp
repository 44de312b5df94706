// The DirectDraw object: cooperative level, display mode, capabilities and surface making.
#include <QImage>
#include <filesystem>

#include "game/platform/display_core.h"
#include "game/platform/factories.h"
#include "game/platform/file_path.h"
#include "game/platform/surface.h"
#include "pictures/pictures.h"
#include "runtime/error.h"
#include "runtime/textfile.h"

namespace dx7::detail {
namespace {

// At two bytes a pixel, 8192 × 8192 comes to 128 MiB, the largest picture Make can hand to
// Reserve.
constexpr int32_t kMaxSide = 8192;
constexpr int32_t DDCAPS_BLT = 0x40, DDCAPS_COLORKEY = 0x400000, DDCAPS_BLTCOLORFILL = 0x4000000;

// A thin front over DisplayCore, which holds the mode, the loss state and the video memory count;
// each surface made here is given the same core.
class DirectDraw : public DirectDraw7 {
  public:
    DirectDraw() : core_(std::make_shared<DisplayCore>()) {}

    void SetCooperativeLevel(QWidget* window, int32_t flags) override {
        core_->SetCooperativeLevel(window, flags);
    }

    void SetDisplayMode(int32_t width, int32_t height, int32_t bpp, int32_t refresh,
                        int32_t) override {
        // Tested before the mode itself, so a bad mode asked for without exclusive mode reports
        // the missing level.
        if (!core_->Exclusive()) Fail(DDERR_NOEXCLUSIVEMODE, "Display modes need exclusive mode");
        // A refresh of 0 leaves the rate open and passes like 60. The side limit lies below
        // kMaxSide, so a primary of an accepted mode passes the size check in Make.
        if (bpp != 16 || width <= 0 || height <= 0 || width > 4096 || height > 4096 ||
            (refresh != 0 && refresh != 60)) {
            Fail(DDERR_UNSUPPORTEDMODE, "Only 16-bit modes at 60 Hz are offered");
        }
        core_->SetMode(width, height);
    }

    // Unlike SetDisplayMode, this needs no exclusive mode.
    void RestoreDisplayMode() override { core_->SetMode(640, 480); }

    std::shared_ptr<DirectDrawSurface7> CreateSurface(DDSURFACEDESC2& desc) override {
        // Decided first, so a size given for a primary is ignored: it takes the size of the mode.
        if (desc.ddsCaps.lCaps & DDSCAPS_PRIMARYSURFACE) return CreatePrimary(desc);
        // Both flags must be set; lWidth and lHeight count only when their flags say so.
        if ((desc.lFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) {
            Fail(DDERR_INVALIDPARAMS, "An off-screen surface needs a width and a height");
        }
        return Make(desc.lWidth, desc.lHeight, Surface::Kind::OffScreen);
    }

    std::shared_ptr<DirectDrawSurface7> CreateSurfaceFromFile(const std::string& file,
                                                              DDSURFACEDESC2& desc) override {
        std::string bytes;
        try {
            bytes = rt::ReadWholeFile(ResolveFile(file), pictures::kMaxFileBytes);
        } catch (const rt::RuntimeError& e) {
            // The number stays the reader's; the description names the file.
            if (e.Number() != rt::kOutOfMemory) throw;
            throw rt::RuntimeError(e.Number(), file + ": " + e.Description());
        }
        QImage picture;
        try {
            picture = pictures::Decode(bytes, pictures::kMaxGameDecodedMegabytes);
        } catch (const rt::RuntimeError& e) {
            // Whatever number the decoder raised is replaced by this one code, while a failed read
            // above keeps its own.
            Fail(DDERR_INVALIDPIXELFORMAT, file + ": " + e.Description());
        }
        return CreateSurfaceFromPicture(picture, desc);
    }

    std::shared_ptr<DirectDrawSurface7> CreateSurfaceFromPicture(const QImage& picture,
                                                                 DDSURFACEDESC2& desc) override {
        if (picture.isNull()) Fail(DDERR_INVALIDPIXELFORMAT, "Not a picture");
        // One missing side drops both: a width of 100 alone with a 64 × 32 picture gives 64 × 32.
        // The size is written back to desc, so the caller learns it. With both sides given, the
        // picture is scaled to them.
        if ((desc.lFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) {
            desc.lFlags |= DDSD_WIDTH | DDSD_HEIGHT;
            desc.lWidth = picture.width();
            desc.lHeight = picture.height();
        }
        auto surface = Make(desc.lWidth, desc.lHeight, Surface::Kind::OffScreen, &picture);
        return surface;
    }

    void GetCaps(DDCAPS& hardware, DDCAPS& emulation) override {
        hardware = DDCAPS{};
        hardware.lCaps = DDCAPS_BLT | DDCAPS_COLORKEY | DDCAPS_BLTCOLORFILL;
        hardware.lCaps2 = DDCAPS2_PRIMARYGAMMA;
        hardware.lVidMemTotal = static_cast<int32_t>(DisplayCore::kVideoMemory);
        hardware.lVidMemFree = static_cast<int32_t>(core_->FreeVideoMemory());
        // The emulation offers the same operations but reports no video memory.
        emulation = DDCAPS{};
        emulation.lCaps = hardware.lCaps;
    }

    // Asking is not without effect: when Test finds the window gone or hidden, it also notes the
    // loss.
    int32_t TestCooperativeLevel() override {
        if (!core_->LevelSet()) return DDERR_NOCOOPERATIVELEVELSET;
        return core_->Test();
    }

    void RestoreAllSurfaces() override { core_->RestoreAll(); }
    int32_t MsToNextRefresh() override { return core_->MsToNextRefresh(); }
    int64_t RefreshOfNextFlip() override { return core_->RefreshOfNextFlip(); }
    std::vector<int64_t> TakeUnchangedRefreshes() override {
        return core_->TakeUnchangedRefreshes();
    }

  private:
    std::shared_ptr<DirectDrawSurface7> CreatePrimary(DDSURFACEDESC2& desc) {
        if (!core_->LevelSet())
            Fail(DDERR_NOCOOPERATIVELEVELSET, "Set the cooperative level first");
        // The count is read only when its flag is set, and a count of zero or less means no back
        // buffer.
        const bool wantsBack = (desc.lFlags & DDSD_BACKBUFFERCOUNT) && desc.lBackBufferCount > 0;
        if (wantsBack && desc.lBackBufferCount != 1) {
            Fail(DDERR_UNSUPPORTED, "The primary has exactly one back buffer");
        }
        if (wantsBack && !(desc.ddsCaps.lCaps & DDSCAPS_FLIP)) {
            Fail(DDERR_INVALIDPARAMS, "A back buffer needs a flipping primary");
        }
        // Each surface is charged separately: at 640 × 480 each takes 614,400 bytes, so a flipping
        // pair takes 1,228,800.
        auto primary = Make(core_->ModeWidth(), core_->ModeHeight(), Surface::Kind::Primary);
        if (wantsBack) {
            primary->Attach(
                Make(core_->ModeWidth(), core_->ModeHeight(), Surface::Kind::BackBuffer));
        }
        return primary;
    }

    // A surface of the size, black or holding the picture scaled to it.
    std::shared_ptr<Surface> Make(int32_t width, int32_t height, Surface::Kind kind,
                                  const QImage* from = nullptr) {
        // Checked before anything is allocated or scaled.
        if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
            Fail(DDERR_INVALIDPARAMS, "Surface size out of range");
        }
        QImage picture;
        if (from) {
            // At the right size the QImage shares its pixels instead of copying them. Otherwise it
            // is stretched without regard to its proportions.
            QImage sized =
                from->size() == QSize(width, height)
                    ? *from
                    : from->scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // No dithering: a black colour key must stay exactly black.
            picture = sized.convertToFormat(QImage::Format_RGB16, Qt::ThresholdDither);
        } else {
            // A new QImage holds undefined pixels, so it is cleared to black; one that could not
            // be allocated is null and is caught below.
            picture = QImage(width, height, QImage::Format_RGB16);
            if (!picture.isNull()) picture.fill(0);
        }
        if (picture.isNull()) Fail(DDERR_OUTOFMEMORY, "No memory for the surface");
        // Counted from the finished picture because rows are padded to four bytes: a width of 3
        // takes 8 bytes a row, not 6. If the memory does not suffice, Reserve throws without
        // counting anything and the picture is freed.
        core_->Reserve(static_cast<int64_t>(picture.sizeInBytes()));
        return std::make_shared<Surface>(core_, std::move(picture), kind);
    }

    std::shared_ptr<DisplayCore> core_;
};

}  // namespace

// Each call makes an object with a core of its own, so its cooperative level and memory count
// start afresh.
std::shared_ptr<DirectDraw7> MakeDirectDraw() {
    return std::make_shared<DirectDraw>();
}

}  // namespace dx7::detail
