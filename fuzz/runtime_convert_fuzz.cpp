// Any text through the run-time conversions and formats: no crash, the conversions agree
// with each other, and short plain numbers read exactly as the C library reads them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/textfile.h"

namespace {

// Keeps out forms that strtod accepts but this comparison is not about, such as hex, inf, nan and
// leading blanks. It checks characters only, so "1-e" passes; the caller also requires IsNumeric.
bool PlainNumberText(std::string_view s) {
    if (s.empty() || s.size() > 40) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e')) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const double leading = rt::LeadingNumber(text);
    const bool numeric = rt::IsNumeric(text);
    try {
        const int16_t v = rt::ToInt16(text);
        if (!numeric) std::abort();
        if (v != rt::RoundToInt16(leading)) std::abort();
    } catch (const rt::RuntimeError& e) {
        // Text that is no number may not overflow, and a number may not be a type mismatch:
        // "40000" is past 32767, so overflow is allowed for it.
        if (e.Number() == rt::kTypeMismatch && numeric) std::abort();
        if (e.Number() == rt::kOverflow && !numeric) std::abort();
    }
    try {
        const int16_t f = rt::ToFlag(text);
        if (f != rt::kTrue && f != rt::kFalse) std::abort();
    } catch (const rt::RuntimeError& e) {
        if (e.Number() != rt::kTypeMismatch) std::abort();
    }

    if (PlainNumberText(text) && numeric) {
        const std::string s(text);
        char* end = nullptr;
        const double c = std::strtod(s.c_str(), &end);
        // Compares only when strtod used the whole text. NaN never equals itself, so two NaNs are
        // let through explicitly.
        if (end == s.c_str() + s.size() && c != leading && !(std::isnan(c) && std::isnan(leading)))
            std::abort();
    }

    for (const char* pattern : {"#.00", "#.0", "##.0", "###,###,###,###.0"}) {
        const std::string out = rt::Format(leading, pattern);
        if (out.empty()) std::abort();
    }

    rt::LineScanner lines(text);
    std::string_view line;
    size_t total = 0;
    try {
        while (lines.Next(line))
            total += line.size();
    } catch (const rt::RuntimeError& e) {
        if (e.Number() != rt::kInvalidCall) std::abort();
    }
    // Also reached after a refused line, and then covers the lines read before it. Lines are parts
    // of the input, so their lengths cannot add up to more than its size.
    if (total > size) std::abort();
    return 0;
}
