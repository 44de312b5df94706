#include "runtime/convert.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "runtime/error.h"

namespace rt {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Scans a number at the start of text; returns the characters used (0 when there is none)
// and the value. Digits beyond what a double holds only change the exponent, so a
// thousand-digit number costs no memory.
size_t ScanNumber(std::string_view text, double& value) {
    size_t i = 0;
    const size_t n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Collect at most 40 significant digits; the rest only scale by ten.
    std::string digits;
    long exponent10 = 0;
    bool anyDigit = false;
    while (i < n && IsDigit(text[i])) {
        anyDigit = true;
        if (digits.size() < 40) {
            if (!(digits.empty() && text[i] == '0')) digits.push_back(text[i]);
        } else {
            ++exponent10;
        }
        ++i;
    }
    if (i < n && text[i] == '.') {
        size_t j = i + 1;
        bool fracDigit = false;
        while (j < n && IsDigit(text[j])) {
            fracDigit = true;
            if (digits.size() < 40) {
                if (!(digits.empty() && text[j] == '0')) {
                    digits.push_back(text[j]);
                }
                --exponent10;
            }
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
    if (i < n && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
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
    if (digits.empty()) {
        value = negative ? -0.0 : 0.0;
    } else {
        if (exponent10 > 100000) exponent10 = 100000;
        if (exponent10 < -100000) exponent10 = -100000;
        std::string literal = digits + "e" + std::to_string(exponent10);
        value = std::strtod(literal.c_str(), nullptr);
        if (negative) value = -value;
    }
    return i;
}

std::string_view TrimBlanks(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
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
    while (i < text.size() && IsBlank(text[i])) ++i;
    double value = 0;
    ScanNumber(text.substr(i), value);
    return value;
}

double RoundHalfEven(double x) { return std::nearbyint(x); }  // default FE_TONEAREST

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
