#pragma once
// The run-time error type: a number and a description, as the run-time library reports
// its current error. Every failing operation of both programs throws one of these.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace rt {

// Error numbers of the run-time library that the programs raise themselves.
enum ErrorNumber : int32_t {
    kInvalidCall = 5,      // "Invalid procedure call or argument"
    kOverflow = 6,         // "Overflow"
    kOutOfMemory = 7,      // "Out of memory"
    kSubscriptRange = 9,   // "Subscript out of range"
    kDivisionByZero = 11,  // "Division by zero"
    kTypeMismatch = 13,    // "Type mismatch"
    kBadFileName = 52,     // "Bad file name or number"
    kFileNotFound = 53,    // "File not found"
    kInputPastEnd = 62,    // "Input past end of file"
    kPathFileAccess = 75,  // "Path/File access error"
    kPathNotFound = 76,    // "Path not found"
    kObjectNotSet = 91,    // "Object variable or With block variable not set"
};

// The library's standard description of one of its own numbers ("" for numbers it does not know).
std::string StandardDescription(int32_t number);

class RuntimeError : public std::runtime_error {
  public:
    // Uses the standard description of the number.
    explicit RuntimeError(int32_t number);
    RuntimeError(int32_t number, std::string description);

    int32_t Number() const noexcept { return number_; }
    const std::string& Description() const noexcept { return description_; }

  private:
    int32_t number_;
    std::string description_;
};

}  // namespace rt
