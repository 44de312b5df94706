#include "runtime/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

namespace rt {
namespace {

class SystemClock : public Clock {
  public:
    int64_t Milliseconds() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now() - start_).count();
    }
    double SecondsSinceMidnight() override {
        using namespace std::chrono;
        const auto now = system_clock::now();
        const std::time_t t = system_clock::to_time_t(now);
        std::tm local{};
        localtime_r(&t, &local);
        const double frac =
            static_cast<double>(duration_cast<microseconds>(now.time_since_epoch()).count() %
                                1000000) /
            1e6;
        return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + frac;
    }
    void Sleep(int64_t ms) override {
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    void WaitForEvent(int64_t ms, const EventWait& waitForEvent) override {
        using namespace std::chrono;
        if (ms <= 0) return;
        // The wait ends on the millisecond itself, so a job waited for runs on its tick
        // instead of drifting a little later every period.
        const auto deadline = start_ + milliseconds(Milliseconds() + ms);
        if (waitForEvent(deadline)) return;
        // A wait that could not last (no event loop) or ended a little early sleeps the rest.
        std::this_thread::sleep_until(deadline);
    }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

SystemClock& System() {
    static SystemClock clock;
    return clock;
}

Clock* g_clock = nullptr;

}  // namespace

Clock& CurrentClock() {
    return g_clock ? *g_clock : System();
}
void SetClock(Clock* clock) {
    g_clock = clock;
}

int64_t TestClock::Milliseconds() {
    now_ += step_;
    return now_;
}

double TestClock::SecondsSinceMidnight() {
    return std::fmod(start_ + static_cast<double>(now_) / 1000.0, 86400.0);
}

namespace {
float TimerOf(double secondsSinceMidnight) {
    // The library's Timer has a resolution of hundredths of a second.
    return static_cast<float>(std::floor(secondsSinceMidnight * 100.0) / 100.0);
}
}  // namespace

float Timer() {
    return TimerOf(CurrentClock().SecondsSinceMidnight());
}

float TimerAt(int64_t at) {
    Clock& clock = CurrentClock();
    const double now = clock.SecondsSinceMidnight();
    const double then = now - static_cast<double>(clock.Milliseconds() - at) / 1000.0;
    return TimerOf(std::fmod(then + 86400.0, 86400.0));
}

}  // namespace rt
