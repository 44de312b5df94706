#include "runtime/exit_at_once.h"

#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace rt {
namespace {

std::atomic<int> g_live{0};

// Runs before the static objects are destroyed: it is registered after all of them that exist
// by the time the program's first ExitAtOnce is made.
void AtExit(int status, void*) {
    if (g_live.load() == 0) return;  // the program is ending as it means to
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace

ExitAtOnce::ExitAtOnce() {
    // on_exit rather than atexit: the handler is given exit()'s status.
    static const bool registered = on_exit(&AtExit, nullptr) == 0;
    (void)registered;
    ++g_live;
}

ExitAtOnce::~ExitAtOnce() {
    --g_live;
}

}  // namespace rt
