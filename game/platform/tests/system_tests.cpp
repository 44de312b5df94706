/*
 * Checks the cursor counter, the memory figures and the font substitutions against the real
 * system, so the results depend on the machine and its installed fonts.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QFontInfo>
#include <QGuiApplication>

#include "game/platform/dx7.h"
#include "game/platform/tests/test_app.h"

namespace {

TEST(System, TheCursorHidesWhileTheCounterIsBelowZero) {
    TestApp();
    // The counter is expected to start at 0, and the calls balance (-1, -2, -1, 0), so the cursor
    // ends up visible again.
    EXPECT_EQ(dx7::ShowCursor(false), -1);
    // Fatal on failure, because the next line dereferences the pointer.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    EXPECT_EQ(dx7::ShowCursor(false), -2);
    EXPECT_EQ(dx7::ShowCursor(true), -1);
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(dx7::ShowCursor(true), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    dx7::Beep();
}

TEST(System, MemoryFiguresAreThisMachines) {
    const dx7::MemoryStatus m = dx7::GlobalMemoryStatus();
    EXPECT_GT(m.totalPhysical, uint64_t{64} << 20);
    EXPECT_GT(m.availablePhysical, 0u);
    EXPECT_LE(m.availablePhysical, m.totalPhysical);
    EXPECT_GE(m.totalVirtual, m.totalPhysical);
    EXPECT_LE(m.availableVirtual, m.totalVirtual);
}

TEST(System, TheGamesFontFacesFindInstalledOnes) {
    TestApp();
    struct Case {
        const char* asked;
        const char* found;
    };
    for (const Case& c :
         {Case{"Times New Roman", "Liberation Serif"}, Case{"arial", "Liberation Sans"},
          Case{"verdana", "DejaVu Sans"}, Case{"Digiface", "IBM 3270"},
          Case{"digiface", "IBM 3270"}, Case{"Fixedsys", "Liberation Mono"}}) {
        // QFontInfo reports the family actually matched, not the one asked for, so this needs the
        // expected fonts installed.
        EXPECT_EQ(QFontInfo(QFont(c.asked)).family().toStdString(), c.found) << c.asked;
    }
}

}  // namespace
