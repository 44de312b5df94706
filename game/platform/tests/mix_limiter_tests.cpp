// The mix's last stage: make-up gain, and peaks held under full scale without clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "game/platform/audio_device.h"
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

// The limiter one frame at a time, as it always ran: what the fast path must equal bit for bit.
struct OneFrameAtATime {
    float gain = 1.0f, release;
    void Process(int16_t* samples, int frames) {
        for (int f = 0; f < frames; ++f, samples += 2) {
            const float left = samples[0] * MixLimiter::kMakeUp,
                        right = samples[1] * MixLimiter::kMakeUp;
            const float peak = std::max(std::fabs(left), std::fabs(right));
            const float allowed = peak > MixLimiter::kCeiling ? MixLimiter::kCeiling / peak : 1.0f;
            gain = std::min(allowed, gain + (1.0f - gain) * release);
            samples[0] = static_cast<int16_t>(std::lrint(left * gain));
            samples[1] = static_cast<int16_t>(std::lrint(right * gain));
        }
    }
};

TEST(MixLimiter, EqualsTheFrameByFrameLimiterBitForBit) {
    MixLimiter limiter(44100);
    OneFrameAtATime reference{1.0f, static_cast<float>(1.0 - std::exp(-1.0 / (0.08 * 44100)))};
    // Quiet buffers, a loud one, the gain's way back (where it settles a rounding under 1),
    // then quiet again, in callback-sized buffers and odd lengths; samples that round at .5.
    uint32_t seed = 99;
    for (int buffer = 0; buffer < 200; ++buffer) {
        const int frames = buffer % 3 == 0 ? 1024 : 441 + buffer;
        // Silence now and then, and a loud buffer twice.
        const int amplitude = buffer % 17 == 0                ? 0
                              : buffer == 20 || buffer == 150 ? 32767
                                                              : 12000 + buffer * 40;
        std::vector<int16_t> s(static_cast<size_t>(2 * frames));
        for (auto& v : s) {
            seed = seed * 1664525u + 1013904223u;
            v = static_cast<int16_t>(static_cast<int>(seed >> 8) % (2 * amplitude + 1) - amplitude);
        }
        if (amplitude > 0) s[0] = 5;  // 5 * 1.6 rounds half-way
        std::vector<int16_t> expected = s;
        limiter.Process(s.data(), frames);
        reference.Process(expected.data(), frames);
        ASSERT_EQ(s, expected) << "buffer " << buffer;
        ASSERT_EQ(limiter.Gain(), reference.gain) << "buffer " << buffer;
    }
}

TEST(MixToSamples, EqualsOneSampleAtATimeBitForBit) {
    std::vector<float> mix = {0.0f,
                              -0.0f,
                              1.0f,
                              -1.0f,
                              2.5f,
                              -7.0f,
                              1e30f,
                              -1e30f,
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
    uint32_t seed = 7;
    while (mix.size() < 1027) {
        seed = seed * 1664525u + 1013904223u;
        mix.push_back(static_cast<float>(static_cast<int32_t>(seed)) / 1e9f);
    }
    // Values that land half-way between two samples after the scale.
    for (int k = -5; k <= 5; ++k)
        mix.push_back((static_cast<float>(k) + 0.5f) / (32767.0f * MixLimiter::kSourceLevel));
    std::vector<int16_t> out(mix.size());
    dx7::detail::MixToSamples(mix.data(), static_cast<int>(mix.size()), out.data());
    for (size_t i = 0; i < mix.size(); ++i) {
        const float v =
            std::clamp(mix[i] * 32767.0f * MixLimiter::kSourceLevel, -32768.0f, 32767.0f);
        ASSERT_EQ(out[i], static_cast<int16_t>(std::lrint(v))) << i << ": " << mix[i];
    }
}

}  // namespace
