#include "game/platform/half_band_upsampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dx7::detail {
namespace {

// The modified Bessel function I0, for the Kaiser window.
double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

}  // namespace

HalfBandUpsampler::HalfBandUpsampler() {
    // A Kaiser-windowed sinc sampled half-way between the input samples; its sum is scaled so
    // that a steady signal comes through at exactly its level.
    constexpr double kBeta = 7.0;
    double sum = 0;
    std::array<double, kHalfTaps> c{};
    for (int j = 0; j < kHalfTaps; ++j) {
        const double t = j + 0.5;
        const double r = t / kHalfTaps;
        const double window = BesselI0(kBeta * std::sqrt(1 - r * r)) / BesselI0(kBeta);
        c[static_cast<size_t>(j)] =
            std::sin(std::numbers::pi * t) / (std::numbers::pi * t) * window;
        sum += 2 * c[static_cast<size_t>(j)];
    }
    for (size_t j = 0; j < c.size(); ++j)
        taps_[j] = static_cast<float>(c[j] / sum);
}

void HalfBandUpsampler::Process(const float* left, const float* right, int frames, float* out) {
    while (frames > 0) {
        const int n = std::min(frames, kChunk);
        Interpolate(left_, left, n, out);
        Interpolate(right_, right, n, out + 1);
        left += n;
        right += n;
        out += 4 * n;
        frames -= n;
    }
}

void HalfBandUpsampler::Reset() {
    std::fill(left_.buffer.begin(), left_.buffer.end(), 0.0f);
    std::fill(right_.buffer.begin(), right_.buffer.end(), 0.0f);
}

// Writes 2 * frames samples of one channel to every second float of out.
void HalfBandUpsampler::Interpolate(Channel& channel, const float* in, int frames, float* out) {
    float* b = channel.buffer.data();
    std::copy_n(in, frames, b + kHistory);
    for (int i = 0; i < frames; ++i) {
        // The window b[i .. i + 2 * kHalfTaps - 1]; the new sample sits half-way between its
        // two middle samples.
        const float* w = b + i + kHalfTaps - 1;
        float mid = 0;
        for (int j = 0; j < kHalfTaps; ++j)
            mid += taps_[static_cast<size_t>(j)] * (w[-j] + w[j + 1]);
        out[4 * i] = w[0];
        out[4 * i + 2] = mid;
    }
    std::copy_n(b + frames, kHistory, b);
}

}  // namespace dx7::detail
