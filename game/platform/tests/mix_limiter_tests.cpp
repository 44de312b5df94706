// The mix's last stage: make-up gain, and peaks held under full scale without clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/platform/mix_limiter.h"

namespace {

using dx7::detail::MixLimiter;

// Interleaved stereo frames of a square wave of the given amplitude (period 100 frames).
std::vector<int16_t> Square(int frames, int amplitude) {
    std::vector<int16_t> s;
    for (int f = 0; f < frames; ++f) {
        const auto v = static_cast<int16_t>(f % 100 < 50 ? amplitude : -amplitude);
        s.push_back(v);
        s.push_back(v);
    }
    return s;
}

int Peak(const std::vector<int16_t>& s, size_t from = 0) {
    int peak = 0;
    for (size_t i = from; i < s.size(); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
}

TEST(MixLimiter, AQuietMixIsOnlyBroughtBackUp) {
    MixLimiter limiter(44100);
    std::vector<int16_t> s = Square(4410, 10000);  // 16000 after make-up, well under the ceiling
    limiter.Process(s.data(), 4410);
    EXPECT_EQ(Peak(s), 16000);
    EXPECT_EQ(limiter.Gain(), 1.0f);
}

TEST(MixLimiter, AFullScaleMixNeverPassesTheCeilingAndTheGainComesBack) {
    MixLimiter limiter(44100);
    std::vector<int16_t> loud = Square(44100, 32767);
    limiter.Process(loud.data(), 44100);
    EXPECT_LE(Peak(loud), MixLimiter::kCeiling);
    EXPECT_GE(Peak(loud), MixLimiter::kCeiling - 1) << "the loud part keeps its level";
    // Half a second after the loud part, a quiet one is heard at its full make-up again.
    std::vector<int16_t> quiet = Square(44100, 5000);
    limiter.Process(quiet.data(), 44100);
    EXPECT_NEAR(Peak(quiet, quiet.size() / 2), 8000, 2);
}

TEST(MixLimiter, BothSidesShareTheGain) {
    MixLimiter limiter(44100);
    std::vector<int16_t> s = {32000, 8000};  // a peak on the left only
    limiter.Process(s.data(), 1);
    EXPECT_LE(s[0], MixLimiter::kCeiling);
    EXPECT_NEAR(static_cast<double>(s[1]) / s[0], 0.25, 0.001) << "the balance is kept";
}

}  // namespace
