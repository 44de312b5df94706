#pragma once
// Time arithmetic of the main loop, safe at the edges of the two clocks it reads.
#include <cstdint>

namespace ModMain {

// True when a job stamped at `stamp` with the given period is due at `tick`, that is
// tick >= stamp + period. The time passed is taken modulo 2^32, so neither the sum (a stamp
// near the largest 32-bit tick) nor the tick counter's own wrap after 24.8 days stops the
// jobs. A period of 0 or less is always due, as the plain sum would say.
constexpr bool IsDue(int32_t tick, int32_t stamp, int32_t period) {
    if (period <= 0) return true;
    const uint32_t passed = static_cast<uint32_t>(tick) - static_cast<uint32_t>(stamp);
    return passed >= static_cast<uint32_t>(period);
}

// Milliseconds from `tick` until such a job is due; 0 when it is due now.
constexpr int32_t MsUntilDue(int32_t tick, int32_t stamp, int32_t period) {
    if (IsDue(tick, stamp, period)) return 0;
    return period -
           static_cast<int32_t>(static_cast<uint32_t>(tick) - static_cast<uint32_t>(stamp));
}

// Seconds from `start` to `now` on the seconds-since-midnight timer. The timer restarts at 0
// at midnight, so a negative difference means one midnight was passed.
constexpr double TimerDifference(double start, double now) {
    const double d = now - start;
    return d < 0 ? d + 86400.0 : d;
}

}  // namespace ModMain
