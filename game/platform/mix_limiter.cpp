/*
 * Amplifies each stereo frame and scales it by a gain that carries over between calls, so a
 * release continues across buffers.
 */
#include "game/platform/mix_limiter.h"

#include <algorithm>
#include <cmath>

namespace dx7::detail {

namespace {
constexpr double kReleaseSeconds = 0.08;
}

MixLimiter::MixLimiter(int rate)
    : release_(static_cast<float>(1.0 - std::exp(-1.0 / (kReleaseSeconds * std::max(rate, 1))))) {}

void MixLimiter::Process(int16_t* samples, int frames) {
    for (int f = 0; f < frames; ++f, samples += 2) {
        const float left = samples[0] * kMakeUp, right = samples[1] * kMakeUp;
        const float peak = std::max(std::fabs(left), std::fabs(right));
        const float allowed = peak > kCeiling ? kCeiling / peak : 1.0f;
        // Taking the smaller value drops the gain at once but lets it recover gradually: an
        // amplified peak of 48000 allows 0.6625.
        gain_ = std::min(allowed, gain_ + (1.0f - gain_) * release_);
        samples[0] = static_cast<int16_t>(std::lrint(left * gain_));
        samples[1] = static_cast<int16_t>(std::lrint(right * gain_));
    }
}

}  // namespace dx7::detail
