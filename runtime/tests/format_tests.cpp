/*
 * Checks number formatting by pattern with separators fixed by the test, so the results do not
 * depend on the system's locale. Each test calls Use before it formats, and TearDown withdraws the
 * separators again.
 */
#include <gtest/gtest.h>

#include "runtime/format.h"
#include "runtime/tests/error_number.h"

namespace {

class Format : public ::testing::Test {
  protected:
    // Format is handed a pointer to sep_, not a value, so the member has to stay alive until
    // TearDown passes null.
    void Use(char decimal, char group) {
        sep_ = {decimal, group};
        rt::SetSeparatorsForTesting(&sep_);
    }
    void TearDown() override { rt::SetSeparatorsForTesting(nullptr); }
    rt::NumberSeparators sep_;
};

// Ties round away from zero, so 523760.25 ends in .3 and -2.25 gives -2.3. A carry can add a
// group, as 999.95 becomes 1,000.0, and a value that rounds to zero loses its minus sign.
TEST_F(Format, PatternsRoundDropTheLeadingZeroAndGroupThousands) {
    Use('.', ',');
    const struct {
        double x;
        const char* pattern;
        const char* text;
    } cases[] = {
        {523760.25, "###,###,###,###.0", "523,760.3"},
        {999.95, "###,###,###,###.0", "1,000.0"},
        {1234567890123.4, "###,###,###,###.0", "1,234,567,890,123.4"},
        {12.5, "###,###,###,###.0", "12.5"},
        {0.5, "#.0", ".5"},
        {0, "#.00", ".00"},
        {0.004, "#.00", ".00"},
        {0.005, "#.00", ".01"},
        {0.995, "#.00", "1.00"},
        {18.3, "##.0", "18.3"},
        {7, "##.0", "7.0"},
        {12.345, "#.00", "12.35"},
        // The double just below 0.15 still rounds as the decimal 0.15 it stands for.
        {0.15, "#.0", ".2"},
        {-2.25, "#.0", "-2.3"},
        {-0.5, "#.0", "-.5"},
        {-0.04, "#.0", ".0"},
        {1e20, "#.0", "100000000000000000000.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::Format(c.x, c.pattern), c.text) << c.x << " " << c.pattern;
}

TEST_F(Format, UsesTheSystemsSeparators) {
    Use(',', '.');
    EXPECT_EQ(rt::Format(523760.25, "###,###,###,###.0"), "523.760,3");
    EXPECT_EQ(rt::Format(0.5, "#.0"), ",5");
}

TEST_F(Format, OtherPatternsAreAnInvalidCall) {
    EXPECT_EQ(rt::testing::ErrorNumberOf([] { rt::Format(1, "0.000"); }), rt::kInvalidCall);
}

}  // namespace
