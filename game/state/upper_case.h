#pragma once
// The run-time library's upper-casing of a text, for comparisons that ignore case.
#include <string>

namespace ModMain {

inline std::string UpperCase(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

}  // namespace ModMain
