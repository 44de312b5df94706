#include "runtime/format.h"

#include <clocale>
#include <cmath>
#include <cstdio>

#include "runtime/error.h"

namespace rt {
namespace {
const NumberSeparators* g_testSeparators = nullptr;
}

NumberSeparators SystemSeparators() {
    if (g_testSeparators) return *g_testSeparators;
    static const NumberSeparators system = [] {
        NumberSeparators s;
        // Read the environment's numeric locale without leaving it in force for the process.
        std::string previous = std::setlocale(LC_NUMERIC, nullptr);
        if (std::setlocale(LC_NUMERIC, "")) {
            const std::lconv* conv = std::localeconv();
            if (conv->decimal_point && conv->decimal_point[0]) s.decimal = conv->decimal_point[0];
            if (conv->thousands_sep && conv->thousands_sep[0]) s.group = conv->thousands_sep[0];
            std::setlocale(LC_NUMERIC, previous.c_str());
        }
        if (s.group == s.decimal) s.group = s.decimal == ',' ? '.' : ',';
        return s;
    }();
    return system;
}

void SetSeparatorsForTesting(const NumberSeparators* separators) {
    g_testSeparators = separators;
}

std::string Format(double x, std::string_view pattern) {
    int decimals = 0;
    bool grouped = false;
    if (pattern == "#.00") {
        decimals = 2;
    } else if (pattern == "#.0" || pattern == "##.0") {
        decimals = 1;
    } else if (pattern == "###,###,###,###.0") {
        decimals = 1;
        grouped = true;
    } else {
        throw RuntimeError(kInvalidCall, "Unsupported number format: " + std::string(pattern));
    }
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x < 0 ? "-Infinity" : "Infinity";

    const double scale = decimals == 2 ? 100.0 : 10.0;
    // Round half away from zero on the scaled value, as the library's formatting does.
    double scaled = std::round(std::fabs(x) * scale);
    const bool negative = x < 0 && scaled != 0;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.0f", scaled);
    std::string digits = buf;
    while (static_cast<int>(digits.size()) <= decimals)
        digits.insert(digits.begin(), '0');
    std::string whole = digits.substr(0, digits.size() - decimals);
    std::string frac = digits.substr(digits.size() - decimals);
    if (whole == "0") whole.clear();

    const NumberSeparators sep = SystemSeparators();
    if (grouped && whole.size() > 3) {
        std::string g;
        const size_t first = whole.size() % 3 == 0 ? 3 : whole.size() % 3;
        g = whole.substr(0, first);
        for (size_t i = first; i < whole.size(); i += 3) {
            g.push_back(sep.group);
            g += whole.substr(i, 3);
        }
        whole = g;
    }
    std::string out = negative ? "-" : "";
    out += whole;
    out.push_back(sep.decimal);
    out += frac;
    return out;
}

std::string Str(long long n) {
    return std::to_string(n);
}

}  // namespace rt
