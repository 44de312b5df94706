/*
 * Pairs error numbers with their texts and builds the exception from them. The constructor that
 * takes only a number gets its text from the switch and hands both to the other constructor, which
 * supplies a general text when the one it gets is empty.
 */
#include "runtime/error.h"

#include <utility>

namespace rt {

std::string StandardDescription(int32_t number) {
    switch (number) {
        case kInvalidCall:
            return "Invalid procedure call or argument";
        case kOverflow:
            return "Overflow";
        case kOutOfMemory:
            return "Out of memory";
        case kSubscriptRange:
            return "Subscript out of range";
        case kDivisionByZero:
            return "Division by zero";
        case kTypeMismatch:
            return "Type mismatch";
        case kBadFileName:
            return "Bad file name or number";
        case kFileNotFound:
            return "File not found";
        case kInputPastEnd:
            return "Input past end of file";
        case kPathFileAccess:
            return "Path/File access error";
        case kPathNotFound:
            return "Path not found";
        case kObjectNotSet:
            return "Object variable or With block variable not set";
        default:
            return "";
    }
}

RuntimeError::RuntimeError(int32_t number) : RuntimeError(number, StandardDescription(number)) {}

RuntimeError::RuntimeError(int32_t number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {
    // A number missing from the switch arrives here with an empty text: RuntimeError(1000) ends up
    // with this general description, while RuntimeError(6) keeps "Overflow".
    if (description_.empty()) description_ = "Application-defined or object-defined error";
}

}  // namespace rt
