#include "game/platform/event_wait.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>

namespace ModMain {
namespace {

// Qt's timers keep whole milliseconds: a wait for a moment inside a millisecond would wake a
// little early and sleep the rest, a second wake-up every frame. A timer file armed at the
// moment itself (the steady clock is CLOCK_MONOTONIC) wakes the event loop once, on time.
class DeadlineTimer {
  public:
    DeadlineTimer() : fd_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {}
    ~DeadlineTimer() {
        if (fd_ >= 0) close(fd_);
    }
    DeadlineTimer(const DeadlineTimer&) = delete;
    DeadlineTimer& operator=(const DeadlineTimer&) = delete;

    int Fd() const { return fd_; }
    bool Arm(std::chrono::steady_clock::time_point at) const {
        using namespace std::chrono;
        const auto ns = duration_cast<nanoseconds>(at.time_since_epoch()).count();
        itimerspec expiry{};
        expiry.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
        expiry.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
        // A time of zero would disarm the timer instead of expiring at once.
        if (expiry.it_value.tv_sec == 0 && expiry.it_value.tv_nsec == 0)
            expiry.it_value.tv_nsec = 1;
        return timerfd_settime(fd_, TFD_TIMER_ABSTIME, &expiry, nullptr) == 0;
    }
    // Disarms, and takes an expiry that came meanwhile, so the next wait starts clean.
    void Disarm() const {
        const itimerspec none{};
        timerfd_settime(fd_, 0, &none, nullptr);
        TakeExpiry();
    }
    // An expired timer is disarmed already: taking its expiry is all that is left.
    void TakeExpiry() const {
        uint64_t expiries = 0;
        [[maybe_unused]] const ssize_t n = read(fd_, &expiries, sizeof expiries);
    }

  private:
    int fd_;
};

// Where the timer file cannot be had: a Qt timer a millisecond short, the rest slept.
bool WaitWithQtTimer(std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(deadline - steady_clock::now()).count() - 1;
    if (ms <= 0) return false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(static_cast<int>(ms));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return timer.isActive();
}

}  // namespace

bool WaitForEventUntil(std::chrono::steady_clock::time_point deadline) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    static const DeadlineTimer timer;
    // One notifier for the application's life: making one for each wait would wake the event
    // loop twice more, as the loop takes it on and lets it go.
    static QPointer<QSocketNotifier> notifier;
    static bool due = false;
    if (timer.Fd() >= 0 && !notifier) {
        notifier = new QSocketNotifier(timer.Fd(), QSocketNotifier::Read, app);
        QObject::connect(notifier, &QSocketNotifier::activated, [] { due = true; });
    }
    if (timer.Fd() < 0 || !timer.Arm(deadline)) return WaitWithQtTimer(deadline);
    due = false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (due) {
        timer.TakeExpiry();
    } else {
        timer.Disarm();  // an event came first
    }
    return !due;
}

}  // namespace ModMain
