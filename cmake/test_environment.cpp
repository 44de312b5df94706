// Linked into every test executable: before main, make the run headless and tell the tests
// where the sources and the built programs are. Values already set win, so a developer can
// run a test with, say, SDL_AUDIODRIVER=disk.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

// The player's folders (settings, data, state) of this test process: fresh and empty, so no
// test reads the developer's own settings or levels, and removed when the process ends.
class UserFolders {
  public:
    UserFolders() {
        // A test program started by another (a death test's child) shares its folders.
        if (std::getenv("ZV_TEST_USER_FOLDERS") != nullptr) return;
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zv-test-home-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        root_ = pattern;
        owner_ = ::getpid();
        ::setenv("ZV_TEST_USER_FOLDERS", root_.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
    }
    ~UserFolders() {
        // A forked child (a death test) leaves the folder to the process that made it.
        if (root_.empty() || ::getpid() != owner_) return;
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    UserFolders(const UserFolders&) = delete;
    UserFolders& operator=(const UserFolders&) = delete;

  private:
    std::filesystem::path root_;
    pid_t owner_ = 0;
};

const bool kEnvironmentSet = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("ZV_SOURCE_DIR", ZV_TEST_SOURCE_DIR, 0);
    ::setenv("ZV_BIN_DIR", ZV_TEST_BIN_DIR, 0);
    return true;
}();

const UserFolders kUserFolders;

}  // namespace
