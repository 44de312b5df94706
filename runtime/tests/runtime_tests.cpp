/*
 * A short pass over the conversions, number formatting, line reading and random draws, with a few
 * cases for each. Errors are caught directly here and their numbers compared. The separators are
 * shared state that the format test sets and then withdraws.
 */
#include <gtest/gtest.h>
#include <vector>

#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/random.h"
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
            // Reached only when nothing was thrown; FAIL records the failure and returns from the
            // test.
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
    // The pointer refers to a local, so it is withdrawn before the test ends. EXPECT checks do not
    // return early, so that last call is reached even after a mismatch.
    rt::SetSeparatorsForTesting(&sep);
    EXPECT_EQ(rt::Format(523760.25, "###,###,###,###.0"), "523,760.3");
    EXPECT_EQ(rt::Format(0.5, "#.0"), ".5");
    EXPECT_EQ(rt::Format(0, "#.00"), ".00");
    EXPECT_EQ(rt::Format(18.3, "##.0"), "18.3");
    rt::SetSeparatorsForTesting(nullptr);
}

TEST(LineReader, AcceptsCrCrLfAndLf) {
    // "\r\n" ends one line, not two, and the last line counts without an ending. The fifth read
    // has nothing left and throws.
    rt::LineReader r("a\rb\r\nc\nd");
    EXPECT_EQ(r.ReadLine(), "a");
    EXPECT_EQ(r.ReadLine(), "b");
    EXPECT_EQ(r.ReadLine(), "c");
    EXPECT_EQ(r.ReadLine(), "d");
    EXPECT_THROW(r.ReadLine(), rt::RuntimeError);
}

}  // namespace

TEST(Random, RandomBelowReachesEveryValueEvenly) {
    rt::Randomize(7.0);
    for (int32_t n : {2, 3, 4, 8, 61}) {
        std::vector<int> counts(static_cast<size_t>(n));
        // The draws grow with n, so each value is expected 2000 times and the same bounds fit
        // every n: 4000 draws for 2, 122000 for 61.
        const int draws = 2000 * n;
        for (int i = 0; i < draws; ++i) {
            const int32_t k = rt::RandomBelow(n);
            // ASSERT leaves the test before a bad k could be used as an index.
            ASSERT_GE(k, 0);
            ASSERT_LT(k, n);
            ++counts[static_cast<size_t>(k)];
        }
        for (int c : counts) {
            EXPECT_GT(c, 1700) << "n = " << n;
            EXPECT_LT(c, 2300) << "n = " << n;
        }
    }
}
