#pragma once
// A small software display behind the dx7 interfaces: RGB565 surfaces that really blit, fill
// and draw text, and that remember what was asked of them, so the graphics module can be
// tested for its log, its repaint rule and its pictures without a screen.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/platform/dx7.h"

namespace fake {

// The low bits of each channel are dropped: 255, 0, 255 becomes 0xF81F, and a near-black such as
// 7, 3, 7 becomes 0, the same as true black.
inline uint16_t To565(QRgb c) {
    return static_cast<uint16_t>(((qRed(c) >> 3) << 11) | ((qGreen(c) >> 2) << 5) |
                                 (qBlue(c) >> 3));
}
// Red sits in the low byte here, so 0x0000FF gives 0xF800. The two overloads differ only in
// signedness: an unsigned argument is read as a QRgb with red in the high colour byte, so a cast
// changes the colour.
inline uint16_t To565(int32_t rgb) {
    return To565(qRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
}
// The top bits are repeated in the low ones so that the ends of the range survive: 31 becomes 248
// | 7 = 255, and 0 stays 0.
inline QRgb From565(uint16_t p) {
    const int r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return qRgb((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}

// One BltFast as it was asked for, before clipping. The source pointer does not keep its surface
// alive, so it is good for comparing, not for following after that surface is replaced.
struct Blit {
    int32_t x, y;
    const dx7::DirectDrawSurface7* source;
    dx7::RECT rect;
    int32_t trans;
};

class Surface : public dx7::DirectDrawSurface7 {
  public:
    Surface(int32_t w, int32_t h) : w_(w), h_(h), px_(static_cast<size_t>(w * h), 0) {}

    std::shared_ptr<dx7::DirectDrawSurface7> GetAttachedSurface(const dx7::DDSCAPS2&) override {
        return back;
    }
    // The back buffer is copied, not swapped, so it keeps its picture after the flip. Both
    // surfaces must have the same size, since the pixels move without their dimensions. A lost
    // surface fails before the count goes up, and onFlip runs when the new picture is already in
    // place.
    void Flip(dx7::DirectDrawSurface7*, int32_t) override {
        Check();
        ++flips;
        if (back) px_ = back->px_;
        if (onFlip) onFlip();
    }
    void BltFast(int32_t x, int32_t y, dx7::DirectDrawSurface7& source, const dx7::RECT& r,
                 int32_t trans) override {
        Check();
        auto& src = dynamic_cast<Surface&>(source);
        src.Check();
        // Recorded after both lost checks, so a blit that failed on a lost surface leaves no
        // entry.
        blits.push_back({x, y, &source, r, trans});
        // Keying needs both the flag in this call and a key set earlier on the source.
        const bool keyed = (trans & dx7::DDBLTFAST_SRCCOLORKEY) && src.hasKey_;
        for (int32_t sy = r.Top; sy < r.Bottom; ++sy) {
            for (int32_t sx = r.Left; sx < r.Right; ++sx) {
                const int32_t dx = x + sx - r.Left, dy = y + sy - r.Top;
                // Clipping goes pixel by pixel, so what remains keeps its place: with x = -4 the
                // first four columns are dropped and the fifth lands in column 0.
                if (sx < 0 || sy < 0 || sx >= src.w_ || sy >= src.h_) continue;
                if (dx < 0 || dy < 0 || dx >= w_ || dy >= h_) continue;
                const uint16_t p = src.px_[static_cast<size_t>(sy * src.w_ + sx)];
                // Both ends of the key range count, so a key of 0 to 0 skips just the pixels whose
                // value is 0.
                if (keyed && p >= src.keyLow_ && p <= src.keyHigh_) continue;
                px_[static_cast<size_t>(dy * w_ + dx)] = p;
            }
        }
    }
    // The colour is taken as a ready 565 pixel, unlike the text colour, which is converted. Right
    // and Bottom are exclusive.
    void BltColorFill(const dx7::RECT& r, int32_t color) override {
        Check();
        ++fills;
        for (int32_t y = std::max(0, r.Top); y < std::min(h_, r.Bottom); ++y) {
            for (int32_t x = std::max(0, r.Left); x < std::min(w_, r.Right); ++x) {
                px_[static_cast<size_t>(y * w_ + x)] = static_cast<uint16_t>(color);
            }
        }
    }
    void SetColorKey(int32_t flags, const dx7::DDCOLORKEY& key) override {
        keyFlags = flags;
        hasKey_ = true;
        keyLow_ = static_cast<uint16_t>(key.low);
        keyHigh_ = static_cast<uint16_t>(key.high);
    }
    void SetFont(const dx7::Font& f) override { font = f; }
    void SetFontTransparency(bool t) override { transparent = t; }
    void SetForeColor(int32_t rgb) override { foreColor = rgb; }
    void DrawText(int32_t x, int32_t y, const std::string& text, bool) override {
        Check();
        // The four text records grow together, so one index serves them all. They are filled
        // before failText is looked at, so a text that fails is still listed.
        texts.push_back(text);
        textAt.push_back({x, y});
        textColors.push_back(foreColor);
        textFonts.push_back(font);
        if (failText) dx7::Fail(dx7::DDERR_GENERIC, "text");
        // The text is painted on a clear mask first and copied where it is opaque, so the pixels
        // around the letters stay as they were whatever SetFontTransparency was given.
        QImage mask(w_, h_, QImage::Format_ARGB32);
        mask.fill(Qt::transparent);
        QPainter p(&mask);
        QFont f(QString::fromStdString(font.name));
        // Points become pixels at 96 to the inch: size 24 gives 32. The floor of 1 is there
        // because Qt wants a pixel size above zero.
        f.setPixelSize(std::max(1, static_cast<int>(font.size * 96 / 72 + 0.5f)));
        f.setBold(font.bold);
        f.setStyleStrategy(QFont::NoAntialias);
        p.setFont(f);
        p.setPen(Qt::white);
        // The caller's y is the top of the text, but QPainter places the baseline, hence the added
        // ascent.
        p.drawText(QPoint(x, y + p.fontMetrics().ascent()), QString::fromStdString(text));
        p.end();
        const uint16_t c = To565(foreColor);
        for (int32_t yy = 0; yy < h_; ++yy) {
            const QRgb* line = reinterpret_cast<const QRgb*>(mask.constScanLine(yy));
            for (int32_t xx = 0; xx < w_; ++xx) {
                if (qAlpha(line[xx]) > 127) px_[static_cast<size_t>(yy * w_ + xx)] = c;
            }
        }
    }
    std::shared_ptr<dx7::DirectDrawGammaControl> GetDirectDrawGammaControl() override {
        if (!gamma) dx7::Fail(dx7::DDERR_UNSUPPORTED, "no gamma");
        return gamma;
    }
    // Clears the flag and leaves the pixels as they were.
    void Restore() override { lost = false; }
    bool IsLost() override { return lost; }
    void GetSurfaceDesc(dx7::DDSURFACEDESC2& d) override {
        d.lWidth = w_;
        d.lHeight = h_;
    }
    int32_t Width() const override { return w_; }
    int32_t Height() const override { return h_; }
    // No bounds check, and no lost check either, so a test can still read a lost surface.
    uint16_t Pixel(int32_t x, int32_t y) const override {
        return px_[static_cast<size_t>(y * w_ + x)];
    }
    void SetPixel(int32_t x, int32_t y, uint16_t p) { px_[static_cast<size_t>(y * w_ + x)] = p; }

    std::string file;  // the bitmap it was made from, if any
    std::shared_ptr<Surface> back;
    std::shared_ptr<dx7::DirectDrawGammaControl> gamma;
    std::function<void()> onFlip;
    std::vector<Blit> blits;
    std::vector<std::string> texts;
    std::vector<std::pair<int32_t, int32_t>> textAt;
    std::vector<int32_t> textColors;
    std::vector<dx7::Font> textFonts;
    dx7::Font font;
    int32_t foreColor = 0, keyFlags = 0, flips = 0, fills = 0;
    bool transparent = false, lost = false, failText = false;

  private:
    void Check() const {
        if (lost) dx7::Fail(dx7::DDERR_SURFACELOST, "lost");
    }
    int32_t w_, h_;
    std::vector<uint16_t> px_;
    // Kept apart from the key values because 0 to 0 is itself a valid key.
    bool hasKey_ = false;
    uint16_t keyLow_ = 0, keyHigh_ = 0;
};

class Gamma : public dx7::DirectDrawGammaControl {
  public:
    Gamma() {
        // A desktop ramp that passes every level through unchanged.
        for (size_t i = 0; i < 256; ++i) {
            // 257 spreads a byte over 16 bits: 255 becomes 65535.
            desktop.red[i] = desktop.green[i] = desktop.blue[i] = static_cast<uint16_t>(i * 257);
        }
    }
    // Answers with the desktop ramp even after another was set; the one last set is in current.
    void GetGammaRamp(int32_t, dx7::DDGAMMARAMP& r) override {
        if (failGet) dx7::Fail(dx7::DDERR_GENERIC, "get");
        r = desktop;
    }
    void SetGammaRamp(int32_t, const dx7::DDGAMMARAMP& r) override {
        if (failSet) dx7::Fail(dx7::DDERR_GENERIC, "set");
        current = r;
        ++sets;
        if (onSet) onSet();
    }
    dx7::DDGAMMARAMP desktop, current;
    int sets = 0;
    bool failGet = false, failSet = false;
    std::function<void()> onSet;
};

class Display : public dx7::DirectDraw7 {
  public:
    void SetCooperativeLevel(QWidget*, int32_t flags) override { coopFlags.push_back(flags); }
    void SetDisplayMode(int32_t w, int32_t h, int32_t bpp, int32_t, int32_t) override {
        if (failMode) dx7::Fail(dx7::DDERR_UNSUPPORTEDMODE, "mode");
        mode = {w, h, bpp};
    }
    void RestoreDisplayMode() override { ++restoredModes; }
    std::shared_ptr<dx7::DirectDrawSurface7> CreateSurface(dx7::DDSURFACEDESC2& d) override {
        if (d.ddsCaps.lCaps & dx7::DDSCAPS_PRIMARYSURFACE) {
            // The size is fixed whatever the descriptor says, and another request replaces the
            // earlier primary. The back buffer is not entered in made.
            primary = std::make_shared<Surface>(640, 480);
            primary->back = std::make_shared<Surface>(640, 480);
            // Decided when the surface is made: changing gammaSupported later alters GetCaps but
            // not an existing primary.
            primary->gamma = gammaSupported ? gamma : nullptr;
            return Keep(primary);
        }
        return Keep(std::make_shared<Surface>(d.lWidth, d.lHeight));
    }
    std::shared_ptr<dx7::DirectDrawSurface7> CreateSurfaceFromFile(
        const std::string& file, dx7::DDSURFACEDESC2& d) override {
        // Noted before the load, so names that cannot be read are listed too.
        filesLoaded.push_back(file);
        QImage picture(QString::fromStdString(file));
        if (picture.isNull()) dx7::Fail(dx7::DDERR_NOTFOUND, "cannot read " + file);
        auto s = FromPicture(picture, d);
        s->file = file;
        return s;
    }
    std::shared_ptr<dx7::DirectDrawSurface7> CreateSurfaceFromPicture(
        const QImage& picture, dx7::DDSURFACEDESC2& d) override {
        ++picturesMade;
        return FromPicture(picture, d);
    }
    std::shared_ptr<Surface> FromPicture(const QImage& from, const dx7::DDSURFACEDESC2& d) {
        // The picture is stretched to the size asked for. Fast scaling picks existing pixels
        // instead of blending, so black areas meant for the colour key get no mixed edges.
        const QImage picture =
            from.scaled(d.lWidth, d.lHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                .convertToFormat(QImage::Format_RGB32);
        auto s = std::make_shared<Surface>(d.lWidth, d.lHeight);
        for (int y = 0; y < d.lHeight; ++y) {
            for (int x = 0; x < d.lWidth; ++x)
                s->SetPixel(x, y, To565(picture.pixel(x, y)));
        }
        return Keep(s);
    }
    void GetCaps(dx7::DDCAPS& hw, dx7::DDCAPS& emu) override {
        if (failCaps) dx7::Fail(dx7::DDERR_GENERIC, "caps");
        hw.lCaps2 = gammaSupported ? dx7::DDCAPS2_PRIMARYGAMMA : 0;
        hw.lVidMemTotal = 16 * 1024 * 1024;
        hw.lVidMemFree = 8 * 1024 * 1024 + 512;
        emu = {};
    }
    int32_t TestCooperativeLevel() override {
        ++coopTests;
        // Counts calls, not time: with lostFor at 5, five calls report the loss and the sixth
        // answers 0.
        if (lostFor > 0) {
            --lostFor;
            return dx7::DDERR_NOEXCLUSIVEMODE;
        }
        return 0;
    }
    void RestoreAllSurfaces() override {
        ++restores;
        // Only the primary and its back buffer recover; an off-screen surface marked lost stays so
        // until its own Restore.
        if (primary) primary->lost = primary->back->lost = false;
    }

    std::shared_ptr<Surface> Keep(std::shared_ptr<Surface> s) {
        made.push_back(s);
        return s;
    }

    std::shared_ptr<Surface> primary;
    std::shared_ptr<Gamma> gamma = std::make_shared<Gamma>();
    // Weak pointers, so that being listed here does not keep a surface alive after the game
    // releases it.
    std::vector<std::weak_ptr<Surface>> made;
    std::vector<std::string> filesLoaded;
    std::vector<int32_t> coopFlags;
    struct {
        int32_t w = 0, h = 0, bpp = 0;
    } mode;
    bool gammaSupported = true, failMode = false, failCaps = false;
    int lostFor = 0, coopTests = 0, restores = 0, restoredModes = 0, picturesMade = 0;
};

class Root : public dx7::DirectX7 {
  public:
    int32_t TickCount() override;
    std::shared_ptr<dx7::DirectDraw7> DirectDrawCreate(const std::string&) override {
        if (failCreate) dx7::Fail(dx7::DDERR_GENERIC, "create");
        return display;
    }
    std::shared_ptr<dx7::DirectInput> DirectInputCreate() override { return nullptr; }
    std::shared_ptr<dx7::DirectSound> DirectSoundCreate(const std::string&) override {
        dx7::Fail(dx7::DSERR_NODRIVER, "none");
    }
    std::shared_ptr<dx7::DirectMusicLoader> DirectMusicLoaderCreate() override {
        dx7::Fail(dx7::DMUS_E_DRIVER_FAILED, "none");
    }
    std::shared_ptr<dx7::DirectMusicPerformance> DirectMusicPerformanceCreate() override {
        dx7::Fail(dx7::DMUS_E_DRIVER_FAILED, "none");
    }
    // Exists from the start, so a test can set its failure flags before DirectDrawCreate hands it
    // out.
    std::shared_ptr<Display> display = std::make_shared<Display>();
    bool failCreate = false;
};

}  // namespace fake
