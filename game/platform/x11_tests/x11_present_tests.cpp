// The game view on a real X server of the test's own: what the server holds for the game
// window must be the primary through the gamma table, whatever happened to the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "game/platform/dx7.h"
#include "runtime/clock.h"

extern char** environ;

namespace {

using dx7::DDSURFACEDESC2;
// 16-bit pixels with 5 bits of red, 6 of green and 5 of blue, each colour at its full value.
constexpr uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F;

// An Xvfb that picks a free display and says which.
class XServer {
  public:
    // Starts the server with the write end of a pipe as its descriptor 3, where it writes the
    // number of the display it chose and a newline. On any failure the display name stays empty,
    // which the suite takes as a reason to skip.
    XServer() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The pipe's own descriptors close on exec; the copy made as 3 does not, so it is the one
        // the server inherits.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>("Xvfb"),
                        const_cast<char*>("-displayfd"),
                        const_cast<char*>("3"),
                        const_cast<char*>("-screen"),
                        const_cast<char*>("0"),
                        const_cast<char*>("1400x1100x24"),
                        const_cast<char*>("-nolisten"),
                        const_cast<char*>("tcp"),
                        nullptr};
        // The destructor signals whatever process is named here, so a failed start must leave
        // zero.
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv, environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        // With our copy of the write end closed, a server that dies early ends the read at once
        // instead of running into the timeout.
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        // Waits up to ten seconds for each byte. Reading "99" and a newline gives the display
        // ":99".
        while (pid_ != 0 && poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        // Without the newline the number may be cut short, so it is not used.
        if (c == '\n' && !number.empty()) display_ = ":" + number;
    }
    ~XServer() {
        if (pid_ == 0) return;
        kill(pid_, SIGTERM);
        // Collects the ended process, so that none is left behind as a zombie.
        waitpid(pid_, nullptr, 0);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    const std::string& Display() const { return display_; }

  private:
    pid_t pid_ = 0;
    std::string display_;
};

// Counts the paints a widget gets.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // Lets the event go on to the widget, so counting does not alter what is painted.
        return false;
    }
};

// The server and the application are shared by the suite, while each test gets its own window,
// surfaces and X connection. Tests draw with Fill, show the result with Flip, and then compare
// what the server holds with the last presented frame.
class X11PresentTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server = new XServer;
        // Leaves the application null, which SetUp checks before anything else.
        if (server->Display().empty()) return;
        ::setenv("DISPLAY", server->Display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        // QApplication keeps references to its argument count and array, so they have to live as
        // long as it does.
        static int argc = 1;
        static char name[] = "x11_present_tests";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        // Qt ends the program when its server goes away first.
        delete app;
        app = nullptr;
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (app == nullptr) GTEST_SKIP() << "no Xvfb to test on";
        // A connection apart from Qt's and the view's, so the picture read back is the server's
        // own and not some client's copy.
        x = xcb_connect(server->Display().c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(x), 0);
        rt::SetClock(&clock);
        dd = dx7::CreateDirectX7()->DirectDrawCreate("");
        window = std::make_unique<QWidget>();
        dd->SetCooperativeLevel(
            window.get(), dx7::DDSCL_FULLSCREEN | dx7::DDSCL_EXCLUSIVE | dx7::DDSCL_ALLOWMODEX);
        window->showNormal();
        // Fits on the 1400 by 1100 screen and leaves room for the 640 by 480 picture at twice its
        // size, 1280 by 960, with black around it.
        window->setGeometry(0, 0, 1300, 1000);
        dd->SetDisplayMode(640, 480, 16, 0, 0);
        DDSURFACEDESC2 desc;
        desc.lFlags = dx7::DDSD_CAPS | dx7::DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps.lCaps = dx7::DDSCAPS_PRIMARYSURFACE | dx7::DDSCAPS_FLIP | dx7::DDSCAPS_COMPLEX;
        desc.lBackBufferCount = 1;
        primary = dd->CreateSurface(desc);
        back = primary->GetAttachedSurface({dx7::DDSCAPS_BACKBUFFER});
        // Gives the window at least five seconds, 500 rounds of 10 ms, to appear; the tests read
        // its contents from the server.
        for (int i = 0; i < 500 && !window->windowHandle()->isExposed(); ++i)
            Settle();
        ASSERT_TRUE(window->windowHandle()->isExposed());
    }
    // Runs after a skipped or half-finished SetUp too, hence the null checks. The surfaces go
    // before the DirectDraw object, and that before the window it was given.
    void TearDown() override {
        back.reset();
        primary.reset();
        if (dd) dd->SetCooperativeLevel(nullptr, dx7::DDSCL_NORMAL);
        dd.reset();
        window.reset();
        QApplication::processEvents();
        // The clock is a member of this fixture, so it is taken out of use before it is destroyed.
        rt::SetClock(nullptr);
        if (x) xcb_disconnect(x);
    }

    static void Settle() {
        QApplication::processEvents();
        QThread::msleep(10);
    }

    // How many pixels of the game window, as the X server holds it, differ from the last
    // picture presented with black around it; waits up to two seconds for them to agree.
    size_t WrongPixels() {
        // Read once, before the waiting starts: a picture presented while the loop runs would be
        // compared with this older frame.
        const dx7::PresentedFrame f = dx7::LastPresentedFrame();
        const auto w = static_cast<uint16_t>(window->width());
        const auto h = static_cast<uint16_t>(window->height());
        // If no usable image ever arrives, this huge count is returned and the test fails instead
        // of passing unseen.
        size_t wrong = ~size_t{0};
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (wrong != 0 && std::chrono::steady_clock::now() < until) {
            Settle();
            const auto cookie =
                xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP,
                              static_cast<xcb_drawable_t>(window->winId()), 0, 0, w, h, ~0u);
            std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
                xcb_get_image_reply(x, cookie, nullptr), &std::free);
            // The reply must hold four bytes for each pixel of the size noted above, or the loops
            // below would read past its end. Otherwise it asks again until the time is up.
            if (!image || xcb_get_image_data_length(image.get()) != w * h * 4) continue;
            const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get()));
            wrong = 0;
            for (int y = 0; y < h; ++y) {
                for (int px = 0; px < w; ++px) {
                    const int fx = px - f.x, fy = y - f.y;
                    const bool in = fx >= 0 && fy >= 0 && fx < f.width && fy < f.height;
                    const uint32_t expected =
                        in ? f.pixels[static_cast<size_t>(fy) * f.width + fx] & 0xFFFFFF : 0;
                    // Adds one for each differing pixel. The top byte is masked off because it
                    // carries no colour at depth 24.
                    wrong += (pixels[static_cast<size_t>(y) * w + px] & 0xFFFFFF) != expected;
                }
            }
        }
        return wrong;
    }

    // The colour the server holds at (px, py) of the game window, once it is `wanted` or two
    // seconds have passed.
    uint32_t PixelAt(int px, int py, uint32_t wanted) {
        // Not a possible result, as colours read back are masked to 24 bits; getting it means that
        // no image came.
        uint32_t got = ~0u;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (got != wanted && std::chrono::steady_clock::now() < until) {
            Settle();
            const auto cookie = xcb_get_image(
                x, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_drawable_t>(window->winId()),
                static_cast<int16_t>(px), static_cast<int16_t>(py), 1, 1, ~0u);
            std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
                xcb_get_image_reply(x, cookie, nullptr), &std::free);
            if (image && xcb_get_image_data_length(image.get()) == 4)
                got =
                    *reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get())) & 0xFFFFFF;
        }
        return got;
    }

    // Draws on the back buffer only; nothing reaches the window before the next Flip.
    void Fill(const dx7::RECT& r, uint16_t colour) { back->BltColorFill(r, colour); }
    void Flip() { primary->Flip(nullptr, dx7::DDFLIP_WAIT); }
    QWidget* View() const { return window->findChild<QWidget*>(); }

    static inline XServer* server = nullptr;
    static inline QApplication* app = nullptr;
    xcb_connection_t* x = nullptr;
    rt::TestClock clock{0};
    std::shared_ptr<dx7::DirectDraw7> dd;
    std::unique_ptr<QWidget> window;
    std::shared_ptr<dx7::DirectDrawSurface7> primary, back;
};

TEST_F(X11PresentTest, TheServerHoldsEveryPictureThroughTheRampWithoutQtPaintingIt) {
    Fill({0, 0, 640, 480}, kGreen);
    // A single pixel in the corner shows up a picture that is shifted or flipped, which an even
    // colour would hide.
    Fill({0, 0, 1, 1}, kRed);
    Flip();
    // 1300 / 640 and 1000 / 480 both round down to 2.
    ASSERT_EQ(dx7::LastPresentedFrame().scale, 2);
    EXPECT_EQ(WrongPixels(), 0u);

    // Changed blocks go straight to the server: the view that Qt paints is never asked to.
    PaintCounter counter;
    View()->installEventFilter(&counter);
    // Each round changes a blue block, at x from 100, 150 and then 200, and one pixel in the
    // bottom row, at 639, 638 and 637, so that the edge of the picture is covered too.
    for (int i = 0; i < 3; ++i) {
        Fill({100 + 50 * i, 100, 130 + 50 * i, 140}, kBlue);
        Fill({639 - i, 479, 640 - i, 480}, kRed);
        Flip();
        EXPECT_EQ(WrongPixels(), 0u) << i;
    }
    // The filter sits on the outer view alone; paints of the picture view inside it are not
    // counted.
    EXPECT_EQ(counter.paints, 0);

    auto gamma = primary->GetDirectDrawGammaControl();
    dx7::DDGAMMARAMP ramp;
    gamma->GetGammaRamp(0, ramp);
    // Takes out green and sets blue to one level for every input, which changes pixels all over
    // the picture. No Flip follows, so the new ramp has to reach the window by itself.
    ramp.green.fill(0);
    ramp.blue.fill(30000);
    gamma->SetGammaRamp(0, ramp);
    EXPECT_EQ(WrongPixels(), 0u);
    EXPECT_EQ(counter.paints, 0);
    // The resizing below may rightly cause paints, and the counter is a local that is about to go.
    View()->removeEventFilter(&counter);

    // Smaller: whole-number scale 1, centred.
    window->setGeometry(0, 0, 700, 500);
    Settle();
    Flip();
    ASSERT_EQ(dx7::LastPresentedFrame().scale, 1);
    EXPECT_EQ(WrongPixels(), 0u);
    window->setGeometry(0, 0, 1300, 1000);
    Settle();
    Fill({0, 0, 640, 480}, kBlue);
    Flip();
    ASSERT_EQ(dx7::LastPresentedFrame().scale, 2);
    EXPECT_EQ(WrongPixels(), 0u);
}

TEST_F(X11PresentTest, WhatAnotherWindowCoveredIsShownAgainAndFitModeStillShows) {
    Fill({0, 0, 640, 480}, kGreen);
    Fill({200, 200, 300, 300}, kRed);
    Flip();
    ASSERT_EQ(WrongPixels(), 0u);

    // A white window over the middle of the picture, then gone again.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const xcb_window_t cover = xcb_generate_id(x);
    // X reads these in the order of the mask bits, lowest first: the background pixel, then
    // override-redirect, which keeps a window manager from handling the window.
    const uint32_t values[] = {screen->white_pixel, 1};
    xcb_create_window(x, XCB_COPY_FROM_PARENT, cover, screen->root, 300, 200, 600, 500, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(x, cover);
    xcb_flush(x);
    // About 200 ms for the cover to appear and for Qt to handle any events it causes before it
    // goes away again.
    for (int i = 0; i < 20; ++i)
        Settle();
    xcb_unmap_window(x, cover);
    xcb_destroy_window(x, cover);
    xcb_flush(x);
    // No Flip came after the cover was removed, so the uncovered part has to be restored by a
    // repaint.
    EXPECT_EQ(WrongPixels(), 0u);

    // Smoothly scaled, Qt paints the picture, and back at a whole factor it shows as before.
    dx7::SetFitToScreen(true);
    const dx7::PresentedFrame fit = dx7::LastPresentedFrame();
    ASSERT_EQ(fit.shownWidth, 1300);
    const QWidget* pictureView = View()->findChild<QWidget*>();
    ASSERT_NE(pictureView, nullptr);
    EXPECT_FALSE(pictureView->isVisible());  // its window would cover what Qt paints
    // The middle of the red square, and of the green beside it.
    EXPECT_EQ(PixelAt(fit.x + 250 * 1300 / 640, fit.y + 250 * fit.shownHeight / 480, 0xFF0000),
              0xFF0000u);
    // Picture column 400 lands at 812, well inside the green.
    EXPECT_EQ(PixelAt(fit.x + 400 * 1300 / 640, fit.y + 250 * fit.shownHeight / 480, 0x00FF00),
              0x00FF00u);
    dx7::SetFitToScreen(false);
    Fill({0, 0, 10, 10}, kBlue);
    Flip();
    EXPECT_TRUE(pictureView->isVisible());
    EXPECT_EQ(WrongPixels(), 0u);
}

TEST_F(X11PresentTest, WhenTheServerRefusesAPutQtPaintsTheWholePictureFromThenOn) {
    Fill({0, 0, 640, 480}, kGreen);
    Flip();
    ASSERT_EQ(WrongPixels(), 0u);
    // The picture's own window goes behind Qt's back: the next puts fail.
    QWidget* pictureView = View()->findChild<QWidget*>();
    ASSERT_NE(pictureView, nullptr);
    // Any client may destroy a window, so the test's own connection does it and the view's target
    // learns of it only from the errors its puts bring.
    xcb_destroy_window(x, static_cast<xcb_window_t>(pictureView->winId()));
    // Asking for a reply makes a round trip: when it returns, the server has carried out the
    // destroy sent before it.
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    // Flush does not wait for the server's answer, so the refusal of one put may be noticed only
    // when the next picture reclaims the memory; hence several flips.
    for (int i = 0; i < 3; ++i) {
        Fill({16 * i, 0, 16 * i + 16, 16}, kRed);
        Flip();
        Settle();
    }
    EXPECT_FALSE(pictureView->isVisible());
    // Covers the squares drawn while the puts were failing as well: none of them may be missing
    // from the window.
    EXPECT_EQ(WrongPixels(), 0u);
    // A change made after the switch has to arrive too, now painted by Qt.
    Fill({600, 400, 640, 480}, kBlue);
    Flip();
    EXPECT_EQ(WrongPixels(), 0u);
}

}  // namespace
