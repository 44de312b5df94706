#include "runtime/format.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>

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

    // The library formats the number's 15 significant digits, rounding that decimal text
    // half away from zero (0.15 gives ".2" although the double lies just below 0.15).
    // to_chars writes a decimal point whatever the locale, so the digits sit where expected.
    char buf[40];
    const auto written =
        std::to_chars(buf, buf + sizeof buf - 1, std::fabs(x), std::chars_format::scientific, 14);
    *written.ptr = '\0';
    std::string digits(1, buf[0]);
    digits.append(buf + 2, 14);
    const int exponent = std::atoi(buf + 17);  // after "d.dddddddddddddde"
    // digits holds d0 d1 ... d14 with the decimal point after d(exponent).
    const int keep = exponent + 1 + decimals;  // digits that stay
    std::string kept;
    if (keep <= 0) {
        // Everything lies below the last decimal shown; only a 5 right at it rounds up.
        kept = keep == 0 && digits[0] >= '5' ? "1" : "0";
    } else {
        kept = digits.substr(0, std::min<size_t>(static_cast<size_t>(keep), digits.size()));
        if (static_cast<size_t>(keep) < digits.size() && digits[keep] >= '5') {
            int i = static_cast<int>(kept.size()) - 1;
            while (i >= 0 && kept[i] == '9')
                kept[i--] = '0';
            if (i >= 0)
                ++kept[i];
            else
                kept.insert(kept.begin(), '1');
        }
        kept.append(static_cast<size_t>(keep) - std::min<size_t>(keep, digits.size()), '0');
    }
    // kept is now the value times 10^decimals, in whole units.
    while (static_cast<int>(kept.size()) <= decimals)
        kept.insert(kept.begin(), '0');
    const bool negative = x < 0 && kept.find_first_not_of('0') != std::string::npos;
    std::string whole = kept.substr(0, kept.size() - decimals);
    const std::string frac = kept.substr(kept.size() - decimals);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));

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
