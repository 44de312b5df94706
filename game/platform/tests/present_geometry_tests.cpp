#include <gtest/gtest.h>

#include "game/platform/present_geometry.h"

namespace {

using dx7::detail::GeometryFor;

TEST(PresentGeometry, WholeNumberScalingOrTheLargestPictureThatFits) {
    struct Case {
        QSize window;
        bool fit;
        int prescale;
        QRect shown;
        bool smooth;
    };
    for (const Case& c : {
             // Whole-number scaling, centred on black.
             Case{{1024, 768}, false, 1, {192, 144, 640, 480}, false},
             Case{{1280, 1024}, false, 2, {0, 32, 1280, 960}, false},
             Case{{1920, 1080}, false, 2, {320, 60, 1280, 960}, false},
             // Fit: 1.6 times on 1024 x 768, from twice the size scaled down smoothly.
             Case{{1024, 768}, true, 2, {0, 0, 1024, 768}, true},
             Case{{800, 600}, true, 2, {0, 0, 800, 600}, true},
             // A wide screen: the 4:3 picture as high as the screen, centred across it.
             Case{{1920, 1080}, true, 3, {240, 0, 1440, 1080}, true},
             // A tall one: as wide as the screen.
             Case{{1024, 1280}, true, 2, {0, 256, 1024, 768}, true},
             // Where whole-number scaling fills the screen already, fit is the same.
             Case{{1280, 1024}, true, 2, {0, 32, 1280, 960}, false},
             Case{{640, 480}, true, 1, {0, 0, 640, 480}, false},
             // Never smaller than the picture itself.
             Case{{600, 400}, true, 1, {-20, -40, 640, 480}, false},
         }) {
        const auto g = GeometryFor(c.window, {640, 480}, c.fit);
        EXPECT_EQ(g.prescale, c.prescale) << c.window.width() << "x" << c.window.height();
        EXPECT_EQ(g.shown, c.shown) << c.window.width() << "x" << c.window.height();
        EXPECT_EQ(g.smooth, c.smooth) << c.window.width() << "x" << c.window.height();
    }
}

}  // namespace

namespace {

using dx7::detail::PanelFor;

TEST(PresentGeometry, TheSidePanelTakesTheRightMarginOfAWideWindowOnly) {
    struct Case {
        QSize window;
        bool fit;
        size_t rows;  // of 5 asked for
    };
    for (const Case& c : {
             // 16:9 and 16:10, whole-number or fit: a panel.
             Case{{1920, 1080}, false, 5},
             Case{{1920, 1080}, true, 5},
             Case{{1280, 720}, false, 5},
             Case{{1280, 800}, true, 5},
             Case{{1680, 1050}, false, 5},
             // 4:3 and 5:4 show none, whatever their margins; nor a margin too narrow to read.
             Case{{1024, 768}, false, 0},
             Case{{1280, 1024}, false, 0},
             Case{{1600, 1200}, true, 0},
             Case{{720, 480}, false, 0},
         }) {
        const QRect shown = dx7::detail::GeometryFor(c.window, {640, 480}, c.fit).shown;
        const auto layout = PanelFor(c.window, shown, 5);
        const std::string at = std::to_string(c.window.width()) + "x" +
                               std::to_string(c.window.height()) + (c.fit ? " fit" : "");
        ASSERT_EQ(layout.rows.size(), c.rows) << at;
        for (const QRect& r : layout.rows) {
            EXPECT_FALSE(r.intersects(shown)) << at;  // the picture is never covered
            EXPECT_TRUE(QRect(QPoint(0, 0), c.window).contains(r)) << at;
        }
    }
    EXPECT_TRUE(PanelFor({1920, 1080}, {320, 60, 1280, 960}, 0).rows.empty());
}

}  // namespace
