#pragma once
// Number formats of the run-time library, with the system's decimal and group separators.
#include <string>
#include <string_view>

namespace rt {

struct NumberSeparators {
    char decimal = '.';
    char group = ',';
};

// The system's separators (from the C library's numeric locale of the environment; a locale
// without a group separator, such as "C", falls back to ',').
NumberSeparators SystemSeparators();
// Tests fix the separators; nullptr goes back to the system's.
void SetSeparatorsForTesting(const NumberSeparators* separators);

// Formats x by one of the patterns "#.00", "#.0", "##.0" and "###,###,###,###.0": a fixed
// number of decimals (the 15 significant digits rounded half away from zero), no leading 0 below 1
// (".5"), digits grouped by thousands when the pattern has a comma ("523,760.3"). Throws Invalid
// procedure call (5) for any other pattern.
std::string Format(double x, std::string_view pattern);

// Plain decimal, as the programs write numbers into texts.
std::string Str(long long n);

}  // namespace rt
