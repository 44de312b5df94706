#pragma once
// Number conversions with the run-time library's exact rules.
#include <cstdint>
#include <string_view>

namespace rt {

// The leading-number reader: skips leading blanks, reads an optional sign, digits, one
// decimal point and an exponent, and stops at the first character that cannot continue the
// number. No number at the start gives 0. Never fails; a huge number gives +/-infinity.
double LeadingNumber(std::string_view text);

// Rounds to the nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double x);

// Rounds half to even and checks -32768..32767; throws Overflow (6) outside it.
int16_t RoundToInt16(double x);

// Converts a whole text to a signed 16-bit integer: blanks around the number are allowed,
// fractions are rounded half to even. An empty or non-numeric text throws Type mismatch
// (13); a number outside -32768..32767 throws Overflow (6).
int16_t ToInt16(std::string_view text);

// Converts a text to a flag: "True"/"False" in any case, or a number (0 false, any other
// true). Returns -1 for true and 0 for false; anything else throws Type mismatch (13).
int16_t ToFlag(std::string_view text);

// True when the whole text (blanks around allowed) is a number in the conversion's syntax.
bool IsNumeric(std::string_view text);

// Flags are 16-bit booleans: -1 true, 0 false.
constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;
constexpr int16_t Flag(bool b) {
    return b ? kTrue : kFalse;
}

}  // namespace rt
