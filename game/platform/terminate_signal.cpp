#include "game/platform/terminate_signal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace ModMain {
namespace {

void (*g_stopTheRun)() = nullptr;
int g_pipe[2] = {-1, -1};
bool g_terminateRequested = false;
int g_signal = 0;

// Only async-signal-safe work here: one byte, the signal's number, into the pipe wakes the
// event loop.
void OnSignal(int signal) {
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}

void EndTheRun() {
    char bytes[16];
    ssize_t n;
    while ((n = ::read(g_pipe[0], bytes, sizeof bytes)) > 0)
        if (g_signal == 0) g_signal = bytes[0];
    // The intro and the main loop test these flags at their next step, then the run
    // shuts down as after Escape; the launcher's event loop then ends. Not quit(): that asks
    // the windows to close first, and the launcher refuses a close not from its Quit button.
    g_terminateRequested = true;
    if (g_stopTheRun) g_stopTheRun();
    QCoreApplication::exit(0);
}

}  // namespace

void OnTerminateRequest(void (*stopTheRun)()) {
    g_stopTheRun = stopTheRun;
}

bool TerminateRequested() {
    return g_terminateRequested;
}

int TerminateSignal() {
    return g_terminateRequested ? g_signal : 0;
}

void ClearTerminateRequest() {
    g_terminateRequested = false;
    g_signal = 0;
}

void EndOnTerminateSignal() {
    if (g_pipe[0] >= 0 || !QCoreApplication::instance()) return;
    if (::pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return;
    auto* notifier =
        new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] { EndTheRun(); });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        ::sigaction(signal, &action, nullptr);
}

}  // namespace ModMain
