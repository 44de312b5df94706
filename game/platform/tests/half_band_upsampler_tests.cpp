// Doubling the synthesiser's rate: what is heard keeps its level, its images are gone.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "game/platform/half_band_upsampler.h"

namespace {

using dx7::detail::HalfBandUpsampler;

constexpr double kInRate = 22050, kOutRate = 44100;

// The amplitude of one frequency in one channel of interleaved stereo output (Goertzel).
double Level(const std::vector<float>& out, int channel, size_t from, double frequency) {
    const double w = 2 * std::numbers::pi * frequency / kOutRate;
    double s1 = 0, s2 = 0;
    size_t n = 0;
    for (size_t i = 2 * from + static_cast<size_t>(channel); i < out.size(); i += 2, ++n) {
        const double s = out[i] + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    return 2 * std::sqrt(power) / static_cast<double>(n);
}

TEST(HalfBandUpsampler, PassesWhatIsHeardAtItsLevelAndDropsTheImages) {
    for (const double frequency : {440.0, 3000.0, 8000.0}) {
        SCOPED_TRACE(frequency);
        constexpr int kFrames = 22050;
        std::vector<float> left(kFrames), right(kFrames);
        for (int i = 0; i < kFrames; ++i) {
            left[static_cast<size_t>(i)] =
                0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * frequency * i / kInRate));
            right[static_cast<size_t>(i)] = -left[static_cast<size_t>(i)];
        }
        // Fed in uneven pieces, as the sequencer asks between events: one stream all the same.
        HalfBandUpsampler pieces, whole;
        std::vector<float> out(2 * kFrames * 2), once(out.size());
        for (int done = 0, step = 1; done < kFrames; step = step * 3 % 1000 + 1) {
            const int n = std::min(step, kFrames - done);
            pieces.Process(&left[static_cast<size_t>(done)], &right[static_cast<size_t>(done)], n,
                           &out[static_cast<size_t>(4 * done)]);
            done += n;
        }
        whole.Process(left.data(), right.data(), kFrames, once.data());
        EXPECT_EQ(out, once);

        const size_t settled = 2 * HalfBandUpsampler::kLatency;
        for (const int channel : {0, 1}) {
            EXPECT_NEAR(Level(out, channel, settled, frequency), 0.5, 0.5 * 0.02);
            // Repeating samples would leave the image at the output's half rate around it
            // 8-30 dB down; the filter takes it below -60 dB.
            EXPECT_LT(Level(out, channel, settled, kInRate - frequency), 0.5 * 1e-3);
        }
        // The even samples are the input, late by the filter's latency.
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(out[static_cast<size_t>(4 * (i + HalfBandUpsampler::kLatency))],
                      left[static_cast<size_t>(i)]);
    }
}

// The filter one sample at a time, one channel at a time: what four at a time must equal,
// bit for bit, so that doubled recordings sound exactly as they did.
std::vector<float> OneAtATime(const std::vector<float>& in, const std::array<float, 12>& taps) {
    std::vector<float> padded(23, 0.0f), out;
    padded.insert(padded.end(), in.begin(), in.end());
    for (size_t i = 0; i < in.size(); ++i) {
        const float* w = padded.data() + i + 11;
        float mid = 0;
        for (int j = 0; j < 12; ++j)
            mid += taps[static_cast<size_t>(j)] * (w[-j] + w[j + 1]);
        out.push_back(w[0]);
        out.push_back(mid);
    }
    return out;
}

TEST(HalfBandUpsampler, FourAtATimeEqualsOneAtATimeBitForBit) {
    // The taps, read back from an impulse: the filled-in samples after it are the taps.
    std::array<float, 12> taps{};
    {
        HalfBandUpsampler probe;
        std::vector<float> impulse(24, 0.0f), out(4 * 24);
        impulse[0] = 1.0f;
        probe.Process(impulse.data(), impulse.data(), 24, out.data());
        for (int j = 0; j < 12; ++j)
            taps[static_cast<size_t>(j)] = out[static_cast<size_t>(4 * (j + 12) + 2)];
    }
    // Noise of every size, odd lengths and pieces that end between groups of four.
    std::vector<float> left(5003), right(left.size());
    uint32_t seed = 12345;
    for (size_t i = 0; i < left.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        left[i] = static_cast<float>(static_cast<int32_t>(seed)) / 2147483648.0f;
        right[i] = static_cast<float>(i % 7) * 0.1f - left[i] * 0.5f;
    }
    HalfBandUpsampler upsampler;
    std::vector<float> out(4 * left.size());
    for (size_t done = 0, step = 1; done < left.size(); step = step * 7 % 1100 + 1) {
        const size_t n = std::min(step, left.size() - done);
        upsampler.Process(&left[done], &right[done], static_cast<int>(n), &out[4 * done]);
        done += n;
    }
    const std::vector<float> l = OneAtATime(left, taps), r = OneAtATime(right, taps);
    for (size_t i = 0; i < 2 * left.size(); ++i) {
        ASSERT_EQ(out[2 * i], l[i]) << "left, doubled frame " << i;
        ASSERT_EQ(out[2 * i + 1], r[i]) << "right, doubled frame " << i;
    }
}

}  // namespace
