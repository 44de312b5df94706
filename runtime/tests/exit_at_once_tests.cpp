#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/exit_at_once.h"

namespace {

// Stands for the display, destroyed at exit under windows that are gone.
struct Display {
    ~Display() {
        if (inUse) std::abort();
    }
    bool inUse = false;
};
Display display;

TEST(ExitAtOnceDeathTest, AnExitFromALibraryEndsAtOnceWithItsStatusAndDestroysNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Without the guard the display's destructor would abort instead of the program ending
    // with status 3.
    EXPECT_EXIT(
        {
            display.inUse = true;
            rt::ExitAtOnce guard;
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EXIT(
        {
            { rt::ExitAtOnce guard; }
            std::exit(0);  // gone: the ending is the ordinary one, statics and all
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
