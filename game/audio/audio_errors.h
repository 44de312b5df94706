#pragma once
// The run-time error number of the failure being handled, for the audio modules' handlers.
#include <cstdint>
#include <exception>
#include <new>
#include <string>

#include "runtime/error.h"

namespace audio {

// Call only inside a catch block: the number of the exception in flight. Platform and
// run-time failures carry their own; running out of memory is the run-time library's 7.
inline int32_t HandledErrorNumber() {
    try {
        throw;
    } catch (const rt::RuntimeError& e) {
        return e.Number();
    } catch (const std::bad_alloc&) {
        return rt::kOutOfMemory;
    } catch (...) {
        return rt::kInvalidCall;
    }
}

// Call only inside a catch block: what the exception in flight says of its own, beyond its
// number's standard description; "" when it says nothing more.
inline std::string HandledErrorReason() {
    try {
        throw;
    } catch (const rt::RuntimeError& e) {
        return e.Description() == rt::RuntimeError(e.Number()).Description() ? std::string()
                                                                             : e.Description();
    } catch (...) {
        return {};
    }
}

}  // namespace audio
