#pragma once
// The run-time error number an expression throws, or 0 when it throws nothing.
#include <functional>

#include "runtime/error.h"

namespace rt::testing {

inline int32_t ErrorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

}  // namespace rt::testing
