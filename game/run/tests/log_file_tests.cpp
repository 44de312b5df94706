// The log file of a run, written as the run goes: what reaches it before the shut-down, what
// a signal leaves in it, and names that are not a plain file (a link, a folder, a FIFO, a
// full disk), which are never followed, blocked on or cut without a word.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/log/mod_log.h"
#include "game/platform/signal_names.h"
#include "game/platform/terminate_signal.h"
#include "game/run/tests/game_run_fixture.h"
#include "runtime/tests/user_folders_env.h"
#include "runtime/textfile.h"
#include "runtime/user_folders.h"

namespace zvtest {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

std::string Read(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return {};
    return rt::ReadWholeFile(path);
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

std::string SignalTestName(const ::testing::TestParamInfo<int>& signal) {
    return ModMain::SignalName(signal.param);
}

class LogFileRun : public GameRunTest {};

// A line is in the file the moment it is logged: the file during the run is the log so far;
// it was replaced when the run started, so nothing of the run before is left in it.
TEST_F(LogFileRun, EveryLineReachesTheFileAsItIsLogged) {
    WriteFile("LogFile.txt", "the previous run's log\r\n");
    std::string during, logged;
    SkipIntro().ClickTitle().When(
        "the loop runs",
        [] { return ModLog::LogText().find("Game Loop Running") != std::string::npos; },
        [&] {
            logged = ModLog::LogText();
            during = Read(Folder() / "LogFile.txt");
        });
    Wait(100).PressEscape();
    Run();
    EXPECT_EQ(during, logged);
    EXPECT_THAT(during, HasSubstr("Game Loop Running"));
    EXPECT_EQ(Read(Folder() / "LogFile.txt"),
              RawLog().substr(0, RawLog().rfind("Shutdown")) + "\r\n");
}

// SIGTERM, SIGINT, SIGHUP and SIGQUIT each end the run through its shut-down, which says
// which one it was, in the window and the file.
class TerminateSignalRun : public GameRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(TerminateSignalRun, EndsTheRunAndALineNamesIt) {
    ModMain::EndOnTerminateSignal();
    SkipIntro().ClickTitle().Wait(100).When(
        "signal", [] { return true; }, [] { ::raise(GetParam()); });
    Run();
    const std::vector<std::string> expected = {
        "Closing program down",
        std::string("    Info: The run was ended by ") + ModMain::SignalName(GetParam())};
    EXPECT_THAT(Log(), ContainsBlock(expected));
    EXPECT_THAT(LogFile(), ContainsBlock(expected));
    EXPECT_EQ(Log().back(), "Shutdown Successful. GoodBye");
}

INSTANTIATE_TEST_SUITE_P(Each, TerminateSignalRun,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT), SignalTestName);

// A name under which no plain file may be written: the link is replaced by the log and what
// it named is untouched; a folder or FIFO stays as it was, the run neither blocks nor fails,
// and standard error says once that the log cannot be written.
struct Planted {
    const char* name;
    std::function<void(const fs::path& log, const fs::path& folder)> plant;
    bool logWritten;
    const char* said;  // on standard error, once; "" for nothing
};

class PlantedLogRun : public GameRunTest, public ::testing::WithParamInterface<Planted> {};

TEST_P(PlantedLogRun, IsNeverFollowedOrBlockedOn) {
    const Planted& p = GetParam();
    const fs::path log = Folder() / "LogFile.txt";
    p.plant(log, Folder());
    testing::internal::CaptureStderr();
    SkipIntro().ClickTitle().Wait(100).PressEscape();
    Run();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Log().back(), "Shutdown Successful. GoodBye");
    if (p.logWritten) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(log))) << p.name;
        EXPECT_THAT(LogFile(), Contains("Closing program down")) << p.name;
    }
    if (*p.said) {
        EXPECT_EQ(Count(said, "Zephyrvale1: the log file " + log.string() +
                                  " cannot be written: " + p.said),
                  1u)
            << said;
    } else {
        EXPECT_THAT(said, Not(HasSubstr("log file"))) << said;
    }
    // Nothing but the log's name was touched: no temporary file is left beside it.
    for (const auto& entry : fs::directory_iterator(Folder()))
        EXPECT_NE(entry.path().filename().string().rfind(".LogFile.txt.", 0), 0u) << entry.path();
    if (fs::exists(Folder() / "victim.txt")) {
        EXPECT_EQ(Read(Folder() / "victim.txt"), "not the log\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Each, PlantedLogRun,
    ::testing::Values(
        Planted{"link",
                [](const fs::path& log, const fs::path& folder) {
                    rt::WriteWholeFile(folder / "victim.txt", "not the log\n");
                    fs::create_symlink(folder / "victim.txt", log);
                },
                true, ""},
        Planted{"dangling_link",
                [](const fs::path& log, const fs::path& folder) {
                    fs::create_symlink(folder / "nowhere" / "victim.txt", log);
                },
                true, ""},
        Planted{"folder", [](const fs::path& log, const fs::path&) { fs::create_directory(log); },
                false, "not a regular file"},
        Planted{"fifo", [](const fs::path& log, const fs::path&) { ::mkfifo(log.c_str(), 0600); },
                false, "not a regular file"}),
    [](const auto& planted) { return std::string(planted.param.name); });

// On a full disk (a small tmpfs of its own holding the state folder) the log is cut where
// the disk filled, standard error says so once, and the run goes on to its end.
TEST_F(LogFileRun, AFullDiskIsSaidOnceAndTheRunGoesOn) {
    rt::testing::UserFoldersEnv user;
    rt::SetUsesUserFoldersForTesting(true);
    const fs::path state = rt::UserStateFolder();
    fs::create_directories(state);
    if (::mount("tmpfs", state.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4k") != 0)
        GTEST_SKIP() << "no tmpfs could be mounted here (" << std::strerror(errno)
                     << "): a full disk needs one";
    testing::internal::CaptureStderr();
    SkipIntro().ClickTitle().Wait(100).PressEscape();
    Run();
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string file = Read(state / "LogFile.txt");
    ::umount2(state.c_str(), MNT_DETACH);
    rt::SetUsesUserFoldersForTesting(false);
    EXPECT_EQ(Log().back(), "Shutdown Successful. GoodBye");
    // In the system's own words, which follow its locale.
    EXPECT_EQ(Count(said, std::string("cannot be written: ") + std::strerror(ENOSPC)), 1u) << said;
    EXPECT_EQ(file.size(), 4096u);
    EXPECT_EQ(file, RawLog().substr(0, file.size())) << "what reached it is the log";
}

// The built program, killed by each crash signal during a play-test: the file holds the run
// up to then and a last line naming the signal, and the signal still ends the program.
class CrashSignal : public ::testing::TestWithParam<int> {};

TEST_P(CrashSignal, LeavesALastLineNamingIt) {
    const char* bin = std::getenv("ZV_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    // A program folder of its own: the program, beside links to the built data.
    const fs::path folder = fs::temp_directory_path() / ("zv-crash-" + std::to_string(::getpid()) +
                                                         "-" + ModMain::SignalName(GetParam()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* data : {"graphics", "levels", "music", "sound", "Sound.dat", "data.dat"})
        if (fs::exists(fs::path(bin) / data))
            fs::create_symlink(fs::path(bin) / data, folder / data);
    fs::copy_file(fs::path(bin) / "Zephyrvale1", folder / "Zephyrvale1");
    QProcess game;
    game.setChildProcessModifier([] {
        const struct rlimit none = {0, 0};
        ::setrlimit(RLIMIT_CORE, &none);  // no core file for a signal sent on purpose
    });
    game.start(QString::fromStdString((folder / "Zephyrvale1").string()),
               {"--play", QString::fromStdString((fs::path(bin) / "levels" / "1.zvl").string())});
    ASSERT_TRUE(game.waitForStarted(10000));
    const fs::path log = folder / "LogFile.txt";
    bool running = false;
    for (int i = 0; i < 400 && !running; ++i) {
        running = Read(log).find("Game Loop Running") != std::string::npos;
        if (!running) game.waitForFinished(50);
    }
    ASSERT_TRUE(running) << Read(log);
    ::kill(static_cast<pid_t>(game.processId()), GetParam());
    ASSERT_TRUE(game.waitForFinished(10000));
    EXPECT_EQ(game.exitStatus(), QProcess::CrashExit);
    const std::string text = Read(log);
    const std::string last = std::string("\r\n    ERROR: The program ended on ") +
                             ModMain::SignalName(GetParam()) + "\r\n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last) << text;
    EXPECT_THAT(text, HasSubstr("Game Loop Running"));
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Each, CrashSignal,
                         ::testing::Values(SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL),
                         SignalTestName);

}  // namespace
}  // namespace zvtest
