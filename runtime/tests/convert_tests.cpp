/*
 * Runs tables of texts through the number conversions and compares the value or the error number
 * that comes out. LeadingNumber takes whatever number the text starts with and gives 0 when there
 * is none, while ToInt16 and ToFlag need the whole text to convert and throw otherwise.
 * ErrorNumberOf turns such a throw into a number that can be compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/convert.h"
#include "runtime/tests/error_number.h"

namespace {

using rt::testing::ErrorNumberOf;

// An exponent counts only when digits follow, so "1e" reads as 1, and D serves as an exponent
// letter like E: "1.5D2" is 150. "0x1F" stops at the x and gives 0.
TEST(LeadingNumber, ReadsTheNumberAtTheStartAndStopsWhereItCannotContinue) {
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {"  12abc", 12},
        {"\t7", 7},
        {"abc", 0},
        {"", 0},
        {"-2.5x", -2.5},
        {".5", 0.5},
        {"5.", 5},
        {"+4", 4},
        {"-", 0},
        {".", 0},
        {"12 34", 12},
        {"007", 7},
        {"1e3", 1000},
        {"1e", 1},
        {"1.5D2", 150},
        {"2e-1x", 0.2},
        {"0x1F", 0},
        {"3.14159", 3.14159},
        {"0.1", 0.1},
        {"1,5", 1},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"0.000000000000000000000000000001", 1e-30},
    };
    // Compared without tolerance: the parsed double must equal the one the compiler makes from the
    // same literal.
    for (const auto& c : cases)
        EXPECT_EQ(rt::LeadingNumber(c.text), c.value) << c.text;
    // A thousand digits cost nothing and read as the huge number they are.
    EXPECT_TRUE(std::isinf(rt::LeadingNumber("1" + std::string(1000, '0'))));
    // The value is 1e-1001, far below the smallest double, so it underflows to 0 without an error.
    EXPECT_EQ(rt::LeadingNumber("0." + std::string(1000, '0') + "1"), 0.0);
}

// Rounding comes before the range check: "32767.4" becomes 32767, and the tie "-32768.5" goes to
// the even -32768, so both fit.
TEST(ToInt16, RoundsHalfToEvenAndAllowsBlanksAround) {
    const struct {
        const char* text;
        int16_t value;
    } cases[] = {
        {"2.5", 2},         {"3.5", 4},       {"-2.5", -2},       {"0.5", 0},
        {"1.5", 2},         {"2.5000001", 3}, {" 500 ", 500},     {"\t12\t", 12},
        {"-32768", -32768}, {"32767", 32767}, {"32767.4", 32767}, {"-32768.5", -32768},
        {"1e2", 100},       {"+7", 7},        {"-0", 0},          {".5", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::ToInt16(c.text), c.value) << c.text;
}

TEST(ToInt16, NonNumbersAreTypeMismatchAndOutOfRangeIsOverflow) {
    for (const char* text : {"", "   ", "abc", "12abc", "1 2", "True", "-", ".", "0x10"})
        EXPECT_EQ(ErrorNumberOf([&] { rt::ToInt16(text); }), rt::kTypeMismatch) << text;
    const std::string huge = "9" + std::string(1000, '9');
    // "32767.5" is a tie whose even neighbour is 32768, one too many for 16 bits.
    for (const std::string& text : {std::string("32768"), std::string("-32769"),
                                    std::string("32767.5"), std::string("1e10"), huge})
        EXPECT_EQ(ErrorNumberOf([&] { rt::ToInt16(text); }), rt::kOverflow) << text;
}

// Any nonzero number gives -1. The number is not rounded first: "0.4" is -1 here, although ToInt16
// would make it 0.
TEST(ToFlag, AcceptsTrueAndFalseInAnyCaseOrANumber) {
    const struct {
        const char* text;
        int16_t value;
    } cases[] = {
        {"True", -1}, {"true", -1}, {"TRUE", -1}, {"False", 0}, {"fALSE", 0}, {" false ", 0},
        {"-1", -1},   {"0", 0},     {"5", -1},    {"0.0", 0},   {"0.4", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::ToFlag(c.text), c.value) << c.text;
    for (const char* text : {"", "yes", "Tru", "Truee", "1x", "on"})
        EXPECT_EQ(ErrorNumberOf([&] { rt::ToFlag(text); }), rt::kTypeMismatch) << text;
}

TEST(IsNumeric, AgreesWithTheConversion) {
    for (const char* text : {"1", " -2.5 ", ".5", "1e3"})
        EXPECT_TRUE(rt::IsNumeric(text)) << text;
    for (const char* text : {"", " ", "1x", "e3", "--1"})
        EXPECT_FALSE(rt::IsNumeric(text)) << text;
}

}  // namespace
