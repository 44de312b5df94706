#include <gtest/gtest.h>

#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/textfile.h"

namespace {

TEST(Convert, LeadingNumberStopsAtFirstForeignCharacter) {
    EXPECT_EQ(rt::LeadingNumber("  12abc"), 12);
    EXPECT_EQ(rt::LeadingNumber("abc"), 0);
    EXPECT_EQ(rt::LeadingNumber(""), 0);
    EXPECT_DOUBLE_EQ(rt::LeadingNumber("-2.5x"), -2.5);
}

TEST(Convert, ToInt16RoundsHalfToEvenAndChecksRange) {
    EXPECT_EQ(rt::ToInt16(" 2.5 "), 2);
    EXPECT_EQ(rt::ToInt16("3.5"), 4);
    EXPECT_EQ(rt::ToInt16("-32768"), -32768);
    for (const char* bad : {"", "abc", "12abc"}) {
        try {
            rt::ToInt16(bad);
            FAIL() << bad;
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.Number(), rt::kTypeMismatch) << bad;
        }
    }
    try {
        rt::ToInt16("32768");
        FAIL();
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number(), rt::kOverflow);
    }
}

TEST(Format, PatternsDropTheLeadingZeroAndGroupThousands) {
    rt::NumberSeparators sep{'.', ','};
    rt::SetSeparatorsForTesting(&sep);
    EXPECT_EQ(rt::Format(523760.25, "###,###,###,###.0"), "523,760.3");
    EXPECT_EQ(rt::Format(0.5, "#.0"), ".5");
    EXPECT_EQ(rt::Format(0, "#.00"), ".00");
    EXPECT_EQ(rt::Format(18.3, "##.0"), "18.3");
    rt::SetSeparatorsForTesting(nullptr);
}

TEST(LineReader, AcceptsCrCrLfAndLf) {
    rt::LineReader r("a\rb\r\nc\nd");
    EXPECT_EQ(r.ReadLine(), "a");
    EXPECT_EQ(r.ReadLine(), "b");
    EXPECT_EQ(r.ReadLine(), "c");
    EXPECT_EQ(r.ReadLine(), "d");
    EXPECT_THROW(r.ReadLine(), rt::RuntimeError);
}

}  // namespace
