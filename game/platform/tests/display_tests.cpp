#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "game/platform/dx7.h"
#include "game/platform/gamma_table.h"
#include "game/platform/tests/test_app.h"
#include "runtime/clock.h"
#include "runtime/tests/error_number.h"

namespace {

using dx7::DDSURFACEDESC2;
using dx7::RECT;

// Raw RGB565 values: five bits of red at the top, six of green, five of blue. Full red is 31 << 11
// = 0xF800, full green 63 << 5 = 0x07E0.
constexpr uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kWhite = 0xFFFF;

// lFlags names the fields that count, so the width and height are read only because their bits are
// set. A size that is refused comes out as a raised error, which
// CapsReportGammaAndAccountVideoMemory catches for 0 × 10.
std::shared_ptr<dx7::DirectDrawSurface7> OffScreen(dx7::DirectDraw7& dd, int w, int h) {
    DDSURFACEDESC2 desc;
    desc.lFlags = dx7::DDSD_CAPS | dx7::DDSD_WIDTH | dx7::DDSD_HEIGHT;
    desc.lWidth = w;
    desc.lHeight = h;
    return dd.CreateSurface(desc);
}

using rt::testing::ErrorNumberOf;

// Base for tests that need a DirectDraw object but no window of their own.
class DisplayTest : public ::testing::Test {
  protected:
    // The application must exist before a widget can be made, and the test clock is installed
    // before the display so that its waiting runs on test time.
    void SetUp() override {
        TestApp();
        rt::SetClock(&clock);
        dd = dx7::CreateDirectX7()->DirectDrawCreate("");
        // A display without a cooperative level refuses CreateSurface with
        // DDERR_NOCOOPERATIVELEVELSET, as DisplayCallsInTheWrongOrderFail shows for a primary.
        dd->SetCooperativeLevel(nullptr, dx7::DDSCL_NORMAL);
    }
    // Both settings outlive the fixture. A test that stopped halfway through a simulated loss
    // would otherwise leave the next one with a lost display, and the installed clock pointer
    // would point to a destroyed member.
    void TearDown() override {
        dx7::SimulateDisplayLoss(false);
        rt::SetClock(nullptr);
    }
    // Starts at 0 milliseconds; the pacing test reads how far flips have moved it.
    rt::TestClock clock{0};
    std::shared_ptr<dx7::DirectDraw7> dd;
};

// A 4 × 4 source: row y, column x holds pixel 100 + 10 y + x; 0 (black) on the diagonal.
std::shared_ptr<dx7::DirectDrawSurface7> Pattern(dx7::DirectDraw7& dd) {
    auto s = OffScreen(dd, 4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Right and bottom are exclusive, so this rectangle is one pixel. The first is {0, 0,
            // 1, 1}, which is not the all-zero rectangle that would fill the whole surface.
            s->BltColorFill(RECT{x, y, x + 1, y + 1}, x == y ? 0 : 100 + 10 * y + x);
        }
    }
    return s;
}

// One table covers opaque, keyed and clipped copies. In each row the source rectangle's top left
// lands at (x, y), and whatever falls outside the source or the destination is dropped without
// moving the rest.
TEST_F(DisplayTest, BltFastCopiesClipsAndKeys) {
    struct Case {
        const char* name;
        int x, y;
        RECT source;
        bool keyed;
        // Expected destination (6 × 6, filled with 7 beforehand) as pixel values.
        std::array<int, 36> expected;
    };
    const auto src = Pattern(*dd);
    // The key is set for all the cases, yet the opaque ones expect the black diagonal to be
    // copied: a key has an effect only when the copy asks for it with DDBLTFAST_SRCCOLORKEY.
    src->SetColorKey(dx7::DDCKEY_SRCBLT, {0, 0});
    // Traced for the copy to (-2, -3): destination (0, 0) takes source (2, 3), which is 100 + 30 +
    // 2 = 132, and (1, 0) takes the diagonal's 0 from (3, 3). The copy to (4, 5) leaves room for
    // source (0, 0) and (1, 0) alone, giving 0 and 101 as the last two pixels.
    const Case cases[] = {
        {"opaque inside", 1, 1, {1, 1, 3, 3}, false, {7, 7,   7, 7, 7, 7, 7, 0, 112, 7, 7, 7,
                                                      7, 121, 0, 7, 7, 7, 7, 7, 7,   7, 7, 7,
                                                      7, 7,   7, 7, 7, 7, 7, 7, 7,   7, 7, 7}},
        {"keyed leaves black out", 0, 0, {0, 0, 3, 2}, true, {7, 101, 102, 7, 7, 7, 110, 7, 112,
                                                              7, 7,   7,   7, 7, 7, 7,   7, 7,
                                                              7, 7,   7,   7, 7, 7, 7,   7, 7,
                                                              7, 7,   7,   7, 7, 7, 7,   7, 7}},
        {"clipped at the top left", -2, -3, {0, 0, 4, 4}, false, {132, 0, 7, 7, 7, 7, 7, 7, 7,
                                                                  7,   7, 7, 7, 7, 7, 7, 7, 7,
                                                                  7,   7, 7, 7, 7, 7, 7, 7, 7,
                                                                  7,   7, 7, 7, 7, 7, 7, 7, 7}},
        {"clipped at the bottom right", 4, 5, {0, 0, 4, 4}, false, {7, 7, 7, 7, 7, 7, 7, 7, 7,
                                                                    7, 7, 7, 7, 7, 7, 7, 7, 7,
                                                                    7, 7, 7, 7, 7, 7, 7, 7, 7,
                                                                    7, 7, 7, 7, 7, 7, 7, 0, 101}},
        {"source rectangle beyond the source", 0, 0, {2, 3, 9, 9}, false, {132, 0, 7, 7, 7, 7, 7, 7,
                                                                           7,   7, 7, 7, 7, 7, 7, 7,
                                                                           7,   7, 7, 7, 7, 7, 7, 7,
                                                                           7,   7, 7, 7, 7, 7, 7, 7,
                                                                           7,   7, 7, 7}},
        {"entirely outside", 6, 0, {0, 0, 4, 4}, false, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                                                         7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                                                         7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        // A fresh destination for each case, filled with 7, a value the pattern does not contain,
        // so an untouched pixel can be told from a copied one.
        auto dest = OffScreen(*dd, 6, 6);
        dest->BltColorFill(RECT{0, 0, 6, 6}, 7);
        dest->BltFast(
            c.x, c.y, *src, c.source,
            c.keyed ? dx7::DDBLTFAST_SRCCOLORKEY | dx7::DDBLTFAST_WAIT : dx7::DDBLTFAST_WAIT);
        // The index runs row by row: 8 is column 2, row 1, where the first case expects 112.
        for (int i = 0; i < 36; ++i) {
            EXPECT_EQ(dest->Pixel(i % 6, i / 6), c.expected[i])
                << c.name << " at (" << i % 6 << ", " << i / 6 << ")";
        }
    }
}

TEST_F(DisplayTest, ColourKeyIsARawRangeAndNeedsSetting) {
    const auto src = Pattern(*dd);
    auto dest = OffScreen(*dd, 4, 4);
    // Asking for a keyed copy before the source has a key is an error, not an opaque copy.
    EXPECT_EQ(ErrorNumberOf([&] {
                  dest->BltFast(0, 0, *src, {0, 0, 4, 4}, dx7::DDBLTFAST_SRCCOLORKEY);
              }),
              dx7::DDERR_NOCOLORKEY);
    // Both ends belong to the range. The values next to it in the pattern, 0 below and 113 above,
    // must still be copied.
    src->SetColorKey(dx7::DDCKEY_SRCBLT, {101, 112});
    dest->BltColorFill({0, 0, 4, 4}, 9);
    dest->BltFast(0, 0, *src, {0, 0, 4, 4}, dx7::DDBLTFAST_SRCCOLORKEY);
    EXPECT_EQ(dest->Pixel(1, 0), 9);    // 101 keyed out
    EXPECT_EQ(dest->Pixel(2, 1), 9);    // 112 keyed out
    EXPECT_EQ(dest->Pixel(3, 1), 113);  // above the range
    EXPECT_EQ(dest->Pixel(0, 0), 0);    // below it
}

// A fill is clipped like a copy, but a rectangle of four zeros stands for the whole surface
// instead of an empty area.
TEST_F(DisplayTest, ColorFillClipsAndAllZeroMeansWholeSurface) {
    auto s = OffScreen(*dd, 5, 3);
    s->BltColorFill({0, 0, 0, 0}, kBlue);
    // Clipped to the 5 × 3 surface this is {3, 0, 5, 2}: columns 3 and 4 of the first two rows,
    // indexes 3, 4, 8 and 9 below.
    s->BltColorFill({3, -4, 99, 2}, kRed);
    const int expected[] = {kBlue, kBlue, kBlue, kRed,  kRed,  kBlue, kBlue, kBlue,
                            kRed,  kRed,  kBlue, kBlue, kBlue, kBlue, kBlue};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(s->Pixel(i % 5, i / 5), expected[i]) << i;
    // Left 3 lies beyond right 1. A reversed rectangle is refused, whereas one that merely reaches
    // outside is clipped.
    EXPECT_EQ(ErrorNumberOf([&] { s->BltColorFill({3, 0, 1, 2}, 0); }), dx7::DDERR_INVALIDRECT);
}

// Bounding box of the pixels that differ from `background`.
QRect Ink(dx7::DirectDrawSurface7& s, uint16_t background) {
    // A default QRect is null, and uniting it with a pixel's rectangle gives that rectangle. If
    // nothing differs the result stays null, which callers test with isEmpty or isValid. Its right
    // and bottom are the last inked column and row, not one past them.
    QRect box;
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            if (s.Pixel(x, y) != background) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Glyph shapes depend on the font that is found, so the test bounds where ink may lie and how
// bright it gets instead of comparing exact pixels. The background is black, so the black box
// behind opaque text does not count as ink.
TEST_F(DisplayTest, TextLandsAtItsTopLeftCornerInTheForeColour) {
    auto s = OffScreen(*dd, 200, 66);
    for (const char* face : {"verdana", "Times New Roman", "arial", "digiface"}) {
        s->BltColorFill({0, 0, 200, 66}, 0);
        s->SetFont({face, 8, false});
        s->SetForeColor(dx7::RGB(255, 255, 255));
        s->DrawText(4, 13, "Name: Zephyr 12", false);
        const QRect ink = Ink(*s, 0);
        ASSERT_FALSE(ink.isEmpty()) << face;
        // A lower bound, because a glyph may leave some empty columns before its first stroke.
        EXPECT_GE(ink.left(), 4) << face;
        EXPECT_GE(ink.top(), 12) << face;          // seven-segment glyphs reach a pixel above
        EXPECT_LE(ink.bottom(), 13 + 16) << face;  // 8 points are 11 pixels high
        int brightest = 0;                         // of the red channel, 0..31
        for (int y = ink.top(); y <= ink.bottom(); ++y) {
            for (int x = ink.left(); x <= ink.right(); ++x) {
                // The top five bits of an RGB565 pixel are red. The maximum is taken because
                // pixels at the edge of a stroke may be blended with the background; at least one
                // must come close to the full 31.
                brightest = std::max(brightest, s->Pixel(x, y) >> 11);
            }
        }
        EXPECT_GE(brightest, 24) << face;
    }
    // The timer's digits fit the timer window.
    s->BltColorFill({0, 0, 0, 0}, 0);
    // At the ratio that makes 8 points 11 pixels (4/3, rounded), 24 points are 32 pixels, so text
    // starting at row 1 should end near row 33, within the limit of 36.
    s->SetFont({"digiface", 24, false});
    s->DrawText(4, 1, "00:19", false);
    EXPECT_LE(Ink(*s, 0).right(), 72);
    EXPECT_LE(Ink(*s, 0).bottom(), 36);
    // A long line stops at the surface's edge.
    s->BltColorFill({0, 0, 0, 0}, 0);
    // Far wider than the 50 columns left. Ink at column 196 or beyond shows that the line is cut
    // at the edge rather than dropped or wrapped.
    s->DrawText(150, 40, "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", false);
    EXPECT_GE(Ink(*s, 0).right(), 196);
}

// The same text is drawn twice on blue, first with the default opaque background, then
// transparent. Pixel (2, 2) is the corner of the text's box, above the letters, so it shows the
// background setting and not a glyph.
TEST_F(DisplayTest, OpaqueTextHasABlackBackgroundTransparentTextNone) {
    auto s = OffScreen(*dd, 100, 30);
    s->SetFont({"arial", 10, true});
    s->SetForeColor(dx7::RGB(255, 0, 0));
    s->BltColorFill({0, 0, 0, 0}, kBlue);
    s->DrawText(2, 2, "Hi", false);
    EXPECT_EQ(s->Pixel(2, 2), 0);  // the text's box is black
    // Just outside the box, which must start exactly at the given point.
    EXPECT_EQ(s->Pixel(1, 1), kBlue);
    s->BltColorFill({0, 0, 0, 0}, kBlue);
    s->SetFontTransparency(true);
    s->DrawText(2, 2, "Hi", false);
    // Some ink must exist, or the check of the corner would also pass with no text drawn at all.
    EXPECT_TRUE(Ink(*s, kBlue).isValid());
    EXPECT_EQ(s->Pixel(2, 2), kBlue);
}

TEST_F(DisplayTest, SurfacesFromPictureFilesAreScaledToTheDescription) {
    QTemporaryDir dir;
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 0, 255));
    const QString bmp = dir.filePath("two.bmp"), jpg = dir.filePath("two.jpg");
    ASSERT_TRUE(picture.save(bmp));
    // JPEG is lossy, so the two pixels are enlarged to two halves of 32 columns. The samples taken
    // later lie far from the seam, and their limits leave room for small colour errors.
    ASSERT_TRUE(picture.scaled(64, 32).save(jpg, nullptr, 100));
    DDSURFACEDESC2 desc;
    desc.lFlags = dx7::DDSD_CAPS | dx7::DDSD_WIDTH | dx7::DDSD_HEIGHT;
    desc.lWidth = 2;
    desc.lHeight = 1;
    // The description has the file's own size, so the colours must arrive exactly.
    auto same = dd->CreateSurfaceFromFile(bmp.toStdString(), desc);
    EXPECT_EQ(same->Pixel(0, 0), kRed);
    EXPECT_EQ(same->Pixel(1, 0), kBlue);
    // The 64 × 32 picture must be shrunk to the described 8 × 4; column 0 stays in the red half
    // and column 7 in the blue one.
    desc.lWidth = 8;
    desc.lHeight = 4;
    auto scaled = dd->CreateSurfaceFromFile(jpg.toStdString(), desc);
    EXPECT_EQ(scaled->Width(), 8);
    EXPECT_EQ(scaled->Height(), 4);
    EXPECT_GT(scaled->Pixel(0, 2) >> 11, 25);  // red on the left
    EXPECT_GT(scaled->Pixel(7, 2) & 31, 25);   // blue on the right

    // A missing file gives the runtime's own file error, while a file that exists but holds no
    // picture gives a DirectDraw error.
    EXPECT_EQ(ErrorNumberOf(
                  [&] { dd->CreateSurfaceFromFile(dir.filePath("none.bmp").toStdString(), desc); }),
              rt::kFileNotFound);
    QFile junk(dir.filePath("junk.bmp"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Begins with the two letters of a real bitmap, so a reader that looked no further than those
    // would accept it.
    junk.write("BM this is not a bitmap at all");
    // Closing flushes the text to disk before the loader opens the file by name.
    junk.close();
    EXPECT_EQ(
        ErrorNumberOf([&] { dd->CreateSurfaceFromFile(junk.fileName().toStdString(), desc); }),
        dx7::DDERR_INVALIDPIXELFORMAT);
}

// Free video memory must fall by a surface's size when it is made and come back when its last
// owner lets go, which the inner block brings about by ending.
TEST_F(DisplayTest, CapsReportGammaAndAccountVideoMemory) {
    dx7::DDCAPS hw, emul;
    dd->GetCaps(hw, emul);
    EXPECT_TRUE(hw.lCaps2 & dx7::DDCAPS2_PRIMARYGAMMA);
    const int32_t freeBefore = hw.lVidMemFree;
    EXPECT_LE(freeBefore, hw.lVidMemTotal);
    {
        auto s = OffScreen(*dd, 640, 480);
        dd->GetCaps(hw, emul);
        // Two bytes per pixel: 640 × 480 × 2 = 614400.
        EXPECT_EQ(freeBefore - hw.lVidMemFree, 640 * 480 * 2);
    }
    dd->GetCaps(hw, emul);
    EXPECT_EQ(hw.lVidMemFree, freeBefore);
    EXPECT_EQ(ErrorNumberOf([&] { OffScreen(*dd, 0, 10); }), dx7::DDERR_INVALIDPARAMS);
}

TEST(GammaTable, IdentityThenTheAmbientRamps) {
    dx7::detail::GammaTable table;
    const auto identity = dx7::detail::GammaTable::IdentityRamp();
    EXPECT_EQ(identity.red[255], 65535);
    EXPECT_EQ(identity.green[1], 257);
    EXPECT_EQ(table[kWhite], 0xFFFFFFFFu);
    EXPECT_EQ(table[kRed], 0xFFFF0000u);
    EXPECT_EQ(table[0x8410], 0xFF848284u);  // mid grey: 16/31, 32/63, 16/31 widened
    const uint64_t generation = table.Generation();
    EXPECT_FALSE(table.SetRamp(identity));  // same ramp: nothing rebuilt
    EXPECT_EQ(table.Generation(), generation);

    // The ambient offsets keep (100 - o)% of each level, or close o% of the gap to full.
    struct Ramp {
        int red, green, blue;
        uint32_t white, black;
    };
    for (const Ramp& r :
         {Ramp{-50, -50, -50, 0xFF7F7F7Fu, 0xFF000000u},
          Ramp{-99, -99, -99, 0xFF020202u, 0xFF000000u}, Ramp{50, 50, 50, 0xFFFFFFFFu, 0xFF7F7F7Fu},
          Ramp{-100, 0, 100, 0xFF00FFFFu, 0xFF0000FFu}}) {
        dx7::DDGAMMARAMP ramp;
        auto level = [](int i, int o) {
            const double e = i * 257.0;
            return static_cast<uint16_t>(o < 0 ? e * (100 + o) / 100 : e + (65535 - e) * o / 100);
        };
        for (int i = 0; i < 256; ++i) {
            ramp.red[i] = level(i, r.red);
            ramp.green[i] = level(i, r.green);
            ramp.blue[i] = level(i, r.blue);
        }
        EXPECT_TRUE(table.SetRamp(ramp));
        EXPECT_EQ(table[kWhite], r.white) << r.red << "," << r.green << "," << r.blue;
        EXPECT_EQ(table[0], r.black) << r.red << "," << r.green << "," << r.blue;
    }
    EXPECT_GT(table.Generation(), generation);

    // Every pixel of a ramp with a different curve in each channel: the channel's widened
    // level through its own ramp, at the window's 8 bits.
    dx7::DDGAMMARAMP uneven;
    for (int i = 0; i < 256; ++i) {
        uneven.red[i] = static_cast<uint16_t>(65535 - i * 257);
        uneven.green[i] = static_cast<uint16_t>(i * i);
        uneven.blue[i] = static_cast<uint16_t>((i * 7919) % 65536);
    }
    ASSERT_TRUE(table.SetRamp(uneven));
    for (uint32_t p = 0; p < 65536; ++p) {
        int r, g, b;
        dx7::detail::Expand565(static_cast<uint16_t>(p), r, g, b);
        const uint32_t expected = 0xFF000000u | static_cast<uint32_t>(uneven.red[r] >> 8) << 16 |
                                  static_cast<uint32_t>(uneven.green[g] >> 8) << 8 |
                                  static_cast<uint32_t>(uneven.blue[b] >> 8);
        ASSERT_EQ(table[static_cast<uint16_t>(p)], expected) << p;
    }
}

TEST_F(DisplayTest, APlayTestBesideTheEditorGetsAWindowOfThePicturesSize) {
    ::setenv("ZV_WINDOW_AT", "40,30", 1);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setWindowState(Qt::WindowMaximized);  // as the game window starts
    dd->SetCooperativeLevel(&window, dx7::DDSCL_FULLSCREEN | dx7::DDSCL_EXCLUSIVE);
    ::unsetenv("ZV_WINDOW_AT");
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_FALSE(window.isMaximized());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(640, 480));
    // Where it was asked for, give or take the frame a window manager adds.
    EXPECT_LE((window.frameGeometry().topLeft() - QPoint(40, 30)).manhattanLength(), 8);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(dd->TestCooperativeLevel(), dx7::DD_OK);
    dd->SetCooperativeLevel(nullptr, dx7::DDSCL_NORMAL);
}

// The game's display: frmGame full screen, a primary with its back buffer.
class ExclusiveDisplayTest : public DisplayTest {
  protected:
    // The order matters: the base makes the display, the exclusive level must come before
    // SetDisplayMode, which otherwise fails with DDERR_NOEXCLUSIVEMODE, and the mode must be set
    // before the primary, whose description gives no size.
    void SetUp() override {
        DisplayTest::SetUp();
        window = std::make_unique<QWidget>();
        dd->SetCooperativeLevel(
            window.get(), dx7::DDSCL_FULLSCREEN | dx7::DDSCL_EXCLUSIVE | dx7::DDSCL_ALLOWMODEX);
        window->show();
        dd->SetDisplayMode(640, 480, 16, 0, 0);
        DDSURFACEDESC2 desc;
        desc.lFlags = dx7::DDSD_CAPS | dx7::DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps.lCaps = dx7::DDSCAPS_PRIMARYSURFACE | dx7::DDSCAPS_FLIP | dx7::DDSCAPS_COMPLEX;
        desc.lBackBufferCount = 1;
        primary = dd->CreateSurface(desc);
        // The back buffer is made along with the primary and fetched from it, not created
        // separately.
        back = primary->GetAttachedSurface({dx7::DDSCAPS_BACKBUFFER});
    }
    // Members are destroyed in reverse order, so the surfaces are released before the window, and
    // the base's DirectDraw object after both.
    std::unique_ptr<QWidget> window;
    std::shared_ptr<dx7::DirectDrawSurface7> primary, back;
};

TEST_F(ExclusiveDisplayTest, FlipPresentsThePrimaryScaledThroughTheRamp) {
    EXPECT_TRUE(window->isFullScreen());
    window->showNormal();  // the offscreen screen is too small for twice 640 × 480
    // The largest whole multiple of 640 × 480 that fits is 2, or 1280 × 960. The rest is split
    // evenly: (1300 - 1280) / 2 = 10 and (1000 - 960) / 2 = 20.
    window->resize(1300, 1000);
    // Delivers the resize now, so that the flip already sees the new size.
    QApplication::processEvents();
    back->BltColorFill({0, 0, 640, 480}, kGreen);
    back->BltColorFill({0, 0, 1, 1}, kRed);
    primary->Flip(nullptr, dx7::DDFLIP_WAIT);
    EXPECT_EQ(primary->Pixel(0, 0), kRed);
    dx7::PresentedFrame f = dx7::LastPresentedFrame();
    ASSERT_EQ(f.scale, 2);
    EXPECT_EQ(f.width, 1280);
    EXPECT_EQ(f.height, 960);
    EXPECT_EQ(f.x, 10);
    EXPECT_EQ(f.y, 20);
    // One source pixel becomes 2 × 2. With rows of 1280, indexes 0 and 1 are its upper half and
    // 1280 and 1281 its lower half; index 2 is the next source pixel.
    for (int i : {0, 1, 1280, 1281})
        EXPECT_EQ(f.pixels[i], 0xFFFF0000u) << i;
    EXPECT_EQ(f.pixels[2], 0xFF00FF00u);

    auto gamma = primary->GetDirectDrawGammaControl();
    dx7::DDGAMMARAMP ramp;
    gamma->GetGammaRamp(0, ramp);
    EXPECT_EQ(ramp.green[128], 128 * 257);  // starts as the identity
    // With green flattened to 0 the green pixel must turn black while the red one stays, although
    // neither surface is drawn on.
    ramp.green.fill(0);
    const uint64_t sent = dx7::PresentCount();
    gamma->SetGammaRamp(0, ramp);  // shows at once, without a flip
    EXPECT_EQ(dx7::PresentCount(), sent + 1);
    f = dx7::LastPresentedFrame();
    EXPECT_EQ(f.pixels[2], 0xFF000000u);
    EXPECT_EQ(f.pixels[0], 0xFFFF0000u);
    // The ramp belongs to what is shown, so a back buffer has no gamma control.
    EXPECT_EQ(ErrorNumberOf([&] { back->GetDirectDrawGammaControl(); }), dx7::DDERR_UNSUPPORTED);
}

TEST_F(ExclusiveDisplayTest, FitFillsTheScreenAndSwitchesBackAtOnce) {
    window->showNormal();
    window->resize(1024, 768);
    QApplication::processEvents();
    back->BltColorFill({0, 0, 640, 480}, kGreen);
    back->BltColorFill({0, 0, 320, 480}, kRed);  // the left half
    primary->Flip(nullptr, dx7::DDFLIP_WAIT);
    dx7::PresentedFrame f = dx7::LastPresentedFrame();
    EXPECT_EQ(f.scale, 1);
    EXPECT_EQ(QRect(f.x, f.y, f.shownWidth, f.shownHeight), QRect(192, 144, 640, 480));

    const uint64_t sent = dx7::PresentCount();
    dx7::SetFitToScreen(true);  // shows at once, without a flip
    EXPECT_EQ(dx7::PresentCount(), sent + 1);
    f = dx7::LastPresentedFrame();
    EXPECT_EQ(f.scale, 2);
    EXPECT_EQ(QRect(f.x, f.y, f.shownWidth, f.shownHeight), QRect(0, 0, 1024, 768));
    // On the screen: the picture's halves meet in the middle, sharp but for the seam.
    const QImage screen = window->grab().toImage();
    EXPECT_EQ(screen.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(screen.pixelColor(1023, 767), QColor(0, 255, 0));
    EXPECT_EQ(screen.pixelColor(509, 400), QColor(255, 0, 0));
    EXPECT_EQ(screen.pixelColor(514, 400), QColor(0, 255, 0));

    // Changed pixels repaint only their part of the window, grown by the pixel that the
    // smoothing tints around them: pixels 100 to 109 are 160 to 176 at 1.6 times.
    back->BltColorFill({0, 0, 640, 480}, kGreen);
    back->BltColorFill({0, 0, 320, 480}, kRed);
    back->BltColorFill({100, 100, 110, 110}, kBlue);
    primary->Flip(nullptr, dx7::DDFLIP_WAIT);
    f = dx7::LastPresentedFrame();
    using Rects = std::vector<std::array<int32_t, 4>>;
    EXPECT_EQ(f.repainted, (Rects{{159, 159, 19, 19}}));

    dx7::SetFitToScreen(false);
    f = dx7::LastPresentedFrame();
    EXPECT_EQ(f.scale, 1);
    EXPECT_EQ(f.x, 192);
}

TEST_F(ExclusiveDisplayTest, AFlipRepaintsOnlyThePixelsThatChangedAndANewRampWhatItChanges) {
    window->showNormal();
    window->resize(1300, 1000);
    QApplication::processEvents();
    using Rects = std::vector<std::array<int32_t, 4>>;
    const Rects whole{{10, 20, 1280, 960}};
    back->BltColorFill({0, 0, 640, 480}, kGreen);
    primary->Flip(nullptr, 0);
    ASSERT_EQ(dx7::LastPresentedFrame().scale, 2);
    EXPECT_EQ(dx7::LastPresentedFrame().repainted, whole);

    // Two pixels in neighbouring blocks of one block row make one rectangle, from the one to
    // the other; one far off makes its own. Each holds only the pixels that changed.
    struct Step {
        std::vector<std::pair<int, int>> red;
        Rects repainted;
    };
    const Step steps[] = {
        {{{20, 20}, {40, 31}, {639, 479}},
         {{10 + 40, 20 + 40, 42, 24}, {10 + 1278, 20 + 958, 2, 2}}},
        // (20, 20) and (639, 479) turn back to green.
        {{{40, 31}}, {{10 + 40, 20 + 40, 2, 2}, {10 + 1278, 20 + 958, 2, 2}}},
        {{{0, 0}, {40, 31}}, {{10, 20, 2, 2}}},
    };
    for (const Step& step : steps) {
        back->BltColorFill({0, 0, 640, 480}, kGreen);
        for (auto [x, y] : step.red)
            back->BltColorFill({x, y, x + 1, y + 1}, kRed);
        primary->Flip(nullptr, 0);
        const dx7::PresentedFrame f = dx7::LastPresentedFrame();
        EXPECT_EQ(f.repainted, step.repainted);
        // The kept picture is the whole new one, as a full conversion would give.
        size_t wrong = 0;
        for (int y = 0; y < 960; ++y) {
            for (int x = 0; x < 1280; ++x) {
                bool red = false;
                for (auto [rx, ry] : step.red)
                    red = red || (x / 2 == rx && y / 2 == ry);
                wrong += f.pixels[static_cast<size_t>(y) * 1280 + x] !=
                         (red ? 0xFFFF0000u : 0xFF00FF00u);
            }
        }
        EXPECT_EQ(wrong, 0u);
    }

    auto gamma = primary->GetDirectDrawGammaControl();
    dx7::DDGAMMARAMP ramp;
    gamma->GetGammaRamp(0, ramp);
    // Red gone: the green blocks look as they did; only those holding a red pixel, (0, 0)
    // and (40, 31), are repainted, at once.
    ramp.red.fill(0);
    const uint64_t sent = dx7::PresentCount();
    gamma->SetGammaRamp(0, ramp);
    EXPECT_EQ(dx7::PresentCount(), sent + 1);
    EXPECT_EQ(dx7::LastPresentedFrame().repainted,
              (Rects{{10, 20, 32, 32}, {10 + 64, 20 + 32, 32, 32}}));
    EXPECT_EQ(dx7::LastPresentedFrame().pixels[0], 0xFF000000u);
    // Blue gone as well: no green block has blue; the two blocks of two colours are not
    // looked into, and are repainted again.
    ramp.blue.fill(0);
    gamma->SetGammaRamp(0, ramp);
    EXPECT_EQ(dx7::PresentCount(), sent + 2);
    EXPECT_EQ(dx7::LastPresentedFrame().repainted,
              (Rects{{10, 20, 32, 32}, {10 + 64, 20 + 32, 32, 32}}));
    // Green dimmed: every block looks different, so the whole picture is repainted.
    for (int i = 0; i < 256; ++i)
        ramp.green[static_cast<size_t>(i)] = static_cast<uint16_t>(i * 100);
    gamma->SetGammaRamp(0, ramp);
    Rects rows;
    for (int row = 0; row < 30; ++row)
        rows.push_back({10, 20 + 32 * row, 1280, 32});
    EXPECT_EQ(dx7::LastPresentedFrame().repainted, rows);
    EXPECT_EQ(dx7::LastPresentedFrame().pixels[2], 0xFF006300u);

    // A display lost and back shows its next picture whole.
    dx7::SimulateDisplayLoss(true);
    EXPECT_NE(dd->TestCooperativeLevel(), 0);
    dx7::SimulateDisplayLoss(false);
    dd->RestoreAllSurfaces();
    primary->Restore();
    back->Restore();
    back->BltColorFill({0, 0, 640, 480}, kGreen);
    back->BltColorFill({0, 0, 1, 1}, kBlue);
    primary->Flip(nullptr, 0);
    EXPECT_EQ(dx7::LastPresentedFrame().repainted, whole);
}

// The first two flips make both buffers blue, so that the following flips swap equal pictures.
TEST_F(ExclusiveDisplayTest, FlipThatChangesNothingSendsNothingAndPacesTo60Hz) {
    back->BltColorFill({0, 0, 640, 480}, kBlue);
    primary->Flip(nullptr, 0);
    back->BltColorFill({0, 0, 640, 480}, kBlue);
    primary->Flip(nullptr, 0);
    const uint64_t sent = dx7::PresentCount();
    const int64_t start = clock.Now();
    for (int i = 0; i < 60; ++i) {
        back->BltColorFill({0, 0, 640, 480}, kBlue);
        primary->Flip(nullptr, 0);
    }
    EXPECT_EQ(dx7::PresentCount(), sent);
    // Sixty flips at 60 Hz take one second of test time even though nothing is sent. Waits cut to
    // 16 ms each would add up to 960 and waits of 17 ms to 1020, both outside the tolerance.
    EXPECT_NEAR(static_cast<double>(clock.Now() - start), 1000.0, 2.0);
    back->BltColorFill({5, 5, 6, 6}, kRed);
    primary->Flip(nullptr, 0);
    EXPECT_EQ(dx7::PresentCount(), sent + 1);
}

// Copies skip the blocks that already hold their source's pixels, and a flip looks only at
// blocks written since, so every way of writing a surface must be seen. A long mixed
// sequence (whole-block copies that hand the same pixels on, tiles re-laid as they were,
// keyed sprites on and off the blocks, unaligned and partial-block copies, copies within
// the back buffer by a block and by less, fills of the colour already there, text, flips with
// nothing drawn in between, a new ramp, a loss): each copy leaves what the plain rule says
// (the clipped source at its place, keyed pixels left), and after each flip the window
// shows exactly the primary's picture.
TEST_F(ExclusiveDisplayTest, CopiesAndFlipsThatSkipUnchangedBlocksShowEveryChange) {
    auto tiles = OffScreen(*dd, 64, 64);
    // Sixteen tiles, each filling one block. The base colours all differ, and the mark's left edge
    // and height vary with i, so a tile taken for another, or a copy shifted by a pixel, changes
    // the result.
    for (int i = 0; i < 16; ++i) {
        const int x = (i % 4) * 16, y = (i / 4) * 16;
        tiles->BltColorFill({x, y, x + 16, y + 16}, 0x0841 * i);
        tiles->BltColorFill({x + i % 7, y + 3, x + 9, y + 5 + i % 9}, kWhite - i);
    }
    auto sprite = OffScreen(*dd, 16, 16);  // black is its see-through colour
    sprite->BltColorFill({4, 2, 12, 14}, kRed);
    sprite->SetColorKey(dx7::DDCKEY_SRCBLT, {0, 0});
    auto plain = OffScreen(*dd, 64, 64);  // the left half of one colour
    plain->BltColorFill({0, 0, 64, 64}, kGreen);
    // The right half receives the two left tile columns, so one surface offers both
    // single-coloured blocks and patterned ones.
    plain->BltFast(32, 0, *tiles, {0, 0, 32, 64}, 0);
    auto level = OffScreen(*dd, 640, 480);
    // 200 / 16 leaves blocks 8 pixels wide at the right edge, and 66 / 16 leaves blocks 2 pixels
    // high at the bottom.
    auto info = OffScreen(*dd, 200, 66);  // not a whole number of blocks either way
    info->BltColorFill({0, 0, 200, 66}, kBlue);
    info->BltColorFill({3, 4, 195, 62}, 0);
    // A fixed seed lets a failing sequence be run again.
    uint32_t seed = 12345;
    // Gives a number from 0 to n - 1; n must be above zero. Unsigned arithmetic wraps without
    // undefined behaviour, and the upper bits are used because the low bits of such a generator
    // repeat after short periods.
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
    };
    // Source rectangle of tile i on the 4 × 4 sheet: 5 gives {16, 16, 32, 32}.
    const auto tile = [](int i) {
        return RECT{(i % 4) * 16, (i / 4) * 16, (i % 4) * 16 + 16, (i / 4) * 16 + 16};
    };
    const auto pixels = [](const dx7::DirectDrawSurface7& s) {
        std::vector<uint16_t> p(static_cast<size_t>(s.Width() * s.Height()));
        for (int y = 0; y < s.Height(); ++y) {
            for (int x = 0; x < s.Width(); ++x)
                p[static_cast<size_t>(y * s.Width() + x)] = s.Pixel(x, y);
        }
        return p;
    };
    // Performs a copy and checks it against a pixel-by-pixel reference that knows nothing of
    // blocks. Both surfaces are read before the copy, so when source and destination are the same
    // surface the reference still uses the old pixels.
    const auto blt = [&](dx7::DirectDrawSurface7& to, int x, int y, dx7::DirectDrawSurface7& from,
                         RECT r, int32_t flags) {
        if (r.Left == 0 && r.Top == 0 && r.Right == 0 && r.Bottom == 0)
            r = {0, 0, from.Width(), from.Height()};
        std::vector<uint16_t> expected = pixels(to);
        const std::vector<uint16_t> source = pixels(from);
        for (int sy = std::max(r.Top, 0); sy < std::min(r.Bottom, from.Height()); ++sy) {
            for (int sx = std::max(r.Left, 0); sx < std::min(r.Right, from.Width()); ++sx) {
                // Measured from the unclipped rectangle's corner, so a part cut off at the
                // source's left or top does not shift what remains.
                const int tx = x + sx - r.Left, ty = y + sy - r.Top;
                const uint16_t v = source[static_cast<size_t>(sy * from.Width() + sx)];
                if (tx < 0 || ty < 0 || tx >= to.Width() || ty >= to.Height()) continue;
                // Only black is left out, which matches the sprite's key {0, 0}; keyed copies of a
                // surface with another key would need another test here.
                if ((flags & dx7::DDBLTFAST_SRCCOLORKEY) && v == 0) continue;
                expected[static_cast<size_t>(ty * to.Width() + tx)] = v;
            }
        }
        to.BltFast(x, y, from, r, flags);
        // Comparing inside ASSERT_TRUE keeps a failure from printing both pictures. The assertion
        // leaves just this lambda, so the frame loop goes on after a failure.
        ASSERT_TRUE(pixels(to) == expected) << "a copy to (" << x << ", " << y << ")";
    };
    // 40 × 30 tiles cover 640 × 480. The tile number (x + y) % 16 is used again further down to
    // re-lay a cell with the tile it first had.
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x)
            level->BltFast(x * 16, y * 16, *tiles, tile((x + y) % 16), 0);
    }
    // A second table, given the same ramps as the display, turns the primary's pixels into the
    // colours expected in the window.
    dx7::detail::GammaTable table;
    size_t flips = 0;
    // Compares one screen pixel per source pixel, the top left of its enlarged square, using the
    // frame's own scale and width, as this test leaves the window at its full-screen size. Fills
    // and text do not go through blt, so this is the check that covers them.
    const auto checkShown = [&] {
        const dx7::PresentedFrame f = dx7::LastPresentedFrame();
        ASSERT_GT(f.scale, 0);
        size_t wrong = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                wrong += f.pixels[static_cast<size_t>(y * f.scale) * f.width + x * f.scale] !=
                         table[primary->Pixel(x, y)];
            }
        }
        ASSERT_EQ(wrong, 0u) << "after flip " << flips;
    };
    const RECT whole{0, 0, 640, 480};
    for (int frame = 0; frame < 90; ++frame) {
        const int what = next(12);
        // Normally the level overwrites the whole back buffer first. Choice 11 skips this, so the
        // flip brings back the frame before last, and a comparison made with the wrong earlier
        // picture would show.
        if (what != 11) blt(*back, 0, 0, *level, whole, 0);
        switch (what) {
            case 0:  // a few cells re-laid, some with the tile they had
                for (int k = 0; k < 3; ++k) {
                    const int x = next(40), y = next(30);
                    // The level changes after it was copied for this frame, so the new cells
                    // appear at a later copy, which must notice that these blocks are no longer
                    // the ones it copied before.
                    blt(*level, x * 16, y * 16, *tiles, tile(next(2) ? (x + y) % 16 : next(16)), 0);
                }
                break;
            case 1:  // the sprite, keyed, anywhere and on a cell
                // x runs from -8 to 631 and y from -8 to 471, so the sprite can hang over each
                // edge of the screen.
                blt(*back, next(640) - 8, next(480) - 8, *sprite, {}, dx7::DDBLTFAST_SRCCOLORKEY);
                blt(*back, 16 * next(40), 16 * next(30), *sprite, {}, dx7::DDBLTFAST_SRCCOLORKEY);
                break;
            case 2:  // an unaligned copy and the heads-up window on block and off block
                blt(*back, next(600), next(440), *tiles, {3, 5, 40, 37}, 0);
                blt(*back, next(2) ? 0 : 7, next(2) ? 0 : 9, *info, {0, 0, 200, 66}, 0);
                break;
            case 3: {  // fills, one of the colour already there
                back->BltColorFill({0, 0, 16, 16}, static_cast<int32_t>(primary->Pixel(0, 0)));
                const int x = next(640), y = next(480);
                back->BltColorFill({x, y, x + next(200), y + next(200)}, next(65536));
                break;
            }
            case 4:
                back->SetFont({"arial", 10, false});
                back->SetForeColor(dx7::RGB(255, 255, next(256)));
                back->DrawText(next(600), next(460), "FPS: 60.00", false);
                break;
            case 5:  // the back buffer moved within itself, by blocks and by less
                // Source and destination overlap, so rows written early must not be read again as
                // source. The three moves go down by one block, up and left by whole blocks, and
                // down by two pixels, which splits each block.
                blt(*back, 0, 16, *back, {0, 0, 640, 464}, 0);
                blt(*back, 0, 0, *back, {16, 32, 640, 480}, 0);
                blt(*back, 0, 2, *back, {0, 0, 640, 478}, 0);
                break;
            case 6:  // the last picture copied back, then changed a little
                blt(*back, 0, 0, *primary, whole, 0);
                back->BltColorFill({100, 100, 101, 101}, kRed);
                break;
            case 9: {  // blocks of one colour, filled whole and in part, copied onto unaligned
                // 160 × 96 pixels from a block corner are 10 × 6 whole blocks of one colour; the
                // smaller fill that follows may cover a block only in part.
                const int bx = 16 * next(20), by = 16 * next(15);
                back->BltColorFill({bx, by, bx + 160, by + 96}, kGreen);
                const int x = next(600), y = next(440);
                back->BltColorFill({x, y, x + 1 + next(30), y + 1 + next(30)}, kGreen);
                back->BltColorFill({0, y + 1, 640, y + 4}, kGreen);   // whole across, not down
                back->BltColorFill({x + 1, 0, x + 21, 480}, kGreen);  // whole down, not across
                blt(*back, x - 8 + next(16), y - 8 + next(16), *plain, {}, 0);
                // The offset of 1 to 14 keeps the copy off the block grid across, so destination
                // blocks draw on two source columns: both green in the left half of the plain
                // surface, patterned further right.
                blt(*back, bx + 1 + next(14), by + next(16), *plain, {}, 0);
                break;
            }
            case 8:  // part of some blocks copied from the level, then all of them
                // The next copy ends at 100, inside the block that starts at 96, and leaves red
                // pixels in the rest of it. If that block then passed for the level's, the full
                // copy after it would skip it and the red would stay.
                back->BltColorFill({90, 90, 120, 120}, kRed);
                blt(*back, 0, 0, *level, {0, 0, 100, 100}, 0);
                blt(*back, 0, 0, *level, whole, 0);
                break;
            case 7:  // level blocks copied onto other places, aligned, and into the edge
                     // blocks of the heads-up window, narrower than the level's
                blt(*back, 16 * next(30), 16 * next(20), *level, {32, 48, 192, 160}, 0);
                // The source is at least 336 × 176, so it fills the 200 × 66 window, whose edge
                // blocks take only part of a level block. Passed on to the back buffer, they must
                // bring just those 8 columns or 2 rows.
                blt(*info, 0, 0, *level, {16 * next(20), 16 * next(20), 640, 480}, 0);
                blt(*back, 0, 0, *info, {0, 0, 200, 66}, 0);
                break;
            default:  // nothing drawn, or only the level (the buffer holds the frame before last)
                break;
        }
        primary->Flip(nullptr, 0);
        ++flips;
        checkShown();
        // From here on all colours have the same blue: 30000 has the high byte 117. The reference
        // table must get the same ramp, and the first check comes before another flip because a
        // new ramp shows at once.
        if (frame == 20) {
            auto gamma = primary->GetDirectDrawGammaControl();
            dx7::DDGAMMARAMP ramp = dx7::detail::GammaTable::IdentityRamp();
            ramp.blue.fill(30000);
            gamma->SetGammaRamp(0, ramp);
            table.SetRamp(ramp);
            checkShown();
        }
        // All the surfaces must be restored here, or the next copy would raise DDERR_SURFACELOST.
        // The expected pixels are read from the surfaces afterwards, so nothing depends on what a
        // restore leaves in them.
        if (frame == 40) {
            dx7::SimulateDisplayLoss(true);
            EXPECT_NE(dd->TestCooperativeLevel(), 0);
            dx7::SimulateDisplayLoss(false);
            dd->RestoreAllSurfaces();
        }
    }
}

// The picture is converted straight into the window's own buffer when painted: what the
// window system shows, and what a grab of any part of the window renders, must be the
// primary through the ramp, enlarged, on black.
TEST_F(ExclusiveDisplayTest, TheWindowHoldsThePictureAfterEveryKindOfRepaint) {
    window->showNormal();
    window->resize(1300, 1000);
    QApplication::processEvents();
    dx7::detail::GammaTable table;
    const auto expected = [&](int x, int y) -> uint32_t {
        x -= 10, y -= 20;  // the picture's place at twice its size
        if (x < 0 || y < 0 || x >= 1280 || y >= 960) return 0xFF000000u;
        return table[primary->Pixel(x / 2, y / 2)] | 0xFF000000u;
    };
    const auto wrongIn = [&](const QImage& shot, QPoint at) {
        const QImage image = shot.convertToFormat(QImage::Format_RGB32);
        size_t wrong = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                wrong += (row[x] | 0xFF000000u) != expected(at.x() + x, at.y() + y);
        }
        return wrong;
    };
    const auto onScreen = [&] {
        QApplication::processEvents();
        return window->screen()->grabWindow(window->winId()).toImage();
    };
    for (int i = 0; i < 40; ++i)  // stripes a pixel apart, so that any slip shows
        back->BltColorFill({i * 16, 0, i * 16 + 1 + i % 5, 480}, static_cast<int32_t>(kWhite - i));
    back->BltColorFill({3, 5, 600, 7}, kRed);
    primary->Flip(nullptr, 0);
    ASSERT_EQ(dx7::LastPresentedFrame().scale, 2);
    const QImage first = onScreen();
    ASSERT_EQ(first.size(), QSize(1300, 1000));
    EXPECT_EQ(wrongIn(first, {0, 0}), 0u);

    // A few changed blocks, repainted alone.
    back->BltFast(0, 0, *primary, {0, 0, 640, 480}, 0);
    back->BltColorFill({20, 20, 21, 21}, kGreen);
    back->BltColorFill({630, 470, 640, 480}, kBlue);
    primary->Flip(nullptr, 0);
    EXPECT_EQ(dx7::LastPresentedFrame().repainted.size(), 2u);
    EXPECT_EQ(wrongIn(onScreen(), {0, 0}), 0u);

    // A fade: every level halved, so black stays black and only the blocks with colour in
    // them are repainted; then black lifted too, which repaints every block.
    back->BltFast(0, 0, *primary, {0, 0, 640, 480}, 0);
    back->BltColorFill({0, 240, 640, 480}, 0);
    primary->Flip(nullptr, 0);
    auto gamma = primary->GetDirectDrawGammaControl();
    for (const int lift : {0, 20000}) {
        dx7::DDGAMMARAMP ramp;
        for (int i = 0; i < 256; ++i) {
            const auto level = static_cast<uint16_t>(lift + i * 257 / 2);
            ramp.red[static_cast<size_t>(i)] = ramp.green[static_cast<size_t>(i)] =
                ramp.blue[static_cast<size_t>(i)] = level;
        }
        gamma->SetGammaRamp(0, ramp);
        table.SetRamp(ramp);
        const dx7::PresentedFrame f = dx7::LastPresentedFrame();
        int64_t area = 0;
        for (const auto& r : f.repainted)
            area += int64_t{r[2]} * r[3];
        if (lift == 0) {
            EXPECT_EQ(area, 1280 * 960 / 2) << "the black half is not repainted";
        } else {
            EXPECT_EQ(area, 1280 * 960);
        }
        EXPECT_EQ(wrongIn(onScreen(), {0, 0}), 0u) << lift;
    }

    // Parts that do not fall on whole enlarged pixels, as another window's overlap leaves.
    for (const QRect& r : {QRect(0, 0, 1300, 1000), QRect(11, 21, 37, 5), QRect(5, 3, 9, 40),
                           QRect(1287, 977, 13, 23)})
        EXPECT_EQ(wrongIn(window->grab(r).toImage(), r.topLeft()), 0u) << r.x() << " " << r.y();
}

// Walks through a real loss by minimising, then a simulated one. Getting the display back and
// getting the surfaces back are separate steps, and the caller has to do the second.
TEST_F(ExclusiveDisplayTest, MinimisingLosesTheSurfacesUntilRestored) {
    auto level = OffScreen(*dd, 16, 16);
    EXPECT_EQ(dd->TestCooperativeLevel(), 0);
    window->clearFocus();  // losing focus alone loses nothing
    EXPECT_EQ(dd->TestCooperativeLevel(), 0);

    window->showMinimized();
    QApplication::processEvents();
    EXPECT_NE(dd->TestCooperativeLevel(), 0);
    EXPECT_TRUE(level->IsLost());
    // Both surfaces are lost here, and the copy must raise an error rather than quietly do
    // nothing.
    EXPECT_EQ(ErrorNumberOf([&] {
                  back->BltFast(0, 0, *level, {0, 0, 16, 16}, 0);
              }),
              dx7::DDERR_SURFACELOST);
    // Restoring is refused while the display is still away, so a caller has to wait for
    // TestCooperativeLevel to return 0.
    EXPECT_NE(ErrorNumberOf([&] { dd->RestoreAllSurfaces(); }), 0);

    window->showFullScreen();
    QApplication::processEvents();
    EXPECT_EQ(dd->TestCooperativeLevel(), 0);
    // A surface records the display's loss epoch when it is restored, so a returned display alone
    // does not clear its loss.
    EXPECT_TRUE(level->IsLost());  // still lost until restored
    dd->RestoreAllSurfaces();
    EXPECT_FALSE(level->IsLost());
    EXPECT_FALSE(primary->IsLost());
    back->BltFast(0, 0, *level, {0, 0, 16, 16}, 0);

    dx7::SimulateDisplayLoss(true);
    EXPECT_EQ(ErrorNumberOf([&] { primary->Flip(nullptr, 0); }), dx7::DDERR_SURFACELOST);
    dx7::SimulateDisplayLoss(false);
    // Restoring a single surface works as well as restoring them all.
    primary->Restore();
    EXPECT_FALSE(primary->IsLost());
}

// Covers shutting down in the order where the window goes first. The display must count as lost
// without touching the destroyed window, become usable again at the normal level, and accept flips
// with no window to show them in.
TEST_F(ExclusiveDisplayTest, TheGameWindowMayBeUnloadedFirst) {
    window.reset();
    EXPECT_NE(dd->TestCooperativeLevel(), 0);
    EXPECT_NO_THROW(dd->SetCooperativeLevel(nullptr, dx7::DDSCL_NORMAL));
    EXPECT_EQ(dd->TestCooperativeLevel(), 0);
    // The surfaces went with the lost display, so they must be restored before the fill.
    dd->RestoreAllSurfaces();
    back->BltColorFill({0, 0, 0, 0}, kRed);
    EXPECT_NO_THROW(primary->Flip(nullptr, 0));
}

// Each call here lacks something that should come first: a cooperative level, exclusive mode, a
// window for the exclusive level, a known device name, or a flip chain.
TEST_F(DisplayTest, DisplayCallsInTheWrongOrderFail) {
    // The fixture's display already has the normal level, so a second one is needed to show what
    // happens with none.
    auto fresh = dx7::CreateDirectX7()->DirectDrawCreate("");
    DDSURFACEDESC2 desc;
    desc.lFlags = dx7::DDSD_CAPS;
    desc.ddsCaps.lCaps = dx7::DDSCAPS_PRIMARYSURFACE;
    EXPECT_EQ(ErrorNumberOf([&] { fresh->CreateSurface(desc); }), dx7::DDERR_NOCOOPERATIVELEVELSET);
    EXPECT_EQ(ErrorNumberOf([&] { dd->SetDisplayMode(640, 480, 16, 0, 0); }),
              dx7::DDERR_NOEXCLUSIVEMODE);
    EXPECT_EQ(ErrorNumberOf([&] { fresh->SetCooperativeLevel(nullptr, dx7::DDSCL_EXCLUSIVE); }),
              dx7::DDERR_INVALIDPARAMS);
    EXPECT_EQ(ErrorNumberOf([&] { dx7::CreateDirectX7()->DirectDrawCreate("{some-card}"); }),
              dx7::DDERR_INVALIDPARAMS);
    // A plain off-screen surface has no back buffer, so there is nothing to flip to and nothing
    // attached to find.
    auto offscreen = OffScreen(*dd, 4, 4);
    EXPECT_EQ(ErrorNumberOf([&] { offscreen->Flip(nullptr, 0); }), dx7::DDERR_NOTFLIPPABLE);
    EXPECT_EQ(ErrorNumberOf([&] { offscreen->GetAttachedSurface({dx7::DDSCAPS_BACKBUFFER}); }),
              dx7::DDERR_NOTFOUND);
}

// TickCount must follow the installed clock, not the machine's. The root object is a shared one:
// asking for it twice gives the same pointer.
TEST(Ticks, ComeFromTheCurrentClock) {
    rt::TestClock clock(0);
    rt::SetClock(&clock);
    auto root = dx7::CreateDirectX7();
    EXPECT_EQ(root, dx7::CreateDirectX7());
    clock.Advance(1234);
    EXPECT_EQ(root->TickCount(), 1234);
    // The clock is a local variable, so it has to be uninstalled before it goes out of scope; this
    // test has no fixture to do it.
    rt::SetClock(nullptr);
}

}  // namespace
