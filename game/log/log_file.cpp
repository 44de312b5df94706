#include "game/log/log_file.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <signal.h>
#include <unistd.h>

#include "game/platform/signal_names.h"
#include "runtime/error.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"
#include "runtime/user_folders.h"

namespace ModLog {
namespace {

rt::FileHandle g_file;
// What the crash handler may touch: plain lock-free atomics.
std::atomic<int> g_fd{-1};
std::atomic<bool> g_midLine{false};
bool g_told = false;

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};

void WriteRaw(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

// Async-signal-safe only: write(2) of fixed texts, then the signal's own action.
void OnCrash(int signal) {
    const int fd = g_fd.load();
    if (fd >= 0) {
        if (g_midLine.load()) WriteRaw(fd, "\r\n");
        WriteRaw(fd, "    ERROR: The program ended on ");
        WriteRaw(fd, ModMain::SignalName(signal));
        WriteRaw(fd, "\r\n");
    }
    // The handler was reset on entry: the signal now ends the program as it would have.
    ::raise(signal);
}

void CatchCrashes() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // A stack of its own, so that a stack overflow still gets its line.
    static std::unique_ptr<char[]> stack(new char[1 << 16]);
    stack_t alt{};
    alt.ss_sp = stack.get();
    alt.ss_size = 1 << 16;
    ::sigaltstack(&alt, nullptr);
    struct sigaction action {};
    action.sa_handler = OnCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_ONSTACK | SA_NODEFER;
    for (const int signal : kCrashSignals)
        ::sigaction(signal, &action, nullptr);
}

void Close() {
    g_fd.store(-1);
    g_file.Close();
}

}  // namespace

void SayLogCannotBeWritten(std::string_view reason) {
    if (g_told) return;
    g_told = true;
    std::fprintf(stderr, "Zephyrvale1: the log file %s cannot be written: %.*s\n",
                 rt::LogFilePath().c_str(), static_cast<int>(reason.size()), reason.data());
}

void StartLogFile() {
    Close();
    g_told = false;
    g_midLine.store(false);
    const std::filesystem::path path = rt::LogFilePath();
    if (rt::UsesUserFolders()) {
        // The state folder may not exist yet; if it cannot be made, the file cannot either.
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    try {
        g_file = rt::CreateReplacing(path);
    } catch (const rt::RuntimeError& e) {
        SayLogCannotBeWritten(e.Description());
        return;
    }
    g_fd.store(g_file.Get());
    CatchCrashes();
}

void WriteToLogFile(std::string_view bytes) {
    const int fd = g_file.Get();
    if (fd < 0 || bytes.empty()) return;
    const bool endsLine = bytes.back() == '\n';
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A full disk or a lost right: said once, and the file is written no further,
            // so it never holds a line with a gap in it.
            SayLogCannotBeWritten(n < 0 ? std::strerror(errno) : "nothing was written");
            Close();
            return;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    g_midLine.store(!endsLine);
}

void EndLogFile() {
    Close();
}

}  // namespace ModLog
