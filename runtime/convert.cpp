#include "runtime/convert.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/error.h"

namespace rt {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// The library also takes D for the exponent of a double.
bool IsExponent(char c) {
    return c == 'e' || c == 'E' || c == 'd' || c == 'D';
}

// Scans a number at the start of text; returns the characters used (0 when there is none)
// and the value. At most 40 significant digits are kept (more cannot change a double);
// the rest only scale by ten, so a thousand-digit number costs no memory.
size_t ScanNumber(std::string_view text, double& value) {
    constexpr int kKept = 40;
    size_t i = 0;
    const size_t n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Fast path: a short whole number ends the text or is followed by something that cannot
    // continue it. Level files are thousands of these.
    {
        size_t j = i;
        uint32_t whole = 0;
        while (j < n && j - i < 9 && IsDigit(text[j]))
            whole = whole * 10 + (text[j++] - '0');
        if (j > i && (j == n || !(IsDigit(text[j]) || text[j] == '.' || IsExponent(text[j])))) {
            value = negative ? -static_cast<double>(whole) : static_cast<double>(whole);
            return j;
        }
    }
    char digits[kKept];
    int kept = 0;
    bool dropped = false;  // a digit past the kept ones was not zero
    long exponent10 = 0;
    bool anyDigit = false;
    auto take = [&](char c, bool fraction) {
        if (kept == 0 && c == '0') {
            if (fraction) --exponent10;  // leading zeros of a fraction only scale
            return;
        }
        if (kept < kKept) {
            digits[kept++] = c;
            if (fraction) --exponent10;
        } else {
            if (!fraction) ++exponent10;
            if (c != '0') dropped = true;
        }
    };
    while (i < n && IsDigit(text[i])) {
        anyDigit = true;
        take(text[i], false);
        ++i;
    }
    if (i < n && text[i] == '.') {
        size_t j = i + 1;
        bool fracDigit = false;
        while (j < n && IsDigit(text[j])) {
            fracDigit = true;
            take(text[j], true);
            ++j;
        }
        if (anyDigit || fracDigit) {
            anyDigit = true;
            i = j;
        }
    }
    if (!anyDigit) {
        value = 0;
        return 0;
    }
    if (i < n && IsExponent(text[i])) {
        size_t j = i + 1;
        bool expNegative = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) {
            expNegative = text[j] == '-';
            ++j;
        }
        if (j < n && IsDigit(text[j])) {
            long e = 0;
            while (j < n && IsDigit(text[j])) {
                if (e < 100000) e = e * 10 + (text[j] - '0');
                ++j;
            }
            exponent10 += expNegative ? -e : e;
            i = j;
        }
    }
    if (kept == 0) {
        value = negative ? -0.0 : 0.0;
        return i;
    }
    // Exact fast path: a mantissa below 2^53 and a power of ten up to 1e22 are both exact
    // doubles, so one multiplication or division rounds correctly.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (kept <= 15 && !dropped && exponent10 >= -22 && exponent10 <= 22) {
        int64_t mantissa = 0;
        for (int k = 0; k < kept; ++k)
            mantissa = mantissa * 10 + (digits[k] - '0');
        const double m = static_cast<double>(mantissa);
        value = exponent10 >= 0 ? m * kPow10[exponent10] : m / kPow10[-exponent10];
    } else {
        if (exponent10 > 100000) exponent10 = 100000;
        if (exponent10 < -100000) exponent10 = -100000;
        // A dropped non-zero digit is kept as a trailing 1 so the rounding sees it. The
        // literal has no decimal point, so strtod reads it the same in every locale.
        char literal[kKept + 32];
        std::snprintf(literal, sizeof literal, "%.*s%se%ld", kept, digits, dropped ? "1" : "",
                      dropped ? exponent10 - 1 : exponent10);
        value = std::strtod(literal, nullptr);
    }
    if (negative) value = -value;
    return i;
}

std::string_view TrimBlanks(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

double LeadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    double value = 0;
    ScanNumber(text.substr(i), value);
    return value;
}

double RoundHalfEven(double x) {
    // Whole numbers, by far the most common, skip the library call.
    if (std::fabs(x) < 1e15 && static_cast<double>(static_cast<int64_t>(x)) == x) return x;
    return std::nearbyint(x);  // the default rounding mode, FE_TONEAREST, is half to even
}

int16_t RoundToInt16(double x) {
    if (std::isnan(x)) throw RuntimeError(kOverflow);
    double r = RoundHalfEven(x);
    if (r < -32768.0 || r > 32767.0) throw RuntimeError(kOverflow);
    return static_cast<int16_t>(r);
}

bool IsNumeric(std::string_view text) {
    std::string_view t = TrimBlanks(text);
    if (t.empty()) return false;
    double value = 0;
    return ScanNumber(t, value) == t.size();
}

int16_t ToInt16(std::string_view text) {
    std::string_view t = TrimBlanks(text);
    double value = 0;
    if (t.empty() || ScanNumber(t, value) != t.size()) throw RuntimeError(kTypeMismatch);
    return RoundToInt16(value);
}

int16_t ToFlag(std::string_view text) {
    std::string_view t = TrimBlanks(text);
    if (EqualsNoCase(t, "true")) return kTrue;
    if (EqualsNoCase(t, "false")) return kFalse;
    double value = 0;
    if (t.empty() || ScanNumber(t, value) != t.size()) throw RuntimeError(kTypeMismatch);
    return value != 0 ? kTrue : kFalse;
}

}  // namespace rt
