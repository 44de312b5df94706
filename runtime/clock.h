#pragma once
// The one clock behind the DirectX-style tick counter and the seconds-since-midnight timer.
// Tests replace it, so a whole game run passes in far less real time than it shows.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace rt {

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds since the clock started; never decreases.
    virtual int64_t Milliseconds() = 0;
    // Seconds since local midnight, with fractions; restarts at 0 at midnight.
    virtual double SecondsSinceMidnight() = 0;
    // Waits (or, for a test clock, lets time pass) for the given milliseconds.
    virtual void Sleep(int64_t ms) = 0;
    // Waits at most ms for something from outside (a window event), and ends the wait on
    // the millisecond the time is up. `waitForEvent` blocks until the given moment of the
    // steady clock, or less when an event comes, and says whether one came.
    using EventWait = std::function<bool(std::chrono::steady_clock::time_point)>;
    virtual void WaitForEvent(int64_t ms, const EventWait& waitForEvent) = 0;
};

// The clock in force: the system clock unless a test set another.
Clock& CurrentClock();
// Replaces the clock (not owned); nullptr restores the system clock.
void SetClock(Clock* clock);

// A clock that moves only when told to, plus a fixed step on every reading, so that loops
// which poll it always advance. Its midnight lies at startSecondsSinceMidnight before start.
class TestClock : public Clock {
  public:
    explicit TestClock(int64_t msPerReading = 1, double startSecondsSinceMidnight = 43200.0)
        : step_(msPerReading), start_(startSecondsSinceMidnight) {}
    int64_t Milliseconds() override;
    double SecondsSinceMidnight() override;
    void Sleep(int64_t ms) override { now_ += ms; }
    // Nothing comes from outside: the time passes at once, up to the reading that follows,
    // whose step lands it on the moment waited for; or, with a longest wait set, as if a
    // window event came after that long.
    void WaitForEvent(int64_t ms, const EventWait&) override {
        if (longestWait_ > 0 && ms > longestWait_) ms = longestWait_;
        if (ms > step_) now_ += ms - step_;
    }
    // 0: waits last as long as asked.
    void SetLongestWait(int64_t ms) { longestWait_ = ms; }
    void Advance(int64_t ms) { now_ += ms; }
    void SetStep(int64_t msPerReading) { step_ = msPerReading; }
    int64_t Now() const { return now_; }

  private:
    int64_t now_ = 0;
    int64_t step_;
    int64_t longestWait_ = 0;
    double start_;
};

// The run-time library's Timer: seconds since midnight as a single-precision number.
float Timer();
// What Timer() read, or will read, at the clock's millisecond `at`.
float TimerAt(int64_t at);

}  // namespace rt
