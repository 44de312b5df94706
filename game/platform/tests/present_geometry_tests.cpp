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
