// The three programs' command lines as a shell and a package see them: --help and --version
// answer without any display, and the windowed programs refuse to start without one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "runtime/textfile.h"

namespace {

namespace fs = std::filesystem;

// What the program is started with: no window system at all, the tests' offscreen
// platform, an X display that is named but not there (which Qt would abort on), or Qt told
// to use X11 or Wayland with neither display named.
enum class Display { None, Offscreen, Unreachable, PlatformOnly };

struct Case {
    const char* program;
    const char* option;  // empty: no argument
    Display display;
    int exit;
    const char* out;  // the start of standard output
    const char* err;  // a text standard error holds
};

std::string EnvFor(Display display) {
    switch (display) {
        case Display::None:
            return "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
        case Display::Offscreen:
            return "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen";
        case Display::Unreachable:
            return "env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:999999";
        case Display::PlatformOnly:
            return "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM='wayland;xcb'";
    }
    return "env";
}

const char* Name(Display display) {
    switch (display) {
        case Display::None:
            return "none";
        case Display::Offscreen:
            return "offscreen";
        case Display::Unreachable:
            return ":999999";
        case Display::PlatformOnly:
            return "platform only";
    }
    return "?";
}

class CommandLine : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zv-command-line-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_P(CommandLine, AnswersAsItShould) {
    const Case& c = GetParam();
    const char* bin = std::getenv("ZV_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    std::string command = EnvFor(c.display) + " '" + (fs::path(bin) / c.program).string() + "'";
    if (*c.option != '\0') command += std::string(" ") + c.option;
    command += " >'" + (dir_ / "out").string() + "' 2>'" + (dir_ / "err").string() + "' </dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command << " ended by signal " << WTERMSIG(status);
    const std::string out = rt::ReadWholeFile(dir_ / "out");
    const std::string err = rt::ReadWholeFile(dir_ / "err");
    SCOPED_TRACE(std::string(c.program) + " '" + c.option + "' display " + Name(c.display) +
                 "\nstdout: " + out + "\nstderr: " + err);
    EXPECT_EQ(WEXITSTATUS(status), c.exit);
    EXPECT_TRUE(out.starts_with(c.out));
    if (*c.err == '\0')
        EXPECT_EQ(err, "");
    else
        EXPECT_NE(err.find(c.err), std::string::npos);
}

constexpr const char* kVersion = ZV_PACKAGE_VERSION;
const std::string kGameVersion = std::string("Zephyrvale1 ") + kVersion + "\n";
const std::string kEditorVersion = std::string("Editor ") + kVersion + "\n";
const std::string kZvlevelVersion = std::string("zvlevel ") + kVersion + "\n";
constexpr const char* kNoDisplay = "no display: set DISPLAY or WAYLAND_DISPLAY\n";

// program, option, display, exit, stdout starts with, stderr holds
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    ::testing::Values(
        Case{"Zephyrvale1", "--help", Display::None, 0,
             "usage: Zephyrvale1 [--play FILE [--replay REPLAY]]\n", ""},
        Case{"Zephyrvale1", "-h", Display::Offscreen, 0,
             "usage: Zephyrvale1 [--play FILE [--replay REPLAY]]\n", ""},
        Case{"Zephyrvale1", "--help", Display::Unreachable, 0, "usage: Zephyrvale1", ""},
        Case{"Zephyrvale1", "--version", Display::None, 0, kGameVersion.c_str(), ""},
        Case{"Zephyrvale1", "--version", Display::Offscreen, 0, kGameVersion.c_str(), ""},
        Case{"Zephyrvale1", "--version", Display::Unreachable, 0, kGameVersion.c_str(), ""},
        Case{"Zephyrvale1", "", Display::None, 1, "", kNoDisplay},
        Case{"Zephyrvale1", "--play", Display::None, 1, "", kNoDisplay},
        Case{"Zephyrvale1", "", Display::PlatformOnly, 1, "", kNoDisplay},
        Case{"Zephyrvale1", "-platform xcb", Display::None, 1, "", kNoDisplay},
        Case{"Zephyrvale1", "--version", Display::PlatformOnly, 0, kGameVersion.c_str(), ""},
        Case{"Zephyrvale1", "--bogus", Display::Offscreen, 2, "", "unknown argument: --bogus"},
        Case{"Editor", "--help", Display::None, 0, "usage: Editor\n", ""},
        Case{"Editor", "--help", Display::Offscreen, 0, "usage: Editor\n", ""},
        Case{"Editor", "--version", Display::None, 0, kEditorVersion.c_str(), ""},
        Case{"Editor", "--version", Display::Unreachable, 0, kEditorVersion.c_str(), ""},
        Case{"Editor", "", Display::None, 1, "", kNoDisplay},
        Case{"Editor", "", Display::PlatformOnly, 1, "", kNoDisplay},
        Case{"Editor", "--help", Display::PlatformOnly, 0, "usage: Editor\n", ""},
        Case{"Editor", "--bogus", Display::Offscreen, 2, "", "unknown argument: --bogus"},
        Case{"zvlevel", "--help", Display::None, 0, "usage: zvlevel dump FILE\n", ""},
        Case{"zvlevel", "--version", Display::None, 0, kZvlevelVersion.c_str(), ""},
        Case{"zvlevel", "--version", Display::Offscreen, 0, kZvlevelVersion.c_str(), ""},
        Case{"zvlevel", "", Display::None, 2, "", "usage: zvlevel"}));

// --play's level file is a value, never an option: a level named --version is played.
TEST(CommandLineValue, PlaysALevelNamedLikeAnOption) {
    const char* bin = std::getenv("ZV_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                (fs::path(bin) / "Zephyrvale1").string() +
                                "' --play --version >/dev/null 2>&1 </dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);  // no display, not the version
}

}  // namespace
