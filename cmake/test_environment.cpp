// Linked into every test executable: before main, make the run headless and tell the tests
// where the sources and the built programs are. Values already set win, so a developer can
// run a test with, say, SDL_AUDIODRIVER=disk.
#include <cstdlib>

namespace {

const bool kEnvironmentSet = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("ZV_SOURCE_DIR", ZV_TEST_SOURCE_DIR, 0);
    ::setenv("ZV_BIN_DIR", ZV_TEST_BIN_DIR, 0);
    return true;
}();

}  // namespace
